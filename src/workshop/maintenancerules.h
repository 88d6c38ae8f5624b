#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>

namespace workshop {

// Levels of maintenance: 1 without opening the extinguisher (inspection only), 2 opened and
// recharged (new seal and ring), 3 as 2 plus the hydrostatic retest.
constexpr int levelInspection = 1;
constexpr int levelRecharge = 2;
constexpr int levelRetest = 3;
bool isValidLevel(int level);
// Levels that give the extinguisher a new seal, a ring and a new charge.
bool levelRenewsCharge(int level);

// Results of an item and situations of an order, as stored.
inline const QString approved = QStringLiteral("A");
inline const QString condemned = QStringLiteral("R");
inline const QString orderOpen = QStringLiteral("A");
inline const QString orderConcluded = QStringLiteral("C");
inline const QString orderDelivered = QStringLiteral("E");
inline const QString orderCancelled = QStringLiteral("X");
// The register's status of a condemned extinguisher.
inline const QString registerCondemned = QStringLiteral("2");

QString orderSituationText(const QString &situation); // "Aberta", "Concluída" ...
QString resultText(const QString &result);            // "Aprovado", "Reprovado"

// Months a charge is valid and years between retests when a type gives none (or zero).
constexpr int defaultChargeMonths = 12;
constexpr int defaultRetestYears = 5;
int chargeMonths(const QVariant &stored);
int retestYears(const QVariant &stored);

// The ring colour of a year in the seven-colour cycle (also before its first year).
QString cycleRingColour(int year);
// The colour the ring table gives a year; the cycle's when the table has none for it.
QString ringColour(int year, const QHash<int, QString> &table);

// The dates a service writes on an extinguisher; null where the level keeps the old one.
struct ServiceDates
{
    QDate inspection;   // every level: the conclusion date
    QDate charge;       // levels 2 and 3: first day of the conclusion month
    QDate chargeExpiry; // levels 2 and 3: conclusion date plus the type's months
    QDate retest;       // level 3: first day of the conclusion month plus the type's years
};
ServiceDates serviceDates(int level, const QDate &conclusion, int months, int years);

} // namespace workshop
