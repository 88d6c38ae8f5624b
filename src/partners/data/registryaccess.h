#pragma once

#include "store/result.h"

#include <QChar>
#include <QString>

namespace partners {

// The session's guards as the partner screens use them: permissions (consulted only when both
// permission switches are on), operation passwords and the audit log.

// A grant: true when permission control is off or the user holds it. With showMessage the
// check itself tells the user why access is denied.
bool granted(const QString &permission, bool showMessage);

// A block ("Bloqueia(o)..."): true only when permission control is on and the user holds it.
bool blocked(const QString &permission);

// A user is logged in to the permission system.
bool userLoggedIn();

// Asks the operation password of the code, after setting what the access log records of the
// operation (letter, table and record); true when given or when none is configured.
bool operationPassword(int code, const QString &operation = {}, const QString &table = {},
                       const QString &record = {});

// An entry of the audit log of the registry screen.
void auditEntry(QChar operation, const QString &text);
// The same, its failure returned rather than shown: for an entry written in the transaction
// of what it records.
store::Result writeAuditEntry(QChar operation, const QString &text);

} // namespace partners
