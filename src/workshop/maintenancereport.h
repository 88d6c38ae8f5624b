#pragma once

#include "printing/bandedreport.h"
#include "printing/preparedreport.h"
#include "store/query.h"
#include "store/table.h"
#include "workshop/orderdata.h"

namespace workshop {

// The company as the maintenance report presents it.
struct CompanyIdentity
{
    QString nome;
    QString endereco; // address, city and state on one line
    QString registroInmetro;
};

// The company standing in the company table, its INMETRO registration from the company
// parameter RegistroInmetro.
CompanyIdentity companyIdentity(store::Dataset &filial);

// The client's report of a concluded order ("Relatório de Inspeção e Manutenção de
// Extintores"): per extinguisher its number, type and capacity, cylinder, level, new seal, ring,
// charge, charge expiry, retest due and result, condemned ones with their reason; technician
// and signature lines at the end.
class MaintenanceReport
{
public:
    MaintenanceReport();
    MaintenanceReport(const MaintenanceReport &) = delete;
    MaintenanceReport &operator=(const MaintenanceReport &) = delete;

    // An order not concluded yet has nothing to report: refused with a message.
    store::Result open(int filial, int numero, const CompanyIdentity &company,
                       printing::Pages pages = printing::Pages::Kept);
    printing::PreparedReport prepare(const QDate &today,
                                     printing::Pages pages = printing::Pages::Kept);

    store::Query qrItens;
    store::Table tbTipo;

private:
    void layOut();
    void headerBeforePrint(printing::BandPrint &print);
    void detailBeforePrint(printing::BandPrint &print);

    printing::BandedReport m_report;
    OrderHeading m_heading;
    CompanyIdentity m_company;
};

} // namespace workshop
