#pragma once

#include "store/result.h"

#include <QFile>
#include <QIODevice>
#include <QString>

namespace printing {

// Writes a document (PDF, text report, semicolon export, HTML page, view file) so that a
// failure never leaves half a file nor harms the one it replaces: the bytes go to a new file
// beside the target, every write and the final flush to the disk are checked, and the new file
// takes the target's name only when complete. A target that exists and is no regular file (a
// printer device, a pipe) is written into instead. A file of the database is never a target.
//
//     DocumentFile out(path);
//     if (Result r = out.begin(); !r) ...
//     out.write(bytes);            // or a QPdfWriter on &out
//     if (Result r = out.commit(); !r) ...   // the target is untouched on failure
class DocumentFile final : public QIODevice
{
    Q_OBJECT
public:
    explicit DocumentFile(const QString &target, QObject *parent = nullptr);
    ~DocumentFile() override; // what was not committed is removed

    const QString &target() const { return m_target; }
    bool isDevice() const { return m_device; }

    store::Result begin();
    // Writes a block and sends it on at once: a printer port prints page by page.
    store::Result writePage(const QByteArray &bytes);
    store::Result commit();
    void discard();

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    store::Result failure(const QString &reason) const;
    QString finish(); // empty when the document is in place, else the reason

    QString m_target;
    QFile m_file; // the file beside the target, or the device itself
    bool m_device = false;
    bool m_writeFailed = false;
};

// Writes bytes to a document file in one go, with the checks above.
store::Result writeDocument(const QString &target, const QByteArray &bytes);

} // namespace printing
