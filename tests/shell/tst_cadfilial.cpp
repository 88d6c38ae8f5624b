#include "common/screenclose.h"
#include "common/noprompts.h"
#include "common/probe.h"
#include "common/sampletables.h"
#include "common/testdatabase.h"
#include "common/testfiles.h"
#include "services/municipio.h"
#include "services/selecaomultipla.h"
#include "shell/cadfilial.h"
#include "shell/dmfilial.h"
#include "shell/formsenha.h"
#include "shell/session.h"
#include "store/prompt.h"
#include "store/query.h"
#include "store/table.h"
#include "ui/imagefield.h"
#include "ui/lookupcombo.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace shell;
using testing::addRow;

namespace {

const QString kSaia = QStringLiteral("Saia do sistema para que as alterações tenham efeito!!!");
const QString kBloqueado = QStringLiteral("Existe outro usuário alterando este registro");

QByteArray bitmap(Qt::GlobalColor color)
{
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

// Company 1 with fields the screen never shows and a logo, and company 2 beside it; company 1
// has neither a complementary row nor a stock configuration row, company 2 has both.
bool seed()
{
    return addRow("Filial.DB", {{"Filial", 1},
                                {"NOME", "Extintores Alfa"},
                                {"FIL_CIDADE", "Canoas"},
                                {"PERCENT_L2", 1.5},
                                {"DIREMP1", "C:\\ALFA"},
                                {"UltimaNota", 55},
                                {"DATAPROCES", QDate(2026, 12, 1)},
                                {"Base", QDate(2020, 1, 1)},
                                {"Logomarca", bitmap(Qt::red)}}) &&
           addRow("Filial.DB", {{"Filial", 2}, {"NOME", "Extintores Beta"}}) &&
           addRow("Filial2.DB", {{"Filial", 2}, {"Nire", "222"}}) &&
           addRow("Estoqcfg.DB", {{"Filial", 2}, {"CRECOB", "S"}});
}

// Every stored column of a row, by lower-case name.
QVariantMap storedRow(const QString &table, int filial)
{
    return testing::firstRow(QStringLiteral("SELECT * FROM \"%1\" WHERE Filial = :F").arg(table),
                             {{"F", filial}});
}

// The data module as the company window leaves it: company 1 chosen.
class Company
{
public:
    Company()
    {
        DMFilial = new TDMFilial;
        TDMFilial &dm = *DMFilial;
        for (store::Table *t : {&dm.TFilial, &dm.TDadosFilialCompl, &dm.TAcesso, &dm.TEstoqCfg})
            ready = ready && t->open();
        ready = ready && dm.TFilial.locate(QStringLiteral("Filial"), 1);
        session() = Session();
        if (ready)
            enterCompany(dm.TFilial);
    }
    ~Company() { delete DMFilial; }
    bool ready = true;
};

// The test database of the row's backend, seeded, with company 1 chosen.
#define COMPANY_DATABASE(tdb)                                                                      \
    QFETCH(QString, backend);                                                                      \
    TEST_DATABASE(tdb, backend);                                                                   \
    QVERIFY(seed());                                                                               \
    Company company;                                                                               \
    QVERIFY(company.ready);

// The screen as the menu opens it.
class Screen
{
public:
    Screen()
    {
        screen = new TFoCadFilial;
        FoCadFilial = screen;
        // Showing it opens it: the passwords are asked and the rows put into editing.
        screen->show();
        QApplication::setActiveWindow(screen);
    }
    ~Screen() { testing::closeScreen(screen); }
    TFoCadFilial *operator->() const { return screen; }
    bool isOpen() const { return screen && screen->isVisible(); }
    // Lets a queued close happen; true when the screen is gone.
    bool closes()
    {
        for (int i = 0; i < 100 && screen; ++i)
            QTest::qWait(20);
        return !screen;
    }
    void type(const QString &field, const QString &text)
    {
        QLineEdit *edit = screen->editor(field);
        edit->setFocus(Qt::TabFocusReason);
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    void click(QAbstractButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
    void choose(ui::LookupCombo *combo, int row)
    {
        combo->setCurrentIndex(row);
        Q_EMIT combo->activated(row);
    }

    QPointer<TFoCadFilial> screen;
};

// The passwords the user types, one per prompt in order; an empty one cancels the dialog.
void typePasswords(prompt::ScriptedService &prompts, const QStringList &passwords)
{
    auto queue = std::make_shared<QStringList>(passwords);
    prompts.onDialog([queue](QObject *object) -> int {
        auto *dialog = qobject_cast<TFormSenha *>(object);
        if (!dialog || queue->isEmpty())
            return QDialog::Rejected;
        dialog->show();
        const QString typed = queue->takeFirst();
        QTest::keyClicks(dialog->EdSenha, typed);
        (typed.isEmpty() ? dialog->btnCancelar : dialog->btnOK)->click();
        return dialog->result();
    });
}

bool everyRowBrowsing()
{
    TDMFilial &dm = *DMFilial;
    return !dm.TFilial.isEditing() && !dm.TDadosFilialCompl.isEditing();
}

} // namespace

class TestCadFilial : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { setPesquisaMunicipio(&services::PesquisaMunicipio); }
    void cleanup() { delete FormSenha.data(); }
    void tabelaConfiguracao_data();
    void tabelaConfiguracao();
    void cancela_data() { testing::addBackendRows(); }
    void cancela();
    void grava_data() { testing::addBackendRows(); }
    void grava();
    void gravacaoRecusada_data() { testing::addBackendRows(); }
    void gravacaoRecusada();
    void registroBloqueado_data();
    void registroBloqueado();
    void logotipo_data() { testing::addBackendRows(); }
    void logotipo();
    void senhaDeAbertura_data();
    void senhaDeAbertura();
    void senhaDeGravacao_data() { testing::addBackendRows(); }
    void senhaDeGravacao();
    void pesquisaMunicipio_data() { testing::addBackendRows(); }
    void pesquisaMunicipio();
};

void TestCadFilial::tabelaConfiguracao_data()
{
    QTest::addColumn<QString>("modulo");
    QTest::addColumn<QString>("tabela");
    QTest::newRow("invoicing") << "FATURAMENTO" << "FaturCfg";
    QTest::newRow("integrated") << "SISTEMA INTEGRADO" << "FaturCfg";
    QTest::newRow("stock") << "ESTOQUE" << "EstoqCfg";
    QTest::newRow("fiscal books") << "ESCRITA" << "EscriCfg";
    QTest::newRow("accounting") << "CONTABILIDADE" << "ContCfg";
    QTest::newRow("this application") << "" << "ESTOQCFG.DB";
    QTest::newRow("lower case") << "estoque" << "ESTOQCFG.DB";
}

void TestCadFilial::tabelaConfiguracao()
{
    QFETCH(QString, modulo);
    QFETCH(QString, tabela);
    QCOMPARE(shell::tabelaConfiguracao(modulo), tabela);
}

// Cancelar and the close box drop what was typed; the configuration row made at opening stays.
void TestCadFilial::cancela()
{
    COMPANY_DATABASE(tdb);
    const QVariantMap before = storedRow("Filial", 1);
    prompt::ScriptedService prompts;
    for (const bool closeBox : {false, true}) {
        Screen screen;
        QVERIFY(screen.isOpen());
        QVERIFY(DMFilial->TFilial.isEditing());
        QVERIFY(screen->TConf.isEditing());
        QCOMPARE(DMFilial->TDadosFilialCompl.state(), store::DatasetState::Insert);
        screen.type("NOME", "Outro Nome");
        screen.type("Nire", "999");
        if (closeBox)
            screen->close();
        else
            screen.click(screen->BotaoCancelar);
        QVERIFY(screen.closes());
        VERIFY_NO_MESSAGES(prompts);
        QVERIFY(everyRowBrowsing());
        QCOMPARE(DMFilial->TFilial.field(QStringLiteral("NOME")).asString(),
                 QStringLiteral("Extintores Alfa"));
        QCOMPARE(storedRow("Filial", 1), before);
        QVERIFY(storedRow("Filial2", 1).isEmpty());
        const QVariantMap conf = storedRow("Estoqcfg", 1);
        QCOMPARE(conf.value("filial").toInt(), 1);
        QVERIFY(conf.value("crecob").isNull());
        // No lock is left behind.
        testing::Probe other(tdb.location());
        QVERIFY(other.hold("Filial.DB", "Filial", "1"));
        // Let go before the next round's screen locks the row: a killed probe's lock lasts
        // until the server notices, which on a busy machine is later.
        other.release();
    }
}

// Gravar saves the three rows; what the screen does not show keeps its stored value.
void TestCadFilial::grava()
{
    COMPANY_DATABASE(tdb);
    QVariantMap expected = storedRow("Filial", 1);
    QVERIFY(expected.value("simples").isNull());
    prompt::ScriptedService prompts;
    Screen screen;
    QVERIFY(screen.isOpen());
    screen.type("NOME", "Extintores Alfa Ltda");
    screen.type("FIL_NUMERO", "120");
    screen.type("PERC_ISSQN", "2,5");
    screen.type("DATAPROCES", "05012027");
    screen.type("Data", "06012027");
    screen.type("Cod_municipal_servicos", "4304606");
    screen.type("Nire", "43200012345");
    screen.type("DataArqConstitutivos", "10021999");
    screen->DbcMaoObra->click();
    screen.choose(screen->JvDBComboBox1, 2);
    screen.choose(screen->DblIndNatPessJur, 1);
    screen.choose(screen->DblAtivPredom, 5);
    screen.click(screen->BotaoGravar);

    QCOMPARE(prompts.texts(), QStringList{kSaia});
    QVERIFY(screen.closes());
    QVERIFY(everyRowBrowsing());
    expected["nome"] = "Extintores Alfa Ltda";
    expected["fil_numero"] = 120;
    expected["perc_issqn"] = 2.5;
    expected["dataproces"] = QDate(2027, 1, 5);
    expected["maoobra"] = "S";
    expected["crt_codregtributario"] = "3";
    expected["simples"] = false; // null becomes false
    const QVariantMap stored = storedRow("Filial", 1);
    QCOMPARE(stored.keys(), expected.keys());
    for (const QString &column : expected.keys())
        QVERIFY2(stored.value(column) == expected.value(column) ||
                     stored.value(column).toString() == expected.value(column).toString(),
                 qPrintable(column + ": " + stored.value(column).toString()));
    const QVariantMap filial2 = storedRow("Filial2", 1);
    QCOMPARE(filial2.value("cod_municipal_servicos").toString(), QStringLiteral("4304606"));
    QCOMPARE(filial2.value("nire").toString(), QStringLiteral("43200012345"));
    QCOMPARE(filial2.value("dataarqconstitutivos").toDate(), QDate(1999, 2, 10));
    QCOMPARE(filial2.value("spedefd_indnatpessjur").toString(), QStringLiteral("01"));
    QCOMPARE(filial2.value("spedefd_ativpredom").toString(), QStringLiteral("9"));
    QCOMPARE(storedRow("Estoqcfg", 1).value("data").toDate(), QDate(2027, 1, 6));
    // The other company's rows are untouched.
    QCOMPARE(storedRow("Filial2", 2).value("nire").toString(), QStringLiteral("222"));
    QCOMPARE(storedRow("Filial", 2).value("nome").toString(), QStringLiteral("Extintores Beta"));
}

// A refused save leaves the screen open, every row in editing with what was typed; the next
// Gravar saves once the cause is gone.
void TestCadFilial::gravacaoRecusada()
{
    COMPANY_DATABASE(tdb);
    const QVariantMap before = storedRow("Filial", 1);
    prompt::ScriptedService prompts;
    Screen screen;
    screen.type("NOME", "Alfa Nova");
    screen.type("Nire", "111");
    // The screen open, every row in editing, what was typed in place.
    const auto stillEditing = [&] {
        return screen.isOpen() && DMFilial->TFilial.isEditing() &&
               DMFilial->TDadosFilialCompl.isEditing() && screen->TConf.isEditing() &&
               screen->editor("NOME")->text() == QStringLiteral("Alfa Nova") &&
               screen->editor("Nire")->text() == QStringLiteral("111");
    };
    // Another workstation gave the company its complementary row meanwhile.
    QVERIFY(addRow("Filial2.DB", {{"Filial", 1}, {"Nire", "OUTRO"}}));
    screen.click(screen->BotaoGravar);

    QCOMPARE(prompts.texts(),
             QStringList{"Registro ja existe - Key violation.\rTabela : Filial2.DB"});
    QVERIFY(stillEditing());
    QCOMPARE(storedRow("Filial", 1), before); // nothing was saved
    QCOMPARE(storedRow("Filial2", 1).value("nire").toString(), QStringLiteral("OUTRO"));

    // A refusal after the first rows were saved: those are back in editing too, and the
    // screen still shows what was typed.
    store::Table other(QStringLiteral("NORVAK"), QStringLiteral("Filial2.DB"));
    QVERIFY(other.open());
    QVERIFY(other.locate(QStringLiteral("Filial"), 1));
    QVERIFY(other.deleteRecord());
    QVERIFY(tdb.database()->dropTable(QStringLiteral("Estoqcfg.DB")));
    prompts.clear();
    screen.click(screen->BotaoGravar);
    QCOMPARE(prompts.messages().size(), 1);
    QCOMPARE(prompts.messages().first().kind, prompt::Kind::Error);
    QVERIFY(stillEditing());
    QCOMPARE(storedRow("Filial", 1).value("nome").toString(), QStringLiteral("Alfa Nova"));
}

// A row held by another workstation: giving up closes the screen, having edited nothing.
void TestCadFilial::registroBloqueado_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("held"); // the table whose row of company 1 another process holds
    testing::forEachBackend([](const QString &b) {
        for (const char *table : {"Filial.DB", "Filial2.DB", "Estoqcfg.DB"})
            testing::backendRow(b, table) << b << QString::fromLatin1(table);
    });
}

// A row held by another workstation: giving up closes the screen, with no row left in editing
// and no lock held.
void TestCadFilial::registroBloqueado()
{
    COMPANY_DATABASE(tdb);
    QFETCH(QString, held);
    if (held != QLatin1String("Filial.DB"))
        QVERIFY(addRow(held, {{"Filial", 1}}));
    QVERIFY(DMFilial->TDadosFilialCompl.refresh());
    testing::Probe other(tdb.location());
    QVERIFY(other.hold(held, "Filial", "1"));
    prompt::ScriptedService prompts;
    prompts.answer(prompt::Cancel);
    Screen screen;
    QVERIFY(screen.closes());
    QCOMPARE(prompts.texts(), QStringList{kBloqueado});
    QVERIFY(everyRowBrowsing());
    other.release();
    testing::Probe next(tdb.location());
    QVERIFY(next.hold("Filial.DB", "Filial", "1"));
    // The configuration row is made only once the company's rows are held.
    if (held == QLatin1String("Filial.DB"))
        QVERIFY(storedRow("Estoqcfg", 1).isEmpty());
}

void TestCadFilial::logotipo()
{
    COMPANY_DATABASE(tdb);
    const QByteArray red = storedRow("Filial", 1).value("logomarca").toByteArray();
    QTemporaryDir files;
    const QString blue = QDir(files.path()).filePath("azul.bmp");
    {
        QFile file(blue);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bitmap(Qt::blue));
    }
    prompt::ScriptedService prompts;
    Screen screen;
    QVERIFY(screen->DBI_LOGO->hasPicture());

    // Saved to a file as the bytes stored.
    const QString saved = QDir(files.path()).filePath("salvo.bmp");
    prompts.answerFile(saved);
    screen.click(screen->Button4);
    QCOMPARE(testing::fileBytes(saved), red);

    // Cancel keeps the logo.
    prompts.answer(prompt::Cancel);
    screen.click(screen->Button5);
    QVERIFY(screen->DBI_LOGO->hasPicture());
    QCOMPARE(prompts.messages().last().text,
             QStringLiteral("Tem certeza de que deseja remover a imagem de logomarca da filial "
                            "selecionada ?"));
    QCOMPARE(prompts.messages().last().buttons, prompt::Ok | prompt::Cancel);

    // A new logo is stored as the chosen file's bytes.
    prompts.answerFile(blue);
    screen.click(screen->Button3);
    QCOMPARE(screen->DBI_LOGO->imageData(), bitmap(Qt::blue));
    screen.click(screen->BotaoGravar);
    QVERIFY(screen.closes());
    QCOMPARE(storedRow("Filial", 1).value("logomarca").toByteArray(), bitmap(Qt::blue));

    // OK clears it.
    Screen again;
    prompts.clear();
    prompts.answer(prompt::Ok);
    again.click(again->Button5);
    QVERIFY(!again->DBI_LOGO->hasPicture());
    again.click(again->BotaoGravar);
    QVERIFY(again.closes());
    QVERIFY(storedRow("Filial", 1).value("logomarca").isNull());
}

void TestCadFilial::senhaDeAbertura_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("typed"); // empty: cancelled
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("opens");
    testing::forEachBackend([](const QString &b) {
        testing::backendRow(b, "cancelled") << b << QString() << QStringList() << false;
        testing::backendRow(b, "wrong") << b << "fecha" << QStringList{"Senha invalida"} << false;
        testing::backendRow(b, "right, in another case") << b << "ABRE" << QStringList() << true;
    });
}

// Opening asks the password of code 9; without it the screen closes having changed nothing.
void TestCadFilial::senhaDeAbertura()
{
    COMPANY_DATABASE(tdb);
    QFETCH(QString, typed);
    QFETCH(QStringList, messages);
    QFETCH(bool, opens);
    QVERIFY(addRow("Acesso.db", {{"Codigo", 9}, {"Conteudo", "abre"}}));
    prompt::ScriptedService prompts;
    typePasswords(prompts, {typed});
    Screen screen;
    QCOMPARE(prompts.dialogsShown().size(), 1);
    QCOMPARE(FormSenha->windowTitle(), QStringLiteral("Entre com a senha 9"));
    QCOMPARE(prompts.texts(), messages);
    if (opens) {
        QVERIFY(screen.isOpen());
        QVERIFY(DMFilial->TFilial.isEditing());
        return;
    }
    QVERIFY(screen.closes());
    QVERIFY(everyRowBrowsing());
    QVERIFY(storedRow("Estoqcfg", 1).isEmpty());
}

// Saving asks the password of code 51; a refused or cancelled one saves nothing and leaves the
// screen in editing.
void TestCadFilial::senhaDeGravacao()
{
    COMPANY_DATABASE(tdb);
    QVERIFY(addRow("Acesso.db", {{"Codigo", 51}, {"Conteudo", "grava"}}));
    const QVariantMap before = storedRow("Filial", 1);
    prompt::ScriptedService prompts;
    Screen screen;
    QVERIFY(screen.isOpen());
    QVERIFY(prompts.dialogsShown().isEmpty()); // code 9 has no password here
    screen.type("NOME", "Alfa Nova");
    typePasswords(prompts, {QString(), "errada", "grava"});

    screen.click(screen->BotaoGravar); // cancelled
    QVERIFY(prompts.texts().isEmpty());
    screen.click(screen->BotaoGravar); // wrong
    QCOMPARE(prompts.texts(), QStringList{"Senha invalida"});
    QVERIFY(screen.isOpen());
    QVERIFY(DMFilial->TFilial.isEditing());
    QCOMPARE(screen->editor("NOME")->text(), QStringLiteral("Alfa Nova"));
    QCOMPARE(storedRow("Filial", 1), before);

    screen.click(screen->BotaoGravar); // right
    QCOMPARE(prompts.texts(), QStringList({"Senha invalida", kSaia}));
    QVERIFY(screen.closes());
    QCOMPARE(storedRow("Filial", 1).value("nome").toString(), QStringLiteral("Alfa Nova"));
}

// The municipality lookup writes the chosen code into the field, which Gravar stores.
void TestCadFilial::pesquisaMunicipio()
{
    COMPANY_DATABASE(tdb);
    QVERIFY(addRow("MUNIC.DB", {{"NoMunicipio", "CANOAS"}, {"CoMunicipio", "4304606"}}));
    QVERIFY(addRow("MUNIC.DB", {{"NoMunicipio", "PORTO ALEGRE"}, {"CoMunicipio", "4314902"}}));
    prompt::ScriptedService prompts;
    Screen screen;
    prompts.onDialog([](QObject *object) {
        auto *dialog = qobject_cast<services::TFoSelecaoMultipla *>(object);
        if (!dialog)
            return 0;
        dialog->FormShow();
        if (!dialog->qrLista()->locate(QStringLiteral("Descricao"), QStringLiteral("CANOAS")))
            return 0;
        dialog->DbgListaDblClick(); // a single choice confirms at once
        return dialog->result();
    });
    screen.click(screen->BotaoPesquisaMunicipio);
    QCOMPARE(prompts.dialogsShown().size(), 1);
    QCOMPARE(screen->DbeCodMunicipio->text(), QStringLiteral("4304606"));
    screen.click(screen->BotaoGravar);
    QVERIFY(screen.closes());
    QCOMPARE(storedRow("Filial", 1).value("codmunicipio").toString(), QStringLiteral("4304606"));
}

QTEST_MAIN(TestCadFilial)
#include "tst_cadfilial.moc"
