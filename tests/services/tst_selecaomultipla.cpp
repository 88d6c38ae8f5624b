/*
 * Tests the multiple-selection lookup dialog, which AbreSelecaoMultipla opens on a select over
 * municipalities, partners or stamps and which writes the chosen codes into a QLineEdit target.
 * run() registers a dialog handler that prepares the dialog, lets a test body drive its controls,
 * and answers the dialog's result, after which the target's text is the outcome. init and cleanup
 * give every test its own config folder and prompt service and reset the session's FatModNf, which
 * orderByTitle changes. The global FoSelecaoMultipla must point at the dialog only while the
 * dialog is in use.
 */
#include "common/sampletables.h"
#include "common/noprompts.h"
#include "common/testdatabase.h"
#include "services/selecaomultipla.h"
#include "shell/session.h"
#include "store/database.h"
#include "store/prompt.h"
#include "store/table.h"
#include "ui/datasetgrid.h"
#include "ui/gridlayout.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using services::TFoSelecaoMultipla;

namespace {

// The aliases Codigo and Descricao are the names the dialog's list and search fields show. The
// spaces around the text are kept as callers pass them.
const QString municSelect =
    QStringLiteral(" SELECT CoMunicipio as Codigo, NoMunicipio as Descricao FROM \"Munic.DB\" "
                   "Munic ");
const QString cliforSelect =
    QStringLiteral(" SELECT Cod_Clifor as Codigo, Nome as Descricao FROM \"Clifor.DB\" Clifor ");
// Stamps add five further description columns beyond the two aliased ones.
const QString stampSelect =
    QStringLiteral(" SELECT Car_Codigo as Codigo, CAR_DESC1 as Descricao, CAR_DESC2, CAR_DESC3, "
                   "CAR_DESC4, CAR_DESC5, CAR_DESC6 FROM \"Carimbo.DB\" Carimbo ");

// A source of the lookup as its callers give it.
struct Source
{
    // Passed to AbreSelecaoMultipla as the select, the condition, and the real column names behind
    // the Codigo and Descricao aliases.
    QString select;
    QString condition;
    QString codeColumn;
    QString descriptionColumn;
};

// Any name other than clifor or carimbo, "munic" included, falls back to municipalities. Only
// partners carry a condition, which limits them to company 1.
Source sourceOf(const QString &name)
{
    if (name == QLatin1String("clifor"))
        return {cliforSelect, QStringLiteral(" Where filial=1"), QStringLiteral("Cod_Clifor"),
                QStringLiteral("Nome")};
    if (name == QLatin1String("carimbo"))
        return {stampSelect, {}, QStringLiteral("Car_Codigo"), QStringLiteral("CAR_DESC1")};
    return {municSelect, {}, QStringLiteral("CoMunicipio"), QStringLiteral("NoMunicipio")};
}

bool seed()
{
    using testing::addRow;
    // Some names exist to catch wildcard leaks. "E_N" must match CIDADE_NOVA but not CIDADEXNOVA,
    // and "50%" must match 50% CIDADE but not 500 CIDADE. AB'ADIA tests a quote.
    const QList<QPair<QString, QString>> municipalities{
        {"3550308", "SÃO PAULO"},  {"4216602", "SÃO JOSÉ"},    {"4314902", "PORTO ALEGRE"},
        {"3100104", "ABAETÉ"},     {"9990001", "AB'ADIA"},     {"9990002", "50% CIDADE"},
        {"9990003", "500 CIDADE"}, {"9990004", "CIDADE_NOVA"}, {"9990005", "CIDADEXNOVA"}};
    for (const auto &[code, name] : municipalities) {
        if (!addRow(QStringLiteral("MUNIC.DB"),
                    {{QStringLiteral("CoMunicipio"), code}, {QStringLiteral("NoMunicipio"), name}}))
            return false;
    }
    // Code 12 exists in both companies and NUMERO 100 is shared by codes 12 and 20, so the company
    // condition and integer equality both show in the results.
    const struct
    {
        int filial;
        int code;
        const char *name;
        int number;
    } partners[] = {{1, 12, "ALFA COMERCIO", 100},
                    {1, 15, "BETA LTDA", 200},
                    {1, 20, "GAMA SERVICOS", 100},
                    {2, 12, "OUTRA EMPRESA ALFA", 100},
                    {2, 30, "DELTA DA OUTRA", 300}};
    for (const auto &p : partners) {
        if (!addRow(QStringLiteral("CLIFOR.DB"),
                    {{QStringLiteral("Filial"), p.filial},
                     {QStringLiteral("Cod_Clifor"), p.code},
                     {QStringLiteral("Sistema"), QStringLiteral("0")},
                     {QStringLiteral("NOME"), QString::fromUtf8(p.name)},
                     {QStringLiteral("NUMERO"), p.number}}))
            return false;
    }
    // Three stamps, each with a first line and a second line "SEGUNDA n".
    for (int code = 1; code <= 3; ++code) {
        const QString lines[] = {"LINHA UM", "LINHA DOIS", "LINHA TRES"};
        if (!addRow(QStringLiteral("Carimbo.DB"),
                    {{QStringLiteral("Car_Codigo"), code},
                     {QStringLiteral("CAR_DESC1"), lines[code - 1]},
                     {QStringLiteral("CAR_DESC2"), QStringLiteral("SEGUNDA %1").arg(code)}}))
            return false;
    }
    return true;
}

// The codes the list shows, top to bottom.
QStringList listed(TFoSelecaoMultipla &dialog)
{
    QStringList codes;
    store::Query &list = *dialog.qrLista();
    // A closed list answers the marker "(fechada)" instead of an empty list, so it cannot pass for
    // an empty result.
    if (!list.isOpen())
        return {QStringLiteral("(fechada)")};
    const int column = list.fieldIndex(QStringLiteral("Codigo"));
    for (int row = 0; row < list.recordCount(); ++row)
        codes.append(list.textAt(row, column));
    return codes;
}

// Fills the field, the mode and the value, then clicks search, as a user would.
void search(TFoSelecaoMultipla &dialog, const QString &field, const QString &mode,
            const QString &value)
{
    dialog.CbxCampoPesquisa->setCurrentText(field);
    dialog.CbxFtLogico->setCurrentText(mode);
    dialog.EditLocaliza->setText(value);
    dialog.BtnLocaliza->click();
}

// Makes the row with this code the list's current one, answering whether locate found it.
bool moveTo(TFoSelecaoMultipla &dialog, const QString &code)
{
    return dialog.qrLista()->locate(QStringLiteral("Codigo"), code);
}

} // namespace

class TestSelecaoMultipla : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void controls();
    void search_data();
    void search();
    // These tests take one row per backend and no further data.
    void singleChoiceByDoubleClick_data() { testing::addBackendRows(); }
    void singleChoiceByDoubleClick();
    void choices_data();
    void choices();
    void keys_data() { testing::addBackendRows(); }
    void keys();
    void orderByTitle_data() { testing::addBackendRows(); }
    void orderByTitle();
    void knownKinds_data() { testing::addBackendRows(); }
    void knownKinds();
    void makerFolder_data() { testing::addBackendRows(); }
    void makerFolder();
    void windowPlacementIsKept_data() { testing::addBackendRows(); }
    void windowPlacementIsKept();

private:
    // Opens the lookup on a source with the target's text and maximum, and runs act while it
    // is shown; answers the target's text afterwards.
    QString run(const QString &source, const QString &targetText, int maximum,
                const std::function<void(TFoSelecaoMultipla &)> &act, const QString &quote = {});

    // Each test gets a fresh temporary config folder, so a saved window placement does not carry
    // over between tests.
    std::unique_ptr<QTemporaryDir> m_config;
    std::unique_ptr<prompt::ScriptedService> m_prompts;
};

// The config folder is set before the dialog can read or write its placement. FatModNf is reset
// because orderByTitle sets it to 163 in the shared session.
void TestSelecaoMultipla::init()
{
    m_config = std::make_unique<QTemporaryDir>();
    ui::setConfigFolder(m_config->path());
    m_prompts = std::make_unique<prompt::ScriptedService>();
    shell::session().FatModNf = 0;
}

// Teardown runs in reverse: the config folder is unset before its temporary directory is deleted.
void TestSelecaoMultipla::cleanup()
{
    m_prompts.reset();
    ui::setConfigFolder(QString());
    m_config.reset();
}

QString TestSelecaoMultipla::run(const QString &source, const QString &targetText, int maximum,
                                 const std::function<void(TFoSelecaoMultipla &)> &act,
                                 const QString &quote)
{
    QLineEdit target;
    target.setText(targetText);
    // The handler answers 0 for objects that are not the lookup. For the lookup, it checks the
    // global reference, runs FormShow and then act, and answers the result that act's clicks leave
    // on the dialog.
    m_prompts->onDialog([&](QObject *object) {
        auto *dialog = qobject_cast<TFoSelecaoMultipla *>(object);
        if (!dialog)
            return 0;
        if (services::FoSelecaoMultipla != dialog)
            qWarning("the global reference is not the dialog shown");
        dialog->FormShow();
        act(*dialog);
        return dialog->result();
    });
    const Source s = sourceOf(source);
    // The call returns only after the handler has run, so target is still alive when the dialog
    // writes into it.
    services::AbreSelecaoMultipla(QStringLiteral("NORVAK"), s.select, s.condition, QString(),
                                  s.codeColumn, s.descriptionColumn, QStringLiteral("Codigo"),
                                  quote, &target, maximum);
    // Once the call returns, the global reference must already be cleared.
    if (services::FoSelecaoMultipla)
        qWarning("the global reference outlived the dialog");
    return target.text();
}

void TestSelecaoMultipla::controls()
{
    // Captions, tooltips and the F3 shortcut are checked on a dialog built directly, without
    // running the lookup.
    TFoSelecaoMultipla dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Filtro de Seleção Multipla :"));
    QCOMPARE(dialog.CbxFtLogico->currentText(), QStringLiteral("Contendo"));
    QCOMPARE(dialog.Btn_sel->toolTip(), QStringLiteral("F3 - Confirma Seleção"));
    QCOMPARE(dialog.Btn_cancela->toolTip(), QStringLiteral("Cancela Seleção"));
    QCOMPARE(dialog.BtnSel->toolTip(), QStringLiteral("Adiciona Item P/ Filtro"));
    QCOMPARE(dialog.Btn_SelectFiltro->toolTip(),
             QStringLiteral("Inserir Todos os Itens do Filtro"));
    QCOMPARE(dialog.BtnDel->toolTip(), QStringLiteral("Remove Item do Filtro"));
    QCOMPARE(dialog.SpeedButton2->toolTip(), QStringLiteral("Limpa Itens Selecionados"));
    QCOMPARE(dialog.ActSeleciona->shortcut(), QKeySequence(Qt::Key_F3));
    QCOMPARE(dialog.GrSelecionados->title(), QStringLiteral("Seleção"));
    QVERIFY(dialog.Label4->text().startsWith(QStringLiteral("Pressione F3")));
    // Resizable, so that it fits a small or scaled screen.
    QVERIFY(dialog.minimumSize() != dialog.maximumSize());
}

void TestSelecaoMultipla::search_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<bool>("message");
    // The wildcard and quote rows run on municipalities. On partners, an integer field is compared
    // by equality even in the Iniciando mode, so "12" yields only company 1's 12. Text in an
    // integer field such as "1 OR 1=1" raises a message and leaves the unfiltered list 12, 15, 20.
    // Typed SQL in the description finds nothing.
    const struct
    {
        const char *name;
        const char *source;
        const char *field;
        const char *mode;
        const char *value;
        // The expected codes are listed in code order, because the test clicks the first title
        // before searching.
        QStringList codes;
        // When true, exactly one prompt is expected, and its text must contain the value typed.
        bool message;
    } cases[] = {
        {"description contains, accents folded",
         "munic",
         "Descricao",
         "Contendo",
         "são",
         {"3550308", "4216602"},
         false},
        {"description begins with",
         "munic",
         "Descricao",
         "Iniciando",
         "AB",
         {"3100104", "9990001"},
         false},
        {"code begins with",
         "munic",
         "Codigo",
         "Iniciando",
         "999",
         {"9990001", "9990002", "9990003", "9990004", "9990005"},
         false},
        {"a quote in the value", "munic", "Descricao", "Contendo", "B'A", {"9990001"}, false},
        {"a percent sign is itself", "munic", "Descricao", "Iniciando", "50%", {"9990002"}, false},
        {"an underscore is itself", "munic", "Descricao", "Contendo", "E_N", {"9990004"}, false},
        {"empty value lists all",
         "munic",
         "Descricao",
         "Iniciando",
         "",
         {"3100104", "3550308", "4216602", "4314902", "9990001", "9990002", "9990003", "9990004",
          "9990005"},
         false},
        {"integer code by equality, in the company only",
         "clifor",
         "Codigo",
         "Iniciando",
         "12",
         {"12"},
         false},
        {"integer code with text: message, no query",
         "clifor",
         "Codigo",
         "Contendo",
         "1 OR 1=1",
         {"12", "15", "20"},
         true},
        {"another integer field by equality",
         "clifor",
         "NUMERO",
         "Contendo",
         "100",
         {"12", "20"},
         false},
        {"the company condition holds", "clifor", "Descricao", "Contendo", "ALFA", {"12"}, false},
        {"typed SQL cannot leave the company",
         "clifor",
         "Descricao",
         "Contendo",
         "' OR 1=1 OR NOME LIKE '",
         {},
         false},
        {"a small integer code by equality", "carimbo", "Codigo", "Contendo", "2", {"2"}, false},
        {"the stamps' first line by its real column",
         "carimbo",
         "CAR_DESC1",
         "Contendo",
         "TRE",
         {"3"},
         false},
        {"another stamp line", "carimbo", "CAR_DESC2", "Contendo", "DA 2", {"2"}, false},
    };
    for (const QString &backend : testing::testBackends()) {
        for (const auto &c : cases)
            testing::backendRow(backend, c.name)
                << backend << c.source << c.field << c.mode << QString::fromUtf8(c.value) << c.codes
                << c.message;
    }
}

// With a maximum of 1, each search is read and then cancelled, so the target must keep
// "untouched".
void TestSelecaoMultipla::search()
{
    QFETCH(QString, backend);
    QFETCH(QString, source);
    QFETCH(QString, field);
    QFETCH(QString, mode);
    QFETCH(QString, value);
    QFETCH(QStringList, codes);
    QFETCH(bool, message);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    QStringList found;
    const QString result = run(source, QStringLiteral("untouched"), 1, [&](TFoSelecaoMultipla &d) {
        QVERIFY(d.CbxCampoPesquisa->findText(field) >= 0);
        d.DbgListaTitleClick(0); // by code, a known order
        ::search(d, field, mode, value);
        // Read while the dialog is still open, before cancel.
        found = listed(d);
        d.Btn_cancela->click();
    });
    QCOMPARE(found, codes);
    QCOMPARE(result, QStringLiteral("untouched")); // cancelled
    QCOMPARE(m_prompts->messages().size(), message ? 1 : 0);
    if (message)
        QVERIFY2(m_prompts->texts().first().contains(value),
                 qPrintable(m_prompts->texts().first()));
}

// With a maximum of 1, double-clicking the only row left by the PORTO search writes its code and
// closes the dialog. The window must be exposed first, so that visualRect and the mouse event
// refer to real geometry.
void TestSelecaoMultipla::singleChoiceByDoubleClick()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    const QString result = run(QStringLiteral("munic"), QString(), 1, [](TFoSelecaoMultipla &d) {
        ::search(d, QStringLiteral("Descricao"), QStringLiteral("Iniciando"),
                 QStringLiteral("PORTO"));
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        const QRect cell = d.DbgLista->visualRect(d.DbgLista->model()->index(0, 1));
        QTest::mouseDClick(d.DbgLista->viewport(), Qt::LeftButton, {}, cell.center());
    });
    QCOMPARE(result, QStringLiteral("4314902"));
}

// before is the target's text on opening, quote wraps each code written, after is the target's
// text on closing, and messages are the prompt texts in order.
void TestSelecaoMultipla::choices_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<QString>("quote");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QStringList>("messages");
    const QString full =
        QStringLiteral("O numero máximo de registros possiveis de selecionar já foi ultrapassado!");
    // Initial text is parsed into the selection. In "'4314902','9999999',", the quotes are
    // stripped, the unknown code and the empty tail are dropped, and the result is written back
    // quoted as "'4314902'". When the initial codes or an "all" exceed the maximum, the first ones
    // are kept and the full message is shown once.
    const struct
    {
        const char *name;
        const char *action;
        const char *before;
        int maximum;
        const char *quote;
        const char *after;
        QStringList messages;
    } cases[] = {
        {"two added, written with a comma", "add two", "", 10, "", "3100104,3550308", {}},
        {"a row added twice is there once", "add same twice", "", 10, "", "3100104", {}},
        {"quoted values", "add two", "", 10, "'", "'3100104','3550308'", {}},
        {"initial selection from the target",
         "confirm",
         "4314902,3550308",
         10,
         "",
         "4314902,3550308",
         {}},
        {"initial selection, quotes removed, unknown code left out",
         "confirm",
         "'4314902','9999999',",
         10,
         "'",
         "'4314902'",
         {}},
        {"initial selection beyond the maximum",
         "confirm",
         "4314902,3550308",
         1,
         "",
         "4314902",
         {full}},
        {"the maximum refuses another row", "add two", "", 1, "", "3100104", {full}},
        {"nothing chosen writes empty", "confirm", "9999999", 10, "", "", {}},
        {"cleared writes empty", "clear", "4314902", 10, "", "", {}},
        {"cleared after a click still writes empty", "click clear", "", 10, "", "", {}},
        {"a clicked row is taken when nothing is chosen",
         "click confirm",
         "",
         10,
         "",
         "3100104",
         {}},
        {"removed", "add two remove", "", 10, "", "3100104", {}},
        {"all of a search", "all", "", 10, "", "9990001,9990002,9990003,9990004,9990005", {}},
        {"all of a search up to the maximum", "all", "", 2, "", "9990001,9990002", {full}},
        {"several rows marked", "marked", "", 10, "", "3100104,4216602", {}},
        {"one row marked", "marked one", "", 10, "", "4216602", {}},
        {"all without marks or search",
         "all unsearched",
         "",
         10,
         "",
         "",
         {QStringLiteral("Selecione um ou mais registros, ou faça alguma pesquisa para "
                         "selecionar os registros!")}},
    };
    for (const QString &backend : testing::testBackends()) {
        for (const auto &c : cases)
            testing::backendRow(backend, c.name)
                << backend << c.action << c.before << c.maximum << c.quote << c.after << c.messages;
    }
}

void TestSelecaoMultipla::choices()
{
    QFETCH(QString, backend);
    QFETCH(QString, action);
    QFETCH(QString, before);
    QFETCH(int, maximum);
    QFETCH(QString, quote);
    QFETCH(QString, after);
    QFETCH(QStringList, messages);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    const QString result = run(
        QStringLiteral("munic"), before, maximum,
        [&](TFoSelecaoMultipla &d) {
            d.DbgListaTitleClick(0); // by code, a known order
            // With a maximum of 1, the second click is refused with the full message, so only
            // 3100104 is written.
            if (action.startsWith(QLatin1String("add"))) {
                QVERIFY(moveTo(d, QStringLiteral("3100104")));
                d.BtnSel->click(); // moves on to the next row, 3550308
                if (action == QLatin1String("add same twice"))
                    QVERIFY(moveTo(d, QStringLiteral("3100104")));
                d.BtnSel->click();
                if (action.endsWith(QLatin1String("remove")))
                    d.BtnDel->click(); // the selection stands on the row just added
            } else if (action == QLatin1String("clear")) {
                // Clearing also drops the selection taken from the target's initial text.
                d.SpeedButton2->click();
            } else if (action.startsWith(QLatin1String("click"))) {
                // Clicking a row and confirming with nothing chosen takes that row; clearing after
                // the click still writes empty.
                QVERIFY(moveTo(d, QStringLiteral("3100104")));
                d.DbgListaCellClick();
                if (action == QLatin1String("click clear"))
                    d.SpeedButton2->click();
            } else if (action == QLatin1String("all")) {
                ::search(d, QStringLiteral("Codigo"), QStringLiteral("Iniciando"),
                         QStringLiteral("999"));
                d.Btn_SelectFiltro->click();
            } else if (action == QLatin1String("all unsearched")) {
                d.Btn_SelectFiltro->click();
            } else if (action.startsWith(QLatin1String("marked"))) {
                // In code order, rows 0 and 2 are 3100104 and 4216602. Marked rows take precedence
                // over the whole list when all is pressed.
                QItemSelectionModel *marks = d.DbgLista->selectionModel();
                marks->clearSelection();
                const QList<int> rows =
                    action == QLatin1String("marked") ? QList<int>{0, 2} : QList<int>{2};
                for (int row : rows)
                    marks->select(d.DbgLista->model()->index(row, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
                d.Btn_SelectFiltro->click();
            }
            // Every action ends by confirming, so the target shows what the selection held at that
            // moment.
            d.Btn_sel->click();
        },
        quote);
    QCOMPARE(result, after);
    QCOMPARE(m_prompts->texts(), messages);
}

void TestSelecaoMultipla::keys()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    // Enter in the value searches; with a selection, Enter confirms from anywhere.
    QString result = run(QStringLiteral("munic"), QString(), 10, [](TFoSelecaoMultipla &d) {
        d.show();
        // The window must be active so that the key events reach the focused widget.
        QVERIFY(QTest::qWaitForWindowActive(&d));
        d.CbxFtLogico->setCurrentText(QStringLiteral("Iniciando"));
        d.EditLocaliza->setFocus();
        QTest::keyClicks(d.EditLocaliza, QStringLiteral("porto"));
        QCOMPARE(d.EditLocaliza->text(), QStringLiteral("PORTO")); // forced to capitals
        QTest::keyClick(d.EditLocaliza, Qt::Key_Return);
        QCOMPARE(listed(d), QStringList{QStringLiteral("4314902")});
        // Enter in the value only searches, so the dialog stays open.
        QVERIFY(d.isVisible());
        d.BtnSel->click();
        QTest::keyClick(d.CbxCampoPesquisa, Qt::Key_Return);
    });
    QCOMPARE(result, QStringLiteral("4314902"));

    // Enter in the field list moves to the value; Escape leaves the target as it was.
    result = run(QStringLiteral("munic"), QStringLiteral("antes"), 10, [](TFoSelecaoMultipla &d) {
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        d.CbxCampoPesquisa->setFocus();
        QTest::keyClick(d.CbxCampoPesquisa, Qt::Key_Return);
        QVERIFY(d.EditLocaliza->hasFocus());
        d.BtnSel->click();
        // Escape closes the dialog even though a row was added, and the target keeps "antes".
        QTest::keyClick(d.EditLocaliza, Qt::Key_Escape);
        QVERIFY(!d.isVisible());
    });
    QCOMPARE(result, QStringLiteral("antes"));

    // F3 confirms.
    result = run(QStringLiteral("munic"), QString(), 10, [](TFoSelecaoMultipla &d) {
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        // Ordering by code makes 3100104 the current row, the one that is added.
        d.DbgListaTitleClick(0);
        d.BtnSel->click();
        QTest::keyClick(d.DbgLista, Qt::Key_F3);
    });
    QCOMPARE(result, QStringLiteral("3100104"));
}

void TestSelecaoMultipla::orderByTitle()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    run(QStringLiteral("munic"), QString(), 1, [](TFoSelecaoMultipla &d) {
        // Ordering by description puts "50% CIDADE" first and paints that title yellow.
        d.DbgListaTitleClick(1);
        QCOMPARE(d.orderingClause(), QStringLiteral("Order by Descricao"));
        QCOMPARE(listed(d).first(), QStringLiteral("9990002")); // "50% CIDADE"
        QCOMPARE(
            d.DbgLista->model()->headerData(1, Qt::Horizontal, Qt::BackgroundRole).value<QColor>(),
            QColor(Qt::yellow));
        // The order stays for the next searches, until another title is clicked.
        ::search(d, QStringLiteral("Descricao"), QStringLiteral("Contendo"), QStringLiteral("SÃO"));
        // The description order persists: SÃO JOSÉ comes before SÃO PAULO until the code title is
        // clicked, which also removes the highlight.
        QCOMPARE(listed(d), QStringList({"4216602", "3550308"}));
        d.DbgListaTitleClick(0);
        QCOMPARE(listed(d), QStringList({"3550308", "4216602"}));
        QVERIFY(!d.DbgLista->model()->headerData(1, Qt::Horizontal, Qt::BackgroundRole).isValid());
        d.Btn_cancela->click();
    });

    // An installation variant orders the clients' addresses by street and number.
    shell::session().FatModNf = 163;
    // With FatModNf at 163, an empty search on ENDERECO lists company 1's three partners ordered
    // by street, number and complement.
    run(QStringLiteral("clifor"), QString(), 1, [](TFoSelecaoMultipla &d) {
        ::search(d, QStringLiteral("ENDERECO"), QStringLiteral("Contendo"), QString());
        QCOMPARE(d.orderingClause(), QStringLiteral("Order by Endereco, Numero, Complemento"));
        QCOMPARE(listed(d).size(), 3);
        d.Btn_cancela->click();
    });
    // Neither run may show a prompt.
    VERIFY_NO_MESSAGES(*m_prompts);
}

void TestSelecaoMultipla::knownKinds()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    // Partners get a richer column set of fourteen search fields and grid columns. FANTASIA is the
    // third, ENDERECO is 175 wide, and Descricao stays the default search field.
    run(QStringLiteral("clifor"), QString(), 1, [](TFoSelecaoMultipla &d) {
        QVERIFY(d.selectText().contains(QStringLiteral("FANTASIA")));
        QCOMPARE(d.CbxCampoPesquisa->count(), 14);
        QCOMPARE(d.CbxCampoPesquisa->itemText(2), QStringLiteral("FANTASIA"));
        QCOMPARE(d.DbgLista->columns().size(), 14);
        QCOMPARE(d.DbgLista->columnWidth(5), 175); // ENDERECO
        QCOMPARE(d.CbxCampoPesquisa->currentText(), QStringLiteral("Descricao"));
        d.Btn_cancela->click();
    });
    // Stamps show eight grid columns, the third titled "Linha 1". Their search list offers the
    // real column CAR_DESC1 in third place.
    run(QStringLiteral("carimbo"), QString(), 10, [](TFoSelecaoMultipla &d) {
        const QList<ui::GridColumn> columns = d.DbgLista->columns();
        QCOMPARE(columns.size(), 8);
        QCOMPARE(columns.at(2).title, QStringLiteral("Linha 1"));
        QCOMPARE(d.DbgLista->columnWidth(1), 100);
        QCOMPARE(d.DbgLista->columnWidth(3), 125);
        QCOMPARE(d.CbxCampoPesquisa->itemText(2), QStringLiteral("CAR_DESC1"));
        QCOMPARE(listed(d).size(), 3);
        d.Btn_cancela->click();
    });
}

// The maker-wide company register lives in the maker folder, named as a directory.
void TestSelecaoMultipla::makerFolder()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    {
        store::Table companies(store::Databases::makerFolder(), QStringLiteral("empresa.DB"));
        QVERIFY2(companies.open(), qPrintable(companies.lastError()));
        for (int code : {1, 2}) {
            QVERIFY(companies.append());
            QVERIFY(companies.field(QStringLiteral("Codigo")).setValue(code));
            QVERIFY(companies.field(QStringLiteral("Nome"))
                        .setValue(QStringLiteral("EMPRESA %1").arg(code)));
            QVERIFY(companies.post());
        }
    }
    // Both the maker folder's own path and a Windows-style installation path must reach the same
    // register, since each run must find company 2.
    for (const QString &database :
         {store::Databases::makerFolder(), QStringLiteral("C:\\Arquivos de Programas\\norvak\\")}) {
        QLineEdit target;
        // This handler does not go through run(): it searches code 2, adds it, confirms and
        // answers 1.
        m_prompts->onDialog([](QObject *object) {
            auto &d = *qobject_cast<TFoSelecaoMultipla *>(object);
            ::search(d, QStringLiteral("Codigo"), QStringLiteral("Contendo"), QStringLiteral("2"));
            d.BtnSel->click();
            d.Btn_sel->click();
            return 1;
        });
        services::AbreSelecaoMultipla(
            database,
            QStringLiteral(" SELECT Codigo as Codigo, Nome as Descricao FROM "
                           "\"Empresa.DB\" Empresa "),
            QString(), QString(), QStringLiteral("Codigo"), QStringLiteral("Nome"),
            QStringLiteral("Codigo"), QString(), &target, 1);
        QCOMPARE(target.text(), QStringLiteral("2"));
        QVERIFY2(m_prompts->messages().isEmpty(), qPrintable(m_prompts->texts().join('|')));
    }
}

void TestSelecaoMultipla::windowPlacementIsKept()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    QRect left;
    // The first run moves the window to (0, 40), keeps its geometry and cancels. Closing is
    // expected to write FoSelecaoMultipla.ini into the test's own ini folder.
    run(QStringLiteral("munic"), QString(), 1, [&](TFoSelecaoMultipla &d) {
        d.show();
        d.move(0, 40);
        left = d.geometry();
        d.Btn_cancela->click();
    });
    QVERIFY(QFile::exists(QDir(ui::iniFolder()).filePath("FoSelecaoMultipla.ini")));
    run(QStringLiteral("munic"), QString(), 1, [&](TFoSelecaoMultipla &d) {
        // Where it was left; a window wider than the screen starts at the screen's left edge.
        const QRect area = d.screen()->availableGeometry();
        QCOMPARE(d.geometry().top(), left.top());
        QCOMPARE(d.geometry().left(), left.width() > area.width() ? area.left() : left.left());
        d.Btn_cancela->click();
    });
}

QTEST_MAIN(TestSelecaoMultipla)
#include "tst_selecaomultipla.moc"
