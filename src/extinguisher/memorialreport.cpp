/*
 * Builds and fills the memorial report of one client's extinguishers: a title band with the client
 * and the technician, column headings, one detail line per extinguisher, and a summary with the
 * count, the revision date, the conventions and the signatures. The constructor builds the layout
 * once. open() then binds the equipment query to the client dataset's current row and opens the
 * query and the building table. prepare() stores the texts, city and date, reads the lists again
 * and lays out the pages. Each band's before-print handler fills its texts from the current query
 * row and the stored values.
 */
#include "extinguisher/memorialreport.h"

#include "extinguisher/reportinput.h"

#include "extinguisher/revisionreport.h"

namespace extinguisher {

using printing::BandKind;
using printing::BandPrint;

// ---- Rules ---------------------------------------------------------------------------------

QString memorialObservation(const QDate &charge, const QDate &retest, const QDate &today)
{
    // Compared as month texts, as the columns print them. The retest month is taken from the
    // date five years on, so that the rule also holds across a turn of the century.
    const bool chargedThisMonth =
        !monthYearText(charge).isEmpty() && monthYearText(charge) == monthYearText(today);
    // A charge in the current month together with a retest five years from this month gives NOVO.
    // A date whose month text is empty never matches, and any other month gives OK.
    const bool firstRetest = !monthYearText(retest).isEmpty() &&
                             monthYearText(retest) == monthYearText(today.addYears(5));
    return chargedThisMonth && firstRetest ? QStringLiteral("NOVO") : QStringLiteral("OK");
}

// A month outside 1 to 12 gives an empty name; otherwise month 1 is names[0].
QString portugueseMonthName(int month)
{
    static const char *const names[] = {"janeiro",  "fevereiro", "março",    "abril",
                                        "maio",     "junho",     "julho",    "agosto",
                                        "setembro", "outubro",   "novembro", "dezembro"};
    if (month < 1 || month > 12)
        return {};
    return QString::fromUtf8(names[month - 1]);
}

// Day 5 of month 3 prints as "<city>, 05 de março de <year>"; the day always has two digits.
QString memorialDateLine(const QString &city, const QDate &today)
{
    return city + QStringLiteral(", ") + today.toString(QStringLiteral("dd")) +
           QStringLiteral(" de ") + portugueseMonthName(today.month()) + QStringLiteral(" de ") +
           today.toString(QStringLiteral("yyyy"));
}

// open() adds the two pieces in turn. Equipment whose location starts with PAR_LOC (set to '*' by
// open) is left out, and the IS NULL test keeps rows with no location, which a <> comparison alone
// would drop.
QStringList memorialEquipmentSql()
{
    return {QStringLiteral("SELECT * FROM EXEQUIP WHERE COD_CLIFOR = :PAR_CLI AND "
                           "(SUBSTRING(LOCALIZACAO FROM 1 FOR 1) <> :PAR_LOC OR "
                           "SUBSTRING(LOCALIZACAO FROM 1 FOR 1) IS NULL)"),
            // The key order the other lists use; without an order the lines could come in
            // another order at each printing.
            QStringLiteral(" ORDER BY COD_PREDIO, NUM_ORDEM")};
}

// Pairs of element name and fixed text for the summary. Names starting with conv_ are indented
// items and the rest are bold headings; the lbExistentes and lbRevisao texts are replaced at print
// time with the count and the revision date.
QList<QPair<QString, QString>> memorialConventions()
{
    return {
        {QStringLiteral("lbExigidas"), QStringLiteral("3. UNIDADES EXTINTORAS EXIGIDAS:")},
        {QStringLiteral("lbExistentes"), QStringLiteral("4. UNIDADES EXISTENTES: ")},
        {QStringLiteral("lbRevisao"), QStringLiteral("5. REVISÃO EM: ")},
        {QStringLiteral("lbConsideracoes"),
         QStringLiteral("6. CONSIDERAÇÕES:  Não obstruir o acesso ao extintor; o uso inadequado "
                        "é de responsabilidade do proprietário.")},
        {QStringLiteral("lbConvencoes"), QStringLiteral("7. CONVENÇÕES:")},
        {QStringLiteral("conv_a"),
         QStringLiteral("a. Extintor de Água Pressurizada/Gás (AP - AG):")},
        {QStringLiteral("conv_b"), QStringLiteral("b. Extintor de Espuma (EM):")},
        {QStringLiteral("conv_c"), QStringLiteral("c. Extintor de Pó Químico Seco (PQS):")},
        {QStringLiteral("conv_d"), QStringLiteral("d. Extintor de Gás Carbônico (CO2):")},
        {QStringLiteral("conv_e"), QStringLiteral("e. Extintor sobre rodas (carroçável):")},
    };
}

// ---- The report ----------------------------------------------------------------------------

namespace {

// The eleven widths add up to 259.4, which is a landscape Letter page (279.4 mm) less the two
// margins of 10, so the last column ends at the right margin.
struct Column
{
    const char *name;
    const char *title1;
    const char *title2; // empty: a one-line title across both lines
    double width;
    Qt::Alignment alignment = Qt::AlignLeft;
};

// The order here must match the order of the texts in RLBand3BeforePrint; the static_assert there
// checks only that both have the same count.
const Column memorialColumns[] = {
    {"ordem", "Nº de", "Ordem", 16, Qt::AlignHCenter},
    {"tipo", "Tipo/Capac.", "", 24},
    {"localizacao", "Localização", "", 52},
    {"cilindro", "Nº", "Cilindro", 22},
    {"inmetro", "Nº Selo", "INMETRO", 28},
    {"validadeSelo", "Validade", "Selo", 17, Qt::AlignHCenter},
    {"dataCarga", "Data", "Carga", 15, Qt::AlignHCenter},
    {"validadeReteste", "Validade", "Reteste", 17, Qt::AlignHCenter},
    {"dataInspecao", "Data", "Inspeção", 17, Qt::AlignHCenter},
    {"vistoriador", "Vistoriador", "", 36},
    {"obs", "Obs.", "", 15.4, Qt::AlignHCenter},
};

} // namespace

// The client dataset is not opened here. Its current row decides whose equipment open() reads, and
// it supplies the title's name and city.
MemorialReport::MemorialReport(store::Dataset *clients) : m_clients(clients)
{
    qrEquip.setObjectName(QStringLiteral("qrEquip"));
    // Small lists, read whole; each line finds its type by key.
    tbTipo.setObjectName(QStringLiteral("tbTipo"));
    tbTipo.setTableName(QStringLiteral("EXTIPO.db"));
    tbPred.setObjectName(QStringLiteral("tbPred"));
    tbPred.setTableName(QStringLiteral("EXPREDIO.db"));
    layOut();
}

store::Result MemorialReport::open()
{
    // Closing first also clears the old SQL, which addSql would otherwise extend.
    close();
    for (const QString &line : memorialEquipmentSql())
        qrEquip.addSql(line);
    QVariant client;
    // With no open client dataset or no current row, PAR_CLI is bound to a null value.
    if (m_clients && m_clients->isOpen() && m_clients->currentRow() >= 0)
        client = m_clients->field(QStringLiteral("Cod_Clifor")).value();
    qrEquip.setParam(QStringLiteral("PAR_CLI"), client);
    qrEquip.setParam(QStringLiteral("PAR_LOC"), QStringLiteral("*"));
    for (store::Dataset *dataset :
         std::initializer_list<store::Dataset *>{&qrEquip, &tbPred}) {
        // At the first open that fails, everything is closed again and that result is returned.
        if (const store::Result opened = dataset->open(); !opened) {
            close();
            return opened;
        }
    }
    // The field accessors are built from the opened query, then the query is moved to its first
    // row before printing.
    m_row = ExtinguisherFields(qrEquip);
    qrEquip.first();
    m_lists.opened();
    return {};
}

void MemorialReport::close()
{
    m_lists.close();
    tbPred.close();
    qrEquip.close();
    qrEquip.clearSql();
}

void MemorialReport::layOut()
{
    RLReport1.setDataset(&qrEquip);
    RLReport1.setTitle(QStringLiteral("Memorial Descritivo dos Extintores de Incêndio"));
    RLReport1.setPage(QPageSize::Letter, QPageLayout::Landscape);
    RLReport1.setMargins(QMarginsF(10, 10, 10, 10));
    RLReport1.setFont({QStringLiteral("Arial"), 10, false});
    // Every horizontal position and width below is measured against this printable width.
    const double width = RLReport1.printableWidth();
    const printing::ReportFont bold{{}, 0, true};

    printing::Band &title = RLReport1.addBand(BandKind::Title, QStringLiteral("RLBand1"), 50);
    title
        .label(QStringLiteral("lbTitulo"), {0, 0, width, 8},
               QStringLiteral("MEMORIAL DESCRITIVO DOS EXTINTORES DE INCÊNDIO"), Qt::AlignHCenter)
        .font = {{}, 14, true};
    title
        .label(QStringLiteral("lbIdentificacao"), {0, 11, 100, 5},
               QStringLiteral("1. IDENTIFICAÇÃO"))
        .font = bold;
    title
        .dataText(QStringLiteral("cliNome"), {6, 17, width - 6, 5}, m_clients,
                  QStringLiteral("Nome"))
        .text = QStringLiteral("1.1 Razão Social: ");
    title.label(QStringLiteral("cliEndereco"), {6, 23, width - 6, 5}, {});
    title
        .dataText(QStringLiteral("cliCidade"), {6, 29, width - 6, 5}, m_clients,
                  QStringLiteral("Cidade"))
        .text = QStringLiteral("Cidade: ");
    title.label(QStringLiteral("lbResp"), {0, 35, 150, 5}, {});
    title.label(QStringLiteral("lbCrea"), {155, 35, width - 155, 5}, {});
    title.label(QStringLiteral("lbExtintores"), {0, 43, 100, 5}, QStringLiteral("2. EXTINTORES"))
        .font = bold;
    // The address and the technician texts are known only at print time, so RLBand1BeforePrint
    // sets them.
    title.setBeforePrint([this](BandPrint &print) { RLBand1BeforePrint(print); });

    printing::Band &columns =
        RLReport1.addBand(BandKind::ColumnHeader, QStringLiteral("RLBand2"), 11);
    columns.line(QStringLiteral("reguaTopo"), {0, 0.3}, {width, 0.3});
    double x = 0;
    for (const Column &column : memorialColumns) {
        const QString name = QLatin1String(column.name);
        // A column without a second title line gets one label, 10 high, covering both lines.
        const bool twoLines = *column.title2 != '\0';
        columns
            .label(QStringLiteral("tit1_") + name, {x, 0.5, column.width, twoLines ? 5.0 : 10.0},
                   QString::fromUtf8(column.title1), column.alignment)
            .font = bold;
        if (twoLines) {
            columns
                .label(QStringLiteral("tit2_") + name, {x, 5.5, column.width, 5},
                       QString::fromUtf8(column.title2), column.alignment)
                .font = bold;
        }
        x += column.width;
    }
    columns.line(QStringLiteral("reguaBase"), {0, 10.7}, {width, 10.7});

    printing::Band &detail = RLReport1.addBand(BandKind::Detail, QStringLiteral("RLBand3"), 5.5);
    // Every text is set before the line prints, cut to its column.
    x = 0;
    for (const Column &column : memorialColumns) {
        // The detail labels carry the column names that RLBand3BeforePrint sets texts on; cutToBox
        // keeps a long text inside its column.
        detail.label(QLatin1String(column.name), {x, 0.25, column.width, 5}, {}, column.alignment)
            .cutToBox = true;
        x += column.width;
    }
    detail.setBeforePrint([this](BandPrint &print) { RLBand3BeforePrint(print); });

    printing::Band &summary = RLReport1.addBand(BandKind::Summary, QStringLiteral("RLBand4"), 96);
    summary.label(QStringLiteral("lbDataLocal"), {width - 160, 4, 160, 5}, {}, Qt::AlignRight);
    double y = 12;
    // Headings advance 7 and items 5.5. Starting from 12, the five headings and five items put the
    // last item at 69, ending at 74, above the signature lines at 88 in a band 96 high.
    for (const auto &[name, fixed] : memorialConventions()) {
        const bool item = name.startsWith(QStringLiteral("conv_"));
        printing::ReportElement &element =
            summary.label(name, {item ? 8.0 : 0.0, y, width - (item ? 8 : 0), 5}, fixed);
        if (!item)
            element.font = bold;
        y += item ? 5.5 : 7;
    }
    // Signatures at the foot of the summary: owner on the left, technician on the right.
    const double signatureWidth = 95;
    const double signatureY = 88;
    summary.line(QStringLiteral("assinaturaProprietario"), {10, signatureY},
                 {10 + signatureWidth, signatureY});
    summary.label(QStringLiteral("lbProprietario"), {10, signatureY + 1, signatureWidth, 5},
                  QStringLiteral("Proprietário"), Qt::AlignHCenter);
    // Mirrors the owner's line: it ends 10 from the right edge, as the owner's line starts 10 from
    // the left.
    summary.line(QStringLiteral("assinaturaResponsavel"), {width - 10 - signatureWidth, signatureY},
                 {width - 10, signatureY});
    summary.label(QStringLiteral("lbResponsavel"),
                  {width - 10 - signatureWidth, signatureY + 1, signatureWidth, 5},
                  QStringLiteral("Responsável Técnico"), Qt::AlignHCenter);
    summary.setBeforePrint([this](BandPrint &print) { RLBand4BeforePrint(print); });
}

void MemorialReport::RLBand1BeforePrint(BandPrint &print)
{
    // reportAddressLine joins the street, number and complement into the address.
    print.setText(QStringLiteral("cliEndereco"),
                  QStringLiteral("Endereço: ") +
                      reportAddressLine(fieldText(m_clients, "Endereco"),
                                        fieldText(m_clients, "Numero"),
                                        fieldText(m_clients, "Complemento")));
    print.setText(QStringLiteral("lbResp"), QStringLiteral("1.2 Resp.Técnico: ") + m_texts.resp);
    print.setText(QStringLiteral("lbCrea"), QStringLiteral("CREA ") + m_texts.crea);
}

void MemorialReport::RLBand3BeforePrint(BandPrint &print)
{
    // The charge and retest dates are read once and serve both their own columns and the
    // observation.
    const QDate carga = m_row.carga.asDate();
    const QDate reteste = m_row.reteste.asDate();
    // In the order of memorialColumns.
    const QString texts[] = {
        m_row.ordem.asString(),
        m_types.text(m_row.tipo.value()),
        m_row.localizacao.asString(),
        m_row.cilindro.asString(),
        m_row.inmetro.asString(),
        monthYearText(m_row.vctCarga.asDate()),
        monthYearText(carga),
        monthYearText(reteste),
        monthYearText(m_row.inspecao.asDate()),
        m_texts.vistoriador,
        memorialObservation(carga, reteste, m_today),
    };
    static_assert(std::size(texts) == std::size(memorialColumns));
    // Built once from memorialColumns, so texts[i] goes to the column in the same place.
    static const QStringList names = columnNames(memorialColumns);
    for (qsizetype i = 0; i < names.size(); ++i)
        print.setText(names.at(i), texts[i]);
}

void MemorialReport::RLBand4BeforePrint(BandPrint &print)
{
    print.setText(QStringLiteral("lbDataLocal"), memorialDateLine(m_city, m_today));
    // The count is the query's record count, or 0 when the query is not open.
    const int count = qrEquip.isOpen() ? qrEquip.recordCount() : 0;
    print.setText(QStringLiteral("lbExistentes"),
                  QStringLiteral("4. UNIDADES EXISTENTES: ") + QString::number(count));
    print.setText(QStringLiteral("lbRevisao"), QStringLiteral("5. REVISÃO EM: ") + m_texts.revisao);
}

printing::PreparedReport MemorialReport::prepare(const MemorialTexts &texts,
                                                 const QString &companyCity, const QDate &today,
                                                 printing::Pages pages)
{
    m_texts = texts;
    m_city = companyCity;
    m_today = today;
    // Each line finds its type by key in the list read for the document.
    if (const store::Result read = m_lists.readForDocument(); !read) {
        printing::PreparedReport failed;
        failed.status = read;
        return failed;
    }
    // m_types forgets what it held once the lists have been read again, before any line asks it
    // for a type text.
    m_types.forget();
    return RLReport1.prepare(today, pages);
}

// A client code text of 123 gives Memorial_123.Pdf.
QString MemorialReport::pdfFileName(const QString &clientCodeText)
{
    return QStringLiteral("Memorial_") + clientCodeText + QStringLiteral(".Pdf");
}

} // namespace extinguisher
