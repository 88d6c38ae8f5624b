/*
 * Runs the partner municipality-code update and the reference-table refresh once per storage
 * backend. The helpers seed UF, MUNIC and CLIFOR rows, read tables back as "a|b|c" rows through
 * queryRows, and list the SQL that builds a Firebird reference. Each test opens a fresh database
 * with TEST_DATABASE, seeds it, then calls atualizaCodMunicipios or atualizaTabelasMunicipios and
 * compares counts, progress calls and stored rows. refreshFromReference must write the reference
 * settings before the screen's Button1Click runs its refresh.
 */
#include "common/noprompts.h"
#include "common/referencedb.h"
#include "common/queryrows.h"
#include "common/sampletables.h"
#include "common/testdatabase.h"
#include "partners/registry/atualizacodmunicipio.h"

#include <QCheckBox>
#include <QDir>
#include <QTest>

using namespace partners;

namespace {

using testing::addRow;

// Writes one CLIFOR row with the main state, city and code, plus an optional delivery state and
// city. The delivery values default to empty strings, so both columns are always written. The
// result is addRow's, so callers can chain calls with &&.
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

// CoCep is always "90000". refreshFromReference expects that value to stay on codes the reference
// does not list.
bool addMunicipality(const QString &code, const QString &name)
{
    return addRow(QStringLiteral("MUNIC.DB"), {{QStringLiteral("CoMunicipio"), code},
                                               {QStringLiteral("NoMunicipio"), name},
                                               {QStringLiteral("CoCep"), QStringLiteral("90000")}});
}

// The && chain stops at the first failed insert, and the caller's QVERIFY then fails. Partner 1|1
// has a lower-case city and a delivery city. 1|3 spells "SÃO" where MUNIC has "SAO" and holds a
// code MUNIC lacks. 1|4 has state "XX", which UF lacks. 1|5 already has its code, and 2|2 belongs
// to company 2.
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
    // Columns come back in select order, joined by '|'. An empty code shows as nothing between the
    // separators, as in "1|3|1234567|".
    return testing::queryRows(QStringLiteral("SELECT Filial, Cod_Clifor, CodMunicipio, CodMuniEnt"
                                             " FROM CLIFOR ORDER BY Filial, Cod_Clifor"));
}

// The reference's municipalities and states: two known codes (one renamed with its accent),
// a new one with a name longer than the local field, a CEP of eight digits; the states with
// one new.
QStringList referenceStatements()
{
    // The 'SEM CODIGO' row has no code, and the expected MUNIC rows never contain it. The long
    // name keeps only its first 40 characters, "SANTANA DO LIVRAMENTO E UM NOME BEM MAIS". The CEP
    // '97570000' is kept as its first five digits, '97570'.
    return {
        QStringLiteral("CREATE TABLE CMP_MUNICIPIOS (NOME_MUNIC VARCHAR(60), COD_MUNIC "
                       "CHAR(10), COD_MUNIC_GIA_RS VARCHAR(10), COD_MUNIC_DIPJ VARCHAR(4), "
                       "IN_FAIXA CHAR(1), CO_CEP VARCHAR(8))"),
        QStringLiteral("INSERT INTO CMP_MUNICIPIOS VALUES ('PORTO ALEGRE', '4314902', "
                       "'467', '8801', 'S', '90000000')"),
        QStringLiteral("INSERT INTO CMP_MUNICIPIOS VALUES ('SÃO LEOPOLDO', '4318705', "
                       "'412', '8969', 'N', '93000000')"),
        QStringLiteral("INSERT INTO CMP_MUNICIPIOS VALUES ('SANTANA DO LIVRAMENTO E UM NOME "
                       "BEM MAIS COMPRIDO', '4317103', NULL, NULL, NULL, '97570000')"),
        QStringLiteral("INSERT INTO CMP_MUNICIPIOS VALUES ('SEM CODIGO', NULL, NULL, NULL, "
                       "NULL, NULL)"),
        QStringLiteral("CREATE TABLE CMP_UF (SGUF CHAR(2), COUF CHAR(2), NOUF VARCHAR(60))"),
        QStringLiteral("INSERT INTO CMP_UF VALUES ('RS', '43', 'RIO GRANDE DO SUL')"),
        QStringLiteral("INSERT INTO CMP_UF VALUES ('SC', '42', 'SANTA CATARINA')"),
        QStringLiteral("INSERT INTO CMP_UF VALUES ('PR', '41', 'PARANA')"),
    };
}

QStringList municipalities()
{
    return testing::queryRows(QStringLiteral("SELECT CoMunicipio, NoMunicipio, CoCep, InFaixa, "
                                             "CodMunRsGiaB FROM MUNIC ORDER BY CoMunicipio"));
}

QStringList states()
{
    // Ordered by CoUf, so PR (41) comes before SC (42) and RS (43).
    return testing::queryRows(QStringLiteral("SELECT SgUf, CoUf, NoUf FROM UF ORDER BY CoUf"));
}

} // namespace

class TestAtualizaCodMunicipio : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each _data slot adds one row per backend, so each test body runs once per backend and reads
    // it with QFETCH.
    void fillsEveryCompany_data() { testing::addBackendRows(); }
    void fillsEveryCompany();
    void cancelKeepsWhatWasDone_data() { testing::addBackendRows(); }
    void cancelKeepsWhatWasDone();
    void refreshFromReference_data() { testing::addBackendRows(); }
    void refreshFromReference();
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
    // Each call is stored as done * 10 + total. The fifth call, 5 of 5, gives 55. Returning true
    // lets the run go on.
    const AtualizacaoMunicipios run = atualizaCodMunicipios([&](int done, int total) {
        progress.append(done * 10 + total);
        return true;
    });
    QVERIFY2(run.result, qPrintable(run.result.message()));
    // All five partners of both companies are processed. Only 1|1 and 2|2 get new codes, which
    // makes two updates.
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

    // A second run without a callback finds every code already written and changes no row.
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

    // The callback returns true at done 1 and false at done 2, so the run stops after two
    // partners. Of those, only 1|1 changed, and 2|2 is left without a code.
    const AtualizacaoMunicipios run = atualizaCodMunicipios([](int done, int) { return done < 2; });
    QVERIFY(run.result);
    QVERIFY(run.cancelado);
    QCOMPARE(run.processados, 2);
    QCOMPARE(run.atualizados, 1);
    QCOMPARE(partnerCodes(), QStringList({"1|1|4314902|4304606", "1|3|1234567|", "1|4||",
                                          "1|5|4304606|", "2|2||"}));
}

// The reference refreshes the tables by code: a second refresh finds what the first wrote;
// the partners' update then matches the renamed city. A reference that cannot be read
// changes nothing.
void TestAtualizaCodMunicipio::refreshFromReference()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(addReferenceAndPartners());
    QString missing;
    // firebirdAvailable names what is absent in missing, and the test fails rather than being
    // skipped.
    if (!testing::firebirdAvailable(&missing))
        QFAIL(qPrintable(missing + QStringLiteral(" is missing: run scripts/deps.sh --test")));
    const QString path = QDir(tdb.makerFolder()).filePath(QStringLiteral("referencia.fdb"));
    QVERIFY(testing::createFirebirdReference(path, referenceStatements()));
    testing::writeReferenceSettings({QStringLiteral("Database=") + path,
                                     QStringLiteral("User=SYSDBA")});
    const QStringList expectedMunicipalities = {
        "4213000|CANOAS|90000||",
        "4216602|SÃO JOSÉ|90000||",
        "4304606|CANOAS|90000||",
        "4314902|PORTO ALEGRE|90000|S|467",
        "4317103|SANTANA DO LIVRAMENTO E UM NOME BEM MAIS|97570||",
        "4318705|SÃO LEOPOLDO|93000|N|412",
    };
    const QStringList expectedStates = {"PR|41|PARANA", "SC|42|SANTA CATARINA",
                                        "RS|43|RIO GRANDE DO SUL"};
    // In the first run, 4317103 and PR are added and the other known codes are updated. In the
    // second run the same rows are found by code, so nothing is added and three of each are
    // updated. The last progress value is 4 both times.
    for (int run = 1; run <= 2; ++run) {
        RefreshMunicipios feito;
        int progress = 0;
        const store::Result r =
            atualizaTabelasMunicipios(feito, [&progress](int done, int) { progress = done; });
        QVERIFY2(r, qPrintable(r.message()));
        QCOMPARE(feito.municipiosAdicionados, run == 1 ? 1 : 0);
        QCOMPARE(feito.municipiosAtualizados, run == 1 ? 2 : 3);
        QCOMPARE(feito.estadosAdicionados, run == 1 ? 1 : 0);
        QCOMPARE(feito.estadosAtualizados, run == 1 ? 2 : 3);
        QCOMPARE(progress, 4);
        // Codes absent from the reference keep their local rows. 4318705 takes the reference's
        // accented name, "SÃO LEOPOLDO", and its CEP, 93000.
        QCOMPARE(municipalities(), expectedMunicipalities);
        QCOMPARE(states(), expectedStates);
    }

    // The screen refreshes first when asked to, then updates the partners.
    prompt::ScriptedService prompts;
    // With the box checked, the refresh runs before the partner update. The message joins both
    // results. Three partners change: 1|1, 2|2, and 1|3, which now matches the accented name.
    TfoAtualizaCodMunicipio screen;
    screen.chkAtualizaWeb->setChecked(true);
    screen.Button1Click();
    QCOMPARE(prompts.texts(),
             QStringList{"Municípios adicionados: 0, atualizados: 3. Estados adicionados: 0, "
                         "atualizados: 3.\r\nAtualização concluída. 3 cliente(s) "
                         "atualizado(s)."});
    // Partner 1|3 now matches the renamed city, so its code "1234567" is replaced.
    QCOMPARE(partnerCodes().at(1), QStringLiteral("1|3|4318705|"));

    // The reference now points at a file that does not exist. The refresh fails and MUNIC keeps
    // what the loop wrote.
    testing::writeReferenceSettings(
        {QStringLiteral("Database=") + QDir(tdb.makerFolder()).filePath("nenhuma.fdb"),
         QStringLiteral("User=SYSDBA")});
    RefreshMunicipios feito;
    QVERIFY(!atualizaTabelasMunicipios(feito));
    QCOMPARE(municipalities(), expectedMunicipalities);
}

QTEST_MAIN(TestAtualizaCodMunicipio)
#include "tst_atualizacodmunicipio.moc"
