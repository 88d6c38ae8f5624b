/*
 * Drives the service-order screen with real key and mouse events on a fresh test database for each
 * backend, then checks the tables and the prompts the screen raised. Screen shows and activates
 * one window and records its prompts. seed writes three register extinguishers and one loose
 * material, and includeOrder opens order 1 through the screen. items and savedLabelCodes turn the
 * item dataset and the saved label file into string lists that QCOMPARE can match. Each test opens
 * its database, seeds it, builds a Screen and then creates an order, in that order, because each
 * step needs the one before.
 */
#include "common/sampletables.h"
#include "common/testdatabase.h"
#include "printing/etiquetas.h"
#include "shell/session.h"
#include "store/prompt.h"
#include "ui/dateedit.h"
#include "ui/lookupcombo.h"
#include "workshop/ordensservico.h"
#include "workshopfixture.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using workshop::TfoOrdensServico;

namespace {

// The screen as the menu opens it, with the prompts scripted.
class Screen
{
public:
    // Key events go to the active window's focus widget, so ready records whether activation
    // happened in time, and every test checks it before typing.
    Screen()
    {
        screen = new TfoOrdensServico;
        screen->show();
        QApplication::setActiveWindow(screen);
        ready = QTest::qWaitForWindowActive(screen);
    }
    ~Screen()
    {
        // screen is a QPointer, so a window that already deleted itself is skipped rather than
        // touched.
        if (screen)
            screen->close();
        // Runs pending deleteLater deletions now, so the window is torn down inside this test and
        // not after the next test has swapped the database.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    TfoOrdensServico *operator->() const { return screen; }

    void type(QLineEdit *edit, const QString &text)
    {
        // Focusing with a tab reason and selecting all makes the typed keys replace the field's
        // text instead of adding to it.
        edit->setFocus(Qt::TabFocusReason);
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    void enter(QLineEdit *edit, const QString &text)
    {
        type(edit, text);
        // Return after the keys, as a scanner sends it, is what makes the screen act on the field.
        QTest::keyClick(edit, Qt::Key_Return);
    }
    void click(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

    // Collects what the screen asks or tells; tests read it through messages() and texts().
    prompt::ScriptedService prompts;
    QPointer<TfoOrdensServico> screen;
    bool ready = false;
};

bool seed()
{
    // Client 10 has orders 1 and 2 in building 1 (A100, A200) and order 1 in building 2 (A300);
    // loose material 7 belongs to JOAO with seal M700. workshopCycle expects those four seals in
    // this order.
    return testing::addExtinguishers({
               {10, 1, "1", "PQS4", "A100", "", {}},
               {10, 1, "2", "PQS4", "A200", "", {}},
               {10, 2, "1", "PQS4", "A300", "", {}},
           }) &&
           testing::addMaterial(7, QStringLiteral("JOAO"), QStringLiteral("PQS4"),
                                QStringLiteral("M700"));
}

// The four ways workshopCycle puts items on the order; Q_DECLARE_METATYPE makes it usable as a
// data column.
enum class Adding { TypedOrder, ScannedCylinder, Building, WalkIn };

// An open order of client 10's building 1, included through the screen.
bool includeOrder(Screen &s)
{
    s.click(s->btIncluir);
    s.type(s->edCliente, QStringLiteral("10"));
    // The building is set on the combo directly instead of being picked with the mouse.
    s->cbPredio->setKeyValue(1);
    s.click(s->btGravarOS);
    // On a fresh database the first order of company 1 must get number 1.
    return s.prompts.messages().isEmpty() &&
           s->qrOrdens.field(QStringLiteral("Num_OS")).asInteger() == 1;
}

// The order's items as "client/building/order", or "DIV n" for a loose cylinder.
QStringList items(store::Dataset &list)
{
    QStringList out;
    for (int row = 0; row < list.recordCount(); ++row) {
        const auto value = [&](const char *field) {
            return list.valueAt(row, list.fieldIndex(QLatin1String(field))).toString();
        };
        // A nonzero Cod_Divers marks a loose cylinder: a row with Cod_Divers 7 gives "DIV 7", and
        // one with 0 gives for example "10/1/2".
        out.append(value("Cod_Divers").toLongLong() != 0
                       ? QStringLiteral("DIV %1").arg(value("Cod_Divers"))
                       : QStringLiteral("%1/%2/%3")
                             .arg(value("Cod_CliFor"), value("Cod_Predio"), value("Num_Ordem")));
    }
    return out;
}

// The codes of the labels the label dialog saves as a thermal printer's file, in print order.
QStringList savedLabelCodes(Screen &s, const QString &path)
{
    // The save question is answered with this path, and texts() records it as "<save file>".
    s.prompts.answerFile(path);
    s.prompts.onDialog([](QObject *dialog) {
        auto *labels = qobject_cast<printing::TfoEtiquetas *>(dialog);
        if (!labels)
            return 0;
        // Only the label dialog is handled: it is set to ZPL output and told to save to a file.
        labels->setModel(printing::LabelModel::Zpl);
        labels->btArquivoClick();
        return 1;
    });
    // The button's mnemonic, typed where the scanner left the focus; the button clicks itself
    // a moment later, as it shows the press.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
    // The first message is taken as the sign that saving has ended; on a timeout the file check
    // below shows the failure.
    QTest::qWaitFor([&] { return !s.prompts.messages().isEmpty(); });
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("<no file>")};
    QStringList codes;
    // Captures the data between "^FDMA," and "^FS"; [^^]* stops at the next caret, so
    // "^FDMA,EXT:10:1:1^FS" gives "EXT:10:1:1".
    static const QRegularExpression field(QStringLiteral("\\^FDMA,([^^]*)\\^FS"));
    for (auto it = field.globalMatch(QString::fromUtf8(file.readAll())); it.hasNext();)
        codes.append(it.next().captured(1));
    return codes;
}

} // namespace

Q_DECLARE_METATYPE(Adding)

class TestOrdensServico : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every order these tests create or scan belongs to company 1.
    void initTestCase() { shell::session().FilialAtual = 1; }
    void workshopCycle_data();
    void workshopCycle();
    void scanLabel_data();
    void scanLabel();
    void orderLabels_data() { testing::addBackendRows(); }
    void orderLabels();
};

void TestOrdensServico::workshopCycle_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<Adding>("adding");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("sealsAfter"); // the register's seals after the conclusion
    // Order "2" changes only A200; CIL1 matches 10/1/1 and 10/2/1, but only building 1's is taken;
    // the building button adds both of building 1; walk-in code 7 changes only M700.
    const QList<std::tuple<const char *, Adding, QString, QStringList>> cases = {
        {"an order number typed", Adding::TypedOrder, "2", {"A100", "NOVO1", "A300", "M700"}},
        {"a cylinder number scanned",
         Adding::ScannedCylinder,
         "CIL1",
         {"NOVO1", "A200", "A300", "M700"}},
        {"every extinguisher of the building",
         Adding::Building,
         "",
         {"NOVO1", "NOVO2", "A300", "M700"}},
        {"a walk-in cylinder", Adding::WalkIn, "7", {"A100", "A200", "A300", "NOVO1"}},
    };
    // One row per backend and case, so each scenario runs on every backend.
    testing::forEachBackend([&](const QString &backend) {
        for (const auto &[name, adding, typed, seals] : cases)
            testing::backendRow(backend, name) << backend << adding << typed << seals;
    });
}

void TestOrdensServico::workshopCycle()
{
    QFETCH(QString, backend);
    QFETCH(Adding, adding);
    QFETCH(QString, typed);
    QFETCH(QStringList, sealsAfter);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    Screen s;
    QVERIFY(s.ready);

    // A new order of client 10's building 1 (a walk-in customer's when adding a loose cylinder).
    s.click(s->btIncluir);
    if (adding == Adding::WalkIn) {
        // A walk-in order takes a customer name instead of a client and a building.
        s.type(s->edAvulsoNome, QStringLiteral("JOAO"));
    } else {
        s.type(s->edCliente, QStringLiteral("10"));
        s->cbPredio->setKeyValue(1);
    }
    s.click(s->btGravarOS);
    QVERIFY2(s.prompts.messages().isEmpty(), qPrintable(s.prompts.texts().join('|')));
    QCOMPARE(s->qrOrdens.field(QStringLiteral("Num_OS")).asInteger(), 1);

    switch (adding) {
    case Adding::TypedOrder:
    case Adding::ScannedCylinder:
        s.enter(s->edNumero, typed);
        break;
    case Adding::Building:
        s.click(s->btPredio);
        break;
    case Adding::WalkIn:
        s.enter(s->edAvulso, typed);
        break;
    }
    QVERIFY2(s.prompts.messages().isEmpty(), qPrintable(s.prompts.texts().join('|')));
    // Building 1 holds two extinguishers, so the building button adds two items; every other way
    // adds one.
    QCOMPARE(s->tbItens.recordCount(), adding == Adding::Building ? 2 : 1);

    // Level 2, approved, a new seal for each item.
    for (int row = 0; row < s->tbItens.recordCount(); ++row) {
        s->tbItens.moveTo(row);
        s.click(s->btAlterarItem);
        s.type(s->edNivel, QStringLiteral("2"));
        s.type(s->edResultado, QStringLiteral("A"));
        // Rows are numbered from 0, so the seals become NOVO1, NOVO2 in row order.
        s.type(s->edSelo, QStringLiteral("NOVO%1").arg(row + 1));
        s.click(s->btGravarItem);
        QVERIFY2(s.prompts.messages().isEmpty(), qPrintable(s.prompts.texts().join('|')));
    }

    // No password is set for the conclusion's access code: it goes on at once.
    s.click(s->btConcluir);
    // The conclusion must raise exactly this one text, with no question in front of it.
    QCOMPARE(s.prompts.texts(), QStringList{QStringLiteral("Ordem de serviço 1 concluída.")});
    QStringList seals = testing::tableSnapshot(QStringLiteral("EXEQUIP"),
                                               QStringLiteral("COD_CLIFOR, COD_PREDIO, NUM_ORDEM"));
    for (QString &row : seals)
        row = row.section(QLatin1Char('|'), 9, 9); // Inmetro
    // The loose material's seal goes last, matching the last entry of each sealsAfter list.
    seals.append(testing::firstRow(QStringLiteral("SELECT SELO FROM EXDIVERS WHERE CODIGO = 7"))
                     .value("selo")
                     .toString());
    QCOMPARE(seals, sealsAfter);
    // A concluded order's situation is "C".
    QCOMPARE(testing::firstRow(QStringLiteral("SELECT SITUACAO FROM ORDSERV WHERE NUM_OS = 1"))
                 .value("situacao")
                 .toString(),
             QStringLiteral("C"));
}

void TestOrdensServico::scanLabel_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("scanned");
    QTest::addColumn<QStringList>("itemsAfter");
    QTest::addColumn<QString>("message"); // a part of the one message shown; empty: none
    // Labels read "EXT:client:building:order" or "DIV:code"; the order is client 10's building 1,
    // so 10:2:1 and client 20 are refused.
    const QList<std::tuple<const char *, QString, QStringList, QString>> cases = {
        {"an extinguisher's label", "EXT:10:1:2", {"10/1/2"}, ""},
        {"a loose cylinder's label", "DIV:7", {"DIV 7"}, ""},
        {"another client's label", "EXT:20:1:1", {}, "outro cliente: 20"},
        {"an extinguisher not registered", "EXT:10:1:99", {}, "Extintor não cadastrado"},
        {"a loose cylinder not registered", "DIV:99", {}, "Material avulso 99 não cadastrado"},
        {"another building than the order's", "EXT:10:2:1", {}, "é do prédio 2"},
    };
    testing::forEachBackend([&](const QString &backend) {
        for (const auto &[name, scanned, itemsAfter, message] : cases)
            testing::backendRow(backend, name) << backend << scanned << itemsAfter << message;
    });
}

void TestOrdensServico::scanLabel()
{
    QFETCH(QString, backend);
    QFETCH(QString, scanned);
    QFETCH(QStringList, itemsAfter);
    QFETCH(QString, message);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    // Client 20 needs a registered extinguisher so that case meets the other-client refusal and
    // not the not-registered one.
    QVERIFY(testing::addExtinguishers({{20, 1, "1", "PQS4", "B100", "", {}}}));
    Screen s;
    QVERIFY(s.ready);
    QVERIFY2(includeOrder(s), qPrintable(s.prompts.texts().join('|')));

    // As a USB scanner sends it: the code's keys, then Enter.
    s.enter(s->edNumero, scanned);
    QCOMPARE(items(s->tbItens), itemsAfter);
    // The field keeps focus whether the scan is accepted or refused, so the next scan can follow
    // without a click.
    QVERIFY(s->edNumero->hasFocus());
    if (message.isEmpty()) {
        QVERIFY2(s.prompts.messages().isEmpty(), qPrintable(s.prompts.texts().join('|')));
        // An accepted scan empties the field.
        QVERIFY(s->edNumero->text().isEmpty());
    } else {
        QCOMPARE(s.prompts.messages().size(), 1);
        QVERIFY2(s.prompts.texts().first().contains(message),
                 qPrintable(s.prompts.texts().first()));
        // What was read stays, selected, for the next scan to replace.
        QCOMPARE(s->edNumero->selectedText(), scanned);
    }
}

void TestOrdensServico::orderLabels()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    Screen s;
    QVERIFY(s.ready);
    QVERIFY2(includeOrder(s), qPrintable(s.prompts.texts().join('|')));
    // Scanned out of key order, so the expected result shows the dialog's own ordering.
    for (const char *code : {"DIV:7", "EXT:10:1:2", "EXT:10:1:1"})
        s.enter(s->edNumero, QString::fromLatin1(code));
    QVERIFY2(s.prompts.messages().isEmpty(), qPrintable(s.prompts.texts().join('|')));

    QTemporaryDir folder;
    const QStringList codes = savedLabelCodes(s, folder.filePath(QStringLiteral("etiquetas.zpl")));
    // Only the question where to save; the register's in key order, then the loose one.
    QCOMPARE(s.prompts.texts(), QStringList{"<save file>"});
    // Register labels come sorted by order number, and the loose cylinder comes after them,
    // whatever the scan order was.
    QCOMPARE(codes, (QStringList{"EXT:10:1:1", "EXT:10:1:2", "DIV:7"}));
}

QTEST_MAIN(TestOrdensServico)
#include "tst_ordensservico.moc"
