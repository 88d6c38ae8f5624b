/*
 * Checks that services::enderecoAjuda joins the Ajuda/Endereco value from the database
 * configuration ini with a help path, and that AbreAjuda refuses with one message naming the
 * [Ajuda] section when no value is set.
 */
#include "services/ajuda.h"

#include "common/noprompts.h"
#include "common/testdatabase.h"
#include "store/database.h"
#include "store/prompt.h"

#include <QSettings>
#include <QTest>

using namespace services;

namespace {

void setBase(const QString &base)
{
    QSettings ini(store::Databases::configFilePath(), QSettings::IniFormat);
    ini.setValue(QStringLiteral("Ajuda/Endereco"), base);
    // Synced so that the value is in the file before the code under test reads it.
    ini.sync();
}

} // namespace

class TestAjuda : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void address_data();
    void address();
    void missingSettingIsShown();
};

void TestAjuda::address_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("url");
    const QString path = QStringLiteral("/Help/Cadastros/Hlp_foInfCadastrais.html");
    QTest::newRow("host") << "http://127.0.0.1:8080"
                          << "http://127.0.0.1:8080" + path;
    // A trailing slash on the base is not doubled; an empty base, or one with no scheme, gives an
    // empty URL.
    QTest::newRow("trailing slash") << "https://ajuda.local/"
                                    << "https://ajuda.local" + path;
    QTest::newRow("folder") << "http://ajuda.local/norvak"
                            << "http://ajuda.local/norvak" + path;
    QTest::newRow("not set") << ""
                             << "";
    QTest::newRow("no scheme") << "ajuda"
                               << "";
}

void TestAjuda::address()
{
    QFETCH(QString, base);
    QFETCH(QString, url);
    TEST_DATABASE(tdb, QStringLiteral("sqlite"));
    setBase(base);
    QCOMPARE(enderecoAjuda(QStringLiteral("/Help/Cadastros/Hlp_foInfCadastrais.html")).toString(),
             url);
}

void TestAjuda::missingSettingIsShown()
{
    // No setBase is called here, so the entry is absent.
    TEST_DATABASE(tdb, QStringLiteral("sqlite"));
    prompt::ScriptedService prompts;
    QVERIFY(!AbreAjuda(QStringLiteral("/Help/x.html")));
    QCOMPARE(prompts.messages().size(), 1);
    QVERIFY(prompts.texts().constFirst().contains(QStringLiteral("[Ajuda]")));
}

QTEST_GUILESS_MAIN(TestAjuda)
#include "tst_ajuda.moc"
