#pragma once

#include <QString>

class QFileDevice;

namespace printing {

// The calls a document file makes on the system, one file per platform family.
// Forces the file's written bytes onto the disk; false with the system's reason.
bool syncToDisk(QFileDevice &file, QString *error);
// Gives the file `from` the name `to` in one step, replacing a file of that name.
bool replaceFile(const QString &from, const QString &to, QString *error);

} // namespace printing
