#pragma once

#include "store/database.h"

#include <QStringList>
#include <QTemporaryDir>

namespace testing {

// The command-line companion in its own process, reading a configuration file of its own
// (<home>/norvak/ConfigNorvak.ini under XDG_DATA_HOME) that points at the test's data.
class CompanionRun
{
public:
    CompanionRun(const QString &program, const store::DataLocation &location);

    QString home() const { return m_home.path(); }
    // Adds a key to the configuration file ("Backup", "Manter", "0d").
    void configure(const QString &section, const QString &key, const QString &value);
    // The exit code (-1 when it crashed or hung); with a size limit in KiB its files cannot
    // grow past it, as on a full disk.
    int run(const QStringList &arguments, int fileSizeLimit = 0);
    const QString &output() const { return m_output; }
    const QString &errors() const { return m_errors; }

private:
    QString m_program;
    QTemporaryDir m_home;
    QString m_output;
    QString m_errors;
};

} // namespace testing
