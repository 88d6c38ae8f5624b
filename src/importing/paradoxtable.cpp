/*
 * Reads a Paradox table file row by row for the importer. open first checks the header and the
 * chain of data blocks itself with structureFault, then lets pxlib parse the header and fields. It
 * maps the whole file into memory, and mapRecords follows the block chain to record where each
 * record starts; a .MB file beside the table is loaded whole for blobs. readRow copies one record
 * out of the mapping and decodes its fields in header order, using pxlib's value readers and
 * blobValue. All per-file state lives in a Handle that close or the next open discards, so readRow
 * needs a successful open first.
 */
#include "importing/paradoxtable.h"

#include "importing/codepage.h"
#include "store/datafile.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>

#include "importing/pxlib.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace importing {

namespace {

// Paradox counts days from 1 January of year 1; pxlib's day numbers count from 4714 BC.
constexpr long paradoxDayOffset = 1721425;
// Milliseconds in a day (24 × 3600 × 1000), used to split a timestamp into a day number and a time
// of day.
constexpr double msPerDay = 86400000.0;

// Shifts a Paradox day number onto pxlib's serial days before converting; for example, day 1
// becomes serial day 1721426, which is 1 January of year 1.
QDate dateOfDay(long day)
{
    int year = 0;
    int month = 0;
    int dayOfMonth = 0;
    PX_SdnToGregorian(day + paradoxDayOffset, &year, &month, &dayOfMonth);
    return QDate(year, month, dayOfMonth);
}

// The largest file a Paradox table can be: its header and 65535 blocks of 32 KiB.
constexpr qint64 largestTable = 0x10000 + 65535LL * 32 * 1024;

// Whether the header and the chain of data blocks agree with each other and with the file's
// size, read by us before the file reaches pxlib: pxlib follows the chain without bounds and
// trusts the header's counts. Every count is bounded by the size of the file.
QString structureFault(QFile &file, qint64 &records)
{
    const qint64 size = file.size();
    // A file larger than any table can be, 65536 + 65535 × 32768 = 2,147,516,416 bytes, is refused
    // before its header is read.
    if (size > largestTable)
        return QStringLiteral("arquivo grande demais para uma tabela Paradox");
    // At most 64 KiB is read. The header size is checked against what was read, which keeps the
    // field list and names read below inside head.
    const QByteArray head = file.read(0x10000);
    store::ParadoxHeader header;
    if (!store::readParadoxHeader(head, header) || !header.isTable())
        return QStringLiteral("não é uma tabela Paradox");
    if (header.headerSize > size || header.headerSize > head.size())
        return QStringLiteral("arquivo truncado no cabeçalho");
    // The field list: type and size of each field, after the fixed part of the header.
    const qint64 fieldList = header.version <= 4 ? 0x58 : 0x78;
    // Each field takes two bytes of the field list; for example, 12 fields starting at 0x78 need
    // the header to reach at least 0x78 + 24.
    if (fieldList + 2LL * header.fieldCount > header.headerSize)
        return QStringLiteral("cabeçalho: %1 campos não cabem nele").arg(header.fieldCount);
    int recordSize = 0;
    for (int i = 0; i < header.fieldCount; ++i) {
        const int type = static_cast<uchar>(head[fieldList + 2 * i]);
        const int length = static_cast<uchar>(head[fieldList + 2 * i + 1]);
        // A type of 0, a type past the last one pxlib knows, or a zero length makes the field
        // unreadable; the lengths must also add up to the header's record size.
        if (type == 0 || type > pxfBytes || length == 0)
            return QStringLiteral("cabeçalho: campo %1 ilegível").arg(i + 1);
        recordSize += length;
    }
    if (recordSize != header.recordSize)
        return QStringLiteral("cabeçalho: registro de %1 bytes com campos de %2")
            .arg(header.recordSize)
            .arg(recordSize);
    // Each name in the header ends in a zero byte.
    const QByteArrayView names = QByteArrayView(head)
                                     .sliced(fieldList + 2 * header.fieldCount)
                                     .first(header.headerSize - fieldList - 2 * header.fieldCount);
    // The name area runs from the end of the field list to the end of the header; fewer zero bytes
    // there than fields means some name never ends.
    if (names.count('\0') < header.fieldCount)
        return QStringLiteral("cabeçalho: nomes dos campos ilegíveis");
    const qint64 blockSize = header.blockSize;
    if (6 + qint64(header.recordSize) > blockSize)
        return QStringLiteral("cabeçalho: registro maior que o bloco");
    // Every block the header counts must be in the file: a 2048-byte header with 10 blocks of 2048
    // bytes needs at least 22,528 bytes.
    if (header.headerSize + qint64(header.fileBlocks) * blockSize > size)
        return QStringLiteral("arquivo truncado: %1 blocos no cabeçalho, %2 no arquivo")
            .arg(header.fileBlocks)
            .arg((size - header.headerSize) / blockSize);
    // The header's record count may not exceed what the data part of the file could hold at the
    // record size.
    if (header.records > (size - header.headerSize) / header.recordSize)
        return QStringLiteral("cabeçalho: %1 registros não cabem no arquivo").arg(header.records);
    // The chain visits each block at most once.
    std::vector<bool> visited(size_t(header.fileBlocks) + 1, false);
    qint64 counted = 0;
    // A table with no records has no chain to follow. Block numbers start at 1, so index 0 of
    // visited is unused.
    qint64 block = header.records > 0 ? header.firstBlock : 0;
    while (block != 0) {
        // A block number past the file's blocks, or one already visited, stops the check, so a
        // looping chain cannot run forever.
        if (block > header.fileBlocks || visited[size_t(block)])
            return QStringLiteral("encadeamento dos blocos inválido no bloco %1").arg(block);
        visited[size_t(block)] = true;
        if (!file.seek(header.headerSize + (block - 1) * blockSize))
            return file.errorString();
        const QByteArray blockHead = file.read(6);
        if (blockHead.size() != 6)
            return QStringLiteral("arquivo truncado no bloco %1").arg(block);
        const auto *b = reinterpret_cast<const uchar *>(blockHead.constData());
        // Bytes 4–5 hold the signed count of bytes used less one record. With 50-byte records, a
        // value of 100 means 3 records, and a negative value means an empty block.
        const qint64 used = qFromLittleEndian<qint16>(b + 4);
        const qint64 inBlock = used >= 0 ? used / header.recordSize + 1 : 0;
        if (6 + inBlock * header.recordSize > blockSize)
            return QStringLiteral("bloco %1 ilegível").arg(block);
        counted += inBlock;
        block = qFromLittleEndian<quint16>(b);
    }
    // The records found along the chain must equal the header's count; mapRecords later checks
    // this count again against pxlib's.
    if (counted != header.records)
        return QStringLiteral("%1 registros nos blocos, %2 no cabeçalho")
            .arg(counted)
            .arg(header.records);
    records = counted;
    return {};
}

} // namespace

struct ParadoxTable::Handle
{
    // Owned by the Handle. The destructor closes and deletes it, and open deletes and nulls it
    // itself when PX_open_file fails, so an unopened file is never closed.
    pxdoc_t *doc = nullptr;
    QString lastError;
    std::vector<char> record;
    QByteArray blobs; // the whole blob file: memos and graphics are read from it by offset
    // The table file mapped into memory and where each record starts in it: reading a
    // record is then a copy, not a seek and a read.
    QFile file;
    // Points into file's mapping, which stays valid only while file is open, so the Handle must
    // outlive every read.
    const uchar *mapped = nullptr;
    // Offsets in the order the block chain visits the records: row n of readRow is the n-th record
    // met along the chain.
    std::vector<qint64> recordOffsets;
    QString blobPath;

    ~Handle()
    {
        if (doc) {
            PX_close(doc);
            PX_delete(doc);
        }
    }

    // A value pxlib allocated for us.
    void release(char *value)
    {
        if (value)
            doc->free(doc, value);
    }

    // Registered through PX_new3 with the Handle as its data; it keeps the latest message so that
    // a failed PX_open_file can report pxlib's reason.
    static void onError(pxdoc_t *, int, const char *message, void *data)
    {
        static_cast<Handle *>(data)->lastError = QString::fromLocal8Bit(message).trimmed();
    }
};

// Looks in the table's folder for a file with exactly the same complete base name and an mb suffix
// in any case; returns empty when there is none.
QString blobFileBeside(const QString &tablePath)
{
    const QFileInfo table(tablePath);
    const QString base = table.completeBaseName();
    const QDir dir = table.dir();
    for (const QString &name : dir.entryList(QDir::Files)) {
        const QFileInfo candidate(name);
        if (candidate.completeBaseName() == base &&
            candidate.suffix().compare(QStringLiteral("mb"), Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    }
    return {};
}

ParadoxTable::ParadoxTable()
{
    // pxlib is booted on the first construction only; later tables reuse it.
    static const bool booted = [] {
        PX_boot();
        return true;
    }();
    Q_UNUSED(booted);
}

ParadoxTable::~ParadoxTable() = default;

void ParadoxTable::close()
{
    // Destroying the Handle closes pxlib's document and unmaps the file, so readRow afterwards
    // fails with the not-open message.
    m_handle.reset();
    m_fields.clear();
    m_rowCount = 0;
    m_codePage = 0;
    m_hasBlobFile = false;
}

store::Result ParadoxTable::open(const QString &path)
{
    // Any earlier table is dropped first; m_handle is set only at the end, so a failed open leaves
    // readRow refusing to read.
    close();
    m_path = path;
    const QFileInfo info(path);
    if (!info.isFile())
        return store::Result::failure(
            QStringLiteral("%1: não é um arquivo comum; só arquivos são importados").arg(path));
    {
        // The structure check uses its own QFile inside a block, which closes the file before
        // pxlib opens the same path.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return store::Result::failure(QStringLiteral("%1: %2").arg(path, file.errorString()));
        qint64 records = 0;
        if (const QString fault = structureFault(file, records); !fault.isEmpty())
            return store::Result::failure(
                QStringLiteral("%1: tabela danificada (%2)").arg(path, fault));
    }
    auto handle = std::make_unique<Handle>();
    handle->doc = PX_new3(&Handle::onError, nullptr, nullptr, nullptr, handle.get());
    if (!handle->doc)
        return store::Result::failure(QStringLiteral("%1: memória insuficiente").arg(path));
    handle->doc->warnings = 0;
    const QByteArray localPath = QFile::encodeName(path);
    if (PX_open_file(handle->doc, localPath.constData()) < 0) {
        const QString reason = handle->lastError.isEmpty()
                                   ? QStringLiteral("não é uma tabela Paradox legível")
                                   : handle->lastError;
        // The document is deleted without PX_close and nulled, so the Handle's destructor does
        // nothing more with it.
        PX_delete(handle->doc);
        handle->doc = nullptr;
        return store::Result::failure(QStringLiteral("%1: %2").arg(path, reason));
    }
    const pxhead_t *head = handle->doc->px_head;
    const int fieldCount = PX_get_num_fields(handle->doc);
    const pxfield_t *fields = PX_get_fields(handle->doc);
    if (!head || fieldCount <= 0 || !fields)
        return store::Result::failure(QStringLiteral("%1: cabeçalho da tabela ilegível").arg(path));
    int recordSize = 0;
    for (int i = 0; i < fieldCount; ++i) {
        ParadoxField field;
        field.name = decodeCodePage(QByteArray(fields[i].px_fname), head->px_doscodepage);
        field.type = static_cast<unsigned char>(fields[i].px_ftype);
        field.length = fields[i].px_flen;
        recordSize += field.length;
        m_fields.append(field);
    }
    // The declared fields must fit in pxlib's record size, which keeps readRow's walk through the
    // fields inside the record buffer.
    if (recordSize > PX_get_recordsize(handle->doc))
        return store::Result::failure(QStringLiteral("%1: cabeçalho da tabela ilegível").arg(path));
    handle->record.resize(size_t(PX_get_recordsize(handle->doc)));
    m_rowCount = PX_get_num_records(handle->doc);
    // This runs before the Handle is stored; on failure the local Handle takes the document and
    // the mapping with it.
    if (const store::Result r = mapRecords(*handle); !r)
        return r;
    m_codePage = head->px_doscodepage;
    const QString blob = blobFileBeside(path);
    if (!blob.isEmpty()) {
        QFile file(blob);
        if (!file.open(QIODevice::ReadOnly))
            return store::Result::failure(QStringLiteral("%1: %2").arg(blob, file.errorString()));
        handle->blobs = file.readAll();
        handle->blobPath = blob;
        m_hasBlobFile = true;
    }
    m_handle = std::move(handle);
    return {};
}

// A blob field ends with a 10-byte pointer into the blob file (offset, length, modification
// number; little-endian); what comes before it (the leader) holds the blob's first bytes. The
// low byte of the offset is the blob's slot in a block shared by small blobs, or 0xFF for a
// block of its own.
store::Result ParadoxTable::blobValue(int row, const ParadoxField &field, const char *data,
                                      QByteArray &bytes) const
{
    bytes.clear();
    // The last 10 bytes of the field are the pointer; for example, a 20-byte memo field keeps the
    // blob's first 10 bytes before it. A field shorter than the pointer yields no bytes.
    const int leader = field.length - 10;
    if (leader < 0)
        return {};
    const auto *pointer = reinterpret_cast<const uchar *>(data + leader);
    const quint32 offset = qFromLittleEndian<quint32>(pointer);
    const quint32 length = qFromLittleEndian<quint32>(pointer + 4);
    // A length of 0 means no blob: the bytes stay empty, and readRow leaves the field null.
    if (length == 0)
        return {};
    const auto unreadable = [&](const QString &why) {
        return store::Result::failure(QStringLiteral("%1: registro %2, campo %3: %4")
                                          .arg(m_path)
                                          .arg(row + 1)
                                          .arg(field.name, why));
    };
    // Offset 0 means the whole blob sits in the leader, so its length must fit there.
    if (offset == 0) {
        if (length > quint32(leader))
            return unreadable(QStringLiteral("memorando sem arquivo .MB"));
        bytes = QByteArray(data, int(length));
        return {};
    }
    const QByteArray &file = m_handle->blobs;
    if (file.isEmpty())
        return unreadable(QStringLiteral("o arquivo .MB da tabela não foi encontrado"));
    // The offset splits into a block and a slot; for example, 0x1203 gives block 0x1200 (4608) and
    // slot 3.
    const qint64 block = offset & 0xFFFFFF00u;
    const int slot = int(offset & 0xFFu);
    // Every read from the blob file goes through this range check against the loaded bytes.
    const auto at = [&](qint64 position, qint64 size) {
        return position >= 0 && size >= 0 && position + size <= file.size();
    };
    const auto *base = reinterpret_cast<const uchar *>(file.constData());
    qint64 start = 0;
    if (slot == 0xFF) {
        // A block of its own: type 2, then chunk count, length and modification number.
        if (!at(block, 9) || base[block] != 2)
            return unreadable(QStringLiteral("arquivo .MB danificado"));
        start = block + 9;
    } else {
        // A shared block: type 3, then from byte 12 a table of 64 five-byte slots
        // (data offset in 16-byte units, ...).
        const qint64 entry = block + 12 + qint64(slot) * 5;
        // For slot 3 of block 4608, the entry is at 4608 + 12 + 15 = 4635; if its first byte is 5,
        // the data starts at 4608 + 5 × 16 = 4688.
        if (slot >= 64 || !at(block, 12) || base[block] != 3 || !at(entry, 5))
            return unreadable(QStringLiteral("arquivo .MB danificado"));
        start = block + qint64(base[entry]) * 16;
    }
    if (!at(start, length))
        return unreadable(QStringLiteral("arquivo .MB danificado"));
    bytes = file.mid(start, length);
    return {};
}

// The data blocks follow the header, each of the table's block size: a 6-byte head (next
// block, previous block, bytes of records less one record; little-endian) and the records.
// They are chained from the first block; only the chain says which blocks hold records.
store::Result ParadoxTable::mapRecords(Handle &handle) const
{
    const auto damaged = [this](const QString &why) {
        return store::Result::failure(QStringLiteral("%1: tabela danificada (%2)").arg(m_path, why));
    };
    handle.file.setFileName(m_path);
    if (!handle.file.open(QIODevice::ReadOnly))
        return store::Result::failure(QStringLiteral("%1: %2").arg(m_path, handle.file.errorString()));
    const qint64 size = handle.file.size();
    // The mapping stays in the Handle together with the open QFile; an empty file cannot be mapped
    // and counts as damaged.
    handle.mapped = size > 0 ? handle.file.map(0, size) : nullptr;
    if (!handle.mapped)
        return damaged(QStringLiteral("arquivo vazio ou ilegível"));
    const pxhead_t *head = handle.doc->px_head;
    // The header gives the block size in KiB, so a value of 4 means blocks of 4096 bytes.
    const qint64 blockSize = qint64(head->px_maxtablesize) * 1024;
    const qint64 recordSize = head->px_recordsize;
    if (blockSize <= 6 || recordSize <= 0 || head->px_headersize <= 0)
        return damaged(QStringLiteral("cabeçalho"));
    // The header's count was checked against the file, but the file's size is the bound.
    handle.recordOffsets.reserve(size_t(std::clamp<qint64>(m_rowCount, 0, size / recordSize)));
    qint64 block = head->px_firstblock;
    // The visited counter caps the walk at the file's block count plus one, so a looping chain is
    // reported instead of followed; an empty table skips the walk.
    for (qint64 visited = 0; block != 0 && m_rowCount > 0; ++visited) {
        // Blocks are numbered from 1 and follow right after the header.
        const qint64 start = head->px_headersize + (block - 1) * blockSize;
        if (visited > qint64(head->px_fileblocks) || block < 0 || start + 6 > size)
            return damaged(QStringLiteral("bloco %1").arg(block));
        const uchar *b = handle.mapped + start;
        const qint64 next = qFromLittleEndian<quint16>(b);
        const qint64 used = qFromLittleEndian<qint16>(b + 4);
        const qint64 records = used >= 0 ? used / recordSize + 1 : 0;
        if (start + 6 + records * recordSize > size || 6 + records * recordSize > blockSize)
            return damaged(QStringLiteral("bloco %1").arg(block));
        for (qint64 i = 0; i < records; ++i)
            handle.recordOffsets.push_back(start + 6 + i * recordSize);
        block = next;
    }
    // The chain must give exactly pxlib's record count, so every row below rowCount has an offset.
    if (qint64(handle.recordOffsets.size()) != m_rowCount) {
        return damaged(QStringLiteral("%1 registros nos blocos, %2 no cabeçalho")
                           .arg(handle.recordOffsets.size())
                           .arg(m_rowCount));
    }
    return {};
}

store::Result ParadoxTable::readRow(int row, QVariantList &values)
{
    values.clear();
    if (!m_handle)
        return store::Result::failure(QStringLiteral("Tabela Paradox não aberta."));
    pxdoc_t *doc = m_handle->doc;
    char *record = m_handle->record.data();
    if (row < 0 || size_t(row) >= m_handle->recordOffsets.size())
        return store::Result::failure(
            QStringLiteral("%1: registro %2 inexistente").arg(m_path).arg(row + 1));
    // The record is copied from the mapping into the Handle's buffer, which has pxlib's record
    // size, and the fields are decoded from that copy.
    memcpy(record, m_handle->mapped + m_handle->recordOffsets[size_t(row)],
           m_handle->record.size());
    values.reserve(m_fields.size());
    char *data = record;
    // Fields are taken in header order, each starting at the sum of the earlier lengths, and each
    // one appends one value, null when empty, so values[i] matches fields()[i].
    for (const ParadoxField &field : std::as_const(m_fields)) {
        QVariant value;
        const int len = field.length;
        switch (field.type) {
        case pxfAlpha: {
            // Text is padded with zero bytes; none at all is an empty field.
            const auto *end = static_cast<const char *>(memchr(data, 0, size_t(len)));
            const int size = end ? int(end - data) : len;
            if (size > 0)
                value = decodeCodePage(QByteArrayView(data, size), m_codePage);
            break;
        }
        case pxfDate: {
            long day = 0;
            // pxlib's readers return a positive count only when a value is stored; otherwise the
            // QVariant stays null.
            if (PX_get_data_long(doc, data, len, &day) > 0)
                value = dateOfDay(day);
            break;
        }
        case pxfShort: {
            short number = 0;
            if (PX_get_data_short(doc, data, len, &number) > 0)
                value = qint64(number);
            break;
        }
        case pxfLong:
        case pxfAutoInc: {
            long number = 0;
            if (PX_get_data_long(doc, data, len, &number) > 0)
                value = qint64(number);
            break;
        }
        case pxfCurrency:
        case pxfNumber: {
            double number = 0;
            if (PX_get_data_double(doc, data, len, &number) > 0)
                value = number;
            break;
        }
        case pxfLogical: {
            char flag = 0;
            if (PX_get_data_byte(doc, data, len, &flag) > 0)
                value = flag != 0;
            break;
        }
        case pxfTime: {
            long ms = 0;
            if (PX_get_data_long(doc, data, len, &ms) > 0)
                value = QTime::fromMSecsSinceStartOfDay(int(ms));
            break;
        }
        case pxfTimestamp: {
            double ms = 0;
            if (PX_get_data_double(doc, data, len, &ms) > 0) {
                // A timestamp is milliseconds counted in Paradox days: 2 × 86,400,000 + 3,600,000
                // gives day 2 and 3,600,000 ms, which is 01:00 on 2 January of year 1. The rest of
                // the day is rounded to whole milliseconds.
                const double days = std::floor(ms / msPerDay);
                const int inDay = int(std::llround(ms - days * msPerDay));
                value = QDateTime(dateOfDay(long(days)), QTime::fromMSecsSinceStartOfDay(inDay));
            }
            break;
        }
        case pxfBCD: {
            char *text = nullptr;
            // pxlib returns the BCD value as text it allocates; the text is read as a double, and
            // release runs whether or not a value came back.
            if (PX_get_data_bcd(doc, reinterpret_cast<unsigned char *>(data), len, &text) > 0 &&
                text)
                value = QString::fromLatin1(text).toDouble();
            m_handle->release(text);
            break;
        }
        case pxfBytes: {
            char *bytes = nullptr;
            if (PX_get_data_bytes(doc, data, len, &bytes) > 0 && bytes)
                value = QByteArray(bytes, len);
            m_handle->release(bytes);
            break;
        }
        case pxfMemoBLOb:
        case pxfFmtMemoBLOb:
        case pxfBLOb:
        case pxfOLE:
        case pxfGraphic: {
            QByteArray bytes;
            if (const store::Result r = blobValue(row, field, data, bytes); !r)
                return r;
            if (bytes.isEmpty())
                break;
            // Memos are text in the table's code page; the other blob types stay raw bytes, and an
            // empty blob leaves the field null.
            if (field.type == pxfMemoBLOb || field.type == pxfFmtMemoBLOb)
                value = decodeCodePage(bytes, m_codePage);
            else
                value = bytes; // stored as the previous system stored them
            break;
        }
        default:
            return store::Result::failure(
                QStringLiteral("%1: campo %2 de tipo desconhecido (%3)")
                    .arg(m_path, field.name)
                    .arg(field.type));
        }
        values.append(value);
        data += len;
    }
    return {};
}

} // namespace importing
