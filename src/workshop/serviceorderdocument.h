#pragma once

#include "printing/bandedreport.h"
#include "printing/preparedreport.h"
#include "store/query.h"
#include "store/table.h"
#include "workshop/orderdata.h"

namespace workshop {

// The service order the workshop works from: the header, then one line per item with what it
// services, its type, level, the components replaced, the agent's weight and the result.
class ServiceOrderDocument
{
public:
    ServiceOrderDocument();
    ServiceOrderDocument(const ServiceOrderDocument &) = delete;
    ServiceOrderDocument &operator=(const ServiceOrderDocument &) = delete;

    store::Result open(int filial, int numero, const QString &companyName,
                       printing::Pages pages = printing::Pages::Kept);
    printing::PreparedReport prepare(const QDate &today,
                                     printing::Pages pages = printing::Pages::Kept);
    const OrderHeading &heading() const { return m_heading; }

    store::Query qrItens;
    store::Table tbTipo;

private:
    void layOut();
    void headerBeforePrint(printing::BandPrint &print);
    void detailBeforePrint(printing::BandPrint &print);

    printing::BandedReport m_report;
    OrderHeading m_heading;
    QString m_company;
};

} // namespace workshop
