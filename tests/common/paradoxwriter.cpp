/*
 * Writes Paradox test tables through pxlib. writeParadoxTable declares the fields, with graphics
 * as memo blobs, and creates the table file. When a memo, blob or graphic field exists, it also
 * creates a .MB blob file beside the table. Each row's QVariants are converted by makeValue,
 * inserted and then freed. After pxlib closes the file, markGraphics rewrites each graphic field's
 * type byte in the header. The list overload wraps its rows in a row maker and shares this path.
 */
#include "common/paradoxwriter.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include "importing/pxlib.h"

#include <vector>

namespace testing {

namespace {

// Only warns; failure is detected through pxlib's return codes.
void onError(pxdoc_t *, int, const char *message, void *)
{
    qWarning("pxlib: %s", message);
}

// Allocates through the document's allocator so that doc->free can release the string, and adds a
// terminating zero after the bytes.
char *copy(pxdoc_t *doc, const QByteArray &bytes)
{
    auto *text = static_cast<char *>(doc->malloc(doc, size_t(bytes.size()) + 1, "test"));
    memcpy(text, bytes.constData(), size_t(bytes.size()));
    text[bytes.size()] = 0;
    return text;
}

// The value as pxlib's record insertion takes it; dates and times through pxlib's own makers.
pxval_t *makeValue(pxdoc_t *doc, int type, const QVariant &value)
{
    pxval_t *made = nullptr;
    // Non-null dates, times and timestamps go through pxlib's makers. Everything else falls
    // through to a zeroed pxval_t built here: nulls of any type, other types, or a maker that
    // returned null.
    if (!value.isNull()) {
        switch (type) {
        case pxfDate: {
            const QDate d = value.toDate();
            made = PX_make_date(doc, d.year(), d.month(), d.day());
            break;
        }
        case pxfTime: {
            const QTime t = value.toTime();
            made = PX_make_time(doc, t.hour(), t.minute(), t.second());
            break;
        }
        case pxfTimestamp: {
            const QDateTime dt = value.toDateTime();
            made = PX_make_timestamp(doc, dt.date().year(), dt.date().month(), dt.date().day(),
                                     dt.time().hour(), dt.time().minute(), dt.time().second());
            break;
        }
        default:
            break;
        }
    }
    if (made)
        return made;
    auto *v = static_cast<pxval_t *>(doc->malloc(doc, sizeof(pxval_t), "test"));
    memset(v, 0, sizeof(pxval_t));
    v->type = type;
    // A null value is returned with isnull set and no payload.
    v->isnull = value.isNull() ? 1 : 0;
    if (value.isNull())
        return v;
    switch (type) {
    case pxfAlpha:
    case pxfMemoBLOb:
    case pxfFmtMemoBLOb:
    case pxfBLOb:
    case pxfGraphic:
    case pxfBytes: {
        // Text-like types copy the raw bytes with no code-page conversion, so callers pass bytes
        // already encoded.
        const QByteArray bytes = value.toByteArray();
        v->value.str.val = copy(doc, bytes);
        v->value.str.len = int(bytes.size());
        break;
    }
    case pxfCurrency:
    case pxfNumber:
        v->value.dval = value.toDouble();
        break;
    case pxfLogical:
        v->value.lval = value.toBool() ? 1 : 0;
        break;
    // Every other type stores the value as a long integer.
    default:
        v->value.lval = long(value.toLongLong());
        break;
    }
    return v;
}

// pxlib writes no graphics: they go through its memo writer and are then marked as graphics
// in the header's field list (a type and a size byte per field, from byte 0x78).
bool markGraphics(const QString &path, const QList<ParadoxFieldLayout> &fields)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i].type != pxfGraphic)
            continue;
        // Each field takes two header bytes from 0x78, the type and then the size. Field 3's type
        // byte is therefore at 0x78 + 6 = 0x7E.
        file.seek(0x78 + 2 * i);
        const char type = char(pxfGraphic);
        // Only the type byte changes; the size byte keeps what the memo declaration wrote.
        file.write(&type, 1);
    }
    return true;
}

// Graphic fields count here too, because they are declared as memos.
bool needsBlobFile(const QList<ParadoxFieldLayout> &fields)
{
    for (const ParadoxFieldLayout &f : fields) {
        if (f.type == pxfMemoBLOb || f.type == pxfFmtMemoBLOb || f.type == pxfBLOb ||
            f.type == pxfGraphic)
            return true;
    }
    return false;
}

} // namespace

bool writeParadoxTable(const QString &path, const QList<ParadoxFieldLayout> &fields,
                       const QList<QVariantList> &rows, int codePage)
{
    return writeParadoxTable(
        path, fields, int(rows.size()), [&rows](int i) { return rows[i]; }, codePage);
}

bool writeParadoxTable(const QString &path, const QList<ParadoxFieldLayout> &fields, int rowCount,
                       const std::function<QVariantList(int)> &makeRow, int codePage)
{
    PX_boot();
    pxdoc_t *doc = PX_new2(&onError, nullptr, nullptr, nullptr);
    std::vector<pxfield_t> declared(size_t(fields.size()));
    for (int i = 0; i < fields.size(); ++i) {
        declared[size_t(i)].px_fname = copy(doc, fields[i].name);
        // Graphic fields are declared as memo blobs, and makeValue receives this declared type, so
        // graphic values are converted as memo bytes. markGraphics restores the graphic type
        // afterwards.
        declared[size_t(i)].px_ftype =
            char(fields[i].type == pxfGraphic ? pxfMemoBLOb : fields[i].type);
        declared[size_t(i)].px_flen = fields[i].length;
        declared[size_t(i)].px_fdc = 0;
    }
    // pxlib takes the field list over and frees it with the document.
    auto *owned = static_cast<pxfield_t *>(
        doc->malloc(doc, sizeof(pxfield_t) * declared.size(), "test"));
    memcpy(owned, declared.data(), sizeof(pxfield_t) * declared.size());
    if (PX_create_file(doc, owned, int(fields.size()), QFile::encodeName(path).constData(),
                       pxfFileTypNonIndexDB) < 0) {
        PX_delete(doc);
        QTest::qFail("pxlib could not create the table", __FILE__, __LINE__);
        return false;
    }
    // Set after the file is created and before any record is inserted.
    PX_set_value(doc, "codepage", float(codePage));
    if (needsBlobFile(fields)) {
        const QFileInfo info(path);
        // With the path /x/CLIENT.DB, the blob file is /x/CLIENT.MB.
        const QString blob = info.dir().filePath(info.completeBaseName() + QStringLiteral(".MB"));
        if (PX_set_blob_file(doc, QFile::encodeName(blob).constData()) < 0) {
            PX_close(doc);
            PX_delete(doc);
            QTest::qFail("pxlib could not create the blob file", __FILE__, __LINE__);
            return false;
        }
    }
    bool ok = true;
    // Rows are built one at a time, so a large table never has all its rows in memory at once.
    for (int r = 0; r < rowCount; ++r) {
        const QVariantList row = makeRow(r);
        std::vector<pxval_t *> values(size_t(fields.size()));
        for (int i = 0; i < fields.size(); ++i)
            values[size_t(i)] = makeValue(doc, declared[size_t(i)].px_ftype, row.value(i));
        // A refused record marks the write as failed, but later rows are still inserted.
        if (PX_insert_record(doc, values.data()) < 0)
            ok = false;
        // Only these types received a string from copy, so only they free one; every value's
        // struct is freed as well.
        for (pxval_t *v : values) {
            if (!v->isnull && (v->type == pxfAlpha || v->type == pxfMemoBLOb ||
                               v->type == pxfFmtMemoBLOb || v->type == pxfBLOb ||
                               v->type == pxfGraphic || v->type == pxfBytes))
                doc->free(doc, v->value.str.val);
            doc->free(doc, v);
        }
    }
    // markGraphics runs after the close so that it edits the finished file.
    PX_close(doc);
    PX_delete(doc);
    if (!ok) {
        QTest::qFail("pxlib refused a record", __FILE__, __LINE__);
        return false;
    }
    // Returns false when the file cannot be reopened for the header patch.
    return markGraphics(path, fields);
}

} // namespace testing
