#pragma once

#include "backup/backupfiles.h"
#include "backup/backupsettings.h"
#include "backup/postgrescopy.h"
#include "backup/sqlitecopy.h"
#include "store/database.h"

namespace backup {

// The name the copies of the open data carry: the data directory's, or the schema's in use.
store::Result copyPrefixOf(store::Database &database, QString &prefix);

struct BackupMade
{
    QString path;            // the verified copy
    QStringList removed;     // older copies the rotation removed
    QString rotationProblem; // a copy the rotation could not remove; the new copy stands
};

// Makes a copy of the open data in the settings' destination: written beside its final name,
// checked (integrity check, or the dump's table of contents), given its checksum file and only
// then its name. Only then are older copies removed as the settings keep them. A failure leaves
// nothing of the new copy and every older one in place.
store::Result makeBackup(store::Database &database, const BackupSettings &settings,
                         BackupMade &made, const Progress &progress = {});

// The newest verified copy of the data among `copies`; null `taken` when there is none.
CopyFile lastVerifiedCopy(const QList<CopyFile> &copies);

struct RestoreRequest
{
    QString copy;         // a copy made by makeBackup, with its checksum file
    QString directory;    // SQLite: the data directory to restore into
    QString schema;       // PostgreSQL: the schema to restore into, on the configured server
    bool replace = false; // data already there is replaced, when no workstation holds a lock
};

// Restores a verified copy into a new or empty data directory (or schema), checked again
// there. Data already there is kept unless `replace`; then only while no workstation holds a
// record lock, and the lock on every row is held until the restore is done.
store::Result restoreCopy(const RestoreRequest &request, const Progress &progress = {});

} // namespace backup
