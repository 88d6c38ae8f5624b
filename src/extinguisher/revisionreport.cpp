/*
 * Builds the individual revision report. Free rule functions decide the due mark, month/year
 * texts, address and footer lines and the semicolon text line. RevisionReport lays out banded A4
 * landscape pages over tbEquip, whose rows follow the client the client list stands on. open()
 * must come before prepare() or exportText(): it opens tbEquip and tbPred, resolves m_row and lets
 * the brand, type and model lists be read. Each prepare() or exportText() first rereads those
 * lists and clears the cached names. The detail band's hook then fills every line from m_row, the
 * cached lookups and m_today.
 */
#include "extinguisher/revisionreport.h"

#include "extinguisher/reportinput.h"
#include "printing/documentfile.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QStringEncoder>

namespace extinguisher {

using printing::BandKind;
using printing::BandPrint;

// ---- Rules ---------------------------------------------------------------------------------

QDate revisionReference(const QDate &today)
{
    // The reference is the first of today's month. Mid-month, anything expiring on the 1st or
    // earlier is due, while an expiry on the 2nd becomes due only under next month's reference.
    return QDate(today.year(), today.month(), 1);
}

RevisionDue revisionDue(const QDate &chargeExpiry, const QDate &retest, const QString &remark,
                        const QDate &today)
{
    const QDate reference = revisionReference(today);
    // A missing date is never due. When both are due the remark becomes "Carga/Reteste". The
    // extinguisher's own remark comes back only when neither is due.
    const bool chargeDue = chargeExpiry.isValid() && chargeExpiry <= reference;
    const bool retestDue = retest.isValid() && retest <= reference;
    if (chargeDue)
        return {QStringLiteral("X"),
                retestDue ? QStringLiteral("Carga/Reteste") : QStringLiteral("Carga")};
    if (retestDue)
        return {QStringLiteral("X"), QStringLiteral("Reteste")};
    return {QString(), remark};
}

QString monthYearText(const QDate &date)
{
    // A date in March of a year ending in 25 gives "03/25".
    return date.isValid() ? date.toString(QStringLiteral("MM/yy")) : QString();
}

QString reportAddressLine(const QString &endereco, const QString &numero,
                          const QString &complemento)
{
    // The pieces are not trimmed. A blank complement leaves a trailing space, and a blank number
    // still leaves ", " in the text.
    return endereco + QStringLiteral(", ") + numero + QLatin1Char(' ') + complemento;
}

QStringList revisionFooterLines(const CompanyFooter &company)
{
    QString address = QStringLiteral("Registro Inmetro, Nº 38 - ") + company.endereco +
                      QStringLiteral(", ") + company.numero;
    // A blank district is left out, so no empty " - " segment appears.
    if (!company.bairro.trimmed().isEmpty())
        address += QStringLiteral(" - ") + company.bairro;
    address += QStringLiteral(" - ") + company.cidade + QStringLiteral(" - ") + company.estado;
    // The postal code is split after five characters, so "12345678" prints as "12345-678". An
    // empty one prints as just "-".
    const QString contact = QStringLiteral("Fone/Fax: ") + company.fone +
                            QStringLiteral(" - CEP ") + company.cep.left(5) + QLatin1Char('-') +
                            company.cep.mid(5, 3) + QStringLiteral(" - Site: ") + company.site;
    return {company.nome, address, contact};
}

QString revisionTextTitle()
{
    // The title has the same ten fields, in the order revisionTextLine writes them.
    return QStringLiteral(
        "ORDEM;MARCA;TIPO/CAPAC.;MOD.;CARGA;RETESTE;INMETRO;N.CILINDRO;OBSERVACAO;LOCALIZACAO");
}

QString revisionTextLine(const RevisionTextLine &line)
{
    // Short texts are padded to their column; long brand, type, seal and cylinder texts stay
    // whole, while remark and location are always cut to fit.
    const auto padded = [](const QString &text, int width) {
        // This never truncates. An order "12" becomes "12" plus four spaces, but an
        // eight-character order stays eight characters long.
        return text.leftJustified(width, QLatin1Char(' '), false);
    };
    const auto fixed = [](const QString &text, int width) {
        // This cuts: a 25-character remark keeps only its first 20 characters.
        return text.leftJustified(width, QLatin1Char(' '), true);
    };
    // Dates are written as MM/yy, or as an empty field when missing. The model gives only its
    // first character, and joining adds no trailing separator.
    return QStringList{padded(line.ordem, 6),        padded(line.marca, 10),
                       padded(line.tipo, 10),        line.modelo.left(1),
                       monthYearText(line.vctCarga), monthYearText(line.reteste),
                       padded(line.inmetro, 15),     padded(line.cilindro, 10),
                       fixed(line.observacao, 20),   fixed(line.localizacao, 20)}
        .join(QLatin1Char(';'));
}

// ---- The report ----------------------------------------------------------------------------

namespace {

// Columns of the detail lines and their titles, left to right, in millimetres.
struct Column
{
    // This is the detail label's element name. The same name, prefixed by "tit_", names the header
    // title. RLBand2BeforePrint sets texts by this name.
    const char *name;
    const char *title;
    // The thirteen widths sum to 282 mm, which is A4 landscape's 297 mm less the 10 mm and 5 mm
    // side margins.
    double width;
    Qt::Alignment alignment = Qt::AlignLeft;
    // The client finds the extinguisher by its location: long texts go on over more lines
    // rather than being cut.
    bool wrap = false;
};

// The order must match the texts array in RLBand2BeforePrint, whose static_assert checks only the
// count. The untitled 4 mm "vencido" column carries the due "X".
const Column revisionColumns[] = {
    {"ordem", "Nº Ord.", 14, Qt::AlignHCenter},
    {"marca", "Marca", 33},
    {"tipo", "Tipo/Capac.", 23},
    {"modelo", "Mod.", 9, Qt::AlignHCenter},
    {"dtCarga", "Data Carga", 21, Qt::AlignHCenter},
    {"vctCarga", "Vc.Carga", 15, Qt::AlignHCenter},
    {"vencido", "", 4, Qt::AlignHCenter},
    {"reteste", "Vc.Reteste", 19, Qt::AlignHCenter},
    {"inspecao", "Data Inspeção", 25, Qt::AlignHCenter},
    {"inmetro", "Selo Inmetro", 31},
    {"cilindro", "Nº Cilindro", 22},
    {"observacao", "Observação", 33, Qt::AlignLeft, true},
    {"localizacao", "Localização", 33, Qt::AlignLeft, true},
};

} // namespace

RevisionReport::RevisionReport(store::Dataset *clients, store::Dataset *company)
    : m_clients(clients), m_company(company)
{
    // Tables are only named and pointed at their files here; nothing opens until open(). tbEquip
    // is tied to the client list by the client code.
    tbEquip.setObjectName(QStringLiteral("tbEquip"));
    tbEquip.setTableName(QStringLiteral("EXEQUIP.DB"));
    tbEquip.setMasterSource(clients, QStringLiteral("Cod_Clifor"), QStringLiteral("Cod_CliFor"));
    // Small lists, read whole for each document; each line finds its rows by key (lookupText).
    const struct
    {
        store::Table *table;
        const char *name;
        const char *file;
    } lookups[] = {{&tbMarca, "tbMarca", "EXMARCA.db"},
                   {&tbTipo, "tbTipo", "EXTIPO.db"},
                   {&tbModelo, "tbModelo", "EXMODELO.db"},
                   {&tbPred, "tbPred", "EXPREDIO.db"}};
    for (const auto &lookup : lookups) {
        lookup.table->setObjectName(QString::fromLatin1(lookup.name));
        lookup.table->setTableName(QString::fromLatin1(lookup.file));
    }
    // This runs once, so band and element names exist before any prepare().
    layOut();
}

store::Result RevisionReport::open()
{
    // Only tbEquip and tbPred open here; the brand, type and model lists are opened per document
    // through m_lists. A failure closes everything and returns the store's message.
    for (store::Table *table : {&tbEquip, &tbPred}) {
        if (const store::Result opened = table->open(); !opened) {
            close();
            return opened;
        }
    }
    // This is built after tbEquip opens, so its fields can be found.
    m_row = ExtinguisherFields(tbEquip);
    // Without this call, readForDocument reads nothing and the brand, type and model texts print
    // empty.
    m_lists.opened();
    return {};
}

void RevisionReport::close()
{
    // The lists close first, which also stops later reads. The tables then close in the reverse
    // order of open().
    m_lists.close();
    for (store::Table *table : {&tbPred, &tbEquip})
        table->close();
}

void RevisionReport::layOut()
{
    RLReport1.setDataset(&tbEquip);
    RLReport1.setTitle(QStringLiteral("Relatório de Revisão Individual de Extintores"));
    RLReport1.setPage(QPageSize::A4, QPageLayout::Landscape);
    RLReport1.setMargins(QMarginsF(10, 8, 5, 8));
    RLReport1.setFont({QStringLiteral("Arial"), 10, false});
    // Right-hand elements are placed from this width: the date and page boxes start 60 mm before
    // the right edge.
    const double width = RLReport1.printableWidth();
    const printing::ReportFont bold{{}, 0, true};

    // The 46 mm header holds the client frame from 21 mm to 35 mm, the column titles at 38 mm and
    // the rule at 44 mm.
    printing::Band &header = RLReport1.addBand(BandKind::PageHeader, QStringLiteral("RLBand1"), 46);
    header.image(QStringLiteral("RLDBImage1"), {0, 0, 40, 18}, m_company,
                 QStringLiteral("Logomarca"));
    header
        .label(QStringLiteral("lbTitulo"), {45, 4, width - 110, 8},
               QStringLiteral("RELATÓRIO DE REVISÃO INDIVIDUAL DE EXTINTORES"), Qt::AlignHCenter)
        .font = {{}, 14, true};
    header.systemDate(QStringLiteral("lbData"), {width - 60, 1, 60, 5}, QStringLiteral("Data: "),
                      Qt::AlignRight);
    header.pageNumber(QStringLiteral("lbPagina"), {width - 60, 7, 60, 5},
                      QStringLiteral("Página: "), Qt::AlignRight);
    header.frame(QStringLiteral("quadroCliente"), {0, 21, width, 14});
    header.label(QStringLiteral("lbCliente"), {2, 22, 17, 5}, QStringLiteral("Cliente:")).font =
        bold;
    header.dataText(QStringLiteral("cliCodigo"), {19, 22, 16, 5}, m_clients,
                    QStringLiteral("Cod_Clifor"));
    header.dataText(QStringLiteral("cliNome"), {35, 22, 150, 5}, m_clients, QStringLiteral("Nome"));
    header.label(QStringLiteral("lbFone"), {195, 22, 14, 5}, QStringLiteral("Fone:")).font = bold;
    header.dataText(QStringLiteral("cliFone"), {209, 22, width - 211, 5}, m_clients,
                    QStringLiteral("Telefone1"));
    header.label(QStringLiteral("lbEndereco"), {2, 28.5, 20, 5}, QStringLiteral("Endereço:")).font =
        bold;
    // This label gets its text in RLBand1BeforePrint, because it joins three client fields.
    header.label(QStringLiteral("cliEndereco"), {22, 28.5, 170, 5}, {});
    header.label(QStringLiteral("lbCidade"), {195, 28.5, 14, 5}, QStringLiteral("Cidade:")).font =
        bold;
    header.dataText(QStringLiteral("cliCidade"), {209, 28.5, width - 211, 5}, m_clients,
                    QStringLiteral("Cidade"));
    // x accumulates the widths, so each title starts where the previous one ends, at the same
    // positions the detail labels use.
    double x = 0;
    for (const Column &column : revisionColumns) {
        header
            .label(QStringLiteral("tit_") + QLatin1String(column.name), {x, 38, column.width, 5},
                   QString::fromUtf8(column.title), column.alignment)
            .font = {{}, 9, true};
        x += column.width;
    }
    header.line(QStringLiteral("regua"), {0, 44}, {width, 44});
    header.setBeforePrint([this](BandPrint &print) { RLBand1BeforePrint(print); });

    // Each 5.5 mm line holds 5 mm labels placed 0.25 mm from its top.
    printing::Band &detail = RLReport1.addBand(BandKind::Detail, QStringLiteral("RLBand2"), 5.5);
    // Every text is set before the line prints, cut to its column or wrapped within it.
    x = 0;
    for (const Column &column : revisionColumns) {
        printing::ReportElement &text = detail.label(
            QLatin1String(column.name), {x, 0.25, column.width, 5}, {}, column.alignment);
        // Only observacao and localizacao wrap; every other column is cut to its box.
        text.cutToBox = !column.wrap;
        text.wrap = column.wrap;
        x += column.width;
    }
    detail.setBeforePrint([this](BandPrint &print) { RLBand2BeforePrint(print); });

    printing::Band &footer = RLReport1.addBand(BandKind::PageFooter, QStringLiteral("RLBand3"), 17);
    footer.line(QStringLiteral("reguaRodape"), {0, 1}, {width, 1});
    // Three lines sit 4.6 mm apart, starting at 2.5 mm: their tops are at 2.5, 7.1 and 11.7 mm,
    // and the last ends at 16.2 mm inside the 17 mm band. Only the first line, the company name,
    // is bold.
    for (int line = 0; line < 3; ++line) {
        footer
            .label(QStringLiteral("rodape%1").arg(line + 1), {0, 2.5 + 4.6 * line, width, 4.5}, {},
                   Qt::AlignHCenter)
            .font = {{}, 9, line == 0};
    }
    footer.setBeforePrint([this](BandPrint &print) { RLBand3BeforePrint(print); });
}

void RevisionReport::RLBand1BeforePrint(BandPrint &print)
{
    // The client list's current row is read at each page header, so the address follows the client
    // being printed.
    print.setText(QStringLiteral("cliEndereco"),
                  reportAddressLine(fieldText(m_clients, "Endereco"),
                                    fieldText(m_clients, "Numero"),
                                    fieldText(m_clients, "Complemento")));
}

void RevisionReport::RLBand2BeforePrint(BandPrint &print)
{
    const QDate vctCarga = m_row.vctCarga.asDate();
    const QDate reteste = m_row.reteste.asDate();
    // m_today comes from prepare(). A due charge or retest turns the remark column into "Carga",
    // "Reteste" or "Carga/Reteste".
    const RevisionDue due = revisionDue(vctCarga, reteste, m_row.observacao.asString(), m_today);
    // In the order of revisionColumns.
    const QString texts[] = {
        m_row.ordem.asString(),
        brand(),
        type(),
        model().left(1),
        m_row.carga.asString(),
        monthYearText(vctCarga),
        due.mark,
        monthYearText(reteste),
        m_row.inspecao.asString(),
        m_row.inmetro.asString(),
        m_row.cilindro.asString(),
        due.remark,
        m_row.localizacao.asString(),
    };
    static_assert(std::size(texts) == std::size(revisionColumns));
    // The names are built once, on the first line printed, and are paired with the texts by index.
    static const QStringList names = columnNames(revisionColumns);
    for (qsizetype i = 0; i < names.size(); ++i)
        print.setText(names.at(i), texts[i]);
}

void RevisionReport::RLBand3BeforePrint(BandPrint &print)
{
    // The company's current row is read at each page footer.
    CompanyFooter company;
    company.nome = fieldText(m_company, "Nome");
    company.endereco = fieldText(m_company, "Fil_Endere");
    company.numero = fieldText(m_company, "Fil_Numero");
    company.bairro = fieldText(m_company, "Fil_Bairro");
    company.cidade = fieldText(m_company, "Fil_Cidade");
    company.estado = fieldText(m_company, "Fil_Estado");
    company.fone = fieldText(m_company, "Fil_Fone");
    company.cep = fieldText(m_company, "Fil_CEP");
    company.site = fieldText(m_company, "Site_HomePage");
    const QStringList lines = revisionFooterLines(company);
    for (int line = 0; line < lines.size(); ++line)
        print.setText(QStringLiteral("rodape%1").arg(line + 1), lines.at(line));
}

printing::PreparedReport RevisionReport::prepare(bool withFooter, const QDate &today,
                                                 printing::Pages pages)
{
    // The date is stored before any band prints, because the detail hook compares dates against
    // it.
    m_today = today;
    // A failed read returns an unprepared report whose status carries the failure.
    if (const store::Result read = readLookups(); !read) {
        printing::PreparedReport failed;
        failed.status = read;
        return failed;
    }
    // The logo prints on paper and in the file; the address footer only in the file.
    RLReport1.band(QStringLiteral("RLBand3"))->setEnabled(withFooter);
    return RLReport1.prepare(today, pages);
}

store::Result RevisionReport::readLookups()
{
    // The lists are reread before the caches are cleared, so a failed read leaves the old texts
    // cached.
    if (const store::Result read = m_lists.readForDocument(); !read)
        return read;
    // tbPred has no cached texts, so it is not cleared here.
    for (LookupTexts *texts : {&m_brands, &m_types, &m_models})
        texts->forget();
    return {};
}

QString RevisionReport::brand()
{
    // The lookup goes through m_brands, so repeated codes within a document cost one search.
    return m_brands.text(m_row.marca.value());
}

QString RevisionReport::type()
{
    return m_types.text(m_row.tipo.value());
}

QString RevisionReport::model()
{
    return m_models.text(m_row.modelo.value());
}

// The line has the same sources as the printed line, but the remark stays the extinguisher's own,
// because the due rule is not applied to the file.
RevisionTextLine RevisionReport::currentTextLine()
{
    RevisionTextLine line;
    line.ordem = m_row.ordem.asString();
    line.marca = brand();
    line.tipo = type();
    line.modelo = model();
    line.vctCarga = m_row.vctCarga.asDate();
    line.reteste = m_row.reteste.asDate();
    line.inmetro = m_row.inmetro.asString();
    line.cilindro = m_row.cilindro.asString();
    line.observacao = m_row.observacao.asString();
    line.localizacao = m_row.localizacao.asString();
    return line;
}

store::Result RevisionReport::exportText(const QString &path)
{
    if (const store::Result read = readLookups(); !read)
        return read;
    const store::FailureWatch reads;
    QStringList lines{revisionTextTitle()};
    // A closed or empty table still gives a file holding the title line.
    if (tbEquip.isOpen() && !tbEquip.isEmpty()) {
        // The current row is saved and restored, so walking every row leaves tbEquip where it
        // stood.
        const int saved = tbEquip.currentRow();
        for (int row = 0; row < tbEquip.recordCount(); ++row) {
            tbEquip.moveTo(row);
            lines.append(revisionTextLine(currentTextLine()));
        }
        tbEquip.moveTo(saved);
    }
    QString content;
    // Every line, the last included, ends in CR LF.
    for (const QString &line : lines)
        content += line + QStringLiteral("\r\n");

    // A line whose brand, type or model could not be read is not a line to hand out.
    if (const store::Result read = reads.result(); !read)
        return read;
    // The text is written as windows-1252, so each accented letter takes one byte.
    QStringEncoder encoder("windows-1252");
    if (!printing::writeDocument(path, encoder.encode(content)))
        return store::Result::failure(QStringLiteral("Impossível gerar o arquivo"));
    return {};
}

QString RevisionReport::pdfFileName(const QString &clientCodeText)
{
    // The code text is used as given, untrimmed.
    return QStringLiteral("Revisao_") + clientCodeText + QStringLiteral(".Pdf");
}

QString RevisionReport::textFileName(int clientCode)
{
    // The code is zero-padded to at least six digits and a longer code is kept whole, so 1234567
    // gives "1234567.TXT".
    return QStringLiteral("%1.TXT").arg(clientCode, 6, 10, QLatin1Char('0'));
}

} // namespace extinguisher
