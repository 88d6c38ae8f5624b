/*
 * Lists the extinguishers of a company's active clients whose charge expiry or retest date falls
 * in a period, as a banded report grouped by client. The constructor lays out the bands once;
 * open() builds the query text with expiryReportSql, binds the company, the period and any client
 * codes, opens the query and the lookup tables, and must succeed before prepare() draws anything.
 * The band handlers read the current row of qrEquip while the report prints. The m_groupStarting
 * flag is shared by the group heading, the continuation heading and the detail line, so that a
 * client's name is repeated only on pages that start in the middle of its lines. parseClientCodes
 * turns the typed codes into the list that open() binds.
 */
#include "extinguisher/expiryreport.h"

#include "extinguisher/reportinput.h"

#include <algorithm>

namespace extinguisher {

namespace {

using printing::BandKind;
using printing::BandPrint;

// Font sizes in points: detailPoints for the column titles and detail line, headingPoints for the
// report font and the client headings. The page title uses 12.
constexpr double detailPoints = 7;
constexpr double headingPoints = 8;

// One column of the detail line and its title. Each column starts where the previous one ends (13
// = 0 + 13, 33 = 13 + 20, …), and the last one ends at 190.
struct Column
{
    // Used as the element name in both bands and, except for the lookup columns, as the qrEquip
    // field the detail element prints.
    const char *name;  // element and field
    const char *title; // column title
    double left;
    double width;
    Qt::Alignment alignment = Qt::AlignLeft;
    bool wrap = false; // long texts go on over more lines instead of being cut
};

// The detail line, in the order of the column titles; the brand, type and model columns show
// the lookup lists' texts, the others the extinguisher's fields.
constexpr Column columns[] = {
    {"Num_Ordem", "Nº Ordem", 0, 13},
    {"Marca", "Marca", 13, 20},
    {"Tipo", "Tipo/Capac.", 33, 15},
    {"Modelo", "Modelo", 48, 17},
    {"DtVctCarga", "Vcto.Carga", 65, 16, Qt::AlignHCenter},
    {"Dt_Reteste", "Vcto.Reteste", 81, 17, Qt::AlignHCenter},
    {"Inmetro", "Selo INMETRO", 98, 23}, // fifteen digits
    {"Cilindro", "Nº Cilindro", 121, 15},
    {"Localizacao", "Localização", 136, 27, Qt::AlignLeft, true},
    {"Observacao", "Observação", 163, 27, Qt::AlignLeft, true},
};

// The three columns that are printed as plain labels, whose text the detail band's handler fills
// from the lookup lists instead of binding it to a query field.
bool isLookup(const QString &name)
{
    return name == QLatin1String("Marca") || name == QLatin1String("Tipo") ||
           name == QLatin1String("Modelo");
}

// Converts the column literals, some of which hold non-ASCII text such as "Nº", from UTF-8.
QString name(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

// Each comma-separated part is trimmed and must be non-empty ASCII digits that fit an int. For
// example "1, 2,3" gives {1,2,3}, while "1,,2" and "1," fail on an empty part, and "99999999999"
// fails on overflow. On failure codes is left empty, because it was cleared and is only assigned
// at the end.
store::Result parseClientCodes(const QString &typed, QList<int> &codes)
{
    codes.clear();
    if (typed.trimmed().isEmpty())
        return {};
    QList<int> parsed;
    for (const QString &part : typed.split(QLatin1Char(','))) {
        const QString code = part.trimmed();
        // Accepts only '0' to '9', so signs, inner blanks and other digit characters are refused
        // before toInt could accept them.
        const bool digitsOnly =
            !code.isEmpty() && std::all_of(code.begin(), code.end(), [](QChar c) {
                return c >= QLatin1Char('0') && c <= QLatin1Char('9');
            });
        bool fits = false;
        // Parts that are not all digits skip the conversion and keep fits false. toInt sets fits
        // false when the value overflows, so both cases reach the same failure.
        const int value = digitsOnly ? code.toInt(&fits) : 0;
        if (!fits)
            return store::Result::failure(QStringLiteral("Códigos de clientes inválidos!"));
        parsed.append(value);
    }
    codes = parsed;
    return {};
}

// The period is bound twice (PDATA1/PDATA2 for the charge date and PDATA3/PDATA4 for the retest
// date), one pair for each BETWEEN. A count of 2 appends " AND E.COD_CLIFOR IN (:PCLIENTE1,
// :PCLIENTE2)"; a count of 0 or less adds no client filter.
QStringList expiryReportSql(int clientCount)
{
    QStringList lines{QStringLiteral(
        "SELECT E.*, C.NOME, C.ENDERECO, C.NUMERO, C.COMPLEMENTO, C.CIDADE, C.TELEFONE1"
        " FROM EXEQUIP E, CLIFOR C WHERE C.FILIAL = :PFILIAL AND C.ATIVO = TRUE"
        " AND E.COD_CLIFOR = C.COD_CLIFOR"
        " AND ((E.DTVCTCARGA BETWEEN :PDATA1 AND :PDATA2)"
        " OR (E.DT_RETESTE BETWEEN :PDATA3 AND :PDATA4))")};
    if (clientCount > 0) {
        QStringList params;
        for (int i = 1; i <= clientCount; ++i)
            params.append(QStringLiteral(":PCLIENTE%1").arg(i));
        lines.append(QStringLiteral(" AND E.COD_CLIFOR IN (%1)").arg(params.join(", ")));
    }
    // Rows come sorted by client name first, the order in which the client headings print.
    lines.append(QStringLiteral(" ORDER BY C.NOME, E.NUM_ORDEM, E.COD_CLIFOR, E.COD_PREDIO"));
    return lines;
}

// The query has no SQL until open() runs. layOut() builds every band here, once, so the handlers
// it installs capture this object for its whole life. This is why copying is deleted.
ExpiryReport::ExpiryReport()
    : tbMarca(QStringLiteral("NORVAK"), QStringLiteral("EXMARCA.db")),
      tbTipo(QStringLiteral("NORVAK"), QStringLiteral("EXTIPO.db")),
      tbModelo(QStringLiteral("NORVAK"), QStringLiteral("EXMODELO.db")),
      tbPred(QStringLiteral("NORVAK"), QStringLiteral("EXPREDIO.db"))
{
    qrEquip.setObjectName(QStringLiteral("qrEquip"));
    tbMarca.setObjectName(QStringLiteral("tbMarca"));
    tbTipo.setObjectName(QStringLiteral("tbTipo"));
    tbModelo.setObjectName(QStringLiteral("tbModelo"));
    tbPred.setObjectName(QStringLiteral("tbPred"));
    layOut();
}

store::Result ExpiryReport::open(int filial, const QDate &first, const QDate &last,
                                 const QList<int> &clients, printing::Pages pages)
{
    // A refused period returns before close(), so whatever was open stays as it was.
    if (const store::Result period = checkPeriod(first, last); !period)
        return period;
    // Closing first lets the same report be reopened with another period or other clients. The SQL
    // is then rebuilt from scratch.
    close();
    qrEquip.clearSql();
    for (const QString &line : expiryReportSql(int(clients.size())))
        qrEquip.addSql(line);
    qrEquip.setParam(QStringLiteral("PFILIAL"), filial);
    qrEquip.setParam(QStringLiteral("PDATA1"), first);
    qrEquip.setParam(QStringLiteral("PDATA2"), last);
    qrEquip.setParam(QStringLiteral("PDATA3"), first);
    qrEquip.setParam(QStringLiteral("PDATA4"), last);
    // The names match expiryReportSql's numbering from 1, so clients.at(0) is bound to PCLIENTE1.
    for (int i = 0; i < clients.size(); ++i)
        qrEquip.setParam(QStringLiteral("PCLIENTE%1").arg(i + 1), clients.at(i));
    // Set before open, so that the query fetches its rows in the way the chosen page mode will
    // walk them.
    qrEquip.setWindow(printing::rowWindow(pages));
    if (const store::Result opened = qrEquip.open(); !opened)
        return opened;
    // The field handles belong to the opened query, so they can only be taken after a successful
    // open. The band handlers read through them.
    m_row = ExtinguisherFields(qrEquip);
    m_client = qrEquip.field(QStringLiteral("Cod_CliFor"));
    m_clientName = qrEquip.field(QStringLiteral("NOME"));
    // If a lookup table fails, both the tables and the query are closed, so a failed open leaves
    // nothing half open.
    if (const store::Result opened = openLookups(); !opened) {
        close();
        return opened;
    }
    qrEquip.first();
    return {};
}

void ExpiryReport::close()
{
    closeLookups();
    qrEquip.close();
}

// Disables the detail line and the column titles. The page header, the continuation heading and
// the client headings still print.
void ExpiryReport::setOnlyClients(bool onlyClients)
{
    Rep1.band(QStringLiteral("QRBand2"))->setEnabled(!onlyClients);
    Rep1.band(QStringLiteral("QRBand3"))->setEnabled(!onlyClients);
}

printing::PreparedReport ExpiryReport::prepare(const QDate &today, printing::Pages pages)
{
    return Rep1.prepare(today, pages);
}

// The four tables are opened in turn, and the first failure returns before the rest. Only once all
// four are open is forget called on the three LookupTexts. tbPred is opened but has no LookupTexts
// here.
store::Result ExpiryReport::openLookups()
{
    // An unreadable list stops the report rather than print its column blank as if no code
    // had a name.
    for (store::Table *table : {&tbMarca, &tbTipo, &tbModelo, &tbPred}) {
        if (const store::Result opened = table->open(); !opened)
            return opened;
    }
    for (LookupTexts *texts : {&m_brands, &m_types, &m_models})
        texts->forget();
    return {};
}

void ExpiryReport::closeLookups()
{
    for (store::Table *table : {&tbMarca, &tbTipo, &tbModelo, &tbPred})
        table->close();
}

// The bands are added in this order: page header, column titles, continuation heading, client
// heading, detail line.
void ExpiryReport::layOut()
{
    Rep1.setDataset(&qrEquip);
    Rep1.setPage(QPageSize::A4, QPageLayout::Portrait);
    Rep1.setMargins(QMarginsF(10, 10, 10, 10));
    Rep1.setFont({QStringLiteral("Arial"), headingPoints, false});
    Rep1.setTitle(QStringLiteral("Relatório de Cargas Vencidas"));
    const double width = Rep1.printableWidth();

    // The band is 14 high: the title takes rows 0 to 7, and the date and page number take 7 to 12.
    printing::Band &header = Rep1.addBand(BandKind::PageHeader, QStringLiteral("QRBand1"), 14);
    header
        .label(QStringLiteral("Titulo"), {0, 0, width, 7},
               QStringLiteral("RELATÓRIO DE CARGAS VENCIDAS"), Qt::AlignHCenter)
        .font = {{}, 12, true};
    header.systemDate(QStringLiteral("Data"), {0, 7, 60, 5}, QStringLiteral("DATA: "));
    header.pageNumber(QStringLiteral("Pagina"), {width - 40, 7, 40, 5}, QStringLiteral("Página: "),
                      Qt::AlignRight);

    // The title elements are named "Titulo" plus the field name, for example "TituloMarca". A rule
    // is drawn at 0.5, above the titles at 1.
    printing::Band &titles = Rep1.addBand(BandKind::ColumnHeader, QStringLiteral("QRBand3"), 6);
    titles.line(QStringLiteral("Regua"), {0, 0.5}, {width, 0.5});
    for (const Column &column : columns) {
        titles
            .label(QStringLiteral("Titulo") + name(column.name),
                   {column.left, 1, column.width, 4.5}, name(column.title), column.alignment)
            .font = {{}, detailPoints, true};
    }

    // A client's lines that run onto a new page are headed by its code and name again, so that
    // no page of a call list starts with lines of an unnamed client.
    printing::Band &continued =
        Rep1.addBand(BandKind::ColumnHeader, QStringLiteral("QRContinua"), 6);
    // The label starts empty. The band's handler writes the client into it on each page where it
    // prints.
    continued.label(QStringLiteral("Cliente"), {0, 0.5, width, 5}, {}).font.bold = true;
    continued.setBeforePrint([this, width](BandPrint &print) {
        // Skipped on the first page, when there are no rows, or when a client heading is about to
        // print, because that heading already names the client. After a page break inside a
        // client's lines, the last band printed was a detail line, which cleared the flag, so the
        // heading prints.
        if (print.page() == 1 || m_groupStarting || qrEquip.isEmpty()) {
            print.skip();
            return;
        }
        const QString heading = QStringLiteral("Cliente: ") + m_client.asString() +
                                QStringLiteral("  ") + m_clientName.asString();
        // The name is fitted to the width less 30, leaving room for " (continuação)" on the same
        // line.
        print.setText(QStringLiteral("Cliente"),
                      printing::fitText(heading, width - 30, {{}, headingPoints, true}) +
                          QStringLiteral(" (continuação)"));
    });

    printing::Band &group = Rep1.addBand(BandKind::GroupHeader, QStringLiteral("QRGroup1"), 12);
    // A new heading prints each time the value of Cod_CliFor changes from one row to the next.
    group.setGroupBy([this] { return m_client.value(); });
    group.dataText(QStringLiteral("Cliente"), {0, 2, 28, 5}, &qrEquip, QStringLiteral("Cod_CliFor"))
        .text = QStringLiteral("Cliente: ");
    printing::ReportElement &clientName =
        group.dataText(QStringLiteral("Nome"), {28, 2, 102, 5}, &qrEquip, QStringLiteral("NOME"));
    clientName.font = {{}, headingPoints, true};
    clientName.cutToBox = true;
    group
        .dataText(QStringLiteral("Fone"), {132, 2, width - 132, 5}, &qrEquip,
                  QStringLiteral("TELEFONE1"))
        .text = QStringLiteral("Fone: ");
    // Only the prefix is fixed here. The band's handler replaces the whole text on each heading,
    // and the text is cut at the 130-wide box.
    group.label(QStringLiteral("Endereco"), {0, 7, 130, 5}, QStringLiteral("Endereço: ")).cutToBox =
        true;
    group
        .dataText(QStringLiteral("Cidade"), {132, 7, width - 132, 5}, &qrEquip,
                  QStringLiteral("CIDADE"))
        .text = QStringLiteral("Cidade: ");
    group.setBeforePrint([this](BandPrint &print) {
        auto text = [this](const char *field) {
            return qrEquip.field(QString::fromLatin1(field)).asString();
        };
        // Joins street, number and complement. For example "Rua A", "12" and an empty complement
        // give "Endereço: Rua A, 12 ", with the trailing blank kept.
        print.setText(QStringLiteral("Endereco"), QStringLiteral("Endereço: ") + text("Endereco") +
                                                      QStringLiteral(", ") + text("Numero") +
                                                      QLatin1Char(' ') + text("Complemento"));
        // Set before the engine decides on a new page, which this heading may start.
        m_groupStarting = true;
    });

    // Each line is 4.5 high. Location and observation wrap onto more lines, while the other
    // columns are cut to their boxes.
    printing::Band &detail = Rep1.addBand(BandKind::Detail, QStringLiteral("QRBand2"), 4.5);
    for (const Column &column : columns) {
        const QRectF box(column.left, 0, column.width, 4.5);
        printing::ReportElement &element =
            isLookup(name(column.name)) ? detail.label(name(column.name), box, {}, column.alignment)
                                        : detail.dataText(name(column.name), box, &qrEquip,
                                                          name(column.name), column.alignment);
        element.font.points = detailPoints;
        element.cutToBox = !column.wrap;
        element.wrap = column.wrap;
    }
    detail.setBeforePrint([this](BandPrint &print) {
        // Clearing the flag on every detail line means that a page break falling inside this
        // client's lines gets the continuation heading.
        m_groupStarting = false;
        // The codes of the current row are turned into the texts of the brand, type abbreviation
        // and model lists.
        print.setText(QStringLiteral("Marca"), m_brands.text(m_row.marca.value()));
        print.setText(QStringLiteral("Tipo"), m_types.text(m_row.tipo.value()));
        print.setText(QStringLiteral("Modelo"), m_models.text(m_row.modelo.value()));
    });
}

} // namespace extinguisher
