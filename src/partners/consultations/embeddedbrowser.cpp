#include "partners/consultations/embeddedbrowser.h"

#include "partners/consultations/browsersandbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace partners {

namespace {

// Where the library is looked for, first found wins: the installed layout beside the program,
// the build tree; a path given by the environment (a moved installation) instead of them.
QStringList candidates()
{
    if (const QString given = qEnvironmentVariable("EXTINTOR_NAVEGADOR"); !given.isEmpty())
        return {given};
    QStringList paths;
    const QString name = QStringLiteral(EXTINTOR_BROWSER_FILE);
    const QDir programDir(QCoreApplication::applicationDirPath());
    paths.append(programDir.filePath(QStringLiteral(EXTINTOR_BROWSER_RELDIR "/") + name));
    paths.append(programDir.filePath(name));
    paths.append(QDir(QStringLiteral(EXTINTOR_BROWSER_BUILDDIR)).filePath(name));
    return paths;
}

} // namespace

EmbeddedBrowser *createEmbeddedBrowser(QWidget *parent, QString *error)
{
    // Loaded once and kept for the run: views made from it may live until the end.
    static EmbeddedBrowserMaker maker = nullptr;
    if (!maker) {
        QString reason;
        for (const QString &path : candidates()) {
            if (!QFileInfo(path).isFile()) {
                reason = QStringLiteral("%1 não encontrado").arg(path);
                continue;
            }
            prepareEmbeddedBrowser();
            auto *library = new QLibrary(path);
            maker = reinterpret_cast<EmbeddedBrowserMaker>(library->resolve(kEmbeddedBrowserMaker));
            if (maker)
                break;
            reason = library->errorString();
            delete library;
        }
        if (!maker) {
            if (error) {
                *error = QStringLiteral("O navegador embutido não está disponível nesta "
                                        "instalação (%1).")
                             .arg(reason.isEmpty() ? QStringLiteral(EXTINTOR_BROWSER_FILE)
                                                   : reason);
            }
            return nullptr;
        }
    }
    return maker(parent);
}

} // namespace partners
