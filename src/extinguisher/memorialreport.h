#pragma once

#include "extinguisher/reportinput.h"
#include "printing/bandedreport.h"
#include "printing/preparedreport.h"
#include "store/query.h"
#include "store/result.h"
#include "store/table.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace extinguisher {

// ---- Rules of the memorial -----------------------------------------------------------------

// "NOVO" for an extinguisher charged in today's month whose retest falls in the same month
// five years on (its first retest), "OK" for every other.
QString memorialObservation(const QDate &charge, const QDate &retest, const QDate &today);

// The Portuguese name of a month (1 to 12), lower case, whatever the machine's language.
QString portugueseMonthName(int month);

// "Cidade, 08 de dezembro de 2026": where and when the memorial is signed.
QString memorialDateLine(const QString &city, const QDate &today);

// The equipment query's text, line by line; parameters PAR_CLI (client) and PAR_LOC ("*").
QStringList memorialEquipmentSql();

// The fixed texts of the summary, in print order, names with their texts.
QList<QPair<QString, QString>> memorialConventions();

// What the user types on the memorial screen.
struct MemorialTexts
{
    QString resp;        // technician in charge
    QString crea;        // the technician's professional registration
    QString revisao;     // revision date, printed as typed
    QString vistoriador; // inspector, printed on every line
};

// ---- The report ------------------------------------------------------------------------------

// The descriptive memorial of the extinguishers of the client on which the client list stands,
// leaving out those whose location begins with "*".
class MemorialReport
{
public:
    explicit MemorialReport(store::Dataset *clients);
    MemorialReport(const MemorialReport &) = delete;
    MemorialReport &operator=(const MemorialReport &) = delete;

    store::Result open(); // the equipment query for the client under the cursor
    void close();
    printing::PreparedReport prepare(const MemorialTexts &texts, const QString &companyCity,
                                     const QDate &today,
                                     printing::Pages pages = printing::Pages::Kept);
    static QString pdfFileName(const QString &clientCodeText); // "Memorial_123.Pdf"

    store::Query qrEquip;
    store::Table tbTipo;
    store::Table tbPred;

private:
    void layOut();
    void RLBand1BeforePrint(printing::BandPrint &print);
    void RLBand3BeforePrint(printing::BandPrint &print);
    void RLBand4BeforePrint(printing::BandPrint &print);

    store::Dataset *m_clients;
    printing::BandedReport RLReport1;
    MemorialTexts m_texts;
    QString m_city;
    QDate m_today;
    ExtinguisherFields m_row; // of qrEquip, found when it opens
    ReportLists m_lists{&tbTipo};
    LookupTexts m_types{tbTipo, "Abrev"};
};

} // namespace extinguisher
