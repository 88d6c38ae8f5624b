#pragma once

#include "store/database.h"
#include "store/result.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace backup {

// Called now and then while a server tool runs, so that a window stays responsive.
using Waiting = std::function<void()>;

// The schema's tables and rows, as one moment of them (the server's own dump tool works in one
// snapshot), into `file` in its custom format.
store::Result dumpSchema(const store::DataLocation &server, const QString &schema,
                         const QString &file, const Waiting &waiting = {});

// Reads the dump's table of contents: the schema it was made of and its tables. A dump that
// cannot be listed, or holds no table, fails.
store::Result checkDump(const QString &file, QString *schema = nullptr,
                        QStringList *tables = nullptr, const Waiting &waiting = {});

// Restores the dump into the schema `target` on the server, in one transaction. The schema must
// hold no table, unless `replace`, and then no workstation may hold a record lock in the
// database. The restored schema then must hold every table of the dump.
store::Result restoreDump(const QString &file, const store::DataLocation &server,
                          const QString &target, bool replace, const Waiting &waiting = {});

// The schema the connection works in (its configured one, else the server's current schema).
store::Result schemaInUse(store::Database &database, QString &schema);

} // namespace backup
