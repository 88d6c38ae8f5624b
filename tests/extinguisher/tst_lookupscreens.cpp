/*
 * Drives the four lookup registry screens, predio, marca, modelo and tipo, through their buttons
 * and checks the enabled controls, the proposed or typed codes, the prompts shown and the rows
 * stored. Each test creates a database with TEST_DATABASE and seeds rows straight into the table
 * with addRows. It then opens a screen with Opened, acts through click and type, and reads the
 * result back with storedRows through a separate table. A prompt::ScriptedService is set up before
 * the screen acts: answer() queues the reply to the next question, and texts() and messages()
 * record what was shown. Control states are compared as the short strings built by controls().
 */
#include "common/testdatabase.h"
#include "extinguisher/lookupscreens.h"
#include "store/prompt.h"
#include "store/table.h"
#include "ui/datasetgrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace extinguisher;

namespace {

// The four registries by a short name, for tables of cases.
std::unique_ptr<LookupRegistry> makeRegistry(const QString &which)
{
    // An unknown name returns a null pointer, and configOf and Opened dereference the result
    // without a check, so callers must pass one of these four names.
    if (which == QLatin1String("predio"))
        return std::make_unique<TFoCadPredio>();
    if (which == QLatin1String("marca"))
        return std::make_unique<TFoCadMarca>();
    if (which == QLatin1String("modelo"))
        return std::make_unique<TFoCadModelo>();
    if (which == QLatin1String("tipo"))
        return std::make_unique<TFoCadTipo>();
    return {};
}

LookupRegistryConfig configOf(const QString &which)
{
    // Builds a screen only to read its configuration; the temporary registry is destroyed once the
    // copy of the config is returned.
    return makeRegistry(which)->config();
}

// A code of the right kind for the registry: a number or a text.
QVariant codeValue(const LookupRegistryConfig &config, int number)
{
    // Computed-code registries store integers and the others store text, so codeValue(config, 7)
    // gives 7 or "C7". The typed codes "C1" and "C2" in typedCode follow the same form.
    if (config.computedCode)
        return number;
    return QStringLiteral("C%1").arg(number);
}

// Writes rows straight to the table, as another workstation would.
bool addRows(const LookupRegistryConfig &config, const QList<int> &codes)
{
    // Uses its own Table rather than the screen's, so rows written after a screen has opened are
    // changes the screen did not make. It stops at the first failing step and returns false, and
    // rows posted before that point stay. An empty list writes nothing and returns true.
    store::Table table(QStringLiteral("NORVAK"), config.tableName);
    if (!table.open())
        return false;
    for (int code : codes) {
        // Each seeded row gets the description "Linha <code>", which later comparisons such as
        // "C1=Linha 1" depend on.
        if (!table.append() || !table.field(config.codeField).setValue(codeValue(config, code)) ||
            !table.field(QStringLiteral("Descricao"))
                 .setAsString(QStringLiteral("Linha %1").arg(code)) ||
            !table.post())
            return false;
    }
    return true;
}

// The rows of the table as stored, "code=description" in code order.
QStringList storedRows(const LookupRegistryConfig &config)
{
    // Reads through a fresh table so that only posted data counts, not anything still held in the
    // screen's editors.
    store::Table table(QStringLiteral("NORVAK"), config.tableName);
    QStringList out;
    if (!table.open())
        return {QStringLiteral("<not open>")};
    for (table.first(); !table.eof(); table.next()) {
        out.append(table.field(config.codeField).asString() + QLatin1Char('=') +
                   table.field(QStringLiteral("Descricao")).asString());
    }
    return out;
}

// Which of Incluir, Alterar, Excluir, Gravar, Cancelar, Fechar are enabled, as "IAEGCF" with
// '-' for a disabled one, then whether grid and edit panel are enabled ("g", "p").
QString controls(const LookupRegistry &screen)
{
    QString out;
    // The order of this array must match the letters "IAEGCF", because index i picks both the
    // button and its letter.
    const QPushButton *buttons[] = {screen.BotaoIncluir, screen.BotaoAlterar,  screen.BotaoExcluir,
                                    screen.BotaoGravar,  screen.BotaoCancelar, screen.BotaoFechar};
    for (int i = 0; i < 6; ++i)
        out += buttons[i]->isEnabled() ? QLatin1Char("IAEGCF"[i]) : QLatin1Char('-');
    out += QLatin1Char(' ');
    out += screen.DBGrid1->isEnabled() ? QLatin1Char('g') : QLatin1Char('-');
    out += screen.Panel1->isEnabled() ? QLatin1Char('p') : QLatin1Char('-');
    return out;
}

void click(QPushButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

// Replaces the text of an editor as the user would.
void type(QLineEdit *edit, const QString &text)
{
    // QVERIFY returns from this void helper only; the calling test keeps running after a failure
    // here, and the failure is still recorded.
    QVERIFY(edit);
    QVERIFY(edit->isEnabled());
    edit->setFocus();
    // Selecting everything and pressing Delete, rather than calling setText, clears the editor
    // through key input, the same route the typed text then takes.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// A registry open on screen over a fresh database.
struct Opened
{
    // Takes ownership of a new screen, shows it, and makes it the active window, so that checks
    // through QApplication::focusWidget see the screen's editors.
    explicit Opened(const QString &which) : screen(makeRegistry(which))
    {
        screen->show();
        QApplication::setActiveWindow(screen.get());
    }
    // Owns the screen until the scope ends; closingWhileEditing releases it by hand because that
    // screen deletes itself when it closes.
    std::unique_ptr<LookupRegistry> screen;
    LookupRegistry *operator->() const { return screen.get(); }
    LookupRegistry &operator*() const { return *screen; }
};

// Incluir, Alterar, Excluir and Fechar are enabled, and so is the grid, while the edit panel is
// disabled.
const QString browsingWithRow = QStringLiteral("IAE--F g-");
// With no rows, only Incluir and Fechar stay enabled.
const QString browsingEmpty = QStringLiteral("I----F g-");
// While editing, only Gravar and Cancelar are enabled, and the panel is enabled in place of the
// grid.
const QString editing = QStringLiteral("---GC- -p");

} // namespace

// Each test slot is paired with a _data slot whose rows QTest runs one by one.
class TestLookupScreens : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void nextCode_data();
    void nextCode();
    void screensOfTheMenu_data();
    void screensOfTheMenu();
    void computedCode_data();
    void computedCode();
    void codeLimitRefused_data();
    void codeLimitRefused();
    void typedCode_data();
    void typedCode();
    void alterKeepsTheCode_data();
    void alterKeepsTheCode();
    void deleteQuestion_data();
    void deleteQuestion();
    void cancel_data();
    void cancel();
    void closingWhileEditing_data();
    void closingWhileEditing();
};

void TestLookupScreens::nextCode_data()
{
    QTest::addColumn<qint64>("last");
    // An expected 0 stands for a refused code, because the test maps std::nullopt to 0 with
    // value_or.
    QTest::addColumn<int>("next"); // 0: refused
    QTest::newRow("empty list") << qint64(0) << 1;
    QTest::newRow("after 7") << qint64(7) << 8;
    // The proposal is the last code plus one, up to 32767; a last code of 32767 gets no proposal.
    QTest::newRow("last that fits") << qint64(32766) << 32767;
    QTest::newRow("limit reached") << qint64(32767) << 0;
    // Negative codes follow the same rule: last -32768 gives -32767.
    QTest::newRow("negative codes") << qint64(-32768) << -32767;
}

void TestLookupScreens::nextCode()
{
    QFETCH(qint64, last);
    QFETCH(int, next);
    const std::optional<int> code = nextLookupCode(last);
    // value_or(0) cannot tell a refusal from a proposed 0, and no row expects 0 as a real code.
    QCOMPARE(code.value_or(0), next);
}

void TestLookupScreens::screensOfTheMenu_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("editors");
    // The editors column lists object names that editor() must find: marca and tipo use DBEdit1
    // for the code the user types, while predio and modelo show the code in EdCodigo.
    QTest::newRow("predio") << "predio"
                            << "Cadastro de Predios"
                            << "EXPREDIO.db" << QStringList{"Codigo", "Descricao"}
                            << QStringList{"EdCodigo", "DbEdDescricao"};
    QTest::newRow("marca") << "marca"
                           << "Cadastro de Marcas"
                           << "EXMARCA.db" << QStringList{"Codigo", "Descrição"}
                           << QStringList{"DBEdit1", "DbEdDescricao"};
    QTest::newRow("modelo") << "modelo"
                            << "Cadastro de Modelos"
                            << "EXMODELO.db" << QStringList{"Codigo", "Descricao"}
                            << QStringList{"EdCodigo", "DbEdDescricao"};
    QTest::newRow("tipo") << "tipo"
                          << "Cadastro de Tipos"
                          << "EXTIPO.db"
                          << QStringList{"Codigo", "Abreviatura", "Descricao", "Capacidade",
                                         "Observação"}
                          << QStringList{"DBEdit1", "DbEdAbrev", "DBEdit2", "DBEdit3", "DBEdit4"};
}

// Each screen opens its table on show in Browsing, lists its columns, and closes it on close.
void TestLookupScreens::screensOfTheMenu()
{
    QFETCH(QString, which);
    QFETCH(QString, caption);
    QFETCH(QString, table);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, editors);
    TEST_DATABASE(tdb, QStringLiteral("sqlite"));
    prompt::ScriptedService prompts;
    // Ownership goes to a QPointer because Fechar deletes the screen later; the guarded pointer
    // turns null once that deletion has run.
    QPointer<LookupRegistry> screen = makeRegistry(which).release();
    QCOMPARE(screen->windowTitle(), caption);
    QCOMPARE(screen->config().tableName, table);
    // The table is expected to be closed until show() opens it.
    QVERIFY(!screen->table()->isOpen());
    screen->show();
    QVERIFY(screen->table()->isOpen());
    QCOMPARE(controls(*screen), browsingEmpty);
    QStringList shown;
    for (int c = 0; c < screen->DBGrid1->model()->columnCount(); ++c)
        shown.append(screen->DBGrid1->model()->headerData(c, Qt::Horizontal).toString());
    QCOMPARE(shown, titles);
    for (const QString &name : editors)
        QVERIFY2(screen->editor(name), qPrintable(name));
    // Fechar releases the screen.
    click(screen->BotaoFechar);
    // Deferred deletions run only from the event loop, so they are flushed by hand here before
    // checking that the screen is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(screen.isNull());
    // Closing from browsing must ask nothing.
    QVERIFY(prompts.texts().isEmpty());
}

void TestLookupScreens::computedCode_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("which");
    QTest::addColumn<QList<int>>("before");    // codes present when the screen opens
    QTest::addColumn<QList<int>>("meanwhile"); // codes another workstation adds after that
    QTest::addColumn<int>("expected");
    // Every backend is crossed with the two computed-code registries and four cases, named
    // "backend/which/case".
    const QStringList backends = testing::testBackends();
    for (const QString &backend : backends) {
        for (const char *which : {"predio", "modelo"}) {
            // The lambda returns the QTestData reference so each case can stream its remaining
            // values after the backend and the registry.
            const auto row = [&](const char *name) -> QTestData & {
                return QTest::addRow("%s/%s/%s", qPrintable(backend), which, name)
                       << backend << QString::fromLatin1(which);
            };
            row("empty") << QList<int>{} << QList<int>{} << 1;
            row("after 1 2 7") << QList<int>{1, 2, 7} << QList<int>{} << 8;
            // Code 5 is written after the screen opens, and 6 is expected. Incluir must therefore
            // read the current last code from storage, not a value read when the screen opened.
            row("added elsewhere") << QList<int>{1, 2} << QList<int>{5} << 6;
            row("near the limit") << QList<int>{32766} << QList<int>{} << 32767;
        }
    }
}

// Incluir proposes the last code + 1, Gravar stores it; deleting it and including again gives
// the same code back.
void TestLookupScreens::computedCode()
{
    QFETCH(QString, backend);
    QFETCH(QString, which);
    QFETCH(QList<int>, before);
    QFETCH(QList<int>, meanwhile);
    QFETCH(int, expected);
    TEST_DATABASE(tdb, backend);
    const LookupRegistryConfig config = configOf(which);
    // These rows exist before the screen opens; the meanwhile rows are added only after Opened.
    QVERIFY(addRows(config, before));
    prompt::ScriptedService prompts;
    Opened screen(which);
    QVERIFY(addRows(config, meanwhile));

    click(screen->BotaoIncluir);
    QCOMPARE(controls(*screen), editing);
    // The proposed code is already in the table's field before Gravar, and it appears in EdCodigo,
    // which stays disabled while focus moves to the description.
    QCOMPARE(screen->table()->field(config.codeField).asInteger(), expected);
    QLineEdit *shownCode = screen->editor(QStringLiteral("EdCodigo"));
    QCOMPARE(shownCode->text(), QString::number(expected));
    QVERIFY(!shownCode->isEnabled());
    QCOMPARE(QApplication::focusWidget(), screen->editor(QStringLiteral("DbEdDescricao")));
    type(screen->editor(QStringLiteral("DbEdDescricao")), QStringLiteral("Bloco Novo"));
    click(screen->BotaoGravar);
    // An empty list of texts means Gravar asked nothing and reported no error.
    QCOMPARE(prompts.texts(), QStringList());
    QCOMPARE(controls(*screen), browsingWithRow);
    const QString saved = QStringLiteral("%1=Bloco Novo").arg(expected);
    QCOMPARE(storedRows(config).last(), saved);
    QCOMPARE(screen->table()->field(config.codeField).asInteger(), expected);

    // The Yes answer is queued before the click, because Excluir asks for confirmation.
    prompts.answer(prompt::Yes);
    click(screen->BotaoExcluir);
    QVERIFY(!storedRows(config).contains(saved));
    click(screen->BotaoIncluir);
    // Deleting the saved row brings the last code back to its old value, so the same code is
    // proposed again: in "after 1 2 7", 8 is saved, deleted, and then proposed again. Cancelar
    // then leaves editing.
    QCOMPARE(screen->table()->field(config.codeField).asInteger(), expected);
    click(screen->BotaoCancelar);
}

void TestLookupScreens::codeLimitRefused_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("which");
    for (const QString &backend : testing::testBackends()) {
        for (const char *which : {"predio", "modelo"})
            QTest::addRow("%s/%s", qPrintable(backend), which) << backend << QString(which);
    }
}

// Past 32767 no code fits the field: the include is refused with a message, nothing is added.
void TestLookupScreens::codeLimitRefused()
{
    QFETCH(QString, backend);
    QFETCH(QString, which);
    TEST_DATABASE(tdb, backend);
    const LookupRegistryConfig config = configOf(which);
    // With 32767 stored as the last code, no next code exists, so Incluir must refuse.
    QVERIFY(addRows(config, {3, 32767}));
    prompt::ScriptedService prompts;
    Opened screen(which);
    click(screen->BotaoIncluir);
    // The refusal is the single message built by lookupCodesExhaustedMessage for the last code,
    // and the next line checks that the number appears in its text.
    QCOMPARE(prompts.texts(), QStringList{lookupCodesExhaustedMessage(32767)});
    QVERIFY(prompts.texts().constFirst().contains(QLatin1String("32767")));
    QCOMPARE(controls(*screen), browsingWithRow);
    // Neither the screen's dataset nor storage gains a row, and the screen stays in browsing.
    QCOMPARE(screen->table()->recordCount(), 2);
    QCOMPARE(storedRows(config).size(), 2);
}

void TestLookupScreens::typedCode_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("which");
    for (const QString &backend : testing::testBackends()) {
        for (const char *which : {"marca", "tipo"})
            QTest::addRow("%s/%s", qPrintable(backend), which) << backend << QString(which);
    }
}

// The user types the code; a code already used or a blank one is refused by Gravar with the
// row left in editing as typed, and a corrected code is then saved.
void TestLookupScreens::typedCode()
{
    QFETCH(QString, backend);
    QFETCH(QString, which);
    TEST_DATABASE(tdb, backend);
    const LookupRegistryConfig config = configOf(which);
    QVERIFY(addRows(config, {1}));
    prompt::ScriptedService prompts;
    Opened screen(which);
    QLineEdit *code = screen->editor(QStringLiteral("DBEdit1"));
    // The description editor sits at index 1 of editFields for marca and at index 2 for tipo,
    // following the column titles where tipo has Abreviatura before Descricao.
    QLineEdit *name = screen->editor(config.editFields.at(which == "marca" ? 1 : 2).objectName);

    click(screen->BotaoIncluir);
    QCOMPARE(controls(*screen), editing);
    QCOMPARE(QApplication::focusWidget(), code);
    QVERIFY(code->isEnabled());

    // Blank code.
    type(name, QStringLiteral("Sem codigo"));
    click(screen->BotaoGravar);
    // A blank code gives exactly one message, of the Error kind, and its text names the code
    // field.
    QCOMPARE(prompts.messages().size(), 1);
    QCOMPARE(prompts.messages().constFirst().kind, prompt::Kind::Error);
    QVERIFY2(prompts.texts().constFirst().contains(config.codeField),
             qPrintable(prompts.texts().constFirst()));
    // After a refusal the screen stays in editing, so the user can correct the row without typing
    // it again.
    QCOMPARE(controls(*screen), editing);
    prompts.clear();

    // Code in use.
    type(code, QStringLiteral("C1"));
    click(screen->BotaoGravar);
    // The duplicate-key message separates its two parts with "\r" and names the table, and it is
    // shown as Information rather than Error.
    const QString violation =
        QStringLiteral("Registro ja existe - Key violation.\rTabela : ") + config.tableName;
    QCOMPARE(prompts.texts(), QStringList{violation});
    QCOMPARE(prompts.messages().constFirst().kind, prompt::Kind::Information);
    QCOMPARE(controls(*screen), editing);
    QVERIFY(screen->table()->isEditing());
    // Both editors keep what was typed after the key violation, and the table stays in edit state.
    QCOMPARE(code->text(), QStringLiteral("C1"));
    QCOMPARE(name->text(), QStringLiteral("Sem codigo"));
    prompts.clear();

    // Corrected.
    type(code, QStringLiteral("C2"));
    click(screen->BotaoGravar);
    QCOMPARE(prompts.texts(), QStringList());
    QCOMPARE(controls(*screen), browsingWithRow);
    // The seeded row comes first and the corrected row is added as C2, in code order.
    QCOMPARE(storedRows(config), (QStringList{"C1=Linha 1", "C2=Sem codigo"}));
}

void TestLookupScreens::alterKeepsTheCode_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("focused");
    for (const QString &backend : testing::testBackends()) {
        const auto row = [&](const char *which, const char *focused) {
            QTest::addRow("%s/%s", qPrintable(backend), which)
                << backend << QString(which) << QString(focused);
        };
        row("predio", "DbEdDescricao");
        row("marca", "DbEdDescricao");
        row("modelo", "DbEdDescricao");
        row("tipo", "DbEdAbrev");
    }
}

// Alterar focuses the registry's field and locks the code; Gravar writes the change.
void TestLookupScreens::alterKeepsTheCode()
{
    QFETCH(QString, backend);
    QFETCH(QString, which);
    QFETCH(QString, focused);
    TEST_DATABASE(tdb, backend);
    const LookupRegistryConfig config = configOf(which);
    QVERIFY(addRows(config, {1, 2}));
    prompt::ScriptedService prompts;
    Opened screen(which);
    // Moves to the last row, code 2, so Alterar edits that row.
    screen->table()->last();

    click(screen->BotaoAlterar);
    QCOMPARE(controls(*screen), editing);
    QCOMPARE(screen->table()->state(), store::DatasetState::Edit);
    QCOMPARE(QApplication::focusWidget(), screen->editor(focused));
    // Only the typed-code registries have DBEdit1. There the code editor is disabled, so typing
    // "X" into it must leave "C2" unchanged; for the other registries editor() returns null and
    // the check is skipped.
    if (QLineEdit *code = screen->editor(QStringLiteral("DBEdit1"))) {
        QVERIFY(!code->isEnabled());
        QTest::keyClicks(code, QStringLiteral("X"));
        QCOMPARE(code->text(), QStringLiteral("C2"));
    }
    // tipo has no DbEdDescricao, so its description editor DBEdit2 is used instead.
    type(screen->editor(QStringLiteral("DbEdDescricao")) ? screen->editor("DbEdDescricao")
                                                         : screen->editor("DBEdit2"),
         QStringLiteral("Renomeado"));
    click(screen->BotaoGravar);
    QCOMPARE(prompts.texts(), QStringList());
    QCOMPARE(controls(*screen), browsingWithRow);
    // codeValue renders the expected code as "1" or "C1" according to whether the registry
    // computes its codes.
    const QString first = codeValue(config, 1).toString() + QStringLiteral("=Linha 1");
    const QString second = codeValue(config, 2).toString() + QStringLiteral("=Renomeado");
    QCOMPARE(storedRows(config), (QStringList{first, second}));

    // After an alteration, a new brand or type can have its code typed again.
    click(screen->BotaoIncluir);
    // Alterar disabled the code editor, so a following Incluir must enable it again for registries
    // whose code is typed.
    if (QLineEdit *code = screen->editor(QStringLiteral("DBEdit1")))
        QVERIFY(code->isEnabled());
    click(screen->BotaoCancelar);
}

void TestLookupScreens::deleteQuestion_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("question");
    for (const QString &backend : testing::testBackends()) {
        const auto row = [&](const char *which, const char *question) {
            QTest::addRow("%s/%s", qPrintable(backend), which)
                << backend << QString(which) << QString::fromUtf8(question);
        };
        row("predio", "Confirma eliminação deste predio ?");
        row("marca", "Confirma eliminação desta marca ?");
        row("modelo", "Confirma eliminação deste modelo ?");
        row("tipo", "Confirma eliminação deste tipo ?");
    }
}

// Excluir asks; No keeps the row, Yes deletes it from the table.
void TestLookupScreens::deleteQuestion()
{
    QFETCH(QString, backend);
    QFETCH(QString, which);
    QFETCH(QString, question);
    TEST_DATABASE(tdb, backend);
    const LookupRegistryConfig config = configOf(which);
    QVERIFY(addRows(config, {1, 2}));
    prompt::ScriptedService prompts;
    Opened screen(which);
    // Starts on code 1, so each Excluir removes the first remaining row.
    screen->table()->first();
    const QString first = codeValue(config, 1).toString() + QStringLiteral("=Linha 1");
    const QString second = codeValue(config, 2).toString() + QStringLiteral("=Linha 2");

    prompts.answer(prompt::No);
    click(screen->BotaoExcluir);
    QCOMPARE(prompts.texts(), QStringList{question});
    QCOMPARE(prompts.messages().constFirst().kind, prompt::Kind::Confirmation);
    // The question is a Confirmation offering exactly Yes and No.
    QCOMPARE(prompts.messages().constFirst().buttons, prompt::Yes | prompt::No);
    QCOMPARE(storedRows(config), (QStringList{first, second}));
    prompts.clear();

    prompts.answer(prompt::Yes);
    click(screen->BotaoExcluir);
    QCOMPARE(prompts.texts(), QStringList{question});
    QCOMPARE(storedRows(config), QStringList{second});
    // After the first deletion row 2 remains, so the controls stay at browsingWithRow; deleting it
    // too leaves the empty-table state.
    QCOMPARE(controls(*screen), browsingWithRow);
    prompts.clear();

    prompts.answer(prompt::Yes);
    click(screen->BotaoExcluir);
    QCOMPARE(storedRows(config), QStringList());
    QCOMPARE(controls(*screen), browsingEmpty);
}

void TestLookupScreens::cancel_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<bool>("alter"); // else include
    // Each registry is tried both after Incluir and after Alterar, on sqlite only.
    for (const char *which : {"predio", "marca", "modelo", "tipo"}) {
        QTest::addRow("%s/include", which) << QString(which) << false;
        QTest::addRow("%s/alter", which) << QString(which) << true;
    }
}

// Cancelar drops what was typed and goes back to browsing; the table is unchanged.
void TestLookupScreens::cancel()
{
    QFETCH(QString, which);
    QFETCH(bool, alter);
    TEST_DATABASE(tdb, QStringLiteral("sqlite"));
    const LookupRegistryConfig config = configOf(which);
    QVERIFY(addRows(config, {1}));
    const QStringList before = storedRows(config);
    prompt::ScriptedService prompts;
    Opened screen(which);
    QLineEdit *description = screen->editor(QStringLiteral("DbEdDescricao"))
                                 ? screen->editor(QStringLiteral("DbEdDescricao"))
                                 : screen->editor(QStringLiteral("DBEdit2"));

    click(alter ? screen->BotaoAlterar : screen->BotaoIncluir);
    // A typed-code registry needs a code typed on include; a computed code is filled in, and on
    // alter the code is locked.
    if (!config.computedCode && !alter)
        type(screen->editor(QStringLiteral("DBEdit1")), QStringLiteral("NOVO"));
    type(description, QStringLiteral("Digitado"));
    click(screen->BotaoCancelar);
    QCOMPARE(prompts.texts(), QStringList());
    QCOMPARE(controls(*screen), browsingWithRow);
    QCOMPARE(screen->table()->recordCount(), 1);
    // After Cancelar the editor shows the stored description of the current row again, not the
    // text typed before cancelling.
    QCOMPARE(description->text(), QStringLiteral("Linha 1"));
    QCOMPARE(storedRows(config), before);
}

void TestLookupScreens::closingWhileEditing_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QStringList>("stored");
    for (const QString &backend : testing::testBackends()) {
        testing::backendRow(backend, "Sim saves the row")
            << backend << int(prompt::Yes) << true << QStringList{"ZZ=Digitada"};
        testing::backendRow(backend, "Não leaves nothing behind")
            << backend << int(prompt::No) << true << QStringList();
        testing::backendRow(backend, "Cancelar keeps the typing")
            << backend << int(prompt::Cancel) << false << QStringList();
    }
}

// Closing the window in the middle of an include asks what to do with the typing; the next
// opening starts afresh.
void TestLookupScreens::closingWhileEditing()
{
    QFETCH(QString, backend);
    QFETCH(int, answer);
    QFETCH(bool, closed);
    QFETCH(QStringList, stored);
    TEST_DATABASE(tdb, backend);
    const LookupRegistryConfig config = configOf(QStringLiteral("marca"));
    prompt::ScriptedService prompts;
    {
        Opened screen(QStringLiteral("marca"));
        click(screen->BotaoIncluir);
        type(screen->editor(QStringLiteral("DBEdit1")), QStringLiteral("ZZ"));
        // Typed and not yet left: the question knows of it too.
        screen->editor(QStringLiteral("DbEdDescricao"))->setFocus();
        QTest::keyClicks(screen->editor(QStringLiteral("DbEdDescricao")),
                         QStringLiteral("Digitada"));
        prompts.answer(prompt::Button(answer));
        // QWidget::close returns false when the close is refused, which is the expected result for
        // a Cancel answer.
        QCOMPARE(screen->close(), closed);
        QCOMPARE(prompts.texts(), QStringList{"Deseja gravar as alterações?"});
        QCOMPARE(storedRows(config), stored);
        // When the close was refused, the typing must still be there. Cancelar then leaves
        // editing, after which close succeeds without a question.
        if (!closed) {
            QVERIFY(screen->table()->isEditing());
            QCOMPARE(screen->editor(QStringLiteral("DBEdit1"))->text(), QStringLiteral("ZZ"));
            QCOMPARE(screen->editor(QStringLiteral("DbEdDescricao"))->text(),
                     QStringLiteral("Digitada"));
            click(screen->BotaoCancelar);
            prompts.clear();
            QVERIFY(screen->close());
        }
        // Closing the window is expected to close the table, in every branch.
        QVERIFY(!screen->table()->isOpen());
        // Releasing stops the unique_ptr from deleting the screen a second time when the block
        // ends, and sendPostedEvents runs the screen's own pending deletion.
        screen.screen.release(); // deleted on close
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    prompts.clear();
    Opened again(QStringLiteral("marca"));
    // A fresh screen shows the row only if Yes saved it; opening it must ask nothing.
    QCOMPARE(controls(*again), stored.isEmpty() ? browsingEmpty : browsingWithRow);
    QCOMPARE(prompts.texts(), QStringList());
}

QTEST_MAIN(TestLookupScreens)
#include "tst_lookupscreens.moc"
