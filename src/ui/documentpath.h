#pragma once

#include <QString>

namespace ui {

// Asks where to write a document (a PDF, a text report, an export) with the proposed file name:
// in the folder of the last document written on this workstation, or the first time in the
// user's documents folder. Writing over a file that exists is asked first. Empty when the user
// cancels; otherwise the folder chosen is the next one proposed.
QString documentSavePath(const QString &title, const QString &fileName, const QString &filter);

// The folder the next document dialog proposes.
QString documentFolder();

} // namespace ui
