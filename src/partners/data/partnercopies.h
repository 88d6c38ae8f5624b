#pragma once

#include "store/result.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace partners {

// Some installations keep one partner register in several data directories (or, for one of
// them, in two companies of the same data): a saved partner is copied to each.
struct CopyTarget
{
    QString directory;  // as the company register names it; empty: the same data
    int company = 0;    // the company the copy belongs to there
    QStringList tables; // the partner's rows copied, by file name
    int captionNumber = 0;

    friend bool operator==(const CopyTarget &, const CopyTarget &) = default;
};

// The copies of a company model, for a partner of company filial; numeroDiretorio is this
// installation's own directory, which is never a target.
QList<CopyTarget> copyTargets(int fatModNf, int filial, int numeroDiretorio);

// Writes the partner's rows of company filial into a target: all of a table's rows for the
// partner replace the target's (replace) or are added to them, the whole target in one
// transaction. A target that cannot be opened or written answers a message naming it, with
// nothing written there.
store::Result copyPartner(const CopyTarget &target, int filial, qint64 code, bool replace);

} // namespace partners
