/*
 * Tests codigoPais, which normalises a country code, and AtualizaPaises, which refreshes PAISES.DB
 * from a reference table cmp_paises in a Firebird or SQLite database named by the reference
 * settings. A successful refresh must report how many countries it added and updated, keep
 * local-only rows and fields, and leave the same rows after a second run. An unusable reference,
 * or a row held by another connection, must produce one error message and leave the table exactly
 * as it was.
 */
#include "common/noprompts.h"
#include "common/probe.h"
#include "common/referencedb.h"
#include "common/sampletables.h"
#include "common/testdatabase.h"
#include "services/paises.h"
#include "store/prompt.h"
#include "store/query.h"

#include <QDir>
#include <QTest>

using services::AtualizaPaises;
using services::codigoPais;
using testing::addRow;

namespace {

using Countries = QMap<QString, QString>; // code as stored -> "NAME|CodGiaRS"

// Three countries of this installation: one stored with a three-digit code, one with a field
// the refresh must keep, one the reference does not know.
bool seedLocal()
{
    // Brasil's CodGiaRS of 105 is not in the reference, so it must survive the refresh; Terra do
    // nunca (9999) must stay untouched.
    return addRow(QStringLiteral("PAISES.DB"), {{"CODIGO", "132"}, {"NOME", "Afeganistao"}}) &&
           addRow(QStringLiteral("PAISES.DB"),
                  {{"CODIGO", "1058"}, {"NOME", "Brasil"}, {"CodGiaRS", "105"}}) &&
           addRow(QStringLiteral("PAISES.DB"), {{"CODIGO", "9999"}, {"NOME", "Terra do nunca"}});
}

// Maps each stored CODIGO to "NOME|CodGiaRS". If the query cannot open, it answers a single
// "error" entry holding the error text, so any comparison fails and shows the reason.
Countries storedCountries()
{
    store::Query q;
    q.setSql(QStringLiteral("SELECT CODIGO, NOME, CodGiaRS FROM PAISES"));
    Countries countries;
    if (!q.open())
        return {{QStringLiteral("error"), q.lastError()}};
    for (q.first(); !q.eof(); q.next())
        countries.insert(q.field(QStringLiteral("CODIGO")).asString(),
                         q.field(QStringLiteral("NOME")).asString() + QLatin1Char('|') +
                             q.field(QStringLiteral("CodGiaRS")).asString());
    return countries;
}

// The reference's four countries, with their codes as the source keeps them.
QStringList referenceStatements(const QString &codeType, const QStringList &codes)
{
    // The accented names make it possible to check that the refresh stores the reference's
    // spelling, upper-cased, over the local one.
    const QStringList names = {QStringLiteral("Afeganistão"), QStringLiteral("Brasil"),
                               QStringLiteral("China"), QStringLiteral("Estados Unidos")};
    // codeType lets the same rows be stored in an integer column or a text column. The codes
    // arrive already written as SQL literals, quoted for SQLite.
    QStringList statements = {
        QStringLiteral("CREATE TABLE cmp_paises (cod_pais %1, nome_pais VARCHAR(60))")
            .arg(codeType)};
    // Codes and names pair up by index, so codes may hold at most four entries.
    for (int i = 0; i < codes.size(); ++i)
        statements.append(QStringLiteral("INSERT INTO cmp_paises VALUES (%1, '%2')")
                              .arg(codes.at(i), names.at(i)));
    return statements;
}

// The exact success text that AtualizaPaises is expected to show, with the two counts filled in.
QString finished(int added, int updated)
{
    return QStringLiteral("Ok, procedimento concluído! Paises Adicionados: %1 Paises "
                          "Atualizados: %2")
        .arg(added)
        .arg(updated);
}

} // namespace

class TestPaises : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void codigo_data();
    void codigo();
    void atualiza_data();
    void atualiza();
    void referenciaIndisponivel_data();
    void referenciaIndisponivel();
    void paisBloqueado_data();
    void paisBloqueado();

private:
    // Creates the reference database of the source ("firebird" or "sqlite") in the maker
    // folder and points the settings at it.
    bool prepareReference(const QString &source, const testing::TestDatabase &tdb);
};

bool TestPaises::prepareReference(const QString &source, const testing::TestDatabase &tdb)
{
    const QDir folder(tdb.makerFolder());
    if (source == QLatin1String("firebird")) {
        QString missing;
        // A missing Firebird makes the test fail rather than skip, naming what is missing and the
        // script that installs it.
        if (!testing::firebirdAvailable(&missing)) {
            QTest::qFail(qPrintable(missing + QStringLiteral(" is missing: run scripts/deps.sh "
                                                             "--test")),
                         __FILE__, __LINE__);
            return false;
        }
        const QString path = folder.filePath(QStringLiteral("referencia.fdb"));
        // Firebird keeps the codes as numbers.
        if (!testing::createFirebirdReference(
                path, referenceStatements(QStringLiteral("INTEGER"),
                                          {"132", "1058", "1600", "2496"})))
            return false;
        // The Firebird settings carry no Driver key, while the SQLite settings name theirs.
        testing::writeReferenceSettings({QStringLiteral("Database=") + path,
                                         QStringLiteral("User=SYSDBA")});
        return true;
    }
    const QString path = folder.filePath(QStringLiteral("referencia.sqlite3"));
    // Here the codes are texts, one of them already with four digits.
    if (!testing::createSqliteReference(
            path, referenceStatements(QStringLiteral("VARCHAR(4)"),
                                      {"'0132'", "'1058'", "'1600'", "'2496'"})))
        return false;
    testing::writeReferenceSettings(
        {QStringLiteral("Driver=sqlite"), QStringLiteral("Database=") + path});
    return true;
}

// The rows describe the normalisation. A number, or numeric text once trimmed, is left-padded with
// zeros to four digits: 132 gives 0132 and "7" gives 0007. Empty and null give an empty text.
// Non-numeric text such as "AB", and codes longer than four digits such as "10580", pass
// unchanged.
void TestPaises::codigo_data()
{
    QTest::addColumn<QVariant>("code");
    QTest::addColumn<QString>("stored");
    QTest::newRow("number") << QVariant(132) << "0132";
    QTest::newRow("three digits") << QVariant("132") << "0132";
    QTest::newRow("four digits") << QVariant("0132") << "0132";
    QTest::newRow("padded by a fixed-width column") << QVariant(" 1058 ") << "1058";
    QTest::newRow("one digit") << QVariant("7") << "0007";
    QTest::newRow("empty") << QVariant("") << "";
    QTest::newRow("null") << QVariant() << "";
    QTest::newRow("not a number") << QVariant("AB") << "AB";
    QTest::newRow("five digits") << QVariant("10580") << "10580";
}

void TestPaises::codigo()
{
    QFETCH(QVariant, code);
    QFETCH(QString, stored);
    QCOMPARE(codigoPais(code), stored);
}

// Every backend is combined with both reference sources.
void TestPaises::atualiza_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("source");
    testing::forEachBackend([](const QString &b) {
        testing::backendRow(b, "firebird reference") << b << QStringLiteral("firebird");
        testing::backendRow(b, "sqlite reference") << b << QStringLiteral("sqlite");
    });
}

void TestPaises::atualiza()
{
    QFETCH(QString, backend);
    QFETCH(QString, source);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seedLocal());
    QVERIFY(prepareReference(source, tdb));
    prompt::ScriptedService prompts;

    // First run: China (1600) and Estados Unidos (2496) are new, so 2 are added. Afeganistão,
    // matched to stored "132" through 0132 or 132, and Brasil are updated, so 2 are updated. Each
    // row keeps its stored key.
    QVERIFY(AtualizaPaises());
    QCOMPARE(prompts.texts(), QStringList{finished(2, 2)});
    const Countries expected = {
        {"132", QStringLiteral("AFEGANISTÃO|")}, {"1058", "BRASIL|105"},
        {"1600", "CHINA|"},                     {"2496", "ESTADOS UNIDOS|"},
        {"9999", "TERRA DO NUNCA|"},
    };
    QCOMPARE(storedCountries(), expected);

    // A second run adds nothing and counts all four matched countries as updated, while the rows
    // stay the same.
    prompts.clear();
    QVERIFY(AtualizaPaises());
    QCOMPARE(prompts.texts(), QStringList{finished(0, 4)});
    QCOMPARE(storedCountries(), expected);
}

// Each row gives raw reference settings and a fragment that the single error message must contain.
void TestPaises::referenciaIndisponivel_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QStringList>("settings"); // "Key=value"; %1 is the maker folder
    QTest::addColumn<QString>("message");      // a part of the error shown
    testing::forEachBackend([](const QString &b) {
        const QString section = QStringLiteral("seção [Referencia] de ConfigNorvak.ini");
        testing::backendRow(b, "nothing set")
            << b << QStringList{} << QStringLiteral("chave Database da ") + section;
        testing::backendRow(b, "unknown driver")
            << b << QStringList{"Driver=oracle", "Database=x"}
            << QStringLiteral("Valor inválido (oracle) para a chave Driver da ") + section;
        testing::backendRow(b, "port not a number")
            << b << QStringList{"Host=127.0.0.1", "Port=abc", "Database=x"}
            << QStringLiteral("Valor inválido (abc) para a chave Port da ") + section;
        testing::backendRow(b, "firebird file missing")
            << b << QStringList{"Database=%1/falta.fdb", "User=SYSDBA"} << section;
        // Port 1 is expected to refuse the connection, so the server cannot be reached.
        testing::backendRow(b, "firebird server unreachable")
            << b << QStringList{"Host=127.0.0.1", "Port=1", "Database=/ref.fdb"} << section;
        testing::backendRow(b, "sqlite file missing")
            << b << QStringList{"Driver=sqlite", "Database=%1/falta.sqlite3"} << section;
        // vazio.sqlite3 is made by the test with only a table called outra, so cmp_paises is
        // absent.
        testing::backendRow(b, "table missing")
            << b << QStringList{"Driver=sqlite", "Database=%1/vazio.sqlite3"} << section;
    });
}

void TestPaises::referenciaIndisponivel()
{
    QFETCH(QString, backend);
    QFETCH(QStringList, settings);
    QFETCH(QString, message);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seedLocal());
    // This is created for every row, although only the "table missing" row points at it.
    QVERIFY(testing::createSqliteReference(
        QDir(tdb.makerFolder()).filePath(QStringLiteral("vazio.sqlite3")),
        {QStringLiteral("CREATE TABLE outra (x INTEGER)")}));
    QString missing;
    // Firebird is needed only by rows whose settings name an .fdb file, including the
    // unreachable-server row.
    if (settings.join(QString()).contains(QLatin1String(".fdb")) &&
        !testing::firebirdAvailable(&missing))
        QFAIL(qPrintable(missing));
    // Replaces %1 with the maker folder before the settings are written.
    for (QString &entry : settings)
        entry.replace(QLatin1String("%1"), tdb.makerFolder());
    testing::writeReferenceSettings(settings);
    // A snapshot taken before the refresh; the failed refresh must leave the table equal to it.
    const Countries before = storedCountries();
    prompt::ScriptedService prompts;

    QVERIFY(!AtualizaPaises());
    QCOMPARE(prompts.messages().size(), 1);
    QCOMPARE(prompts.messages().first().kind, prompt::Kind::Error);
    QVERIFY2(prompts.messages().first().text.contains(message),
             qPrintable(prompts.messages().first().text));
    QCOMPARE(storedCountries(), before);
}

void TestPaises::paisBloqueado_data()
{
    testing::addBackendRows();
}

// A country held by another workstation stops the refresh, which then leaves no trace: the
// countries updated and added before it are as they were.
void TestPaises::paisBloqueado()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seedLocal());
    QVERIFY(prepareReference(QStringLiteral("sqlite"), tdb));
    const Countries before = storedCountries();
    // A second connection to the same database holds Brasil's row, 1058, for the whole failed
    // attempt.
    testing::Probe other(tdb.location());
    QVERIFY(other.hold(QStringLiteral("PAISES.DB"), QStringLiteral("CODIGO"),
                       QStringLiteral("1058")));
    prompt::ScriptedService prompts;

    QVERIFY(!AtualizaPaises());
    QCOMPARE(prompts.messages().size(), 1);
    QCOMPARE(prompts.messages().first().kind, prompt::Kind::Error);
    QCOMPARE(storedCountries(), before);

    // After release, the same refresh reports 2 added and 2 updated, the first-run counts. Had the
    // failed attempt kept any addition, fewer would now be added.
    other.release();
    prompts.clear();
    QVERIFY(AtualizaPaises());
    QCOMPARE(prompts.texts(), QStringList{finished(2, 2)});
}

QTEST_GUILESS_MAIN(TestPaises)
#include "tst_paises.moc"
