/*
 * Runs the expiry-notice feature end to end against a seeded test database and a local SMTP test
 * server, both through the command-line companion process and through the TfoAvisosVencimento
 * screen. Each test seeds the same companies, clients, contacts and extinguishers with seed(),
 * points the [Email] settings at the server, runs the feature, then checks the messages the server
 * captured, the AVISOVENC rows and the system log. clientOf maps a captured message back to its
 * client by comparing recipient sets with the recipients table, so that table and seed() must
 * agree. The data functions add rows per backend, and delivery's rows vary security, login,
 * refusals and failures.
 */
#include "common/companion.h"
#include "common/queryrows.h"
#include "extinguisher/avisosvencimento.h"
#include "printing/reportpreview.h"
#include "shell/session.h"
#include "store/prompt.h"
#include "common/sampletables.h"
#include "common/testdatabase.h"
#include "common/testfiles.h"
#include "shell/logsistema.h"
#include "smtptestserver.h"
#include "store/database.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QJsonArray>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using testing::addRow;
using testing::queryRows;
using testing::SmtpTestServer;

namespace {

// The companion in its own process, reading a configuration of its own: the data of the test
// and the [Email] section the case gives; it sends the notices as of 20/02/2026.
class Companion
{
public:
    // Each entry of email is written as a string into the Email section of the companion's own
    // configuration. Keys the map lacks stay unset, which is how the settings test makes Host
    // missing.
    Companion(const store::DataLocation &location, const QVariantMap &email)
        : m_run(QStringLiteral(EXTINTOR_CLI_PATH), location)
    {
        for (auto it = email.begin(); it != email.end(); ++it)
            m_run.configure(QStringLiteral("Email"), it.key(), it.value().toString());
    }

    // The subcommand comes first, the caller's arguments next, and --hoje with a fixed day last,
    // so every run judges what is due the same way whatever the clock says. The tests read the
    // result as 0 when all was sent, 1 when a client failed or a setting was refused, and 2 when
    // an argument was refused.
    int run(const QStringList &arguments)
    {
        return m_run.run(QStringList{QStringLiteral("avisos-vencimento")} + arguments +
                         QStringList{QStringLiteral("--hoje"), QStringLiteral("20/02/2026")});
    }
    const QString &output() const { return m_run.output(); }
    const QString &errors() const { return m_run.errors(); }

private:
    testing::CompanionRun m_run;
};

// Sistema is always "0". email may be a null QVariant for clients with no address of their own.
// ativo defaults to true, so client 14 is the only inactive one seeded.
bool addClient(int filial, int code, const QString &nome, const QVariant &email, bool ativo = true)
{
    return addRow(QStringLiteral("CLIFOR.DB"), {{"Filial", filial},
                                                {"Cod_Clifor", code},
                                                {"Sistema", "0"},
                                                {"NOME", nome},
                                                {"E_Mail", email},
                                                {"Ativo", ativo}});
}

// Every contact belongs to company 1. The tipo code is stored as given, and the recipients table
// sets which types the test expects to reach the message: for client 10, type "3" does and type
// "1" does not.
bool addContact(int client, int ordem, const char *tipo, const QString &email)
{
    return addRow(
        QStringLiteral("Nfe_email_clientes.DB"),
        {{"Filial", 1}, {"Cliente", client}, {"Ordem", ordem}, {"Tipo", tipo}, {"Email", email}});
}

// Every item sits in building 1 with the same brand and type, so the report's brand and type
// lookups always find a row. The Inmetro seal is unique per item and is the text delivery() looks
// for in each attachment: client 10 with order "2" gives SELO10X2.
bool addEquipment(int client, const char *ordem, const QDate &charge, const QDate &retest)
{
    return addRow(QStringLiteral("EXEQUIP.DB"),
                  {{"Cod_CliFor", client},
                   {"Cod_Predio", 1},
                   {"Num_Ordem", ordem},
                   {"Cod_Marca", "M1"},
                   {"Cod_Tipo", "PQS4"},
                   {"DtVctCarga", charge},
                   {"Dt_Reteste", retest},
                   {"Inmetro", QStringLiteral("SELO%1X%2").arg(client).arg(ordem)}});
}

// Company 1 falls due in March 2026 for clients 10 (two extinguishers; own e-mail, a buyer, an
// accountant who is not told and its own address again as a contact), 11 (retest; only a
// client contact), 12 (no address) and 13 (an address the refusing server turns down). 14 is
// inactive, 30 of company 2.
bool seed()
{
    // Both dates in the seed share one month, and later is far enough ahead that an item using it
    // as its retest date never falls due. Client 11's only item is due by its retest date alone,
    // because its charge date falls in the following year.
    const QDate march(2026, 3, 10);
    const QDate later(2031, 1, 1);
    // The && chain stops at the first insert that fails, so seed() returns false and
    // QVERIFY(seed()) fails the test before anything is sent.
    return addRow(QStringLiteral("Filial.DB"), {{"Filial", 1},
                                                {"NOME", "Extintores São João Ltda"},
                                                {"FIL_FONE", "5133334444"},
                                                {"Email", "avisos@saojoao.com.br"}}) &&
           addRow(QStringLiteral("Filial.DB"), {{"Filial", 2}, {"NOME", "Outra"}}) &&
           addClient(1, 10, "Padaria Conceição", "padaria@cliente.com.br") &&
           addClient(1, 11, "Açougue Bom Preço", QVariant()) &&
           addClient(1, 12, "Sem Endereço Ltda", QVariant()) &&
           addClient(1, 13, "Recusado SA", "recusado@cliente.com.br") &&
           addClient(1, 14, "Inativo ME", "inativo@cliente.com.br", false) &&
           addClient(2, 30, "Outra Empresa", "outra@cliente.com.br") &&
           addContact(10, 1, "3", "compras@padaria.com.br") &&
           addContact(10, 2, "1", "contador@escritorio.com.br") &&
           addContact(10, 3, "0", "PADARIA@cliente.com.br") &&
           addContact(11, 1, "0", "acougue@cliente.com.br") &&
           addRow(QStringLiteral("EXMARCA.db"), {{"Cod_Marca", "M1"}, {"Descricao", "KIDDE"}}) &&
           addRow(QStringLiteral("EXTIPO.db"), {{"Cod_Tipo", "PQS4"}, {"Abrev", "PQS 4KG"}}) &&
           addEquipment(10, "1", march, later) && addEquipment(10, "2", {2026, 3, 1}, later) &&
           addEquipment(10, "3", {2027, 3, 1}, later) && // not due
           addEquipment(11, "1", {2027, 1, 1}, {2026, 3, 1}) &&
           addEquipment(12, "1", march, later) && addEquipment(13, "1", march, later) &&
           addEquipment(14, "1", march, later) && addEquipment(30, "1", march, later);
}

// The list is taken by value, so sorting never changes the caller's list. Sorting lets recipient
// lists be compared regardless of the order the sender used.
QStringList sorted(QStringList list)
{
    std::sort(list.begin(), list.end());
    return list;
}

// A value that is not an array converts to an empty array and gives an empty list. An element that
// is not a string becomes an empty string.
QStringList strings(const QJsonValue &array)
{
    QStringList out;
    for (const QJsonValue &v : array.toArray())
        out.append(v.toString());
    return out;
}

// The recipients each client's message must reach.
const QMap<int, QStringList> recipients = {
    {10, {"compras@padaria.com.br", "padaria@cliente.com.br"}},
    {11, {"acougue@cliente.com.br"}},
    {13, {"recusado@cliente.com.br"}},
};

// These give the name and the count of due items expected in each body. Client 10 has 2, not 3,
// because its third extinguisher falls due a year later.
const QMap<int, QString> names = {
    {10, "Padaria Conceição"}, {11, "Açougue Bom Preço"}, {13, "Recusado SA"}};
// Sample: client 10 gives a body starting "Prezado(a) Padaria Conceição,\n\nInformamos que 2
// extintor(es)".
const QMap<int, int> counts = {{10, 2}, {11, 1}, {13, 1}};

// The client a message went to, by its recipients; 0 when it matches none.
int clientOf(const QJsonObject &message)
{
    const QStringList to = sorted(strings(message.value(QStringLiteral("rcpt_tos"))));
    for (auto it = recipients.begin(); it != recipients.end(); ++it) {
        if (sorted(it.value()) == to)
            return it.key();
    }
    return 0;
}

// Rows come back sorted by client code, so comparing them with an expected list does not depend on
// insertion order. An empty list means nothing was recorded.
QStringList noticeRows()
{
    return queryRows(QStringLiteral("SELECT Cod_CliFor, Periodo, Situacao, Destinos FROM AVISOVENC"
                                    " ORDER BY Cod_CliFor"));
}

// Each mode chooses both the server option (--tls, --starttls or none) and the Seguranca value the
// companion is given.
enum class Mode { Plain, StartTls, Tls };

// The defaults describe a plain run without login. Each data row copies a base Case and changes a
// few fields. reached must be in ascending order because it is compared with a sorted list.
struct Case
{
    Mode mode = Mode::Plain;
    bool login = false;
    // The server accepts only the credentials fixed in its --auth option, so any other value here
    // makes the login fail.
    QString password = QStringLiteral("segredo");
    bool trusted = true; // Certificados names the server's certificate
    QString refuse;      // an address the server turns down
    bool serverUp = true;
    QList<int> reached; // clients whose message arrives
    QString failure;    // part of the message recorded for the clients not reached
};

} // namespace

// Case has to be a registered metatype before QTest::addColumn<Case> and QFETCH can carry it in
// the data table.
Q_DECLARE_METATYPE(Case)

class TestExpiryNotices : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void delivery_data();
    void delivery();
    // runsOfAMonth and screen vary only the backend, so their data functions add just the backend
    // rows.
    void runsOfAMonth_data() { testing::addBackendRows(); }
    void runsOfAMonth();
    void settings_data();
    void settings();
    void screen_data() { testing::addBackendRows(); }
    void screen();
};

// Each derived row says which clients must be reached and what text must be recorded for the rest.
// For example, the refused row expects 10 and 11 delivered, and client 13 recorded with a message
// containing the server's 550 reply.
void TestExpiryNotices::delivery_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<Case>("c");
    testing::forEachBackend([](const QString &backend) {
        Case plain;
        plain.reached = {10, 11, 13};
        testing::backendRow(backend, "plain") << backend << plain;
        Case starttls = plain;
        starttls.mode = Mode::StartTls;
        starttls.login = true;
        testing::backendRow(backend, "starttls with login") << backend << starttls;
        // Copied from starttls, so it keeps login on and changes only the way TLS starts.
        Case tls = starttls;
        tls.mode = Mode::Tls;
        testing::backendRow(backend, "tls with login") << backend << tls;
        Case refused = plain;
        refused.refuse = QStringLiteral("recusado@cliente.com.br");
        refused.reached = {10, 11};
        refused.failure = QStringLiteral("550");
        testing::backendRow(backend, "one recipient refused") << backend << refused;
        // With the server stopped, no client is reached, and the recorded message must begin with
        // the send-failure text followed by the host and port that were tried.
        Case down = plain;
        down.serverUp = false;
        down.reached = {};
        down.failure = QStringLiteral("Falha no envio (127.0.0.1:");
        testing::backendRow(backend, "server down") << backend << down;
        // Built on the STARTTLS row, so the connection and TLS succeed and only the login is
        // rejected.
        Case wrongPassword = starttls;
        wrongPassword.password = QStringLiteral("errada");
        wrongPassword.reached = {};
        wrongPassword.failure = QStringLiteral("Falha no envio");
        testing::backendRow(backend, "wrong password") << backend << wrongPassword;
        // Certificados is left out, so the companion has no trust anchor for the server's
        // self-signed certificate and must refuse the connection.
        Case untrusted = starttls;
        untrusted.trusted = false;
        untrusted.reached = {};
        untrusted.failure = QStringLiteral("Falha no envio");
        testing::backendRow(backend, "certificate not trusted") << backend << untrusted;
    });
}

// Seeds the data, starts a server configured from the Case, writes matching [Email] settings, and
// runs the companion for March 2026. It then checks every captured message, the AVISOVENC rows and
// the single log entry against the Case.
void TestExpiryNotices::delivery()
{
    QFETCH(QString, backend);
    QFETCH(Case, c);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());

    // The directory is declared before the server and the companion, so it is destroyed after them
    // and the certificate files last as long as both use them.
    QTemporaryDir certificates;
    QString cert;
    QString key;
    QStringList options;
    if (c.mode != Mode::Plain) {
        QVERIFY(SmtpTestServer::makeCertificate(certificates.path(), cert, key));
        options << (c.mode == Mode::Tls ? QStringLiteral("--tls") : QStringLiteral("--starttls"))
                << cert << key;
    }
    if (c.login)
        options << QStringLiteral("--auth") << QStringLiteral("avisos:segredo");
    if (!c.refuse.isEmpty())
        options << QStringLiteral("--refuse") << c.refuse;
    // The port is read before the optional stop, so in the server-down case the settings point at
    // a port where nothing listens.
    SmtpTestServer server;
    QVERIFY2(server.start(options), qPrintable(server.error()));
    const int port = server.port();
    if (!c.serverUp)
        server.stop();

    QVariantMap email = {{QStringLiteral("Host"), QStringLiteral("127.0.0.1")},
                         {QStringLiteral("Port"), port}};
    // Maps Plain to "nenhuma", StartTls to "starttls" and anything else to "tls".
    email.insert(QStringLiteral("Seguranca"), c.mode == Mode::Plain      ? "nenhuma"
                                              : c.mode == Mode::StartTls ? "starttls"
                                                                         : "tls");
    if (c.login) {
        email.insert(QStringLiteral("Usuario"), QStringLiteral("avisos"));
        email.insert(QStringLiteral("Senha"), c.password);
    }
    // The server's own certificate is given as the trusted one, which lets a self-signed
    // certificate pass.
    if (c.trusted && !cert.isEmpty())
        email.insert(QStringLiteral("Certificados"), cert);
    // Client 12 always fails for lack of an address, so every row expects status 1 and the "sem
    // e-mail" line, whatever happens to the other clients.
    Companion companion(tdb.location(), email);
    // Client 12 has no address: never all sent.
    QCOMPARE(companion.run({QStringLiteral("--mes"), QStringLiteral("03/2026")}), 1);
    QVERIFY2(companion.output().contains(QStringLiteral("12 Sem Endereço Ltda: 1 extintor(es) -> "
                                                        "sem e-mail | FALHOU: sem e-mail")),
             qPrintable(companion.output() + companion.errors()));

    // One message per client reached, to its own addresses only.
    const QList<QJsonObject> messages = server.messages();
    QList<int> reached;
    // The index is kept because the server numbers attachments from 1 in message order, hence n +
    // 1 below.
    for (int n = 0; n < messages.size(); ++n) {
        const QJsonObject &message = messages.at(n);
        const int client = clientOf(message);
        QVERIFY2(
            client,
            qPrintable(strings(message.value(QStringLiteral("rcpt_tos"))).join(QLatin1Char(' '))));
        reached.append(client);
        QCOMPARE(message.value(QStringLiteral("mail_from")).toString(),
                 QStringLiteral("avisos@saojoao.com.br"));
        QCOMPARE(message.value(QStringLiteral("from")).toString(),
                 QStringLiteral("Extintores São João Ltda <avisos@saojoao.com.br>"));
        QCOMPARE(message.value(QStringLiteral("subject")).toString(),
                 QStringLiteral("Vencimento de extintores em março de 2026 - Extintores São João "
                                "Ltda"));
        // Line endings are turned into LF so the expected opening can be written with plain \n.
        const QString body =
            message.value(QStringLiteral("body")).toString().replace(QLatin1String("\r\n"), "\n");
        QVERIFY2(body.startsWith(QStringLiteral("Prezado(a) %1,\n\nInformamos que %2 extintor(es)")
                                     .arg(names.value(client))
                                     .arg(counts.value(client))),
                 qPrintable(body));
        QVERIFY(body.contains(QStringLiteral("telefone 5133334444")));
        // Every message must have used TLS exactly when the Case asked for STARTTLS or TLS.
        QCOMPARE(message.value(QStringLiteral("tls")).toBool(), c.mode != Mode::Plain);
        QCOMPARE(message.value(QStringLiteral("login")).toString(),
                 c.login ? QStringLiteral("avisos") : QString());
        // The attachment is the client's own expiry list.
        const QJsonArray attachments = message.value(QStringLiteral("attachments")).toArray();
        QCOMPARE(attachments.size(), 1);
        const QString name =
            attachments.first().toObject().value(QStringLiteral("name")).toString();
        QCOMPARE(name, QStringLiteral("Vencimentos_%1_03_2026.pdf").arg(client));
        const QString text = testing::pdfText(server.attachmentPath(n + 1, name));
        QVERIFY(text.contains(QStringLiteral("RELATÓRIO DE CARGAS VENCIDAS")));
        // A seal must appear only in its own client's PDF, and SELO10X3 in none, because that item
        // is not due. Client 11's PDF, for example, must contain SELO11X1 and no seal of client 10
        // or 13.
        for (const QString &seal :
             {QStringLiteral("SELO10X1"), QStringLiteral("SELO10X2"), QStringLiteral("SELO10X3"),
              QStringLiteral("SELO11X1"), QStringLiteral("SELO12X1"), QStringLiteral("SELO13X1")}) {
            const bool own = seal.startsWith(QStringLiteral("SELO%1X").arg(client)) &&
                             seal != QStringLiteral("SELO10X3");
            QVERIFY2(text.contains(seal) == own, qPrintable(seal + QLatin1Char('\n') + text));
        }
    }
    // Messages may arrive in any order, so the list is sorted before it is compared with
    // c.reached.
    std::sort(reached.begin(), reached.end());
    QCOMPARE(reached, c.reached);

    // What was recorded: reached clients "E" with their addresses, the others "F" with why.
    QStringList expected;
    // The loop runs in client-code order, matching noticeRows. Client 12 gets an empty Destinos,
    // and every other client gets its recipients joined by "; ".
    for (int client : {10, 11, 12, 13}) {
        const bool ok = c.reached.contains(client);
        expected.append(QStringLiteral("%1|03/2026|%2|%3")
                            .arg(client)
                            .arg(ok ? QStringLiteral("E") : QStringLiteral("F"))
                            .arg(client == 12
                                     ? QString()
                                     : recipients.value(client).join(QStringLiteral("; "))));
    }
    // The client's own e-mail comes first, then its contacts.
    expected[0].replace(QStringLiteral("compras@padaria.com.br; padaria@cliente.com.br"),
                        QStringLiteral("padaria@cliente.com.br; compras@padaria.com.br"));
    QCOMPARE(noticeRows(), expected);
    if (!c.failure.isEmpty()) {
        for (int client : {10, 11, 13}) {
            if (c.reached.contains(client))
                continue;
            const QStringList why =
                queryRows(QStringLiteral("SELECT Mensagem FROM AVISOVENC WHERE Cod_CliFor = :C"),
                          {{QStringLiteral("C"), client}});
            QVERIFY2(why.size() == 1 && why.first().contains(c.failure),
                     qPrintable(why.join(QLatin1Char(' '))));
        }
    }
    // The run is audited once.
    const QString log = shell::tabelaLogSistema(QDate::currentDate());
    QCOMPARE(
        queryRows(QStringLiteral("SELECT Filial, Janela, Acao, Usuario, Tabela, Log FROM \"%1\"")
                      .arg(log)),
        QStringList{QStringLiteral("1|foAvisosVencimento|R|Nenhum|AVISOVENC|Avisos de "
                                   "vencimento 03/2026: %1 enviado(s), %2 com falha")
                        .arg(c.reached.size())
                        .arg(4 - c.reached.size())});
}

// The steps share one database and one server, so each expectation depends on the runs before it.
// The message count grows 0, 1, 3, 3, 4, 4.
void TestExpiryNotices::runsOfAMonth()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    SmtpTestServer server;
    QVERIFY2(server.start(), qPrintable(server.error()));
    Companion companion(tdb.location(), {{QStringLiteral("Host"), QStringLiteral("127.0.0.1")},
                                         {QStringLiteral("Port"), server.port()},
                                         {QStringLiteral("Seguranca"), QStringLiteral("nenhuma")}});
    const QStringList march{QStringLiteral("--mes"), QStringLiteral("03/2026")};

    // A simulation lists who would receive what, and neither sends nor writes.
    QCOMPARE(companion.run(march + QStringList{QStringLiteral("--simular")}), 0);
    QCOMPARE(companion.output().split('\n', Qt::SkipEmptyParts),
             QStringList({
                 "11 Açougue Bom Preço: 1 extintor(es) -> acougue@cliente.com.br | assunto: "
                 "Vencimento de extintores em março de 2026 - Extintores São João Ltda",
                 "10 Padaria Conceição: 2 extintor(es) -> padaria@cliente.com.br; "
                 "compras@padaria.com.br | assunto: Vencimento de extintores em março de 2026 - "
                 "Extintores São João Ltda",
                 "13 Recusado SA: 1 extintor(es) -> recusado@cliente.com.br | assunto: "
                 "Vencimento de extintores em março de 2026 - Extintores São João Ltda",
                 "12 Sem Endereço Ltda: 1 extintor(es) -> sem e-mail | assunto: "
                 "Vencimento de extintores em março de 2026 - Extintores São João Ltda",
             }));
    QCOMPARE(server.messages().size(), 0);
    QCOMPARE(noticeRows(), QStringList());

    // One client alone, all sent.
    QCOMPARE(companion.run(march + QStringList{QStringLiteral("--cliente"), QStringLiteral("11")}),
             0);
    QCOMPARE(server.messages().size(), 1);
    // The month: the others; the client already reached is not sent again.
    QCOMPARE(companion.run(march), 1);
    QVERIFY(companion.output().contains(QStringLiteral("11 Açougue Bom Preço: 1 extintor(es) -> "
                                                       "acougue@cliente.com.br | já enviado")));
    QCOMPARE(server.messages().size(), 3);
    // A second run sends nothing new; the client without address is still reported.
    QCOMPARE(companion.run(march), 1);
    QCOMPARE(server.messages().size(), 3);
    QVERIFY(companion.output().contains(
        QStringLiteral("Enviados: 0; com falha: 1; já enviados antes: 3")));
    // Told to, it sends again.
    QCOMPARE(companion.run(march + QStringList{QStringLiteral("--reenviar"),
                                               QStringLiteral("--cliente"), QStringLiteral("10")}),
             0);
    QCOMPARE(server.messages().size(), 4);
    QCOMPARE(clientOf(server.messages().last()), 10);
    // A month with nothing due sends nothing and has nothing failing.
    QCOMPARE(companion.run({QStringLiteral("--mes"), QStringLiteral("05/2026")}), 0);
    QCOMPARE(server.messages().size(), 4);
    // A failed resend leaves the earlier delivery on record.
    server.stop();
    QCOMPARE(companion.run(march + QStringList{QStringLiteral("--reenviar"),
                                               QStringLiteral("--cliente"), QStringLiteral("10")}),
             1);
    QCOMPARE(queryRows(QStringLiteral("SELECT Situacao FROM AVISOVENC WHERE Cod_CliFor = 10")),
             QStringList{QStringLiteral("E")});
}

// Argument errors are expected with status 2 and configuration errors with status 1. message only
// has to be part of the error output.
void TestExpiryNotices::settings_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QVariantMap>("email");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    const QVariantMap good = {{QStringLiteral("Host"), QStringLiteral("127.0.0.1")},
                              {QStringLiteral("Seguranca"), QStringLiteral("nenhuma")}};
    testing::forEachBackend([&](const QString &backend) {
        testing::backendRow(backend, "no month")
            << backend << QStringList{} << good << 2 << "--mes";
        testing::backendRow(backend, "bad month")
            << backend << QStringList{"--mes", "13/2026"} << good << 2 << "Mês inválido!";
        // A client value that is not a number must be rejected as an argument.
        testing::backendRow(backend, "client not a number")
            << backend << QStringList{"--mes", "03/2026", "--cliente", "1 OR 1=1"} << good << 2
            << "--cliente";
        // Client 30 exists but belongs to company 2, so selecting it must fail as not registered
        // in company 1.
        testing::backendRow(backend, "another company's client")
            << backend << QStringList{"--mes", "03/2026", "--cliente", "30"} << good << 2
            << "--cliente: cliente 30 não cadastrado na empresa 1";
        QVariantMap noHost = good;
        noHost.remove(QStringLiteral("Host"));
        testing::backendRow(backend, "no server") << backend << QStringList{"--mes", "03/2026"}
                                                  << noHost << 1 << "a chave Host da seção [Email]";
        QVariantMap badSecurity = good;
        badSecurity.insert(QStringLiteral("Seguranca"), QStringLiteral("ssl3"));
        testing::backendRow(backend, "unknown security")
            << backend << QStringList{"--mes", "03/2026"} << badSecurity << 1
            << "Valor inválido (ssl3) para a chave Seguranca da seção [Email]";
        // A host with a path and a query must be refused as a Host setting.
        QVariantMap badHost = good;
        badHost.insert(QStringLiteral("Host"), QStringLiteral("evil.com/x?"));
        testing::backendRow(backend, "host with a path")
            << backend << QStringList{"--mes", "03/2026"} << badHost << 1
            << "a chave Host da seção [Email]";
    });
}

// Arguments and settings refused before anything is sent or written.
void TestExpiryNotices::settings()
{
    QFETCH(QString, backend);
    QFETCH(QStringList, arguments);
    QFETCH(QVariantMap, email);
    QFETCH(int, status);
    QFETCH(QString, message);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    Companion companion(tdb.location(), email);
    QCOMPARE(companion.run(arguments), status);
    QVERIFY2(companion.errors().contains(message), qPrintable(companion.errors()));
    // No refused run may leave an AVISOVENC row.
    QCOMPARE(noticeRows(), QStringList());
}

// The screen lists the month's clients, previews one, keeps the company's text and sends to
// the clients left marked, showing each one's result.
void TestExpiryNotices::screen()
{
    using extinguisher::TfoAvisosVencimento;
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    // The screen works on the session's current company, so this must be set before the screen
    // lists clients.
    shell::session().FilialAtual = 1;
    SmtpTestServer server;
    QVERIFY2(server.start(), qPrintable(server.error()));
    {
        QSettings ini(store::Databases::configFilePath(), QSettings::IniFormat);
        ini.beginGroup(QStringLiteral("Email"));
        ini.setValue(QStringLiteral("Host"), QStringLiteral("127.0.0.1"));
        ini.setValue(QStringLiteral("Port"), server.port());
        ini.setValue(QStringLiteral("Seguranca"), QStringLiteral("nenhuma"));
    }
    prompt::ScriptedService prompts;
    QList<printing::PreparedReport> previews;
    // Each preview dialog's report is kept for inspection, and returning 0 closes the dialog
    // instead of waiting for the user.
    prompts.onDialog([&](QObject *dialog) {
        if (auto *preview = qobject_cast<printing::ReportPreview *>(dialog))
            previews.append(preview->report());
        return 0;
    });
    // QPointer becomes null if the screen deletes itself, which matters once deferred deletes are
    // flushed at the end.
    QPointer<TfoAvisosVencimento> screen = new TfoAvisosVencimento;
    screen->show();
    QVERIFY(prompts.messages().isEmpty());
    QCOMPARE(screen->edAssunto->text(),
             QStringLiteral("Vencimento de extintores em [MES] - [EMPRESA]"));

    screen->edMes->setText(QStringLiteral("13/2026"));
    QTest::mouseClick(screen->btListar, Qt::LeftButton);
    QCOMPARE(prompts.texts(), QStringList{QStringLiteral("Mês inválido! Informe MM/AAAA.")});
    prompts.clear();
    screen->edMes->setText(QStringLiteral("03/2026"));
    QTest::mouseClick(screen->btListar, Qt::LeftButton);
    QVERIFY(prompts.messages().isEmpty());
    QTableWidget *grid = screen->gdClientes;
    auto cell = [grid](int row, int column) { return grid->item(row, column)->text(); };
    // The four clients appear in name order, and all of them start marked, including client 12,
    // which has no address.
    QCOMPARE(grid->rowCount(), 4);
    const QStringList listed = {
        "11|Açougue Bom Preço|1|acougue@cliente.com.br",
        "10|Padaria Conceição|2|padaria@cliente.com.br; compras@padaria.com.br",
        "13|Recusado SA|1|recusado@cliente.com.br", "12|Sem Endereço Ltda|1|sem e-mail"};
    for (int row = 0; row < 4; ++row) {
        QCOMPARE(QStringList({cell(row, TfoAvisosVencimento::ColCodigo),
                              cell(row, TfoAvisosVencimento::ColNome),
                              cell(row, TfoAvisosVencimento::ColItens),
                              cell(row, TfoAvisosVencimento::ColEmails)})
                     .join(QLatin1Char('|')),
                 listed.at(row));
        QCOMPARE(grid->item(row, TfoAvisosVencimento::ColEnviar)->checkState(), Qt::Checked);
    }

    // The preview is the client's own list.
    grid->selectRow(1);
    QTest::mouseClick(screen->btVisualizar, Qt::LeftButton);
    QCOMPARE(previews.size(), 1);
    QCOMPARE(previews.first().bandsNamed(QStringLiteral("QRBand2")).size(), 2);
    for (const printing::PreparedBand *band :
         previews.first().bandsNamed(QStringLiteral("QRGroup1")))
        QCOMPARE(band->text(QStringLiteral("Cliente")), QStringLiteral("Cliente: 10"));

    // The company's own text, kept for the next runs.
    screen->edAssunto->setText(QString());
    QTest::mouseClick(screen->btGravarMensagem, Qt::LeftButton);
    QCOMPARE(prompts.texts(),
             QStringList{QStringLiteral("Informe o assunto e o texto da mensagem!")});
    prompts.clear();
    screen->edAssunto->setText(QStringLiteral("Aviso à [CLIENTE] - [MES]"));
    screen->mmCorpo->setPlainText(
        QStringLiteral("Olá [CLIENTE]: [QUANTIDADE] item(ns). [EMPRESA]"));
    QTest::mouseClick(screen->btGravarMensagem, Qt::LeftButton);
    QCOMPARE(prompts.texts(), QStringList{QStringLiteral("Mensagem gravada!")});
    prompts.clear();

    // Client 13 left out.
    grid->item(2, TfoAvisosVencimento::ColEnviar)->setCheckState(Qt::Unchecked);
    prompts.answer(prompt::Yes);
    QTest::mouseClick(screen->btEnviar, Qt::LeftButton);
    QCOMPARE(prompts.texts(),
             QStringList({"Confirma o envio do aviso de vencimento de 03/2026 a 3 cliente(s)?",
                          "Avisos enviados: 2; com falha: 1."}));
    const QList<QJsonObject> messages = server.messages();
    QCOMPARE(messages.size(), 2);
    QCOMPARE(clientOf(messages.at(0)), 11);
    QCOMPARE(messages.at(0).value(QStringLiteral("subject")).toString(),
             QStringLiteral("Aviso à Açougue Bom Preço - março de 2026"));
    // The body is trimmed because the sent text may end with a line ending the template lacks.
    QCOMPARE(messages.at(1).value(QStringLiteral("body")).toString().trimmed(),
             QStringLiteral("Olá Padaria Conceição: 2 item(ns). Extintores São João Ltda"));
    QCOMPARE(cell(0, TfoAvisosVencimento::ColSituacao), QStringLiteral("Enviado"));
    QCOMPARE(cell(1, TfoAvisosVencimento::ColSituacao), QStringLiteral("Enviado"));
    // The unmarked client keeps an empty situation, and AVISOVENC gets no row for it.
    QCOMPARE(cell(2, TfoAvisosVencimento::ColSituacao), QString());
    QCOMPARE(cell(3, TfoAvisosVencimento::ColSituacao), QStringLiteral("Falhou: sem e-mail"));
    QCOMPARE(noticeRows(),
             QStringList({"10|03/2026|E|padaria@cliente.com.br; compras@padaria.com.br",
                          "11|03/2026|E|acougue@cliente.com.br", "12|03/2026|F|"}));
    // Listed again, the clients reached stay unmarked.
    QTest::mouseClick(screen->btListar, Qt::LeftButton);
    QCOMPARE(grid->item(0, TfoAvisosVencimento::ColEnviar)->checkState(), Qt::Unchecked);
    QCOMPARE(cell(0, TfoAvisosVencimento::ColSituacao), QStringLiteral("Já enviado"));
    QCOMPARE(grid->item(2, TfoAvisosVencimento::ColEnviar)->checkState(), Qt::Checked);

    // Cancelled once the first client is done, the run stops before the next one.
    prompts.clear();
    // When the progress value reaches 1, the first of the two marked clients (13) is done. Cancel
    // must then be enabled and Send disabled, and the click stops the run before client 12, so no
    // failure is counted.
    QObject::connect(screen->pbProgresso, &QProgressBar::valueChanged, screen, [&](int value) {
        if (value == 1) {
            QVERIFY(screen->btCancelar->isEnabled());
            QVERIFY(!screen->btEnviar->isEnabled());
            QTest::mouseClick(screen->btCancelar, Qt::LeftButton);
        }
    });
    prompts.answer(prompt::Yes);
    QTest::mouseClick(screen->btEnviar, Qt::LeftButton);
    QCOMPARE(prompts.texts(),
             QStringList({"Confirma o envio do aviso de vencimento de 03/2026 a 2 cliente(s)?",
                          "Avisos enviados: 1; com falha: 0.\nEnvio cancelado pelo usuário."}));
    QCOMPARE(server.messages().size(), 3);
    QCOMPARE(clientOf(server.messages().last()), 13);
    QCOMPARE(cell(2, TfoAvisosVencimento::ColSituacao), QStringLiteral("Enviado"));
    QCOMPARE(cell(3, TfoAvisosVencimento::ColSituacao), QStringLiteral("Falhou: sem e-mail"));
    // After the cancelled run, the buttons return to their idle state.
    QVERIFY(screen->btEnviar->isEnabled());
    QVERIFY(!screen->btCancelar->isEnabled());
    // Closing queues the screen's deletion, and flushing deferred deletes destroys it before the
    // test function returns.
    screen->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QTEST_MAIN(TestExpiryNotices)
#include "tst_expirynotices.moc"
