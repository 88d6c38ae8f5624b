/*
 * Builds the client's maintenance report for a concluded or delivered order and fills it while it
 * prints. The constructor lays out a landscape A4 banded report over the item query qrItens. open
 * stores the company identity, reads the order heading and refuses any other situation, then opens
 * the type table and the items. prepare runs the report, and its before-print handlers fill each
 * element by name: the page header from the heading and company, each detail row from the item
 * under qrItens' cursor (type text looked up in tbTipo), and the summary with the technician. open
 * must succeed before prepare, because every handler reads what open loaded.
 */
#include "workshop/maintenancereport.h"

#include "extinguisher/reportinput.h"
#include "shell/parametros.h"
#include "store/database.h"
#include "workshop/documentcolumns.h"
#include "workshop/maintenancerules.h"

namespace workshop {

namespace {

using printing::BandKind;
using printing::BandPrint;

// Landscape A4: 277 mm between the margins.
constexpr DocumentColumn columns[] = {
    {"Ordem", "Nº Ordem", 0, 17, Qt::AlignLeft},
    {"Tipo", "Tipo/Capac.", 18, 34, Qt::AlignLeft},
    {"Cilindro", "Cilindro", 53, 22, Qt::AlignLeft},
    {"Nivel", "Nível", 76, 10, Qt::AlignHCenter},
    {"Selo", "Selo Inmetro", 87, 28, Qt::AlignLeft},
    {"Anel", "Anel", 116, 20, Qt::AlignLeft},
    {"Carga", "Carga", 137, 20, Qt::AlignLeft},
    {"Vencimento", "Vcto. Carga", 158, 20, Qt::AlignLeft},
    {"Reteste", "Vcto. Reteste", 179, 22, Qt::AlignLeft},
    {"Resultado", "Resultado", 202, 75, Qt::AlignLeft, true},
};

// Retest dues print as month and year only, since serviceDates always sets a retest on the first
// of a month. A null date prints blank.
QString monthYear(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("MM/yyyy")) : QString();
}

} // namespace

// Reads whatever row the dataset is on, so the caller must position it on the company first, as
// btRelatorioClick does. Address parts that are blank after trimming are skipped, so none leaves a
// doubled separator. For example, street, a blank number, district, city and state give four parts
// joined by " - ". The registration is looked up as the parameter RegistroInmetro under the row's
// own Filial code.
CompanyIdentity companyIdentity(store::Dataset &filial)
{
    CompanyIdentity company;
    company.nome = extinguisher::fieldText(&filial, "Nome").trimmed();
    QStringList address;
    for (const char *field :
         {"Fil_Endere", "Fil_Numero", "Fil_Bairro", "Fil_Cidade", "Fil_Estado"}) {
        const QString text = extinguisher::fieldText(&filial, field).trimmed();
        if (!text.isEmpty())
            address.append(text);
    }
    company.endereco = address.join(QStringLiteral(" - "));
    shell::ParametroString(store::Databases::aliasName(),
                           extinguisher::fieldText(&filial, "Filial").trimmed(),
                           QStringLiteral("RegistroInmetro"), company.registroInmetro);
    return company;
}

// The layout is built once, here. The band handlers capture this, which is why the report cannot
// be copied.
MaintenanceReport::MaintenanceReport()
    : tbTipo(QStringLiteral("NORVAK"), QStringLiteral("EXTIPO.db"))
{
    qrItens.setObjectName(QStringLiteral("qrItens"));
    layOut();
}

// The company is stored before anything can fail, and the heading goes into m_heading, which the
// header and summary handlers read at print time. Only situations "C" and "E" pass; an open or
// cancelled order is refused with its situation text, and the type table and items are then left
// unopened. The item query is opened with the row window that printing::rowWindow derives from the
// same pages value that prepare receives.
store::Result MaintenanceReport::open(int filial, int numero, const CompanyIdentity &company,
                                      printing::Pages pages)
{
    m_company = company;
    if (const store::Result r = readOrderHeading(filial, numero, m_heading); !r)
        return r;
    if (m_heading.situacao != orderConcluded && m_heading.situacao != orderDelivered)
        return store::Result::failure(
            QStringLiteral("A ordem de serviço %1 não foi concluída (situação: %2): não há "
                           "relatório de manutenção.")
                .arg(numero)
                .arg(orderSituationText(m_heading.situacao)));
    if (const store::Result r = tbTipo.open(); !r)
        return r;
    return openOrderItems(qrItens, filial, numero, printing::rowWindow(pages));
}

// Relies on open having filled m_heading and m_company and opened tbTipo and qrItens, because the
// band handlers read all four.
printing::PreparedReport MaintenanceReport::prepare(const QDate &today, printing::Pages pages)
{
    return m_report.prepare(today, pages);
}

// All positions are millimetres inside 10 mm margins. printableWidth is read only after the page
// and margins are set, so on landscape A4 it is 297 − 20 = 277 mm, the width the columns table is
// laid out for.
void MaintenanceReport::layOut()
{
    m_report.setDataset(&qrItens);
    m_report.setPage(QPageSize::A4, QPageLayout::Landscape);
    m_report.setMargins(QMarginsF(10, 10, 10, 10));
    m_report.setFont({QStringLiteral("Arial"), 9, false});
    m_report.setTitle(QStringLiteral("Relatório de Inspeção e Manutenção de Extintores"));
    const double width = m_report.printableWidth();

    // The 46 mm band holds a 36 mm frame, the column titles at 38–43 mm and the rule at 44 mm.
    printing::Band &header =
        m_report.addBand(BandKind::PageHeader, QStringLiteral("Cabecalho"), 46);
    header.frame(QStringLiteral("Moldura"), {0, 0, width, 36});
    header
        .label(QStringLiteral("Titulo"), {2, 1.5, width - 4, 6},
               QStringLiteral("RELATÓRIO DE INSPEÇÃO E MANUTENÇÃO DE EXTINTORES"), Qt::AlignHCenter)
        .font = {{}, 12, true};
    // The company name stops 50 mm short of the right edge, leaving room for the 45 mm page number
    // that starts 47 mm from it.
    header.label(QStringLiteral("Empresa"), {2, 8.5, width - 50, 5}, {}).font.bold = true;
    header.pageNumber(QStringLiteral("Pagina"), {width - 47, 8.5, 45, 5}, QStringLiteral("Pág: "),
                      Qt::AlignRight);
    header.label(QStringLiteral("Endereco"), {2, 14, width - 4, 5}, {});
    header.label(QStringLiteral("Registro"), {2, 19.5, width - 4, 5}, {});
    // Client and order number share one line, the client on the left half and the order
    // right-aligned on the right half. Building and conclusion date share the next line the same
    // way.
    header.label(QStringLiteral("Cliente"), {2, 25, width / 2, 5}, {});
    header.label(QStringLiteral("Ordem"), {width / 2, 25, width / 2 - 2, 5}, {}, Qt::AlignRight);
    header.label(QStringLiteral("Predio"), {2, 30.5, width / 2, 5}, {});
    header.label(QStringLiteral("Conclusao"), {width / 2, 30.5, width / 2 - 2, 5}, {},
                 Qt::AlignRight);
    addColumnTitles(header, columns, 38);
    header.line(QStringLiteral("Regua"), {0, 44}, {width, 44});
    // The handlers fill elements by the names given above, so renaming an element here means
    // renaming it in the handler as well.
    header.setBeforePrint([this](BandPrint &print) { headerBeforePrint(print); });

    // Cells are 5 mm high on a 5.5 mm band. Only the result column wraps, so a long reason for a
    // condemned item prints whole.
    printing::Band &detail = m_report.addBand(BandKind::Detail, QStringLiteral("Extintor"), 5.5);
    addColumnCells(detail, columns);
    detail.setBeforePrint([this](BandPrint &print) { detailBeforePrint(print); });

    printing::Band &summary =
        m_report.addBand(BandKind::Summary, QStringLiteral("Assinaturas"), 34);
    summary.label(QStringLiteral("Tecnico"), {0, 4, width, 5}, {});
    summary.line(QStringLiteral("LinhaTecnico"), {10, 26}, {110, 26});
    summary.label(QStringLiteral("AssinaTecnico"), {10, 27, 100, 5},
                  QStringLiteral("Técnico responsável"), Qt::AlignHCenter);
    summary.line(QStringLiteral("LinhaCliente"), {width - 110, 26}, {width - 10, 26});
    summary.label(QStringLiteral("AssinaCliente"), {width - 110, 27, 100, 5},
                  QStringLiteral("Cliente"), Qt::AlignHCenter);
    // The summary band prints after all the items, with the technician taken from the heading read
    // in open.
    summary.setBeforePrint([this](BandPrint &print) {
        print.setText(QStringLiteral("Tecnico"), QStringLiteral("Técnico: ") + m_heading.tecnico);
    });
}

void MaintenanceReport::headerBeforePrint(BandPrint &print)
{
    const OrderHeading &h = m_heading;
    print.setText(QStringLiteral("Empresa"), m_company.nome);
    print.setText(QStringLiteral("Endereco"), m_company.endereco);
    print.setText(QStringLiteral("Registro"),
                  QStringLiteral("Registro INMETRO: ") + m_company.registroInmetro);
    print.setText(QStringLiteral("Cliente"),
                  QStringLiteral("Cliente: ") +
                      (h.cliente != 0 ? QStringLiteral("%1 - ").arg(h.cliente) : QString()) +
                      h.clienteNome);
    print.setText(QStringLiteral("Ordem"), QStringLiteral("Ordem de serviço nº %1").arg(h.numero));
    print.setText(QStringLiteral("Predio"),
                  QStringLiteral("Prédio: ") +
                      (h.predio != 0 ? h.predioNome : QStringLiteral("todos")));
    print.setText(QStringLiteral("Conclusao"),
                  QStringLiteral("Concluída em ") + documentDate(h.conclusao));
}

// Runs once per item, with qrItens on that item's row. A nonzero Cod_Divers marks a loose
// cylinder: its type and cylinder come from TipoAvulso and CilAvulso instead of the extinguisher's
// Cod_Tipo and Cilindro.
void MaintenanceReport::detailBeforePrint(BandPrint &print)
{
    store::Query &q = qrItens;
    const qint64 material = q.field(QStringLiteral("Cod_Divers")).asInteger();
    const QString type = (material != 0 ? q.field(QStringLiteral("TipoAvulso")).asString()
                                        : q.field(QStringLiteral("Cod_Tipo")).asString())
                             .trimmed();
    // The type prints as the table's abbreviation, or as the raw code when the lookup gives
    // nothing, followed by "/capacity" when a capacity is stored. For example, abbreviation "AB"
    // and capacity "4" give "AB/4"; with no capacity it is just "AB".
    QString typeText = extinguisher::lookupText(tbTipo, type, "Abrev").trimmed();
    if (typeText.isEmpty())
        typeText = type;
    const QString capacity = extinguisher::lookupText(tbTipo, type, "Capacidade").trimmed();
    if (!capacity.isEmpty())
        typeText += QLatin1Char('/') + capacity;
    // A condemned item ("R") prints "Reprovado: " followed by its trimmed reason. Other results
    // print only their text, and an unknown code prints as stored.
    const QString result = q.field(QStringLiteral("Resultado")).asString();
    QString resultLine = resultText(result);
    if (result == condemned)
        resultLine += QStringLiteral(": ") + q.field(QStringLiteral("Motivo")).asString().trimmed();
    print.setText(QStringLiteral("Ordem"),
                  itemSubject(q.field(QStringLiteral("Num_Ordem")).asString(), material));
    print.setText(QStringLiteral("Tipo"), typeText);
    print.setText(QStringLiteral("Cilindro"), material != 0
                                                  ? q.field(QStringLiteral("CilAvulso")).asString()
                                                  : q.field(QStringLiteral("Cilindro")).asString());
    print.setText(QStringLiteral("Nivel"), q.field(QStringLiteral("Nivel")).asString());
    print.setText(QStringLiteral("Selo"), q.field(QStringLiteral("Selo")).asString());
    print.setText(QStringLiteral("Anel"), q.field(QStringLiteral("Anel")).asString());
    // The charge and its expiry print in full, while the retest prints as month and year.
    print.setText(QStringLiteral("Carga"), documentDate(q.field(QStringLiteral("Dt_Carga")).asDate()));
    print.setText(QStringLiteral("Vencimento"),
                  documentDate(q.field(QStringLiteral("DtVctCarga")).asDate()));
    print.setText(QStringLiteral("Reteste"),
                  monthYear(q.field(QStringLiteral("Dt_Reteste")).asDate()));
    print.setText(QStringLiteral("Resultado"), resultLine);
}

} // namespace workshop
