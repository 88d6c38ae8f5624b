/*
 * Extracts a PDF's text by running pdftotext -layout with output to stdout; empty when it does not
 * finish.
 */
#include "common/pdftext.h"

#include <QProcess>

namespace testing {

QString pdfText(const QString &path)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!pdftotext.waitForFinished())
        return {};
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

} // namespace testing
