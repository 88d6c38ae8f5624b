#include "store/ondemandlibrary.h"

#include <QTest>

#include <cstring>

// Declared only: no library of this process has it.
extern "C" int extintorAbsentFunction(int value);

namespace present {
store::OnDemandLibrary &library()
{
    static store::OnDemandLibrary c("c", 6, "do sistema");
    return c;
}
EXTINTOR_ON_DEMAND(library, strlen)
} // namespace present

namespace absent {
store::OnDemandLibrary &library()
{
    static store::OnDemandLibrary missing("extintor-sem-biblioteca", 1, "de teste");
    return missing;
}
EXTINTOR_ON_DEMAND(library, extintorAbsentFunction)
} // namespace absent

// A library opened when first needed: found, its functions called through it; missing, a
// message in Portuguese that names it, and calls that answer nothing instead of crashing.
class TestOnDemandLibrary : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void presentLibraryIsCalled()
    {
        QString error;
        QVERIFY2(present::library().load(&error), qPrintable(error));
        QCOMPARE(present::strlen("extintor"), std::size_t(8));
    }

    void missingLibraryIsNamed()
    {
        QString error;
        QVERIFY(!absent::library().load(&error));
        QVERIFY2(error.startsWith(QStringLiteral("A biblioteca de teste")), qPrintable(error));
        QVERIFY2(error.contains(QStringLiteral("extintor-sem-biblioteca")), qPrintable(error));
        QVERIFY(!absent::library().function("extintorAbsentFunction"));
        QCOMPARE(absent::extintorAbsentFunction(7), 0);
        // Asked again, the same answer, without trying anew.
        QString again;
        QVERIFY(!absent::library().load(&again));
        QCOMPARE(again, error);
    }
};

QTEST_GUILESS_MAIN(TestOnDemandLibrary)
#include "tst_ondemandlibrary.moc"
