#pragma once

#include <QByteArray>
#include <QString>

namespace testing {

// The text of a PDF file as pdftotext -layout gives it; empty when it cannot be read.
QString pdfText(const QString &path);

// The bytes of a file; empty when it cannot be read.
QByteArray fileBytes(const QString &path);

// The bytes of a PDF file without the moment it was written.
QByteArray pdfWithoutDate(const QString &path);

} // namespace testing
