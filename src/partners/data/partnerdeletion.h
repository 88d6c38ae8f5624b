#pragma once

#include "store/result.h"

#include <QString>
#include <QStringList>

namespace store {
class Table;
}

namespace partners {

// What still belongs to a partner and keeps it from being deleted, one text each ("3
// extintor(es)"); empty when nothing does. Extinguishers hang on the code alone, loose
// materials on the customer's name, invoices on company and code.
store::Result partnerDependents(int filial, qint64 code, const QString &nome, QStringList &out);

// The message that refuses a deletion, naming what remains.
QString deletionRefusedMessage(const QStringList &dependents);

// Deletes the partner on which the register stands, with its personal data, children,
// contacts, e-mail contacts and remarks, all in one transaction: either everything goes or
// nothing does. The change log and the audit log stay.
store::Result deletePartner(store::Table &clifor);

} // namespace partners
