/*
 * Finds the configuration and ini folders, and reads, writes and deletes the JSON column layouts
 * of grids. readColumnLayout and writeColumnLayout convert between a GridColumn list and a file,
 * and a failure is returned as a store::Result with a message. gridLayoutFile builds a grid's file
 * name from its screen's object name and its own. CarregaLayoutGrid applies a saved layout and
 * deletes any file it cannot use. The folder override is a single static shared by configFolder
 * and setConfigFolder.
 */
#include "ui/gridlayout.h"

#include "store/oserror.h"
#include "ui/datasetgrid.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

namespace ui {

namespace {

QString &configFolderOverride()
{
    // This is empty until setConfigFolder is called; an empty value means the standard location.
    static QString folder;
    return folder;
}

QStringList sortedFields(const QList<GridColumn> &columns)
{
    QStringList fields;
    for (const GridColumn &column : columns)
        fields.append(column.field.toLower());
    fields.sort();
    return fields;
}

store::Result unreadable(const QString &path, const QString &why)
{
    return store::Result::failure(
        QStringLiteral("O layout de colunas \"%1\" não pôde ser lido: %2.").arg(path, why));
}

} // namespace

QString configFolder()
{
    const QString &folder = configFolderOverride();
    return folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)
                            : folder;
}

void setConfigFolder(const QString &folder)
{
    configFolderOverride() = folder;
}

QString iniFolder()
{
    return QDir(configFolder()).filePath(QStringLiteral("ini"));
}

bool sameColumnFields(const QList<GridColumn> &a, const QList<GridColumn> &b)
{
    return a.size() == b.size() && sortedFields(a) == sortedFields(b);
}

store::Result readColumnLayout(const QString &path, QList<GridColumn> &layout)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return unreadable(path, file.errorString());
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError)
        return unreadable(path, error.errorString());
    // A missing "columns" key, or a document that is not an object, gives an empty array and so
    // the no-columns failure.
    const QJsonArray entries = document.object().value(QLatin1String("columns")).toArray();
    if (entries.isEmpty())
        return unreadable(path, QStringLiteral("não há colunas"));
    struct Entry
    {
        int order;
        GridColumn column;
    };
    QList<Entry> read;
    for (const QJsonValue &value : entries) {
        const QJsonObject entry = value.toObject();
        const QString field = entry.value(QLatin1String("field")).toString().trimmed();
        // The width defaults to -1 when it is missing or not a number, so such a column is
        // rejected, while a width of 0 is accepted.
        const int width = entry.value(QLatin1String("width")).toInt(-1);
        if (field.isEmpty() || width < 0)
            return unreadable(path, QStringLiteral("uma coluna sem campo ou largura"));
        // An entry without "order" takes its position among those read so far, so the third entry
        // defaults to 2; the stable sort keeps file order among equal orders.
        read.append({entry.value(QLatin1String("order")).toInt(int(read.size())),
                     {field, entry.value(QLatin1String("title")).toString(), width,
                      entry.value(QLatin1String("visible")).toBool(true)}});
    }
    std::stable_sort(read.begin(), read.end(),
                     [](const Entry &a, const Entry &b) { return a.order < b.order; });
    // The layout is replaced only after every entry has passed, so a failed read leaves the
    // caller's list as it was.
    layout.clear();
    for (const Entry &entry : std::as_const(read))
        layout.append(entry.column);
    return {};
}

store::Result writeColumnLayout(const QString &path, const QList<GridColumn> &layout)
{
    QJsonArray entries;
    for (int i = 0; i < layout.size(); ++i) {
        const GridColumn &column = layout.at(i);
        entries.append(QJsonObject{{QStringLiteral("field"), column.field},
                                   {QStringLiteral("title"), column.title},
                                   {QStringLiteral("width"), column.width},
                                   {QStringLiteral("visible"), column.visible},
                                   {QStringLiteral("order"), i}});
    }
    const QByteArray bytes =
        QJsonDocument(QJsonObject{{QStringLiteral("columns"), entries}}).toJson();
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the previous layout in place.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        return store::Result::failure(
            QStringLiteral("Não foi possível gravar o layout de colunas \"%1\": %2.")
                .arg(path, store::explainFileError(file.errorString())));
    }
    return {};
}

QString gridLayoutFile(const DatasetGrid *grid)
{
    if (!grid || grid->objectName().isEmpty())
        return {};
    QString name = grid->objectName();
    const QWidget *screen = grid->window();
    // With a screen named "S" and a grid named "G" the name becomes "S.G"; a grid that is its own
    // window, or one whose window has no name, uses its own name alone.
    if (screen != grid && !screen->objectName().isEmpty())
        name = screen->objectName() + QLatin1Char('.') + name;
    return QDir(iniFolder()).filePath(name + QStringLiteral(".ini"));
}

void CarregaLayoutGrid(DatasetGrid *grid)
{
    const QString path = gridLayoutFile(grid);
    if (path.isEmpty() || !QFile::exists(path))
        return;
    QList<GridColumn> layout;
    const auto shown = [](const GridColumn &column) { return column.visible; };
    // Unreadable, made for another column set or showing nothing: the grid keeps its own
    // columns.
    if (!readColumnLayout(path, layout) || std::none_of(layout.begin(), layout.end(), shown) ||
        !grid->applyColumnLayout(layout))
        QFile::remove(path);
}

store::Result SalvaLayoutGrid(bool save, DatasetGrid *grid)
{
    const QString path = gridLayoutFile(grid);
    // When save is false, or the grid has no name, nothing is written and the result is success.
    if (!save || path.isEmpty())
        return {};
    return writeColumnLayout(path, grid->columnLayout());
}

void ApagaLayoutGrid(DatasetGrid *grid)
{
    const QString path = gridLayoutFile(grid);
    if (!path.isEmpty())
        QFile::remove(path);
}

} // namespace ui
