/*
 * Provides the system calls behind a document's commit: forcing written bytes onto the disk and
 * renaming a file over another in one step, each answering false with the system's error text.
 */
#include "printing/fileplatform.h"

#include <QFile>
#include <QFileDevice>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#endif

namespace printing {

#ifdef Q_OS_WIN

bool syncToDisk(QFileDevice &file, QString *error)
{
    // The Windows handle comes from the C runtime descriptor that the QFile holds.
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
    if (FlushFileBuffers(handle))
        return true;
    *error = QStringLiteral("erro %1 do sistema").arg(GetLastError());
    return false;
}

bool replaceFile(const QString &from, const QString &to, QString *error)
{
    // MOVEFILE_WRITE_THROUGH makes the call return only once the move is on the disk.
    if (MoveFileExW(reinterpret_cast<const wchar_t *>(from.utf16()),
                    reinterpret_cast<const wchar_t *>(to.utf16()),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    *error = QStringLiteral("erro %1 do sistema").arg(GetLastError());
    return false;
}

#else

bool syncToDisk(QFileDevice &file, QString *error)
{
    if (::fsync(file.handle()) == 0)
        return true;
    *error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

bool replaceFile(const QString &from, const QString &to, QString *error)
{
    // rename() replaces an existing target in one step when both names are on one file system, as
    // a side file in the target's folder is.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    *error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

#endif

} // namespace printing
