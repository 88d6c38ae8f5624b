/*
 * Picks the folder a save dialog opens in and remembers the folder of each accepted save under a
 * workstation key, so the next dialog proposes it. A remembered folder that no longer exists falls
 * back to documents, then home.
 */
#include "ui/documentpath.h"

#include "store/prompt.h"
#include "ui/workstation.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace ui {

namespace {

QString folderKey()
{
    return QStringLiteral("Documentos/UltimaPasta");
}

} // namespace

QString documentFolder()
{
    const QString last = workstationValue(folderKey());
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    // The user's documents folder (XDG), or the home folder when it does not exist yet.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

QString documentSavePath(const QString &title, const QString &fileName, const QString &filter)
{
    // Only the file name part of fileName is kept, so a folder in it never overrides the proposed
    // folder.
    const QString proposed = QDir(documentFolder()).filePath(QFileInfo(fileName).fileName());
    const QString path = prompt::saveFileName(title, proposed, filter);
    if (!path.isEmpty())
        setWorkstationValue(folderKey(), QFileInfo(path).absolutePath());
    return path;
}

} // namespace ui
