#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace store {

enum class FieldType {
    Text,     // fixed maximum width
    SmallInt, // 16-bit
    Integer,  // 32-bit
    AutoInc,
    Float,
    Currency,
    Date,
    Time,
    DateTime,
    Boolean,
    Memo,
    Blob,
};

bool isIntegerType(FieldType type);
bool isFloatType(FieldType type);
bool isTextType(FieldType type); // Text or Memo
QString fieldTypeName(FieldType type);

struct FieldDef
{
    QString name;
    FieldType type = FieldType::Text;
    int width = 0; // characters, for Text only
    bool required = false;
    QString displayFormat; // "#0.00", "000", "dd/mm/yyyy"; empty for the default text form
};

struct IndexDef
{
    QString name;
    QStringList fields;
    // Orders and finds text without regard to case and accents, the same way on every backend.
    bool caseInsensitive = false;
};

// A table declared once, as data; its SQL is generated from this declaration.
struct TableDef
{
    QString name; // SQL name: lower case, no extension ("clifor")
    QList<FieldDef> fields;
    QStringList primaryKey;
    QList<IndexDef> indexes;
    QList<QStringList> uniqueKeys; // further field lists that no two rows share
    // Rows a newly created table starts with, values in field order (defaults the user may
    // correct later); never written into a table that already exists.
    QList<QVariantList> initialRows;

    int fieldIndex(const QString &fieldName) const; // any case; -1 when absent
    const FieldDef *field(const QString &fieldName) const;
    const IndexDef *index(const QString &indexName) const; // any case
};

// Small builder so table groups read like the tables they describe.
class TableBuilder
{
public:
    explicit TableBuilder(const QString &fileName);
    TableBuilder &text(const QString &name, int width, bool required = false);
    TableBuilder &smallInt(const QString &name, bool required = false);
    TableBuilder &integer(const QString &name, bool required = false);
    TableBuilder &autoInc(const QString &name);
    TableBuilder &floating(const QString &name, const QString &displayFormat = {});
    TableBuilder &currency(const QString &name, const QString &displayFormat = {});
    TableBuilder &date(const QString &name, bool required = false);
    TableBuilder &time(const QString &name);
    TableBuilder &dateTime(const QString &name);
    TableBuilder &boolean(const QString &name);
    TableBuilder &memo(const QString &name);
    TableBuilder &blob(const QString &name);
    TableBuilder &field(const FieldDef &def);
    TableBuilder &primaryKey(const QString &fieldList); // "Filial;Cod_Clifor"
    TableBuilder &index(const QString &name, const QString &fieldList);
    TableBuilder &unique(const QString &fieldList);
    TableBuilder &caseInsensitiveIndex(const QString &name, const QString &fieldList);
    TableBuilder &initialRow(const QVariantList &values);
    TableDef build() const { return m_def; }
    operator TableDef() const { return m_def; }

private:
    TableDef m_def;
};

// "C:\dir\Clifor.DB", "\"CLIFOR.DB\"", "Clifor" -> "clifor"
QString sqlTableName(const QString &fileNameOrPath);
// "Filial;Cod_Clifor" -> {"Filial", "Cod_Clifor"}
QStringList splitFieldList(const QString &fieldList);

} // namespace store
