/*
 * Reads service orders from the store: one order's header with its client's and building's names,
 * an order's items joined with their extinguisher and loose-cylinder records, and a company's
 * orders narrowed by a filter, plus the texts the screen shows for a client, an item's subject and
 * a level. Each reader returns a failed store::Result as soon as an open fails, and an empty
 * Result on success. Queries the caller passes in are closed, rebuilt, opened and left on their
 * first row. readOrderHeading instead runs its own short-lived queries through firstRow.
 */
#include "workshop/orderdata.h"

#include "workshop/maintenancerules.h"

namespace workshop {

namespace {

// found is only written when the open succeeded, so callers check the result before reading it.
store::Result firstRow(store::Query &query, bool &found)
{
    if (const store::Result r = query.open(); !r)
        return r;
    query.first();
    found = !query.isEmpty();
    return {};
}

} // namespace

store::Result readOrderHeading(int filial, int numero, OrderHeading &out)
{
    store::Query order;
    order.setSql(
        QStringLiteral("SELECT * FROM ORDSERV WHERE FILIAL = :PFILIAL AND NUM_OS = :PNUMERO"));
    order.setParam(QStringLiteral("PFILIAL"), filial);
    order.setParam(QStringLiteral("PNUMERO"), numero);
    bool found = false;
    if (const store::Result r = firstRow(order, found); !r)
        return r;
    if (!found)
        return store::Result::failure(
            QStringLiteral("Ordem de serviço %1 não cadastrada.").arg(numero));
    // Resetting first means a reused heading keeps nothing from an earlier order; for example,
    // predioNome stays blank when this order has no building.
    out = OrderHeading();
    out.filial = filial;
    out.numero = numero;
    out.cliente = order.field(QStringLiteral("Cod_CliFor")).asInteger();
    out.predio = int(order.field(QStringLiteral("Cod_Predio")).asInteger());
    // The name stored on the order is the fallback. It is replaced below only when the client's
    // register row is found.
    out.clienteNome = order.field(QStringLiteral("Cliente")).asString().trimmed();
    out.entrada = order.field(QStringLiteral("Dt_Entrada")).asDate();
    out.prevista = order.field(QStringLiteral("Dt_Prevista")).asDate();
    out.conclusao = order.field(QStringLiteral("Dt_Conclusao")).asDate();
    out.entrega = order.field(QStringLiteral("Dt_Entrega")).asDate();
    out.tecnico = order.field(QStringLiteral("Tecnico")).asString().trimmed();
    out.situacao = order.field(QStringLiteral("Situacao")).asString();
    out.observacao = order.field(QStringLiteral("Observacao")).asString().trimmed();
    // A client code of 0 marks a walk-in customer, so no register lookup is made.
    if (out.cliente != 0) {
        // The client of the order's own company only.
        store::Query client;
        client.setSql(QStringLiteral("SELECT NOME FROM CLIFOR"
                                     " WHERE FILIAL = :PFILIAL AND COD_CLIFOR = :PCLIENTE"));
        client.setParam(QStringLiteral("PFILIAL"), filial);
        client.setParam(QStringLiteral("PCLIENTE"), out.cliente);
        // found is reused here. If the client's row is missing, the name read from the order
        // stays.
        if (const store::Result r = firstRow(client, found); !r)
            return r;
        if (found)
            out.clienteNome = client.field(QStringLiteral("Nome")).asString().trimmed();
    }
    // A building code of 0 means no building, so predioNome stays blank.
    if (out.predio != 0) {
        store::Query building;
        // Unlike the client lookup, this one is not narrowed by company.
        building.setSql(
            QStringLiteral("SELECT DESCRICAO FROM EXPREDIO WHERE COD_PREDIO = :PPREDIO"));
        building.setParam(QStringLiteral("PPREDIO"), out.predio);
        if (const store::Result r = firstRow(building, found); !r)
            return r;
        if (found)
            out.predioNome = building.field(QStringLiteral("Descricao")).asString().trimmed();
    }
    return {};
}

store::Result openOrderItems(store::Query &items, int filial, int numero, int window)
{
    // Closing and clearing first lets the same query be reopened for another order without adding
    // to the earlier statement.
    items.close();
    items.clearSql();
    items.addSql(QStringLiteral("SELECT IT.ITEM, IT.COD_CLIFOR, IT.COD_PREDIO, IT.NUM_ORDEM,"
                                " IT.COD_DIVERS, IT.NIVEL, IT.RESULTADO, IT.MOTIVO, IT.PECAS,"
                                " IT.KG_AGENTE, IT.SELO, IT.ANEL, IT.LOTE, IT.DT_CARGA,"
                                " IT.DTVCTCARGA, IT.DT_RETESTE, IT.DT_INSPECAO,"
                                " EQ.CILINDRO, EQ.COD_TIPO, DV.CILINDRO AS CILAVULSO,"
                                " DV.TIPO AS TIPOAVULSO, DV.CLIENTE AS AVULSO"));
    items.addSql(QStringLiteral("  FROM ORDSERVIT IT"));
    // An item whose extinguisher or cylinder left the register still belongs to the order.
    items.addSql(QStringLiteral("  LEFT OUTER JOIN EXEQUIP EQ ON (EQ.COD_CLIFOR = IT.COD_CLIFOR)"
                                " AND (EQ.COD_PREDIO = IT.COD_PREDIO)"
                                " AND (EQ.NUM_ORDEM = IT.NUM_ORDEM)"));
    items.addSql(QStringLiteral("  LEFT OUTER JOIN EXDIVERS DV ON (DV.CODIGO = IT.COD_DIVERS)"));
    items.addSql(QStringLiteral(" WHERE IT.FILIAL = :PFILIAL AND IT.NUM_OS = :PNUMERO"));
    items.addSql(QStringLiteral(" ORDER BY IT.ITEM"));
    items.setParam(QStringLiteral("PFILIAL"), filial);
    items.setParam(QStringLiteral("PNUMERO"), numero);
    // window is handed to the query unchanged; the header's default is 0.
    items.setWindow(window);
    if (const store::Result r = items.open(); !r)
        return r;
    items.first();
    return {};
}

store::Result openOrderList(store::Query &orders, int filial, const OrderFilter &filter)
{
    orders.close();
    orders.clearSql();
    orders.addSql(QStringLiteral("SELECT OS.FILIAL, OS.NUM_OS, OS.DT_ENTRADA, OS.DT_PREVISTA,"
                                 " OS.DT_CONCLUSAO, OS.SITUACAO, OS.COD_CLIFOR, OS.CLIENTE,"
                                 " CF.NOME, OS.TECNICO"));
    orders.addSql(QStringLiteral("  FROM ORDSERV OS"));
    orders.addSql(QStringLiteral("  LEFT OUTER JOIN CLIFOR CF ON (CF.FILIAL = OS.FILIAL)"
                                 " AND (CF.COD_CLIFOR = OS.COD_CLIFOR)"));
    orders.addSql(QStringLiteral(" WHERE OS.FILIAL = :PFILIAL"));
    orders.setParam(QStringLiteral("PFILIAL"), filial);
    // Each condition and its parameter are added only when that filter is set, so an empty filter
    // lists every order of the company. For example, a situacao of " c " is matched as "C".
    if (!filter.situacao.trimmed().isEmpty()) {
        orders.addSql(QStringLiteral("   AND OS.SITUACAO = :PSITUACAO"));
        orders.setParam(QStringLiteral("PSITUACAO"), filter.situacao.trimmed().toUpper());
    }
    // -1 skips the condition. 0 keeps only walk-in orders, since their client code is 0.
    if (filter.cliente >= 0) {
        orders.addSql(QStringLiteral("   AND OS.COD_CLIFOR = :PCLIENTE"));
        orders.setParam(QStringLiteral("PCLIENTE"), filter.cliente);
    }
    // A null QDate is invalid, so an unset date leaves that end of the range open; a set date is
    // included in the range.
    if (filter.inicio.isValid()) {
        orders.addSql(QStringLiteral("   AND OS.DT_ENTRADA >= :PINICIO"));
        orders.setParam(QStringLiteral("PINICIO"), filter.inicio);
    }
    if (filter.fim.isValid()) {
        orders.addSql(QStringLiteral("   AND OS.DT_ENTRADA <= :PFIM"));
        orders.setParam(QStringLiteral("PFIM"), filter.fim);
    }
    orders.addSql(QStringLiteral(" ORDER BY OS.NUM_OS"));
    if (const store::Result r = orders.open(); !r)
        return r;
    orders.first();
    return {};
}

QString orderClientName(store::Dataset &orders)
{
    // Nome comes from the left-joined register and is blank when no client row matched, so the
    // order's own Cliente field is used instead.
    const QString name = orders.field(QStringLiteral("Nome")).asString().trimmed();
    return name.isEmpty() ? orders.field(QStringLiteral("Cliente")).asString().trimmed() : name;
}

QString itemSubject(const QString &numOrdem, qint64 codDivers)
{
    // A nonzero cylinder code wins over the extinguisher number: ("12", 7) gives "Avulso 7", while
    // (" 12 ", 0) gives "Nº 12".
    if (codDivers != 0)
        return QStringLiteral("Avulso %1").arg(codDivers);
    return QStringLiteral("Nº ") + numOrdem.trimmed();
}

QString levelText(int level)
{
    switch (level) {
    case levelInspection:
        return QStringLiteral("1 - Inspeção");
    case levelRecharge:
        return QStringLiteral("2 - Recarga");
    case levelRetest:
        return QStringLiteral("3 - Reteste");
    // Any other level, 0 included, gives an empty string.
    default:
        return {};
    }
}

} // namespace workshop
