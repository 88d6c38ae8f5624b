/*
 * Puts a Portuguese cause in front of a system file-error message by matching the message against
 * Qt's wording of a few errno codes; messages that match none come back unchanged.
 */
#include "store/oserror.h"

#include <QtGlobal>

#include <cerrno>

namespace store {

namespace {

QString causeInPortuguese(int code, FileAccess access)
{
    switch (code) {
    // Writing into a path that does not exist means its folder is missing; reading means the file
    // itself is.
    case ENOENT:
        return access == FileAccess::Write ? QStringLiteral("a pasta não existe")
                                           : QStringLiteral("o arquivo não existe");
    case ENOTDIR:
        return QStringLiteral("o caminho não é uma pasta");
    case EACCES:
    case EPERM:
        return QStringLiteral("sem permissão de acesso");
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return QStringLiteral("o disco está cheio");
    case EROFS:
        return QStringLiteral("o disco é somente leitura");
    default:
        return {};
    }
}

} // namespace

QString explainFileError(const QString &systemReason, FileAccess access)
{
    const int codes[] = {ENOENT, ENOTDIR, EACCES, EPERM, ENOSPC,
#ifdef EDQUOT
                         EDQUOT,
#endif
                         EROFS};
    // Qt words a system error as qt_error_string does; the reason may carry more around it.
    for (int code : codes) {
        const QString words = qt_error_string(code);
        // The first code whose wording occurs in the reason wins, case aside; an empty wording is
        // skipped because every text contains it.
        if (!words.isEmpty() && systemReason.contains(words, Qt::CaseInsensitive))
            return QStringLiteral("%1 (%2)").arg(causeInPortuguese(code, access), systemReason);
    }
    return systemReason;
}

} // namespace store
