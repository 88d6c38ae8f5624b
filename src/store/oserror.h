#pragma once

#include <QString>

namespace store {

// What was being done with the file when the system refused.
enum class FileAccess { Read, Write };

// The system's reason for a failed file operation (QFile::errorString() and the like) with the
// common causes told in Portuguese first: missing folder or file, no permission, full disk,
// read-only disk. "a pasta não existe (No such file or directory)". Other reasons come as
// the system gives them.
QString explainFileError(const QString &systemReason, FileAccess access = FileAccess::Write);

} // namespace store
