#pragma once

#include "store/result.h"

#include <QDate>
#include <QString>

#include <functional>

namespace workshop {

// One conclusion of a service order, by the screen or the companion.
struct Conclusion
{
    int filial = 0;
    int numero = 0;
    QDate data;      // the conclusion date
    QString usuario; // for the audit log
    QString janela;  // the window named in the audit log
    // Told after each item is written (items written, all items): a screen shows it.
    std::function<void(int done, int total)> progress;
};

// Concludes an open order: every item's extinguisher (or loose cylinder) receives its new
// seal, lot, ring and dates by level, condemned ones their status and reason, the outgoing
// seals go to the seal history, the order becomes concluded and the audit log says so, all in
// one transaction under the order's record lock. A refusal names every item at fault and
// writes nothing; so does a failure of the store.
store::Result concluiOrdemServico(const Conclusion &conclusion);

// The text of the record lock of an order, as its row is locked while edited.
QString orderLockKey(int filial, int numero);

} // namespace workshop
