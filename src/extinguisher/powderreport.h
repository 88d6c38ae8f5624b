#pragma once

#include "printing/bandedreport.h"
#include "store/query.h"
#include "store/result.h"
#include "store/table.h"

#include <QDate>
#include <QList>
#include <QString>

namespace extinguisher {

// The choices of the " Tipo " radio group, in its order.
enum class PowderKind { Novos = 0, Usados = 1, Ambos = 2 };

// What the powder consumption screen asks: the charge and service-order periods, the seal
// range printed on the monthly report, and the texts of the charge period as typed.
struct PowderRequest
{
    PowderKind kind = PowderKind::Novos;
    QDate firstCharge;
    QDate lastCharge;
    QDate firstOrder;
    QDate lastOrder;
    QString firstChargeText;
    QString lastChargeText;
    QString firstSeal;
    QString lastSeal;
};

// New powder goes into lots of up to four characters, recharged cylinders into longer ones.
bool powderLotSelected(PowderKind kind, const QString &lot);

// Kilograms of a type's capacity text. The text report reads all but the last three
// characters ("12 KG" gives 12); the monthly service report the characters before the first
// blank. A text that gives no whole number fails with a message naming the type.
store::Result textReportCapacity(const QString &type, const QString &capacity, int &kilograms);
store::Result serviceCapacity(const QString &type, const QString &capacity, int &kilograms);

// The type key of the monthly service report: the type code up to its first blank.
QString serviceTypeKey(const QString &typeCode);

// One line of the monthly service report.
struct ServiceLine
{
    QString tipo;
    int capacidade = 0;
    int unidNovo = 0;
    int kgNovo = 0;
    int unidUsado = 0;
    int kgUsado = 0;
    friend bool operator==(const ServiceLine &, const ServiceLine &) = default;
};

// The powder consumption report: its query, the text report of "Novos"/"Usados" and the
// monthly service report of "Ambos" over the work table TMP086.
class PowderReport
{
public:
    PowderReport();
    ~PowderReport();

    // Opens qrEquip for the request on its first row.
    store::Result open(const PowderRequest &request);
    void close();
    store::Query &query() { return qrEquip; }
    // Whether the open query holds a row the report prints: any row for "Ambos", a row of
    // the chosen lots for "Novos" and "Usados".
    bool hasRecords();

    // "Novos"/"Usados": the text report, month by month and type by type, through the text
    // report engine. askDestination: show the destination dialog first; otherwise the engine's
    // settings are used as they stand. Capacities are checked before any page is emitted.
    // A failure with an empty message was already shown by the engine.
    store::Result printText(bool askDestination);

    // "Ambos": counts the query's extinguishers per type key and capacity (dry chemical
    // serviced before the first day of today's month counts as used) and refills TMP086.
    store::Result fillServiceTable(const QDate &today);
    static store::Result summarize(store::Dataset &equipment, const QDate &today,
                                   QList<ServiceLine> &lines);
    // The monthly service report over TMP086; company: Filial.DB on the current company.
    printing::PreparedReport prepareService(store::Dataset *company, const QDate &today);

private:
    void layOutService(store::Dataset *company);

    PowderRequest m_request;
    store::Query qrEquip;
    store::Table tbTmp;
    printing::BandedReport Rep1;
    bool m_laidOut = false;
};

} // namespace extinguisher
