/*
 * Builds and fills a landscape A4 banded report for one service order. The page header carries the
 * company, order number, client, building, situation, dates and technician. A detail band prints
 * for each item row of qrItens, and a summary holds the remark and a signature line. The
 * constructor lays the bands out once, `open` loads the data and `prepare` renders. The
 * before-print callbacks read `m_heading`, `m_company`, `tbTipo` and whichever row `qrItens` is on
 * when a band prints, so `open` must succeed before `prepare`.
 */
#include "workshop/serviceorderdocument.h"

#include "extinguisher/reportinput.h"
#include "workshop/documentcolumns.h"
#include "workshop/maintenancerules.h"

namespace workshop {

namespace {

using printing::BandKind;
using printing::BandPrint;

// Landscape A4: 277 mm between the margins.
constexpr DocumentColumn columns[] = {
    {"Item", "Item", 0, 10, Qt::AlignRight},
    {"Extintor", "Extintor", 13, 24, Qt::AlignLeft},
    {"Cilindro", "Cilindro", 38, 24, Qt::AlignLeft},
    {"Tipo", "Tipo / Agente", 63, 45, Qt::AlignLeft},
    {"Nivel", "Nível", 109, 24, Qt::AlignLeft},
    {"Kg", "Kg Agente", 134, 18, Qt::AlignRight},
    {"Pecas", "Peças substituídas", 155, 80, Qt::AlignLeft, true},
    {"Resultado", "Resultado", 237, 40, Qt::AlignLeft, true},
};

} // namespace

// `tbTipo` names the EXTIPO table of the NORVAK alias; it is opened only in `open`, where the
// detail band needs it for type descriptions.
ServiceOrderDocument::ServiceOrderDocument()
    : tbTipo(QStringLiteral("NORVAK"), QStringLiteral("EXTIPO.db"))
{
    qrItens.setObjectName(QStringLiteral("qrItens"));
    // The callbacks installed by `layOut` capture `this`, so a copy would fill its bands from the
    // original object; the class deletes copying for that reason.
    layOut();
}

// Stops at the first failing step and returns its Result. The heading is read first, then the type
// table is opened, then the item query, so a failed heading read leaves `qrItens` unopened.
// `pages` becomes a row window for the item query; `prepare` takes its own `pages`, and both
// default to Kept.
store::Result ServiceOrderDocument::open(int filial, int numero, const QString &companyName,
                                         printing::Pages pages)
{
    m_company = companyName;
    if (const store::Result r = readOrderHeading(filial, numero, m_heading); !r)
        return r;
    if (const store::Result r = tbTipo.open(); !r)
        return r;
    return openOrderItems(qrItens, filial, numero, printing::rowWindow(pages));
}

printing::PreparedReport ServiceOrderDocument::prepare(const QDate &today, printing::Pages pages)
{
    // Renders with whatever `open` loaded; `today` is handed to the report as is.
    return m_report.prepare(today, pages);
}

void ServiceOrderDocument::layOut()
{
    m_report.setDataset(&qrItens);
    m_report.setPage(QPageSize::A4, QPageLayout::Landscape);
    m_report.setMargins(QMarginsF(10, 10, 10, 10));
    m_report.setFont({QStringLiteral("Arial"), 9, false});
    m_report.setTitle(QStringLiteral("Ordem de Serviço"));
    // Taken after the page size and margins are set, because the printable width depends on them:
    // landscape A4 is 297 mm wide, less 10 + 10 mm of margin, giving the 277 mm the column table
    // assumes.
    const double width = m_report.printableWidth();

    // The header band is 40 mm tall: a 30 mm frame holds four text rows at 1.5, 9, 15 and 21 mm,
    // the column titles sit at 32 mm and the rule at 38 mm.
    printing::Band &header =
        m_report.addBand(BandKind::PageHeader, QStringLiteral("Cabecalho"), 40);
    header.frame(QStringLiteral("Moldura"), {0, 0, width, 30});
    header.label(QStringLiteral("Empresa"), {2, 1.5, width / 2, 6}, {}).font = {{}, 11, true};
    // The title fills the right half with a 2 mm inset from the frame; with a width of 277 it
    // starts at 138.5 mm and ends at 275 mm.
    header.label(QStringLiteral("Titulo"), {width / 2, 1.5, width / 2 - 2, 6}, {}, Qt::AlignRight)
        .font = {{}, 12, true};
    header.label(QStringLiteral("Cliente"), {2, 9, width - 60, 5}, {});
    // The page number box runs from width - 47 to width - 2, 230 to 275 mm at 277; the client line
    // stops at width - 58, which keeps them apart.
    header.pageNumber(QStringLiteral("Pagina"), {width - 47, 9, 45, 5}, QStringLiteral("Pág: "),
                      Qt::AlignRight);
    header.label(QStringLiteral("Predio"), {2, 15, width / 2, 5}, {});
    header.label(QStringLiteral("Situacao"), {width / 2, 15, width / 2 - 2, 5}, {});
    header.label(QStringLiteral("Datas"), {2, 21, width / 2, 5}, {});
    header.label(QStringLiteral("Tecnico"), {width / 2, 21, width / 2 - 2, 5}, {});
    addColumnTitles(header, columns, 32);
    header.line(QStringLiteral("Regua"), {0, 38}, {width, 38});
    header.setBeforePrint([this](BandPrint &print) { headerBeforePrint(print); });

    // One 5.5 mm line per item row; the cells come from the same column table as the titles, so
    // titles and cells line up.
    printing::Band &detail = m_report.addBand(BandKind::Detail, QStringLiteral("Item"), 5.5);
    addColumnCells(detail, columns);
    detail.setBeforePrint([this](BandPrint &print) { detailBeforePrint(print); });

    printing::Band &summary = m_report.addBand(BandKind::Summary, QStringLiteral("Fim"), 30);
    // The remark may run over several lines within its 10 mm box; the signature line sits below it
    // at 24 mm with the caption under it.
    summary.label(QStringLiteral("Observacao"), {0, 2, width, 10}, {}).wrap = true;
    summary.line(QStringLiteral("Assinatura"), {0, 24}, {90, 24});
    summary.label(QStringLiteral("Responsavel"), {0, 25, 90, 5}, QStringLiteral("Técnico"),
                  Qt::AlignHCenter);
    summary.setBeforePrint([this](BandPrint &print) {
        // An empty remark prints nothing at all, so no bare "Observação:" prefix is left on the
        // page.
        print.setText(QStringLiteral("Observacao"),
                      m_heading.observacao.isEmpty()
                          ? QString()
                          : QStringLiteral("Observação: ") + m_heading.observacao);
    });
}

void ServiceOrderDocument::headerBeforePrint(BandPrint &print)
{
    const OrderHeading &h = m_heading;
    print.setText(QStringLiteral("Empresa"), m_company);
    print.setText(QStringLiteral("Titulo"), QStringLiteral("ORDEM DE SERVIÇO Nº %1").arg(h.numero));
    print.setText(QStringLiteral("Cliente"),
                  QStringLiteral("Cliente: ") +
                      (h.cliente != 0 ? QStringLiteral("%1 - ").arg(h.cliente) : QString()) +
                      h.clienteNome);
    print.setText(QStringLiteral("Predio"),
                  QStringLiteral("Prédio: ") +
                      (h.predio != 0 ? h.predioNome : QStringLiteral("todos")));
    print.setText(QStringLiteral("Situacao"),
                  QStringLiteral("Situação: ") + orderSituationText(h.situacao));
    // Both dates go through `documentDate`, so the entry and the forecast share one format.
    print.setText(QStringLiteral("Datas"), QStringLiteral("Entrada: %1   Previsão: %2")
                                               .arg(documentDate(h.entrada), documentDate(h.prevista)));
    print.setText(QStringLiteral("Tecnico"), QStringLiteral("Técnico: ") + h.tecnico);
}

// A nonzero Cod_Divers marks a loose cylinder, so the type and cylinder come from TipoAvulso and
// CilAvulso rather than Cod_Tipo and Cilindro. The type code is trimmed before the lookup, and
// when no description is found the raw code is printed. Only a condemned result has its trimmed
// Motivo appended, as the result text, then ": ", then the reason.
void ServiceOrderDocument::detailBeforePrint(BandPrint &print)
{
    store::Query &q = qrItens;
    const qint64 material = q.field(QStringLiteral("Cod_Divers")).asInteger();
    const QString type = material != 0 ? q.field(QStringLiteral("TipoAvulso")).asString()
                                       : q.field(QStringLiteral("Cod_Tipo")).asString();
    const QString typeName = extinguisher::lookupText(tbTipo, type.trimmed(), "Descricao");
    const QString result = q.field(QStringLiteral("Resultado")).asString();
    QString resultLine = resultText(result);
    if (result == condemned)
        resultLine += QStringLiteral(": ") + q.field(QStringLiteral("Motivo")).asString().trimmed();
    print.setText(QStringLiteral("Item"), q.field(QStringLiteral("Item")).asString());
    print.setText(QStringLiteral("Extintor"),
                  itemSubject(q.field(QStringLiteral("Num_Ordem")).asString(), material));
    print.setText(QStringLiteral("Cilindro"), material != 0
                                                  ? q.field(QStringLiteral("CilAvulso")).asString()
                                                  : q.field(QStringLiteral("Cilindro")).asString());
    print.setText(QStringLiteral("Tipo"), typeName.isEmpty() ? type : typeName);
    print.setText(QStringLiteral("Nivel"),
                  levelText(int(q.field(QStringLiteral("Nivel")).asInteger())));
    print.setText(QStringLiteral("Kg"), q.field(QStringLiteral("Kg_Agente")).asString());
    print.setText(QStringLiteral("Pecas"), q.field(QStringLiteral("Pecas")).asString());
    print.setText(QStringLiteral("Resultado"), resultLine);
}

} // namespace workshop
