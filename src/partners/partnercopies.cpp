/*
 * Lists the other places a saved partner must also be written to, chosen by the company model.
 * Each CopyTarget gives a directory, a company, the tables to copy and a number. A model not
 * listed in the switch gets an empty list.
 */
#include "partners/partnercopies.h"

namespace partners {

QList<CopyTarget> copyTargets(int fatModNf, int filial, int numeroDiretorio)
{
    const QStringList partner = {QStringLiteral("Clifor.db"), QStringLiteral("Clifor2.db")};
    QList<CopyTarget> targets;
    // The numbered sibling directories of a family of installations, but this one.
    const auto siblings = [&](const QString &prefix, int count) {
        // Every n from 0 to count - 1 except numeroDiretorio. For example, prefix P with count 3
        // and numeroDiretorio 1 gives P0 and P2.
        for (int n = 0; n < count; ++n) {
            if (n != numeroDiretorio)
                targets.append({prefix + QString::number(n), filial, partner, n});
        }
    };
    switch (fatModNf) {
    case 160:
        targets.append({QStringLiteral("Norvak\\Trelim"), filial, partner, 1});
        targets.append({QStringLiteral("Norvak\\Pneus"), filial, partner, 1});
        break;
    case 7:
        // This target copies two more tables besides the two partner tables.
        targets.append(
            {QStringLiteral("Norvak\\Filial"), filial,
             partner + QStringList{QStringLiteral("CttCliFo.db"), QStringLiteral("ObserCli.db")},
             1});
        break;
    case 123:
        siblings(QStringLiteral("Norvak\\Lurex0"), 3);
        break;
    case 65:
    case 111:
        siblings(QStringLiteral("Norvak\\Forma0"), 2);
        break;
    case 78:
        // Company 1's partners are company 3's too, in the same data.
        if (filial == 1)
            targets.append({QString(), 3, {QStringLiteral("CLIFOR.DB")}, 3});
        break;
    default:
        break;
    }
    return targets;
}

} // namespace partners
