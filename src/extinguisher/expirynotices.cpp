/*
 * Finds the clients whose extinguishers fall due in a month and e-mails each one a notice with its
 * expiry report attached as a PDF. parseNoticeMonth turns the typed MM/AAAA into the month's first
 * day. listNoticeClients runs the expiry report's own query to collect the clients and their line
 * counts. It then adds addresses from CLIFOR and NFE_EMAIL_CLIENTES and any earlier outcome stored
 * in AVISOVENC for that period. ExpiryNotices::prepare must run before message or send; send
 * builds the PDF, mails it over SMTP and records the outcome through record, and recordRun logs
 * the run's totals. The stored template and each notice row are upserted: an UPDATE first, then an
 * INSERT when no row changed, both in one transaction.
 */
#include "extinguisher/expirynotices.h"

#include "extinguisher/expiryreport.h"
#include "mail/mailmessage.h"
#include "printing/preparedreport.h"
#include "shell/logsistema.h"
#include "shell/session.h"
#include "store/database.h"
#include "store/query.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>

namespace extinguisher {

namespace {

// Expects the first day of a month, as parseNoticeMonth gives. For example, 01/02/2024 plus one
// month is 01/03/2024, and minus one day is 29/02/2024. Any other day gives the day before the
// same day of the next month.
QDate lastDay(const QDate &month)
{
    return month.addMonths(1).addDays(-1);
}

// Runs one statement with its named parameters. When affected is given, it receives the changed
// row count, which the upserts use to tell whether a row already existed.
store::Result exec(const QString &sql, const QVariantMap &params, int *affected = nullptr)
{
    store::Query query;
    query.addSql(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        query.setParam(it.key(), it.value());
    return query.execSql(affected);
}

// Adds the usable addresses of one field to the client, once each whatever the letter case.
void addAddresses(NoticeClient &client, const QString &typed)
{
    // An address already kept in addresses is skipped without regard to letter case, so the same
    // mailbox typed in the client record and in a contact is sent to only once.
    for (const QString &address : mail::splitAddresses(typed)) {
        const bool known =
            std::any_of(client.addresses.begin(), client.addresses.end(), [&](const QString &a) {
                return a.compare(address, Qt::CaseInsensitive) == 0;
            });
        if (known)
            continue;
        // Usable addresses join the send list. The rest are kept once, with exact case, in
        // invalid, so that a failure or a note can name them.
        if (mail::isMailAddress(address))
            client.addresses.append(address);
        else if (!client.invalid.contains(address))
            client.invalid.append(address);
    }
}

} // namespace

store::Result parseNoticeMonth(const QString &typed, QDate &month)
{
    // After trimming, only two digits, a slash and four digits match, so "3/2024" fails. A month
    // such as 13 gives an invalid date and the same failure. "02/2024" becomes 01/02/2024.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{2})/(\\d{4})$"));
    const QRegularExpressionMatch match = pattern.match(typed.trimmed());
    const QDate date =
        match.hasMatch() ? QDate(match.captured(2).toInt(), match.captured(1).toInt(), 1) : QDate();
    if (!date.isValid() || date.year() < 1900)
        return store::Result::failure(QStringLiteral("Mês inválido! Informe MM/AAAA."));
    month = date;
    return {};
}

// This is the AVISOVENC.PERIODO key. listNoticeClients and record both build it here, so earlier
// outcomes are found again; 01/02/2024 gives "02/2024".
QString noticePeriod(const QDate &month)
{
    return month.toString(QStringLiteral("MM/yyyy"));
}

QString monthInWords(const QDate &month)
{
    // Indexed by month() minus one, so 01/03/2024 gives "março de 2024". The date must be valid.
    static const char *const names[] = {"janeiro",  "fevereiro", "março",    "abril",
                                        "maio",     "junho",     "julho",    "agosto",
                                        "setembro", "outubro",   "novembro", "dezembro"};
    return QString::fromUtf8(names[month.month() - 1]) + QStringLiteral(" de ") +
           QString::number(month.year());
}

// The fallback when the company has no stored template. The bracketed placeholders are filled by
// fillNoticeTemplate.
NoticeTemplate defaultNoticeTemplate()
{
    return {
        QStringLiteral("Vencimento de extintores em [MES] - [EMPRESA]"),
        QStringLiteral("Prezado(a) [CLIENTE],\n\n"
                       "Informamos que [QUANTIDADE] extintor(es) de sua empresa têm a carga ou o "
                       "reteste vencendo em [MES]. A relação segue anexa.\n\n"
                       "Para agendar o serviço, entre em contato pelo telefone [TELEFONE].\n\n"
                       "Atenciosamente,\n[EMPRESA]\n")};
}

// When the query fails, out is left untouched. When the company has no row, out holds the default
// template.
store::Result readNoticeTemplate(int filial, NoticeTemplate &out)
{
    store::Query query;
    query.addSql(QStringLiteral("SELECT ASSUNTO, CORPO FROM AVISOVENCMODELO"));
    query.addSql(QStringLiteral(" WHERE FILIAL = :PFILIAL"));
    query.setParam(QStringLiteral("PFILIAL"), filial);
    if (const store::Result r = query.open(); !r)
        return r;
    // The default is assigned before the row is checked, so an empty result still leaves a usable
    // template.
    out = defaultNoticeTemplate();
    if (!query.isEmpty()) {
        out.subject = query.field(QStringLiteral("ASSUNTO")).asString();
        out.body = query.field(QStringLiteral("CORPO")).asString();
    }
    return {};
}

store::Result saveNoticeTemplate(int filial, const NoticeTemplate &text)
{
    // Blank text and a subject over 150 characters are rejected before the database is touched.
    if (text.subject.trimmed().isEmpty() || text.body.trimmed().isEmpty())
        return store::Result::failure(QStringLiteral("Informe o assunto e o texto da mensagem!"));
    if (text.subject.size() > 150)
        return store::Result::failure(
            QStringLiteral("O assunto tem mais de 150 caracteres; abrevie-o."));
    store::Database *db = nullptr;
    if (const store::Result r = store::Databases::open(QStringLiteral("NORVAK"), &db); !r)
        return r;
    // The UPDATE and the fallback INSERT run in this one transaction and are committed together at
    // the end.
    store::Transaction transaction(*db);
    if (!transaction.begun())
        return transaction.begun();
    const QVariantMap params = {{QStringLiteral("PFILIAL"), filial},
                                {QStringLiteral("PASSUNTO"), text.subject},
                                {QStringLiteral("PCORPO"), text.body},
                                {QStringLiteral("PDATA"), QDate::currentDate()}};
    int affected = 0;
    if (const store::Result r =
            exec(QStringLiteral("UPDATE AVISOVENCMODELO SET ASSUNTO = :PASSUNTO, CORPO = :PCORPO,"
                                " DT_MANUTENCAO = :PDATA WHERE FILIAL = :PFILIAL"),
                 params, &affected);
        !r)
        return r;
    // No row changed means the company has no template yet, so the same parameters are inserted as
    // a new row.
    if (affected == 0) {
        if (const store::Result r = exec(
                QStringLiteral("INSERT INTO AVISOVENCMODELO (FILIAL, ASSUNTO, CORPO, DT_MANUTENCAO)"
                               " VALUES (:PFILIAL, :PASSUNTO, :PCORPO, :PDATA)"),
                params);
            !r)
            return r;
    }
    return transaction.commit();
}

// Every occurrence of each placeholder is replaced; any other bracketed word stays as typed. The
// client, company and phone values are trimmed first. With a count of 3, "[QUANTIDADE]
// extintor(es)" becomes "3 extintor(es)".
QString fillNoticeTemplate(const QString &text, const NoticeValues &values)
{
    QString out = text;
    out.replace(QStringLiteral("[CLIENTE]"), values.client.trimmed());
    out.replace(QStringLiteral("[MES]"), values.month);
    out.replace(QStringLiteral("[QUANTIDADE]"), QString::number(values.count));
    out.replace(QStringLiteral("[EMPRESA]"), values.company.trimmed());
    out.replace(QStringLiteral("[TELEFONE]"), values.phone.trimmed());
    return out;
}

// The NFE_EMAIL_CLIENTES contact types that receive notices. listNoticeClients binds only the
// first two, as PTIPO1 and PTIPO2, so the list needs at least two entries.
QStringList noticeContactRoles()
{
    return {QStringLiteral("0"), QStringLiteral("3")};
}

store::Result listNoticeClients(int filial, const QDate &month, const QList<int> &clients,
                                QList<NoticeClient> &out)
{
    out.clear();
    // The expiry report's own query gives the clients and their lines, so both always agree.
    store::Query due;
    // The SQL has one PCLIENTE parameter per selected client, bound below as PCLIENTE1, PCLIENTE2
    // and so on. The month's first and last days are bound twice, as PDATA1/PDATA2 and
    // PDATA3/PDATA4.
    for (const QString &line : expiryReportSql(int(clients.size())))
        due.addSql(line);
    due.setParam(QStringLiteral("PFILIAL"), filial);
    due.setParam(QStringLiteral("PDATA1"), month);
    due.setParam(QStringLiteral("PDATA2"), lastDay(month));
    due.setParam(QStringLiteral("PDATA3"), month);
    due.setParam(QStringLiteral("PDATA4"), lastDay(month));
    for (int i = 0; i < clients.size(); ++i)
        due.setParam(QStringLiteral("PCLIENTE%1").arg(i + 1), clients.at(i));
    if (const store::Result r = due.open(); !r)
        return r;
    QList<NoticeClient> found;
    // byCode maps a client code to its index in found, so each report line adds one to its
    // client's count. Clients stay in the order of their first row; rows for clients 7, 7 and 12
    // give 7 with count 2, then 12 with count 1.
    QHash<int, qsizetype> byCode;
    const store::Field code = due.field(QStringLiteral("Cod_CliFor"));
    const store::Field name = due.field(QStringLiteral("NOME"));
    for (due.first(); !due.eof(); due.next()) {
        const int c = int(code.asInteger());
        auto at = byCode.constFind(c);
        if (at == byCode.constEnd()) {
            at = byCode.insert(c, found.size());
            NoticeClient client;
            client.code = c;
            client.name = name.asString();
            found.append(client);
        }
        ++found[*at].count;
    }
    due.close();
    // When no client is due, the result is success with out empty, and no addresses are read.
    if (found.isEmpty())
        return {};

    // The client's own e-mail first, then its contacts in their order.
    store::Query own;
    // Every CLIFOR row of the company that has an e-mail is read, and only codes present in byCode
    // are used.
    own.addSql(QStringLiteral("SELECT COD_CLIFOR, E_MAIL FROM CLIFOR"));
    own.addSql(QStringLiteral(" WHERE FILIAL = :PFILIAL AND E_MAIL IS NOT NULL"));
    own.setParam(QStringLiteral("PFILIAL"), filial);
    if (const store::Result r = own.open(); !r)
        return r;
    for (own.first(); !own.eof(); own.next()) {
        if (const auto at =
                byCode.constFind(int(own.field(QStringLiteral("COD_CLIFOR")).asInteger()));
            at != byCode.constEnd())
            addAddresses(found[*at], own.field(QStringLiteral("E_MAIL")).asString());
    }
    // Ordering by CLIENTE and ORDEM keeps each client's contacts in their order after its own
    // e-mail. Repeated addresses are dropped by addAddresses.
    store::Query contacts;
    contacts.addSql(QStringLiteral("SELECT CLIENTE, EMAIL FROM NFE_EMAIL_CLIENTES"));
    contacts.addSql(
        QStringLiteral(" WHERE FILIAL = :PFILIAL AND (TIPO = :PTIPO1 OR TIPO = :PTIPO2)"));
    contacts.addSql(QStringLiteral(" ORDER BY CLIENTE, ORDEM"));
    contacts.setParam(QStringLiteral("PFILIAL"), filial);
    const QStringList roles = noticeContactRoles();
    contacts.setParam(QStringLiteral("PTIPO1"), roles.at(0));
    contacts.setParam(QStringLiteral("PTIPO2"), roles.at(1));
    if (const store::Result r = contacts.open(); !r)
        return r;
    for (contacts.first(); !contacts.eof(); contacts.next()) {
        if (const auto at =
                byCode.constFind(int(contacts.field(QStringLiteral("CLIENTE")).asInteger()));
            at != byCode.constEnd())
            addAddresses(found[*at], contacts.field(QStringLiteral("EMAIL")).asString());
    }

    // Earlier outcomes for the same period: send reads situacao "E" as sent, and record writes "F"
    // for a failure.
    store::Query sent;
    sent.addSql(QStringLiteral("SELECT COD_CLIFOR, SITUACAO, MENSAGEM FROM AVISOVENC"));
    sent.addSql(QStringLiteral(" WHERE FILIAL = :PFILIAL AND PERIODO = :PPERIODO"));
    sent.setParam(QStringLiteral("PFILIAL"), filial);
    sent.setParam(QStringLiteral("PPERIODO"), noticePeriod(month));
    if (const store::Result r = sent.open(); !r)
        return r;
    for (sent.first(); !sent.eof(); sent.next()) {
        if (const auto at =
                byCode.constFind(int(sent.field(QStringLiteral("COD_CLIFOR")).asInteger()));
            at != byCode.constEnd()) {
            found[*at].situacao = sent.field(QStringLiteral("SITUACAO")).asString();
            found[*at].mensagem = sent.field(QStringLiteral("MENSAGEM")).asString();
        }
    }
    // out is cleared at the start and assigned only here, so any failed query leaves it empty.
    out = found;
    return {};
}

// registered is written only when the query succeeds.
store::Result isCompanyClient(int filial, int code, bool &registered)
{
    store::Query query;
    query.addSql(QStringLiteral("SELECT COD_CLIFOR FROM CLIFOR"));
    query.addSql(QStringLiteral(" WHERE FILIAL = :PFILIAL AND COD_CLIFOR = :PCLIENTE"));
    query.setParam(QStringLiteral("PFILIAL"), filial);
    query.setParam(QStringLiteral("PCLIENTE"), code);
    if (const store::Result r = query.open(); !r)
        return r;
    registered = !query.isEmpty();
    return {};
}

store::Result noticePdf(int filial, const QDate &month, int client, const QDate &today,
                        QByteArray &pdf)
{
    // The report is opened for this one client and month. A client with no lines fails here, so an
    // empty attachment is never built.
    ExpiryReport report;
    if (const store::Result r = report.open(filial, month, lastDay(month), {client}); !r)
        return r;
    if (report.data().isEmpty())
        return store::Result::failure(
            QStringLiteral("O cliente %1 não tem extintores vencendo no mês.").arg(client));
    // The report is prepared with the caller's date, then closed before the PDF is written.
    const printing::PreparedReport prepared = report.prepare(today);
    report.close();
    // QTemporaryDir deletes the folder and the PDF when it goes out of scope, so the file is read
    // fully into pdf before returning.
    QTemporaryDir folder;
    if (!folder.isValid())
        return store::Result::failure(
            QStringLiteral("Não foi possível criar uma pasta temporária: %1")
                .arg(folder.errorString()));
    const QString path = folder.filePath(QStringLiteral("vencimentos.pdf"));
    if (const store::Result r = prepared.savePdf(path); !r)
        return r;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return store::Result::failure(file.errorString());
    pdf = file.readAll();
    return {};
}

// The company's name, phone and e-mail, each trimmed. A missing FILIAL row is a failure.
store::Result readNoticeSender(int filial, NoticeSender &out)
{
    store::Query query;
    query.addSql(
        QStringLiteral("SELECT NOME, FIL_FONE, EMAIL FROM FILIAL WHERE FILIAL = :PFILIAL"));
    query.setParam(QStringLiteral("PFILIAL"), filial);
    if (const store::Result r = query.open(); !r)
        return r;
    if (query.isEmpty())
        return store::Result::failure(QStringLiteral("Empresa %1 não cadastrada.").arg(filial));
    out.company = query.field(QStringLiteral("NOME")).asString().trimmed();
    out.phone = query.field(QStringLiteral("FIL_FONE")).asString().trimmed();
    out.address = query.field(QStringLiteral("EMAIL")).asString().trimmed();
    return {};
}

ExpiryNotices::ExpiryNotices(int filial, const QDate &month, const QDate &today)
    : m_filial(filial), m_month(month), m_today(today)
{}

// Settings are read only for sending and only while host is empty, so a second call keeps the
// settings already loaded. A preview with forSending false also skips the sender check.
store::Result ExpiryNotices::prepare(bool forSending)
{
    if (forSending && m_settings.host.isEmpty()) {
        if (const store::Result r = mail::readMailSettings(m_settings); !r)
            return r;
    }
    if (const store::Result r = readNoticeSender(m_filial, m_sender); !r)
        return r;
    if (const store::Result r = readNoticeTemplate(m_filial, m_text); !r)
        return r;
    // The installation's sender when set, otherwise the company's own address.
    m_from = m_settings.sender.isEmpty() ? m_sender.address : m_settings.sender;
    // The sender is validated only when mail will actually go out.
    if (forSending && !mail::isMailAddress(m_from)) {
        return store::Result::failure(
            QStringLiteral("Sem remetente válido para os avisos: informe o e-mail da empresa "
                           "ou a chave Remetente da seção [Email] de ConfigNorvak.ini."));
    }
    return {};
}

// Needs prepare to have filled m_sender, m_text and m_from. Client 42 for 01/02/2024 gets
// "Vencimentos_42_02_2024.pdf". An empty pdf adds no attachment.
mail::MailMessage ExpiryNotices::message(const NoticeClient &client, const QByteArray &pdf) const
{
    const NoticeValues values{client.name, monthInWords(m_month), client.count, m_sender.company,
                              m_sender.phone};
    mail::MailMessage message;
    message.fromName = m_sender.company;
    message.fromAddress = m_from;
    message.to = client.addresses;
    message.subject = fillNoticeTemplate(m_text.subject, values);
    message.body = fillNoticeTemplate(m_text.body, values);
    if (!pdf.isEmpty()) {
        message.attachments.append({QStringLiteral("Vencimentos_%1_%2.pdf")
                                        .arg(client.code)
                                        .arg(m_month.toString(QStringLiteral("MM_yyyy"))),
                                    "application/pdf", pdf});
    }
    return message;
}

NoticeResult ExpiryNotices::send(const NoticeClient &client, bool resend)
{
    // A client already marked "E" for this period is skipped unless resend is asked for.
    if (client.situacao == QStringLiteral("E") && !resend)
        return {NoticeOutcome::Skipped, QStringLiteral("Já enviado")};
    // Each failure is recorded as "F". If recording fails too, its message is appended to the
    // reason in parentheses.
    auto fail = [&](const QString &reason) -> NoticeResult {
        // A failed resend leaves the earlier delivery on record.
        const bool keepSent = client.situacao == QStringLiteral("E");
        if (const store::Result r = record(client, QStringLiteral("F"), reason, keepSent); !r)
            return {NoticeOutcome::Failed,
                    reason + QStringLiteral(" (") + r.message() + QLatin1Char(')')};
        return {NoticeOutcome::Failed, reason};
    };
    // Clients without a usable address fail before any PDF is built. The reason lists the rejected
    // entries, for example "sem e-mail válido (x@, y)".
    if (!client.hasAddress())
        return fail(client.invalid.isEmpty() ? QStringLiteral("sem e-mail")
                                             : QStringLiteral("sem e-mail válido (%1)")
                                                   .arg(client.invalid.join(QStringLiteral(", "))));
    QByteArray pdf;
    if (const store::Result r = noticePdf(m_filial, m_month, client.code, m_today, pdf); !r)
        return fail(r.message());
    // The envelope uses m_from and client.addresses, the same values the message headers carry.
    mail::SmtpSender sender(m_settings);
    const QByteArray composed = mail::composeMessage(message(client, pdf));
    if (const store::Result r = sender.send(m_from, client.addresses, composed); !r)
        return fail(r.message());
    // Addresses that were not used are noted both in the stored row and in the returned result.
    QString note;
    if (!client.invalid.isEmpty())
        note = QStringLiteral("Endereço(s) inválido(s) não usado(s): %1")
                   .arg(client.invalid.join(QStringLiteral(", ")));
    if (const store::Result r = record(client, QStringLiteral("E"), note, false); !r) {
        // Sent, but the table does not say so: a second run would send it again.
        return {NoticeOutcome::Failed,
                QStringLiteral("Enviado, mas não registrado: %1").arg(r.message())};
    }
    return {NoticeOutcome::Sent, note.isEmpty() ? QStringLiteral("Enviado") : note};
}

// Upserts the AVISOVENC row keyed by company, client and period, inside one transaction.
store::Result ExpiryNotices::record(const NoticeClient &client, const QString &situacao,
                                    const QString &mensagem, bool keepSent)
{
    store::Database *db = nullptr;
    if (const store::Result r = store::Databases::open(QStringLiteral("NORVAK"), &db); !r)
        return r;
    store::Transaction transaction(*db);
    if (!transaction.begun())
        return transaction.begun();
    const QDateTime now = QDateTime::currentDateTime();
    QVariantMap params = {
        {QStringLiteral("PFILIAL"), m_filial},
        {QStringLiteral("PCLIENTE"), client.code},
        {QStringLiteral("PPERIODO"), noticePeriod(m_month)},
        {QStringLiteral("PENVIADO"), now},
        {QStringLiteral("PDESTINOS"), client.addresses.join(QStringLiteral("; "))},
        {QStringLiteral("PSITUACAO"), situacao},
        {QStringLiteral("PMENSAGEM"), mensagem}};
    int affected = 0;
    store::Result r;
    // Only MENSAGEM changes, prefixed with the failed attempt's time. ENVIADO, DESTINOS and
    // SITUACAO "E" keep the earlier delivery.
    if (keepSent) {
        params.insert(QStringLiteral("PMENSAGEM"),
                      QStringLiteral("Reenvio em %1 falhou: %2")
                          .arg(now.toString(QStringLiteral("dd/MM/yyyy HH:mm")), mensagem));
        r = exec(QStringLiteral("UPDATE AVISOVENC SET MENSAGEM = :PMENSAGEM"
                                " WHERE FILIAL = :PFILIAL AND COD_CLIFOR = :PCLIENTE"
                                " AND PERIODO = :PPERIODO"),
                 params, &affected);
    } else {
        r = exec(QStringLiteral("UPDATE AVISOVENC SET ENVIADO = :PENVIADO, DESTINOS = :PDESTINOS,"
                                " SITUACAO = :PSITUACAO, MENSAGEM = :PMENSAGEM"
                                " WHERE FILIAL = :PFILIAL AND COD_CLIFOR = :PCLIENTE"
                                " AND PERIODO = :PPERIODO"),
                 params, &affected);
    }
    if (!r)
        return r;
    // When no row matched, all parameters are inserted, including the prefixed message in the
    // keepSent case.
    if (affected == 0) {
        r = exec(QStringLiteral("INSERT INTO AVISOVENC (FILIAL, COD_CLIFOR, PERIODO, ENVIADO,"
                                " DESTINOS, SITUACAO, MENSAGEM) VALUES (:PFILIAL, :PCLIENTE,"
                                " :PPERIODO, :PENVIADO, :PDESTINOS, :PSITUACAO, :PMENSAGEM)"),
                 params);
        if (!r)
            return r;
    }
    return transaction.commit();
}

// Writes one system log line per run under noticeWindowName() with action "R", for example "Avisos
// de vencimento 02/2024: 5 enviado(s), 1 com falha".
store::Result ExpiryNotices::recordRun(int sent, int failed)
{
    return shell::gravaLogSistema(
        QDateTime::currentDateTime(), m_filial, noticeWindowName(), QStringLiteral("R"),
        shell::session().UsuarioAtual, QStringLiteral("AVISOVENC"),
        QStringLiteral("Avisos de vencimento %1: %2 enviado(s), %3 com falha")
            .arg(noticePeriod(m_month))
            .arg(sent)
            .arg(failed));
}

} // namespace extinguisher
