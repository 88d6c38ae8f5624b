/*
 * Builds the codes printed on labels and reads them back when scanned: "EXT:client:building:order"
 * for a client's extinguisher and "DIV:code" for loose material. parseLabelCode checks a scanned
 * text and turns it into a key; findScannedExtinguisher then looks that key up and returns a
 * status with a message for the screen. clientLabels, extinguisherLabels and looseLabels gather
 * label records for printing. Each of them stamps the records with the name from companyShortName.
 * The company is the session's current one, read again at each call.
 */
#include "extinguisher/labelcodes.h"

#include "shell/session.h"
#include "store/query.h"

#include <QRegularExpression>
#include <QSet>

#include <functional>

namespace extinguisher {

namespace {

// The largest signed 16-bit and 32-bit values: the limit for a building code, and for a client or
// loose-material code.
constexpr int maxInt16 = 32767;
constexpr qint64 maxInt32 = 2147483647;

// A positive whole number of at most the given value, written in digits only.
bool readNumber(const QString &text, qint64 maximum, qint64 &out)
{
    // One to ten ASCII digits, with no sign or blank; leading zeros pass. Ten digits always fit a
    // qint64, so the only check left is the maximum. For example, "32768" fails as a building
    // code.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,10}$"));
    if (!digits.match(text).hasMatch())
        return false;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value > maximum)
        return false;
    out = value;
    return true;
}

// The extinguishers' label texts in key order, with building, type and the client's name of
// the current company read in the same statement.
store::Result readLabels(const QString &where, const QVariantMap &params,
                         const std::function<bool(const ExtinguisherKey &)> &wanted,
                         QList<printing::LabelRecord> &labels)
{
    // The company name is read first, and a failure returns before the labels are queried.
    QString company;
    if (const store::Result named = companyShortName(company); !named)
        return named;
    store::Query query;
    query.addSql(QStringLiteral("SELECT E.COD_CLIFOR, E.COD_PREDIO, E.NUM_ORDEM, E.CILINDRO,"
                                " E.COD_TIPO, P.DESCRICAO NOMEPREDIO, T.ABREV, C.NOME"));
    query.addSql(QStringLiteral("  FROM EXEQUIP E"));
    query.addSql(QStringLiteral("  LEFT OUTER JOIN EXPREDIO P ON P.COD_PREDIO = E.COD_PREDIO"));
    query.addSql(QStringLiteral("  LEFT OUTER JOIN EXTIPO T ON T.COD_TIPO = E.COD_TIPO"));
    // The client join is limited to the current company. A row whose client is not of that company
    // still appears, since the join is outer, but its client name is empty.
    query.addSql(QStringLiteral("  LEFT OUTER JOIN CLIFOR C ON C.COD_CLIFOR = E.COD_CLIFOR"
                                " AND C.FILIAL = :PFILIAL"));
    // The caller's text is appended as it stands, so it must start with a blank and WHERE. Its
    // parameters arrive in params.
    query.addSql(where);
    query.addSql(QStringLiteral(" ORDER BY E.COD_CLIFOR, E.COD_PREDIO, E.NUM_ORDEM"));
    query.setParam(QStringLiteral("PFILIAL"), shell::session().FilialAtual);
    for (auto it = params.constBegin(); it != params.constEnd(); ++it)
        query.setParam(it.key(), it.value());
    if (const store::Result opened = query.open(); !opened)
        return opened;
    QList<printing::LabelRecord> read;
    for (query.first(); !query.eof(); query.next()) {
        ExtinguisherKey key;
        key.client = query.field(QStringLiteral("COD_CLIFOR")).asInteger();
        key.building = int(query.field(QStringLiteral("COD_PREDIO")).asInteger());
        key.order = query.field(QStringLiteral("NUM_ORDEM")).asString();
        // The filter sees only the key, before the label is built. An empty function keeps every
        // row.
        if (wanted && !wanted(key))
            continue;
        printing::LabelRecord label;
        label.code = extinguisherLabelCode(key);
        label.company = company;
        label.client = query.field(QStringLiteral("NOME")).asString();
        label.building = query.field(QStringLiteral("NOMEPREDIO")).asString();
        label.order = key.order;
        label.type = query.field(QStringLiteral("ABREV")).asString();
        // Falls back to the raw type code when no EXTIPO row matches or its abbreviation is blank.
        if (label.type.isEmpty())
            label.type = query.field(QStringLiteral("COD_TIPO")).asString();
        label.cylinder = query.field(QStringLiteral("CILINDRO")).asString();
        read.append(label);
    }
    query.close();
    // labels is assigned only after every row was read, so a failed open leaves the caller's list
    // untouched.
    labels = read;
    return {};
}

// A list of bound parameters for an IN (...) clause.
QString inList(const QString &prefix, const QList<qint64> &values, QVariantMap &params)
{
    // For example, prefix "PC" and values {7, 12} return ":PC0, :PC1" and add PC0 = 7 and PC1 = 12
    // to params. Both callers return early on an empty list, so this never builds "IN ()".
    QStringList names;
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QString name = prefix + QString::number(i);
        names.append(QLatin1Char(':') + name);
        params.insert(name, values.at(i));
    }
    return names.join(QStringLiteral(", "));
}

} // namespace

QString extinguisherLabelCode(const ExtinguisherKey &key)
{
    // For example, key {15, 2, "A01"} gives "EXT:15:2:A01". An order number containing ':' would
    // give a code that parseLabelCode refuses, since the text would split into more than four
    // parts.
    return QStringLiteral("EXT:%1:%2:%3").arg(key.client).arg(key.building).arg(key.order);
}

QString looseLabelCode(qint64 codigo)
{
    return QStringLiteral("DIV:%1").arg(codigo);
}

ScannedCode parseLabelCode(const QString &text)
{
    // The text is trimmed and split on ':'. The prefix is compared in upper case, so
    // "ext:15:2:A01" is accepted, and the number of parts must match exactly.
    const QStringList parts = text.trimmed().split(QLatin1Char(':'));
    const QString prefix = parts.first().toUpper();
    ScannedCode code;
    if (prefix == QLatin1String("EXT") && parts.size() == 4) {
        qint64 client = 0;
        qint64 building = 0;
        const QString &order = parts.at(3);
        // Order numbers are up to five characters of text; no blanks or control characters.
        static const QRegularExpression orderText(QStringLiteral("^[^\\s\\x00-\\x1f]{1,5}$"));
        // Any bad part returns a default ScannedCode; the client must fit 32 bits and the building
        // 16.
        if (!readNumber(parts.at(1), maxInt32, client) ||
            !readNumber(parts.at(2), maxInt16, building) || !orderText.match(order).hasMatch())
            return {};
        code.kind = ScannedCode::Kind::Extinguisher;
        code.key = {client, int(building), order};
        return code;
    }
    if (prefix == QLatin1String("DIV") && parts.size() == 2) {
        if (!readNumber(parts.at(1), maxInt32, code.loose))
            return {};
        code.kind = ScannedCode::Kind::Loose;
        return code;
    }
    return {};
}

// Checks run in this order: the form of the code, then whether the extinguisher exists, then its
// client. An expectedClient of 0 accepts any client.
ScanResult findScannedExtinguisher(const QString &text, qint64 expectedClient)
{
    ScanResult result;
    const ScannedCode code = parseLabelCode(text);
    switch (code.kind) {
    case ScannedCode::Kind::Invalid:
        result.status = ScanResult::Status::NotACode;
        result.message = QStringLiteral("Código de etiqueta não reconhecido: \"%1\". "
                                        "Leia a etiqueta do extintor ou digite "
                                        "EXT:cliente:prédio:ordem.")
                             .arg(text.trimmed().left(40));
        return result;
    case ScannedCode::Kind::Loose:
        result.status = ScanResult::Status::Loose;
        result.message = QStringLiteral("A etiqueta %1 é de um material avulso "
                                        "(Equip.Diversos, código %2), não de um extintor de "
                                        "cliente.")
                             .arg(looseLabelCode(code.loose))
                             .arg(code.loose);
        return result;
    case ScannedCode::Kind::Extinguisher:
        break;
    }
    result.key = code.key;
    store::Query query;
    query.addSql(
        QStringLiteral("SELECT E.COD_CLIFOR, E.INMETRO, E.CILINDRO, C.NOME FROM EXEQUIP E"));
    query.addSql(QStringLiteral("  LEFT OUTER JOIN CLIFOR C ON C.COD_CLIFOR = E.COD_CLIFOR"
                                " AND C.FILIAL = :PFILIAL"));
    query.addSql(QStringLiteral(" WHERE E.COD_CLIFOR = :PCLIENTE AND E.COD_PREDIO = :PPREDIO"
                                " AND E.NUM_ORDEM = :PORDEM"));
    query.setParam(QStringLiteral("PFILIAL"), shell::session().FilialAtual);
    query.setParam(QStringLiteral("PCLIENTE"), code.key.client);
    query.setParam(QStringLiteral("PPREDIO"), code.key.building);
    query.setParam(QStringLiteral("PORDEM"), code.key.order);
    if (const store::Result opened = query.open(); !opened) {
        result.status = ScanResult::Status::Failed;
        result.message = opened.message();
        return result;
    }
    // The seal, cylinder and owner are read before close(), while the row is still current.
    const bool exists = !query.isEmpty();
    const QString owner = exists ? query.field(QStringLiteral("NOME")).asString() : QString();
    if (exists) {
        result.seal = query.field(QStringLiteral("INMETRO")).asString();
        result.cylinder = query.field(QStringLiteral("CILINDRO")).asString();
    }
    query.close();
    if (!exists) {
        result.status = ScanResult::Status::Unknown;
        result.message = QStringLiteral("Extintor não cadastrado: cliente %1, prédio %2, "
                                        "Nº Ordem %3.")
                             .arg(code.key.client)
                             .arg(code.key.building)
                             .arg(code.key.order);
        return result;
    }
    // For example, scanning "EXT:15:2:A01" with client 20 chosen gives "15 - <name>" and "cliente
    // escolhido: 20". The code alone is shown when the client has no name in this company.
    if (expectedClient != 0 && code.key.client != expectedClient) {
        result.status = ScanResult::Status::OtherClient;
        const QString who = owner.isEmpty()
                                ? QString::number(code.key.client)
                                : QStringLiteral("%1 - %2").arg(code.key.client).arg(owner);
        result.message = QStringLiteral("Este extintor é de outro cliente: %1 (cliente "
                                        "escolhido: %2).")
                             .arg(who)
                             .arg(expectedClient);
        return result;
    }
    result.status = ScanResult::Status::Found;
    return result;
}

store::Result clientLabels(qint64 client, int building, QList<printing::LabelRecord> &labels)
{
    QVariantMap params{{QStringLiteral("PCLIENTE"), client}};
    QString where = QStringLiteral(" WHERE E.COD_CLIFOR = :PCLIENTE");
    // A negative building means all of the client's buildings; 0 is a real building and filters on
    // it.
    if (building >= 0) {
        where += QStringLiteral(" AND E.COD_PREDIO = :PPREDIO");
        params.insert(QStringLiteral("PPREDIO"), building);
    }
    return readLabels(where, params, {}, labels);
}

store::Result extinguisherLabels(const QList<ExtinguisherKey> &keys,
                                 QList<printing::LabelRecord> &labels)
{
    // An empty key list clears labels without querying, which also keeps inList from building "IN
    // ()".
    if (keys.isEmpty()) {
        labels.clear();
        return {};
    }
    QList<qint64> clients;
    QSet<QString> wanted;
    for (const ExtinguisherKey &key : keys) {
        if (!clients.contains(key.client))
            clients.append(key.client);
        wanted.insert(extinguisherLabelCode(key));
    }
    // The query selects every extinguisher of the distinct clients. The filter then keeps only
    // rows whose label code is one of the wanted keys, so a key given twice still yields one
    // label, and keys that do not exist yield none.
    QVariantMap params;
    const QString where = QStringLiteral(" WHERE E.COD_CLIFOR IN (%1)")
                              .arg(inList(QStringLiteral("PC"), clients, params));
    return readLabels(
        where, params,
        [&](const ExtinguisherKey &key) { return wanted.contains(extinguisherLabelCode(key)); },
        labels);
}

store::Result looseLabels(const QList<qint64> &codes, QList<printing::LabelRecord> &labels)
{
    // labels is cleared before anything can fail, so on an error or an empty code list the caller
    // gets an empty list.
    labels.clear();
    if (codes.isEmpty())
        return {};
    QString company;
    if (const store::Result named = companyShortName(company); !named)
        return named;
    QVariantMap params;
    store::Query query;
    query.addSql(QStringLiteral("SELECT D.CODIGO, D.CLIENTE, D.CIDADE, D.TIPO, D.CILINDRO,"
                                " T.ABREV FROM EXDIVERS D"));
    query.addSql(QStringLiteral("  LEFT OUTER JOIN EXTIPO T ON T.COD_TIPO = D.TIPO"));
    query.addSql(
        QStringLiteral(" WHERE D.CODIGO IN (%1)").arg(inList(QStringLiteral("PD"), codes, params)));
    query.addSql(QStringLiteral(" ORDER BY D.CODIGO"));
    for (auto it = params.constBegin(); it != params.constEnd(); ++it)
        query.setParam(it.key(), it.value());
    if (const store::Result opened = query.open(); !opened)
        return opened;
    for (query.first(); !query.eof(); query.next()) {
        const qint64 codigo = query.field(QStringLiteral("CODIGO")).asInteger();
        printing::LabelRecord label;
        label.code = looseLabelCode(codigo);
        label.company = company;
        label.client = query.field(QStringLiteral("CLIENTE")).asString();
        // Loose material has no building, so the city fills that line of the label, and the
        // caption names the material number, for example "Material Nº 7".
        label.building = query.field(QStringLiteral("CIDADE")).asString();
        label.caption = QStringLiteral("Material Nº %1").arg(codigo);
        label.type = query.field(QStringLiteral("ABREV")).asString();
        if (label.type.isEmpty())
            label.type = query.field(QStringLiteral("TIPO")).asString();
        label.cylinder = query.field(QStringLiteral("CILINDRO")).asString();
        labels.append(label);
    }
    query.close();
    return {};
}

store::Result companyShortName(QString &name)
{
    store::Query query;
    query.addSql(QStringLiteral("SELECT NOME, FANTASIA1, FANTASIA2 FROM FILIAL"
                                " WHERE FILIAL = :PFILIAL"));
    query.setParam(QStringLiteral("PFILIAL"), shell::session().FilialAtual);
    if (const store::Result opened = query.open(); !opened)
        return opened;
    name.clear();
    // The shortest name the company gave itself.
    for (const char *field : {"FANTASIA2", "FANTASIA1", "NOME"}) {
        if (!query.isEmpty() && name.isEmpty())
            name = query.field(QLatin1String(field)).asString().trimmed();
    }
    query.close();
    return {};
}

} // namespace extinguisher
