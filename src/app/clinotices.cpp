/*
 * Implements the expiry-notice command in a fixed order. It parses --mes and checks an optional
 * --cliente against the session's company. It lists the clients with expiries that month. Only
 * then does it prepare ExpiryNotices, send or simulate one client at a time, print totals and
 * record the run. Argument problems exit 2, data or sending problems exit 1.
 */
#include "app/clinotices.h"

#include "app/clicommands.h"
#include "extinguisher/expirynotices.h"
#include "shell/session.h"

#include <QTextStream>

namespace app {

int sendExpiryNotices(const CliArguments &arguments, const QDate &today)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    QString typedMonth;
    QDate month;
    if (const store::Result r = arguments.required(QStringLiteral("--mes"), typedMonth); !r) {
        err << r.message() << '\n';
        return CliBadArguments;
    }
    // --mes is required first, then parsed into the month used for the listing and the notices.
    if (const store::Result r = extinguisher::parseNoticeMonth(typedMonth, month); !r) {
        err << QStringLiteral("--mes: ") << r.message() << '\n';
        return CliBadArguments;
    }
    // Empty means every client of the company; otherwise it holds the one code that filters
    // listNoticeClients.
    QList<int> only;
    if (arguments.has(QStringLiteral("--cliente"))) {
        int code = 0;
        if (const store::Result r = arguments.wholeNumber(QStringLiteral("--cliente"), code); !r) {
            err << r.message() << '\n';
            return CliBadArguments;
        }
        only.append(code);
    }
    const int filial = shell::session().FilialAtual;
    if (!only.isEmpty()) {
        bool registered = false;
        if (const store::Result r = extinguisher::isCompanyClient(filial, only.first(), registered);
            !r) {
            err << r.message() << '\n';
            return CliFailed;
        }
        if (!registered) {
            err << QStringLiteral("--cliente: cliente %1 não cadastrado na empresa %2\n")
                       .arg(only.first())
                       .arg(filial);
            return CliBadArguments;
        }
    }
    const bool simulate = arguments.has(QStringLiteral("--simular"));
    const bool resend = arguments.has(QStringLiteral("--reenviar"));

    QList<extinguisher::NoticeClient> clients;
    if (const store::Result r = extinguisher::listNoticeClients(filial, month, only, clients); !r) {
        err << r.message() << '\n';
        return CliFailed;
    }
    const QString period = extinguisher::noticePeriod(month);
    // With nobody to notify, the run ends successfully without preparing notices or recording a
    // run.
    if (clients.isEmpty()) {
        out << QStringLiteral("Nenhum cliente com vencimentos em %1.\n").arg(period);
        return CliDone;
    }
    extinguisher::ExpiryNotices notices(filial, month, today);
    // Receives true only when actually sending, false under --simular.
    if (const store::Result r = notices.prepare(!simulate); !r) {
        err << r.message() << '\n';
        return CliFailed;
    }
    int sent = 0;
    int failed = 0;
    int skipped = 0;
    for (const extinguisher::NoticeClient &client : clients) {
        // Clients without an address are still listed, marked "sem e-mail".
        const QString where = client.hasAddress() ? client.addresses.join(QStringLiteral("; "))
                                                  : QStringLiteral("sem e-mail");
        out << QStringLiteral("%1 %2: %3 extintor(es) -> %4")
                   .arg(client.code)
                   .arg(client.name)
                   .arg(client.count)
                   .arg(where);
        if (simulate) {
            // A client whose situacao is "E" is shown as already sent unless --reenviar is given.
            // Any other client shows the subject that notices.message builds with an empty second
            // argument.
            const bool reached = client.situacao == QStringLiteral("E") && !resend;
            out << (reached ? QStringLiteral(" | já enviado")
                            : QStringLiteral(" | assunto: ") + notices.message(client, {}).subject)
                << '\n';
            continue;
        }
        const extinguisher::NoticeResult result = notices.send(client, resend);
        switch (result.outcome) {
        case extinguisher::NoticeOutcome::Sent:
            ++sent;
            out << QStringLiteral(" | enviado");
            break;
        case extinguisher::NoticeOutcome::Skipped:
            ++skipped;
            out << QStringLiteral(" | já enviado");
            break;
        case extinguisher::NoticeOutcome::Failed:
            ++failed;
            out << QStringLiteral(" | FALHOU: ") << result.message;
            break;
        }
        out << '\n';
        // Flushing after each client shows progress while the e-mails are being sent.
        out.flush();
    }
    // A simulation prints no totals and records no run.
    if (simulate)
        return CliDone;
    out << QStringLiteral("Enviados: %1; com falha: %2; já enviados antes: %3\n")
               .arg(sent)
               .arg(failed)
               .arg(skipped);
    // The run is recorded with the sent and failed counts; a recording failure gives exit 1 even
    // when every e-mail went out.
    if (const store::Result r = notices.recordRun(sent, failed); !r) {
        err << r.message() << '\n';
        return CliFailed;
    }
    // Clients skipped as already reached do not affect the exit code.
    return failed > 0 ? CliFailed : CliDone;
}

} // namespace app
