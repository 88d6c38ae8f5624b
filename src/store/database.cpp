/*
 * Keeps one shared registry of open databases and opens each data source on demand, then runs the
 * suite's SQL against it through a pluggable SQLite or PostgreSQL backend. Databases::open
 * resolves a name to a location: the alias, a company name (a SQLite folder or a server schema) or
 * a folder path. It refuses SQLite on network shares, builds the backend, creates missing tables
 * and caches the Database for the rest of the run. A Database translates local SQL into the
 * backend's dialect and checks full table paths against its own folder. It binds named parameters,
 * lays declared column definitions over the stored ones and nests transactions with a depth
 * counter. Failures pass through noted(), so every live FailureWatch records the first one.
 */
#include "store/database.h"

#include "store/backend.h"
#include "store/catalog.h"
#include "store/datafile.h"
#include "store/localsql.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStorageInfo>

#include <algorithm>
#include <map>
#include <optional>

namespace store {

namespace {

// Process-wide state shared by every function here, reached only through registry() so that it is
// built on first use.
struct Registry
{
    // Raw pointers to live watches: each adds itself in its constructor and removes itself in its
    // destructor.
    std::vector<FailureWatch *> watches;
    // When set, it replaces QStorageInfo in telling a folder's file-system type, which decides
    // whether the folder counts as networked.
    Databases::FileSystemProbe fileSystemProbe;
    // Empty means the default folder computed by makerFolder() on each call.
    QString makerFolder;
    // When set, it overrides the alias section of the config file.
    std::optional<DataLocation> aliasLocation;
    // Owns every opened Database. The raw pointers handed out by open() stay valid until
    // closeAll() clears the map.
    std::map<QString, std::unique_ptr<Database>> open; // key: "NORVAK" or a clean path
    // Counts connections ever made, not those still open: it gives each backend a unique name
    // "store-N" and marks the first connection.
    int connections = 0;
};

Registry &registry()
{
    static Registry instance;
    return instance;
}

QString fileSystemType(const QString &directory)
{
    // An installed probe takes precedence, even for folders QStorageInfo could read.
    if (const auto &probe = registry().fileSystemProbe)
        return probe(directory);
    return QString::fromUtf8(QStorageInfo(directory).fileSystemType());
}

// SQLite keeps its write-ahead log in shared memory beside the file, which a share cannot
// give to two machines: a company moving from a shared folder must move to the server.
Result checkLocalDirectory(const QString &directory)
{
    // A UNC path is refused without probing; any other path is refused only when its file-system
    // type is in the network list, e.g. "nfs4" fails and "ext4" passes.
    const QString path = QDir::toNativeSeparators(QDir(directory).absolutePath());
    const bool unc = path.startsWith(QLatin1String("\\\\")) || path.startsWith(QLatin1String("//"));
    const QString type = unc ? QStringLiteral("UNC") : fileSystemType(directory);
    if (!unc && !isNetworkFileSystem(type))
        return {};
    return Result::failure(
        QStringLiteral("O diretório de dados %1 está numa pasta de rede (%2). O banco SQLite não "
                       "é seguro em pastas compartilhadas: para usar os dados em várias "
                       "estações, configure um servidor PostgreSQL (Driver=postgres na seção "
                       "[NORVAK] do ConfigNorvak.ini, como explica o README).")
            .arg(path, type));
}

bool isCompanyName(const QString &name)
{
    // Trimmed, case-insensitive prefix test: " empresa:loja" counts as a company name.
    return name.trimmed().startsWith(QLatin1String("EMPRESA:"), Qt::CaseInsensitive);
}

// The three key forms keep one entry per source. A company name keeps its letter case, and a path
// is made absolute and cleaned so that "dados/../dados" and "dados" share an entry.
QString registryKey(const QString &nameOrPath)
{
    if (Databases::isAlias(nameOrPath))
        return Databases::aliasName();
    if (isCompanyName(nameOrPath))
        return nameOrPath.trimmed();
    return QDir::cleanPath(QDir(nameOrPath).absolutePath());
}

// The folders of a register's directory, relative to the companies' root; a path that climbs
// out of the root is refused.
Result companyFolders(const QString &directory, QStringList &out)
{
    // "C:\\Empresas\\Loja1" becomes ["Empresas", "Loja1"]. Empty parts are skipped, so leading or
    // doubled separators vanish and every path becomes relative to the root.
    QString path = directory.trimmed().replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.size() >= 2 && path.at(1) == QLatin1Char(':'))
        path = path.mid(2); // the drive of the original platform
    out = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // An empty or drive-only directory, such as "C:\\", leaves no parts.
    if (out.isEmpty())
        return Result::failure(QStringLiteral("O diretório da empresa não foi informado."));
    // Any "." or ".." part is refused, so the joined path stays under the root.
    for (const QString &part : std::as_const(out)) {
        if (part == QLatin1String(".") || part == QLatin1String(".."))
            return Result::failure(
                QStringLiteral("O diretório da empresa %1 sai da pasta das empresas.")
                    .arg(directory));
    }
    return {};
}

// The folder under the root, each part as written or, when absent, in another letter case:
// the register comes from systems that ignore case.
QString findFolder(const QString &root, const QStringList &parts)
{
    // Walks one part at a time. When several entries match in another case, the last one listed
    // wins. When none match, the part is kept as written, so the result may name a missing folder;
    // the caller checks for the database file.
    QDir dir(root);
    for (const QString &part : parts) {
        QString name = part;
        if (!dir.exists(part)) {
            const QStringList entries = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            for (const QString &entry : entries) {
                if (entry.compare(part, Qt::CaseInsensitive) == 0)
                    name = entry;
            }
        }
        dir.setPath(dir.filePath(name));
    }
    return QDir::cleanPath(dir.absolutePath());
}

// Starts from the alias location so that a company shares its server's connection details. On
// PostgreSQL only the last folder, lower-cased, becomes the schema: "C:\\Empresas\\Loja1" gives
// "loja1". On SQLite the folder must already hold a database file; nothing is created.
Result companyLocation(const QString &directory, DataLocation &out)
{
    QStringList parts;
    if (const Result r = companyFolders(directory, parts); !r)
        return r;
    out = Databases::aliasLocation();
    if (out.kind == DataLocation::Kind::Postgres) {
        out.schema = parts.constLast().toLower();
        return {};
    }
    out.directory = findFolder(Databases::companiesRoot(), parts);
    if (!QFileInfo::exists(sqliteDatabaseFile(out.directory)))
        return Result::failure(QStringLiteral("Não há dados de empresa no diretório %1.")
                                   .arg(QDir::toNativeSeparators(out.directory)));
    return {};
}

// A company's schema must exist on the server: nothing is created for a company that has none.
Result checkCompanySchema(const QString &schema)
{
    // Goes through open(), so a failure to reach the server is also noted.
    Database *alias = nullptr;
    if (const Result r = Databases::open(Databases::aliasName(), &alias); !r)
        return r;
    RowSet rows;
    if (const Result r = alias->selectNative(QStringLiteral("SELECT 1 FROM information_schema."
                                                            "schemata WHERE schema_name = ?"),
                                             {schema}, {}, rows);
        !r)
        return r;
    // No row means the schema is absent; the caller then opens nothing.
    if (rows.rows.empty())
        return Result::failure(
            QStringLiteral("Não há dados de empresa no esquema %1 do servidor.").arg(schema));
    return {};
}

} // namespace

FailureWatch::FailureWatch()
{
    // Registers this watch so that noteStoreFailure reaches it.
    registry().watches.push_back(this);
}

FailureWatch::~FailureWatch()
{
    auto &watches = registry().watches;
    // Erase-remove drops every entry for this watch, so no dangling pointer stays registered.
    watches.erase(std::remove(watches.begin(), watches.end(), this), watches.end());
}

void noteStoreFailure(const QString &message)
{
    // Only the first failure seen by a watch is kept; later messages do not overwrite it. Every
    // live watch gets the message.
    for (FailureWatch *watch : registry().watches) {
        if (!watch->m_failed) {
            watch->m_failed = true;
            watch->m_message = message;
        }
    }
}

namespace {

// Passes a result on, telling the watches when it is a failure.
Result noted(Result result)
{
    // Only failures are reported; a success passes through untouched.
    if (!result)
        noteStoreFailure(result.message());
    return result;
}

} // namespace

bool isNetworkFileSystem(const QString &type)
{
    static const QStringList network = {
        QStringLiteral("nfs"),    QStringLiteral("nfs4"),      QStringLiteral("cifs"),
        QStringLiteral("smb"),    QStringLiteral("smb2"),      QStringLiteral("smb3"),
        QStringLiteral("smbfs"),  QStringLiteral("afs"),       QStringLiteral("coda"),
        QStringLiteral("ncp"),    QStringLiteral("ncpfs"),     QStringLiteral("9p"),
        QStringLiteral("ceph"),   QStringLiteral("glusterfs"), QStringLiteral("lustre"),
        QStringLiteral("gpfs"),   QStringLiteral("beegfs"),    QStringLiteral("davfs"),
        QStringLiteral("sshfs"),  QStringLiteral("gfs2"),      QStringLiteral("ocfs2"),
        QStringLiteral("vboxsf"), QStringLiteral("vmhgfs"),    QStringLiteral("prl_fs"),
        QStringLiteral("webdav"), QStringLiteral("rclone"),    QStringLiteral("vmhgfs-fuse"),
    };
    // Matching ignores case and surrounding spaces: "FUSE.SSHFS" becomes "sshfs" and counts as
    // networked, while FUSE programs not in the list do not.
    QString name = type.trimmed().toLower();
    // FUSE names the program behind the mount: "fuse.sshfs".
    if (name.startsWith(QLatin1String("fuse.")))
        name = name.mid(5);
    return network.contains(name);
}

// Takes ownership of the backend; every later operation goes through it.
Database::Database(const QString &name, const DataLocation &location,
                   std::unique_ptr<Backend> backend)
    : m_name(name), m_location(location), m_backend(std::move(backend))
{}

Database::~Database() = default;

Dialect Database::dialect() const
{
    return m_backend->dialect();
}

const TableDef *Database::declaration(const QString &sqlName) const
{
    // Tables created during this run win over the suite-wide declarations, matched by exact SQL
    // name.
    if (const auto created = m_created.constFind(sqlName); created != m_created.constEnd())
        return &*created;
    return findDeclaredTable(sqlName);
}

// Each stored column is replaced whole by the first declaring table in `tables` that has a field
// of that name. The returned flags run parallel to the columns and mark which ones were replaced.
QList<bool> Database::applyDeclarations(ColumnList &columns, const QStringList &tables) const
{
    QList<bool> isDeclared;
    for (FieldDef &column : columns) {
        isDeclared.append(false);
        for (const QString &table : tables) {
            const TableDef *def = declaration(table);
            if (!def)
                continue;
            if (const FieldDef *declared = def->field(column.name)) {
                const QString name = column.name;
                column = *declared;
                // Keep an alias' own spelling, otherwise the declared one.
                if (name.compare(declared->name, Qt::CaseSensitive) != 0 && name.toLower() != name)
                    column.name = name;
                isDeclared.last() = true;
                break;
            }
        }
    }
    return isDeclared;
}

namespace {

// Lower-cases so that paths compare without regard to case: "C:\\Dados\\" gives "c:/dados".
QString cleanDirectory(const QString &path)
{
    // Windows separators name the same folders on every platform.
    return QDir::cleanPath(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'))).toLower();
}

} // namespace

Result Database::checkTablePaths(const QStringList &paths) const
{
    // A statement naming a table by full path must mean this database: running it here on
    // another company's table name would touch this company's rows.
    const QString own = m_location.kind == DataLocation::Kind::Sqlite
                            ? cleanDirectory(QDir(m_location.directory).absolutePath())
                            : QString();
    const bool isMakerFolder =
        !own.isEmpty() && own == cleanDirectory(QDir(Databases::makerFolder()).absolutePath());
    for (const QString &path : paths) {
        const QString normalized = cleanDirectory(path);
        // The directory is everything before the last slash: "C:\\Dados\\clientes" gives
        // "c:/dados".
        const QString directory = normalized.left(normalized.lastIndexOf(QLatin1Char('/')));
        if (!own.isEmpty() && directory == own)
            continue;
        // The maker folder keeps its Windows name in the statements that name it.
        if (isMakerFolder && directory == QLatin1String("c:/arquivos de programas/norvak"))
            continue;
        return Result::failure(
            QStringLiteral("A tabela %1 pertence a outro banco de dados.").arg(path));
    }
    return {};
}

// Translation failures, foreign table paths and missing parameters are all noted. Each name in
// translated.parameters yields one value, in that order, so the values line up with the
// placeholders.
Result Database::translate(const QString &localSql, const QVariantMap &params,
                           TranslatedSql &translated, QVariantList &values) const
{
    if (const Result r = translateLocalSql(localSql, dialect(), translated); !r)
        return noted(r);
    if (const Result r = checkTablePaths(translated.tablePaths); !r)
        return noted(r);
    for (const QString &name : translated.parameters) {
        // The exact lower-case key is tried first; the linear case-insensitive scan runs only when
        // it misses.
        auto it = params.constFind(name.toLower());
        // Names match in any case, also where the caller spelt them otherwise.
        if (it == params.constEnd())
            it = std::find_if(params.keyValueBegin(), params.keyValueEnd(), [&name](const auto &p) {
                     return p.first.compare(name, Qt::CaseInsensitive) == 0;
                 }).base();
        if (it == params.constEnd())
            return noted(Result::failure(QStringLiteral("Parâmetro sem valor: %1").arg(name)));
        values.append(*it);
    }
    return {};
}

Result Database::select(const QString &localSql, const QVariantMap &params, RowSet &out)
{
    TranslatedSql translated;
    QVariantList values;
    if (const Result r = translate(localSql, params, translated, values); !r)
        return r;
    // The translated table list tells selectNative where to look for column declarations.
    return selectNative(translated.sql, values, translated.tables, out);
}

Result Database::execute(const QString &localSql, const QVariantMap &params, int *rowsAffected)
{
    TranslatedSql translated;
    QVariantList values;
    if (const Result r = translate(localSql, params, translated, values); !r)
        return r;
    const Result r = executeNative(translated.sql, values, rowsAffected);
    // A statement may have changed the shape of a table.
    if (translated.kind == StatementKind::Other)
        m_columnCache.clear();
    return r;
}

Result Database::selectNative(const QString &sql, const QVariantList &params,
                              const QStringList &tables, RowSet &out)
{
    if (const Result r = m_backend->select(sql, params, out); !r)
        return noted(r);
    // The flags are not needed here; only the replaced columns matter.
    applyDeclarations(out.columns, tables);
    return {};
}

// Opens a backend cursor, then fetches zero rows to learn the columns. The declared overlay is
// computed once and reused by every later fetch.
Result Database::selectCursor(const QString &localSql, const QVariantMap &params,
                              std::unique_ptr<RowCursor> &out)
{
    TranslatedSql translated;
    QVariantList values;
    if (const Result r = translate(localSql, params, translated, values); !r)
        return r;
    auto cursor = std::make_unique<RowCursor>();
    if (const Result r = m_backend->openCursor(translated.sql, values, cursor->m_cursor); !r)
        return noted(r);
    // The columns' names come before the rows: the declarations are found once.
    std::vector<QByteArray> none;
    if (const Result r = cursor->m_cursor->fetch(0, none, cursor->m_declared); !r)
        return noted(r);
    cursor->m_isDeclared = applyDeclarations(cursor->m_declared, translated.tables);
    out = std::move(cursor);
    return {};
}

RowCursor::~RowCursor() = default;

Result RowCursor::fetch(int count, std::vector<QByteArray> &rows, ColumnList &columns)
{
    // Rows are cleared here because backend cursors such as HeldCursor append to the vector.
    rows.clear();
    if (const Result r = m_cursor->fetch(count, rows, columns); !r)
        return noted(r);
    // The flags match columns by position, so the backend must return the columns in the same
    // order on every fetch; columns past the flags keep their stored definition.
    for (qsizetype i = 0; i < columns.size() && i < m_isDeclared.size(); ++i) {
        if (m_isDeclared.at(i))
            columns[i] = m_declared.at(i);
    }
    return {};
}

namespace {

// A result read whole and handed out from memory, for engines that read no other way.
class HeldCursor final : public BackendCursor
{
public:
    explicit HeldCursor(RowSet rows) : m_rows(std::move(rows)) {}

    Result fetch(int count, std::vector<QByteArray> &rows, ColumnList &columns) override
    {
        columns = m_rows.columns;
        // A negative count counts as zero. Example: 10 rows with m_next at 8 and count 5 gives end
        // 10, so two rows move out.
        const size_t end = std::min(m_rows.rows.size(), m_next + size_t(std::max(count, 0)));
        for (; m_next < end; ++m_next)
            rows.push_back(std::move(m_rows.rows[m_next]));
        return {};
    }

private:
    RowSet m_rows;
    size_t m_next = 0;
};

} // namespace

// The default cursor runs the whole select and holds every row in memory.
Result Backend::openCursor(const QString &sql, const QVariantList &params,
                           std::unique_ptr<BackendCursor> &out)
{
    RowSet rows;
    if (const Result r = select(sql, params, rows); !r)
        return r;
    out = std::make_unique<HeldCursor>(std::move(rows));
    return {};
}

Result Database::executeNative(const QString &sql, const QVariantList &params, int *rowsAffected,
                               QVariantList *returned)
{
    // Passes `returned` through so that a caller can collect values the statement gives back.
    return noted(m_backend->execute(sql, params, rowsAffected, returned));
}

namespace {

// Runs each statement through execute(): engines whose connection keeps its own statements.
class ExecutedStatement final : public PreparedStatement
{
public:
    // Holds a reference to the backend, so it may be run only while that backend lives.
    ExecutedStatement(Backend &backend, const QString &sql) : m_backend(backend), m_sql(sql) {}
    Result run(const QVariantList &params) override
    {
        return m_backend.execute(m_sql, params, nullptr, nullptr);
    }

private:
    Backend &m_backend;
    QString m_sql;
};

// Tells the failure watches of a prepared statement's failures, as of every other operation.
class NotedStatement final : public PreparedStatement
{
public:
    explicit NotedStatement(std::unique_ptr<PreparedStatement> statement)
        : m_statement(std::move(statement))
    {}
    // Failures of each run are noted as well as returned.
    Result run(const QVariantList &params) override { return noted(m_statement->run(params)); }

private:
    std::unique_ptr<PreparedStatement> m_statement;
};

} // namespace

Result Backend::prepare(const QString &sql, std::unique_ptr<PreparedStatement> &out)
{
    // The default preparation does no work up front: each run sends the full SQL to execute().
    out = std::make_unique<ExecutedStatement>(*this, sql);
    return {};
}

// Both a failed preparation and every failed run are noted.
Result Database::prepareNative(const QString &sql, std::unique_ptr<PreparedStatement> &out)
{
    std::unique_ptr<PreparedStatement> statement;
    if (const Result r = m_backend->prepare(sql, statement); !r)
        return noted(r);
    out = std::make_unique<NotedStatement>(std::move(statement));
    return {};
}

Result Database::executeNumbered(const QString &sqlTable, const QString &sql,
                                 const QVariantList &params, QVariantList *returned)
{
    // The numbering lock is taken inside the transaction and before the statement, and it is held
    // until the commit.
    Transaction transaction(*this);
    if (!transaction.begun())
        return transaction.begun();
    if (const Result r = m_backend->lockForNumbering(sqlTable); !r)
        return r;
    if (const Result r = executeNative(sql, params, nullptr, returned); !r)
        return r;
    return transaction.commit();
}

bool Database::tableExists(const QString &fileName)
{
    // Maps the file name to its SQL table name first, as tableColumns and dropTable do.
    return m_backend->tableExists(sqlTableName(fileName));
}

// Builds one CREATE TABLE with inline PRIMARY KEY and UNIQUE clauses, then one CREATE INDEX per
// index. An index named "PorNome" on "clientes" becomes "clientes_pornome". A failed index leaves
// the created table in place unless the caller's transaction undoes it.
Result Database::createTable(const TableDef &def)
{
    if (def.fields.isEmpty())
        return Result::failure(QStringLiteral("Tabela %1 sem campos.").arg(def.name));
    const Dialect d = dialect();
    QStringList columns;
    for (const FieldDef &field : def.fields)
        columns.append(sqlIdentifier(field.name, d) + QLatin1Char(' ') +
                       m_backend->columnType(field));
    auto identifiers = [d](const QStringList &fields) {
        QStringList out;
        for (const QString &f : fields)
            out.append(sqlIdentifier(f, d));
        return out.join(QStringLiteral(", "));
    };
    if (!def.primaryKey.isEmpty())
        columns.append(QStringLiteral("PRIMARY KEY (%1)").arg(identifiers(def.primaryKey)));
    for (const QStringList &unique : def.uniqueKeys)
        columns.append(QStringLiteral("UNIQUE (%1)").arg(identifiers(unique)));
    const QString table = sqlIdentifier(def.name, d);
    if (const Result r = m_backend->execute(
            QStringLiteral("CREATE TABLE %1 (%2)").arg(table, columns.join(QStringLiteral(", "))),
            {}, nullptr, nullptr);
        !r)
        return Result::failure(
            QStringLiteral("Não foi possível criar a tabela %1: %2").arg(def.name, r.message()));
    for (const IndexDef &index : def.indexes) {
        const QString name = sqlIdentifier(def.name + QLatin1Char('_') + index.name.toLower(), d);
        if (const Result r = m_backend->execute(QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                                                    .arg(name, table, identifiers(index.fields)),
                                                {}, nullptr, nullptr);
            !r)
            return Result::failure(QStringLiteral("Não foi possível criar o índice %1 da tabela "
                                                  "%2: %3")
                                       .arg(index.name, def.name, r.message()));
    }
    // The stale column cache is dropped and the definition recorded, so declaration() finds it
    // from now on.
    m_columnCache.remove(def.name);
    m_created.insert(def.name, def);
    return {};
}

Result Database::ensureTable(const TableDef &def)
{
    // Takes def.name as the SQL name directly, without sqlTableName.
    if (!m_backend->tableExists(def.name)) {
        const Result created = createTable(def);
        if (created)
            return {};
        // Refused because another workstation made it meanwhile: that one is as good.
        if (!m_backend->tableExists(def.name))
            return created;
    }
    // An existing table is adopted with this definition, as if it had been created here.
    m_columnCache.remove(def.name);
    m_created.insert(def.name, def);
    return {};
}

Result Database::dropTable(const QString &fileName)
{
    const QString name = sqlTableName(fileName);
    // Both caches are forgotten before the DROP, so they are stale only in the forgetting
    // direction even if the DROP fails.
    m_columnCache.remove(name);
    m_created.remove(name);
    return m_backend->execute(QStringLiteral("DROP TABLE %1").arg(sqlIdentifier(name, dialect())),
                              {}, nullptr, nullptr);
}

Result Database::tableColumns(const QString &fileName, ColumnList &out)
{
    const QString name = sqlTableName(fileName);
    // The cache is keyed by SQL name and is cleared by execute(), createTable, ensureTable and
    // dropTable.
    if (const auto it = m_columnCache.constFind(name); it != m_columnCache.constEnd()) {
        out = *it;
        return {};
    }
    // The existence check comes first, so a missing table gives a clear message instead of an
    // empty column list.
    if (!m_backend->tableExists(name))
        return noted(Result::failure(QStringLiteral("Tabela não encontrada: %1").arg(fileName)));
    ColumnList columns;
    if (const Result r = m_backend->columns(name, columns); !r)
        return noted(r);
    applyDeclarations(columns, {name});
    m_columnCache.insert(name, columns);
    out = columns;
    return {};
}

Result Database::tableDefinition(const QString &fileName, TableDef &out)
{
    ColumnList columns;
    if (const Result r = tableColumns(fileName, columns); !r)
        return r;
    const QString name = sqlTableName(fileName);
    // A declared table keeps its keys and indexes, but its fields are replaced below.
    if (const TableDef *declared = declaration(name)) {
        out = *declared;
    } else {
        // A table another program made: its stored key still orders and identifies rows.
        out = TableDef{name, {}, {}, {}, {}, {}};
        if (const Result r = m_backend->primaryKey(name, out.primaryKey); !r)
            return r;
    }
    out.fields = columns; // the stored columns: other programs may keep more than we declare
    return {};
}

Result Database::begin()
{
    // Only the outermost begin reaches the backend, and it resets the doomed flag left by an
    // earlier transaction.
    if (m_depth == 0) {
        if (const Result r = m_backend->begin(); !r)
            return r;
        m_doomed = false;
    }
    ++m_depth;
    return {};
}

Result Database::commit()
{
    if (m_depth == 0)
        return Result::failure(QStringLiteral("Não há transação em andamento."));
    // An inner commit only decrements the depth; the work is committed by the outermost one.
    if (--m_depth > 0)
        return {};
    // Example: begin, begin, rollback (depth 1, doomed), commit gives depth 0, a backend rollback
    // and a failure.
    if (m_doomed) {
        m_backend->rollback();
        return Result::failure(QStringLiteral("A gravação foi desfeita: uma das suas etapas "
                                              "falhou."));
    }
    // A failed commit is followed by a rollback, so no transaction is left open.
    if (const Result r = m_backend->commit(); !r) {
        m_backend->rollback();
        return r;
    }
    return {};
}

void Database::rollback()
{
    if (m_depth == 0)
        return;
    // An inner rollback cannot undo part of the work, so it dooms the whole transaction for the
    // outer commit.
    if (--m_depth > 0) {
        m_doomed = true;
        return;
    }
    m_backend->rollback();
}

std::unique_ptr<RecordLock> Database::tryLockRecord(const QString &table, const QString &key,
                                                    QString *error)
{
    // The table name is mapped to its SQL name, so locks name tables the way the rest of the code
    // does.
    return m_backend->tryLock(sqlTableName(table), key, error);
}

QVariant Database::bindValue(const QVariant &canonical) const
{
    return m_backend->bindValue(canonical);
}

// Builds one INSERT with a named placeholder per field and runs it once per initial row through
// execute(), so it is translated like any local SQL. A short row binds invalid QVariants, which
// row.value(i) gives, for its missing trailing values.
Result Database::insertInitialRows(const TableDef &def)
{
    if (def.initialRows.isEmpty())
        return {};
    QStringList columns;
    QStringList placeholders;
    for (int i = 0; i < def.fields.size(); ++i) {
        columns.append(def.fields[i].name);
        placeholders.append(QLatin1Char(':') + def.fields[i].name);
    }
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(def.name, columns.join(QStringLiteral(", ")),
                                 placeholders.join(QStringLiteral(", ")));
    for (const QVariantList &row : def.initialRows) {
        QVariantMap params;
        for (int i = 0; i < def.fields.size(); ++i)
            params.insert(def.fields[i].name, row.value(i));
        if (const Result r = execute(sql, params); !r)
            return r;
    }
    return {};
}

Result Database::createMissingTables(const QList<TableDef> &tables)
{
    QHash<QString, ColumnList> stored;
    // The catalog is keyed by lower-case table names, hence the toLower in the comparison below.
    if (const Result r = m_backend->catalog(stored); !r)
        return noted(r);
    QList<const TableDef *> missing;
    for (const TableDef &def : tables) {
        if (!stored.contains(def.name.toLower()))
            missing.append(&def);
    }
    // The stored tables' columns are known now: opening them asks nothing more.
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        // Every stored table is cached here, including tables that are not declared.
        applyDeclarations(*it, {it.key()});
        m_columnCache.insert(it.key(), *it);
    }
    if (missing.isEmpty())
        return {};
    // One transaction: a new installation is created whole or not at all, and fast.
    Transaction transaction(*this);
    if (!transaction.begun())
        return transaction.begun();
    for (const TableDef *def : std::as_const(missing)) {
        if (const Result r = createTable(*def); !r)
            return r;
        if (const Result r = insertInitialRows(*def); !r)
            return r;
    }
    return transaction.commit();
}

// The default folder is not stored in the registry, so it is recomputed on every call.
QString Databases::makerFolder()
{
    Registry &r = registry();
    if (r.makerFolder.isEmpty()) {
        const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        return QDir(base).filePath(QStringLiteral("norvak"));
    }
    return r.makerFolder;
}

void Databases::setMakerFolder(const QString &path)
{
    registry().makerFolder = path;
}

QString Databases::configFilePath()
{
    return QDir(makerFolder()).filePath(QStringLiteral("ConfigNorvak.ini"));
}

DataLocation Databases::aliasLocation()
{
    // An override set with setAliasLocation wins. Otherwise the config file is read anew on each
    // call, so edits take effect at the next call.
    if (registry().aliasLocation)
        return *registry().aliasLocation;
    QSettings ini(configFilePath(), QSettings::IniFormat);
    ini.beginGroup(aliasName());
    DataLocation location;
    const QString driver =
        ini.value(QStringLiteral("Driver"), QStringLiteral("sqlite")).toString().toLower();
    // "PostgreSQL", "postgres" and "QPSQL" select the server; a missing or any other driver
    // selects SQLite.
    location.kind = driver.startsWith(QLatin1String("post")) || driver == QLatin1String("qpsql")
                        ? DataLocation::Kind::Postgres
                        : DataLocation::Kind::Sqlite;
    location.directory = ini.value(QStringLiteral("Directory"),
                                   QDir(makerFolder()).filePath(QStringLiteral("dados")))
                             .toString();
    // Host and port fall back to DataLocation's own defaults.
    location.host = ini.value(QStringLiteral("Host"), location.host).toString();
    location.port = ini.value(QStringLiteral("Port"), location.port).toInt();
    location.databaseName =
        ini.value(QStringLiteral("Database"), QStringLiteral("norvak")).toString();
    location.user = ini.value(QStringLiteral("User")).toString();
    location.password = ini.value(QStringLiteral("Password")).toString();
    location.schema = ini.value(QStringLiteral("Schema")).toString();
    return location;
}

void Databases::setAliasLocation(const DataLocation &location)
{
    registry().aliasLocation = location;
}

void Databases::clearAliasLocation()
{
    registry().aliasLocation.reset();
}

bool Databases::isAlias(const QString &nameOrPath)
{
    // Trimmed and case-insensitive, so " norvak " names the alias just as the exact spelling does.
    return nameOrPath.trimmed().compare(aliasName(), Qt::CaseInsensitive) == 0;
}

Result Databases::open(const QString &nameOrPath, Database **out)
{
    // Use open() from outside; connect() returns failures without noting them.
    return noted(connect(nameOrPath, out));
}

// An existing entry is reused. A SQLite company reopens by folder path, so the same folder opened
// by path or by company name shares one Database. A server company is keyed by its schema, so
// different folder spellings with the same last part share one connection.
Result Databases::connect(const QString &nameOrPath, Database **out)
{
    Registry &r = registry();
    QString key = registryKey(nameOrPath);
    if (const auto it = r.open.find(key); it != r.open.end()) {
        *out = it->second.get();
        return {};
    }
    DataLocation location;
    if (isAlias(nameOrPath)) {
        location = aliasLocation();
    } else if (isCompanyName(nameOrPath)) {
        // mid(8) drops the "EMPRESA:" prefix, which is eight characters long.
        if (const Result found = companyLocation(key.mid(8), location); !found)
            return found;
        if (location.kind == DataLocation::Kind::Sqlite)
            return open(location.directory, out);
        if (const Result exists = checkCompanySchema(location.schema); !exists)
            return exists;
        key = companyName(location.schema);
        if (const auto it = r.open.find(key); it != r.open.end()) {
            *out = it->second.get();
            return {};
        }
    } else {
        location.kind = DataLocation::Kind::Sqlite;
        location.directory = key;
    }
    if (r.connections == 0)
        qAddPostRoutine(&Databases::closeAll); // connections go before the application object
    const QString connection = QStringLiteral("store-%1").arg(++r.connections);
    // The network check runs only for a folder that exists already; a missing folder skips it.
    if (location.kind == DataLocation::Kind::Sqlite && QDir(location.directory).exists()) {
        if (const Result local = checkLocalDirectory(location.directory); !local)
            return local;
    }
    auto backend = location.kind == DataLocation::Kind::Postgres
                       ? makePostgresBackend(location, connection)
                       : makeSqliteBackend(location, connection);
    if (const Result opened = backend->open(); !opened)
        return opened;
    std::unique_ptr<Database> db(new Database(key, location, std::move(backend)));
    // The maker folder gets the maker tables; every other SQLite folder and every server database
    // gets the data tables.
    const bool makerFolderDb = location.kind == DataLocation::Kind::Sqlite &&
                               QDir::cleanPath(QDir(location.directory).absolutePath()) ==
                                   QDir::cleanPath(QDir(makerFolder()).absolutePath());
    if (const Result created =
            db->createMissingTables(makerFolderDb ? makerTables() : dataTables());
        !created)
        return created;
    *out = db.get();
    r.open.emplace(key, std::move(db));
    return {};
}

// Opens the alias first. When the company resolves to the alias's own folder or schema, the alias
// itself is returned instead of a second connection; an empty alias schema counts as "public".
// Otherwise the location is resolved again by open().
Result Databases::openCompany(const QString &directory, Database **out)
{
    Database *alias = nullptr;
    if (const Result r = open(aliasName(), &alias); !r)
        return r;
    DataLocation location;
    if (const Result r = companyLocation(directory, location); !r)
        return r;
    const DataLocation &own = alias->location();
    const bool sameData =
        location.kind == DataLocation::Kind::Sqlite
            ? registryKey(location.directory) == registryKey(own.directory)
            : location.schema == (own.schema.isEmpty() ? QStringLiteral("public") : own.schema);
    if (sameData) {
        *out = alias;
        return {};
    }
    return open(companyName(directory), out);
}

QString Databases::companyName(const QString &directory)
{
    return QStringLiteral("EMPRESA:") + directory.trimmed();
}

// The root comes from the Raiz key of the Empresas section; otherwise it is the parent of the
// alias directory, e.g. "/srv/dados" gives "/srv".
QString Databases::companiesRoot()
{
    QSettings ini(configFilePath(), QSettings::IniFormat);
    const QString root = ini.value(QStringLiteral("Empresas/Raiz")).toString();
    if (!root.isEmpty())
        return root;
    // Each company's data directory beside the others, as the demo's "dados" lies.
    return QFileInfo(QDir::cleanPath(aliasLocation().directory)).absolutePath();
}

namespace {

QString canonicalDirectory(const QString &directory)
{
    // canonicalFilePath() is empty for a missing path, hence the cleaned absolute fallback.
    const QFileInfo info(directory);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

} // namespace

// Besides the files of this run's databases, any file holding stored data, wherever it is.
bool Databases::isDatabaseFile(const QString &path)
{
    // Otherwise the file's name must be the database file, its -wal, -shm or -journal companion,
    // or the lock file. Its folder must also be the maker folder, the alias folder or the folder
    // of any open SQLite database.
    if (isDataFile(path))
        return true;
    QFileInfo info(path);
    if (info.exists() && !info.canonicalFilePath().isEmpty())
        info.setFile(info.canonicalFilePath()); // a link to a database file is one too
    const QString directory = canonicalDirectory(info.absolutePath());
    const QString name = info.fileName();
    // The base name is taken from sqliteDatabaseFile, so both always agree.
    const QString base = QFileInfo(sqliteDatabaseFile(QStringLiteral("."))).fileName();
    const QStringList files = {base, base + QStringLiteral("-wal"), base + QStringLiteral("-shm"),
                               base + QStringLiteral("-journal"), QStringLiteral("norvak.locks")};
    if (!files.contains(name, Qt::CaseInsensitive))
        return false;
    QStringList directories = {makerFolder()};
    if (const DataLocation alias = aliasLocation(); alias.kind == DataLocation::Kind::Sqlite)
        directories.append(alias.directory);
    for (const auto &[key, database] : registry().open) {
        if (database->location().kind == DataLocation::Kind::Sqlite)
            directories.append(database->location().directory);
    }
    for (const QString &candidate : std::as_const(directories)) {
        if (canonicalDirectory(candidate) == directory)
            return true;
    }
    return false;
}

QString sqliteDatabaseFile(const QString &directory)
{
    // Every SQLite database is this one file name inside its folder.
    return QDir(directory).filePath(QStringLiteral("norvak.sqlite3"));
}

void Databases::setFileSystemProbe(FileSystemProbe probe)
{
    // The probe replaces any earlier one; an empty function restores QStorageInfo.
    registry().fileSystemProbe = std::move(probe);
}

void Databases::closeAll()
{
    // Destroys every Database, so every pointer returned by open() becomes invalid.
    registry().open.clear();
}

} // namespace store
