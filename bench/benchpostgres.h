#pragma once

// The data set on a PostgreSQL server, for the benchmarks that compare the store on it with
// libpq alone. The server is named by a libpq connection text (--pg, or EXTINTOR_BENCH_PG; the
// test server of scripts/pg-test-server.sh will do); the data set goes to a schema of its own.

#include "benchsupport.h"
#include "store/database.h"

namespace bench {

// The schema that holds the copy of a data set of these sizes.
QString postgresSchema(const Options &options);

// The store's location for the schema on the server the connection text names.
bool postgresLocation(const QString &connection, const QString &schema, store::DataLocation &out,
                      QString *error);

// Points the alias at the schema (and the maker folder beside the data directory).
void usePostgres(const QString &root, const store::DataLocation &location);

// Copies the SQLite data set into the schema, tables made by the store itself, once: the copy
// is kept while it carries the data set's own summary. False (with a message) on failure.
bool preparePostgresData(const Options &options, const QString &schema);

} // namespace bench
