/*
 * Checks CodigoMunicipio, which answers a municipality's code for a city name and a state
 * abbreviation, against small UF.DB and MUNIC.DB tables seeded anew for each backend. Each data
 * row pairs a city and a state with the code expected, where an empty code means no match. The
 * lookup runs while a scripted prompt service is in place, and every row, whether found or not,
 * must leave that service without messages.
 */
#include "common/noprompts.h"
#include "common/sampletables.h"
#include "common/testdatabase.h"
#include "services/municipio.h"
#include "store/prompt.h"

#include <QTest>

using services::CodigoMunicipio;
using testing::addRow;

namespace {

// Takes the code as a QVariant so that a state can be stored with a null code, as MT is.
bool addState(const char *sigla, const QVariant &codigo)
{
    return addRow(QStringLiteral("UF.DB"), {{"SgUf", sigla}, {"CoUf", codigo}});
}

bool addMunicipality(const QString &nome, const char *codigo)
{
    return addRow(QStringLiteral("MUNIC.DB"), {{"NoMunicipio", nome}, {"CoMunicipio", codigo}});
}

// Two states with a municipality of the same name, names with apostrophes and accents.
bool seed()
{
    // Every municipality code begins with its state's code: 4302303 sits under RS (43) and 4202578
    // under SC (42). The && chain stops at the first row that cannot be added.
    return addState("RS", "43") && addState("SC", "42") && addState("SP", "35") &&
           addState("MT", QVariant()) &&
           addMunicipality(QStringLiteral("SANT'ANA DO LIVRAMENTO"), "4317103") &&
           addMunicipality(QStringLiteral("HERVAL D'OESTE"), "4206702") &&
           addMunicipality(QStringLiteral("SÃO PAULO"), "3550308") &&
           addMunicipality(QStringLiteral("PORTO ALEGRE"), "4314902") &&
           addMunicipality(QStringLiteral("BOM JESUS"), "4302303") &&
           addMunicipality(QStringLiteral("BOM JESUS"), "4202578") &&
           addMunicipality(QStringLiteral("CANOAS"), "4304606");
}

} // namespace

class TestMunicipio : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void codigoMunicipio_data();
    void codigoMunicipio();
};

void TestMunicipio::codigoMunicipio_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("cidade");
    QTest::addColumn<QString>("uf");
    QTest::addColumn<QString>("codigo");
    testing::forEachBackend([](const QString &b) {
        auto row = [&](const char *name, const QString &cidade, const QString &uf,
                       const QString &codigo) {
            testing::backendRow(b, name) << b << cidade << uf << codigo;
        };
        row("stored name", "PORTO ALEGRE", "RS", "4314902");
        row("city in lower case", "porto alegre", "RS", "4314902");
        row("state in lower case", "Porto Alegre", "rs", "4314902");
        row("blanks around", " Porto Alegre ", "RS", "4314902");
        row("apostrophe", "Sant'Ana do Livramento", "RS", "4317103");
        row("apostrophe, other state", "Herval d'Oeste", "SC", "4206702");
        row("accented name", "São Paulo", "SP", "3550308");
        // No accent folding is expected here: the stored name is SÃO PAULO, so Sao Paulo must not
        // match.
        row("accent left out", "Sao Paulo", "SP", "");
        row("same name, first state", "Bom Jesus", "RS", "4302303");
        row("same name, second state", "Bom Jesus", "SC", "4202578");
        row("state not in Uf.db", "Bom Jesus", "XX", "");
        row("state without its code", "Bom Jesus", "MT", "");
        row("empty state", "Canoas", "", "");
        // Canoas is stored as 4304606, an RS code, so asking for it under SC finds nothing.
        row("city of another state", "Canoas", "SC", "");
        row("unknown city", "Atlântida", "RS", "");
        row("empty city", "", "RS", "");
        // The quote row and the wildcard row both expect no match, so the name must be compared as
        // plain text and not joined into the query or used as a LIKE pattern.
        row("quote trying to widen the query", "X' OR '1'='1", "RS", "");
        row("wildcard in the name", "%", "RS", "");
    });
}

void TestMunicipio::codigoMunicipio()
{
    QFETCH(QString, backend);
    QFETCH(QString, cidade);
    QFETCH(QString, uf);
    QFETCH(QString, codigo);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    prompt::ScriptedService prompts;
    QCOMPARE(CodigoMunicipio(cidade, uf), codigo);
    VERIFY_NO_MESSAGES(prompts);
}

QTEST_GUILESS_MAIN(TestMunicipio)
#include "tst_municipio.moc"
