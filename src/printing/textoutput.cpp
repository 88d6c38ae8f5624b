#include "printing/textoutput.h"

#include <QDesktopServices>
#include <QPrinterInfo>
#include <QProcess>
#include <QUrl>

namespace printing {

namespace {
TextOutputPlatform *&installed()
{
    static TextOutputPlatform *current = nullptr;
    return current;
}
} // namespace

QList<InstalledPrinter> TextOutputPlatform::installedPrinters()
{
    QList<InstalledPrinter> result;
    const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
    for (const QPrinterInfo &info : printers) {
        const QString queue = info.printerName();
        const QString description = info.description().trimmed();
        result.append({description.isEmpty() ? queue : description, queue});
    }
    return result;
}

bool TextOutputPlatform::isPrintQueue(const QString &name)
{
    return !name.isEmpty() && QPrinterInfo::availablePrinterNames().contains(name);
}

bool TextOutputPlatform::sendRaw(const QString &queue, const QString &path, QString *error)
{
    QProcess lp;
    lp.setProcessChannelMode(QProcess::MergedChannels);
    lp.start(QStringLiteral("lp"),
             {QStringLiteral("-d"), queue, QStringLiteral("-o"), QStringLiteral("raw"), path});
    if (!lp.waitForStarted()) {
        if (error)
            *error = lp.errorString();
        return false;
    }
    lp.waitForFinished(-1);
    if (lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0) {
        if (error)
            *error = QString::fromLocal8Bit(lp.readAll()).trimmed();
        return false;
    }
    return true;
}

bool TextOutputPlatform::openForUser(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

TextOutputPlatform &textOutputPlatform()
{
    static TextOutputPlatform real;
    TextOutputPlatform *p = installed();
    return p ? *p : real;
}

void setTextOutputPlatform(TextOutputPlatform *platform)
{
    installed() = platform;
}

QString printerEntry(const InstalledPrinter &printer)
{
    return printer.name + QStringLiteral(" on ") + printer.output;
}

} // namespace printing
