#include "importing/csvfile.h"

#include "importing/codepage.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace importing {

namespace {

// A physical line of the file as bytes, without its line break.
struct RawLine
{
    QByteArray bytes;
    bool utf8Valid = true;
    bool ascii = true;
};

QList<RawLine> rawLines(const QByteArray &bytes)
{
    QList<RawLine> lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        RawLine line;
        line.bytes = bytes.mid(start, end - start);
        if (line.bytes.endsWith('\r'))
            line.bytes.chop(1);
        for (const char c : std::as_const(line.bytes)) {
            if (static_cast<uchar>(c) >= 0x80) {
                line.ascii = false;
                break;
            }
        }
        if (!line.ascii) {
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString text = utf8.decode(line.bytes); // decodes only once made a string
            line.utf8Valid = !utf8.hasError();
        }
        lines.append(line);
        start = end + 1;
    }
    return lines;
}

// UTF-8 when more lines read as UTF-8 with accents than lines that cannot: a Windows-1252
// file hardly ever holds a valid UTF-8 sequence, a UTF-8 file with a stray byte has many.
bool isUtf8File(const QList<RawLine> &lines)
{
    int valid = 0;
    int invalid = 0;
    for (const RawLine &line : lines) {
        if (line.ascii)
            continue;
        if (line.utf8Valid)
            ++valid;
        else
            ++invalid;
    }
    return valid >= invalid;
}

QString decodedLine(const RawLine &line, bool utf8)
{
    if (!utf8)
        return decodeCodePage(line.bytes, 1252);
    return QString::fromUtf8(line.bytes);
}

// Splits text into cells from the given state: `quoted` carries an open quote across lines.
void splitInto(const QString &text, QChar separator, QStringList &cells, QString &cell,
               bool &quoted)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"') && i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                cell += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == separator) {
            cells.append(cell);
            cell.clear();
        } else {
            cell += c;
        }
    }
}

} // namespace

QStringList splitCsvLine(const QString &line, QChar separator)
{
    QStringList cells;
    QString cell;
    bool quoted = false;
    splitInto(line, separator, cells, cell, quoted);
    cells.append(cell);
    return cells;
}

store::Result readCsvFile(const QString &path, qint64 maxBytes, QList<CsvRecord> &records)
{
    records.clear();
    const QFileInfo info(path);
    // A device or a pipe never ends, or ends anywhere: only a file is read.
    if (!info.exists())
        return store::Result::failure(QStringLiteral("%1: arquivo não encontrado").arg(path));
    if (!info.isFile())
        return store::Result::failure(
            QStringLiteral("%1: não é um arquivo comum; informe o arquivo da planilha").arg(path));
    if (info.size() > maxBytes)
        return store::Result::failure(
            QStringLiteral("%1: o arquivo tem %2 MiB, mais que o limite de %3 MiB")
                .arg(path)
                .arg(info.size() / (1024 * 1024))
                .arg(maxBytes / (1024 * 1024)));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return store::Result::failure(QStringLiteral("%1: %2").arg(path, file.errorString()));
    // Read no further than the limit even if the file grows meanwhile.
    QByteArray bytes = file.read(maxBytes + 1);
    if (bytes.size() > maxBytes)
        return store::Result::failure(QStringLiteral("%1: o arquivo passa do limite de %2 MiB")
                                          .arg(path)
                                          .arg(maxBytes / (1024 * 1024)));
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QList<RawLine> lines = rawLines(bytes);
    const bool utf8 = isUtf8File(lines);
    QChar separator = QLatin1Char(';');
    for (const RawLine &line : lines) {
        if (line.bytes.trimmed().isEmpty())
            continue;
        separator =
            line.bytes.count(';') >= line.bytes.count(',') ? QLatin1Char(';') : QLatin1Char(',');
        break;
    }
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].bytes.trimmed().isEmpty())
            continue;
        CsvRecord record;
        record.line = i + 1;
        QString cell;
        bool quoted = false;
        // A quoted cell may run over several lines of the file.
        for (;;) {
            const RawLine &line = lines[i];
            if (record.fault.isEmpty() && line.bytes.contains('\0'))
                record.fault = QStringLiteral("a linha %1 contém um caractere nulo").arg(i + 1);
            if (record.fault.isEmpty() && utf8 && !line.utf8Valid)
                record.fault =
                    QStringLiteral("a linha %1 tem um caractere que não é UTF-8, como o resto do "
                                   "arquivo; corrija-o e importe a linha de novo")
                        .arg(i + 1);
            splitInto(decodedLine(line, utf8), separator, record.cells, cell, quoted);
            if (!quoted || i + 1 >= lines.size())
                break;
            cell += QLatin1Char('\n');
            ++i;
        }
        record.cells.append(cell);
        if (quoted && record.fault.isEmpty())
            record.fault = QStringLiteral("aspas não fechadas até o fim do arquivo");
        records.append(record);
    }
    return {};
}

} // namespace importing
