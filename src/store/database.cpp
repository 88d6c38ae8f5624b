#include "store/database.h"
#include "store/backend.h"
#include "store/catalog.h"
#include "store/localsql.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <map>
#include <optional>

namespace store {

namespace {

struct Registry
{
    QString makerFolder;
    std::optional<ConnectionSpec> aliasSpec;
    std::map<QString, std::unique_ptr<Database>> open; // key: "NORVAK" or a clean path
    int connections = 0;
};

Registry &registry()
{
    static Registry instance;
    return instance;
}

QString registryKey(const QString &nameOrPath)
{
    if (Databases::isAlias(nameOrPath))
        return Databases::aliasName();
    return QDir::cleanPath(QDir(nameOrPath).absolutePath());
}

} // namespace

Database::Database(const QString &name, const ConnectionSpec &location,
                   std::unique_ptr<Backend> backend)
    : m_name(name), m_spec(location), m_backend(std::move(backend))
{}

Database::~Database() = default;

Dialect Database::dialect() const
{
    return m_backend->dialect();
}

const TableDef *Database::declaration(const QString &sqlName) const
{
    if (const auto created = m_created.constFind(sqlName); created != m_created.constEnd())
        return &*created;
    return findDeclaredTable(sqlName);
}

void Database::applyDeclarations(ColumnList &columns, const QStringList &tables) const
{
    for (FieldDef &column : columns) {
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
                break;
            }
        }
    }
}

namespace {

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
    const QString own = m_spec.kind == ConnectionSpec::Kind::Sqlite
                            ? cleanDirectory(QDir(m_spec.directory).absolutePath())
                            : QString();
    const bool isMakerFolder =
        !own.isEmpty() && own == cleanDirectory(QDir(Databases::makerFolder()).absolutePath());
    for (const QString &path : paths) {
        const QString normalized = cleanDirectory(path);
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

Result Database::select(const QString &localSql, const QVariantMap &params, RowSet &out)
{
    TranslatedSql translated;
    if (const Result r = translateLocalSql(localSql, dialect(), translated); !r)
        return r;
    if (const Result r = checkTablePaths(translated.tablePaths); !r)
        return r;
    QVariantList values;
    for (const QString &name : translated.parameters) {
        const auto it = params.constFind(name.toLower());
        if (it == params.constEnd())
            return Result::failure(QStringLiteral("Parâmetro sem valor: %1").arg(name));
        values.append(*it);
    }
    return selectNative(translated.sql, values, translated.tables, out);
}

Result Database::execute(const QString &localSql, const QVariantMap &params, int *rowsAffected)
{
    TranslatedSql translated;
    if (const Result r = translateLocalSql(localSql, dialect(), translated); !r)
        return r;
    if (const Result r = checkTablePaths(translated.tablePaths); !r)
        return r;
    QVariantList values;
    for (const QString &name : translated.parameters) {
        const auto it = params.constFind(name.toLower());
        if (it == params.constEnd())
            return Result::failure(QStringLiteral("Parâmetro sem valor: %1").arg(name));
        values.append(*it);
    }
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
        return r;
    applyDeclarations(out.columns, tables);
    return {};
}

Result Database::executeNative(const QString &sql, const QVariantList &params, int *rowsAffected,
                               QVariantList *returned)
{
    return m_backend->execute(sql, params, rowsAffected, returned);
}

bool Database::tableExists(const QString &fileName)
{
    return m_backend->tableExists(sqlTableName(fileName));
}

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
    m_columnCache.remove(def.name);
    m_created.insert(def.name, def);
    return {};
}

Result Database::ensureTable(const TableDef &def)
{
    if (!m_backend->tableExists(def.name)) {
        const Result created = createTable(def);
        if (created)
            return {};
        // Refused because another workstation made it meanwhile: that one is as good.
        if (!m_backend->tableExists(def.name))
            return created;
    }
    m_columnCache.remove(def.name);
    m_created.insert(def.name, def);
    return {};
}

Result Database::dropTable(const QString &fileName)
{
    const QString name = sqlTableName(fileName);
    m_columnCache.remove(name);
    m_created.remove(name);
    return m_backend->execute(QStringLiteral("DROP TABLE %1").arg(sqlIdentifier(name, dialect())),
                              {}, nullptr, nullptr);
}

Result Database::tableColumns(const QString &fileName, ColumnList &out)
{
    const QString name = sqlTableName(fileName);
    if (const auto it = m_columnCache.constFind(name); it != m_columnCache.constEnd()) {
        out = *it;
        return {};
    }
    if (!m_backend->tableExists(name))
        return Result::failure(QStringLiteral("Tabela não encontrada: %1").arg(fileName));
    ColumnList columns;
    if (const Result r = m_backend->columns(name, columns); !r)
        return r;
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
    if (const TableDef *declared = declaration(name)) {
        out = *declared;
    } else {
        // A table another program made: its stored key still orders and identifies rows.
        out = TableDef{name, {}, {}, {}, {}};
        if (const Result r = m_backend->primaryKey(name, out.primaryKey); !r)
            return r;
    }
    out.fields = columns; // the stored columns: other programs may keep more than we declare
    return {};
}

Result Database::beginBulk()
{
    return m_backend->begin();
}

Result Database::commitBulk()
{
    return m_backend->commit();
}

void Database::rollbackBulk()
{
    m_backend->rollback();
}

std::unique_ptr<RecordLock> Database::tryLockRecord(const QString &table, const QString &key,
                                                    QString *error)
{
    return m_backend->tryLock(sqlTableName(table), key, error);
}

QVariant Database::bindValue(const QVariant &canonical) const
{
    return m_backend->bindValue(canonical);
}

Result Database::createMissingTables(const QList<TableDef> &tables)
{
    QList<const TableDef *> missing;
    for (const TableDef &def : tables) {
        if (!m_backend->tableExists(def.name))
            missing.append(&def);
    }
    if (missing.isEmpty())
        return {};
    // One transaction: a new installation is created whole or not at all, and fast.
    if (const Result r = m_backend->begin(); !r)
        return r;
    for (const TableDef *def : std::as_const(missing)) {
        if (const Result r = createTable(*def); !r) {
            m_backend->rollback();
            return r;
        }
    }
    return m_backend->commit();
}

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

ConnectionSpec Databases::aliasSpec()
{
    if (registry().aliasSpec)
        return *registry().aliasSpec;
    QSettings ini(configFilePath(), QSettings::IniFormat);
    ini.beginGroup(aliasName());
    ConnectionSpec location;
    const QString driver =
        ini.value(QStringLiteral("Driver"), QStringLiteral("sqlite")).toString().toLower();
    location.kind = driver.startsWith(QLatin1String("post")) || driver == QLatin1String("qpsql")
                        ? ConnectionSpec::Kind::Postgres
                        : ConnectionSpec::Kind::Sqlite;
    location.directory = ini.value(QStringLiteral("Directory"),
                                   QDir(makerFolder()).filePath(QStringLiteral("dados")))
                             .toString();
    location.host = ini.value(QStringLiteral("Host"), location.host).toString();
    location.port = ini.value(QStringLiteral("Port"), location.port).toInt();
    location.databaseName =
        ini.value(QStringLiteral("Database"), QStringLiteral("norvak")).toString();
    location.user = ini.value(QStringLiteral("User")).toString();
    location.password = ini.value(QStringLiteral("Password")).toString();
    location.schema = ini.value(QStringLiteral("Schema")).toString();
    return location;
}

void Databases::setAliasSpec(const ConnectionSpec &location)
{
    registry().aliasSpec = location;
}

void Databases::clearAliasSpec()
{
    registry().aliasSpec.reset();
}

bool Databases::isAlias(const QString &nameOrPath)
{
    return nameOrPath.trimmed().compare(aliasName(), Qt::CaseInsensitive) == 0;
}

Result Databases::open(const QString &nameOrPath, Database **out)
{
    Registry &r = registry();
    const QString key = registryKey(nameOrPath);
    if (const auto it = r.open.find(key); it != r.open.end()) {
        *out = it->second.get();
        return {};
    }
    ConnectionSpec location;
    if (isAlias(nameOrPath)) {
        location = aliasSpec();
    } else {
        location.kind = ConnectionSpec::Kind::Sqlite;
        location.directory = key;
    }
    if (r.connections == 0)
        qAddPostRoutine(&Databases::closeAll); // connections go before the application object
    const QString connection = QStringLiteral("store-%1").arg(++r.connections);
    auto backend = location.kind == ConnectionSpec::Kind::Postgres
                       ? makePostgresBackend(location, connection)
                       : makeSqliteBackend(location, connection);
    if (const Result opened = backend->open(); !opened)
        return opened;
    std::unique_ptr<Database> db(new Database(key, location, std::move(backend)));
    const bool makerFolderDb = location.kind == ConnectionSpec::Kind::Sqlite &&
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

void Databases::closeAll()
{
    registry().open.clear();
}

} // namespace store
