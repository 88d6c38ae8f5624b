#pragma once

#include "store/database.h"

#include <QByteArray>
#include <QVariantList>

#include <vector>

struct pg_result;

namespace store {

// Statement parameters as the PostgreSQL client library takes them: text for every value but
// byte arrays, which go as they are; a null for a null. The server infers each one's type from
// where it stands, as it does for a prepared statement.
class PostgresParameters
{
public:
    explicit PostgresParameters(const QVariantList &values);

    int count() const { return int(m_values.size()); }
    const char *const *values() const { return m_values.data(); }
    const int *lengths() const { return m_lengths.data(); }
    const int *formats() const { return m_formats.data(); }

private:
    std::vector<QByteArray> m_bytes;
    std::vector<const char *> m_values;
    std::vector<int> m_lengths;
    std::vector<int> m_formats;
};

// The statement with its positional '?' numbered $1, $2... as the server wants them; a '?'
// inside quotes is left alone.
QByteArray numberedPlaceholders(const QString &sql);

// Appends the rows of a text-format result to out, packed as the store keeps them (see
// rowcodec.h); the first result of a statement also gives out its columns, typed from the
// server's column types. Values are read straight from the result's text.
void appendPostgresRows(const pg_result *result, RowSet &out);

// One value of a text-format result, typed from its column's server type: a bool, a whole
// number, a double, a date, a time, a date and time, bytes, or text; a null is an invalid
// QVariant.
QVariant postgresValue(const pg_result *result, int row, int column);

} // namespace store
