#pragma once

#include "store/result.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

namespace importing {

// One field of a Paradox table as its header describes it.
struct ParadoxField
{
    QString name;
    int type = 0;   // pxlib's type code (pxfAlpha, pxfDate...)
    int length = 0; // bytes in the record
};

// Reads a Paradox table (.DB) and the memos and graphics of its blob file (.MB, found beside it
// in any letter case). Values come out as Qt values: text decoded from the file's code page,
// dates, times and timestamps as QDate, QTime and QDateTime, logicals as bool, numbers as
// qint64 or double, memos as text, graphics and binary blobs as bytes; an empty field is null.
class ParadoxTable
{
public:
    ParadoxTable();
    ~ParadoxTable();
    ParadoxTable(const ParadoxTable &) = delete;
    ParadoxTable &operator=(const ParadoxTable &) = delete;

    // Fails with a message naming the file when it is not a readable Paradox table.
    store::Result open(const QString &path);
    void close();

    const QList<ParadoxField> &fields() const { return m_fields; }
    int rowCount() const { return m_rowCount; }
    int codePage() const { return m_codePage; }
    // Whether the file has a blob file beside it.
    bool hasBlobFile() const { return m_hasBlobFile; }

    // The values of one row (0-based), in field order.
    store::Result readRow(int row, QVariantList &values);

private:
    store::Result blobValue(int row, const ParadoxField &field, const char *data,
                            QByteArray &bytes) const;

    struct Handle;
    store::Result mapRecords(Handle &handle) const;
    std::unique_ptr<Handle> m_handle;
    QString m_path;
    QList<ParadoxField> m_fields;
    int m_rowCount = 0;
    int m_codePage = 0;
    bool m_hasBlobFile = false;
};

// The blob file that goes with a table file: the same name with .MB in any letter case;
// empty when there is none.
QString blobFileBeside(const QString &tablePath);

} // namespace importing
