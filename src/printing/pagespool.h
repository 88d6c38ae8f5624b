#pragma once

#include "printing/preparedreport.h"
#include "store/result.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QTemporaryFile>

#include <vector>

namespace printing {

// The pages of a report written one after the other to a temporary file and read back one at
// a time: a preview of thousands of pages holds a few numbers a page instead of the pages.
// What repeats from band to band (names, fonts, boxes relative to their band, pictures) is
// written once and referred to, so the file stays a fraction of the pages' size in memory.
// A page reads back exactly as it was written, to the last bit of every position.
class PageSpool
{
public:
    PageSpool();
    ~PageSpool();
    PageSpool(const PageSpool &) = delete;
    PageSpool &operator=(const PageSpool &) = delete;

    // Writes every page of the report: the pages it keeps, or those it lays out while drawn.
    // Answers the first failure, of the report's reads or of the file; the pages written
    // before it stay readable.
    store::Result write(const PreparedReport &report);
    void append(const PreparedPage &page);

    int pageCount() const { return int(m_pages.size()); }
    // The bytes written to the file.
    qint64 size() const { return m_end; }
    // The page as it was written; an empty page when it cannot be read back (status() tells).
    PreparedPage page(int index) const;
    // Hands the pages to the sink one after the other, while it answers true; fails when one
    // cannot be read back.
    store::Result replay(const PageSink &sink) const;
    // The first write or read of the file that failed.
    const store::Result &status() const { return m_status; }

private:
    class Reader;
    class Writer;

    struct Record
    {
        qint64 offset = 0;
        qint64 size = 0;
    };

    bool put(const QByteArray &bytes, Record &record);
    bool get(const Record &record, QByteArray &bytes) const;
    void fail(const QString &message) const;
    void damaged() const;
    int imageId(const QImage &image);
    QImage image(int id) const;

    mutable QTemporaryFile m_file;
    mutable store::Result m_status;
    std::vector<Record> m_pages;
    std::vector<Record> m_images;
    // The parts that repeat, each written once: its bytes and its number.
    QList<QByteArray> m_parts;
    QHash<QByteArray, quint32> m_partIds;
    // The last pictures written: a logo on every page is written once.
    QList<std::pair<QImage, int>> m_recentImages;
    qint64 m_end = 0;
    QByteArray m_buffer;
    QByteArray m_part;
};

} // namespace printing
