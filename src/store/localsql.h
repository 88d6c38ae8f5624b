#pragma once

#include "store/result.h"
#include "store/sqldialect.h"

#include <QString>
#include <QStringList>

namespace store {

enum class StatementKind { Select, Modify, Other };

struct TranslatedSql
{
    QString sql;            // backend SQL; every parameter became a positional '?'
    QStringList parameters; // parameter names as written, one per '?', in order (may repeat)
    QStringList tables;     // SQL names of the tables referenced ("clifor"), in order, distinct
    // Table references written as paths with a directory ("C:\dir\Clifor.db"), as written,
    // distinct. The SQL names only the table, so the caller decides whether the directory is
    // the database it runs on; running it elsewhere would touch the wrong company's rows.
    QStringList tablePaths;
    StatementKind kind = StatementKind::Other;
};

// Translates a statement of the local SQL dialect (the one the screens write) into the
// backend's SQL. Malformed text (unclosed quote or parenthesis, empty text) fails with a message.
Result translateLocalSql(const QString &localSql, Dialect dialect, TranslatedSql &out);

// Translates a stored filter expression ("Seq_Obs < 1000", "CoMunicipio = '43*'": a trailing
// '*' in a quoted value means "begins with") into a WHERE condition for the backend.
Result translateFilter(const QString &filter, Dialect dialect, TranslatedSql &out);

// Distinct parameter names of a local SQL text, in order of first occurrence.
QStringList localSqlParameterNames(const QString &localSql);

// An identifier quoted for the backend when it is a reserved word there, otherwise as is.
QString sqlIdentifier(const QString &name, Dialect dialect);

} // namespace store
