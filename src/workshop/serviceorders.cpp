/*
 * Writes service orders and their items and finds the extinguishers that can become items. Each
 * writing function opens the configured alias and runs in one `store::Transaction`, returning the
 * first failing Result and committing only after every statement succeeded. `createOrder` takes
 * the next number from `MAX(NUM_OS)` and records it in the company parameter row. `updateOrder`,
 * `cancelOrder` and `deliverOrder` go through `changeSituation`, which locks the order record,
 * checks its present situation and writes an audit entry in the same transaction. `addItems`
 * numbers new items after the last one and skips ones already there; `buildingExtinguishers` and
 * `findByNumbers` build ItemSource lists for it.
 */
#include "workshop/serviceorders.h"

#include "shell/logsistema.h"
#include "store/database.h"
#include "store/query.h"
#include "workshop/conclusion.h"
#include "workshop/maintenancerules.h"

#include <QDateTime>
#include <QSet>

namespace workshop {

namespace {

// Blank or whitespace-only text becomes NULL. Other text is stored as given, untrimmed, so " X "
// keeps its spaces.
QVariant textOrNull(const QString &text)
{
    return text.trimmed().isEmpty() ? QVariant() : QVariant(text);
}

// Binds every entry of `params` by name and returns the first column of the first row. A query
// with no rows gives 0, which callers treat as "nothing yet" and turn into 1 by adding one.
store::Result largest(const QString &sql, const QVariantMap &params, qint64 &value)
{
    store::Query query;
    query.setSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        query.setParam(it.key(), it.value());
    if (const store::Result r = query.open(); !r)
        return r;
    query.first();
    value = query.isEmpty() ? 0 : query.field(0).asInteger();
    return {};
}

store::Result openAlias(store::Database *&db)
{
    return store::Databases::open(store::Databases::aliasName(), &db);
}

// The company's parameter row of the last order number, created on the first order.
store::Result keepLastNumber(store::Database &db, int filial, int numero)
{
    // PVALOR rides in the same map as the key, so the map serves the UPDATE as is and, with two
    // more entries, the INSERT.
    const QVariantMap key = {{QStringLiteral("PFILIAL"), filial},
                             {QStringLiteral("PNOME"), lastOrderParameter()},
                             {QStringLiteral("PVALOR"), numero}};
    int affected = 0;
    // Returns when the UPDATE failed or touched a row. Only when no row of this company has the
    // parameter does it go on to create one.
    if (const store::Result r =
            db.execute(QStringLiteral("UPDATE PARAMETROSEMPRESA SET VALORNUMERICO = :PVALOR"
                                      " WHERE FILIAL = :PFILIAL AND NOMEPARAMETRO = :PNOME"),
                       key, &affected);
        !r || affected > 0)
        return r;
    qint64 code = 0;
    // The new row's code is the company's largest CODPARAMETRO + 1; with codes 1 to 4 present it
    // gets 5, and with none it gets 1.
    if (const store::Result r =
            largest(QStringLiteral("SELECT MAX(CODPARAMETRO) FROM PARAMETROSEMPRESA"
                                   " WHERE FILIAL = :PFILIAL"),
                    {{QStringLiteral("PFILIAL"), filial}}, code);
        !r)
        return r;
    QVariantMap row = key;
    row.insert(QStringLiteral("PCODIGO"), code + 1);
    row.insert(QStringLiteral("PDESC"), QStringLiteral("Última ordem de serviço"));
    return db.execute(QStringLiteral("INSERT INTO PARAMETROSEMPRESA (FILIAL, CODPARAMETRO,"
                                     " DESCPARAMETRO, NOMEPARAMETRO, VALORNUMERICO)"
                                     " VALUES (:PFILIAL, :PCODIGO, :PDESC, :PNOME, :PVALOR)"),
                      row);
}

// Changes an order's situation under its record lock, audited in the same transaction; a note
// is added to the remark as it stands then.
store::Result changeSituation(int filial, int numero, const QString &from, const QString &set,
                              const QVariantMap &values, const QString &log, const QString &usuario,
                              const QString &janela, const QString &note = {})
{
    store::Database *db = nullptr;
    if (const store::Result r = openAlias(db); !r)
        return r;
    QString lockError;
    // The record lock is taken before the transaction begins, so a second writer of the same order
    // is turned away with `lockError` rather than waiting inside a transaction.
    const auto lock =
        db->tryLockRecord(QStringLiteral("ordserv"), orderLockKey(filial, numero), &lockError);
    if (!lock)
        return store::Result::failure(lockError);
    store::Transaction transaction(*db);
    // `begun()` yields a Result that serves both as the test and as the failure returned.
    if (!transaction.begun())
        return transaction.begun();
    store::Query order;
    order.setSql(QStringLiteral("SELECT SITUACAO, OBSERVACAO FROM ORDSERV"
                                " WHERE FILIAL = :PFILIAL AND NUM_OS = :PNUMERO"));
    order.setParam(QStringLiteral("PFILIAL"), filial);
    order.setParam(QStringLiteral("PNUMERO"), numero);
    // The row is read inside the transaction, so the situation check and the UPDATE below see the
    // same order.
    if (const store::Result r = order.open(); !r)
        return r;
    if (order.isEmpty())
        return store::Result::failure(
            QStringLiteral("Ordem de serviço %1 não cadastrada.").arg(numero));
    order.first();
    const QString situation = order.field(QStringLiteral("Situacao")).asString();
    // The stored situation must equal `from` exactly. Updating and cancelling require an open
    // order, while delivering requires a concluded one. The refusal names the situation text in
    // lower case.
    if (situation != from)
        return store::Result::failure(QStringLiteral("A ordem de serviço %1 está %2.")
                                          .arg(numero)
                                          .arg(orderSituationText(situation).toLower()));
    QVariantMap params = values;
    params.insert(QStringLiteral("PFILIAL"), filial);
    params.insert(QStringLiteral("PNUMERO"), numero);
    // `set` is a comma-separated list of assignments whose values are already bound in `values`; a
    // note adds one more assignment.
    QString assignments = set;
    if (!note.isEmpty()) {
        const QString before = order.field(QStringLiteral("Observacao")).asString().trimmed();
        // The old remark and the note are joined with " / ". For example, a 190-character remark
        // plus " / " and a 20-character note makes 213 characters, and the first 13 are dropped to
        // fit 200.
        const QString remark = before.isEmpty() ? note : before + QStringLiteral(" / ") + note;
        assignments += QStringLiteral(", OBSERVACAO = :POBSNOTA");
        // The remark's width: the newest note is what must show, so an old remark gives way.
        params.insert(QStringLiteral("POBSNOTA"), remark.size() > 200 ? remark.right(200) : remark);
    }
    // Only fixed SQL fragments from the callers are concatenated; every value travels as a bound
    // parameter.
    if (const store::Result r =
            db->execute(QStringLiteral("UPDATE ORDSERV SET ") + assignments +
                            QStringLiteral(" WHERE FILIAL = :PFILIAL AND NUM_OS = :PNUMERO"),
                        params);
        !r)
        return r;
    // The audit entry is written in the same transaction with action "E" and table ORDSERV. If it
    // fails, the function returns before the commit.
    if (const store::Result r =
            shell::gravaLogSistema(QDateTime::currentDateTime(), filial, janela,
                                   QStringLiteral("E"), usuario, QStringLiteral("ORDSERV"), log);
        !r)
        return r;
    return transaction.commit();
}

} // namespace

// `numero` is assigned only after the commit, so on any failure it keeps the value the caller
// passed.
store::Result createOrder(int filial, const OrderHeader &header, int &numero)
{
    store::Database *db = nullptr;
    if (const store::Result r = openAlias(db); !r)
        return r;
    store::Transaction transaction(*db);
    if (!transaction.begun())
        return transaction.begun();
    qint64 last = 0;
    // The largest number is read inside the transaction that inserts; with 41 as the largest, the
    // new order is 42.
    if (const store::Result r =
            largest(QStringLiteral("SELECT MAX(NUM_OS) FROM ORDSERV WHERE FILIAL = :PFILIAL"),
                    {{QStringLiteral("PFILIAL"), filial}}, last);
        !r)
        return r;
    const int taken = int(last + 1);
    // Invalid dates and blank texts are stored as NULL, and a new order always starts in the open
    // situation.
    const QVariantMap row = {
        {QStringLiteral("PFILIAL"), filial},
        {QStringLiteral("PNUMERO"), taken},
        {QStringLiteral("PCLIENTE"), header.cliente},
        {QStringLiteral("PPREDIO"), header.predio},
        {QStringLiteral("PAVULSO"), textOrNull(header.clienteAvulso)},
        {QStringLiteral("PENTRADA"),
         header.entrada.isValid() ? QVariant(header.entrada) : QVariant()},
        {QStringLiteral("PPREVISTA"),
         header.prevista.isValid() ? QVariant(header.prevista) : QVariant()},
        {QStringLiteral("PTECNICO"), textOrNull(header.tecnico)},
        {QStringLiteral("PSITUACAO"), orderOpen},
        {QStringLiteral("POBS"), textOrNull(header.observacao)},
        {QStringLiteral("PUSUARIO"), textOrNull(header.usuario)},
    };
    if (const store::Result r = db->execute(
            QStringLiteral("INSERT INTO ORDSERV (FILIAL, NUM_OS, COD_CLIFOR, COD_PREDIO, CLIENTE,"
                           " DT_ENTRADA, DT_PREVISTA, TECNICO, SITUACAO, OBSERVACAO, USUARIO)"
                           " VALUES (:PFILIAL, :PNUMERO, :PCLIENTE, :PPREDIO, :PAVULSO,"
                           " :PENTRADA, :PPREVISTA, :PTECNICO, :PSITUACAO, :POBS, :PUSUARIO)"),
            row);
        !r)
        return r;
    // The parameter row is kept in step within the same transaction, so the order and its recorded
    // number commit together or not at all.
    if (const store::Result r = keepLastNumber(*db, filial, taken); !r)
        return r;
    if (const store::Result r = transaction.commit(); !r)
        return r;
    numero = taken;
    return {};
}

// Allowed only while the order is open; the situation itself is left unchanged. OBSERVACAO is
// replaced wholesale by the header's remark, with NULL when it is blank. The audit entry uses the
// fixed window name and `header.usuario`.
store::Result updateOrder(int filial, int numero, const OrderHeader &header)
{
    const QVariantMap values = {
        {QStringLiteral("PCLIENTE"), header.cliente},
        {QStringLiteral("PPREDIO"), header.predio},
        {QStringLiteral("PAVULSO"), textOrNull(header.clienteAvulso)},
        {QStringLiteral("PENTRADA"),
         header.entrada.isValid() ? QVariant(header.entrada) : QVariant()},
        {QStringLiteral("PPREVISTA"),
         header.prevista.isValid() ? QVariant(header.prevista) : QVariant()},
        {QStringLiteral("PTECNICO"), textOrNull(header.tecnico)},
        {QStringLiteral("POBS"), textOrNull(header.observacao)},
    };
    return changeSituation(filial, numero, orderOpen,
                           QStringLiteral("COD_CLIFOR = :PCLIENTE, COD_PREDIO = :PPREDIO,"
                                          " CLIENTE = :PAVULSO, DT_ENTRADA = :PENTRADA,"
                                          " DT_PREVISTA = :PPREVISTA, TECNICO = :PTECNICO,"
                                          " OBSERVACAO = :POBS"),
                           values, QStringLiteral("Alteração OS %1").arg(numero), header.usuario,
                           QStringLiteral("foOrdensServico"));
}

// `*added` is zeroed first and set only after the commit, so a failure reports 0. The transaction
// covers every insert, so either all new items are saved or none are.
store::Result addItems(int filial, int numero, const QList<ItemSource> &sources, int *added)
{
    if (added)
        *added = 0;
    store::Database *db = nullptr;
    if (const store::Result r = openAlias(db); !r)
        return r;
    store::Transaction transaction(*db);
    if (!transaction.begun())
        return transaction.begun();
    // Ordered by ITEM, so after the loop `last` holds the largest item number, or 0 for an order
    // with no items yet.
    store::Query present;
    present.setSql(QStringLiteral("SELECT ITEM, COD_CLIFOR, COD_PREDIO, NUM_ORDEM, COD_DIVERS"
                                  " FROM ORDSERVIT WHERE FILIAL = :PFILIAL AND NUM_OS = :PNUMERO"
                                  " ORDER BY ITEM"));
    present.setParam(QStringLiteral("PFILIAL"), filial);
    present.setParam(QStringLiteral("PNUMERO"), numero);
    if (const store::Result r = present.open(); !r)
        return r;
    QSet<QString> inOrder;
    // Identifies what an item services. A cylinder keys on its code alone, so material 12 gives
    // "M12" whatever client it came with. An extinguisher keys on client, building and order
    // number, so client 7, building 1 and order "001" give "E7|1|001".
    auto sourceKey = [](qint64 client, qint64 building, const QString &order, qint64 material) {
        return material != 0 ? QStringLiteral("M%1").arg(material)
                             : QStringLiteral("E%1|%2|%3").arg(client).arg(building).arg(order);
    };
    int last = 0;
    for (present.first(); !present.eof(); present.next()) {
        last = int(present.field(QStringLiteral("Item")).asInteger());
        inOrder.insert(sourceKey(present.field(QStringLiteral("Cod_CliFor")).asInteger(),
                                 present.field(QStringLiteral("Cod_Predio")).asInteger(),
                                 present.field(QStringLiteral("Num_Ordem")).asString(),
                                 present.field(QStringLiteral("Cod_Divers")).asInteger()));
    }
    int count = 0;
    for (const ItemSource &source : sources) {
        const QString key =
            sourceKey(source.client, source.building, source.order, source.material);
        // The key is added once checked, which catches repeats within `sources` as well as items
        // already in the order.
        if (inOrder.contains(key))
            continue;
        inOrder.insert(key);
        const bool material = source.material != 0;
        const QVariantMap row = {
            {QStringLiteral("PFILIAL"), filial},
            {QStringLiteral("PNUMERO"), numero},
            {QStringLiteral("PITEM"), last + 1 + count},
            {QStringLiteral("PCLIENTE"), material ? QVariant(0) : QVariant(source.client)},
            {QStringLiteral("PPREDIO"), material ? QVariant(0) : QVariant(source.building)},
            {QStringLiteral("PORDEM"), material ? QVariant() : QVariant(source.order)},
            {QStringLiteral("PDIVERS"), source.material},
        };
        if (const store::Result r = db->execute(
                QStringLiteral("INSERT INTO ORDSERVIT (FILIAL, NUM_OS, ITEM, COD_CLIFOR,"
                               " COD_PREDIO, NUM_ORDEM, COD_DIVERS) VALUES (:PFILIAL, :PNUMERO,"
                               " :PITEM, :PCLIENTE, :PPREDIO, :PORDEM, :PDIVERS)"),
                row);
            !r)
            return r;
        ++count;
    }
    if (const store::Result r = transaction.commit(); !r)
        return r;
    if (added)
        *added = count;
    return {};
}

namespace {

// Appends to `out` without clearing it. The ItemSources it makes keep `material` at 0, so they
// always stand for extinguishers.
store::Result readSources(store::Query &query, QList<ItemSource> &out)
{
    if (const store::Result r = query.open(); !r)
        return r;
    for (query.first(); !query.eof(); query.next()) {
        ItemSource source;
        source.client = query.field(QStringLiteral("Cod_CliFor")).asInteger();
        source.building = int(query.field(QStringLiteral("Cod_Predio")).asInteger());
        source.order = query.field(QStringLiteral("Num_Ordem")).asString();
        out.append(source);
    }
    return {};
}

} // namespace

// A building of 0 adds no building filter and returns every building of the client.
store::Result buildingExtinguishers(qint64 client, int building, QList<ItemSource> &out)
{
    store::Query query;
    query.addSql(QStringLiteral("SELECT COD_CLIFOR, COD_PREDIO, NUM_ORDEM FROM EXEQUIP"
                                " WHERE COD_CLIFOR = :PCLIENTE"));
    query.setParam(QStringLiteral("PCLIENTE"), client);
    if (building != 0) {
        query.addSql(QStringLiteral(" AND COD_PREDIO = :PPREDIO"));
        query.setParam(QStringLiteral("PPREDIO"), building);
    }
    query.addSql(QStringLiteral(" ORDER BY COD_CLIFOR, COD_PREDIO, NUM_ORDEM"));
    return readSources(query, out);
}

// Each non-blank typed text is trimmed and bound as a parameter of its own. For " 001", "" and
// "C-77", PN0 = "001" and PN1 = "C-77", and the list ":PN0, :PN1" is matched against both
// NUM_ORDEM and CILINDRO. When every text is blank, it returns success without querying and leaves
// `out` untouched.
store::Result findByNumbers(qint64 client, int building, const QStringList &numbers,
                            QList<ItemSource> &out)
{
    QStringList names;
    store::Query query;
    for (const QString &typed : numbers) {
        const QString text = typed.trimmed();
        if (text.isEmpty())
            continue;
        // Each number bound as a parameter of its own.
        const QString name = QStringLiteral("PN%1").arg(names.size());
        names.append(QLatin1Char(':') + name);
        query.setParam(name, text);
    }
    if (names.isEmpty())
        return {};
    const QString list = names.join(QStringLiteral(", "));
    query.addSql(QStringLiteral("SELECT COD_CLIFOR, COD_PREDIO, NUM_ORDEM FROM EXEQUIP"
                                " WHERE COD_CLIFOR = :PCLIENTE"));
    query.addSql(QStringLiteral(" AND (NUM_ORDEM IN (%1) OR CILINDRO IN (%1))").arg(list));
    query.setParam(QStringLiteral("PCLIENTE"), client);
    if (building != 0) {
        query.addSql(QStringLiteral(" AND COD_PREDIO = :PPREDIO"));
        query.setParam(QStringLiteral("PPREDIO"), building);
    }
    query.addSql(QStringLiteral(" ORDER BY COD_CLIFOR, COD_PREDIO, NUM_ORDEM"));
    return readSources(query, out);
}

// A blank reason is refused before touching the database. The trimmed reason goes both into the
// audit text and, prefixed with "Cancelada: ", onto the order's remark. Only an open order can be
// cancelled.
store::Result cancelOrder(int filial, int numero, const QString &reason, const QString &usuario,
                          const QString &janela)
{
    const QString why = reason.trimmed();
    if (why.isEmpty())
        return store::Result::failure(QStringLiteral("Informe o motivo do cancelamento."));
    return changeSituation(filial, numero, orderOpen, QStringLiteral("SITUACAO = :PSITUACAO"),
                           {{QStringLiteral("PSITUACAO"), orderCancelled}},
                           QStringLiteral("Cancelamento OS %1: %2").arg(numero).arg(why), usuario,
                           janela, QStringLiteral("Cancelada: ") + why);
}

// An invalid date is refused before touching the database. Only a concluded order can be
// delivered; the delivery date is stored, and it is written into the audit text as dd/MM/yyyy. No
// note is added to the remark.
store::Result deliverOrder(int filial, int numero, const QDate &day, const QString &usuario,
                           const QString &janela)
{
    if (!day.isValid())
        return store::Result::failure(QStringLiteral("Informe a data de entrega."));
    return changeSituation(
        filial, numero, orderConcluded,
        QStringLiteral("SITUACAO = :PSITUACAO, DT_ENTREGA = :PDATA"),
        {{QStringLiteral("PSITUACAO"), orderDelivered}, {QStringLiteral("PDATA"), day}},
        QStringLiteral("Entrega OS %1 em %2")
            .arg(numero)
            .arg(day.toString(QStringLiteral("dd/MM/yyyy"))),
        usuario, janela);
}

} // namespace workshop
