#pragma once

#include "store/result.h"

#include <QByteArrayView>
#include <QString>

namespace store {

// The fixed part of a Paradox file's header (tables, their indexes), little-endian.
struct ParadoxHeader
{
    int recordSize = 0;
    int headerSize = 0;
    int fileType = 0;   // 0 and 2 are tables; the others indexes
    int blockSize = 0;  // bytes
    qint64 records = 0; // as the header claims
    int fileBlocks = 0;
    int firstBlock = 0;
    int lastBlock = 0;
    int fieldCount = 0;
    int version = 0; // the file version byte
    bool isTable() const { return fileType == 0 || fileType == 2; }
};

// Reads the header's fixed part; false when the bytes cannot be the start of a Paradox file.
bool readParadoxHeader(QByteArrayView bytes, ParadoxHeader &header);

// Whether writing over the file would destroy stored data, judged by what the file holds, not
// by its name or folder: an SQLite database (its header), the rollback journal, write-ahead
// log, shared memory or record lock file beside one, or a Paradox file. A link is judged by
// what it leads to.
bool isDataFile(const QString &path);

// Refuses a document target that holds stored data (isDataFile, or a file of a database of
// this run), in the words every writer of documents shows. "-" is the standard output.
Result checkDocumentTarget(const QString &target);

} // namespace store
