/*
 * Concludes a service order under a record lock on the order and inside one transaction. It checks
 * that the order is open and has items, and reads each item's extinguisher or loose cylinder from
 * the registers. It then collects every fault (level, result, register, reason, duplicate or taken
 * seal) and refuses with a list of them. Only when no fault is found does it update each register
 * row and item row, using dates derived from the level, the conclusion date and the type's
 * validity, then mark the order concluded and log it. Each step returns a store::Result, and the
 * first failure stops the rest before the commit is reached.
 */
#include "workshop/conclusion.h"

#include "extinguisher/movselos.h"
#include "extinguisher/sealcheck.h"
#include "shell/logsistema.h"
#include "store/catalog.h"
#include "store/database.h"
#include "store/query.h"
#include "workshop/maintenancerules.h"

#include <QDateTime>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace workshop {

namespace {

// A refusal lists this many faults at most; the rest are counted.
constexpr int listedFaults = 20;

// One row of the order's items, plus what readRegisters finds for it.
struct Item
{
    int item = 0;
    qint64 client = 0;
    qint64 building = 0;
    QString order;
    qint64 material = 0; // a loose cylinder's code; 0 for an extinguisher
    int level = 0;
    QString result;
    QString reason;
    QString seal;
    QString lot;
    // From the register, when the extinguisher or cylinder is still there.
    bool found = false;
    QString type;
    QString currentSeal;

    // Any nonzero material code makes the item a loose cylinder.
    bool isMaterial() const { return material != 0; }
    // Only approved items at a level that levelRenewsCharge accepts take a new seal, so a
    // condemned item never does.
    bool getsNewSeal() const { return result == approved && levelRenewsCharge(level); }
    // The extinguisher's register key, used both for the seal history and as the owner in the seal
    // lookup.
    QVariantList key() const { return {client, building, order}; }
};

// The label that every fault and every update failure starts with.
QString itemName(const Item &item)
{
    if (item.isMaterial())
        return QStringLiteral("Item %1 (material avulso %2)").arg(item.item).arg(item.material);
    return QStringLiteral("Item %1 (extintor nº de ordem %2 do cliente %3, prédio %4)")
        .arg(item.item)
        .arg(item.order.trimmed())
        .arg(item.client)
        .arg(item.building);
}

// Blank text is written as NULL, but text that is not blank is passed on untrimmed.
QVariant textOrNull(const QString &text)
{
    return text.trimmed().isEmpty() ? QVariant() : QVariant(text);
}

// writeItem passes an invalid date for condemned items, and it becomes NULL here.
QVariant dateOrNull(const QDate &date)
{
    return date.isValid() ? QVariant(date) : QVariant();
}

// A text cut to the width its column declares, so a long reason fits the register's remark.
QString fitted(const QString &text, const QString &table, const QString &field)
{
    // If the table or column is undeclared or has no width, the text is returned whole. For
    // example, a width of 60 cuts a 75-character reason to 60 characters.
    const store::TableDef *def = store::findDeclaredTable(table);
    const store::FieldDef *column = def ? def->field(field) : nullptr;
    return column && column->width > 0 ? text.left(column->width) : text;
}

QVariantMap orderParams(const Conclusion &c)
{
    return {{QStringLiteral("PFILIAL"), c.filial}, {QStringLiteral("PNUMERO"), c.numero}};
}

// The rows of a query of the order's items joined to another table, with the order's key.
store::Result openJoined(store::Query &query, const QString &sql, const Conclusion &c)
{
    // The order's key is bound to every statement, and the query is left on its first row so
    // callers can loop with eof and next.
    query.setSql(sql);
    query.setParam(QStringLiteral("PFILIAL"), c.filial);
    query.setParam(QStringLiteral("PNUMERO"), c.numero);
    if (const store::Result r = query.open(); !r)
        return r;
    query.first();
    return {};
}

store::Result readOrder(const Conclusion &c, QString &situation)
{
    store::Query order;
    if (const store::Result r =
            openJoined(order,
                       QStringLiteral("SELECT SITUACAO FROM ORDSERV"
                                      " WHERE FILIAL = :PFILIAL AND NUM_OS = :PNUMERO"),
                       c);
        !r)
        return r;
    // A missing order is reported with its own message, separately from a failed query.
    if (order.isEmpty())
        return store::Result::failure(
            QStringLiteral("Ordem de serviço %1 não cadastrada.").arg(c.numero));
    situation = order.field(QStringLiteral("Situacao")).asString();
    return {};
}

// Items arrive sorted by number. byNumber maps each item number to its index in items, because the
// later joins return only item numbers.
store::Result readItems(const Conclusion &c, QList<Item> &items, QHash<int, int> &byNumber)
{
    store::Query query;
    if (const store::Result r = openJoined(
            query,
            QStringLiteral("SELECT * FROM ORDSERVIT WHERE FILIAL = :PFILIAL AND NUM_OS = :PNUMERO"
                           " ORDER BY ITEM"),
            c);
        !r)
        return r;
    for (; !query.eof(); query.next()) {
        Item item;
        item.item = int(query.field(QStringLiteral("Item")).asInteger());
        item.client = query.field(QStringLiteral("Cod_CliFor")).asInteger();
        item.building = query.field(QStringLiteral("Cod_Predio")).asInteger();
        item.order = query.field(QStringLiteral("Num_Ordem")).asString();
        item.material = query.field(QStringLiteral("Cod_Divers")).asInteger();
        item.level = int(query.field(QStringLiteral("Nivel")).asInteger());
        // The result is trimmed and upper-cased so it compares against approved and condemned.
        // Reason, seal and lot are trimmed so that blank values count as empty.
        item.result = query.field(QStringLiteral("Resultado")).asString().trimmed().toUpper();
        item.reason = query.field(QStringLiteral("Motivo")).asString().trimmed();
        item.seal = query.field(QStringLiteral("Selo")).asString().trimmed();
        item.lot = query.field(QStringLiteral("Lote")).asString().trimmed();
        byNumber.insert(item.item, int(items.size()));
        items.append(item);
    }
    return {};
}

// The type and present seal of every item's extinguisher and cylinder: two statements.
store::Result readRegisters(const Conclusion &c, QList<Item> &items,
                            const QHash<int, int> &byNumber)
{
    // Only items with no material code, or a null one, are joined to the equipment register,
    // matched on client, building and order number. The second statement joins loose cylinders to
    // the materials register by code.
    store::Query equipment;
    if (const store::Result r = openJoined(
            equipment,
            QStringLiteral("SELECT IT.ITEM, EQ.COD_TIPO, EQ.INMETRO FROM ORDSERVIT IT, EXEQUIP EQ"
                           " WHERE IT.FILIAL = :PFILIAL AND IT.NUM_OS = :PNUMERO"
                           " AND (IT.COD_DIVERS IS NULL OR IT.COD_DIVERS = 0)"
                           " AND EQ.COD_CLIFOR = IT.COD_CLIFOR AND EQ.COD_PREDIO = IT.COD_PREDIO"
                           " AND EQ.NUM_ORDEM = IT.NUM_ORDEM ORDER BY IT.ITEM"),
            c);
        !r)
        return r;
    for (; !equipment.eof(); equipment.next()) {
        Item &item =
            items[byNumber.value(int(equipment.field(QStringLiteral("Item")).asInteger()))];
        // Items that no join matches keep found false, and checkItems reports them.
        item.found = true;
        item.type = equipment.field(QStringLiteral("Cod_Tipo")).asString().trimmed();
        // The current seal is kept as read: checkItems trims it only for the comparison, and
        // writeEquipment files it to the history unchanged.
        item.currentSeal = equipment.field(QStringLiteral("Inmetro")).asString();
    }
    store::Query materials;
    if (const store::Result r = openJoined(
            materials,
            QStringLiteral("SELECT IT.ITEM, DV.TIPO, DV.SELO FROM ORDSERVIT IT, EXDIVERS DV"
                           " WHERE IT.FILIAL = :PFILIAL AND IT.NUM_OS = :PNUMERO"
                           " AND DV.CODIGO = IT.COD_DIVERS ORDER BY IT.ITEM"),
            c);
        !r)
        return r;
    for (; !materials.eof(); materials.next()) {
        Item &item =
            items[byNumber.value(int(materials.field(QStringLiteral("Item")).asInteger()))];
        item.found = true;
        item.type = materials.field(QStringLiteral("Tipo")).asString().trimmed();
        item.currentSeal = materials.field(QStringLiteral("Selo")).asString();
    }
    return {};
}

// The faults each item has on its own: level, result, reason, seal, register.
void checkItems(const QList<Item> &items, QStringList &faults)
{
    // Maps each new seal to the first item that claimed it. If items 3 and 7 both give seal X,
    // item 7's fault names item 3.
    QHash<QString, int> sealItems;
    for (const Item &item : items) {
        const QString name = itemName(item);
        if (!isValidLevel(item.level)) {
            faults.append(name + QStringLiteral(": informe o nível de manutenção (1, 2 ou 3)."));
            continue;
        }
        if (item.result != approved && item.result != condemned) {
            faults.append(name + QStringLiteral(": informe o resultado (aprovado ou reprovado)."));
            continue;
        }
        if (!item.found) {
            faults.append(name + (item.isMaterial()
                                      ? QStringLiteral(": o material não está mais no Cadastro "
                                                       "de Materiais.")
                                      : QStringLiteral(": o extintor não está mais no cadastro.")));
            continue;
        }
        if (item.result == condemned && item.reason.isEmpty()) {
            faults.append(name + QStringLiteral(": informe o motivo da reprovação."));
            continue;
        }
        // Condemned items and items whose level renews no charge need none of the seal checks
        // below.
        if (!item.getsNewSeal())
            continue;
        if (item.seal.isEmpty()) {
            faults.append(name + QStringLiteral(": informe o novo selo Inmetro."));
            continue;
        }
        if (item.seal == item.currentSeal.trimmed()) {
            faults.append(name + QStringLiteral(": o selo %1 já é o selo atual; informe o novo "
                                                "selo Inmetro.")
                                     .arg(item.seal));
            continue;
        }
        if (const auto repeated = sealItems.constFind(item.seal); repeated != sealItems.cend()) {
            faults.append(name + QStringLiteral(": o selo %1 também está no item %2 desta ordem.")
                                     .arg(item.seal)
                                     .arg(repeated.value()));
            continue;
        }
        sealItems.insert(item.seal, item.item);
    }
}

// New seals already on another extinguisher or cylinder of either register: two statements to
// find them, then the registry's own check for the message of each.
store::Result checkSealsElsewhere(const Conclusion &c, const QList<Item> &items,
                                  const QHash<int, int> &byNumber, QStringList &faults)
{
    // An item found by both statements is merged by the set, and sorting restores item order for
    // the messages.
    QSet<int> taken;
    const QStringList holders = {
        QStringLiteral("SELECT IT.ITEM FROM ORDSERVIT IT, EXEQUIP EQ"
                       " WHERE IT.FILIAL = :PFILIAL AND IT.NUM_OS = :PNUMERO"
                       " AND EQ.INMETRO = IT.SELO ORDER BY IT.ITEM"),
        QStringLiteral("SELECT IT.ITEM FROM ORDSERVIT IT, EXDIVERS DV"
                       " WHERE IT.FILIAL = :PFILIAL AND IT.NUM_OS = :PNUMERO"
                       " AND DV.SELO = IT.SELO ORDER BY IT.ITEM"),
    };
    for (const QString &sql : holders) {
        store::Query query;
        if (const store::Result r = openJoined(query, sql, c); !r)
            return r;
        for (; !query.eof(); query.next())
            taken.insert(int(query.field(QStringLiteral("Item")).asInteger()));
    }
    QList<int> numbers(taken.begin(), taken.end());
    std::sort(numbers.begin(), numbers.end());
    for (int number : std::as_const(numbers)) {
        const Item &item = items.at(byNumber.value(number));
        // The joins can also match condemned items that carry a seal in their row. Only items
        // taking a new seal, and still in the register, are looked up here.
        if (!item.getsNewSeal() || item.seal.isEmpty() || !item.found)
            continue;
        // With more faults than a refusal lists, further lookups are skipped, so the count in the
        // refusal covers only the faults found up to this point.
        if (faults.size() > listedFaults)
            break;
        extinguisher::SealOwner owner;
        if (item.isMaterial())
            owner.material = item.material;
        else
            owner.extinguisher = item.key();
        extinguisher::SealHolder holder;
        if (const store::Result r =
                extinguisher::findSealHolder(item.seal, owner, c.filial, holder);
            !r)
            return r;
        // Only a holder whose kind is not None adds a fault. Carriage returns in the registry's
        // message become spaces so each fault stays on one line.
        if (holder.kind != extinguisher::SealHolder::Kind::None)
            faults.append(itemName(item) + QStringLiteral(": ") +
                          extinguisher::sealTakenMessage(holder).replace(QLatin1Char('\r'),
                                                                         QLatin1Char(' ')));
    }
    return {};
}

store::Result refusal(const Conclusion &c, const QStringList &faults)
{
    // For example, 27 faults give 20 lines followed by "... e mais 7 itens.".
    QStringList lines = faults.mid(0, listedFaults);
    if (faults.size() > listedFaults)
        lines.append(QStringLiteral("... e mais %1 itens.").arg(faults.size() - listedFaults));
    return store::Result::failure(
        QStringLiteral("A ordem de serviço %1 não foi concluída:\n").arg(c.numero) +
        lines.join(QLatin1Char('\n')));
}

// Months and years per type, and the ring colour of the year: two small reads.
struct Validity
{
    // Maps each type code to its stored charge months and retest years, which may be null and are
    // passed as they are to chargeMonths and retestYears.
    QHash<QString, QPair<QVariant, QVariant>> byType;
    QString ring;
};

store::Result readValidity(const Conclusion &c, Validity &validity)
{
    store::Query types;
    types.setSql(QStringLiteral("SELECT * FROM EXTIPOVAL ORDER BY COD_TIPO"));
    if (const store::Result r = types.open(); !r)
        return r;
    for (types.first(); !types.eof(); types.next())
        validity.byType.insert(types.field(QStringLiteral("Cod_Tipo")).asString().trimmed(),
                               {types.field(QStringLiteral("MesesCarga")).value(),
                                types.field(QStringLiteral("AnosReteste")).value()});
    store::Query ring;
    ring.setSql(QStringLiteral("SELECT ANO, COR FROM EXANEL WHERE ANO = :PANO ORDER BY ANO"));
    // Only the row for the conclusion year is read, so ringColour gets a table holding that year,
    // or an empty table if the year is not registered.
    ring.setParam(QStringLiteral("PANO"), c.data.year());
    if (const store::Result r = ring.open(); !r)
        return r;
    QHash<int, QString> table;
    if (!ring.isEmpty()) {
        ring.first();
        table.insert(c.data.year(), ring.field(QStringLiteral("Cor")).asString());
    }
    validity.ring = ringColour(c.data.year(), table);
    return {};
}

// An UPDATE that must change exactly one row: a row gone since it was read is a failure.
store::Result updateOne(store::Database &db, const QString &sql, const QVariantMap &params,
                        const QString &what)
{
    // An affected count of 0 means the WHERE clause matched nothing. More than 1 is refused as
    // well.
    int affected = 0;
    if (const store::Result r = db.execute(sql, params, &affected); !r)
        return r;
    if (affected != 1)
        return store::Result::failure(what + QStringLiteral(" foi alterado ou excluído por outra "
                                                            "estação durante a conclusão."));
    return {};
}

store::Result writeEquipment(store::Database &db, const Conclusion &c, const Item &item,
                             const ServiceDates &dates)
{
    // Every item records the order and its date. A condemned item gets the condemned situation and
    // its reason, cut to the column width; any other item gets the inspection date.
    QVariantMap p = {{QStringLiteral("POS"), c.numero},
                     {QStringLiteral("PDATA"), c.data},
                     {QStringLiteral("PCLIENTE"), item.client},
                     {QStringLiteral("PPREDIO"), item.building},
                     {QStringLiteral("PORDEM"), item.order}};
    QString set = QStringLiteral("NUM_OS = :POS, DATA_OS = :PDATA");
    if (item.result == condemned) {
        set += QStringLiteral(", SITUACAO = :PSITUACAO, OBSERVACAO = :POBS");
        p.insert(QStringLiteral("PSITUACAO"), registerCondemned);
        p.insert(QStringLiteral("POBS"),
                 fitted(item.reason, QStringLiteral("EXEQUIP"), QStringLiteral("Observacao")));
    } else {
        set += QStringLiteral(", DT_INSPECAO = :PINSP");
        p.insert(QStringLiteral("PINSP"), dates.inspection);
    }
    // getsNewSeal requires an approved result, so SITUACAO is never set twice in one statement.
    if (item.getsNewSeal()) {
        // A charge date written makes the extinguisher's status "1", as the registry does.
        set += QStringLiteral(", INMETRO = :PSELO, NUM_LOTE = :PLOTE, DT_CARGA = :PCARGA,"
                              " DTVCTCARGA = :PVCT, SITUACAO = :PSITUACAO");
        p.insert(QStringLiteral("PSELO"), item.seal);
        p.insert(QStringLiteral("PLOTE"), textOrNull(item.lot));
        p.insert(QStringLiteral("PCARGA"), dates.charge);
        p.insert(QStringLiteral("PVCT"), dates.chargeExpiry);
        p.insert(QStringLiteral("PSITUACAO"), QStringLiteral("1"));
        // The retest date is written only when serviceDates gives a valid one, so an existing
        // register date otherwise stays.
        if (dates.retest.isValid()) {
            set += QStringLiteral(", DT_RETESTE = :PRET");
            p.insert(QStringLiteral("PRET"), dates.retest);
        }
    }
    if (const store::Result r =
            updateOne(db,
                      QStringLiteral("UPDATE EXEQUIP SET ") + set +
                          QStringLiteral(" WHERE COD_CLIFOR = :PCLIENTE AND COD_PREDIO = :PPREDIO"
                                         " AND NUM_ORDEM = :PORDEM"),
                      p, itemName(item));
        !r)
        return r;
    if (!item.getsNewSeal())
        return {};
    // The outgoing seal goes to the history as the seal-change dialog files it.
    extinguisher::SealChanges changes;
    // The history receives the seal read before the update, written in the same transaction.
    changes.file(item.currentSeal, c.data);
    return changes.write(db, item.key());
}

store::Result writeMaterial(store::Database &db, const Conclusion &c, const Item &item,
                            const ServiceDates &dates)
{
    // Unlike the equipment register, the material row keeps its previous seal in SELOANT, and no
    // situation or inspection date is written.
    QVariantMap p = {{QStringLiteral("POS"), c.numero},
                     {QStringLiteral("PDATA"), c.data},
                     {QStringLiteral("PCODIGO"), item.material}};
    QString set = QStringLiteral("NUM_OS = :POS, DATA_OS = :PDATA");
    if (item.result == condemned) {
        set += QStringLiteral(", OBSERVACAO = :POBS");
        p.insert(QStringLiteral("POBS"),
                 fitted(item.reason, QStringLiteral("EXDIVERS"), QStringLiteral("Observacao")));
    }
    if (item.getsNewSeal()) {
        set += QStringLiteral(", SELOANT = :PANT, SELO = :PSELO, NUM_LOTE = :PLOTE,"
                              " DT_CARGA = :PCARGA, DTVCTCARGA = :PVCT");
        p.insert(QStringLiteral("PANT"), textOrNull(item.currentSeal));
        p.insert(QStringLiteral("PSELO"), item.seal);
        p.insert(QStringLiteral("PLOTE"), textOrNull(item.lot));
        p.insert(QStringLiteral("PCARGA"), dates.charge);
        p.insert(QStringLiteral("PVCT"), dates.chargeExpiry);
        if (dates.retest.isValid()) {
            set += QStringLiteral(", DT_RETESTE = :PRET");
            p.insert(QStringLiteral("PRET"), dates.retest);
        }
    }
    return updateOne(db,
                     QStringLiteral("UPDATE EXDIVERS SET ") + set +
                         QStringLiteral(" WHERE CODIGO = :PCODIGO"),
                     p, itemName(item));
}

// The item row keeps what was written: seal, lot and ring only where they were given.
store::Result writeItem(store::Database &db, const Conclusion &c, const Item &item,
                        const ServiceDates &dates, const QString &ring)
{
    // Every seal and date column is written on each call. Items not taking a seal get NULL seal,
    // lot and ring, and condemned items get NULL for every date.
    const bool renewed = item.getsNewSeal();
    QVariantMap p = orderParams(c);
    p.insert(QStringLiteral("PITEM"), item.item);
    p.insert(QStringLiteral("PSELO"), renewed ? QVariant(item.seal) : QVariant());
    p.insert(QStringLiteral("PLOTE"), renewed ? textOrNull(item.lot) : QVariant());
    p.insert(QStringLiteral("PANEL"), renewed ? QVariant(ring) : QVariant());
    const bool approvedItem = item.result == approved;
    // Approved items keep whatever dates serviceDates produced, and any invalid date becomes NULL.
    p.insert(QStringLiteral("PCARGA"), dateOrNull(approvedItem ? dates.charge : QDate()));
    p.insert(QStringLiteral("PVCT"), dateOrNull(approvedItem ? dates.chargeExpiry : QDate()));
    p.insert(QStringLiteral("PRET"), dateOrNull(approvedItem ? dates.retest : QDate()));
    p.insert(QStringLiteral("PINSP"), dateOrNull(approvedItem ? dates.inspection : QDate()));
    return updateOne(db,
                     QStringLiteral("UPDATE ORDSERVIT SET SELO = :PSELO, LOTE = :PLOTE,"
                                    " ANEL = :PANEL, DT_CARGA = :PCARGA, DTVCTCARGA = :PVCT,"
                                    " DT_RETESTE = :PRET, DT_INSPECAO = :PINSP"
                                    " WHERE FILIAL = :PFILIAL AND NUM_OS = :PNUMERO"
                                    " AND ITEM = :PITEM"),
                     p, itemName(item));
}

// All reads and checks run before the first write, so a refused order gets no update from this
// function.
store::Result conclude(store::Database &db, const Conclusion &c)
{
    QString situation;
    if (const store::Result r = readOrder(c, situation); !r)
        return r;
    // orderSituationText turns the stored code into the text shown in the message.
    if (situation != orderOpen)
        return store::Result::failure(
            QStringLiteral("A ordem de serviço %1 não está aberta (situação: %2).")
                .arg(c.numero)
                .arg(orderSituationText(situation)));
    QList<Item> items;
    QHash<int, int> byNumber;
    if (const store::Result r = readItems(c, items, byNumber); !r)
        return r;
    if (items.isEmpty())
        return store::Result::failure(
            QStringLiteral("A ordem de serviço %1 não tem itens.").arg(c.numero));
    if (const store::Result r = readRegisters(c, items, byNumber); !r)
        return r;
    QStringList faults;
    checkItems(items, faults);
    // The seal check against the registers runs even when item faults exist, so a single refusal
    // lists both kinds.
    if (const store::Result r = checkSealsElsewhere(c, items, byNumber, faults); !r)
        return r;
    if (!faults.isEmpty())
        return refusal(c, faults);

    Validity validity;
    if (const store::Result r = readValidity(c, validity); !r)
        return r;
    int done = 0;
    for (const Item &item : std::as_const(items)) {
        // For a type missing from the validity table, value gives a pair of null variants. Loose
        // cylinders use the type from the materials register, and extinguishers the type from the
        // equipment register.
        const auto stored = validity.byType.value(item.type);
        const ServiceDates dates = serviceDates(item.level, c.data, chargeMonths(stored.first),
                                                retestYears(stored.second));
        // The register row is written before the item row, and a failure in either returns at
        // once.
        if (const store::Result r = item.isMaterial() ? writeMaterial(db, c, item, dates)
                                                      : writeEquipment(db, c, item, dates);
            !r)
            return r;
        if (const store::Result r = writeItem(db, c, item, dates, validity.ring); !r)
            return r;
        // Progress is reported after each item as done out of the total, for example 3 of 8.
        if (c.progress)
            c.progress(++done, int(items.size()));
    }
    QVariantMap p = orderParams(c);
    p.insert(QStringLiteral("PSITUACAO"), orderConcluded);
    p.insert(QStringLiteral("PDATA"), c.data);
    p.insert(QStringLiteral("PABERTA"), orderOpen);
    // The WHERE clause also requires the order still to be open. An order whose situation changed
    // after readOrder therefore matches no row, and updateOne fails.
    if (const store::Result r = updateOne(
            db,
            QStringLiteral("UPDATE ORDSERV SET SITUACAO = :PSITUACAO, DT_CONCLUSAO = :PDATA"
                           " WHERE FILIAL = :PFILIAL AND NUM_OS = :PNUMERO"
                           " AND SITUACAO = :PABERTA"),
            p, QStringLiteral("A ordem de serviço %1").arg(c.numero));
        !r)
        return r;
    // The log entry is the last step, and its result becomes the function's result, so a failed
    // log write also leaves the commit unreached.
    return shell::gravaLogSistema(QDateTime::currentDateTime(), c.filial, c.janela,
                                  QStringLiteral("E"), c.usuario, QStringLiteral("ORDSERV"),
                                  QStringLiteral("Conclusão OS %1 em %2: %3 itens")
                                      .arg(c.numero)
                                      .arg(c.data.toString(QStringLiteral("dd/MM/yyyy")))
                                      .arg(items.size()));
}

} // namespace

// For example, filial 2 and order 150 give "2", the separator, then "150". The separator keeps
// filial 1 with order 23 apart from filial 12 with order 3.
QString orderLockKey(int filial, int numero)
{
    // As a table locks the order's row while it is edited: its key fields joined by 0x1f.
    return QString::number(filial) + QChar(0x1f) + QString::number(numero);
}

store::Result concluiOrdemServico(const Conclusion &c)
{
    // The date is checked before the database is opened or the order locked.
    if (!c.data.isValid())
        return store::Result::failure(QStringLiteral("Informe a data de conclusão."));
    store::Database *db = nullptr;
    if (const store::Result r = store::Databases::open(store::Databases::aliasName(), &db); !r)
        return r;
    QString lockError;
    const auto lock =
        db->tryLockRecord(QStringLiteral("ordserv"), orderLockKey(c.filial, c.numero), &lockError);
    // Lock errors other than the standard locked-record message are returned unchanged. That one
    // message is replaced by text naming the order.
    if (!lock) {
        if (lockError != store::recordLockedMessage())
            return store::Result::failure(lockError);
        return store::Result::failure(
            QStringLiteral("A ordem de serviço %1 está sendo concluída ou alterada em outra "
                           "estação. Tente novamente em instantes.")
                .arg(c.numero));
    }
    store::Transaction transaction(*db);
    // A transaction that failed to begin returns its own result.
    if (!transaction.begun())
        return transaction.begun();
    // On any failure the function returns here, so commit is never called.
    if (const store::Result r = conclude(*db, c); !r)
        return r;
    return transaction.commit();
}

} // namespace workshop
