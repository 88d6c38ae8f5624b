#include "common/noprompts.h"
#include "common/queryrows.h"
#include "common/sampletables.h"
#include "common/testdatabase.h"
#include "partners/atualizacodmunicipio.h"

#include <QTest>

using namespace partners;

namespace {

using testing::addRow;

bool addPartner(int filial, int code, const QString &estado, const QString &cidade,
                const QString &codMunicipio, const QString &estEnt = {}, const QString &cidEnt = {})
{
    return addRow(QStringLiteral("CLIFOR.DB"), {{QStringLiteral("Filial"), filial},
                                                {QStringLiteral("Cod_Clifor"), code},
                                                {QStringLiteral("ESTADO"), estado},
                                                {QStringLiteral("CIDADE"), cidade},
                                                {QStringLiteral("CodMunicipio"), codMunicipio},
                                                {QStringLiteral("EST_ENT"), estEnt},
                                                {QStringLiteral("CID_ENT"), cidEnt}});
}

bool addMunicipality(const QString &code, const QString &name)
{
    return addRow(QStringLiteral("MUNIC.DB"), {{QStringLiteral("CoMunicipio"), code},
                                               {QStringLiteral("NoMunicipio"), name},
                                               {QStringLiteral("CoCep"), QStringLiteral("90000")}});
}

bool addReferenceAndPartners()
{
    return addRow(QStringLiteral("UF.DB"),
                  {{QStringLiteral("SgUf"), "RS"}, {QStringLiteral("CoUf"), "43"}}) &&
           addRow(QStringLiteral("UF.DB"),
                  {{QStringLiteral("SgUf"), "SC"}, {QStringLiteral("CoUf"), "42"}}) &&
           addMunicipality(QStringLiteral("4314902"), QStringLiteral("PORTO ALEGRE")) &&
           addMunicipality(QStringLiteral("4304606"), QStringLiteral("CANOAS")) &&
           addMunicipality(QStringLiteral("4318705"), QStringLiteral("SAO LEOPOLDO")) &&
           addMunicipality(QStringLiteral("4216602"), QStringLiteral("SÃO JOSÉ")) &&
           // Same name in another state: the state decides.
           addMunicipality(QStringLiteral("4213000"), QStringLiteral("CANOAS")) &&
           addPartner(1, 1, "RS", "porto alegre", "", "RS", "Canoas") &&
           addPartner(1, 3, "RS", "SÃO LEOPOLDO", "1234567") &&
           addPartner(1, 4, "XX", "PORTO ALEGRE", "") &&
           addPartner(1, 5, "RS", "CANOAS", "4304606") && addPartner(2, 2, "SC", "são josé", "");
}

// "Filial/Cod_Clifor main delivery" for every partner, in key order.
QStringList partnerCodes()
{
    return testing::queryRows(QStringLiteral("SELECT Filial, Cod_Clifor, CodMunicipio, CodMuniEnt"
                                             " FROM CLIFOR ORDER BY Filial, Cod_Clifor"));
}

} // namespace

class TestAtualizaCodMunicipio : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fillsEveryCompany_data() { testing::addBackendRows(); }
    void fillsEveryCompany();
    void cancelKeepsWhatWasDone_data() { testing::addBackendRows(); }
    void cancelKeepsWhatWasDone();
};

// Cities match in Unicode upper case within their state; an accent MUNIC.DB spells otherwise,
// or an unknown state, keeps the partner's code; a second run changes nothing.
void TestAtualizaCodMunicipio::fillsEveryCompany()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(addReferenceAndPartners());
    prompt::ScriptedService prompts;

    QList<int> progress;
    const AtualizacaoMunicipios run = atualizaCodMunicipios([&](int done, int total) {
        progress.append(done * 10 + total);
        return true;
    });
    QVERIFY2(run.result, qPrintable(run.result.message()));
    QCOMPARE(run.processados, 5);
    QCOMPARE(run.atualizados, 2);
    QVERIFY(!run.cancelado);
    QCOMPARE(progress, QList<int>({15, 25, 35, 45, 55}));
    const QStringList expected = {
        "1|1|4314902|4304606", // lower-case city, delivery address too
        "1|3|1234567|",        // accent spelled otherwise: kept
        "1|4||",               // unknown state: kept
        "1|5|4304606|",        // already right
        "2|2|4216602|",        // another company, accented upper case
    };
    QCOMPARE(partnerCodes(), expected);

    const AtualizacaoMunicipios again = atualizaCodMunicipios();
    QVERIFY(again.result);
    QCOMPARE(again.atualizados, 0);
    QCOMPARE(partnerCodes(), expected);
    VERIFY_NO_MESSAGES(prompts);
}

void TestAtualizaCodMunicipio::cancelKeepsWhatWasDone()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(addReferenceAndPartners());

    const AtualizacaoMunicipios run = atualizaCodMunicipios([](int done, int) { return done < 2; });
    QVERIFY(run.result);
    QVERIFY(run.cancelado);
    QCOMPARE(run.processados, 2);
    QCOMPARE(run.atualizados, 1);
    QCOMPARE(partnerCodes(), QStringList({"1|1|4314902|4304606", "1|3|1234567|", "1|4||",
                                          "1|5|4304606|", "2|2||"}));
}

QTEST_MAIN(TestAtualizaCodMunicipio)
#include "tst_atualizacodmunicipio.moc"
