#pragma once

#include "extinguisher/reportinput.h"
#include "printing/bandedreport.h"
#include "printing/preparedreport.h"
#include "store/result.h"
#include "store/table.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace extinguisher {

// ---- Rules of the revision report, free so that tests and the memorial reuse them ----------

// The day a charge or retest counts as due on or before: the first of today's month.
QDate revisionReference(const QDate &today);

// The due mark ("X" or empty) and the remark of one printed line. A due charge or retest
// replaces the extinguisher's own remark.
struct RevisionDue
{
    QString mark;
    QString remark;
    friend bool operator==(const RevisionDue &, const RevisionDue &) = default;
};
RevisionDue revisionDue(const QDate &chargeExpiry, const QDate &retest, const QString &remark,
                        const QDate &today);

// "MM/YY" of a date; empty for no date.
QString monthYearText(const QDate &date);

// Endereco + ", " + Numero + " " + Complemento, as the report headings print it.
QString reportAddressLine(const QString &endereco, const QString &numero,
                          const QString &complemento);

// The three centred lines under every page of the PDF: the company's name, its registration
// and address, its telephone, postal code and site.
struct CompanyFooter
{
    QString nome;
    QString endereco;
    QString numero;
    QString bairro;
    QString cidade;
    QString estado;
    QString fone;
    QString cep;
    QString site;
};
QStringList revisionFooterLines(const CompanyFooter &company);

// One extinguisher as the semicolon file writes it.
struct RevisionTextLine
{
    QString ordem;
    QString marca;
    QString tipo;
    QString modelo; // the model's name; only its first character is written
    QDate vctCarga;
    QDate reteste;
    QString inmetro;
    QString cilindro;
    QString observacao;
    QString localizacao;
};
QString revisionTextTitle();
// The line without its end; a missing date is an empty field.
QString revisionTextLine(const RevisionTextLine &line);

// ---- The report ------------------------------------------------------------------------------

// The individual revision report of the client on which the client list stands: one line per
// extinguisher in key order (building, order number), with the lookups of its own brand, type
// and model.
class RevisionReport
{
public:
    // clients: the client list (qrCli), standing on the client to report;
    // company: Filial.DB standing on the current company (logo and footer).
    RevisionReport(store::Dataset *clients, store::Dataset *company);
    RevisionReport(const RevisionReport &) = delete;
    RevisionReport &operator=(const RevisionReport &) = delete;

    store::Result open(); // opens the detail tables; a failure's message for the user
    void close();
    printing::PreparedReport prepare(bool withFooter, const QDate &today,
                                     printing::Pages pages = printing::Pages::Kept);
    // The semicolon file; "Impossível gerar o arquivo" when it cannot be created.
    store::Result exportText(const QString &path);
    static QString pdfFileName(const QString &clientCodeText); // "Revisao_123.Pdf"
    static QString textFileName(int clientCode);               // "000123.TXT"

    store::Table tbEquip;
    store::Table tbMarca;
    store::Table tbTipo;
    store::Table tbModelo;
    store::Table tbPred;

private:
    void layOut();
    void RLBand1BeforePrint(printing::BandPrint &print);
    void RLBand2BeforePrint(printing::BandPrint &print);
    void RLBand3BeforePrint(printing::BandPrint &print);
    store::Result readLookups();
    // The current extinguisher's brand, type and model names.
    QString brand();
    QString type();
    QString model();
    RevisionTextLine currentTextLine();

    store::Dataset *m_clients;
    store::Dataset *m_company;
    printing::BandedReport RLReport1;
    QDate m_today;
    ExtinguisherFields m_row; // of tbEquip, found when it opens
    ReportLists m_lists{&tbMarca, &tbTipo, &tbModelo};
    LookupTexts m_brands{tbMarca, "Descricao"};
    LookupTexts m_types{tbTipo, "Abrev"};
    LookupTexts m_models{tbModelo, "Descricao"};
};

} // namespace extinguisher
