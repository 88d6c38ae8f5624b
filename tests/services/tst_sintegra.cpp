/*
 * Checks that AbreSintegra opens one state's Sintegra page through the desktop URL opener, or
 * opens nothing and sometimes shows a warning. Each row may first write a host under the
 * [Sintegra] section of the configuration file, which replaces the known host while keeping the
 * page's path. Every test swaps the opener for one that records the requested pages and uses a
 * scripted prompt service to collect warnings. init gives each test a fresh maker folder, so a
 * setting written by one row is not seen by the next.
 */
#include "services/desktop.h"
#include "services/sintegra.h"
#include "store/database.h"
#include "store/prompt.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using services::AbreSintegra;

namespace {

// Records the pages the desktop was asked to open instead of starting a browser.
class Opener
{
public:
    // Installs a recorder in place of the real opener; the lambda captures this, so the recorder
    // must stay alive while AbreSintegra runs.
    explicit Opener(bool opens = true)
    {
        services::setUrlOpener([this, opens](const QUrl &url) {
            opened.append(url.toString());
            // Returning false lets browserNotStarted behave as if the browser failed to start.
            return opens;
        });
    }
    // Puts back an empty opener so that later code never calls into a destroyed recorder.
    ~Opener() { services::setUrlOpener({}); }
    QStringList opened;
};

} // namespace

class TestSintegra : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void abreSintegra_data();
    void abreSintegra();
    void browserNotStarted();

private:
    // Kept as a pointer so init can replace the folder for each test; QTemporaryDir removes the
    // old one when it is reset.
    std::unique_ptr<QTemporaryDir> m_maker;
};

void TestSintegra::init()
{
    m_maker = std::make_unique<QTemporaryDir>();
    QVERIFY(m_maker->isValid());
    store::Databases::setMakerFolder(m_maker->path());
}

void TestSintegra::abreSintegra_data()
{
    QTest::addColumn<QString>("uf");
    QTest::addColumn<QString>("setting"); // RS=... in [Sintegra]; empty: none
    QTest::addColumn<QString>("opened");  // empty: nothing opened
    QTest::addColumn<QString>("message"); // part of the warning shown; empty: none

    QTest::newRow("RS, default host")
        << "RS" << "" << "http://www.sefaz.rs.gov.br/asp/SEF_root/inf/sintegra_entrada.asp"
        << "";
    QTest::newRow("PB keeps its query")
        << "PB" << "" << "http://sintegra.receita.pb.gov.br/sintegra/sintegra.asp?estado=pb"
        << "";
    QTest::newRow("MG, root page") << "MG" << "" << "http://consultasintegra.fazenda.mg.gov.br/"
                                   << "";
    QTest::newRow("lower case opens nothing") << "rs" << "" << "" << "";
    QTest::newRow("empty state") << "" << "" << "" << "";
    QTest::newRow("unknown state") << "XX" << "" << "" << "";
    QTest::newRow("host from the setting")
        << "RS" << "RS=sefaz.example.lan"
        << "http://sefaz.example.lan/asp/SEF_root/inf/sintegra_entrada.asp" << "";
    // A scheme in the setting replaces the default http, and its trailing slash is not doubled
    // before the path.
    QTest::newRow("host with its scheme")
        << "RS" << "RS=https://sefaz.example.lan/"
        << "https://sefaz.example.lan/asp/SEF_root/inf/sintegra_entrada.asp" << "";
    QTest::newRow("another state's setting") << "SC" << "RS=sefaz.example.lan"
                                             << "http://sistemas3.sef.sc.gov.br/sintegra" << "";
    // A blank host counts as no setting, so the known host is used.
    QTest::newRow("blank host: the known one")
        << "RS" << "RS= " << "http://www.sefaz.rs.gov.br/asp/SEF_root/inf/sintegra_entrada.asp"
        << "";
    // A host containing a blank is not an address: nothing opens and one warning names the key to
    // correct.
    QTest::newRow("host that is no address")
        << "RS" << "RS=sefaz rs" << "" << "a chave RS da seção [Sintegra] de ConfigNorvak.ini";
}

void TestSintegra::abreSintegra()
{
    QFETCH(QString, uf);
    QFETCH(QString, setting);
    QFETCH(QString, opened);
    QFETCH(QString, message);
    if (!setting.isEmpty()) {
        // The braces end the QSettings object's life, and its destructor writes the file before
        // AbreSintegra reads it.
        QSettings ini(store::Databases::configFilePath(), QSettings::IniFormat);
        // Splits at the first '=': "RS= " gives the key "Sintegra/RS" and the value " ".
        ini.setValue(QStringLiteral("Sintegra/") + setting.section(QLatin1Char('='), 0, 0),
                     setting.section(QLatin1Char('='), 1));
    }
    prompt::ScriptedService prompts;
    Opener opener;
    AbreSintegra(uf);
    QCOMPARE(opener.opened, opened.isEmpty() ? QStringList() : QStringList{opened});
    if (message.isEmpty()) {
        // On failure, prints every text that was shown, joined by '|'.
        QVERIFY2(prompts.messages().isEmpty(), qPrintable(prompts.texts().join('|')));
    } else {
        QCOMPARE(prompts.messages().size(), 1);
        QVERIFY2(prompts.messages().first().text.contains(message),
                 qPrintable(prompts.messages().first().text));
    }
}

void TestSintegra::browserNotStarted()
{
    prompt::ScriptedService prompts;
    Opener opener(false);
    // The page is still requested once; the failure only adds a single message naming the page.
    AbreSintegra(QStringLiteral("SP"));
    QCOMPARE(opener.opened.size(), 1);
    QCOMPARE(prompts.texts(),
             QStringList{QStringLiteral("Não foi possível abrir a página "
                                        "http://pfeserv1.fazenda.sp.gov.br/sintegrapfe/"
                                        "consultaSintegraServlet no navegador.")});
}

QTEST_GUILESS_MAIN(TestSintegra)
#include "tst_sintegra.moc"
