/*
 * Checks whether an Inmetro seal number is already used by another extinguisher (EXEQUIP) or by
 * loose material (EXDIVERS), leaving out the record being edited as described by SealOwner.
 * findSealHolder searches the owner's own kind of record first and the other kind only when
 * nothing was found. It fills a SealHolder with the first match and, for an extinguisher, the
 * client and building names. sealTakenMessage turns the holder into the text shown, and sealIsFree
 * ties both to the session's current company and to the prompts.
 */
#include "extinguisher/sealcheck.h"

#include "shell/session.h"
#include "store/prompt.h"
#include "store/query.h"

namespace extinguisher {

namespace {

// The first row of a query, or none; a failure of the store is returned.
store::Result openFirst(store::Query &query, bool &found)
{
    // A failed open leaves found untouched, so callers initialise it and check the Result first.
    if (const store::Result opened = query.open(); !opened)
        return opened;
    query.first();
    found = !query.isEmpty();
    return {};
}

store::Result findExtinguisher(const QString &seal, const SealOwner &owner, int filial,
                               SealHolder &holder)
{
    store::Query query;
    query.addSql(QStringLiteral("SELECT *"));
    query.addSql(QStringLiteral("  FROM EXEQUIP"));
    query.addSql(QStringLiteral(" WHERE INMETRO = :P-SELO"));
    query.setParam(QStringLiteral("P-SELO"), seal);
    // The three owner values are the edited extinguisher's client, building and order, and a row
    // differing in any of them is another extinguisher. Without exactly three values, every row
    // with the seal counts.
    if (owner.extinguisher.size() == 3) {
        query.addSql(QStringLiteral("   AND (COD_CLIFOR <> :P-CLIFOR OR COD_PREDIO <> :P-PREDIO"
                                    " OR NUM_ORDEM  <> :P-ORDEM)"));
        query.setParam(QStringLiteral("P-CLIFOR"), owner.extinguisher.at(0));
        query.setParam(QStringLiteral("P-PREDIO"), owner.extinguisher.at(1));
        query.setParam(QStringLiteral("P-ORDEM"), owner.extinguisher.at(2));
    }
    bool found = false;
    // No match returns success with holder.kind still None, which findSealHolder takes as the
    // signal to search the other kind of record.
    if (const store::Result read = openFirst(query, found); !read || !found)
        return read;
    holder.kind = SealHolder::Kind::Extinguisher;
    holder.client = query.field(QStringLiteral("Cod_CliFor")).asInteger();
    holder.building = query.field(QStringLiteral("Cod_Predio")).asInteger();
    holder.order = query.field(QStringLiteral("Num_Ordem")).asString();

    // Names for the message: only the current company's client, so that another company's
    // register is never shown.
    store::Query client;
    client.setSql(QStringLiteral("SELECT NOME FROM CLIFOR"
                                 " WHERE FILIAL = :P-FILIAL AND COD_CLIFOR = :P-CLIFOR"));
    client.setParam(QStringLiteral("P-FILIAL"), filial);
    client.setParam(QStringLiteral("P-CLIFOR"), holder.client);
    if (const store::Result read = openFirst(client, found); !read)
        return read;
    // A client outside the current company leaves clientName empty, so the message shows only its
    // code.
    if (found)
        holder.clientName = client.field(QStringLiteral("Nome")).asString();
    store::Query building;
    // The building name is found by code alone, without the company filter that the client lookup
    // uses.
    building.setSql(QStringLiteral("SELECT DESCRICAO FROM EXPREDIO WHERE COD_PREDIO = :P-PREDIO"));
    building.setParam(QStringLiteral("P-PREDIO"), holder.building);
    if (const store::Result read = openFirst(building, found); !read)
        return read;
    if (found)
        holder.buildingName = building.field(QStringLiteral("Descricao")).asString();
    return {};
}

store::Result findMaterial(const QString &seal, const SealOwner &owner, SealHolder &holder)
{
    store::Query query;
    query.addSql(QStringLiteral("SELECT *"));
    query.addSql(QStringLiteral("  FROM EXDIVERS"));
    query.addSql(QStringLiteral(" WHERE SELO = :P-SELO"));
    query.setParam(QStringLiteral("P-SELO"), seal);
    // A null material code excludes no row, so every material with the seal counts.
    if (!owner.material.isNull()) {
        query.addSql(QStringLiteral("   AND CODIGO <> :P-CODIGO"));
        query.setParam(QStringLiteral("P-CODIGO"), owner.material);
    }
    bool found = false;
    if (const store::Result read = openFirst(query, found); !read || !found)
        return read;
    holder.kind = SealHolder::Kind::Material;
    holder.material = query.field(QStringLiteral("Codigo")).asInteger();
    holder.customer = query.field(QStringLiteral("Cliente")).asString();
    return {};
}

QString withName(qint64 code, const QString &name)
{
    const QString number = QString::number(code);
    // Code 12 with the name " Central " gives "12 - Central"; a blank name gives just "12".
    return name.trimmed().isEmpty() ? number : number + QStringLiteral(" - ") + name.trimmed();
}

} // namespace

store::Result findSealHolder(const QString &seal, const SealOwner &owner, int filial,
                             SealHolder &holder)
{
    // The holder is reset first, so a reused holder never shows an earlier match or stale names.
    holder = SealHolder();
    // Stored blanks are nulls, which equal nothing.
    if (seal.trimmed().isEmpty())
        return {};
    // The owner's own kind is searched first. The other table is searched only when that search
    // succeeds and finds nothing.
    if (!owner.material.isNull()) {
        if (const store::Result read = findMaterial(seal, owner, holder);
            !read || holder.kind != SealHolder::Kind::None)
            return read;
        return findExtinguisher(seal, owner, filial, holder);
    }
    if (const store::Result read = findExtinguisher(seal, owner, filial, holder);
        !read || holder.kind != SealHolder::Kind::None)
        return read;
    return findMaterial(seal, owner, holder);
}

QString sealTakenMessage(const SealHolder &holder)
{
    switch (holder.kind) {
    case SealHolder::Kind::Extinguisher:
        // The '\r' splits the message into two lines, and the order number is trimmed.
        return QStringLiteral("Nº do selo já existe!\rO selo está no extintor nº de ordem %1 do "
                              "cliente %2, prédio %3.")
            .arg(holder.order.trimmed(), withName(holder.client, holder.clientName),
                 withName(holder.building, holder.buildingName));
    case SealHolder::Kind::Material: {
        QString place = QStringLiteral("O selo está no material avulso %1 (Cadastro de Materiais)")
                            .arg(holder.material);
        if (!holder.customer.trimmed().isEmpty())
            place += QStringLiteral(", cliente ") + holder.customer.trimmed();
        // The material's code appears twice: once after the heading and once in the place line.
        return QStringLiteral("Nº do selo já existe! ") + QString::number(holder.material) +
               QLatin1Char('\r') + place + QLatin1Char('.');
    }
    // A holder of kind None gives an empty message.
    case SealHolder::Kind::None:
        break;
    }
    return {};
}

bool sealIsFree(const QString &seal, const SealOwner &owner)
{
    SealHolder holder;
    // The session's current company restricts only the client name lookup.
    if (const store::Result read =
            findSealHolder(seal, owner, shell::session().FilialAtual, holder);
        !read) {
        // A store failure is shown as an error and answered as not free, so a seal that could not
        // be checked is never accepted.
        prompt::error(read.message());
        return false;
    }
    if (holder.kind == SealHolder::Kind::None)
        return true;
    prompt::information(sealTakenMessage(holder));
    return false;
}

} // namespace extinguisher
