// The client registry driven as a user drives it, offscreen, on each storage backend.

#include "common/screenclose.h"
#include "common/noprompts.h"
#include "common/probe.h"
#include "common/queryrows.h"
#include "common/sampletables.h"
#include "common/testdatabase.h"
#include "partners/registry/cadastroclifor.h"
#include "partners/consultations/consultacnpj.h"
#include "partners/registry/cademailsclifor.h"
#include "partners/registry/cadenderecos.h"
#include "partners/consultations/consultamovproduto.h"
#include "partners/consultations/foinfcadastrais.h"
#include "partners/reports/relcadclifor.h"
#include "partners/data/dmclifor.h"
#include "partners/registry/limitecodigo.h"
#include "partners/registry/medidasconfec.h"
#include "partners/registry/pesquisaclifor.h"
#include "printing/tipoimpr.h"
#include "services/desktop.h"
#include "services/selecaomultipla.h"
#include "shell/formsenha.h"
#include "shell/logsistema.h"
#include "shell/parametros.h"
#include "shell/session.h"
#include "store/prompt.h"
#include "store/query.h"
#include "store/recordlock.h"
#include "store/table.h"
#include "ui/datasetgrid.h"
#include "ui/dateedit.h"
#include "ui/inputbox.h"
#include "ui/lookupcombo.h"
#include "ui/radiogroup.h"

#include <QAbstractButton>
#include <QButtonGroup>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QDir>
#include <QScopeGuard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <tuple>

using partners::TFoCadastroCliFor;
using testing::addRow;
using testing::forEachBackend;

namespace {

// seed() stores kCnpj on client 10 and kOtherCnpj on supplier 2100. Typing either document on
// another partner of the same kind makes the screen name that partner.
const QString kCnpj = QStringLiteral("11222333000181");
const QString kOtherCnpj = QStringLiteral("04252011000110");

// Sistema follows the code: "1" from 2000 up, "0" below. A negative tipo leaves Tipo out, so the
// column stays null. An empty cgc leaves CGC out. ativo is a QVariant, so QVariant() stores no
// active flag at all.
bool addPartner(int filial, int code, const QString &nome, const QVariant &ativo, int tipo,
                const QString &cgc = {})
{
    testing::Values values = {{"Filial", filial},
                              {"Cod_Clifor", code},
                              {"NOME", nome},
                              {"ESTADO", "RS"},
                              {"Cod_Pais", "1058"},
                              {"Ativo", ativo},
                              {"Sistema", code >= 2000 ? "1" : "0"}};
    if (tipo >= 0)
        values.append({"Tipo", tipo});
    if (!cgc.isEmpty())
        values.append({"CGC", cgc});
    return addRow(QStringLiteral("CLIFOR.DB"), values);
}

// Clients 1-999 (last 57), suppliers 2000-2999 (last 2100), sellers 3000-3499, carriers
// 3500-3999, banks 4000-4999, creditors 5000-5999.
bool addRanges(int filial)
{
    // One LIMITCOD row per company. The UltCod fields hold the last code used for each kind, and a
    // proposed client code is UltCod_Cli + 1, here 57 + 1 = 58.
    return addRow(QStringLiteral("Limitcod.DB"), {{"Filial", filial},
                                                  {"Cod_IniCli", 1},
                                                  {"Cod_FimCli", 999},
                                                  {"UltCod_Cli", 57},
                                                  {"Cod_IniFor", 2000},
                                                  {"Cod_FimFor", 2999},
                                                  {"UltCod_For", 2100},
                                                  {"Cod_IniVen", 3000},
                                                  {"Cod_FimVen", 3499},
                                                  {"UltCod_Ven", 3000},
                                                  {"Cod_IniTra", 3500},
                                                  {"Cod_FimTra", 3999},
                                                  {"UltCod_Tra", 3500},
                                                  {"Cod_IniBan", 4000},
                                                  {"Cod_FimBan", 4999},
                                                  {"UltCod_Ban", 4000},
                                                  {"Cod_IniDiv", 5000},
                                                  {"Cod_FimDiv", 5999},
                                                  {"UltCod_Div", 5000}});
}

// Always writes for company 1. The tests use code 1 for MostrarClientesAtivosCadCli and code 2 for
// CAPSAutomaticoCadClifor.
bool addParameter(int code, const QString &name, bool value)
{
    return addRow(
        QStringLiteral("ParametrosEmpresa.DB"),
        {{"filial", 1}, {"CodParametro", code}, {"NomeParametro", name}, {"ValorBoolean", value}});
}

// Company 1 with four partners (one without an active flag, one inactive, one supplier) and
// a partner of company 2 with a client code of company 1's range.
bool seed()
{
    // The company name matches the session's NomeEmpresa set in Registry. The PAISES row makes
    // country 1058 exist, which fillRequired types. The && chain stops at the first failed insert.
    return addRow(QStringLiteral("Filial.DB"),
                  {{"Filial", 1}, {"Nome", "EXTINTORES MODELO"}, {"DADOSPESSO", "N"}}) &&
           addRanges(1) && addPartner(1, 10, "ALFA EXTINTORES", true, 1, kCnpj) &&
           addPartner(1, 20, "BRAVO COMERCIO", QVariant(), 1) &&
           addPartner(1, 30, "CHARLIE INDUSTRIA", false, 1) &&
           addPartner(1, 2100, "FORNECEDORA DELTA", true, 3, kOtherCnpj) &&
           addPartner(2, 40, "ECHO DE OUTRA EMPRESA", true, 1) &&
           addRow(QStringLiteral("PAISES.DB"), {{"CODIGO", "1058"}, {"NOME", "BRASIL"}});
}

// One stored row of a company's record, field by lower-case name; empty when absent.
QVariantMap stored(const QString &table, int filial, int code, const char *codeField = "COD_CLIFOR")
{
    // The table and code column are pasted into the SQL text, so they must be plain identifiers.
    // Only the company and code are bound as parameters.
    return testing::firstRow(QStringLiteral("SELECT * FROM %1 WHERE FILIAL = :F AND %2 = :C")
                                 .arg(table, QLatin1String(codeField)),
                             {{QStringLiteral("F"), filial}, {QStringLiteral("C"), code}});
}

QVariantMap partner(int code)
{
    // Company 1's CLIFOR row. Tests use isEmpty() to tell a partner that was not written or was
    // deleted.
    return stored(QStringLiteral("CLIFOR"), 1, code);
}

qint64 counter(const char *kind)
{
    // Reads company 1's LIMITCOD row by passing FILIAL as the code column too. kind "Cli" reads
    // column "ultcod_cli". A missing row gives an invalid value, which toLongLong turns into 0.
    return stored(QStringLiteral("LIMITCOD"), 1, 1, "FILIAL")
        .value(QStringLiteral("ultcod_") + QString::fromLatin1(kind).toLower())
        .toLongLong();
}

bool setCounter(const char *kind, qint64 value)
{
    // The kind is pasted into the column name, as in ULTCOD_Cli. The result says whether the
    // statement ran, not whether a row matched.
    store::Query q;
    q.setSql(QStringLiteral("UPDATE LIMITCOD SET ULTCOD_%1 = :V WHERE FILIAL = 1")
                 .arg(QLatin1String(kind)));
    q.setParam("V", value);
    return q.execSql().ok();
}

// where goes after a space and may be empty. -1 when the query cannot open, so a wrong table name
// never equals an expected count.
int rowCount(const QString &table, const QString &where = {})
{
    store::Query q;
    q.setSql(QStringLiteral("SELECT COUNT(*) AS N FROM ") + table + QLatin1Char(' ') + where);
    return q.open() ? int(q.field(QStringLiteral("N")).asInteger()) : -1;
}

bool addPassword(int code, const char *password)
{
    return addRow(QStringLiteral("Acesso.db"),
                  {{"Codigo", code}, {"Conteudo", password}, {"Descricao", "Cadastro"}});
}

// Today's audit entries of the registry: "letter|text", in the order written.
QStringList auditRows()
{
    // The log table's name comes from today's date, so only entries written today are read.
    // AutoInc keeps them in the order they were written. Only rows of the FoCadastroCliFor window
    // are kept.
    store::Query q;
    q.setSql(QStringLiteral("SELECT Janela, Acao, Log FROM \"%1\" ORDER BY AutoInc")
                 .arg(shell::tabelaLogSistema(QDate::currentDate())));
    QStringList rows;
    if (!q.open())
        return rows;
    for (q.first(); !q.eof(); q.next()) {
        if (q.field(QStringLiteral("Janela")).asString() == QLatin1String("FoCadastroCliFor"))
            rows.append(q.field(QStringLiteral("Acao")).asString() + QLatin1Char('|') +
                        q.field(QStringLiteral("Log")).asString());
    }
    return rows;
}

// The registry opened for company 1 as the menu opens it, with scripted answers to its
// questions and dialogs.
class Registry
{
public:
    // Clears the cached company parameters so rows added by the test are read. Replaces the
    // session with a default one before setting company 1, the model and user ANA. Points the
    // global DMClifor at this object's dm, and routes every modal dialog to answerDialog. The
    // password form is created only when none exists. ready becomes true when the screen is active
    // or has already been deleted.
    explicit Registry(int model = 0)
    {
        shell::descartaParametros();
        shell::Session &s = shell::session();
        s = shell::Session{};
        s.FilialAtual = 1;
        s.FilialAtualTexto = QStringLiteral("1");
        s.NomeEmpresa = QStringLiteral("EXTINTORES MODELO");
        s.FatModNf = model;
        s.UsuarioAtual = QStringLiteral("ANA");
        partners::DMClifor = &dm;
        prompts.onDialog([this](QObject *dialog) { return answerDialog(dialog); });
        if (!shell::FormSenha)
            shell::FormSenha = new shell::TFormSenha;
        screen = new TFoCadastroCliFor;
        screen->show();
        QApplication::setActiveWindow(screen);
        // A refused opening password closes the screen as soon as it is shown.
        ready = QTest::qWaitFor([this] { return !screen || screen->isActiveWindow(); });
    }
    // Closes the screen first, then deletes the range dialog and password form globals so the next
    // Registry starts fresh. Deleting a null pointer does nothing, so this holds when a dialog
    // never opened.
    ~Registry()
    {
        testing::closeScreen(screen);
        delete partners::LimiteCodigo.data();
        delete shell::FormSenha.data();
    }
    // Lets tests write r->Widget. screen is a QPointer, so this gives null once the screen has
    // been deleted.
    TFoCadastroCliFor *operator->() const { return screen; }

    // What the next input boxes answer, in order; "<cancel>" cancels one.
    QStringList inputs;
    // What is typed into the next password prompts, in order; "<cancel>" cancels one.
    QStringList passwords;
    // The title of each password form shown, in order. Tests compare it to learn which passwords
    // were asked.
    QStringList passwordCaptions;
    // The code picked in the next lookup dialog, and the codes it listed.
    QString lookupCode;
    // Filled only by the multiple-choice lookup, before it picks lookupCode.
    QStringList lookupListed;
    // The columns of the grid report's layout dialog, when it was shown.
    int reportColumns = -1;
    // The rows of the change-log window, when it was shown.
    int logRows = -1;
    // The kind chosen in the range dialog (0 for clients); -1 closes it without a choice.
    int rangeChoice = -1;
    // "title|prompt" of each input box shown, in order.
    QStringList inputPrompts;
    bool rangeDialogShown = false;
    // What the on-line CNPJ consultation does when shown (reads a result, marks it).
    std::function<void(partners::TfoConsultaCnpj *)> onCnpj;

    // Gives the code under test the result each dialog returns. Answers are taken from the queues
    // in order. An empty queue counts as a cancel, so an unexpected extra box is refused rather
    // than left waiting. Any dialog type not handled here is rejected.
    int answerDialog(QObject *dialog)
    {
        if (auto *box = qobject_cast<ui::InputBox *>(dialog)) {
            inputPrompts.append(box->windowTitle() + QLatin1Char('|') + box->prompt());
            const QString answer =
                inputs.isEmpty() ? QStringLiteral("<cancel>") : inputs.takeFirst();
            if (answer == QLatin1String("<cancel>"))
                return QDialog::Rejected;
            box->setValue(answer);
            return QDialog::Accepted;
        }
        // The form is shown so its edit and buttons work. After OK or Cancel is clicked, the
        // form's own result is returned, so the screen decides what a wrong password means.
        if (auto *senha = qobject_cast<shell::TFormSenha *>(dialog)) {
            senha->show();
            passwordCaptions.append(senha->windowTitle());
            const QString typed =
                passwords.isEmpty() ? QStringLiteral("<cancel>") : passwords.takeFirst();
            if (typed == QLatin1String("<cancel>")) {
                senha->btnCancelar->click();
            } else {
                QTest::keyClicks(senha->EdSenha, typed);
                senha->btnOK->click();
            }
            return senha->result();
        }
        // FormShow opens the list before its codes are recorded. A lookupCode not in the list
        // rejects the dialog. BtnSel marks the row and Btn_sel confirms it.
        if (auto *lookup = qobject_cast<services::TFoSelecaoMultipla *>(dialog)) {
            lookup->FormShow();
            store::Query *list = lookup->qrLista();
            for (list->first(); !list->eof(); list->next())
                lookupListed.append(list->field(QStringLiteral("Codigo")).asString());
            if (!list->locate(QStringLiteral("Codigo"), lookupCode))
                return QDialog::Rejected;
            lookup->BtnSel->click();
            lookup->Btn_sel->click();
            return lookup->result();
        }
        // The plain search opens its query with AbrePesquisa. The advanced one is checked without
        // that call.
        if (auto *search = qobject_cast<partners::TfoPesquisaCliFor *>(dialog)) {
            search->AbrePesquisa();
            if (!search->qrPesq.locate(QStringLiteral("COD_CLIFOR"), lookupCode))
                return QDialog::Rejected;
            search->Button1Click();
            return search->result();
        }
        if (auto *search = qobject_cast<partners::TfoPesqAvancadaClifor *>(dialog)) {
            if (!search->qrPesq.locate(QStringLiteral("COD_CLIFOR"), lookupCode))
                return QDialog::Rejected;
            search->DBGrid1DblClick();
            return search->result();
        }
        // The change-log window is known only by its title prefix, "Cliente : ". Its grid's row
        // count is recorded, then it is closed.
        if (auto *window = qobject_cast<QDialog *>(dialog);
            window && window->windowTitle().startsWith(QLatin1String("Cliente : "))) {
            if (auto *grid = window->findChild<ui::DatasetGrid *>())
                logRows = grid->model()->rowCount();
            return QDialog::Rejected;
        }
        // The report layout dialog is known by its title. printTheList compares its column count
        // with the list grid's 54.
        if (auto *window = qobject_cast<QDialog *>(dialog);
            window && window->windowTitle() == QLatin1String("Aguarde o procedimento...")) {
            if (auto *grid = window->findChild<ui::DatasetGrid *>())
                reportColumns = grid->model()->columnCount();
            return QDialog::Rejected;
        }
        // The consultation never reaches a network here. onCnpj fills the page's fields and
        // presses its buttons, then the dialog is closed as rejected.
        if (auto *cnpj = qobject_cast<partners::TfoConsultaCnpj *>(dialog)) {
            if (onCnpj)
                onCnpj(cnpj);
            return QDialog::Rejected;
        }
        // rangeChoice picks the radio button by index in RadioGroup1. Below zero the dialog is
        // closed without a kind, and nothing is included.
        if (auto *ranges = qobject_cast<partners::TLimiteCodigo *>(dialog)) {
            rangeDialogShown = true;
            if (rangeChoice < 0)
                return QDialog::Rejected;
            ranges->RadioGroup1->button(rangeChoice)->click();
            ranges->BotaoOKClick();
            return QDialog::Accepted;
        }
        // Any other dialog is rejected.
        return QDialog::Rejected;
    }

    // Incluir with the code typed in the input box.
    void include(const QString &typed)
    {
        // The typed code is the only queued answer for the input box. Empty text is accepted as a
        // code and leads to the range dialog, so tests using it also set rangeChoice.
        inputs = {typed};
        QTest::mouseClick(screen->BotaoIncluir, Qt::LeftButton);
    }
    bool select(int code)
    {
        // Locates by company and code in the list's dataset. It fails when the partner is filtered
        // out of the current list.
        return dm.TClifor.locate(QStringLiteral("Filial;Cod_Clifor"), {1, code});
    }
    // Types into a field and leaves it by Tab, as a user does.
    void type(QLineEdit *edit, const QString &text)
    {
        // Focus arrives with the Tab reason. selectAll makes the typing replace the field, except
        // on a date edit. Characters above 127 are sent as key events that carry the text, so
        // accents reach the field. The final Tab runs the field's exit handling, which is where
        // document checks, capitals and password prompts happen.
        edit->setFocus(Qt::TabFocusReason);
        if (!qobject_cast<ui::DateEdit *>(edit))
            edit->selectAll();
        for (const QChar c : text) {
            // QTest types ASCII only; other letters arrive as the text of a key.
            if (c.unicode() < 128)
                QTest::keyClicks(edit, QString(c));
            else
                QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c),
                                    Qt::NoModifier);
        }
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    // The fields a save needs.
    void fillRequired(const QString &nome)
    {
        // Name, state and country are the fields saveRefused shows a save needs.
        type(screen->EdNome, nome);
        type(screen->EdEstado, QStringLiteral("RS"));
        type(screen->edCodPais, QStringLiteral("1058"));
    }
    void save() { QTest::mouseClick(screen->BotaoGravar, Qt::LeftButton); }
    void cancel() { QTest::mouseClick(screen->BotaoCancelar, Qt::LeftButton); }

    // Codes in the list's row order, read through the dataset rather than the grid.
    QStringList listCodes() const
    {
        QStringList codes;
        const int column = dm.TClifor.fieldIndex(QStringLiteral("Cod_Clifor"));
        for (int row = 0; row < dm.TClifor.recordCount(); ++row)
            codes.append(dm.TClifor.textAt(row, column));
        return codes;
    }
    // Object names of the visible tabs. Browsing shows only TabSheet1.
    QStringList visibleTabs() const
    {
        QStringList tabs;
        for (int i = 0; i < screen->PageControl1->count(); ++i) {
            if (screen->PageControl1->isTabVisible(i))
                tabs.append(screen->PageControl1->widget(i)->objectName());
        }
        return tabs;
    }
    // The enabled buttons as letters: Incluir, Alterar, Excluir, Gravar, Cancelar, Consultar,
    // Fechar, Imprimir; '-' for a disabled one.
    QString buttons() const
    {
        // The order of this array must match the letters "IAEGCOFP". Each enabled button shows its
        // letter and each disabled one shows '-'.
        const QPushButton *all[] = {screen->BotaoIncluir,  screen->BotaoAlterar,
                                    screen->BotaoExcluir,  screen->BotaoGravar,
                                    screen->BotaoCancelar, screen->BotaoConsultar,
                                    screen->BotaoFechar,   screen->BotaoImprimir};
        QString out;
        for (int i = 0; i < 8; ++i)
            out += all[i]->isEnabled() ? QLatin1Char("IAEGCOFP"[i]) : QLatin1Char('-');
        return out;
    }

    // Registered as partners::DMClifor in the constructor, so the screen and its neighbouring
    // screens use this module.
    partners::TDMClifor dm;
    prompt::ScriptedService prompts;
    // A QPointer, so it becomes null once the screen is closed and deleted. openingPasswordRefused
    // and closeWhileEditing depend on that.
    QPointer<TFoCadastroCliFor> screen;
    bool ready = false;
};

// Browsing: Incluir, Alterar, Excluir, Consultar, Fechar and Imprimir are on, Gravar and Cancelar
// off. While including or altering, only Gravar and Cancelar are on.
const QString kListButtons = QStringLiteral("IAE--OFP");
const QString kEditingButtons = QStringLiteral("---GC---");

} // namespace

class TestCadastroCliFor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void opening_data();
    void opening();
    void includeProposedCode_data() { testing::addBackendRows(); }
    void includeProposedCode();
    void includeTypedCode_data();
    void includeTypedCode();
    void noRangesForTheCompany_data() { testing::addBackendRows(); }
    void noRangesForTheCompany();
    void saveRefused_data();
    void saveRefused();
    void duplicateDocument_data() { testing::addBackendRows(); }
    void duplicateDocument();
    void renameWritesTheChangeLog_data() { testing::addBackendRows(); }
    void renameWritesTheChangeLog();
    void alterLockedElsewhere_data() { testing::addBackendRows(); }
    void alterLockedElsewhere();
    void view_data() { testing::addBackendRows(); }
    void view();
    void cancelGivesTheCodeBack_data();
    void cancelGivesTheCodeBack();
    void deletion_data();
    void deletion();
    void classification_data() { testing::addBackendRows(); }
    void classification();
    void codeTakenMeanwhile_data() { testing::addBackendRows(); }
    void codeTakenMeanwhile();
    void renewalOnlyAfterSave_data() { testing::addBackendRows(); }
    void renewalOnlyAfterSave();
    void capitalsTyping_data() { testing::addBackendRows(); }
    void capitalsTyping();
    void closeWhileEditing_data();
    void closeWhileEditing();
    void alphanumericCnpj_data() { testing::addBackendRows(); }
    void alphanumericCnpj();
    void typedDocuments_data();
    void typedDocuments();
    void auditEntries_data() { testing::addBackendRows(); }
    void auditEntries();
    void guardedChanges_data() { testing::addBackendRows(); }
    void guardedChanges();
    void openingPasswordRefused_data() { testing::addBackendRows(); }
    void openingPasswordRefused();
    void model51_data() { testing::addBackendRows(); }
    void model51();
    void oldRangeRow_data();
    void oldRangeRow();
    void codeLookups_data() { testing::addBackendRows(); }
    void codeLookups();
    void printTheList_data() { testing::addBackendRows(); }
    void printTheList();
    void neighbouringScreens_data() { testing::addBackendRows(); }
    void neighbouringScreens();
    void emailFromAContact_data();
    void emailFromAContact();
    void satellitesOfAPartnerNotSaved_data() { testing::addBackendRows(); }
    void satellitesOfAPartnerNotSaved();
    void searchDialogs_data() { testing::addBackendRows(); }
    void searchDialogs();
    void changeLogAndSystemSwap_data() { testing::addBackendRows(); }
    void changeLogAndSystemSwap();
    void copiesToAnotherDataDirectory_data() { testing::addBackendRows(); }
    void copiesToAnotherDataDirectory();
    void copyTargetMissing_data() { testing::addBackendRows(); }
    void copyTargetMissing();
    void contactSequences_data();
    void contactSequences();
    void leavingAListBeingEdited_data();
    void leavingAListBeingEdited();
    void cancelledInclusionTakesItsRows_data();
    void cancelledInclusionTakesItsRows();
    void children_data() { testing::addBackendRows(); }
    void children();
    void groupSellers_data() { testing::addBackendRows(); }
    void groupSellers();
    void fieldHandlers_data() { testing::addBackendRows(); }
    void fieldHandlers();
    void cnpjConsultation_data() { testing::addBackendRows(); }
    void cnpjConsultation();
    void cnpjConsultationOfAnotherNumber_data() { testing::addBackendRows(); }
    void cnpjConsultationOfAnotherNumber();
    void sellerPasswordOfModel121_data();
    void sellerPasswordOfModel121();
    void listSearch_data();
    void listSearch();
};

// Partner 11 is added by the test itself, with no state or kind and an inactive flag. Codes are in
// name order: ALFA, BRAVO, CHARLIE, FORNECEDORA, ZULU. Company 2's partner 40 never appears.
// Active-only drops 30 and 11, which are inactive.
void TestCadastroCliFor::opening_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<bool>("activeOnly");
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QStringList>("codes");
    forEachBackend([](const QString &backend) {
        testing::backendRow(backend, "every partner")
            << backend << false << "Todos" << QStringList{"10", "20", "30", "2100", "11"};
        testing::backendRow(backend, "active partners by parameter")
            << backend << true << "Ativos" << QStringList{"10", "20", "2100"};
    });
}

// The list shows the company's partners by name; a partner without an active flag is made
// active first, so it is listed among the active ones.
void TestCadastroCliFor::opening()
{
    QFETCH(QString, backend);
    QFETCH(bool, activeOnly);
    QFETCH(QString, situation);
    QFETCH(QStringList, codes);
    TEST_DATABASE(db, backend);
    QVERIFY(seed());
    QVERIFY(
        addRow(QStringLiteral("CLIFOR.DB"),
               {{"Filial", 1}, {"Cod_Clifor", 11}, {"NOME", "ZULU SEM TIPO"}, {"Ativo", false}}));
    QVERIFY(addParameter(1, QStringLiteral("MostrarClientesAtivosCadCli"), activeOnly));
    Registry r;
    QVERIFY(r.ready);
    VERIFY_NO_MESSAGES(r.prompts);

    // Partner 20 was seeded with no active flag, so this shows opening the screen wrote true.
    QCOMPARE(partner(20).value("ativo").toBool(), true);
    QCOMPARE(r->CbxSituacao->currentText(), situation);
    QCOMPARE(r.listCodes(), codes);
    QCOMPARE(r->windowTitle(), QStringLiteral("Cadastro de clientes"));
    QCOMPARE(r->ComboBox1->currentText(), QStringLiteral("Nome"));
    QCOMPARE(r->Label1->text(), QStringLiteral("Nome"));
    QCOMPARE(r.visibleTabs(), QStringList{"TabSheet1"});
    QCOMPARE(r.buttons(), kListButtons);
    QCOMPARE(r->DbGrid_FoCadastroCliFor->model()->headerData(1, Qt::Horizontal).toString(),
             QStringLiteral("Codigo"));
    // 54 columns; printTheList expects the report layout to show the same number.
    QCOMPARE(r->DbGrid_FoCadastroCliFor->model()->columnCount(), 54);

    // Typing a name prefix moves the list to it.
    QTest::keyClicks(r->EdClifor, QStringLiteral("CHA"));
    // With every partner listed, CHARLIE (30) is the first name at or after "CHA". Without the
    // inactive ones, the next name, FORNECEDORA DELTA (2100), is found.
    if (activeOnly)
        QCOMPARE(r.dm.TClifor.field(QStringLiteral("Cod_Clifor")).asInteger(), qint64(2100));
    else
        QCOMPARE(r.dm.TClifor.field(QStringLiteral("Cod_Clifor")).asInteger(), qint64(30));
}

void TestCadastroCliFor::includeProposedCode()
{
    QFETCH(QString, backend);
    TEST_DATABASE(db, backend);
    QVERIFY(seed());
    Registry r;
    QVERIFY(r.ready);
    // The empty input box answer leads to the range dialog, where index 0 picks clients.
    r.rangeChoice = 0; // "Clientes"
    r.include(QString());
    VERIFY_NO_MESSAGES(r.prompts);
    QVERIFY(r.rangeDialogShown);
    QCOMPARE(r.inputPrompts, QStringList{"Incluir Novo|Codigo"});
    QCOMPARE(r->modo(), QChar('I'));
    QCOMPARE(counter("Cli"), qint64(58)); // reserved before the save
    QCOMPARE(r.dm.TClifor.field(QStringLiteral("Cod_Clifor")).asInteger(), qint64(58));
    // Including shows four tabs. Altering also shows TabSheet4, as renameWritesTheChangeLog
    // checks.
    QCOMPARE(r.visibleTabs(), (QStringList{"TabSheet2", "TabSheet3", "TabSheet15", "TabSheet16"}));
    QCOMPARE(r->PageControl1->currentWidget(), r->TabSheet2);
    QCOMPARE(r.buttons(), kEditingButtons);
    QCOMPARE(r->EdNome->text(), QString());
    QCOMPARE(r->MeDataCad->date(), QDate::currentDate());

    r.fillRequired(QStringLiteral("GOLF COMERCIO"));
    r.type(r->EdEndereco, QStringLiteral("RUA DAS FLORES"));
    // keyClicks without a Tab still stores the number 120 on save.
    QTest::keyClicks(r->MeNumero, QStringLiteral("120"));
    r.type(r->EdEmail, QStringLiteral("Compras@Golf.com"));
    r->MemoObserCli->setPlainText(QStringLiteral("Entregar pela manhã"));
    r.save();
    VERIFY_NO_MESSAGES(r.prompts);

    const QVariantMap row = partner(58);
    QCOMPARE(row.value("nome").toString(), QStringLiteral("GOLF COMERCIO"));
    QCOMPARE(row.value("endereco").toString(), QStringLiteral("RUA DAS FLORES"));
    QCOMPARE(row.value("numero").toInt(), 120);
    // The e-mail was typed in mixed case and is stored in small letters.
    QCOMPARE(row.value("e_mail").toString(), QStringLiteral("compras@golf.com"));
    QCOMPARE(row.value("tipo").toInt(), 1);
    QCOMPARE(row.value("sistema").toString(), QStringLiteral("0"));
    QCOMPARE(row.value("ativo").toBool(), true);
    QCOMPARE(row.value("num_cob").toInt(), 0);
    QCOMPARE(row.value("data_cad").toDate(), QDate::currentDate());
    // Nothing was typed for the personal data, yet a CLIFOR2 row is written with sexo "M" and casa
    // "P".
    const QVariantMap personal = stored(QStringLiteral("CLIFOR2"), 1, 58);
    QCOMPARE(personal.value("sexo").toString(), QStringLiteral("M"));
    QCOMPARE(personal.value("casa").toString(), QStringLiteral("P"));
    QCOMPARE(stored(QStringLiteral("OBSERCLI"), 1, 58).value("observacao").toString(),
             QStringLiteral("Entregar pela manhã"));
    // The code reserved when the inclusion began is used. The save does not move the counter
    // again.
    QCOMPARE(counter("Cli"), qint64(58));
    // Back in the list, on the new partner.
    QCOMPARE(r.visibleTabs(), QStringList{"TabSheet1"});
    QCOMPARE(r.buttons(), kListButtons);
    QCOMPARE(r.dm.TClifor.field(QStringLiteral("Cod_Clifor")).asInteger(), qint64(58));
}

void TestCadastroCliFor::includeTypedCode_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<qint64>("including"); // 0: nothing included
    QTest::addColumn<int>("tipo");
    QTest::addColumn<qint64>("clientCounter");
    QTest::addColumn<qint64>("supplierCounter");
    // For each case: the typed code, the message, the code included (0 when none), the Tipo
    // expected and both counters after. "60" is above the client counter 57 and moves it to 60.
    // "31" is free below it and leaves 57. "2500" falls in the supplier range, gets Tipo 3 and
    // moves that counter from 2100 to 2500. "40" is taken only in company 2. Seven digits open the
    // range dialog, and rangeChoice stays -1, so nothing is included.
    forEachBackend([](const QString &b) {
        testing::backendRow(b, "client above the counter")
            << b << "60"
            << "" << qint64(60) << 1 << qint64(60) << qint64(2100);
        testing::backendRow(b, "client below the counter")
            << b << "30"
            << "Codigo ja existe" << qint64(0) << 0 << qint64(57) << qint64(2100);
        testing::backendRow(b, "free client below the counter")
            << b << "31"
            << "" << qint64(31) << 1 << qint64(57) << qint64(2100);
        testing::backendRow(b, "supplier") << b << "2500"
                                           << "" << qint64(2500) << 3 << qint64(57) << qint64(2500);
        testing::backendRow(b, "outside every range")
            << b << "9000"
            << "Codigo Fora Dos Intervalos Autorizado" << qint64(0) << 0 << qint64(57)
            << qint64(2100);
        testing::backendRow(b, "letters")
            << b << "12a"
            << "Codigo invalido" << qint64(0) << 0 << qint64(57) << qint64(2100);
        testing::backendRow(b, "zero")
            << b << "0"
            << "Codigo invalido" << qint64(0) << 0 << qint64(57) << qint64(2100);
        testing::backendRow(b, "another company's code is free here")
            << b << "40"
            << "" << qint64(40) << 1 << qint64(57) << qint64(2100);
        testing::backendRow(b, "seven digits open the dialog")
            << b << "1234567"
            << "" << qint64(0) << 0 << qint64(57) << qint64(2100);
    });
}

void TestCadastroCliFor::includeTypedCode()
{
    QFETCH(QString, backend);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(qint64, including);
    QFETCH(int, tipo);
    QFETCH(qint64, clientCounter);
    QFETCH(qint64, supplierCounter);
    TEST_DATABASE(db, backend);
    QVERIFY(seed());
    Registry r;
    QVERIFY(r.ready);
    r.include(typed);
    QCOMPARE(r.prompts.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    // Only codes longer than six characters show the range dialog.
    QCOMPARE(r.rangeDialogShown, typed.size() > 6);
    QCOMPARE(counter("Cli"), clientCounter);
    QCOMPARE(counter("For"), supplierCounter);
    if (including == 0) {
        QVERIFY(!r.dm.TClifor.isEditing());
        QCOMPARE(r.visibleTabs(), QStringList{"TabSheet1"});
        return;
    }
    QCOMPARE(r.dm.TClifor.state(), store::DatasetState::Insert);
    QCOMPARE(r.dm.TClifor.field(QStringLiteral("Cod_Clifor")).asInteger(), including);
    QCOMPARE(r.dm.TClifor.field(QStringLiteral("Tipo")).asInteger(), qint64(tipo));
    // The screen's inclusion kind agrees with the Tipo written into the record.
    QCOMPARE(r->tipoInclusao(), tipo);
}

void TestCadastroCliFor::noRangesForTheCompany()
{
    QFETCH(QString, backend);
    TEST_DATABASE(db, backend);
    QVERIFY(seed());
    // Removes every company's ranges, so company 1 has none when Incluir is clicked.
    store::Query remove;
    remove.setSql(QStringLiteral("DELETE FROM LIMITCOD"));
    QVERIFY(remove.execSql());
    Registry r;
    QVERIFY(r.ready);
    r.include(QStringLiteral("60"));
    QCOMPARE(r.prompts.texts(),
             QStringList{"Não há intervalo de códigos cadastrado para a empresa 1 (Limitcod.DB). "
                         "Cadastre os intervalos antes de incluir."});
    QVERIFY(!r.dm.TClifor.isEditing());
    // The refusal does not create a LIMITCOD row for the company.
    QCOMPARE(rowCount(QStringLiteral("LIMITCOD")), 0);
    QVERIFY(partner(60).isEmpty());
}

void TestCadastroCliFor::saveRefused_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // field is an object name looked up with findChild. 40000 and 32768 are both above 32767,
    // which the messages give as the largest number the field takes. The date's digits are shown
    // back as '31/02/2024'.
    const struct
    {
        const char *name;
        const char *field;
        const char *text;
        const char *message;
    } cases[] = {
        {"e-mail without @", "EdEmail", "compras.golf.com",
         "Verifique o campo email, falta o caracter @!"},
        {"no name", "EdNome", "", "O campo NOME deve ser preenchido!"},
        {"a name of blanks", "EdNome", "   ", "O campo NOME deve ser preenchido!"},
        {"no state", "EdEstado", "", "O campo ESTADO (UF) deve ser preenchido!"},
        {"no country", "edCodPais", "", "O campo CODIGO DO PAIS deve ser preenchido!"},
        {"billing number too wide", "MeNumeroCob", "40000",
         "O número 40000 não cabe no campo NUM_COB: o maior número aceito é 32767."},
        {"delivery number too wide", "MeNumeroEnt", "32768",
         "O número 32768 não cabe no campo NUM_ENT: o maior número aceito é 32767."},
        {"registration date", "MeDataCad", "31022024", "'31/02/2024' não é uma data válida"},
    };
    forEachBackend([&](const QString &b) {
        for (const auto &c : cases)
            testing::backendRow(b, c.name)
                << b << QString::fromUtf8(c.field) << QString::fromUtf8(c.text)
                << QString::fromUtf8(c.message);
    });
}

// A refused save writes nothing and leaves the screen editing with everything typed.
void TestCadastroCliFor::saveRefused()
{
    QFETCH(QString, backend);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    TEST_DATABASE(db, backend);
    QVERIFY(seed());
    Registry r;
    QVERIFY(r.ready);
    r.include(QStringLiteral("60"));
    r.fillRequired(QStringLiteral("GOLF COMERCIO"));
    auto *edit = r->findChild<QLineEdit *>(field);
    QVERIFY(edit);
    // Typing an empty text would only select the field and tab out, so an empty field is emptied
    // with clear().
    if (text.isEmpty())
        edit->clear();
    else
        r.type(edit, text);
    // Drops any message from the earlier steps, so only the save's message is compared.
    r.prompts.clear();
    r.save();
    QCOMPARE(r.prompts.texts(), QStringList{message});
    QVERIFY(partner(60).isEmpty());
    QCOMPARE(rowCount(QStringLiteral("CLIFOR2"), QStringLiteral("WHERE COD_CLIFOR = 60")), 0);
    QCOMPARE(r.dm.TClifor.state(), store::DatasetState::Insert);
    QCOMPARE(r.buttons(), kEditingButtons);
    // The name keeps what was typed, even the three blanks.
    QCOMPARE(r->EdNome->text(), field == QLatin1String("EdNome") ? text : "GOLF COMERCIO");
    // Only the first two characters are checked, so a field that reformats the rest still passes;
    // the date shows "31/02/2024" for "31022024".
    if (!text.isEmpty())
        QVERIFY(edit->text().contains(text.left(2)));
}

// Leaving the document field names a partner of the same kind with that document; the save
// is still possible.
void TestCadastroCliFor::duplicateDocument()
{
    QFETCH(QString, backend);
    TEST_DATABASE(db, backend);
    QVERIFY(seed());
    Registry r;
    QVERIFY(r.ready);
    r.include(QStringLiteral("60"));
    // MeCgc is on TabSheet3, so the page is shown before typing into it.
    r->PageControl1->setCurrentWidget(r->TabSheet3);
    r.type(r->MeCgc, kCnpj);
    QCOMPARE(r.prompts.texts(), QStringList{"CNPJ ja cadastrado no cliente: 10"});
    // A document typed into MeCgc also appears in MeCGC_Frente.
    QCOMPARE(r->MeCGC_Frente->text(), kCnpj);
    r.prompts.clear();
    r.fillRequired(QStringLiteral("GOLF COMERCIO"));
    r.save();
    VERIFY_NO_MESSAGES(r.prompts);
    QCOMPARE(partner(60).value("cgc").toString(), kCnpj);

    // A supplier with a client's document is another kind: nothing to report.
    r.include(QStringLiteral("2500"));
    r.type(r->MeCGC_Frente, kCnpj);
    VERIFY_NO_MESSAGES(r.prompts);
    r.type(r->MeCGC_Frente, kOtherCnpj);
    QCOMPARE(r.prompts.texts(), QStringList{"CNPJ ja cadastrado no cliente: 2100"});
    r.cancel();
}

void TestCadastroCliFor::renameWritesTheChangeLog()
{
    QFETCH(QString, backend);
    TEST_DATABASE(db, backend);
    QVERIFY(seed());
    Registry r;
    QVERIFY(r.ready);
    QVERIFY(r.select(10));
    QTest::mouseClick(r->BotaoAlterar, Qt::LeftButton);
    QCOMPARE(r->modo(), QChar('A'));
    QCOMPARE(r.buttons(), kEditingButtons);
    QCOMPARE(r->EdNome->text(), QStringLiteral("ALFA EXTINTORES"));
    // Altering shows TabSheet4 on top of the four tabs of an inclusion.
    QCOMPARE(r.visibleTabs(),
             (QStringList{"TabSheet2", "TabSheet3", "TabSheet15", "TabSheet4", "TabSheet16"}));
    r.type(r->EdNome, QStringLiteral("ALFA NOVA"));
    r.save();
    VERIFY_NO_MESSAGES(r.prompts);
    QCOMPARE(partner(10).value("nome").toString(), QStringLiteral("ALFA NOVA"));
    // The change-log row keeps the values from before the save: the old name and the address
    // seed() never filled.
    const QVariantMap log = stored(QStringLiteral("SPED_ALTERACLIFOR"), 1, 10);
    QCOMPARE(log.value("nome").toString(), QStringLiteral("ALFA EXTINTORES"));
    QVERIFY(log.value("endereco").toString().isEmpty());
    // Personal data is created with the first alteration.
    QCOMPARE(stored(QStringLiteral("CLIFOR2"), 1, 10).value("sexo").toString(),
             QStringLiteral("M"));
}

void TestCadastroCliFor::alterLockedElsewhere()
{
    QFETCH(QString, backend);
    TEST_DATABASE(db, backend);
    QVERIFY(seed());
    // A second connection to the same database holds partner 10's row as another workstation
    // would.
    testing::Probe other(db.location());
    QVERIFY(other.hold(QStringLiteral("CLIFOR.DB"), QStringLiteral("Cod_Clifor"),
                       QStringLiteral("10")));
    Registry r;
    QVERIFY(r.ready);
    QVERIFY(r.select(10));
    // Answers to the lock message, in order. Ok tries again, which hits the lock a second time,
    // and Cancel gives up.
    r.prompts.answer(prompt::Ok);     // try again
    r.prompts.answer(prompt::Cancel); // give up
    QTest::mouseClick(r->BotaoAlterar, Qt::LeftButton);
    QCOMPARE(r.prompts.texts(), (QStringList{"Existe outro usuário alterando este registro",
                                             "Existe outro usuário alterando este registro"}));
    QVERIFY(!r.dm.TClifor.isEditing());
    QCOMPARE(r.visibleTabs(), QStringList{"TabSheet1"});
    QCOMPARE(r.buttons(), kListButtons);

    // Once the other connection lets go, Alterar opens the record for editing with no message.
    other.release();
    r.prompts.clear();
    QTest::mouseClick(r->BotaoAlterar, Qt::LeftButton);
    VERIFY_NO_MESSAGES(r.prompts);
    QCOMPARE(r.dm.TClifor.state(), store::DatasetState::Edit);
    r.cancel();
}

void TestCadastroCliFor::view()
{
    QFETCH(QString, backend);
    TEST_DATABASE(db, backend);
    QVERIFY(seed());
    Registry r;
    QVERIFY(r.ready);
    QVERIFY(r.select(10));
    // Viewing leaves only Cancelar and Imprimir enabled and makes the fields read-only. Cancelar
    // restores browsing and editable fields, with the list still on the same partner.
    QTest::mouseClick(r->BotaoConsultar, Qt::LeftButton);
    QCOMPARE(r->modo(), QChar('C'));
    QCOMPARE(r.buttons(), QStringLiteral("----C--P"));
    QCOMPARE(r.visibleTabs(), (QStringList{"TabSheet2", "TabSheet3", "TabSheet15", "TabSheet16"}));
    QCOMPARE(r->EdNome->text(), QStringLiteral("ALFA EXTINTORES"));
    QVERIFY(r->EdNome->isReadOnly());
    QVERIFY(r->MeCGC_Frente->isReadOnly());
    r.cancel();
    QCOMPARE(r.buttons(), kListButtons);
    QCOMPARE(r.visibleTabs(), QStringList{"TabSheet1"});
    QVERIFY(!r->EdNome->isReadOnly());
    QCOMPARE(r.dm.TClifor.field(QStringLiteral("Cod_Clifor")).asInteger(), qint64(10));
    VERIFY_NO_MESSAGES(r.prompts);
}

void TestCadastroCliFor::cancelGivesTheCodeBack_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qint64>("counterBefore");
    QTest::addColumn<qint64>("reserved");
    QTest::addColumn<qint64>("movedMeanwhile"); // 0: nobody moved it
    QTest::addColumn<qint64>("counterAfter");
    // Proposed: 57 is reserved as 58, and cancel gives 57 back. A typed 500 below the counter 800
    // never moved it. A typed 900 moved it to 900, and cancel returns 800. In the last row someone
    // moves the counter to 59 in the meantime, so 58 is no longer the last code and the counter is
    // left at 59.
    forEachBackend([](const QString &b) {
        testing::backendRow(b, "proposed code")
            << b << "" << qint64(57) << qint64(58) << qint64(0) << qint64(57);
        testing::backendRow(b, "typed below the counter")
            << b << "500" << qint64(800) << qint64(800) << qint64(0) << qint64(800);
        testing::backendRow(b, "typed above the counter")
            << b << "900" << qint64(800) << qint64(900) << qint64(0) << qint64(800);
        testing::backendRow(b, "moved by another inclusion meanwhile")
            << b << "" << qint64(57) << qint64(58) << qint64(59) << qint64(59);
    });
}

void TestCadastroCliFor::cancelGivesTheCodeBack()
{
    QFETCH(QString, backend);
    QFETCH(QString, typed);
    QFETCH(qint64, counterBefore);
    QFETCH(qint64, reserved);
    QFETCH(qint64, movedMeanwhile);
    QFETCH(qint64, counterAfter);
    TEST_DATABASE(db, backend);
    QVERIFY(seed());
    // Set before the registry opens, so the screen reads this value.
    QVERIFY(setCounter("Cli", counterBefore));
    Registry r;
    QVERIFY(r.ready);
    r.rangeChoice = 0;
    r.include(typed);
    QVERIFY(r.dm.TClifor.isEditing());
    QCOMPARE(counter("Cli"), reserved);
    // Stands for another workstation's inclusion between the reservation and the cancel.
    if (movedMeanwhile > 0)
        QVERIFY(setCounter("Cli", movedMeanwhile));
    r.type(r->EdNome, QStringLiteral("DESISTENTE"));
    r.cancel();
    VERIFY_NO_MESSAGES(r.prompts);
    QCOMPARE(counter("Cli"), counterAfter);
    QVERIFY(!r.dm.TClifor.isEditing());
    QCOMPARE(r.visibleTabs(), QStringList{"TabSheet1"});
    // Only the five seeded partners remain, and no personal data was written.
    QCOMPARE(rowCount(QStringLiteral("CLIFOR")), 5);
    QCOMPARE(rowCount(QStringLiteral("CLIFOR2")), 0);
}

void TestCadastroCliFor::deletion_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("holding"); // what still belongs to the partner
    QTest::addColumn<QString>("message");
    // A reason under ten characters, or a cancelled reason box, keeps the partner: "duplicado" has
    // 9 characters and "duplicado!" has 10. An empty message means the partner is deleted. The
    // loose-material row names the partner in another case and with a trailing blank, and the
    // expected "1 material(is) avulso(s)" shows it is still counted.
    const QString shortReason = QStringLiteral(
        "ATENÇÃO : Cliente\\Fornecedor não excluido, você precisa informar o motivo da "
        "exclusão... tente novamente!");
    forEachBackend([&](const QString &b) {
        testing::backendRow(b, "nine characters") << b << "duplicado"
                                                  << "" << shortReason;
        testing::backendRow(b, "cancelled reason") << b << "<cancel>"
                                                   << "" << shortReason;
        testing::backendRow(b, "an extinguisher")
            << b << "cadastro duplicado"
            << "extinguisher"
            << "Cliente\\Fornecedor não excluído: ainda possui 1 extintor(es).\r\n\r\nTransfira "
               "ou exclua estes registros antes de excluir o cadastro.";
        testing::backendRow(b, "an invoice and a loose material")
            << b << "cadastro duplicado"
            << "invoice"
            << "Cliente\\Fornecedor não excluído: ainda possui 1 material(is) avulso(s), 1 "
               "nota(s) fiscal(is).\r\n\r\nTransfira ou exclua estes registros antes de excluir "
               "o cadastro.";
        // The partner's row is locked once its satellites are gone: they all come back.
        testing::backendRow(b, "partner being edited elsewhere")
            << b << "cadastro duplicado"
            << "locked" << store::recordLockedMessage();
        testing::backendRow(b, "ten characters") << b << "duplicado!"
                                                 << ""
                                                 << "";
    });
}

void TestCadastroCliFor::deletion()
{
    QFETCH(QString, backend);
    QFETCH(QString, reason);
    QFETCH(QString, holding);
    QFETCH(QString, message);
    TEST_DATABASE(db, backend);
    QVERIFY(seed());
    // Company 1, code 10. The rows below hang on it in each satellite table that deletion empties.
    const testing::Values key = {{"Filial", 1}, {"Cod_Clifor", 10}};
    QVERIFY(addRow(QStringLiteral("CLIFOR2.DB"), key + testing::Values{{"Sexo", "F"}}));
    QVERIFY(addRow(QStringLiteral("FILHOS.DB"),
                   key + testing::Values{{"Numero", 1}, {"NOME", "FILHA"}}));
    QVERIFY(addRow(QStringLiteral("CttCliFo.db"),
                   {{"Filial", 1}, {"Cod_CliFor", 10}, {"Sequencia", 1}, {"Nome", "CONTATO"}}));
    QVERIFY(addRow(QStringLiteral("ObserCli.db"),
                   {{"Filial", 1}, {"Cod_CliFor", 10}, {"Observacao", "antigo"}}));
    QVERIFY(addRow(QStringLiteral("CLPRVEND.DB"), key + testing::Values{{"Nivel2", 7}}));
    QVERIFY(addRow(QStringLiteral("Nfe_email_clientes.DB"),
                   {{"Filial", 1}, {"Cliente", 10}, {"Ordem", 1}, {"Email", "nfe@alfa.com"}}));
    // A change-log row, which must outlive the partner.
    QVERIFY(addRow(QStringLiteral("Sped_AlteraClifor.DB"),
                   key + testing::Values{{"Dt_Altera", QDate(2024, 3, 8)}, {"Nome", "ANTIGO"}}));
    // A partner of company 2 with the same code keeps its own rows.
    QVERIFY(addRow(QStringLiteral("CLIFOR2.DB"), {{"Filial", 2}, {"Cod_Clifor", 10}}));
    if (holding == QLatin1String("extinguisher"))
        QVERIFY(addRow(QStringLiteral("EXEQUIP.DB"),
                       {{"Cod_CliFor", 10}, {"Cod_Predio", 1}, {"Num_Ordem", "1"}}));
    if (holding == QLatin1String("invoice")) {
        QVERIFY(addRow(QStringLiteral("Notas.DB"), {{"Filial", 1},
                                                    {"Num_Nota", 7},
                                                    {"Tipo_Nota", 1},
                                                    {"Cod_Clifor", 10},
                                                    {"DT_ENTRADA", QDate(2024, 1, 5)}}));
        QVERIFY(addRow(QStringLiteral("ExDivers.db"),
                       {{"Codigo", 1}, {"Cliente", "Alfa Extintores "}}));
    }
    // The probe is always created but holds the partner's row only in the "locked" case.
    testing::Probe other(db.location());
    if (holding == QLatin1String("locked"))
        QVERIFY(other.hold(QStringLiteral("CLIFOR.DB"), QStringLiteral("Cod_Clifor"),
                           QStringLiteral("10")));
    Registry r;
    QVERIFY(r.ready);
    QVERIFY(r.select(10));
    // The reason box's answer. "<cancel>" makes answerDialog cancel it.
    r.inputs = {reason};
    QTest::mouseClick(r->BotaoExcluir, Qt::LeftButton);
    // What still hangs on the partner refuses at once, before the confirmation and reason.
    const bool refusedAtOnce =
        holding == QLatin1String("extinguisher") || holding == QLatin1String("invoice");
    QStringList expected;
    // The confirmation message comes before the reason box.
    if (!refusedAtOnce)
        expected.append("Confirma exclusao do registro?\r\n\r\nNa tela a seguir, informe o motivo "
                        "da exclusão com no mínimo 10 caracteres...");
    if (!message.isEmpty())
        expected.append(message);
    QCOMPARE(r.prompts.texts(), expected);
    QCOMPARE(r.inputPrompts, refusedAtOnce
                                 ? QStringList()
                                 : QStringList{"Informe o motivo da exclusão :|Motivo :"});
    // Every satellite count below is 0 when the partner went and 1 when it stayed, including after
    // a lock undid the deletion of the satellites.
    const bool deleted = message.isEmpty();
    QCOMPARE(partner(10).isEmpty(), deleted);
    const QString of10 = QStringLiteral("WHERE FILIAL = 1 AND COD_CLIFOR = 10");
    QCOMPARE(rowCount(QStringLiteral("CLIFOR2"), of10), deleted ? 0 : 1);
    QCOMPARE(rowCount(QStringLiteral("FILHOS"), of10), deleted ? 0 : 1);
    QCOMPARE(rowCount(QStringLiteral("CTTCLIFO"), of10), deleted ? 0 : 1);
    QCOMPARE(rowCount(QStringLiteral("OBSERCLI"), of10), deleted ? 0 : 1);
    QCOMPARE(rowCount(QStringLiteral("CLPRVEND"), of10), deleted ? 0 : 1);
    QCOMPARE(rowCount(QStringLiteral("NFE_EMAIL_CLIENTES"),
                      QStringLiteral("WHERE FILIAL = 1 AND CLIENTE = 10")),
             deleted ? 0 : 1);
    // The change log stays either way.
    QCOMPARE(rowCount(QStringLiteral("SPED_ALTERACLIFOR"), of10), 1);
    // Company 2's row with the same code is never touched.
    QCOMPARE(rowCount(QStringLiteral("CLIFOR2"), QStringLiteral("WHERE FILIAL = 2")), 1);
    QCOMPARE(r.listCodes().contains(QStringLiteral("10")), !deleted);
    QCOMPARE(r.buttons(), kListButtons);
}

// Every save classifies the company's partners without a kind; one outside every range is
// named and left as it is.
void TestCadastroCliFor::classification()
{
    QFETCH(QString, backend);
    TEST_DATABASE(db, backend);
    QVERIFY(seed());
    // tipo -1 leaves Tipo null and 0 stores zero. Both count as partners without a kind.
    QVERIFY(addPartner(1, 70, "SEM TIPO NULO", true, -1));
    QVERIFY(addPartner(1, 2700, "SEM TIPO ZERO", true, 0));
    QVERIFY(addPartner(1, 9000, "FORA DOS INTERVALOS", true, 0));
    QVERIFY(addPartner(2, 71, "OUTRA EMPRESA SEM TIPO", true, -1));
    Registry r;
    QVERIFY(r.ready);
    QVERIFY(r.select(10));
    // Altering and saving with no change is enough to run the classification.
    QTest::mouseClick(r->BotaoAlterar, Qt::LeftButton);
    r.save();
    QCOMPARE(r.prompts.texts(),
             (QStringList{"Codigo fora do limite: 9000", "Verificar arquivo limitcod.db"}));
    // 70 is in the client range and becomes 1. 2700 is in the supplier range and becomes 3. 9000
    // is in no range and stays 0. Company 2's 71 stays null, since only the current company is
    // classified.
    QCOMPARE(partner(70).value("tipo").toInt(), 1);
    QCOMPARE(partner(2700).value("tipo").toInt(), 3);
    QCOMPARE(partner(9000).value("tipo").toInt(), 0);
    QVERIFY(stored(QStringLiteral("CLIFOR"), 2, 71).value("tipo").isNull());
    QCOMPARE(r.buttons(), kListButtons);
}

// Another workstation takes the code between the check and the save: the save is refused
// and that partner's personal data is left as it was.
void TestCadastroCliFor::codeTakenMeanwhile()
{
    QFETCH(QString, backend);
    TEST_DATABASE(db, backend);
    QVERIFY(seed());
    Registry r;
    QVERIFY(r.ready);
    r.include(QStringLiteral("60"));
    r.fillRequired(QStringLiteral("GOLF COMERCIO"));
    auto *sexo = r->DBRGSexo;
    sexo->setItemIndex(1);
    // Written after the screen accepted 60 and before the save, as another workstation would write
    // them.
    QVERIFY(addPartner(1, 60, "HOTEL DE OUTRA ESTACAO", true, 1));
    QVERIFY(addRow(QStringLiteral("CLIFOR2.DB"),
                   {{"Filial", 1}, {"Cod_Clifor", 60}, {"Sexo", "M"}, {"PROFISSAO", "HOTELEIRO"}}));
    r.save();
    // The save fails on the CLIFOR key. The other workstation's personal data keeps "M" and its
    // profession, so the screen's "F" was not written over it.
    QCOMPARE(r.prompts.texts(),
             QStringList{"Registro ja existe - Key violation.\rTabela : CLIFOR.DB"});
    QCOMPARE(partner(60).value("nome").toString(), QStringLiteral("HOTEL DE OUTRA ESTACAO"));
    const QVariantMap personal = stored(QStringLiteral("CLIFOR2"), 1, 60);
    QCOMPARE(personal.value("sexo").toString(), QStringLiteral("M"));
    QCOMPARE(personal.value("profissao").toString(), QStringLiteral("HOTELEIRO"));
    QCOMPARE(r.dm.TClifor.state(), store::DatasetState::Insert);
    QCOMPARE(r.dm.TCliFor2.field(QStringLiteral("Sexo")).asString(), QStringLiteral("F"));
    // Cancelling also drops the pending personal-data record.
    r.cancel();
    QVERIFY(!r.dm.TCliFor2.isEditing());
}

// Company model 51 records each renewal of a registration, only when the partner was saved.
void TestCadastroCliFor::renewalOnlyAfterSave()
{
    QFETCH(QString, backend);
    TEST_DATABASE(db, backend);
    QVERIFY(seed());
    // Model 51 refuses a save with a blank CEP and records a renewal on each save that succeeds.
    Registry r(51);
    QVERIFY(r.ready);
    QVERIFY(r.select(10));
    QTest::mouseClick(r->BotaoAlterar, Qt::LeftButton);
    // The field is left through Tab first, then emptied, so the save sees a blank CEP.
    r.type(r->EdCepEnd, QString());
    r->EdCepEnd->clear();
    r.save();
    QCOMPARE(r.prompts.texts(), QStringList{"CEP em branco!"});
    // The refused save writes no renewal.
    QCOMPARE(rowCount(QStringLiteral("RENOVCLI")), 0);
    r.prompts.clear();
    r.type(r->EdCepEnd, QStringLiteral("90000000"));
    r.save();
    VERIFY_NO_MESSAGES(r.prompts);
    const QVariantMap renewal = stored(QStringLiteral("RENOVCLI"), 1, 10);
    QCOMPARE(renewal.value("data_renov").toDate(), QDate::currentDate());
    QCOMPARE(renewal.value("usuario").toString(), QStringLiteral("ANA"));
    QCOMPARE(rowCount(QStringLiteral("RENOVCLI")), 1);
}

// With the company's parameter, letters typed into the screen's text fields are capitals; the
// e-mail keeps its small letters.
void TestCadastroCliFor::capitalsTyping()
{
    QFETCH(QString, backend);
    TEST_DATABASE(db, backend);
    QVERIFY(seed());
    // Parameter code 2, read for company 1 when the registry opens.
    QVERIFY(addParameter(2, QStringLiteral("CAPSAutomaticoCadClifor"), true));
    Registry r;
    QVERIFY(r.ready);
    QVERIFY(r.select(10));
    QTest::mouseClick(r->BotaoAlterar, Qt::LeftButton);
    // "ã" goes in as a key event carrying the text and still comes out as "Ã".
    r.type(r->EdEndereco, QStringLiteral("rua são joão"));
    r.type(r->EdEmail, QStringLiteral("Compras@Alfa.com"));
    QCOMPARE(r->EdEndereco->text(), QStringLiteral("RUA SÃO JOÃO"));
    QCOMPARE(r->EdEmail->text(), QStringLiteral("compras@alfa.com"));
    r.save();
    QCOMPARE(partner(10).value("endereco").toString(), QStringLiteral("RUA SÃO JOÃO"));
}

void TestCadastroCliFor::closeWhileEditing_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("saved");
    // The button is stored as an int for the data column and cast back to prompt::Button in the
    // test.
    forEachBackend([](const QString &b) {
        testing::backendRow(b, "Sim saves") << b << int(prompt::Yes) << true << true;
        testing::backendRow(b, "Nao discards") << b << int(prompt::No) << true << false;
        testing::backendRow(b, "Cancelar stays") << b << int(prompt::Cancel) << false << false;
    });
}

// Closing the window while a partner is being included asks first; discarding gives the
// reserved code back.
void TestCadastroCliFor::closeWhileEditing()
{
    QFETCH(QString, backend);
    QFETCH(int, answer);
    QFETCH(bool, closed);
    QFETCH(bool, saved);
    TEST_DATABASE(db, backend);
    QVERIFY(seed());
    Registry r;
    QVERIFY(r.ready);
    r.rangeChoice = 0;
    r.include(QString());
    r.fillRequired(QStringLiteral("GOLF COMERCIO"));
    r.prompts.answer(prompt::Button(answer));
    // Closing during an inclusion asks once, and the queued answer decides.
    r->close();
    // Runs the deletion a close schedules, so r.screen is null when the screen really closed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(r.prompts.texts(), QStringList{"Deseja gravar as alterações?"});
    QCOMPARE(r.screen.isNull(), closed);
    QCOMPARE(!partner(58).isEmpty(), saved);
    // The counter stays at 58 when the partner was saved or the screen is still including.
    // Discarding the inclusion gives 57 back.
    QCOMPARE(counter("Cli"), saved || !closed ? qint64(58) : qint64(57));
    QCOMPARE(r.dm.TClifor.isEditing(), !closed);
    // Leaves the inclusion still open after Cancelar, so the Registry closes cleanly.
    if (!closed)
        r.cancel();

    // An alteration with nothing typed closes without a question.
    if (closed) {
        // A new registry on a new screen, for an alteration where nothing is typed.
        Registry again;
        QVERIFY(again.select(10));
        QTest::mouseClick(again->BotaoAlterar, Qt::LeftButton);
        again->close();
        VERIFY_NO_MESSAGES(again.prompts);
        QVERIFY(!again.dm.TClifor.isEditing());
    }
}

// A CNPJ with letters is typed in any case, kept in capitals and accepted.
void TestCadastroCliFor::alphanumericCnpj()
{
    QFETCH(QString, backend);
    TEST_DATABASE(db, backend);
    QVERIFY(seed());
    Registry r;
    QVERIFY(r.ready);
    r.include(QStringLiteral("60"));
    // Typed in small letters; MeCgc shows capitals after the Tab.
    r.type(r->MeCGC_Frente, QStringLiteral("12abc34501de35"));
    VERIFY_NO_MESSAGES(r.prompts);
    QCOMPARE(r->MeCgc->text(), QStringLiteral("12ABC34501DE35"));
    // The label groups the characters as 2.3.3/4-2.
    QCOMPARE(r->LblCgcFormatado->text(), QStringLiteral("12.ABC.345/01DE-35"));
    r.fillRequired(QStringLiteral("GOLF COMERCIO"));
    r.save();
    VERIFY_NO_MESSAGES(r.prompts);
    QCOMPARE(partner(60).value("cgc").toString(), QStringLiteral("12ABC34501DE35"));
    // Changing the last character from 5 to 6 makes the document fail its check.
    r.include(QStringLiteral("61"));
    r.type(r->MeCGC_Frente, QStringLiteral("12ABC34501DE36"));
    QCOMPARE(r.prompts.texts(), QStringList{"C.G.C. Invalido"});
    r.cancel();
}

void TestCadastroCliFor::typedDocuments_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("cep");
    QTest::addColumn<QString>("storedDocument");
    QTest::addColumn<QString>("storedCep");
    QTest::addColumn<QStringList>("messages");
    // pasted sends the text through the clipboard instead of typing. The stored document keeps
    // only its digits and a CNPJ's letters, and the CEP only its eight digits. A document that
    // fails its check is still stored, with its message.
    const struct
    {
        const char *name;
        bool pasted;
        const char *document, *cep, *storedDocument, *storedCep, *message;
    } cases[] = {
        // The duplicate search finds the client of the same number written bare.
        {"CNPJ typed with punctuation", false, "11.222.333/0001-81", "90020-004", "11222333000181",
         "90020004", "CNPJ ja cadastrado no cliente: 10"},
        {"CNPJ pasted with punctuation", true, "11.222.333/0001-81", "90020-004", "11222333000181",
         "90020004", "CNPJ ja cadastrado no cliente: 10"},
        {"CPF with punctuation", true, "529.982.247-25", "90.020-004", "52998224725", "90020004",
         nullptr},
        {"alphanumeric CNPJ with punctuation", false, "12.abc.345/01de-35", " 90020 004 ",
         "12ABC34501DE35", "90020004", nullptr},
        {"wrong CNPJ with punctuation", true, "04.252.011/0001-11", "90020004", "04252011000111",
         "90020004", "C.G.C. Invalido"},
    };
    forEachBackend([&](const QString &b) {
        for (const auto &c : cases)
            testing::backendRow(b, c.name)
                << b << c.pasted << QString::fromUtf8(c.document) << QString::fromUtf8(c.cep)
                << QString::fromUtf8(c.storedDocument) << QString::fromUtf8(c.storedCep)
                << (c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList());
    });
}

// Documents and CEPs written the way people write them keep their digits (and a CNPJ's
// letters), are checked on those and stored whole, never cut at the field's width.
void TestCadastroCliFor::typedDocuments()
{
    QFETCH(QString, backend);
    QFETCH(bool, pasted);
    QFETCH(QString, document);
    QFETCH(QString, cep);
    QFETCH(QString, storedDocument);
    QFETCH(QString, storedCep);
    QFETCH(QStringList, messages);
    TEST_DATABASE(db, backend);
    QVERIFY(seed());
    Registry r;
    QVERIFY(r.ready);
    r.include(QStringLiteral("60"));
    // Pasting selects the field, pastes and tabs out, so the exit handling runs as it does for
    // typing.
    const auto enter = [&](QLineEdit *edit, const QString &text) {
        if (!pasted)
            return r.type(edit, text);
        edit->setFocus(Qt::TabFocusReason);
        edit->selectAll();
        QApplication::clipboard()->setText(text);
        edit->paste();
        QTest::keyClick(edit, Qt::Key_Tab);
    };
    enter(r->MeCGC_Frente, document);
    // After leaving the field, MeCGC_Frente shows only the digits and letters.
    QCOMPARE(r->MeCGC_Frente->text(), storedDocument);
    QCOMPARE(r.prompts.texts(), messages);
    r.prompts.clear();
    enter(r->EdCepEnd, cep);
    QCOMPARE(r->EdCepEnd->text(), storedCep);
    r.fillRequired(QStringLiteral("GOLF COMERCIO"));
    r.save();
    VERIFY_NO_MESSAGES(r.prompts);
    QCOMPARE(partner(60).value("cgc").toString(), storedDocument);
    QCOMPARE(partner(60).value("cod_cepend").toString(), storedCep);
}

// The audit log has an entry for each opening, inclusion, alteration and deletion, written
// once the operation succeeded; a refused save leaves none.
void TestCadastroCliFor::auditEntries()
{
    QFETCH(QString, backend);
    TEST_DATABASE(db, backend);
    QVERIFY(seed());
    Registry r;
    QVERIFY(r.ready);
    // Opening the registry writes the first entry.
    QCOMPARE(auditRows(), QStringList{"A|Acesso Cad Clifor"});

    r.include(QStringLiteral("60"));
    r.type(r->EdNome, QStringLiteral("GOLF COMERCIO"));
    r.type(r->EdEstado, QStringLiteral("RS"));
    // Refused for the missing country, so no entry is added.
    r.save(); // no country: refused
    QCOMPARE(r.prompts.texts(), QStringList{"O campo CODIGO DO PAIS deve ser preenchido!"});
    QCOMPARE(auditRows().size(), 1);
    r.prompts.clear();
    r.type(r->edCodPais, QStringLiteral("1058"));
    // kOtherCnpj with its last character changed to '9', which is the document the inclusion entry
    // records. Any message from leaving the field is dropped before the save.
    r.type(r->MeCGC_Frente, kOtherCnpj.left(13) + QLatin1Char('9'));
    r.prompts.clear();
    r.save();
    VERIFY_NO_MESSAGES(r.prompts);

    QVERIFY(r.select(10));
    QTest::mouseClick(r->BotaoAlterar, Qt::LeftButton);
    r->PageControl1->setCurrentWidget(r->TabSheet3);
    // Two values in one alteration give two entries, written at the save after the "Edição" entry.
    // The first has an empty "de" and each value has two decimals with a comma: "2,5" becomes
    // "2,50".
    r.type(r->DbeTransfIcms, QStringLiteral("2,5"));
    r.type(r->DbeTransfIcms, QStringLiteral("3"));
    r.save();
    VERIFY_NO_MESSAGES(r.prompts);
    // A change of the ICMS transfer that is cancelled is no change.
    QTest::mouseClick(r->BotaoAlterar, Qt::LeftButton);
    r.type(r->DbeTransfIcms, QStringLiteral("9"));
    r.cancel();

    QVERIFY(r.select(20));
    // Ten or more characters, so the deletion goes ahead and writes the "X" entry with its reason.
    r.inputs = {QStringLiteral("cadastro em duplicidade")};
    QTest::mouseClick(r->BotaoExcluir, Qt::LeftButton);
    QVERIFY(partner(20).isEmpty());
    QCOMPARE(auditRows(),
             (QStringList{"A|Acesso Cad Clifor",
                          "I|Inclusão Cliente | 60 |GOLF COMERCIO Cgc 04252011000119",
                          "E|Edição de Cliente | 10 |ALFA EXTINTORES Cgc 11222333000181",
                          "E|Alterou % de Transf. de Icms de  para 2,50| 10 |ALFA EXTINTORES "
                          "Cgc 11222333000181",
                          "E|Alterou % de Transf. de Icms de 2,50 para 3,00| 10 |ALFA EXTINTORES "
                          "Cgc 11222333000181",
                          "X|Exclusão de Cliente |20 | BRAVO COMERCIO |Cgc |Motivo:cadastro em "
                          "duplicidade"}));
}

// The operation passwords of an alteration: saving it, changing the credit rating and the
// credit limit, and the high codes.
void TestCadastroCliFor::guardedChanges()
{
    QFETCH(QString, backend);
    TEST_DATABASE(db, backend);
    QVERIFY(seed());
    // Passwords by their codes: 41 saves an alteration, 215 changes the credit rating, 136 the
    // credit limit, and 131 alters a high code.
    QVERIFY(addPassword(41, "grava") && addPassword(215, "conceito") &&
            addPassword(136, "limite") && addPassword(131, "alto"));
    QVERIFY(addRow(QStringLiteral("Conceito.DB"), {{"Cod_Conc", 1}, {"DESC_CONC", "BOM"}}));
    QVERIFY(addRow(QStringLiteral("Conceito.DB"), {{"Cod_Conc", 2}, {"DESC_CONC", "RUIM"}}));
    // A partner at 950001, for the password on high codes.
    QVERIFY(addPartner(1, 950001, "CLIENTE ESPECIAL", true, 1));
    store::Query rating;
    rating.setSql(QStringLiteral("UPDATE CLIFOR SET COD_CONC = 1 WHERE COD_CLIFOR = 10"));
    QVERIFY(rating.execSql());
    Registry r;
    QVERIFY(r.ready);

    // The save's own password: refused, nothing is written and the typing stays.
    QVERIFY(r.select(10));
    QTest::mouseClick(r->BotaoAlterar, Qt::LeftButton);
    r.type(r->EdNome, QStringLiteral("ALFA NOVA"));
    // A wrong password fails at the form, which gives "Senha invalida". The record stays in Edit
    // with the new name still typed.
    r.passwords = {QStringLiteral("errada")};
    r.save();
    QCOMPARE(r.prompts.texts(), QStringList{"Senha invalida"});
    QCOMPARE(r.passwordCaptions, QStringList{"Entre com a senha 41"});
    QCOMPARE(partner(10).value("nome").toString(), QStringLiteral("ALFA EXTINTORES"));
    QCOMPARE(r->EdNome->text(), QStringLiteral("ALFA NOVA"));
    QCOMPARE(r.dm.TClifor.state(), store::DatasetState::Edit);

    // The credit limit: refused, the limit typed goes back.
    r.prompts.clear();
    r.passwordCaptions.clear();
    r->PageControl1->setCurrentWidget(r->TabSheet4);
    // Leaving the limit field asks for password 136. Cancelling it sets the limit back to 0.
    r.passwords = {QStringLiteral("<cancel>")};
    r.type(r->DbeValorCredito, QStringLiteral("5000"));
    QCOMPARE(r.passwordCaptions, QStringList{"Entre com a senha 136"});
    QCOMPARE(r.dm.TClifor.field(QStringLiteral("LIMITCRED")).asFloat(), 0.0);

    // The credit rating: refused, the old one stays and the rest is saved.
    r.passwordCaptions.clear();
    // Both the combo and the field are set, so the rating change is seen wherever the screen looks
    // for it.
    r->DBLCBoxConceito->setKeyValue(2);
    QVERIFY(r.dm.TClifor.field(QStringLiteral("Cod_Conc")).setAsInteger(2));
    // Two answers queued in order: the rating's password is cancelled and the save's password is
    // given. The captions show 215 asked before 41.
    r.passwords = {QStringLiteral("<cancel>"), QStringLiteral("grava")};
    r.save();
    QCOMPARE(r.passwordCaptions, (QStringList{"Entre com a senha 215", "Entre com a senha 41"}));
    QCOMPARE(r.prompts.texts().last(),
             QStringLiteral("Atenção : como você não digitou a senha para alterar conceito, "
                            "este permanece igual a :\r\r1-BOM"));
    // The save goes ahead with the new name while the rating stays 1.
    QCOMPARE(partner(10).value("nome").toString(), QStringLiteral("ALFA NOVA"));
    QCOMPARE(partner(10).value("cod_conc").toInt(), 1);

    // Codes from 950000 on need their own password to be altered.
    r.prompts.clear();
    r.passwordCaptions.clear();
    QVERIFY(r.select(950001));
    // Cancelling password 131 keeps the screen browsing.
    r.passwords = {QStringLiteral("<cancel>")};
    QTest::mouseClick(r->BotaoAlterar, Qt::LeftButton);
    QCOMPARE(r.passwordCaptions, QStringList{"Entre com a senha 131"});
    QVERIFY(!r.dm.TClifor.isEditing());
    QCOMPARE(r.buttons(), kListButtons);
}

void TestCadastroCliFor::openingPasswordRefused()
{
    QFETCH(QString, backend);
    TEST_DATABASE(db, backend);
    QVERIFY(seed());
    // Password 14 exists and no password is queued, so answerDialog cancels the opening password.
    QVERIFY(addPassword(14, "abre"));
    Registry r;
    // ready is true because the screen had already gone, not because it became active.
    QVERIFY(r.ready);
    // Flushes posted events, then the deletion the close scheduled, so the QPointer is null.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(r.passwordCaptions, QStringList{"Entre com a senha 14"});
    QVERIFY(r.screen.isNull());
}

// Company model 51: identity fields closed to plain users while altering, open again for the
// next inclusion, which starts in Rio Grande do Sul, Brazil.
void TestCadastroCliFor::model51()
{
    QFETCH(QString, backend);
    TEST_DATABASE(db, backend);
    QVERIFY(seed());
    Registry r(51);
    QVERIFY(r.ready);
    // Set after opening and before Alterar; the level applies to that alteration.
    shell::session().NivelUsuario = QStringLiteral("USU");
    QVERIFY(r.select(10));
    QTest::mouseClick(r->BotaoAlterar, Qt::LeftButton);
    QVERIFY(!r->EdNome->isEnabled());
    QVERIFY(!r->MeCGC_Frente->isEnabled());
    QVERIFY(r->EdEndereco->isEnabled());
    r.cancel();
    r.include(QStringLiteral("60"));
    QVERIFY(r->EdNome->isEnabled());
    QVERIFY(r->MeCGC_Frente->isEnabled());
    // A new inclusion under model 51 starts with state RS and country 1058.
    QCOMPARE(r->EdEstado->text(), QStringLiteral("RS"));
    QCOMPARE(r->edCodPais->text(), QStringLiteral("1058"));
    r.cancel();
    VERIFY_NO_MESSAGES(r.prompts);
}

void TestCadastroCliFor::oldRangeRow_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<bool>("companyRowToo");
    forEachBackend([](const QString &b) {
        testing::backendRow(b, "the only row becomes company 1's") << b << false;
        testing::backendRow(b, "company 1 has its own row already") << b << true;
    });
}

// An old register keeps its ranges in a row without company: opening makes it company 1's.
// When company 1 has its row already, the old row stays as it was, and unlocked.
void TestCadastroCliFor::oldRangeRow()
{
    QFETCH(QString, backend);
    QFETCH(bool, companyRowToo);
    TEST_DATABASE(db, backend);
    QVERIFY(seed());
    store::Query move;
    // Every range row becomes the old, company-less kind, with FILIAL 0.
    move.setSql(QStringLiteral("UPDATE LIMITCOD SET FILIAL = 0"));
    QVERIFY(move.execSql());
    if (companyRowToo)
        QVERIFY(addRanges(1));
    {
        Registry r;
        QVERIFY(r.ready);
        VERIFY_NO_MESSAGES(r.prompts);
        // Opening leaves the range table out of editing in both cases.
        QVERIFY(!r.dm.TLimitCod.isEditing());
        r.include(QStringLiteral("60"));
        VERIFY_NO_MESSAGES(r.prompts);
        // counter() reads company 1's row. 60 is above 57, so including it moved company 1's
        // counter in both cases.
        QCOMPARE(counter("Cli"), qint64(60));
        r.cancel();
    }
    QCOMPARE(rowCount(QStringLiteral("LIMITCOD"), QStringLiteral("WHERE FILIAL = 0")),
             companyRowToo ? 1 : 0);
    if (companyRowToo) {
        // The hold succeeds only when no lock is left on the FILIAL 0 row.
        testing::Probe other(db.location());
        QVERIFY(other.hold(QStringLiteral("Limitcod.DB"), QStringLiteral("Filial"),
                           QStringLiteral("0")));
        other.release();
    }
}

// The lookup beside the search box lists the company's partners only and goes to the one
// chosen; the code fields' lookups fill their field.
void TestCadastroCliFor::codeLookups()
{
    QFETCH(QString, backend);
    TEST_DATABASE(db, backend);
    QVERIFY(seed());
    Registry r;
    QVERIFY(r.ready);
    r.lookupCode = QStringLiteral("30");
    // The lookup lists company 1's partners in code order; company 2's 40 is absent. Picking 30
    // switches the search order to Codigo and moves the list there.
    QTest::mouseClick(r->btnPesqClifor, Qt::LeftButton);
    VERIFY_NO_MESSAGES(r.prompts);
    QCOMPARE(r.lookupListed, (QStringList{"10", "20", "30", "2100"}));
    QCOMPARE(r->ComboBox1->currentText(), QStringLiteral("Codigo"));
    QCOMPARE(r->EdClifor->text(), QStringLiteral("30"));
    QCOMPARE(r.dm.TClifor.field(QStringLiteral("Cod_Clifor")).asInteger(), qint64(30));

    // The country lookup is disabled while browsing and enabled once altering.
    QVERIFY(!r->BotaoPesquisaPais->isEnabled());
    QTest::mouseClick(r->BotaoAlterar, Qt::LeftButton);
    // Passes focus through the field, then empties it, before the lookup fills it.
    r.type(r->edCodPais, QString());
    r->edCodPais->clear();
    r.lookupCode = QStringLiteral("1058");
    QTest::mouseClick(r->BotaoPesquisaPais, Qt::LeftButton);
    QCOMPARE(r->edCodPais->text(), QStringLiteral("1058"));
    r.save();
    VERIFY_NO_MESSAGES(r.prompts);
    QCOMPARE(partner(30).value("cod_pais").toString(), QStringLiteral("1058"));
}

void TestCadastroCliFor::printTheList()
{
    QFETCH(QString, backend);
    TEST_DATABASE(db, backend);
    QVERIFY(seed());
    Registry r;
    QVERIFY(r.ready);
    // Declines "Confirma Emissao". The layout dialog still opens, and answerDialog records its 54
    // columns.
    r.prompts.answer(prompt::No); // "Confirma Emissao"
    QTest::mouseClick(r->BotaoImprimir, Qt::LeftButton);
    QCOMPARE(r.reportColumns, 54);
    QCOMPARE(r.prompts.texts(), QStringList{"Confirma Emissao"});
    QVERIFY(r->BotaoImprimir->isEnabled());
    // Deletes the print-type form the report created, so later tests start without it.
    delete printing::foTipoImpr.data();
}

// The screens the registry opens for the partner under its cursor; an e-mail another screen
// writes into the partner being edited is saved with it.
void TestCadastroCliFor::neighbouringScreens()
{
    QFETCH(QString, backend);
    TEST_DATABASE(db, backend);
    QVERIFY(seed());
    Registry r;
    QVERIFY(r.ready);
    QVERIFY(r.select(10));

    // Each action opens its screen for partner 10 under the cursor. The session's SistemaCliFor
    // takes partner 10's Sistema, "0".
    r->ConsultaDadosCadastrais1->trigger();
    VERIFY_NO_MESSAGES(r.prompts);
    QVERIFY(partners::foInfCadastrais && partners::foInfCadastrais->isVisible());
    QCOMPARE(shell::session().SistemaCliFor, QStringLiteral("0"));
    partners::foInfCadastrais->close();

    r->ConsultaMovimentacao1->trigger();
    QVERIFY(partners::foConsultaMovProduto && partners::foConsultaMovProduto->isVisible());
    QCOMPARE(partners::foConsultaMovProduto->eCliente->text(), QStringLiteral("10"));
    partners::foConsultaMovProduto->close();
    r->CadastrodeMedidas1->trigger();
    QVERIFY(partners::FoCadastroCliFor_MedidasConfec &&
            partners::FoCadastroCliFor_MedidasConfec->isVisible());
    QCOMPARE(partners::FoCadastroCliFor_MedidasConfec->edCodCliente->text(), QStringLiteral("10"));
    partners::FoCadastroCliFor_MedidasConfec->close();

    r->CadastroCompleto1->trigger();
    QVERIFY(partners::FoRelCadCliFor && partners::FoRelCadCliFor->isVisible());
    partners::FoRelCadCliFor->close();

    QTest::mouseClick(r->BotaoAlterar, Qt::LeftButton);
    // The addresses screen opens only while altering, application-modal, on code 10.
    QTest::mouseClick(r->Button12, Qt::LeftButton);
    QVERIFY(partners::foCadEnderecos && partners::foCadEnderecos->isVisible());
    QCOMPARE(partners::foCadEnderecos->windowModality(), Qt::ApplicationModal);
    QCOMPARE(partners::foCadEnderecos->Edit1->text(), QStringLiteral("10"));
    partners::foCadEnderecos->close();

    QTest::mouseClick(r->BotaoMaisEmails, Qt::LeftButton);
    QVERIFY(partners::FoCadEmailsClifor && partners::FoCadEmailsClifor->isVisible());
    partners::FoCadEmailsClifor->close();
    // Runs the deletion the e-mail screen's close scheduled before the field is written.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // As the e-mail screen does with the partner's own address.
    QVERIFY(r.dm.TClifor.field(QStringLiteral("E_Mail"))
                .setAsString(QStringLiteral("nfe@alfa.com.br")));
    QCOMPARE(r->EdEmail->text(), QStringLiteral("nfe@alfa.com.br"));
    r.save();
    VERIFY_NO_MESSAGES(r.prompts);
    QCOMPARE(partner(10).value("e_mail").toString(), QStringLiteral("nfe@alfa.com.br"));
}

void TestCadastroCliFor::emailFromAContact_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<QString>("typed"); // into the partner's e-mail before the contact
    QTest::addColumn<QString>("saved");
    QTest::addColumn<bool>("told");
    // told is whether the contact's e-mail also went into the partner. saved is the partner's
    // e-mail afterwards.
    forEachBackend([](const QString &b) {
        testing::backendRow(b, "browsing") << b << false << "" << "nfe@alfa.com.br" << true;
        testing::backendRow(b, "editing, e-mail empty")
            << b << true << "" << "nfe@alfa.com.br" << true;
        testing::backendRow(b, "editing, e-mail typed and not saved")
            << b << true << "compras@alfa.com.br" << "compras@alfa.com.br" << false;
    });
}

// The client contact included from the registry fills the partner's empty e-mail: in the
// record being edited, saved with it, or straight in the store; an e-mail typed in the
// registry and not saved yet is the partner's and stays.
void TestCadastroCliFor::emailFromAContact()
{
    QFETCH(QString, backend);
    QFETCH(bool, editing);
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    QFETCH(bool, told);
    TEST_DATABASE(db, backend);
    QVERIFY(seed());
    Registry r;
    QVERIFY(r.ready);
    QVERIFY(r.select(10));
    if (editing) {
        QTest::mouseClick(r->BotaoAlterar, Qt::LeftButton);
        if (!typed.isEmpty())
            r.type(r->EdEmail, typed);
    }
    QTest::mouseClick(r->BotaoMaisEmails, Qt::LeftButton);
    QPointer<partners::TFoCadEmailsClifor> emails = partners::FoCadEmailsClifor;
    QVERIFY(emails && emails->isVisible());
    // No contact e-mails exist yet.
    QCOMPARE(emails->TEmailClifor.recordCount(), 0);
    QTest::mouseClick(emails->BotaoIncluir, Qt::LeftButton);
    QCOMPARE(emails->DBEdit1->text(), QStringLiteral("10"));
    emails->Cbx_Tipo->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, so the signal is emitted by hand for the screen's
    // handler.
    Q_EMIT emails->Cbx_Tipo->activated(0);
    r.type(emails->Dbe_Email, QStringLiteral("nfe@alfa.com.br"));
    QTest::mouseClick(emails->BotaoGravar, Qt::LeftButton);
    // The partner's e-mail is filled only while it is empty, and the screen says so. A typed,
    // unsaved e-mail is kept.
    QCOMPARE(r.prompts.texts(),
             told ? QStringList{"O email também foi adicionado ao cadastro do cliente!!!"}
                  : QStringList());
    r.prompts.clear();
    emails->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The screen is deleted once its close has been processed.
    QVERIFY(!emails);
    QCOMPARE(testing::queryRows("SELECT Filial, Cliente, Ordem, Email FROM Nfe_email_clientes"),
             QStringList{"1|10|1|nfe@alfa.com.br"});

    QCOMPARE(r.dm.TClifor.field("Cod_Clifor").asInteger(), 10);
    QCOMPARE(r.dm.TClifor.field("E_Mail").asString(), saved);
    // While browsing, the e-mail was written straight to the store. Altering shows it in the field
    // before the save.
    if (!editing)
        QTest::mouseClick(r->BotaoAlterar, Qt::LeftButton);
    QCOMPARE(r->EdEmail->text(), saved);
    r.save();
    VERIFY_NO_MESSAGES(r.prompts);
    QCOMPARE(partner(10).value("e_mail").toString(), saved);
}

// A partner being included has no addresses or contacts yet: they wait for its save.
void TestCadastroCliFor::satellitesOfAPartnerNotSaved()
{
    QFETCH(QString, backend);
    TEST_DATABASE(db, backend);
    QVERIFY(seed());
    Registry r;
    QVERIFY(r.ready);
    r.rangeChoice = 0;
    r.include(QString());
    QCOMPARE(r->modo(), QChar('I'));
    const QString notSaved = QStringLiteral("Cadastro ainda não gravado: grave-o antes de "
                                            "cadastrar endereços e emails.");
    // Button12 opens addresses. Both it and BotaoMaisEmails refuse until the partner is saved,
    // with no screen opened and the inclusion left as it was.
    QTest::mouseClick(r->Button12, Qt::LeftButton);
    QCOMPARE(r.prompts.texts(), QStringList{notSaved});
    QVERIFY(!partners::foCadEnderecos);
    r.prompts.clear();
    QTest::mouseClick(r->BotaoMaisEmails, Qt::LeftButton);
    QCOMPARE(r.prompts.texts(), QStringList{notSaved});
    QVERIFY(!partners::FoCadEmailsClifor);
    QCOMPARE(r->modo(), QChar('I'));
}

// The advanced search by a part of the name, and the search dialog of the orders the list
// cannot search by itself, each leave the list on the partner chosen.
void TestCadastroCliFor::searchDialogs()
{
    QFETCH(QString, backend);
    TEST_DATABASE(db, backend);
    QVERIFY(seed());
    Registry r;
    QVERIFY(r.ready);
    // Lower-case text in the search box; Button10 searches by part of the name and picks 30.
    QTest::keyClicks(r->EdClifor, QStringLiteral("charlie"));
    r.lookupCode = QStringLiteral("30");
    QTest::mouseClick(r->Button10, Qt::LeftButton);
    QCOMPARE(r->ComboBox1->currentText(), QStringLiteral("Codigo"));
    QCOMPARE(r->EdClifor->text(), QStringLiteral("30"));
    QCOMPARE(r.dm.TClifor.field(QStringLiteral("Cod_Clifor")).asInteger(), qint64(30));

    // ComboBox1Change is called by hand after the index changes, so the order takes effect.
    r->ComboBox1->setCurrentIndex(r->ComboBox1->findText(QStringLiteral("Fone")));
    r->ComboBox1Change();
    // Leaving the box and coming back with Tab opens the search dialog for an order the list
    // cannot search itself. The dialog picks 2100, and the order returns to Codigo.
    r->BotaoIncluir->setFocus();
    r.lookupCode = QStringLiteral("2100");
    r->EdClifor->setFocus(Qt::TabFocusReason);
    QCOMPARE(r->ComboBox1->currentText(), QStringLiteral("Codigo"));
    QCOMPARE(r->EdClifor->text(), QStringLiteral("2100"));
    QCOMPARE(r.dm.TClifor.field(QStringLiteral("Cod_Clifor")).asInteger(), qint64(2100));
    VERIFY_NO_MESSAGES(r.prompts);
}

void TestCadastroCliFor::changeLogAndSystemSwap()
{
    QFETCH(QString, backend);
    TEST_DATABASE(db, backend);
    QVERIFY(seed());
    Registry r;
    QVERIFY(r.ready);
    QVERIFY(r.select(10));
    QTest::mouseClick(r->BotaoAlterar, Qt::LeftButton);
    r.type(r->EdNome, QStringLiteral("ALFA NOVA"));
    r.save();
    // The rename just saved is the one row the change-log window shows.
    r->ConsultaLogAlteracao1->trigger();
    QCOMPARE(r.logRows, 1);

    // Yes confirms the swap, and "1" is the new system typed in the input box.
    r.prompts.answer(prompt::Yes);
    r.inputs = {QStringLiteral("1")};
    r->TrocarSistema1->trigger();
    QCOMPARE(partner(10).value("sistema").toString(), QStringLiteral("1"));
    // The next save sets it again from the code's range.
    QTest::mouseClick(r->BotaoAlterar, Qt::LeftButton);
    // Saving with no change sets Sistema from code 10's range again.
    r.save();
    QCOMPARE(partner(10).value("sistema").toString(), QStringLiteral("0"));
}

// Company model 7 keeps its partners in a second data directory too: each save replaces the
// partner's copy there, for the current company; a target that cannot be opened is named and
// the partner stays saved here.
void TestCadastroCliFor::copiesToAnotherDataDirectory()
{
    QFETCH(QString, backend);
    TEST_DATABASE(db, backend);
    QVERIFY(seed());
    // On SQLite the second directory is a folder, "Norvak/Filial", opened as its own database.
    // Other backends use a schema, "filial", dropped and created afresh.
    const bool sqlite = backend == QLatin1String("sqlite");
    const QString schema = QStringLiteral("filial");
    if (sqlite) {
        const QString folder = QDir(db.makerFolder()).filePath(QStringLiteral("Norvak/Filial"));
        QVERIFY(QDir().mkpath(folder));
        store::Database *created = nullptr;
        QVERIFY(store::Databases::open(folder, &created));
    } else {
        QVERIFY(db.database()->executeNative(
            QStringLiteral("DROP SCHEMA IF EXISTS \"%1\" CASCADE").arg(schema), {}));
        QVERIFY(
            db.database()->executeNative(QStringLiteral("CREATE SCHEMA \"%1\"").arg(schema), {}));
    }
    // Drops the schema however the test ends; on SQLite it does nothing.
    const auto dropTarget = qScopeGuard([&] {
        store::Database *alias = nullptr;
        if (!sqlite && store::Databases::open(QStringLiteral("NORVAK"), &alias))
            (void)alias->executeNative(QStringLiteral("DROP SCHEMA \"%1\" CASCADE").arg(schema),
                                       {});
    });
    QVERIFY(addRow(QStringLiteral("CttCliFo.db"),
                   {{"Filial", 1}, {"Cod_CliFor", 10}, {"Sequencia", 1}, {"Nome", "CONTATO"}}));
    store::Database *target = nullptr;
    // The company path uses backslashes and must open a database other than the test's own.
    QVERIFY(store::Databases::openCompany(QStringLiteral("Norvak\\Filial"), &target));
    QVERIFY(target != db.database());
    const QString there = target->name();
    // An earlier copy, replaced by the next save.
    {
        // The old row is closed before the registry opens; the save must replace it.
        store::Table old(there, QStringLiteral("CLIFOR.DB"));
        QVERIFY(old.open() && old.append());
        QVERIFY(old.field(QStringLiteral("Filial")).setAsInteger(1));
        QVERIFY(old.field(QStringLiteral("Cod_Clifor")).setAsInteger(10));
        QVERIFY(old.field(QStringLiteral("NOME")).setAsString(QStringLiteral("NOME ANTIGO")));
        QVERIFY(old.post());
    }
    // The NOME values of company 1's code 10 rows in the target table; more than one means the old
    // copy was not replaced.
    auto copied = [&](const char *table, const char *codeField = "COD_CLIFOR") {
        store::Query q(there);
        q.setSql(QStringLiteral("SELECT * FROM %1 WHERE FILIAL = 1 AND %2 = 10")
                     .arg(QLatin1String(table), QLatin1String(codeField)));
        QStringList rows;
        if (q.open()) {
            for (q.first(); !q.eof(); q.next())
                rows.append(q.field(QStringLiteral("NOME")).asString());
        }
        return rows;
    };

    Registry r(7);
    QVERIFY(r.ready);
    QVERIFY(r.select(10));
    QTest::mouseClick(r->BotaoAlterar, Qt::LeftButton);
    r.type(r->EdNome, QStringLiteral("ALFA COPIADA"));
    r->MemoObserCli->setPlainText(QStringLiteral("vai junto"));
    r.save();
    VERIFY_NO_MESSAGES(r.prompts);
    // A single row with the new name shows the earlier copy was replaced rather than added to.
    QCOMPARE(copied("CLIFOR"), QStringList{"ALFA COPIADA"});
    QCOMPARE(copied("CTTCLIFO"), QStringList{"CONTATO"});
    store::Query remarks(there);
    remarks.setSql(QStringLiteral("SELECT OBSERVACAO FROM OBSERCLI WHERE COD_CLIFOR = 10"));
    QVERIFY(remarks.open());
    QCOMPARE(remarks.field(QStringLiteral("OBSERVACAO")).asString(), QStringLiteral("vai junto"));
    store::Query personal(there);
    personal.setSql(
        QStringLiteral("SELECT SEXO FROM CLIFOR2 WHERE FILIAL = 1 AND COD_CLIFOR = 10"));
    QVERIFY(personal.open());
    QCOMPARE(personal.field(QStringLiteral("SEXO")).asString(), QStringLiteral("M"));
    // Under model 7 the title has a capital C, unlike the default "Cadastro de clientes".
    QCOMPARE(r->windowTitle(), QStringLiteral("Cadastro de Clientes"));
}

void TestCadastroCliFor::copyTargetMissing()
{
    QFETCH(QString, backend);
    TEST_DATABASE(db, backend);
    QVERIFY(seed());
    // Under model 160 the copy goes to Norvak\Trelim, which does not exist here.
    Registry r(160);
    QVERIFY(r.ready);
    QVERIFY(r.select(10));
    QTest::mouseClick(r->BotaoAlterar, Qt::LeftButton);
    r.type(r->EdNome, QStringLiteral("ALFA SEM COPIA"));
    r.save();
    QCOMPARE(r.prompts.texts().size(), 1);
    // Only the start of the message is fixed; the rest depends on the backend.
    QVERIFY2(r.prompts.texts().constFirst().startsWith(
                 QStringLiteral("O cliente 10 foi gravado, mas não pôde ser copiado para "
                                "Norvak\\Trelim:")),
             qPrintable(r.prompts.texts().constFirst()));
    // The save here stands even though the copy failed.
    QCOMPARE(partner(10).value("nome").toString(), QStringLiteral("ALFA SEM COPIA"));
    QCOMPARE(r.buttons(), kListButtons);
}

// ----- the partner's sub-lists -----

namespace {

// A partner's rows of a sub-list, "key|name" in key order.
QStringList subRows(const char *table, const char *key, const char *name, int code)
{
    // The table and both columns are pasted into the text; only the partner's code is bound. Only
    // company 1's rows are read.
    store::Query q;
    q.setSql(QStringLiteral("SELECT %2 AS K, %3 AS N FROM %1 WHERE FILIAL = 1 AND "
                            "COD_CLIFOR = :C ORDER BY %2")
                 .arg(QLatin1String(table), QLatin1String(key), QLatin1String(name)));
    q.setParam(QStringLiteral("C"), code);
    QStringList rows;
    if (!q.open())
        return {QStringLiteral("<failed>")};
    for (q.first(); !q.eof(); q.next())
        rows.append(q.field(QStringLiteral("K")).asString() + QLatin1Char('|') +
                    q.field(QStringLiteral("N")).asString());
    return rows;
}

QStringList contacts(int code)
{
    return subRows("CTTCLIFO", "SEQUENCIA", "NOME", code);
}

bool addContacts(int code, int count)
{
    // Numbered 1 to count, named "PESSOA n". A count of 0 adds nothing.
    for (int seq = 1; seq <= count; ++seq) {
        if (!addRow(QStringLiteral("CttCliFo.db"),
                    {{"Filial", 1},
                     {"Cod_CliFor", code},
                     {"Sequencia", seq},
                     {"Nome", QStringLiteral("PESSOA %1").arg(seq)}}))
            return false;
    }
    return true;
}

// Groups 7 and 8, sellers 5 and 6 of company 1.
bool addGroupsAndSellers()
{
    return addRow(QStringLiteral("Estniv2.DB"),
                  {{"Filial", 1}, {"Nivel2", 7}, {"Descric2", "EXTINTORES"}}) &&
           addRow(QStringLiteral("Estniv2.DB"),
                  {{"Filial", 1}, {"Nivel2", 8}, {"Descric2", "RECARGAS"}}) &&
           addRow(QStringLiteral("Vendedor.DB"),
                  {{"Filial", 1}, {"Cod_Vende", 5}, {"NOME_VENDE", "VENDEDOR CINCO"}}) &&
           addRow(QStringLiteral("Vendedor.DB"),
                  {{"Filial", 1}, {"Cod_Vende", 6}, {"NOME_VENDE", "VENDEDOR SEIS"}});
}

} // namespace

// A new person is numbered after the largest number the partner has, whatever row the list
// stood on and whichever persons were deleted.
void TestCadastroCliFor::contactSequences_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<int>("existing");
    QTest::addColumn<int>("deleted"); // 0: none
    QTest::addColumn<QStringList>("expected");
    // The numbers follow the largest one left. Deleting person 3 of three leaves 2, so the new one
    // is 3. Deleting 1 or 2 leaves 3, so it is 4.
    forEachBackend([](const QString &backend) {
        const QString b = backend + QLatin1Char(' ');
        QTest::newRow(qPrintable(b + "first person"))
            << backend << 0 << 0 << QStringList{"1|NOVA"};
        QTest::newRow(qPrintable(b + "second of three deleted"))
            << backend << 3 << 2 << QStringList{"1|PESSOA 1", "3|PESSOA 3", "4|NOVA"};
        QTest::newRow(qPrintable(b + "first of three deleted"))
            << backend << 3 << 1 << QStringList{"2|PESSOA 2", "3|PESSOA 3", "4|NOVA"};
        QTest::newRow(qPrintable(b + "last of three deleted"))
            << backend << 3 << 3 << QStringList{"1|PESSOA 1", "2|PESSOA 2", "3|NOVA"};
    });
}

void TestCadastroCliFor::contactSequences()
{
    QFETCH(QString, backend);
    QFETCH(int, existing);
    QFETCH(int, deleted);
    QFETCH(QStringList, expected);
    TEST_DATABASE(db, backend);
    QVERIFY(seed());
    QVERIFY(addContacts(10, existing));
    Registry r;
    QVERIFY(r.ready);
    QVERIFY(r.select(10));
    // The persons tab is usable while only viewing the partner.
    QTest::mouseClick(r->BotaoConsultar, Qt::LeftButton);
    r->PageControl1->setCurrentWidget(r->TabSheet16);
    // Button4 is enabled only when the partner has persons. Button7 saves and is off until a
    // person is being typed.
    QCOMPARE(r->Button4->isEnabled(), existing > 0);
    QCOMPARE(r->Button7->isEnabled(), false);
    if (deleted > 0) {
        // Puts the list on the person to delete; Yes answers the confirmation.
        QVERIFY(r->TCttCliFo.locate(QStringLiteral("Sequencia"), deleted));
        r.prompts.answer(prompt::Yes);
        QTest::mouseClick(r->Button5, Qt::LeftButton);
        QCOMPARE(r.prompts.texts(), QStringList{"Confirma exclusão do registro"});
        r.prompts.clear();
    }
    // The list stands on its first row as the person is included.
    r->TCttCliFo.first();
    // Button3 includes a person. The edit group opens and the grid is locked until the save.
    QTest::mouseClick(r->Button3, Qt::LeftButton);
    QVERIFY(r->GroupPessoas->isEnabled());
    QVERIFY(!r->DBGridPessoas->isEnabled());
    QCOMPARE(r->Button3->isEnabled(), false);
    r.type(r->DBEditNomePessoa, QStringLiteral("NOVA"));
    QTest::mouseClick(r->Button7, Qt::LeftButton);
    VERIFY_NO_MESSAGES(r.prompts);
    QCOMPARE(contacts(10), expected);
    QVERIFY(!r->GroupPessoas->isEnabled());
    // After the save the group closes, Button3 and Button4 are on again, and Button8 is off.
    QVERIFY(r->Button3->isEnabled() && r->Button4->isEnabled() && !r->Button8->isEnabled());
}

// Leaving the tab, or closing the screen, while a person is typed asks first: Yes saves it,
// No drops it; the list is browsed again.
void TestCadastroCliFor::leavingAListBeingEdited_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<bool>("closing");
    QTest::addColumn<bool>("save");
    QTest::addColumn<QStringList>("expected");
    // Partner 20 has no persons, so a saved person is number 1 and a dropped one leaves nothing.
    forEachBackend([](const QString &backend) {
        QTest::newRow(qPrintable(backend + " tab left, saved"))
            << backend << false << true << QStringList{"1|ANA"};
        QTest::newRow(qPrintable(backend + " tab left, dropped"))
            << backend << false << false << QStringList{};
        QTest::newRow(qPrintable(backend + " closed, saved"))
            << backend << true << true << QStringList{"1|ANA"};
        QTest::newRow(qPrintable(backend + " closed, dropped"))
            << backend << true << false << QStringList{};
    });
}

void TestCadastroCliFor::leavingAListBeingEdited()
{
    QFETCH(QString, backend);
    QFETCH(bool, closing);
    QFETCH(bool, save);
    QFETCH(QStringList, expected);
    TEST_DATABASE(db, backend);
    QVERIFY(seed());
    Registry r;
    QVERIFY(r.ready);
    QVERIFY(r.select(20));
    QTest::mouseClick(r->BotaoConsultar, Qt::LeftButton);
    r->PageControl1->setCurrentWidget(r->TabSheet16);
    QTest::mouseClick(r->Button3, Qt::LeftButton);
    r.type(r->DBEditNomePessoa, QStringLiteral("ANA"));
    // The one answer to the question raised by leaving the tab or closing.
    r.prompts.answer(save ? prompt::Yes : prompt::No);
    if (closing) {
        // Both answers let the screen close.
        QVERIFY(r->close());
        QCOMPARE(r.prompts.texts(), QStringList{"Deseja gravar as alterações?"});
        QCOMPARE(contacts(20), expected);
        return;
    }
    // Leaving the tab asks, and the new tab stays current whichever answer was given.
    r->PageControl1->setCurrentWidget(r->TabSheet2);
    QCOMPARE(r.prompts.texts().size(), 1);
    QVERIFY(r.prompts.texts().constFirst().startsWith(
        QStringLiteral("Há um registro em edição em \"Pessoas\". Deseja gravá-lo?")));
    QCOMPARE(r->PageControl1->currentWidget(), r->TabSheet2);
    QCOMPARE(contacts(20), expected);
    QVERIFY(r->Button3->isEnabled() && !r->Button7->isEnabled());
    QVERIFY(!r->TCttCliFo.isEditing());
}

// Rows a list wrote for a partner being included go when the inclusion is cancelled; other
// partners' rows stay.
void TestCadastroCliFor::cancelledInclusionTakesItsRows_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<int>("model");
    // The model decides which list is used: contacts by default, children under 39, group sellers
    // under 121.
    forEachBackend([](const QString &backend) {
        QTest::newRow(qPrintable(backend + " contacts")) << backend << 0;
        QTest::newRow(qPrintable(backend + " children")) << backend << 39;
        QTest::newRow(qPrintable(backend + " group sellers")) << backend << 121;
    });
}

void TestCadastroCliFor::cancelledInclusionTakesItsRows()
{
    QFETCH(QString, backend);
    QFETCH(int, model);
    TEST_DATABASE(db, backend);
    QVERIFY(seed());
    // Partner 10's contact must survive the cancel.
    QVERIFY(addContacts(10, 1));
    QVERIFY(addGroupsAndSellers());
    Registry r(model);
    QVERIFY(r.ready);
    // 58 is typed, so the inclusion needs no range dialog.
    r.include(QStringLiteral("58"));
    QVERIFY(r.dm.TClifor.isEditing());
    r.fillRequired(QStringLiteral("NOVO CLIENTE"));
    const char *table = "CTTCLIFO";
    if (model == 39) {
        table = "FILHOS";
        r->PageControl1->setCurrentWidget(r->TabSheet8);
        QTest::mouseClick(r->btnIncFilho, Qt::LeftButton);
        r.type(r->findChild<QLineEdit *>(QStringLiteral("DBEditNomeFilho")),
               QStringLiteral("FILHO"));
        QTest::mouseClick(r->btnGravar, Qt::LeftButton);
    } else if (model == 121) {
        table = "CLPRVEND";
        r->PageControl1->setCurrentWidget(r->TabSheet14);
        QTest::mouseClick(r->btnIncluir, Qt::LeftButton);
        // The group is set through the field; the seller is typed in Edit2.
        QVERIFY(r.dm.Tclprvend.field(QStringLiteral("Nivel2")).setValue(7));
        r.type(r->Edit2, QStringLiteral("5"));
        QTest::mouseClick(r->btnGravarGrupo, Qt::LeftButton);
    } else {
        r->PageControl1->setCurrentWidget(r->TabSheet16);
        QTest::mouseClick(r->Button3, Qt::LeftButton);
        r.type(r->DBEditNomePessoa, QStringLiteral("PESSOA NOVA"));
        QTest::mouseClick(r->Button7, Qt::LeftButton);
    }
    VERIFY_NO_MESSAGES(r.prompts);
    // Each list writes its row at once, before the partner is saved.
    QCOMPARE(rowCount(QLatin1String(table), QStringLiteral("WHERE COD_CLIFOR = 58")), 1);
    r.cancel();
    VERIFY_NO_MESSAGES(r.prompts);
    // Cancelling the inclusion deletes that row, while partner 10's contact stays.
    QCOMPARE(rowCount(QLatin1String(table), QStringLiteral("WHERE COD_CLIFOR = 58")), 0);
    QCOMPARE(contacts(10), QStringList{"1|PESSOA 1"});
    QVERIFY(partner(58).isEmpty());
}

// Incluir writes the child at once with the next number; Cancelar takes it back; Gravar
// derives the sacrament flags.
void TestCadastroCliFor::children()
{
    QFETCH(QString, backend);
    TEST_DATABASE(db, backend);
    QVERIFY(seed());
    for (int numero : {1, 4})
        QVERIFY(addRow(QStringLiteral("FILHOS.DB"), {{"Filial", 1},
                                                     {"Cod_Clifor", 10},
                                                     {"Numero", numero},
                                                     {"NOME", QStringLiteral("FILHO %1").arg(numero)}}));
    // Company 1's children of partner 10, as "number|name".
    auto children = [] { return subRows("FILHOS", "NUMERO", "NOME", 10); };
    Registry r(39);
    QVERIFY(r.ready);
    QVERIFY(r.select(10));
    QTest::mouseClick(r->BotaoAlterar, Qt::LeftButton);
    r->PageControl1->setCurrentWidget(r->TabSheet8);
    QCOMPARE(r.dm.QFilhos.recordCount(), 2);
    // While browsing the children, PageControl2 shows page 0 and hides page 1.
    QVERIFY(r->PageControl2->isTabVisible(0) && !r->PageControl2->isTabVisible(1));

    // Incluir writes child 5 with no name at once: the largest number, 4, plus 1. Page 0 is hidden
    // and page 1 becomes current.
    QTest::mouseClick(r->btnIncFilho, Qt::LeftButton);
    QCOMPARE(children(), (QStringList{"1|FILHO 1", "4|FILHO 4", "5|"}));
    QVERIFY(!r->PageControl2->isTabVisible(0));
    QCOMPARE(r->PageControl2->currentIndex(), 1);
    // Cancelar deletes the child Incluir had written.
    QTest::mouseClick(r->btnCancelar, Qt::LeftButton);
    QCOMPARE(children(), (QStringList{"1|FILHO 1", "4|FILHO 4"}));
    QVERIFY(r->PageControl2->isTabVisible(0) && !r->PageControl2->isTabVisible(4));

    QTest::mouseClick(r->btnIncFilho, Qt::LeftButton);
    r.type(r->findChild<QLineEdit *>(QStringLiteral("DBEditNomeFilho")), QStringLiteral("ANA"));
    // Page 4 holds the confirmation date.
    r->PageControl2->setCurrentIndex(4);
    r.type(r->DBEditDataCrisma, QStringLiteral("01022020"));
    QTest::mouseClick(r->btnGravar, Qt::LeftButton);
    VERIFY_NO_MESSAGES(r.prompts);
    QCOMPARE(children(), (QStringList{"1|FILHO 1", "4|FILHO 4", "5|ANA"}));
    const QVariantMap ana = testing::firstRow(
        QStringLiteral("SELECT * FROM FILHOS WHERE COD_CLIFOR = 10 AND NUMERO = 5"), {});
    // A confirmation date gives crisma "S". With no baptism date, batismo stays blank.
    QCOMPARE(ana.value("crisma").toString(), QStringLiteral("S"));
    QCOMPARE(ana.value("batismo").toString().trimmed(), QString());
    QVERIFY(r->PageControl2->isTabVisible(0));

    // Deletes the first child, 1, after a Yes to the confirmation.
    r.dm.QFilhos.first();
    r.prompts.answer(prompt::Yes);
    QTest::mouseClick(r->btnExcFilho, Qt::LeftButton);
    QCOMPARE(r.prompts.texts(), QStringList{"Confirma exclusao do registro"});
    QCOMPARE(children(), (QStringList{"4|FILHO 4", "5|ANA"}));
}

void TestCadastroCliFor::groupSellers()
{
    QFETCH(QString, backend);
    TEST_DATABASE(db, backend);
    QVERIFY(seed());
    QVERIFY(addGroupsAndSellers());
    auto groups = [] { return subRows("CLPRVEND", "NIVEL2", "COD_VENDE", 10); };
    Registry r(121);
    QVERIFY(r.ready);
    QVERIFY(r.select(10));
    // Group sellers are edited while only viewing the partner. The edit panel stays hidden until
    // btnIncluir.
    QTest::mouseClick(r->BotaoConsultar, Qt::LeftButton);
    r->PageControl1->setCurrentWidget(r->TabSheet14);
    QVERIFY(!r->Panel3->isVisible() && !r->btnAlterar->isEnabled());
    // Shows the panel, sets the group through the field, types the seller in Edit2 and saves.
    auto include = [&r](int group, const QString &seller) {
        QTest::mouseClick(r->btnIncluir, Qt::LeftButton);
        QVERIFY(r->Panel3->isVisible());
        QVERIFY(r.dm.Tclprvend.field(QStringLiteral("Nivel2")).setValue(group));
        r.type(r->Edit2, seller);
        QTest::mouseClick(r->btnGravarGrupo, Qt::LeftButton);
    };
    include(7, QStringLiteral("5"));
    VERIFY_NO_MESSAGES(r.prompts);
    QCOMPARE(groups(), QStringList{"7|5"});
    // The list looks up the seller's name from Vendedor.
    QCOMPARE(r.dm.QClprvend.field(QStringLiteral("NOME_VENDE")).asString(),
             QStringLiteral("VENDEDOR CINCO"));
    QVERIFY(!r->Panel3->isVisible());

    // The same group twice is refused and the typing stays.
    include(7, QStringLiteral("6"));
    QCOMPARE(r.prompts.texts().size(), 1);
    QVERIFY(r.prompts.texts().constFirst().startsWith(QStringLiteral("Registro ja existe - ")));
    QVERIFY(r->btnGravarGrupo->isEnabled() && r->Panel3->isVisible());
    QTest::mouseClick(r->btnCancelarGrupo, Qt::LeftButton);
    QCOMPARE(groups(), QStringList{"7|5"});
    r.prompts.clear();

    // Alterar loads the row's seller into Edit2.
    QTest::mouseClick(r->btnAlterar, Qt::LeftButton);
    QCOMPARE(r->Edit2->text(), QStringLiteral("5"));
    r.type(r->Edit2, QStringLiteral("6"));
    QTest::mouseClick(r->btnGravarGrupo, Qt::LeftButton);
    QCOMPARE(groups(), QStringList{"7|6"});

    r.prompts.answer(prompt::Yes);
    QTest::mouseClick(r->btnExcluir, Qt::LeftButton);
    QCOMPARE(r.prompts.texts(), QStringList{"Confirma eliminação deste registro ?"});
    QCOMPARE(groups(), QStringList{});
    // With no rows left, btnExcluir is disabled.
    QVERIFY(!r->btnExcluir->isEnabled());
}

// ----- the field handlers -----

void TestCadastroCliFor::fieldHandlers()
{
    QFETCH(QString, backend);
    TEST_DATABASE(db, backend);
    QVERIFY(seed());
    QVERIFY(addRow(QStringLiteral("PAISES.DB"), {{"CODIGO", "0639"}, {"NOME", "BURKINA FASO"}}));
    QVERIFY(addRow(QStringLiteral("UF.DB"), {{"SgUf", "RS"}, {"CoUf", "43"}, {"NoUf", "RIO GRANDE DO SUL"}}));
    QVERIFY(addRow(QStringLiteral("MUNIC.DB"),
                   {{"CoMunicipio", "4314902"}, {"NoMunicipio", "PORTO ALEGRE"}}));
    QVERIFY(addRow(QStringLiteral("MUNIC.DB"),
                   {{"CoMunicipio", "4205407"}, {"NoMunicipio", "FLORIANOPOLIS"}}));
    QList<QUrl> opened;
    // Records each URL instead of opening it. The guard puts the default opener back when the test
    // ends.
    services::setUrlOpener([&opened](const QUrl &url) {
        opened.append(url);
        return true;
    });
    const auto restore = qScopeGuard([] { services::setUrlOpener({}); });
    Registry r;
    QVERIFY(r.ready);
    QVERIFY(r.select(10));
    QTest::mouseClick(r->BotaoAlterar, Qt::LeftButton);

    // The country code is the list's four-digit key.
    r.type(r->edCodPais, QStringLiteral("639"));
    QCOMPARE(r->edCodPais->text(), QStringLiteral("0639"));
    QCOMPARE(r->DblCodPais->currentText(), QStringLiteral("BURKINA FASO"));

    // "!": the code of the city typed in any case; an unknown city keeps the code.
    r.type(r->EdCidade, QStringLiteral("porto alegre"));
    r.type(r->EdEstado, QStringLiteral("rs"));
    QTest::mouseClick(r->SpeedButton1, Qt::LeftButton);
    QCOMPARE(r.dm.TClifor.field(QStringLiteral("CodMunicipio")).asString(),
             QStringLiteral("4314902"));
    // An unknown city leaves the previous code. The message quotes the state as typed.
    r.type(r->EdCidade, QStringLiteral("CIDADE NENHUMA"));
    QTest::mouseClick(r->SpeedButton1, Qt::LeftButton);
    QCOMPARE(r.prompts.texts(),
             QStringList{"Município \"CIDADE NENHUMA\" não encontrado para a UF \"rs\"."});
    QCOMPARE(r.dm.TClifor.field(QStringLiteral("CodMunicipio")).asString(),
             QStringLiteral("4314902"));
    r.prompts.clear();

    // Double-clicking the code narrows the municipality list to the state's, on the code.
    QTest::mouseDClick(r->DbeCodunicipioEndClifor, Qt::LeftButton);
    QCOMPARE(r.dm.tbMunic.recordCount(), 1);
    QCOMPARE(r->DblCodMunicEndCliente->currentText(), QStringLiteral("PORTO ALEGRE"));
    r->DblCodMunicEndCliente->hidePopup();

    // A registration date that is no date keeps the focus and the typing.
    r->PageControl1->setCurrentWidget(r->TabSheet3);
    // The bad date gives one message, and the field keeps the focus and the text. A valid date
    // then adds no second message.
    r.type(r->MeDataCad, QStringLiteral("31022020"));
    QCOMPARE(r.prompts.texts(), QStringList{"'31/02/2020' não é uma data válida"});
    QVERIFY(r->MeDataCad->hasFocus());
    QCOMPARE(r->MeDataCad->displayText(), QStringLiteral("31/02/2020"));
    r.type(r->MeDataCad, QStringLiteral("28022020"));
    QCOMPARE(r.prompts.texts().size(), 1);
    r.prompts.clear();

    // Own home: no rent; rented: the rent field opens, its value kept.
    QVERIFY(r.dm.TCliFor2.field(QStringLiteral("VlrAluga")).setValue(350));
    const QList<QAbstractButton *> mora = r->DBRGMora->findChildren<QAbstractButton *>();
    QCOMPARE(mora.size(), 2);
    mora.at(0)->click();
    QCOMPARE(r.dm.TCliFor2.field(QStringLiteral("VlrAluga")).asFloat(), 0.0);
    QVERIFY(!r->DBEditAluguel->isEnabled());
    mora.at(1)->click();
    QVERIFY(r->DBEditAluguel->isEnabled());

    // "W": the state registry page of the address's state, the document on the clipboard.
    r.type(r->MeCGC_Frente, kCnpj);
    QTest::mouseClick(r->Button15, Qt::LeftButton);
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened.constFirst().host(), QStringLiteral("www.sefaz.rs.gov.br"));
    QCOMPARE(QGuiApplication::clipboard()->text(), kCnpj);
    QTest::mouseClick(r->JvXPButton1, Qt::LeftButton);
    QCOMPARE(opened.size(), 2);
    QVERIFY(opened.at(1).host().endsWith(QLatin1String("ibge.gov.br")));

    // "?": the on-line consultation is for a CNPJ only.
    r.type(r->MeCgc, QStringLiteral("12345678909"));
    QTest::mouseClick(r->Button11, Qt::LeftButton);
    QCOMPARE(r.prompts.texts(),
             QStringList{"A consulta on-line é somente para CNPJ: informe os 14 dígitos do "
                         "documento."});
}

// "?" consults the document on-line; "Marcar no Cliente" writes what the page had into the
// partner's fields and leaves the others as typed. Outside an editing nothing can be marked.
void TestCadastroCliFor::cnpjConsultation()
{
    QFETCH(QString, backend);
    TEST_DATABASE(db, backend);
    QVERIFY(seed());
    Registry r;
    QVERIFY(r.ready);
    QVERIFY(r.select(10));
    QStringList consulted;
    bool markable = false;
    // Records the number the page received and whether its mark button is shown. Then it fills the
    // page and presses mark, as a user who read the site would.
    r.onCnpj = [&](partners::TfoConsultaCnpj *screen) {
        consulted.append(screen->Edit_CNPJ->text());
        markable = !screen->bntMarcarDadosNoCliente->isHidden();
        screen->Edit_Nome->setText(QStringLiteral("ALFA EXTINTORES LTDA"));
        screen->Edit_Endereco->setText(QStringLiteral("AV BRASIL"));
        screen->Edit_Numero->setText(QStringLiteral("1500"));
        screen->Edit_Cep->setText(QStringLiteral("90.000-100"));
        screen->Edit_Minicipio->setText(QStringLiteral("PORTO ALEGRE"));
        screen->Edit_UF->setText(QStringLiteral("RS"));
        screen->bntMarcarDadosNoClienteClick();
    };
    // Button13 while viewing: the mark button is hidden, so the name stays as stored.
    QTest::mouseClick(r->BotaoConsultar, Qt::LeftButton);
    QTest::mouseClick(r->Button13, Qt::LeftButton);
    QCOMPARE(consulted, QStringList{kCnpj});
    QVERIFY(!markable);
    QCOMPARE(r->EdNome->text(), QStringLiteral("ALFA EXTINTORES"));
    r.cancel();

    // While altering, the bairro typed before the consultation is kept. The page's CEP
    // "90.000-100" is stored as "90000100".
    QTest::mouseClick(r->BotaoAlterar, Qt::LeftButton);
    r.type(r->EdBairro, QStringLiteral("CENTRO"));
    QTest::mouseClick(r->Button11, Qt::LeftButton);
    QCOMPARE(consulted.size(), 2);
    QVERIFY(markable);
    QCOMPARE(r->EdNome->text(), QStringLiteral("ALFA EXTINTORES LTDA"));
    QCOMPARE(r->EdBairro->text(), QStringLiteral("CENTRO"));
    QCOMPARE(r->EdCepEnd->text(), QStringLiteral("90000100"));
    r.save();
    VERIFY_NO_MESSAGES(r.prompts);
    const QVariantMap saved = partner(10);
    QCOMPARE(saved.value("nome").toString(), QStringLiteral("ALFA EXTINTORES LTDA"));
    QCOMPARE(saved.value("endereco").toString(), QStringLiteral("AV BRASIL"));
    QCOMPARE(saved.value("numero").toInt(), 1500);
    QCOMPARE(saved.value("bairro").toString(), QStringLiteral("CENTRO"));
    QCOMPARE(saved.value("cidade").toString(), QStringLiteral("PORTO ALEGRE"));
}

// The number consulted is changed on the site's page: the partner takes the document of the
// company whose name it takes.
void TestCadastroCliFor::cnpjConsultationOfAnotherNumber()
{
    QFETCH(QString, backend);
    TEST_DATABASE(db, backend);
    QVERIFY(seed());
    Registry r;
    QVERIFY(r.ready);
    QVERIFY(r.select(10));
    r.onCnpj = [](partners::TfoConsultaCnpj *screen) {
        // The page's number is changed, so both document fields take the new number along with the
        // name.
        screen->Edit_CNPJ->setText(QStringLiteral("11444777000161"));
        screen->Edit_Inscricao->setText(QStringLiteral("11.444.777/0001-61"));
        screen->Edit_Nome->setText(QStringLiteral("BETA COMERCIO LTDA"));
        screen->bntMarcarDadosNoClienteClick();
    };
    QTest::mouseClick(r->BotaoAlterar, Qt::LeftButton);
    QTest::mouseClick(r->Button13, Qt::LeftButton);
    QCOMPARE(r->MeCGC_Frente->text(), QStringLiteral("11444777000161"));
    QCOMPARE(r->MeCgc->text(), QStringLiteral("11444777000161"));
    QCOMPARE(r->EdNome->text(), QStringLiteral("BETA COMERCIO LTDA"));
    r.save();
    VERIFY_NO_MESSAGES(r.prompts);
    const QVariantMap saved = partner(10);
    QCOMPARE(saved.value("cgc").toString(), QStringLiteral("11444777000161"));
    QCOMPARE(saved.value("nome").toString(), QStringLiteral("BETA COMERCIO LTDA"));
}

// Company model 121 lets seller 1 be changed only with password 103, asked once per editing.
void TestCadastroCliFor::sellerPasswordOfModel121_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("writable");
    forEachBackend([](const QString &backend) {
        QTest::newRow(qPrintable(backend + " given")) << backend << "vende" << true;
        QTest::newRow(qPrintable(backend + " refused")) << backend << "<cancel>" << false;
    });
}

void TestCadastroCliFor::sellerPasswordOfModel121()
{
    QFETCH(QString, backend);
    QFETCH(QString, typed);
    QFETCH(bool, writable);
    TEST_DATABASE(db, backend);
    QVERIFY(seed());
    QVERIFY(addPassword(103, "vende"));
    Registry r(121);
    QVERIFY(r.ready);
    QVERIFY(r.select(10));
    QTest::mouseClick(r->BotaoAlterar, Qt::LeftButton);
    // Under model 121 the seller combo is read-only while altering, until password 103 is given.
    QVERIFY(r->DBLCBoxVendedor->isReadOnly());
    r->PageControl1->setCurrentWidget(r->TabSheet3);
    r.passwords = {typed};
    r->DBLCBoxVendedor->setFocus(Qt::TabFocusReason);
    QCOMPARE(r.passwordCaptions, QStringList{"Entre com a senha 103"});
    QCOMPARE(r->DBLCBoxVendedor->isReadOnly(), !writable);
    // Leaving and entering again: a given password is not asked a second time, a refused one is.
    r->DBLCBoxVendedor2->setFocus(Qt::TabFocusReason);
    r->DBLCBoxVendedor->setFocus(Qt::TabFocusReason);
    QCOMPARE(r.passwordCaptions.size(), writable ? 1 : 2);
}

// The search box under each order, on the list of the chosen situation: the list stands on the
// first partner whose key is at or after the typed text, of the current company only.
void TestCadastroCliFor::listSearch_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qint64>("found");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("left"); // the search box afterwards
    forEachBackend([](const QString &b) {
        const QString all = QStringLiteral("Todos");
        // Each row: the situation, the search order, the text typed, the code the list stands on,
        // the message and the box's text afterwards. "21x" refuses the letter, keeps "21", and
        // stands on 30, the first code at or after 21. "40" is company 2's code, so company 1's
        // next one, 50, is found. "3" plus kOtherCnpj searches kind and document and finds 2100.
        // Under Inativos only 30 is listed.
        auto row = [&b](const char *name) -> QTestData & {
            return testing::backendRow(b, name);
        };
        row("code") << b << all << "Codigo" << "20" << qint64(20) << "" << "20";
        row("code with a letter")
            << b << all << "Codigo" << "21x" << qint64(30) << "Codigo invalido" << "21";
        row("another company's code")
            << b << all << "Codigo" << "40" << qint64(50) << "" << "40";
        row("name prefix") << b << all << "Nome" << "BRA" << qint64(20) << "" << "BRA";
        row("name with an apostrophe and accent")
            << b << all << "Nome" << "D'ÁV" << qint64(50) << "" << "D'ÁV";
        row("name with a double quote")
            << b << all << "Nome" << "BE\"T" << qint64(60) << "" << "BE\"T";
        row("trade name") << b << all << "Fantasia" << "ZET" << qint64(20) << "" << "ZET";
        row("kind and document")
            << b << all << "Cgc" << QStringLiteral("3") + kOtherCnpj << qint64(2100) << ""
            << QStringLiteral("3") + kOtherCnpj;
        row("seller and city") << b << all << "Vendedor / Cidade" << "7" << qint64(30) << ""
                               << "7";
        row("seller and name") << b << all << "Vendedor / Nome" << "7" << qint64(30) << ""
                               << "7";
        row("city in any case, no seller")
            << b << all << "Cidade" << "canoas" << qint64(60) << "" << "canoas";
        row("inactive only") << b << QStringLiteral("Inativos") << "Nome" << "A" << qint64(30)
                             << "" << "A";
    });
}

void TestCadastroCliFor::listSearch()
{
    QFETCH(QString, backend);
    QFETCH(QString, situation);
    QFETCH(QString, order);
    QFETCH(QString, typed);
    QFETCH(qint64, found);
    QFETCH(QString, message);
    QFETCH(QString, left);
    TEST_DATABASE(db, backend);
    QVERIFY(seed());
    // Names with an apostrophe and a double quote, for the two name searches.
    QVERIFY(addPartner(1, 50, QStringLiteral("D'ÁVILA COMERCIO"), true, 1));
    QVERIFY(addPartner(1, 60, QStringLiteral("BE\"TA LTDA"), true, 1));
    // Trade name, city and first seller for four partners. Only 30 has seller 7, and 30, 50 and 60
    // are in CANOAS.
    for (const auto &[code, fantasia, cidade, vendedor] :
         {std::tuple{20, "ZETA", "PORTO ALEGRE", 0}, std::tuple{30, "YPSILON", "CANOAS", 7},
          std::tuple{60, "OMEGA", "CANOAS", 0}, std::tuple{50, "", "CANOAS", 9}}) {
        store::Query q;
        q.setSql(QStringLiteral("UPDATE CLIFOR SET FANTASIA = :F, CIDADE = :C, COD_VEND1 = :V "
                                "WHERE FILIAL = 1 AND COD_CLIFOR = :K"));
        q.setParam(QStringLiteral("F"), QString::fromUtf8(fantasia));
        q.setParam(QStringLiteral("C"), QString::fromUtf8(cidade));
        q.setParam(QStringLiteral("V"), vendedor);
        q.setParam(QStringLiteral("K"), code);
        QVERIFY(q.execSql());
    }
    Registry r;
    QVERIFY(r.ready);
    // CbxSituacaoClick is called by hand after the index changes, so the list reloads for the
    // situation.
    r->CbxSituacao->setCurrentIndex(r->CbxSituacao->findText(situation));
    r->CbxSituacaoClick();
    r->EdClifor->setFocus();
    r->ComboBox1->setCurrentIndex(r->ComboBox1->findText(order));
    QCOMPARE(r->ComboBox1->currentText(), order);
    r->ComboBox1Change();
    // Typed one character at a time, as type() does, with no closing Tab.
    for (const QChar c : typed) {
        if (c.unicode() < 128)
            QTest::keyClicks(r->EdClifor, QString(c));
        else
            QTest::sendKeyEvent(QTest::Click, r->EdClifor, Qt::Key_unknown, QString(c),
                                Qt::NoModifier);
    }
    QCOMPARE(r.prompts.texts(), message.isEmpty() ? QStringList{} : QStringList{message});
    QCOMPARE(r->EdClifor->text(), left);
    QCOMPARE(r.dm.TClifor.field(QStringLiteral("Cod_Clifor")).asInteger(), found);
    // The partner found is always company 1's.
    QCOMPARE(r.dm.TClifor.field(QStringLiteral("Filial")).asInteger(), qint64(1));
    if (situation == QLatin1String("Inativos"))
        QCOMPARE(r.listCodes(), QStringList{"30"});
}

QTEST_MAIN(TestCadastroCliFor)
#include "tst_cadastroclifor.moc"
