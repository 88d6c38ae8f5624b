/*
 * Holds the workshop's maintenance rules as stateless functions: which levels exist and which
 * renew the charge, display texts for stored codes, fallbacks for a type's charge months and
 * retest years, the ring colour of a year, and the dates a conclusion writes by level.
 */
#include "workshop/maintenancerules.h"

#include "store/workshop.h"

namespace workshop {

bool isValidLevel(int level)
{
    return level >= levelInspection && level <= levelRetest;
}

bool levelRenewsCharge(int level)
{
    return level == levelRecharge || level == levelRetest;
}

// A code outside the four known situations comes back unchanged, so an unexpected value still
// shows as it is stored.
QString orderSituationText(const QString &situation)
{
    if (situation == orderOpen)
        return QStringLiteral("Aberta");
    if (situation == orderConcluded)
        return QStringLiteral("Concluída");
    if (situation == orderDelivered)
        return QStringLiteral("Entregue");
    if (situation == orderCancelled)
        return QStringLiteral("Cancelada");
    return situation;
}

QString resultText(const QString &result)
{
    if (result == approved)
        return QStringLiteral("Aprovado");
    if (result == condemned)
        return QStringLiteral("Reprovado");
    return result;
}

// A null, non-numeric, zero or negative value gives the default. For example, a stored 0 gives 12
// months and a stored 6 gives 6.
int chargeMonths(const QVariant &stored)
{
    const int months = stored.toInt();
    return months > 0 ? months : defaultChargeMonths;
}

int retestYears(const QVariant &stored)
{
    const int years = stored.toInt();
    return years > 0 ? years : defaultRetestYears;
}

// Counts from store::firstRingYear through the cycle. The double modulo keeps the index in range
// for earlier years: with seven colours, the year just before it gives ((−1 % 7) + 7) % 7 = 6, the
// last colour.
QString cycleRingColour(int year)
{
    const QStringList &cycle = store::ringColourCycle();
    const int size = int(cycle.size());
    // A year before the cycle began still falls on its colour, counting backwards.
    const int at = ((year - store::firstRingYear) % size + size) % size;
    return cycle.at(at);
}

QString ringColour(int year, const QHash<int, QString> &table)
{
    const QString stored = table.value(year).trimmed();
    return stored.isEmpty() ? cycleRingColour(year) : stored;
}

// Level 1 leaves every date but the inspection null. For levels 2 and 3 the charge is dated the
// first of the conclusion month, but the expiry counts from the conclusion day itself, with
// QDate::addMonths clamping to the last day of a shorter month. Level 3 adds the retest years to
// the month start.
ServiceDates serviceDates(int level, const QDate &conclusion, int months, int years)
{
    ServiceDates dates;
    dates.inspection = conclusion;
    if (!levelRenewsCharge(level))
        return dates;
    const QDate monthStart(conclusion.year(), conclusion.month(), 1);
    dates.charge = monthStart;
    dates.chargeExpiry = conclusion.addMonths(months);
    if (level == levelRetest)
        dates.retest = monthStart.addYears(years);
    return dates;
}

} // namespace workshop
