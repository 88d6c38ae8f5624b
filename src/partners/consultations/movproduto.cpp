/*
 * Builds the product-movement consultation over invoice items: the grid's columns, the select with
 * its bound filters and ordering, the computed item total and the totals of a listed dataset. The
 * `colunas` table drives both the grid's columns and the select's field list and ordering
 * expressions, so one row per field keeps them in step. Calc_TOTALITEM is left out of the select
 * and is added to the dataset afterwards by adicionaTotalItem as a calculated field. Amounts are
 * summed as integer ten-thousandths, and only the text shown rounds them to centavos.
 */
#include "partners/consultations/movproduto.h"

#include "services/texto.h"
#include "store/displayformat.h"

#include <QRegularExpression>

#include <cmath>

namespace partners {

namespace {

// The computed field's name: skipped when the select's fields are listed, and used both to add the
// calculated field and to read it back for the totals.
const QString totalItem = QStringLiteral("Calc_TOTALITEM");

// A field of the result: where it comes from and how the grid titles it.
struct Coluna
{
    const char *field;
    const char *title;
    const char *source; // the select's expression; also what ordering by the field sorts on
    int width;
};

// The grid's order. "Total Item" is computed from the row; ordering by it sorts on the same
// sum, a missing amount counting as zero.
const Coluna colunas[] = {
    {"Filial", "Filial", "Notai.Filial", 40},
    {"Num_Nota", "Nota", "Notai.Num_Nota", 60},
    {"Tipo_Nota", "Tipo Nf", "Notai.Tipo_Nota", 45},
    {"Cod_Clifor", "Cliente", "Notai.Cod_Clifor", 55},
    {"NOME", "Nome", "Clifor.NOME", 200},
    {"DT_ENTRADA", "Data", "Notai.DT_ENTRADA", 85},
    {"Cod_Reduz", "Produto", "Notai.Cod_Reduz", 60},
    {"DESCR_PROD", "Descrição", "Notai.DESCR_PROD", 220},
    {"TAMANHO", "Tamanho", "Notai.TAMANHO", 55},
    {"QUANTIDADE", "Qtd", "Notai.QUANTIDADE", 60},
    {"PRECO_UNIT", "Preco Unit", "Notai.PRECO_UNIT", 70},
    {"Est_Hist", "Historico", "Notas.Est_Hist", 60},
    {"DESCR_HIST", "Desc. Historico", "Histest.DESCR_HIST", 150},
    {"Calc_TOTALITEM", "Total Item",
     "(COALESCE(Notai.BT_ICMS, 0) + COALESCE(Notai.BO_ICMS, 0) + COALESCE(Notai.BI_ICMS, 0))", 80},
    {"Num_Item", "Num Item", "Notai.Num_Item", 55},
    {"BT_ICMS", "BT Icms", "Notai.BT_ICMS", 70},
    {"BI_ICMS", "BI Icms", "Notai.BI_ICMS", 70},
    {"BO_ICMS", "BO Icms", "Notai.BO_ICMS", 70},
    {"REFERENCIA", "Referência", "Estproma.REFERENCIA", 100},
    {"RefFornec", "Ref. Fornecedor", "Estproma.RefFornec", 100},
    {"MARCA", "Marca", "Estproma.MARCA", 100},
    {"DT_EMISSAO", "Dt Emissão", "Notas.DT_EMISSAO", 85},
    {"AliquotaIPI", "% Ipi", "Notai.AliquotaIPI", 50},
    {"Nivel1", "Nivel 1", "Estproma.Nivel1", 45},
    {"Nivel2", "Nivel 2", "Estproma.Nivel2", 45},
    {"Nivel3", "Nivel 3", "Estproma.Nivel3", 45},
    {"Nivel4", "Nivel 4", "Estproma.Nivel4", 45},
    {"Nivel5", "Nivel 5", "Estproma.Nivel5", 55},
    {"Nivel6", "Nivel 6", "Estproma.Nivel6", 55},
    {"Nat_Oper", "Cfop", "Notai.Nat_Oper", 45},
    {"Unid_Pad", "Un", "Notai.Unid_Pad", 35},
};

// The digits each classification level must have to filter, for levels 1 to 5 in order; the filter
// loop stops at the fifth level, so Nivel6 is never filtered.
const int larguraNiveis[] = {2, 3, 4, 3, 6};

// A list field's codes, each bound as a parameter of its own: " AND  <column> IN (:P0, :P1)".
struct Lista
{
    // Used only in the error message, which names the list the user must correct.
    const char *caption; // as the screen labels the field
    const char *column;
    // Each list has its own prefix so that several IN clauses can share one parameter map without
    // their names colliding.
    const char *prefix; // of the parameters' names
    QString text;
    // The largest code ListaNumeros accepts for this list.
    qint64 maximum;
};

// Names each parameter by prefix and position: the "Hist" list with codes 3 and 7 gives " AND
// Notas.Est_Hist IN (:Hist0, :Hist1)" and binds Hist0 = 3 and Hist1 = 7. It is called only with a
// list that has at least one code.
QString clausulaIn(const Lista &lista, const QList<qint64> &codigos, QVariantMap &params)
{
    QStringList names;
    for (int i = 0; i < codigos.size(); ++i) {
        const QString name = QLatin1String(lista.prefix) + QString::number(i);
        names.append(QLatin1Char(':') + name);
        params.insert(name, codigos.at(i));
    }
    return QStringLiteral(" AND  %1 IN (%2)")
        .arg(QLatin1String(lista.column), names.join(QStringLiteral(", ")));
}

qint64 decimosMilesimos(double value)
{
    // Rounds half away from zero, so 12.34567 gives 123457.
    return std::llround(value * 10000.0);
}

// Rounded to centavos, half away from zero, before the text is made.
QString dinheiro(qint64 decimosMilesimos)
{
    // Worked example: 123457 gives (123457 + 50) / 100 = 1235 centavos, shown as 12.35; -123450
    // gives (-123450 - 50) / 100 = -1235, shown as -12.35.
    const qint64 centavos =
        (decimosMilesimos + (decimosMilesimos < 0 ? -50 : 50)) / 100; // truncates toward zero
    return store::formatNumber(QStringLiteral("#,##0.00"), double(centavos) / 100.0);
}

} // namespace

QList<ui::GridColumn> colunasMovProduto()
{
    QList<ui::GridColumn> list;
    for (const Coluna &coluna : colunas)
        list.append({QLatin1String(coluna.field), QString::fromUtf8(coluna.title), coluna.width});
    return list;
}

store::Result montaConsultaMovProduto(int filial, const FiltroMovProduto &filtro,
                                      const QString &ordem, store::Query &query)
{
    QStringList lines;
    QVariantMap params{{QStringLiteral("Filial"), filial}};

    QStringList fields;
    QString ordering;
    // The requested order is matched against the fields without regard to case, and it takes the
    // field's source expression. Ordering by Calc_TOTALITEM therefore sorts on the COALESCE sum,
    // even though that field is never selected.
    for (const Coluna &coluna : colunas) {
        const QString field = QLatin1String(coluna.field);
        if (field.compare(ordem, Qt::CaseInsensitive) == 0)
            ordering = QLatin1String(coluna.source);
        if (field != totalItem)
            fields.append(QLatin1String(coluna.source));
    }
    // An unknown order fails here, before the query has been touched.
    if (ordering.isEmpty())
        return store::Result::failure(QStringLiteral("Ordem inválida: %1").arg(ordem));

    lines << QStringLiteral(" SELECT ") + fields.join(QStringLiteral(", "))
          << QStringLiteral(" FROM \"NOTAI.DB\" Notai")
          << QStringLiteral("   INNER JOIN \"NOTAS.DB\" Notas")
          << QStringLiteral("   ON  (Notas.Filial = Notai.Filial)")
          << QStringLiteral("   AND  (Notas.Num_Nota = Notai.Num_Nota) ")
          << QStringLiteral("   AND  (Notas.Tipo_Nota = Notai.Tipo_Nota) ")
          << QStringLiteral("   AND  (Notas.Cod_Clifor = Notai.Cod_Clifor)")
          << QStringLiteral("   AND  (Notas.DT_ENTRADA = Notai.DT_ENTRADA)")
          // An item whose client, product or stock history is gone is still a sale.
          << QStringLiteral("   LEFT OUTER JOIN \"clifor.DB\" Clifor")
          << QStringLiteral("   ON  (Clifor.Filial = Notai.Filial)")
          << QStringLiteral("   AND  (Clifor.Cod_Clifor = Notai.Cod_Clifor)")
          << QStringLiteral("   LEFT OUTER JOIN \"ESTPROMA.DB\" Estproma ")
          << QStringLiteral("   ON  (Estproma.Filial = Notai.Filial) ")
          << QStringLiteral("   AND  (Estproma.Cod_Reduz = Notai.Cod_Reduz)  ")
          << QStringLiteral("   LEFT OUTER JOIN \"HISTEST.DB\" Histest")
          << QStringLiteral("   ON  (Histest.Est_Hist = Notas.Est_Hist)")
          << QStringLiteral(" WHERE   Notai.Filial = :Filial");

    // A period with only one valid day does not filter dates at all.
    if (filtro.dataInicial.isValid() && filtro.dataFinal.isValid()) {
        lines << QStringLiteral(" AND  Notai.DT_ENTRADA >= :DataIni")
              << QStringLiteral(" AND  Notai.DT_ENTRADA <= :DataFim");
        params.insert(QStringLiteral("DataIni"), filtro.dataInicial);
        params.insert(QStringLiteral("DataFim"), filtro.dataFinal);
    }

    const QList<Lista> listas{
        {"Historicos", "Notas.Est_Hist", "Hist", filtro.historicos, 32767},
        {"Produto", "Notai.Cod_Reduz", "Prod", filtro.produtos, 2147483647},
        {"Cliente", "Notai.Cod_Clifor", "Cli", filtro.clientes, 2147483647},
    };
    QStringList clausulas;
    // Each list is parsed in turn. A malformed list returns its message at once, and since the
    // query is only rewritten at the end, it keeps its earlier SQL and parameters.
    for (const Lista &lista : listas) {
        QList<qint64> codigos;
        if (!services::ListaNumeros(lista.text, lista.maximum, codigos)) {
            return store::Result::failure(
                QStringLiteral("%1 inválido: \"%2\".\nInforme os códigos separados por vírgula. "
                               "Ex. : 10,25")
                    .arg(QLatin1String(lista.caption), lista.text.trimmed()));
        }
        // A blank list parses to no codes and therefore adds no clause.
        if (!codigos.isEmpty())
            clausulas << clausulaIn(lista, codigos, params);
    }
    lines << clausulas;

    const QList<QPair<const char *, QString>> textos{
        {"Estproma.Referencia", filtro.referencia},
        {"Estproma.RefFornec", filtro.referenciaFornecedor},
        {"Estproma.Marca", filtro.marca},
    };
    // The parameters are named by position (Texto0 to Texto2). The match is an exact equality
    // against the trimmed text.
    for (int i = 0; i < textos.size(); ++i) {
        const QString text = textos.at(i).second.trimmed();
        if (text.isEmpty())
            continue;
        const QString name = QStringLiteral("Texto%1").arg(i);
        lines << QStringLiteral(" AND  %1 = :%2").arg(QLatin1String(textos.at(i).first), name);
        params.insert(name, text);
    }

    QList<qint64> cfops;
    // CFOP codes are accepted up to 32767 and bound as Cfop0, Cfop1 and so on, through the same IN
    // clause as the other lists.
    if (!services::ListaNumeros(filtro.cfop, 32767, cfops)) {
        return store::Result::failure(
            QStringLiteral("Cfop inválido: \"%1\".\nInforme os códigos separados por vírgula. "
                           "Ex. : 5102,6102")
                .arg(filtro.cfop.trimmed()));
    }
    if (!cfops.isEmpty())
        lines << clausulaIn({"Cfop", "Notai.Nat_Oper", "Cfop", filtro.cfop, 32767}, cfops, params);

    // Any entries in niveis beyond the fifth are ignored. For level 2, "015" filters, "15" is
    // refused with "Informe os 3 dígitos", and "000" is skipped.
    for (int level = 0; level < filtro.niveis.size() && level < 5; ++level) {
        const QString text = filtro.niveis.at(level).trimmed();
        if (text.isEmpty() || text.count(QLatin1Char('0')) == text.size())
            continue; // all zeros: any level
        // Static, so the pattern is compiled only once.
        static const QRegularExpression digits(QStringLiteral("^\\d+$"));
        if (text.size() != larguraNiveis[level] || !digits.match(text).hasMatch()) {
            return store::Result::failure(
                QStringLiteral("Nível %1 inválido: \"%2\".\nInforme os %3 dígitos do nível.")
                    .arg(level + 1)
                    .arg(text)
                    .arg(larguraNiveis[level]));
        }
        const QString name = QStringLiteral("Nivel%1").arg(level + 1);
        // The field and its parameter share one name, for example " AND  Estproma.Nivel2 =
        // :Nivel2".
        lines << QStringLiteral(" AND  Estproma.%1 = :%1").arg(name);
        params.insert(name, text);
    }

    if (const QString unidade = filtro.unidade.trimmed(); !unidade.isEmpty()) {
        lines << QStringLiteral(" and notai.Unid_Pad = :Unidade");
        params.insert(QStringLiteral("Unidade"), unidade);
    }

    // The same order on every backend: ties by invoice and item.
    lines << QStringLiteral(" Order by %1, Notai.Num_Nota, Notai.Tipo_Nota, Notai.Cod_Clifor, "
                            "Notai.DT_ENTRADA, Notai.Num_Item")
                 .arg(ordering);

    // Only now, after every filter has passed its checks, are the query's earlier SQL and state
    // replaced.
    query.close();
    query.clearSql();
    for (const QString &line : std::as_const(lines))
        query.addSql(line);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        query.setParam(it.key(), it.value());
    return {};
}

void adicionaTotalItem(store::Dataset &itens)
{
    itens.addCalculatedField(
        {totalItem, store::FieldType::Currency, 0, false, QStringLiteral("#,##0.00")},
        [](const store::Dataset &rows, int row) -> QVariant {
            double sum = 0;
            for (const char *field : {"BT_ICMS", "BO_ICMS", "BI_ICMS"})
                sum += rows.valueAt(row, rows.fieldIndex(QLatin1String(field))).toDouble();
            return double(decimosMilesimos(sum)) / 10000.0;
        });
}

QString TotaisMovProduto::textoQuantidade() const
{
    // The quantity is also shown with two decimals: 12345000 ten-thousandths gives 123450
    // centavos, shown as 1,234.50 in the format's separators.
    return QStringLiteral("Quantidade : ") + dinheiro(quantidade);
}

QString TotaisMovProduto::textoValor() const
{
    return QStringLiteral("Valor : R$ ") + dinheiro(valor);
}

// Reads every row by index rather than by the cursor, converting each quantity and item total to
// ten-thousandths before adding them. An empty dataset gives zeros. The item total is found by
// name, so adicionaTotalItem must have been applied to the dataset first.
TotaisMovProduto totaisMovProduto(const store::Dataset &itens)
{
    TotaisMovProduto totais;
    const int quantidade = itens.fieldIndex(QStringLiteral("QUANTIDADE"));
    const int valor = itens.fieldIndex(totalItem);
    for (int row = 0; row < itens.recordCount(); ++row) {
        totais.quantidade += decimosMilesimos(itens.valueAt(row, quantidade).toDouble());
        totais.valor += decimosMilesimos(itens.valueAt(row, valor).toDouble());
    }
    return totais;
}

} // namespace partners
