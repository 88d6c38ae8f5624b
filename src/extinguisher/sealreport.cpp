/*
 * Lists the INMETRO seals applied in a charge period and a range of seal numbers, drawn from
 * installed extinguishers and loose cylinders in one union query, as a banded A4 report. open
 * binds the ranges, opens the rows, reads the company's client names into a hash and caches the
 * two fields every line reads; prepare then stores the period text and draws the document. Each
 * detail line prints either a looked-up client name or the loose cylinder's typed customer. close
 * empties the SQL and the names, so a later open starts afresh.
 */
#include "extinguisher/sealreport.h"

namespace extinguisher {

namespace {

using printing::BandKind;
using printing::BandPrint;

// Font size shared by the whole report; the title alone uses 12.
constexpr double points = 10;
// Left edge of the client column, shared by its heading and its detail label so both line up; each
// spans width - nameLeft - 2, ending where the rule does.
constexpr double nameLeft = 95;

} // namespace

// The loose cylinders' half gives 0 as the client code, which customerName reads as no client.
QStringList sealReportSql()
{
    // The extinguishers' rows carry a blank name as wide as a loose cylinder's customer, so
    // both halves of the union have the same shape; the client's name is looked up per line.
    return {
        QStringLiteral("SELECT COD_CLIFOR,"),
        QLatin1Char('"') + QString(45, QLatin1Char(' ')) + QStringLiteral("\" AS CLIENTE,"),
        QStringLiteral("       INMETRO, NUM_OS, DT_CARGA"),
        QStringLiteral("  FROM EXEQUIP"),
        QStringLiteral(" WHERE (DT_CARGA BETWEEN :P-DAT1 AND :P-DAT2)"),
        QStringLiteral("   AND (INMETRO BETWEEN :P-SEL1 AND :P-SEL2)"),
        QStringLiteral(" UNION"),
        QStringLiteral("SELECT 0 AS COD_CLIFOR, CLIENTE, SELO AS INMETRO, NUM_OS, DT_CARGA"),
        QStringLiteral("  FROM EXDIVERS"),
        QStringLiteral(" WHERE (DT_CARGA BETWEEN :P-DAT3 AND :P-DAT4)"),
        QStringLiteral("   AND (SELO BETWEEN :P-SEL3 AND :P-SEL4)"),
        QStringLiteral(" ORDER BY INMETRO, COD_CLIFOR, CLIENTE, NUM_OS, DT_CARGA"),
    };
}

SealReport::SealReport()
{
    qEquipa.setObjectName(QStringLiteral("qEquipa"));
    layOut();
}

store::Result SealReport::open(int filial, const QDate &first, const QDate &last,
                               const QString &firstSeal, const QString &lastSeal,
                               printing::Pages pages)
{
    // The SQL is added line by line, so without this a second open would append to the first
    // query's text.
    close();
    for (const QString &line : sealReportSql())
        qEquipa.addSql(line);
    // Each bound is set twice because each half of the union has its own placeholders: DAT1/DAT3
    // and SEL1/SEL3 are the lower bounds, DAT2/DAT4 and SEL2/SEL4 the upper.
    qEquipa.setParam(QStringLiteral("P-DAT1"), first);
    qEquipa.setParam(QStringLiteral("P-DAT3"), first);
    qEquipa.setParam(QStringLiteral("P-DAT2"), last);
    qEquipa.setParam(QStringLiteral("P-DAT4"), last);
    qEquipa.setParam(QStringLiteral("P-SEL1"), firstSeal);
    qEquipa.setParam(QStringLiteral("P-SEL3"), firstSeal);
    qEquipa.setParam(QStringLiteral("P-SEL2"), lastSeal);
    qEquipa.setParam(QStringLiteral("P-SEL4"), lastSeal);
    qEquipa.setWindow(printing::rowWindow(pages));
    if (const store::Result opened = qEquipa.open(); !opened)
        return opened;
    // Closes what was just opened and hands back the store's result.
    if (const store::Result read = readClientNames(filial); !read) {
        close();
        return read;
    }
    // Looked up once here and read for whichever row is current when a detail line prints.
    m_customer = qEquipa.field(QStringLiteral("CLIENTE"));
    m_client = qEquipa.field(QStringLiteral("COD_CLIFOR"));
    qEquipa.first();
    return {};
}

store::Result SealReport::readClientNames(int filial)
{
    // Only the current company's clients name a line; the others print blank. Their names
    // alone are read, not their whole rows.
    store::Query names(QStringLiteral("NORVAK"));
    names.setSql(QStringLiteral("SELECT Cod_Clifor, Nome FROM CLIFOR WHERE Filial = :FILIAL"));
    names.setParam(QStringLiteral("FILIAL"), filial);
    if (const store::Result opened = names.open(); !opened)
        return opened;
    m_clientNames.clear();
    m_clientNames.reserve(names.recordCount());
    const store::Field code = names.field(0);
    const store::Field name = names.field(1);
    // Names are kept trimmed; a code read twice keeps the later name.
    for (names.first(); !names.eof(); names.next())
        m_clientNames.insert(code.asInteger(), name.asString().trimmed());
    return {};
}

void SealReport::close()
{
    qEquipa.clearSql();
    m_clientNames.clear();
}

printing::PreparedReport SealReport::prepare(const QString &periodLine, const QDate &today,
                                             printing::Pages pages)
{
    m_periodLine = periodLine;
    return QuickRep1.prepare(today, pages);
}

QString SealReport::customerName()
{
    // Codes 0 and below skip the lookup. For example, a loose cylinder (code 0) prints its own
    // customer. An extinguisher whose client is not in the hash prints its CLIENTE column, which
    // the query fills with blanks, so after trimming it prints as empty.
    const qint64 code = m_client.asInteger();
    if (code > 0) {
        if (const auto known = m_clientNames.constFind(code); known != m_clientNames.constEnd())
            return *known;
    }
    return m_customer.asString().trimmed();
}

void SealReport::layOut()
{
    QuickRep1.setDataset(&qEquipa);
    QuickRep1.setPage(QPageSize::A4, QPageLayout::Portrait);
    QuickRep1.setMargins(QMarginsF(10, 10, 10, 10));
    QuickRep1.setFont({QStringLiteral("Arial"), points, false});
    QuickRep1.setTitle(QStringLiteral("Relatório de Controle de Selos da Inmetro"));
    const double width = QuickRep1.printableWidth();

    // The band is 28 high, leaving room under the 26-high frame.
    printing::Band &header = QuickRep1.addBand(BandKind::PageHeader, QStringLiteral("QRBand1"), 28);
    header.frame(QStringLiteral("Moldura"), {0, 0, width, 26});
    header
        .label(QStringLiteral("Titulo"), {2, 1.5, width - 4, 6},
               QStringLiteral("RELATÓRIO DE CONTROLE DE SELOS DA INMETRO "), Qt::AlignHCenter)
        .font = {{}, 12, true};
    header.systemDate(QStringLiteral("Data"), {2, 8.5, 45, 5}, QStringLiteral("Data: "));
    header.label(QStringLiteral("Periodo"), {50, 8.5, width - 100, 5}, {}, Qt::AlignHCenter);
    header.pageNumber(QStringLiteral("Pagina"), {width - 47, 8.5, 45, 5}, QStringLiteral("Pág: "),
                      Qt::AlignRight);
    header.label(QStringLiteral("TituloSelo"), {2, 15, 35, 5}, QStringLiteral("Nº Selo"))
        .font.bold = true;
    header
        .label(QStringLiteral("TituloOs"), {40, 15, 25, 5}, QStringLiteral("Nº Os"), Qt::AlignRight)
        .font.bold = true;
    header.label(QStringLiteral("TituloData"), {72, 15, 22, 5}, QStringLiteral("Data")).font.bold =
        true;
    header
        .label(QStringLiteral("TituloCliente"), {nameLeft, 15, width - nameLeft - 2, 5},
               QStringLiteral("Cliente"))
        .font.bold = true;
    header.line(QStringLiteral("Regua"), {2, 20.5}, {width - 2, 20.5});
    // The period is filled in at print time, so it shows the text stored by the latest prepare.
    header.setBeforePrint(
        [this](BandPrint &print) { print.setText(QStringLiteral("Periodo"), m_periodLine); });

    printing::Band &detail = QuickRep1.addBand(BandKind::Detail, QStringLiteral("QRBand2"), 5);
    detail.dataText(QStringLiteral("Inmetro"), {2, 0, 35, 5}, &qEquipa, QStringLiteral("Inmetro"));
    detail.dataText(QStringLiteral("Num_OS"), {40, 0, 25, 5}, &qEquipa, QStringLiteral("Num_OS"),
                    Qt::AlignRight);
    detail.dataText(QStringLiteral("Dt_Carga"), {72, 0, 22, 5}, &qEquipa,
                    QStringLiteral("Dt_Carga"));
    // Long names are clipped to the column instead of running past the page edge.
    detail.label(QStringLiteral("Cliente"), {nameLeft, 0, width - nameLeft - 2, 5}, {}).cutToBox =
        true;
    detail.setBeforePrint(
        [this](BandPrint &print) { print.setText(QStringLiteral("Cliente"), customerName()); });
}

} // namespace extinguisher
