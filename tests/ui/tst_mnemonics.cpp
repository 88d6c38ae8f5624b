/*
 * Tests the keyboard-mnemonic helpers and frame fitting. mnemonicOf reads the key letter out of a
 * caption. assignButtonMnemonics gives a window's buttons distinct keys, avoiding keys already
 * held by buddy labels and other widgets, keeping keys that are given, and letting pages of a tab
 * widget reuse keys among themselves. assignMenuMnemonics does this for a bar's menu titles and,
 * separately, within each menu. fitFrameInto moves and shrinks a window's inner rectangle so that
 * its frame stays inside the available area.
 */
#include "ui/mnemonics.h"
#include "ui/windowfit.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

class TestMnemonics : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void keyOfCaption_data();
    void keyOfCaption();
    void buttonsOfAWindow_data();
    void buttonsOfAWindow();
    void givenAgainChangesNothing();
    void pagesOfATabShareKeys();
    void menus();
    void frameKeptOnTheScreen_data();
    void frameKeptOnTheScreen();
};

void TestMnemonics::keyOfCaption_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("key");
    QTest::newRow("first letter") << "&Gravar" << "g";
    QTest::newRow("inside a word") << "Gr&avar" << "a";
    // "&&" is a literal ampersand, not a key marker.
    QTest::newRow("literal ampersand") << "P&&D" << "";
    QTest::newRow("literal then key") << "P&&D &Novo" << "n";
    QTest::newRow("none") << "Gravar" << "";
    // A trailing & has no letter after it, so there is no key.
    QTest::newRow("ampersand at the end") << "Gravar&" << "";
}

void TestMnemonics::keyOfCaption()
{
    QFETCH(QString, caption);
    QFETCH(QString, key);
    const QChar found = ui::mnemonicOf(caption);
    // A null QChar is compared as an empty string, matching the rows that expect no key.
    QCOMPARE(found.isNull() ? QString() : QString(found), key);
}

void TestMnemonics::buttonsOfAWindow_data()
{
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QString>("labelCaption"); // a caption with a buddy, its key kept
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("first letters")
        << QStringList{"Incluir", "Alterar", "Excluir", "Gravar", "Cancelar", "Fechar"}
        << QString() << QStringList{"&Incluir", "&Alterar", "&Excluir", "&Gravar", "&Cancelar",
                                    "&Fechar"};
    // All three captions start with C; only Cancelar keeps it, and the others fall back to other
    // letters.
    QTest::newRow("same first letter: another word, then another letter")
        << QStringList{"Consulta Cnpj", "Cancelar", "Copiar"} << QString()
        << QStringList{"Co&nsulta Cnpj", "&Cancelar", "C&opiar"};
    // The buddy label already holds N, so the button Nome takes o.
    QTest::newRow("key of a label left to it")
        << QStringList{"Nome"} << "&Nome:" << QStringList{"N&ome"};
    // &Sair keeps its given S; &Salvar's given S is already taken, so it moves to a.
    QTest::newRow("a key given twice: the second button gets another")
        << QStringList{"&Sair", "&Salvar"} << QString() << QStringList{"&Sair", "S&alvar"};
    // "A" has only one letter, so it takes it, and "Abc" falls back to b.
    QTest::newRow("a short caption is served first")
        << QStringList{"Abc", "A"} << QString() << QStringList{"A&bc", "&A"};
    QTest::newRow("no letter: left alone")
        << QStringList{"...", "OK"} << QString() << QStringList{"...", "&OK"};
    // É is skipped as a key, so the next letter, x, is taken.
    QTest::newRow("accented letters are not keys")
        << QStringList{"Éxito"} << QString() << QStringList{"É&xito"};
}

void TestMnemonics::buttonsOfAWindow()
{
    QFETCH(QStringList, captions);
    QFETCH(QString, labelCaption);
    QFETCH(QStringList, expected);

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    // The label and its field are added only when the row gives a label caption; the buddy makes
    // the label's key count as taken.
    if (!labelCaption.isEmpty()) {
        auto *label = new QLabel(labelCaption);
        auto *field = new QLineEdit;
        label->setBuddy(field);
        layout->addWidget(label);
        layout->addWidget(field);
    }
    QList<QPushButton *> buttons;
    for (const QString &caption : captions) {
        buttons.append(new QPushButton(caption));
        layout->addWidget(buttons.last());
    }
    ui::assignButtonMnemonics(&window);
    QStringList shown;
    for (const QPushButton *button : buttons)
        shown.append(button->text());
    QCOMPARE(shown, expected);
}

void TestMnemonics::givenAgainChangesNothing()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *save = new QPushButton(QStringLiteral("Gravar"));
    auto *check = new QCheckBox(QStringLiteral("&Gerar"));
    layout->addWidget(check);
    layout->addWidget(save);
    // The check box's given G is taken, so Gravar gets r. A second run must leave G&ravar as it
    // is.
    ui::assignButtonMnemonics(&window);
    QCOMPARE(save->text(), QStringLiteral("G&ravar"));
    ui::assignButtonMnemonics(&window);
    QCOMPARE(save->text(), QStringLiteral("G&ravar"));
    QCOMPARE(check->text(), QStringLiteral("&Gerar"));
}

void TestMnemonics::pagesOfATabShareKeys()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *tabs = new QTabWidget;
    auto *contacts = new QWidget;
    auto *children = new QWidget;
    auto *addContact = new QPushButton(QStringLiteral("Incluir"), contacts);
    auto *addChild = new QPushButton(QStringLiteral("Incluir"), children);
    tabs->addTab(contacts, QStringLiteral("Contatos"));
    tabs->addTab(children, QStringLiteral("Filhos"));
    auto *close = new QPushButton(QStringLiteral("Incluir Tudo"));
    layout->addWidget(tabs);
    layout->addWidget(close);
    ui::assignButtonMnemonics(&window);
    // The window's own button keeps its key on every page; the pages reuse theirs.
    QCOMPARE(close->text(), QStringLiteral("&Incluir Tudo"));
    QCOMPARE(addContact->text(), QStringLiteral("I&ncluir"));
    QCOMPARE(addChild->text(), QStringLiteral("I&ncluir"));
}

void TestMnemonics::menus()
{
    QMenuBar bar;
    QMenu *registers = bar.addMenu(QStringLiteral("Cadastros"));
    QMenu *queries = bar.addMenu(QStringLiteral("Consultas"));
    QAction *clients = registers->addAction(QStringLiteral("Clientes"));
    registers->addSeparator();
    QAction *exit = registers->addAction(QStringLiteral("Sair"));
    QAction *seals = queries->addAction(QStringLiteral("Selos"));
    // Menu titles in the bar share one set of keys: Cadastros takes C, so Consultas takes o.
    ui::assignMenuMnemonics(&bar);
    QCOMPARE(registers->title(), QStringLiteral("&Cadastros"));
    QCOMPARE(queries->title(), QStringLiteral("C&onsultas"));
    // Within each menu on its own: the same letter serves in two menus.
    QCOMPARE(clients->text(), QStringLiteral("&Clientes"));
    QCOMPARE(exit->text(), QStringLiteral("&Sair"));
    QCOMPARE(seals->text(), QStringLiteral("&Selos"));
}

void TestMnemonics::frameKeptOnTheScreen_data()
{
    QTest::addColumn<QRect>("inner");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("placed");

    // The frame adds 4 pixels on the left, right and bottom, and 30 on top for the title bar.
    const QMargins frame(4, 30, 4, 4);
    const QRect screen(0, 0, 1024, 768);
    QTest::newRow("fits: stays") << QRect(100, 100, 600, 400) << frame << screen
                                 << QRect(100, 100, 600, 400);
    // At y 0 the title bar would start at -30, so the window is moved down to 30.
    QTest::newRow("title bar above the screen: moved down")
        << QRect(100, 0, 600, 400) << frame << screen << QRect(100, 30, 600, 400);
    // A width of 1100+8 exceeds 1024, so it shrinks to 1016 at x 4. The height, 720+34 = 754,
    // already fits in 768.
    QTest::newRow("too large: shrunk with its frame")
        << QRect(0, 0, 1100, 720) << frame << screen << QRect(4, 30, 1016, 720);
    // The available area is 960x540: width 960-8 = 952, height 540-34 = 506, placed at 4,30.
    QTest::newRow("too tall and wide at a scaled screen")
        << QRect(-52, -20, 1100, 720) << frame << QRect(0, 0, 960, 540)
        << QRect(4, 30, 952, 506);
    // 900+300+4 = 1204 passes 1024, so x becomes 1024-4-300 = 720.
    QTest::newRow("past the right edge: moved left")
        << QRect(900, 100, 300, 200) << frame << screen << QRect(720, 100, 300, 200);
    // x 1000 lies left of the screen starting at 1024, so it moves to 1024+4 = 1028, and y rises
    // to 30 for the title bar.
    QTest::newRow("second screen beside the first")
        << QRect(1000, 0, 400, 300) << frame << QRect(1024, 0, 1280, 1024)
        << QRect(1028, 30, 400, 300);
}

void TestMnemonics::frameKeptOnTheScreen()
{
    QFETCH(QRect, inner);
    QFETCH(QMargins, frame);
    QFETCH(QRect, available);
    QFETCH(QRect, placed);
    const QRect fitted = ui::fitFrameInto(inner, frame, available);
    QCOMPARE(fitted, placed);
    // For every row, the window plus its frame must lie within the available area.
    QVERIFY(available.contains(fitted.marginsAdded(frame)));
}

// QTEST_MAIN supplies the application and main(); the moc include is needed because Q_OBJECT is
// declared in this .cpp.
QTEST_MAIN(TestMnemonics)
#include "tst_mnemonics.moc"
