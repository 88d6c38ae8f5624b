/*
 * Produces two reports over extinguishers whose charge and order dates fall in the requested
 * ranges. open builds and runs qrEquip, which every later call reads. printText walks it to print
 * a character-mode powder consumption listing by charge month and type, keeping rows by lot-number
 * length. fillServiceTable condenses it through summarize into one TMP086 row per type and
 * capacity, replacing that table's rows in a single bulk transaction, and prepareService prints
 * that table as a banded monthly service report. A capacity text that does not yield whole kilos
 * stops either path with a message naming the type.
 */
#include "extinguisher/powderreport.h"

#include "extinguisher/reportinput.h"

#include "printing/impres.h"
#include "store/database.h"

#include <map>

namespace extinguisher {

namespace {

QDate firstDayOfMonth(const QDate &date)
{
    return QDate(date.year(), date.month(), 1);
}

store::Result wholeKilograms(const QString &type, const QString &capacity, const QString &part,
                             int &kilograms)
{
    bool ok = false;
    // The text is trimmed and read as an integer: "6" gives 6, while "6,5" or an empty part fails.
    kilograms = part.trimmed().toInt(&ok);
    if (!ok) {
        return store::Result::failure(
            QStringLiteral("O tipo %1 tem a capacidade \"%2\", que não dá um número inteiro de "
                           "quilos. Corrija o cadastro de tipos.")
                .arg(type.trimmed(), capacity));
    }
    return {};
}

} // namespace

// Novos keeps lots of up to 4 characters and Usados lots of 5 or more: "123" is new and "12345"
// used. An empty lot counts as new, and Ambos keeps every lot.
bool powderLotSelected(PowderKind kind, const QString &lot)
{
    switch (kind) {
    case PowderKind::Novos:
        return lot.size() <= 4;
    case PowderKind::Usados:
        return lot.size() >= 5;
    case PowderKind::Ambos:
        break;
    }
    return true;
}

store::Result textReportCapacity(const QString &type, const QString &capacity, int &kilograms)
{
    // The last three characters are dropped before reading, so "12 Kg" gives "12", i.e. 12. A
    // capacity of three characters or fewer leaves an empty part and fails.
    return wholeKilograms(type, capacity, capacity.left(qMax(0, capacity.size() - 3)), kilograms);
}

store::Result serviceCapacity(const QString &type, const QString &capacity, int &kilograms)
{
    // Only the text before the first space is read, so "12 Kg" gives 12, while "12Kg" fails.
    return wholeKilograms(type, capacity, capacity.section(QLatin1Char(' '), 0, 0), kilograms);
}

QString serviceTypeKey(const QString &typeCode)
{
    // "PQS 4A" gives "PQS"; a code without a space is returned whole.
    return typeCode.section(QLatin1Char(' '), 0, 0);
}

PowderReport::PowderReport()
    : qrEquip(QStringLiteral("NORVAK")),
      tbTmp(QStringLiteral("NORVAK"), QStringLiteral("TMP086.db"))
{
    qrEquip.setObjectName(QStringLiteral("qrEquip"));
    tbTmp.setObjectName(QStringLiteral("tbTmp"));
    // TotalUnid is computed per row and not stored: 3 new plus 2 used gives 5. A null count reads
    // as 0.
    tbTmp.addCalculatedField(
        {QStringLiteral("TotalUnid"), store::FieldType::Integer, 0, false, {}},
        [](const store::Dataset &data, int row) -> QVariant {
            const auto column = [&](const char *name) {
                return data.valueAt(row, data.fieldIndex(QLatin1String(name))).toLongLong();
            };
            return column("UnidNovo") + column("UnidUsado");
        });
}

PowderReport::~PowderReport() = default;

store::Result PowderReport::open(const PowderRequest &request)
{
    // Kept for later calls: the lot filter and the service title band read it.
    m_request = request;
    // The text is rebuilt on each call, so a different kind adds or drops the PQS condition.
    qrEquip.close();
    qrEquip.clearSql();
    qrEquip.addSql(QStringLiteral("SELECT A.*, B.DESCRICAO, B.CAPACIDADE"));
    qrEquip.addSql(QStringLiteral("  FROM EXEQUIP A, EXTIPO B"));
    qrEquip.addSql(QStringLiteral(" WHERE B.COD_TIPO = A.COD_TIPO"));
    qrEquip.addSql(QStringLiteral("   AND A.DT_CARGA BETWEEN :P-DATA1 AND :P-DATA2"));
    qrEquip.addSql(QStringLiteral("   AND A.DATA_OS BETWEEN :P-DATA3 AND :P-DATA4"));
    // For Novos or Usados, only type codes starting with PQS enter; the lot filter then splits
    // them.
    if (request.kind != PowderKind::Ambos)
        qrEquip.addSql(QStringLiteral("AND SUBSTRING(A.COD_TIPO FROM 1 FOR 3) = \"PQS\""));
    qrEquip.addSql(QStringLiteral(
        " ORDER BY A.DT_CARGA, A.COD_TIPO, A.COD_CLIFOR, A.COD_PREDIO, A.NUM_ORDEM"));
    qrEquip.setParam(QStringLiteral("P-DATA1"), request.firstCharge);
    qrEquip.setParam(QStringLiteral("P-DATA2"), request.lastCharge);
    qrEquip.setParam(QStringLiteral("P-DATA3"), request.firstOrder);
    qrEquip.setParam(QStringLiteral("P-DATA4"), request.lastOrder);
    if (store::Result opened = qrEquip.open(); !opened)
        return opened;
    qrEquip.first();
    return {};
}

void PowderReport::close()
{
    qrEquip.close();
    tbTmp.close();
}

bool PowderReport::hasRecords()
{
    bool found = false;
    // The loop stops at the first kept row, and the cursor goes back to the first row in every
    // case.
    for (qrEquip.first(); !found && !qrEquip.eof(); qrEquip.next())
        found = powderLotSelected(m_request.kind, fieldText(&qrEquip, "Num_Lote"));
    qrEquip.first();
    return found;
}

store::Result PowderReport::printText(bool askDestination)
{
    // impres is shared printer state, and every setting below changes it for whoever prints next.
    printing::L_Impres &imp = printing::impres();
    imp.ImpCodCompressao = printing::codigoNormal();
    imp.ImpModo = QLatin1Char('T');
    if (askDestination)
        imp.ImpEscolheDestino();

    // Rows of the report with their kilograms, read before anything is emitted so that a type
    // with an unreadable capacity stops the report before its first page.
    struct Row
    {
        QString month;
        QString type;
        QString description;
        QString capacity;
        int kilograms = 0;
    };
    QList<Row> rows;
    for (qrEquip.first(); !qrEquip.eof(); qrEquip.next()) {
        if (!powderLotSelected(m_request.kind, fieldText(&qrEquip, "Num_Lote")))
            continue;
        Row row;
        // Formatted as dd/MM/yyyy, so mid(3, 7) keeps MM/yyyy as the month key.
        row.month = qrEquip.field(QStringLiteral("Dt_Carga"))
                        .asDate()
                        .toString(QStringLiteral("dd/MM/yyyy"))
                        .mid(3, 7);
        row.type = fieldText(&qrEquip, "Cod_Tipo");
        row.description = fieldText(&qrEquip, "DESCRICAO");
        row.capacity = fieldText(&qrEquip, "CAPACIDADE");
        // The first bad capacity returns before ImpAbre, so no page is started.
        if (store::Result read = textReportCapacity(row.type, row.capacity, row.kilograms); !read)
            return read;
        rows.append(row);
    }
    qrEquip.first();

    imp.ImpLinhasPag = imp.ImpLinhasEscolhidas;
    imp.ImpColunas = 80;
    // 99 is above the break threshold for any page shorter than 105 lines, so the first row prints
    // a header.
    imp.ImpLinha = 99;
    imp.ImpPagina = 0;
    // Returned as a failure with an empty message whenever a printer routine fails.
    const store::Result shown = store::Result::failure(QString());
    if (!imp.ImpAbre())
        return shown;
    imp.ImpLimpaPagina();

    // Right-aligned to the width: number(42, 7) gives five spaces then "42".
    const auto number = [](int value, int width) { return QStringLiteral("%1").arg(value, width); };
    const QString monthLabel = QStringLiteral("Consumo no Mes............:");
    const auto pageHeader = [&] {
        if (!imp.ImpCabecalho(QStringLiteral("RELATORIO DE CONSUMO DE PQ"),
                              QStringLiteral("PERIODO: ") + m_request.firstChargeText +
                                  QStringLiteral(" A ") + m_request.lastChargeText))
            return false;
        ++imp.ImpLinha;
        imp.ImpEscreve(imp.ImpLinha, 6, QStringLiteral("Descricao"));
        imp.ImpEscreve(imp.ImpLinha, 39, QStringLiteral("Capacidade    Consumo"));
        ++imp.ImpLinha;
        imp.ImpEscreve(imp.ImpLinha, 1, QString(80, QLatin1Char('-')));
        ++imp.ImpLinha;
        return true;
    };
    const auto typeLine = [&](const Row &row) {
        imp.ImpEscreve(imp.ImpLinha, 6, row.description);
        imp.ImpEscreve(imp.ImpLinha, 39, row.capacity);
    };

    QString month;
    QString type;
    int typeTotal = 0;
    int monthTotal = 0;
    int total = 0;
    for (const Row &row : std::as_const(rows)) {
        // Checked before each row: on a 66-line page, a header is printed once the line passes 60.
        if (imp.ImpLinha > imp.ImpLinhasEscolhidas - 6 && !pageHeader())
            return shown;
        // An empty month means the first row. A later month change first closes the previous type
        // and month totals, then opens the new month with its first type line.
        if (row.month != month) {
            if (!month.isEmpty()) {
                imp.ImpEscreve(imp.ImpLinha, 53, number(typeTotal, 7));
                ++imp.ImpLinha;
                imp.ImpEscreve(imp.ImpLinha, 21, monthLabel);
                imp.ImpEscreve(imp.ImpLinha, 51, number(monthTotal, 9));
                imp.ImpLinha += 2;
                typeTotal = 0;
                monthTotal = 0;
            }
            imp.ImpEscreve(imp.ImpLinha, 1, QStringLiteral("Mes/Ano: ") + row.month);
            ++imp.ImpLinha;
            typeLine(row);
            month = row.month;
            type = row.type;
        } else if (row.type != type) {
            imp.ImpEscreve(imp.ImpLinha, 53, number(typeTotal, 7));
            ++imp.ImpLinha;
            typeLine(row);
            typeTotal = 0;
            type = row.type;
        }
        // Each extinguisher adds its whole capacity to the type, month and grand totals.
        typeTotal += row.kilograms;
        monthTotal += row.kilograms;
        total += row.kilograms;
    }
    // The last type and month are closed here. With no kept rows the loop never runs and these
    // lines print zeros.
    imp.ImpEscreve(imp.ImpLinha, 53, number(typeTotal, 7));
    ++imp.ImpLinha;
    imp.ImpEscreve(imp.ImpLinha, 21, monthLabel);
    imp.ImpEscreve(imp.ImpLinha, 51, number(monthTotal, 9));
    ++imp.ImpLinha;
    imp.ImpEscreve(imp.ImpLinha, 22, QStringLiteral("Consumo Total............:"));
    imp.ImpEscreve(imp.ImpLinha, 51, number(total, 9));
    if (!imp.ImpFechaPagina() || !imp.ImpFinaliza())
        return shown;
    return {};
}

store::Result PowderReport::summarize(store::Dataset &equipment, const QDate &today,
                                      QList<ServiceLine> &lines)
{
    // Orders dated from the first day of today's month on count as new.
    const QDate reference = firstDayOfMonth(today);
    // Keyed by type and kilograms, so lines come out sorted by type then capacity, and one type in
    // two capacities gives two lines.
    std::map<std::pair<QString, int>, ServiceLine> byKey;
    for (equipment.first(); !equipment.eof(); equipment.next()) {
        const QString key = serviceTypeKey(fieldText(&equipment, "Cod_Tipo"));
        int kilograms = 0;
        if (store::Result read = serviceCapacity(fieldText(&equipment, "Cod_Tipo"),
                                                 fieldText(&equipment, "CAPACIDADE"), kilograms);
            !read)
            return read;
        // operator[] creates a zeroed line the first time a key is seen.
        ServiceLine &line = byKey[{key, kilograms}];
        line.tipo = key;
        line.capacidade = kilograms;
        // Only dry chemical is told apart: other agents are always refilled new.
        const bool isNew = !key.startsWith(QLatin1Char('P')) ||
                           equipment.field(QStringLiteral("Data_OS")).asDate() >= reference;
        if (isNew) {
            ++line.unidNovo;
            line.kgNovo += kilograms;
        } else {
            ++line.unidUsado;
            line.kgUsado += kilograms;
        }
    }
    // The cursor is rewound, and lines is replaced rather than appended to.
    equipment.first();
    lines.clear();
    for (const auto &entry : byKey)
        lines.append(entry.second);
    return {};
}

store::Result PowderReport::fillServiceTable(const QDate &today)
{
    QList<ServiceLine> lines;
    // Reads qrEquip as open left it: the PQS condition applies, the lot filter does not.
    if (store::Result counted = summarize(qrEquip, today, lines); !counted)
        return counted;

    tbTmp.close();
    store::Database *database = nullptr;
    if (store::Result opened = store::Databases::open(QStringLiteral("NORVAK"), &database); !opened)
        return opened;
    // Emptied and refilled at once, so that a failure leaves the previous month's lines whole.
    if (store::Result began = database->beginBulk(); !began)
        return began;
    store::Query empty(QStringLiteral("NORVAK"));
    empty.addSql(QStringLiteral("DELETE FROM TMP086"));
    // Each step runs only if the ones before succeeded. A failed row is cancelled and the loop
    // stops at the next pass.
    store::Result result = empty.execSql();
    if (result)
        result = tbTmp.open();
    for (const ServiceLine &line : std::as_const(lines)) {
        if (!result)
            break;
        result = tbTmp.append();
        const QList<QPair<const char *, QVariant>> values = {
            {"Tipo", line.tipo},     {"Capacidade", line.capacidade}, {"UnidNovo", line.unidNovo},
            {"KgNovo", line.kgNovo}, {"UnidUsado", line.unidUsado},   {"KgUsado", line.kgUsado}};
        for (const auto &[name, value] : values) {
            if (result)
                result = tbTmp.field(QLatin1String(name)).setValue(value);
        }
        if (result)
            result = tbTmp.post();
        else
            tbTmp.cancel();
    }
    // The rollback keeps the earlier rows, and the table is left closed.
    if (!result) {
        database->rollbackBulk();
        tbTmp.close();
        return result;
    }
    if (store::Result committed = database->commitBulk(); !committed)
        return committed;
    // Refreshed so tbTmp shows the rows just committed.
    return tbTmp.refresh();
}

printing::PreparedReport PowderReport::prepareService(store::Dataset *company, const QDate &today)
{
    // The layout is built once, so the company dataset given on the first call serves every later
    // print.
    if (!m_laidOut) {
        layOutService(company);
        m_laidOut = true;
    }
    // Rewound so the report starts at the first summary line.
    tbTmp.first();
    return Rep1.prepare(today);
}

void PowderReport::layOutService(store::Dataset *company)
{
    using printing::BandKind;
    Rep1.setTitle(QStringLiteral("Relatório Mensal de Serviços"));
    Rep1.setDataset(&tbTmp);
    Rep1.setPage(QPageSize::Letter, QPageLayout::Portrait);
    Rep1.setMargins(QMarginsF(10, 10, 10, 10));
    Rep1.setFont({QStringLiteral("Arial"), 9, false});
    const double width = Rep1.printableWidth();
    // Seven equal columns across the printable width, one per title.
    const double column = width / 7;
    const QStringList titles = {QStringLiteral("TIPO"),          QStringLiteral("CAPAC. (Kg)"),
                                QStringLiteral("QTD.NOVO (Un)"), QStringLiteral("QTD.NOVO (Kg)"),
                                QStringLiteral("QT.USADO (Un)"), QStringLiteral("QT.USADO (Kg)"),
                                QStringLiteral("QTD. TOT. EXT.")};

    // The frame is 72 tall and the column-title boxes sit at 72 with height 8, filling the 80
    // exactly.
    printing::Band &title = Rep1.addBand(BandKind::Title, QStringLiteral("QRBand1"), 80);
    title.frame(QStringLiteral("frame"), {0, 0, width, 72});
    const auto centred = [&](const QString &name, double top,
                             bool bold) -> printing::ReportElement & {
        printing::ReportElement &line = title.label(name, {0, top, width, 5}, {}, Qt::AlignHCenter);
        line.font.bold = bold;
        return line;
    };
    centred(QStringLiteral("QRLabel1"), 2, true).text =
        QStringLiteral("RELATÓRIO MENSAL DE SERVIÇOS PRESTADOS NA ÁREA DE INSPEÇÃO TÉCNICA");
    centred(QStringLiteral("QRLabel2"), 7, true).text =
        QStringLiteral("E MANUTENÇÃO DE EXTINTORES DE INCÊNDIO");
    // Left blank here; the before-print handler fills these.
    centred(QStringLiteral("lbEmpresa"), 15, true);
    centred(QStringLiteral("lbEndereco"), 20, false);
    centred(QStringLiteral("lbCidade"), 25, false);
    title.frame(QStringLiteral("boxMes"), {2, 33, 36, 16});
    title.label(QStringLiteral("QRLabel3"), {2, 34, 36, 5}, QStringLiteral("MÊS REFERÊNCIA"),
                Qt::AlignHCenter);
    title.label(QStringLiteral("lbMes"), {2, 41, 36, 6}, {}, Qt::AlignHCenter).font.bold = true;
    title.label(QStringLiteral("lbDataIni"), {44, 35, 70, 5}, {});
    title.label(QStringLiteral("lbDataFim"), {44, 42, 70, 5}, {});
    title.label(QStringLiteral("lbSeloIni"), {105, 35, 55, 5}, {});
    title.label(QStringLiteral("lbSeloFim"), {105, 42, 55, 5}, {});
    // Placed from the right edge, so it follows the page width.
    title.frame(QStringLiteral("boxSelos"), {width - 32, 33, 30, 16});
    title.label(QStringLiteral("QRLabel4"), {width - 32, 34, 30, 5},
                QStringLiteral("QTD.TOT.SELOS"), Qt::AlignHCenter);
    title.label(QStringLiteral("lbQtdSelos"), {width - 32, 41, 30, 6}, {}, Qt::AlignHCenter)
        .font.bold = true;
    title.label(QStringLiteral("QRLabel5"), {2, 53, width - 4, 5},
                QStringLiteral("OBS: Entregar este relatório no Inmetro/RS até o dia 10 do mês "
                               "subsequente."));
    for (int i = 0; i < titles.size(); ++i) {
        title.frame(QStringLiteral("boxTitulo%1").arg(i), {i * column, 72, column, 8});
        title
            .label(QStringLiteral("lbTitulo%1").arg(i), {i * column, 73.5, column, 5}, titles.at(i),
                   Qt::AlignHCenter)
            .font.bold = true;
    }
    // With no company dataset, the company texts print blank.
    title.setBeforePrint([this, company](printing::BandPrint &print) {
        const auto value = [company](const char *name) {
            return company ? company->field(QLatin1String(name)).asString() : QString();
        };
        print.setText(QStringLiteral("lbEmpresa"), value("Nome"));
        QString street = value("Fil_Endere") + QStringLiteral(", ") + value("Fil_Numero");
        if (!value("Fil_Bairro").isEmpty())
            street += QStringLiteral(" - ") + value("Fil_Bairro");
        print.setText(QStringLiteral("lbEndereco"), street);
        // The CEP is split 5 and 3: "12345678" gives "12345-678".
        const QString cep = value("Fil_CEP");
        print.setText(
            QStringLiteral("lbCidade"),
            QStringLiteral("CEP %1-%2 - %3 - %4")
                .arg(cep.left(5), cep.mid(5, 3), value("Fil_Cidade"), value("Fil_Estado")));
        print.setText(QStringLiteral("lbMes"),
                      m_request.firstCharge.toString(QStringLiteral("MM/yyyy")));
        print.setText(QStringLiteral("lbDataIni"),
                      QStringLiteral("DATA INICIAL: ") + m_request.firstChargeText);
        print.setText(QStringLiteral("lbDataFim"),
                      QStringLiteral("DATA FINAL: ") + m_request.lastChargeText);
        print.setText(QStringLiteral("lbSeloIni"),
                      QStringLiteral("SELO INICIAL: ") + m_request.firstSeal);
        print.setText(QStringLiteral("lbSeloFim"),
                      QStringLiteral("SELO FINAL: ") + m_request.lastSeal);
        // The seal count is qrEquip's row count zero-padded to 6 digits (42 gives "000042"). It
        // counts every queried row, with no lot filter.
        print.setText(QStringLiteral("lbQtdSelos"),
                      QStringLiteral("%1").arg(qrEquip.recordCount(), 6, 10, QLatin1Char('0')));
    });

    // A zero-height header exists only to break groups on Tipo, so the footer totals each type.
    printing::Band &group = Rep1.addBand(BandKind::GroupHeader, QStringLiteral("QRGroup1"), 0);
    group.setGroupBy([this] { return tbTmp.field(QStringLiteral("Tipo")).value(); });

    const QStringList fields = {QStringLiteral("Tipo"),      QStringLiteral("Capacidade"),
                                QStringLiteral("UnidNovo"),  QStringLiteral("KgNovo"),
                                QStringLiteral("UnidUsado"), QStringLiteral("KgUsado"),
                                QStringLiteral("TotalUnid")};
    const QString mask = QStringLiteral("#,###,###");
    printing::Band &detail = Rep1.addBand(BandKind::Detail, QStringLiteral("QRBand2"), 6);
    for (int i = 0; i < fields.size(); ++i) {
        detail.frame(QStringLiteral("boxDetalhe%1").arg(i), {i * column, 0, column, 6});
        // The first two columns print plain and the rest with the thousands mask.
        detail.dataText(fields.at(i), {i * column + 1, 0.5, column - 2, 5}, &tbTmp, fields.at(i),
                        i == 0 ? Qt::AlignLeft : Qt::AlignRight, i < 2 ? QString() : mask);
    }

    printing::Band &footer = Rep1.addBand(BandKind::GroupFooter, QStringLiteral("QRBand3"), 8);
    footer.frame(QStringLiteral("boxTotais"), {0, 0, 2 * column, 6});
    footer.label(QStringLiteral("QRLabel6"), {1, 0.5, 2 * column - 2, 5}, QStringLiteral("TOTAIS"))
        .font.bold = true;
    // Only columns 2 to 6 are summed, unit and kilogram counts and the total; type and capacity
    // get no sum.
    for (int i = 2; i < fields.size(); ++i) {
        footer.frame(QStringLiteral("boxTotal%1").arg(i), {i * column, 0, column, 6});
        footer
            .sum(QStringLiteral("Soma") + fields.at(i), {i * column + 1, 0.5, column - 2, 5},
                 &tbTmp, fields.at(i), mask)
            .font.bold = true;
    }
}

} // namespace extinguisher
