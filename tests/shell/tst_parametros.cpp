/*
 * Checks company parameter reads through ParametroBoolean and ParametroString on each test
 * backend, together with the per-company cache that CarregaParametros fills and descartaParametros
 * empties. Each test fills ParametrosEmpresa.DB for NORVAK with sample rows through store::Table,
 * reads names for one company, and compares the results and the prompts shown. init and cleanup
 * empty the cache around every test, so a load made in one test never answers a read in another.
 * Some tests drop the table after a read to prove that only the cache can answer, or leave it
 * missing to show that each read tries the load again.
 */
#include "shell/parametros.h"

#include "common/testdatabase.h"
#include "store/catalog.h"
#include "store/prompt.h"
#include "store/table.h"

#include <QTest>

using namespace shell;

namespace {

QString norvak()
{
    return QStringLiteral("NORVAK");
}

QString parametros()
{
    return QStringLiteral("ParametrosEmpresa.DB");
}

QString aberturaFalhou()
{
    return QStringLiteral("Erro na abertura da sessão de parametros : ");
}

QString leituraFalhou()
{
    return QStringLiteral("Erro na leitura de parametro : ");
}

QString caps()
{
    return QStringLiteral("CAPSAutomaticoCadClifor");
}

// One row of the parameters table; a null QVariant in valorStr or valorBoolean makes that column
// null.
struct Parametro
{
    int filial;
    int codigo;
    QString nome;
    QVariant valorStr;     // null QVariant: stored as null
    QVariant valorBoolean; // null QVariant: stored as null
};

// Opens its own Table for each row; the && chain stops at the first step that fails, and the row
// is posted only when every field was set.
bool addParameter(const Parametro &p)
{
    store::Table t(norvak(), parametros());
    return t.open() && t.append() && t.field(QStringLiteral("filial")).setAsInteger(p.filial) &&
           t.field(QStringLiteral("CodParametro")).setAsInteger(p.codigo) &&
           t.field(QStringLiteral("DescParametro")).setAsString(p.nome + QStringLiteral(" ?")) &&
           t.field(QStringLiteral("NomeParametro")).setAsString(p.nome) &&
           t.field(QStringLiteral("ValorStr")).setValue(p.valorStr) &&
           t.field(QStringLiteral("ValorBoolean")).setValue(p.valorBoolean) && t.post();
}

// Two companies; company 2 carries the same names with other values.
bool addSampleParameters()
{
    const QVariant null;
    const QList<Parametro> rows = {
        {1, 1, QStringLiteral("DirImpTmp"), QStringLiteral("/srv/imp"), null},
        {1, 2, QStringLiteral("CAPSAutomaticoCadClifor"), null, true},
        {1, 3, QStringLiteral("MostrarClientesAtivosCadCli"), null, null},
        {1, 4, QStringLiteral("CodPaisPadraoCadClifor"), null, false},
        {1, 5, QStringLiteral("Desligado"), QStringLiteral("texto"), false},
        {2, 1, QStringLiteral("DirImpTmp"), QStringLiteral("/srv/outra"), null},
        {2, 2, QStringLiteral("CAPSAutomaticoCadClifor"), null, false},
        {2, 3, QStringLiteral("MostrarClientesAtivosCadCli"), null, true},
        {2, 9, QStringLiteral("SoNaFilialDois"), QStringLiteral("dois"), true},
    };
    for (const Parametro &p : rows) {
        if (!addParameter(p))
            return false;
    }
    return true;
}

// True only when the store reports the drop as done and the table is then gone.
bool dropParameters(store::Database *db)
{
    return db->dropTable(parametros()).ok() && !db->tableExists(parametros());
}

// The texts shown, each cut to the fixed part before the reason.
QStringList messageHeads(const prompt::ScriptedService &prompts)
{
    // Keeps each text up to and including " : ", so "Erro na leitura de parametro : X" gives its
    // head; a text without " : " gives indexOf -1, which keeps the first two characters.
    QStringList heads;
    for (const QString &text : prompts.texts())
        heads.append(text.left(text.indexOf(QLatin1String(" : ")) + 3));
    return heads;
}

} // namespace

class TestParametros : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Clears the cache before and after each test so one test's loads cannot answer another's
    // reads.
    void init() { descartaParametros(); }
    void cleanup() { descartaParametros(); }
    void reads_data();
    void reads();
    void oneQueryForTwoReads_data() { testing::addBackendRows(); }
    void oneQueryForTwoReads();
    void missingTableLoadsAgainLater_data() { testing::addBackendRows(); }
    void missingTableLoadsAgainLater();
    void companyTextIsNotSql_data() { testing::addBackendRows(); }
    void companyTextIsNotSql();
};

void TestParametros::reads_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("boolean");
    QTest::addColumn<QString>("text");
    struct Case
    {
        const char *tag;
        const char *company;
        const char *name;
        bool boolean;
        const char *text;
    };
    // Names are matched exactly: another letter case, a trailing blank, an absent or empty name,
    // or a name found only under another company all read false and empty without any prompt.
    // "-ZERO-" finds the company 2 row.
    const Case cases[] = {
        {"text of the company", "1", "DirImpTmp", false, "/srv/imp"},
        {"same name, other company", "2", "DirImpTmp", false, "/srv/outra"},
        {"true boolean", "1", "CAPSAutomaticoCadClifor", true, ""},
        {"other company's boolean", "2", "CAPSAutomaticoCadClifor", false, ""},
        {"null boolean reads false", "1", "MostrarClientesAtivosCadCli", false, ""},
        {"null text reads empty", "1", "CodPaisPadraoCadClifor", false, ""},
        {"text beside a false boolean", "1", "Desligado", false, "texto"},
        {"name in other letter case", "1", "dirimptmp", false, ""},
        {"boolean name in capitals", "1", "CAPSAUTOMATICOCADCLIFOR", false, ""},
        {"name with a trailing blank", "1", "DirImpTmp ", false, ""},
        {"absent name", "1", "NaoExiste", false, ""},
        {"empty name", "1", "", false, ""},
        {"parameter of another company", "1", "SoNaFilialDois", false, ""},
        {"every company", "-ZERO-", "SoNaFilialDois", true, "dois"},
        {"company without parameters", "3", "DirImpTmp", false, ""},
    };
    // Every case runs on each backend, tagged "backend: case".
    for (const QString &backend : testing::testBackends()) {
        for (const Case &c : cases) {
            QTest::addRow("%s: %s", qPrintable(backend), c.tag)
                << backend << QString::fromLatin1(c.company) << QString::fromLatin1(c.name)
                << c.boolean << QString::fromLatin1(c.text);
        }
    }
}

void TestParametros::reads()
{
    QFETCH(QString, backend);
    QFETCH(QString, company);
    QFETCH(QString, name);
    QFETCH(bool, boolean);
    QFETCH(QString, text);
    TEST_DATABASE(tdb, backend);
    QVERIFY(addSampleParameters());
    prompt::ScriptedService prompts;
    QCOMPARE(ParametroBoolean(norvak(), company, name), boolean);
    // Starts as "stale" so a read that finds nothing is seen to overwrite the string with an empty
    // one.
    QString result = QStringLiteral("stale");
    ParametroString(norvak(), company, name, result);
    QCOMPARE(result, text);
    // A missing or null parameter is not an error: no prompt is shown.
    QVERIFY2(prompts.messages().isEmpty(), qPrintable(prompts.texts().join(u'|')));
}

void TestParametros::oneQueryForTwoReads()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(addSampleParameters());
    prompt::ScriptedService prompts;
    // This first read loads company 1's parameters into the cache.
    QVERIFY(ParametroBoolean(norvak(), QStringLiteral("1"), caps()));

    // With the table gone, only the cache can answer the second read.
    QVERIFY(dropParameters(tdb.database()));
    QString dir;
    ParametroString(norvak(), QStringLiteral("1"), QStringLiteral("DirImpTmp"), dir);
    QCOMPARE(dir, QStringLiteral("/srv/imp"));
    // Loading a company that is already cached does not reach the dropped table: it shows no
    // prompt, and the read still answers true.
    CarregaParametros(norvak(), QStringLiteral("1"));
    QVERIFY(ParametroBoolean(norvak(), QStringLiteral("1"), caps()));
    QVERIFY2(prompts.messages().isEmpty(), qPrintable(prompts.texts().join(u'|')));

    // The check is honest: without the cache the same read does reach the store and fails.
    descartaParametros();
    // With the cache emptied and the table gone, the same read now fails and clears dir.
    ParametroString(norvak(), QStringLiteral("1"), QStringLiteral("DirImpTmp"), dir);
    QCOMPARE(dir, QString());
    // The load reports the open failure first, and the read then reports its own failure.
    QCOMPARE(messageHeads(prompts), QStringList({aberturaFalhou(), leituraFalhou()}));
}

void TestParametros::missingTableLoadsAgainLater()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(dropParameters(tdb.database()));
    prompt::ScriptedService prompts;

    // A load on its own reports only the open failure, not a read failure.
    CarregaParametros(norvak(), QStringLiteral("1"));
    QCOMPARE(messageHeads(prompts), QStringList({aberturaFalhou()}));
    // The head is followed by the reason the store gave.
    QVERIFY(prompts.texts().constFirst().size() > aberturaFalhou().size()); // with the reason
    QCOMPARE(prompts.messages().constFirst().kind, prompt::Kind::Error);
    prompts.clear();

    // The failed load is not cached as an empty set: this read tries again and shows both
    // messages.
    QVERIFY(!ParametroBoolean(norvak(), QStringLiteral("1"), caps()));
    QCOMPARE(messageHeads(prompts), QStringList({aberturaFalhou(), leituraFalhou()}));
    QVERIFY(prompts.texts().constLast().size() > leituraFalhou().size());
    prompts.clear();

    // Each read tries the load again.
    QString dir = QStringLiteral("stale");
    ParametroString(norvak(), QStringLiteral("1"), QStringLiteral("DirImpTmp"), dir);
    QCOMPARE(dir, QString());
    QCOMPARE(messageHeads(prompts), QStringList({aberturaFalhou(), leituraFalhou()}));
    prompts.clear();

    // Once the table is there, the next read loads it, and that load is kept.
    const store::TableDef *declared = store::findDeclaredTable(parametros());
    QVERIFY(declared);
    QVERIFY(tdb.database()->createTable(*declared));
    QVERIFY(addSampleParameters());
    QVERIFY(ParametroBoolean(norvak(), QStringLiteral("1"), caps()));
    // Dropping the table again after a successful load shows that the load was kept.
    QVERIFY(dropParameters(tdb.database()));
    ParametroString(norvak(), QStringLiteral("1"), QStringLiteral("DirImpTmp"), dir);
    QCOMPARE(dir, QStringLiteral("/srv/imp"));
    QVERIFY2(prompts.messages().isEmpty(), qPrintable(prompts.texts().join(u'|')));
}

void TestParametros::companyTextIsNotSql()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(addSampleParameters());
    prompt::ScriptedService prompts;
    // Text that would widen the condition if it were pasted into the query.
    const QString company = QStringLiteral("2 or filial=1");
    // Starts as "stale" so the empty result below is seen to replace it.
    QString dir = QStringLiteral("stale");
    ParametroString(norvak(), company, QStringLiteral("Desligado"), dir);
    // The whole text is taken as the company, so no row matches and the read fails with both
    // messages instead of returning company 1's text.
    QCOMPARE(dir, QString());
    QCOMPARE(messageHeads(prompts), QStringList({aberturaFalhou(), leituraFalhou()}));
    // The parameters table is still there after the read.
    QVERIFY(tdb.database()->tableExists(parametros()));
}

QTEST_GUILESS_MAIN(TestParametros)
#include "tst_parametros.moc"
