/*
 * Holds the shared schema vocabulary: FieldType groupings and their display names,
 * case-insensitive lookups on a TableDef, and TableBuilder, which appends fields, keys, indexes
 * and initial rows to the TableDef it holds, each call returning the builder so that calls chain.
 * sqlTableName turns a file name or path into the lower-case table name used in SQL, and
 * splitFieldList parses the semicolon-separated field lists used by keys and indexes.
 */
#include "store/tabledef.h"

#include <QFileInfo>

namespace store {

bool isIntegerType(FieldType type)
{
    // AutoInc counts as an integer, so a numbered field is read and compared like any other
    // integer.
    return type == FieldType::SmallInt || type == FieldType::Integer || type == FieldType::AutoInc;
}

bool isFloatType(FieldType type)
{
    return type == FieldType::Float || type == FieldType::Currency;
}

bool isTextType(FieldType type)
{
    return type == FieldType::Text || type == FieldType::Memo;
}

QString fieldTypeName(FieldType type)
{
    // Names shown to the user; several types share one name, and a value outside the enum gives
    // the empty string.
    switch (type) {
    case FieldType::Text:
        return QStringLiteral("texto");
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc:
        return QStringLiteral("inteiro");
    case FieldType::Float:
    case FieldType::Currency:
        return QStringLiteral("número");
    case FieldType::Date:
        return QStringLiteral("data");
    case FieldType::Time:
        return QStringLiteral("hora");
    case FieldType::DateTime:
        return QStringLiteral("data e hora");
    case FieldType::Boolean:
        return QStringLiteral("lógico");
    case FieldType::Memo:
        return QStringLiteral("memorando");
    case FieldType::Blob:
        return QStringLiteral("binário");
    }
    return {};
}

int TableDef::fieldIndex(const QString &fieldName) const
{
    for (int i = 0; i < fields.size(); ++i) {
        // The first case-insensitive match wins, so "filial" finds "Filial"; -1 when no field
        // matches.
        if (fields[i].name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

const FieldDef *TableDef::field(const QString &fieldName) const
{
    const int i = fieldIndex(fieldName);
    // The pointer points into fields and stays valid only while that list is unchanged.
    return i < 0 ? nullptr : &fields[i];
}

const IndexDef *TableDef::index(const QString &indexName) const
{
    for (const IndexDef &index : indexes) {
        if (index.name.compare(indexName, Qt::CaseInsensitive) == 0)
            return &index;
    }
    return nullptr;
}

TableBuilder::TableBuilder(const QString &fileName)
{
    // For example "ESTPROMA.DB" becomes "estproma".
    m_def.name = sqlTableName(fileName);
}

TableBuilder &TableBuilder::field(const FieldDef &def)
{
    // Fields are kept in call order, which is the column order that fieldIndex returns.
    m_def.fields.append(def);
    return *this;
}

TableBuilder &TableBuilder::text(const QString &name, int width, bool required)
{
    return field({name, FieldType::Text, width, required, {}});
}

TableBuilder &TableBuilder::smallInt(const QString &name, bool required)
{
    return field({name, FieldType::SmallInt, 0, required, {}});
}

TableBuilder &TableBuilder::integer(const QString &name, bool required)
{
    return field({name, FieldType::Integer, 0, required, {}});
}

TableBuilder &TableBuilder::autoInc(const QString &name)
{
    // Never required, since Table::write numbers a null value itself.
    return field({name, FieldType::AutoInc, 0, false, {}});
}

TableBuilder &TableBuilder::floating(const QString &name, const QString &displayFormat)
{
    return field({name, FieldType::Float, 0, false, displayFormat});
}

TableBuilder &TableBuilder::currency(const QString &name, const QString &displayFormat)
{
    return field({name, FieldType::Currency, 0, false, displayFormat});
}

TableBuilder &TableBuilder::date(const QString &name, bool required)
{
    return field({name, FieldType::Date, 0, required, {}});
}

TableBuilder &TableBuilder::time(const QString &name)
{
    return field({name, FieldType::Time, 0, false, {}});
}

TableBuilder &TableBuilder::dateTime(const QString &name)
{
    return field({name, FieldType::DateTime, 0, false, {}});
}

TableBuilder &TableBuilder::boolean(const QString &name)
{
    return field({name, FieldType::Boolean, 0, false, {}});
}

TableBuilder &TableBuilder::memo(const QString &name)
{
    return field({name, FieldType::Memo, 0, false, {}});
}

TableBuilder &TableBuilder::blob(const QString &name)
{
    return field({name, FieldType::Blob, 0, false, {}});
}

TableBuilder &TableBuilder::primaryKey(const QString &fieldList)
{
    // Replaces any earlier key; "Filial;Cod_Reduz" gives two fields.
    m_def.primaryKey = splitFieldList(fieldList);
    return *this;
}

TableBuilder &TableBuilder::index(const QString &name, const QString &fieldList)
{
    // Indexes declared here are case-sensitive; caseInsensitiveIndex sets the flag.
    m_def.indexes.append({name, splitFieldList(fieldList)});
    return *this;
}

TableBuilder &TableBuilder::unique(const QString &fieldList)
{
    m_def.uniqueKeys.append(splitFieldList(fieldList));
    return *this;
}

TableBuilder &TableBuilder::initialRow(const QVariantList &values)
{
    m_def.initialRows.append(values);
    return *this;
}

TableBuilder &TableBuilder::caseInsensitiveIndex(const QString &name, const QString &fieldList)
{
    m_def.indexes.append({name, splitFieldList(fieldList), true});
    return *this;
}

QString sqlTableName(const QString &fileNameOrPath)
{
    QString name = fileNameOrPath.trimmed();
    // Quotes are removed only when they are at both ends.
    if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
        name = name.mid(1, name.size() - 2);
    // Windows paths name tables too; take the last component whichever separator it uses.
    const int slash = qMax(name.lastIndexOf(QLatin1Char('\\')), name.lastIndexOf(QLatin1Char('/')));
    if (slash >= 0)
        name = name.mid(slash + 1);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // dot > 0 keeps a leading dot, so ".DB" becomes ".db" rather than empty.
    if (dot > 0)
        name.truncate(dot);
    return name.toLower();
}

QStringList splitFieldList(const QString &fieldList)
{
    QStringList fields;
    // The trimmed check also drops parts made only of blanks: " ; A" gives ["A"].
    for (const QString &part : fieldList.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString trimmed = part.trimmed();
        if (!trimmed.isEmpty())
            fields.append(trimmed);
    }
    return fields;
}

} // namespace store
