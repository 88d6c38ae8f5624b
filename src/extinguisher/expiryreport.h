#pragma once

#include "extinguisher/reportinput.h"
#include "printing/bandedreport.h"
#include "store/query.h"
#include "store/result.h"
#include "store/table.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace extinguisher {

// "1, 2,3" -> {1,2,3}; blank -> {} (all clients). Only whole numbers separated by commas are
// accepted, since the codes end up in a query; anything else fails with
// "Códigos de clientes inválidos!".
store::Result parseClientCodes(const QString &typed, QList<int> &codes);

// The text of the expiry list, line by line, for the given number of client codes (0: all
// clients); the codes are bound as :PCLIENTE1, :PCLIENTE2, ...
QStringList expiryReportSql(int clientCount);

// The charges and retests falling due in a period, grouped by client.
class ExpiryReport
{
public:
    ExpiryReport();
    ExpiryReport(const ExpiryReport &) = delete;
    ExpiryReport &operator=(const ExpiryReport &) = delete;

    // Final before initial: "Período inválido!" and nothing is queried. pages: how the document
    // will be prepared; one only drawn reads its rows as it goes.
    store::Result open(int filial, const QDate &first, const QDate &last, const QList<int> &clients,
                       printing::Pages pages = printing::Pages::Kept);
    void close();
    // Headings only: neither column titles nor extinguisher lines.
    void setOnlyClients(bool onlyClients);
    printing::PreparedReport prepare(const QDate &today,
                                     printing::Pages pages = printing::Pages::Kept);

    store::Query &data() { return qrEquip; }
    printing::BandedReport &report() { return Rep1; }

private:
    void layOut();
    store::Result openLookups();
    void closeLookups();

    store::Query qrEquip;
    store::Table tbMarca;
    store::Table tbTipo;
    store::Table tbModelo;
    store::Table tbPred;
    printing::BandedReport Rep1;
    // Of qrEquip, found when it opens.
    ExtinguisherFields m_row;
    store::Field m_client;
    store::Field m_clientName;
    LookupTexts m_brands{tbMarca, "Descricao"};
    LookupTexts m_types{tbTipo, "Abrev"};
    LookupTexts m_models{tbModelo, "Descricao"};
    // A client heading is about to print: a page it starts needs no continuation heading.
    bool m_groupStarting = false;
};

} // namespace extinguisher
