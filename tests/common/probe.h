#pragma once

#include "store/database.h"

#include <QProcess>
#include <QStringList>

namespace testing {

// Runs the store probe (a second process on the same database) for a test database.
class Probe
{
public:
    explicit Probe(const store::DataLocation &location);
    ~Probe();

    // Starts "hold": the probe edits the row and keeps its lock; true once it says so.
    bool hold(const QString &table, const QString &keyField, const QString &keyValue);
    void release(); // closes its input: the probe cancels and ends
    void kill();    // SIGKILL, as a workstation that crashes
    // Starts "insert": count seal history rows appended one by one; finished() waits for it
    // and answers whether every row was stored.
    void startInserting(int count);
    bool finished();
    // Runs "count" to the end and returns the number it printed (-1 on failure).
    int count(const QString &table);

private:
    QStringList connectionArguments() const;
    store::DataLocation m_location;
    QProcess m_process;
};

} // namespace testing
