#pragma once

#include <QList>
#include <QString>

class QPrinter;
class QUrl;

namespace printing {

// The calls the text reports make on the machine: the installed printers, raw print queues
// and the desktop's "open" action. They sit behind one small interface so that tests replace
// them and never reach a real printer or browser.
struct InstalledPrinter
{
    QString name;   // what the user reads
    QString output; // the name text printing writes to: the print queue
};

class TextOutputPlatform
{
public:
    virtual ~TextOutputPlatform() = default;
    virtual QList<InstalledPrinter> installedPrinters();
    virtual bool isPrintQueue(const QString &name);
    // Hands a file unchanged to a print queue and follows the job for a moment: false with the
    // server's reason when the queue refuses it (stopped, or taking no jobs), stops on it or
    // gives it up.
    virtual bool sendRaw(const QString &queue, const QString &path, QString *error);
    // Opens a file or web address with the program the desktop associates with it.
    virtual bool openForUser(const QUrl &url);
};

// The installed platform; the real one unless a test replaced it.
TextOutputPlatform &textOutputPlatform();
// Null restores the real platform. The caller keeps ownership.
void setTextOutputPlatform(TextOutputPlatform *platform);

// The jobs a printer hands to its print queue during one report. Qt's print system hands each
// document over when its painter ends and keeps the server's answer to itself, so the report
// asks the queue first, checks a job was made, and at the end follows the last one. On a
// printer that writes a file all of this does nothing.
class QueueJobs
{
public:
    void start(const QPrinter &printer);
    // Why the queue would not print now; empty when it prints.
    QString refusal() const;
    // After a document was handed over: false with the reason when the server made no job.
    bool taken(QString *error);
    // Follows the last job: false with the server's reason when it is refused, stopped or given
    // up, and then the report's jobs still waiting on the server are cancelled.
    bool finish(QString *error);
    // The report stops: its jobs still waiting on the server would come out on their own later.
    void cancelWaiting();

private:
    QString m_queue;
    int m_before = 0; // the user's newest job on the queue before the report
    int m_last = 0;   // the report's newest job
};

// The list entry of a printer: "NAME em OUTPUT", in the users' language.
QString printerEntry(const InstalledPrinter &printer);

} // namespace printing
