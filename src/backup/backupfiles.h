#pragma once

#include "backup/backupsettings.h"
#include "store/result.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace backup {

// A copy in the destination folder: "<data>_<yyyyMMdd>_<HHmmss>.sqlite3" (or ".dump" for a
// server's schema) with its checksum file "<copy>.sha256" beside it, which is written only
// once the copy has passed its check.
struct CopyFile
{
    QString path;
    QString prefix; // the data directory or schema the copy was made of
    QDateTime taken;
    qint64 size = 0;
    bool verified = false; // its checksum file is there
    bool isDump() const { return path.endsWith(QLatin1String(".dump")); }
};

// The part of a copy's name that tells whose data it holds: letters, digits, '-' and '_' of the
// data directory's (or schema's) name.
QString copyPrefix(const QString &dataName);

// The file name of a copy taken now: a second copy within the same second gets "-2", "-3"...
QString newCopyPath(const QString &folder, const QString &prefix, const QDateTime &when,
                    const QString &extension);

// The copies in the folder, of one data prefix (every copy when empty), newest first. Files of
// other names, unfinished copies and lone checksum files are not copies.
QList<CopyFile> listCopies(const QString &folder, const QString &prefix = {});

// The verified copies the policy no longer keeps; the newest verified copy is always kept.
// Copies without their checksum are never chosen. `copies`: one data prefix, any order.
QStringList copiesToRemove(const QList<CopyFile> &copies, const KeepPolicy &keep);

QString checksumPath(const QString &copyPath);
// Writes "<sha256>  <name>" (the sha256sum format) beside the copy, through a temporary file.
store::Result writeChecksum(const QString &copyPath, const QString &finalName);
// Whether the copy's content matches its checksum file.
store::Result checkChecksum(const QString &copyPath);

// Removes a copy with its checksum file.
store::Result removeCopy(const QString &copyPath);

} // namespace backup
