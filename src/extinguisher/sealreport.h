#pragma once

#include "printing/bandedreport.h"
#include "store/query.h"
#include "store/result.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

namespace extinguisher {

// The text of the seal list, line by line: the seals of the clients' extinguishers and of the
// loose cylinders in one list, ordered by seal number as text.
QStringList sealReportSql();

// The INMETRO seals applied in a charge period within a range of seal numbers, on clients'
// extinguishers and on loose cylinders.
class SealReport
{
public:
    SealReport();
    SealReport(const SealReport &) = delete;
    SealReport &operator=(const SealReport &) = delete;

    // The seal numbers are compared as text, as typed. pages: how the document will be
    // prepared; one only drawn reads its rows as it goes.
    store::Result open(int filial, const QDate &first, const QDate &last, const QString &firstSeal,
                       const QString &lastSeal, printing::Pages pages = printing::Pages::Kept);
    void close();
    // periodLine: "DE " + initial + " A " + final, as typed.
    printing::PreparedReport prepare(const QString &periodLine, const QDate &today,
                                     printing::Pages pages = printing::Pages::Kept);

    store::Query &data() { return qEquipa; }
    printing::BandedReport &report() { return QuickRep1; }

private:
    void layOut();
    QString customerName();

    store::Result readClientNames(int filial);

    store::Query qEquipa;
    printing::BandedReport QuickRep1;
    // Found when the rows open, for every line.
    store::Field m_customer; // qEquipa's name of a loose cylinder's customer
    store::Field m_client;   // qEquipa's client code
    QHash<qint64, QString> m_clientNames; // the company's clients, by code
    QString m_periodLine;
};

} // namespace extinguisher
