/*
 * Drives the store probe executable as a second process against the test database's connection
 * arguments. hold and startInserting both launch on the one shared m_process, so a Probe runs only
 * one of them at a time; release, kill and finished then end or await that same process. count
 * uses a short-lived process of its own, so it can run while a held probe is still alive. The
 * destructor kills a process still running, so a probe holding a row does not outlive its Probe.
 */
#include "probe.h"

#include "common/connectionargs.h"

namespace testing {

Probe::Probe(const store::DataLocation &location) : m_location(location) {}

Probe::~Probe()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QStringList Probe::connectionArguments() const
{
    return testing::connectionArguments(m_location);
}

bool Probe::hold(const QString &table, const QString &keyField, const QString &keyValue)
{
    m_process.start(QStringLiteral(STOREPROBE_PATH),
                    connectionArguments() +
                        QStringList{QStringLiteral("hold"), table, keyField, keyValue});
    if (!m_process.waitForStarted(10000))
        return false;
    // Loops until a whole line can be read or the probe stops running; each wait gives up after
    // ten seconds and the condition is checked again.
    while (m_process.state() == QProcess::Running && !m_process.canReadLine())
        m_process.waitForReadyRead(10000);
    const QByteArray line = m_process.readLine().trimmed();
    if (line != "editing")
        qWarning() << "probe:" << line << m_process.readAllStandardError();
    // Only the exact reply "editing" means the row is held; any other line, including an empty one
    // from a probe that already exited, gives false.
    return line == "editing";
}

void Probe::startInserting(int count)
{
    m_process.start(QStringLiteral(STOREPROBE_PATH),
                    connectionArguments() + QStringList{QStringLiteral("insert"),
                                                        QStringLiteral("HistSelo.db"),
                                                        QString::number(count)});
}

bool Probe::finished()
{
    if (!m_process.waitForFinished(120000))
        return false;
    const QByteArray output = m_process.readAllStandardOutput().trimmed();
    if (output != "inserted")
        qWarning() << "probe:" << output << m_process.readAllStandardError();
    return m_process.exitCode() == 0 && output == "inserted";
}

void Probe::release()
{
    // Closing stdin is the probe's signal to cancel its edit and exit; the wait lets it end before
    // the test goes on.
    m_process.closeWriteChannel();
    m_process.waitForFinished(10000);
}

void Probe::kill()
{
    m_process.kill();
    m_process.waitForFinished(10000);
}

int Probe::count(const QString &table)
{
    QProcess process;
    process.start(QStringLiteral(STOREPROBE_PATH),
                  connectionArguments() + QStringList{QStringLiteral("count"), table});
    // A thirty-second timeout and a non-zero exit are treated alike: both warn and give -1.
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        qWarning() << "probe:" << process.readAll() << process.readAllStandardError();
        return -1;
    }
    bool ok = false;
    const int n = process.readAllStandardOutput().trimmed().toInt(&ok);
    // Output that is not a whole number also gives -1, so -1 always means the count is unknown.
    return ok ? n : -1;
}

} // namespace testing
