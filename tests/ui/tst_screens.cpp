#include "ui/screens.h"

#include <QApplication>
#include <QTest>

namespace {

class Registry : public QWidget
{
public:
    explicit Registry(const QString &caption = QStringLiteral("Cadastro de Marcas"))
    {
        setWindowTitle(caption);
        ++created;
    }
    ~Registry() override { ++destroyed; }

    static inline int created = 0;
    static inline int destroyed = 0;
};

void processDeletions()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TestScreens : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        Registry::created = 0;
        Registry::destroyed = 0;
    }
    void createdOnceAndReleasedOnClose();
    void broughtForward();
    void reopenedInTheTurnItWasClosed();
    void createdBeforehand();
};

void TestScreens::createdOnceAndReleasedOnClose()
{
    QPointer<Registry> foCadMarca;
    Registry *first = ui::showScreen(foCadMarca);
    QVERIFY(first);
    QCOMPARE(foCadMarca.data(), first);
    QVERIFY(first->isVisible());
    QVERIFY(first->isWindow());
    QVERIFY(!first->parent());
    QVERIFY(!first->isModal());
    QVERIFY(first->testAttribute(Qt::WA_DeleteOnClose));

    QCOMPARE(ui::showScreen(foCadMarca), first);
    QCOMPARE(Registry::created, 1);

    QVERIFY(first->close());
    processDeletions();
    QCOMPARE(Registry::destroyed, 1);
    QVERIFY(foCadMarca.isNull());

    Registry *second = ui::showScreen(foCadMarca, QStringLiteral("De novo"));
    QCOMPARE(Registry::created, 2);
    QCOMPARE(second->windowTitle(), QStringLiteral("De novo"));
    QVERIFY(second->isVisible());
    delete second;
}

void TestScreens::broughtForward()
{
    QPointer<Registry> foCadMarca;
    QPointer<Registry> foCadPredio;
    ui::showScreen(foCadMarca);
    QVERIFY(QTest::qWaitForWindowActive(foCadMarca));
    ui::showScreen(foCadPredio);
    QVERIFY(QTest::qWaitForWindowActive(foCadPredio));

    foCadMarca->showMinimized();
    ui::showScreen(foCadMarca);
    QVERIFY(QTest::qWaitForWindowActive(foCadMarca));
    QVERIFY(!foCadMarca->isMinimized());
    QCOMPARE(QApplication::activeWindow(), foCadMarca.data());
    QCOMPARE(Registry::created, 2);
    delete foCadMarca;
    delete foCadPredio;
}

void TestScreens::reopenedInTheTurnItWasClosed()
{
    // Closing only schedules the deletion; a choice before it happens must not show the
    // window that is about to go.
    QPointer<Registry> foCadMarca;
    Registry *first = ui::showScreen(foCadMarca);
    QPointer<Registry> old = first;
    QVERIFY(first->close());
    Registry *second = ui::showScreen(foCadMarca);
    processDeletions();
    QVERIFY(old.isNull());
    QVERIFY(foCadMarca);
    QCOMPARE(foCadMarca.data(), second);
    QVERIFY(second->isVisible());
    QCOMPARE(Registry::created, 2);
    delete second;
}

void TestScreens::createdBeforehand()
{
    // A screen the application creates at start-up is shown as it is, then released on close.
    QPointer<Registry> foCadTipo = new Registry(QStringLiteral("Cadastro de Tipos"));
    QVERIFY(!foCadTipo->isVisible());
    QCOMPARE(ui::showScreen(foCadTipo), foCadTipo.data());
    QVERIFY(foCadTipo->isVisible());
    QCOMPARE(Registry::created, 1);
    QVERIFY(foCadTipo->close());
    processDeletions();
    QVERIFY(foCadTipo.isNull());
}

QTEST_MAIN(TestScreens)
#include "tst_screens.moc"
