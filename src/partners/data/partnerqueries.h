#pragma once

#include "store/result.h"

#include <QString>
#include <QVariant>

namespace partners {

// The reads a new or edited partner is checked against, shared by the registry and the import.

// Whether the company already has a partner with the code. A read that fails counts as taken
// (nothing is reserved on a guess) and is told to the user.
bool codeTaken(int filial, qint64 code);

// The partner of the company and kind, other than `code`, whose document is `document` (as
// stored: DocumentoDigitado); 0 when none. Fails when the read does.
store::Result documentHolder(int filial, const QVariant &tipo, const QString &document,
                             qint64 code, qint64 &holder);

} // namespace partners
