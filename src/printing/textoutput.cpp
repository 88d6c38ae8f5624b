#include "printing/textoutput.h"
#include "printing/libcups.h"

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <vector>

namespace printing {

namespace {
TextOutputPlatform *&installed()
{
    static TextOutputPlatform *current = nullptr;
    return current;
}

// How long a job is followed before it is left to the print server: long enough for a
// printer the server cannot reach to show, short enough not to hold the user while a slow
// printer prints.
constexpr int followMilliseconds = 10000;
constexpr int pollMilliseconds = 100;

QString serverError()
{
    if (QString missing; !cups::library().load(&missing))
        return missing;
    return QString::fromUtf8(cups::cupsLastErrorString()).trimmed();
}

// Asks the print server about a queue, or about one of its jobs; null with the server's
// error in cups::cupsLastErrorString(). The caller deletes the answer.
ipp_t *ask(ipp_op_t operation, const QString &queue, int job,
           const std::vector<const char *> &attributes)
{
    char uri[HTTP_MAX_URI];
    cups::httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost",
                           cups::ippPort(), "/printers/%s", queue.toUtf8().constData());
    ipp_t *request = cups::ippNewRequest(operation);
    cups::ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    if (job > 0)
        cups::ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
    cups::ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                       cups::cupsUser());
    cups::ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                        int(attributes.size()), nullptr, attributes.data());
    ipp_t *answer = cups::cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    if (answer && cups::cupsLastError() > IPP_STATUS_OK_CONFLICTING) {
        cups::ippDelete(answer);
        return nullptr;
    }
    return answer;
}

QString text(ipp_t *answer, const char *name)
{
    const char *value =
        cups::ippGetString(cups::ippFindAttribute(answer, name, IPP_TAG_TEXT), 0, nullptr);
    return value ? QString::fromUtf8(value).trimmed() : QString();
}

int enumValue(ipp_t *answer, const char *name)
{
    return cups::ippGetInteger(cups::ippFindAttribute(answer, name, IPP_TAG_ENUM), 0);
}

QString queueStoppedText()
{
    return QStringLiteral("a fila de impressão está parada");
}

// Why the queue would hold or refuse a job now; empty when it prints.
QString queueRefusal(const QString &queue)
{
    ipp_t *answer = ask(IPP_OP_GET_PRINTER_ATTRIBUTES, queue, 0,
                        {"printer-state", "printer-state-message", "printer-is-accepting-jobs"});
    if (!answer)
        return serverError();
    const bool stopped = enumValue(answer, "printer-state") == IPP_PSTATE_STOPPED;
    const bool accepting = cups::ippGetBoolean(
        cups::ippFindAttribute(answer, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN), 0);
    const QString message = text(answer, "printer-state-message");
    cups::ippDelete(answer);
    if (!accepting)
        return message.isEmpty() ? QStringLiteral("a fila de impressão não aceita trabalhos")
                                 : message;
    if (stopped)
        return message.isEmpty() ? queueStoppedText() : message;
    return {};
}

// The id of the user's newest job on the queue, printed or not; 0 when there is none.
int newestJob(const QString &queue)
{
    cups_job_t *jobs = nullptr;
    const int count = cups::cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 1,
                                         CUPS_WHICHJOBS_ALL);
    int newest = 0;
    for (int i = 0; i < count; ++i)
        newest = std::max(newest, jobs[i].id);
    cups::cupsFreeJobs(count, jobs);
    return newest;
}

// Cancels the user's jobs on the queue newer than the given one that are still to print.
void cancelJobsAfter(const QString &queue, int job)
{
    cups_job_t *jobs = nullptr;
    const QByteArray name = queue.toUtf8();
    const int count =
        cups::cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, name.constData(), 1, CUPS_WHICHJOBS_ACTIVE);
    for (int i = 0; i < count; ++i) {
        if (jobs[i].id > job)
            cups::cupsCancelJob2(CUPS_HTTP_DEFAULT, name.constData(), jobs[i].id, 0);
    }
    cups::cupsFreeJobs(count, jobs);
}

// Follows a job until the server prints it, gives it up or stops its queue; a job still
// under way when the time is up is left to the server.
bool followJob(const QString &queue, int job, QString *error)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        ipp_t *answer =
            ask(IPP_OP_GET_JOB_ATTRIBUTES, queue, job, {"job-state", "job-printer-state-message"});
        // A server that does not tell about its jobs has taken this one.
        if (!answer)
            return true;
        const int state = enumValue(answer, "job-state");
        const QString message = text(answer, "job-printer-state-message");
        cups::ippDelete(answer);
        if (state == IPP_JSTATE_COMPLETED)
            return true;
        if (state == IPP_JSTATE_CANCELED || state == IPP_JSTATE_ABORTED) {
            *error = message.isEmpty() ? QStringLiteral("o servidor de impressão cancelou o "
                                                        "trabalho")
                                       : message;
            return false;
        }
        const QString refusal = queueRefusal(queue);
        if (!refusal.isEmpty()) {
            // The user is told it did not print: it must not come out later on its own.
            cups::cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.toUtf8().constData(), job, 0);
            *error = refusal;
            return false;
        }
        if (clock.elapsed() >= followMilliseconds)
            return true;
        QThread::msleep(pollMilliseconds);
    }
}
} // namespace

QList<InstalledPrinter> TextOutputPlatform::installedPrinters()
{
    QList<InstalledPrinter> result;
    const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
    for (const QPrinterInfo &info : printers) {
        const QString queue = info.printerName();
        const QString description = info.description().trimmed();
        result.append({description.isEmpty() ? queue : description, queue});
    }
    return result;
}

bool TextOutputPlatform::isPrintQueue(const QString &name)
{
    return !name.isEmpty() && QPrinterInfo::availablePrinterNames().contains(name);
}

bool TextOutputPlatform::sendRaw(const QString &queue, const QString &path, QString *error)
{
    QString reason = queueRefusal(queue);
    if (reason.isEmpty()) {
        // The bytes go to the printer unchanged, as "lp -o raw" sends them.
        cups_option_t *options = nullptr;
        const int count = cups::cupsAddOption("raw", "true", 0, &options);
        const int job =
            cups::cupsPrintFile(queue.toUtf8().constData(), path.toLocal8Bit().constData(),
                                QFileInfo(path).fileName().toUtf8().constData(), count, options);
        cups::cupsFreeOptions(count, options);
        if (job == 0)
            reason = serverError();
        else if (followJob(queue, job, &reason))
            return true;
    }
    if (error)
        *error = reason;
    return false;
}

bool TextOutputPlatform::openForUser(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

TextOutputPlatform &textOutputPlatform()
{
    static TextOutputPlatform real;
    TextOutputPlatform *p = installed();
    return p ? *p : real;
}

void setTextOutputPlatform(TextOutputPlatform *platform)
{
    installed() = platform;
}

void QueueJobs::start(const QPrinter &printer)
{
    const bool queue =
        printer.outputFormat() == QPrinter::NativeFormat && !printer.printerName().isEmpty();
    m_queue = queue ? printer.printerName() : QString();
    m_before = queue ? newestJob(m_queue) : 0;
    m_last = m_before;
}

QString QueueJobs::refusal() const
{
    return m_queue.isEmpty() ? QString() : queueRefusal(m_queue);
}

bool QueueJobs::taken(QString *error)
{
    if (m_queue.isEmpty())
        return true;
    const int newest = newestJob(m_queue);
    if (newest > m_last) {
        m_last = newest;
        return true;
    }
    const QString refused = refusal();
    *error = refused.isEmpty() ? QStringLiteral("o servidor de impressão não aceitou o trabalho")
                               : refused;
    return false;
}

bool QueueJobs::finish(QString *error)
{
    if (m_queue.isEmpty() || m_last <= m_before || followJob(m_queue, m_last, error))
        return true;
    cancelWaiting();
    return false;
}

void QueueJobs::cancelWaiting()
{
    if (!m_queue.isEmpty() && m_last > m_before)
        cancelJobsAfter(m_queue, m_before);
}

QString printerEntry(const InstalledPrinter &printer)
{
    return printer.name + QStringLiteral(" em ") + printer.output;
}

} // namespace printing
