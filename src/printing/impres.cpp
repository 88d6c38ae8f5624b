/*
 * Runs the character-grid print engine behind impres(): the report writes texts into a page of
 * cells with ImpEscreve. Each closed page either goes as Windows-1252 text to a DocumentFile or,
 * in graphic mode ('G'), is drawn cell by cell on a QPrinter. ImpAbre chooses the output from
 * ImpModo and ImpDestino, ImpCabecalho and ImpFechaPagina close each page and start the next, and
 * ImpFinaliza commits the file, then shows it, opens it in a browser or sends it to a print queue.
 * The first failure is shown once; after it, later page and finishing steps answer false.
 */
#include "printing/impres.h"

#include "printing/documentfile.h"
#include "printing/textoutput.h"
#include "printing/textviewer.h"
#include "printing/tipoimpr.h"
#include "shell/session.h"
#include "store/prompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QUrl>

#include <algorithm>

namespace printing {

namespace {

// One shared single-space cell, used both for padding and for any cell outside the grid.
const QString &blankCell()
{
    static const QString blank(QLatin1Char(' '));
    return blank;
}

QString lptDefault()
{
    return QStringLiteral("LPT1");
}

// Windows-1252 bytes; a character the code page lacks prints as "?" rather than as a control
// code the printer would act on.
QByteArray toWindows1252(const QString &text)
{
    // The whole text is encoded at once; only when some character fails is it encoded again one
    // character at a time.
    QStringEncoder encoder("windows-1252");
    QByteArray bytes = encoder.encode(text);
    if (!encoder.hasError())
        return bytes;
    bytes.clear();
    for (const QChar c : text) {
        // A fresh encoder for each character, so one failure does not mark the characters after it
        // as failed.
        QStringEncoder one("windows-1252");
        const QByteArray b = one.encode(QString(c));
        bytes += one.hasError() ? QByteArray("?") : b;
    }
    return bytes;
}

// Our own view files only: other programs share the temporary folder.
const QRegularExpression &viewFilePattern()
{
    // Matches the names viewFileName makes and the .html pages derived from them, so
    // removeOldViewFiles deletes nothing else.
    static const QRegularExpression pattern(QStringLiteral("^TMP[0-9]+\\.(IMP|html)$"));
    return pattern;
}

} // namespace

QString viewFileName(const QDateTime &moment)
{
    // The day number from the fixed epoch is followed by the day's fraction in digits. At noon
    // 0.500000000000000 loses its trailing zeros to 0.5 and its point to 05, giving
    // TMP<day>05.IMP; at midnight the fraction becomes 0.
    const qint64 serial = QDate(1899, 12, 30).daysTo(moment.date());
    const double fraction = moment.time().msecsSinceStartOfDay() / 86400000.0;
    QString fractionText = QString::number(fraction, 'f', 15);
    while (fractionText.endsWith(QLatin1Char('0')) && fractionText.size() > 1)
        fractionText.chop(1);
    fractionText.remove(QLatin1Char('.'));
    fractionText.remove(QLatin1Char(','));
    return QStringLiteral("TMP") + QString::number(serial) + fractionText + QStringLiteral(".IMP");
}

// Every line exists from the start; a line's cells are added only when it is written.
L_Impres::L_Impres() : m_lines(MaxLinhas) {}

L_Impres::~L_Impres() = default;

L_Impres &impres()
{
    static L_Impres instance;
    return instance;
}

QDateTime L_Impres::now() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

QString L_Impres::temporaryFolder() const
{
    return m_temporaryFolder.isEmpty() ? QDir::tempPath() : m_temporaryFolder;
}

QString L_Impres::outputPath() const
{
    return m_file ? m_file->target() : QString();
}

QPrinter &L_Impres::impressora()
{
    if (!m_printer) {
        // Created on first use and then kept, so printer settings chosen once stay for later
        // reports.
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // The program's engine outlives the application object; its printer must not.
        if (this == &impres())
            qAddPostRoutine([] { impres().m_printer.reset(); });
    }
    return *m_printer;
}

void L_Impres::ImpEscolheDestino()
{
    // A dialog closed in this same turn of the event loop is on its way out.
    if (foTipoImpr && !foTipoImpr->testAttribute(Qt::WA_DeleteOnClose))
        foTipoImpr.clear();
    // Otherwise the dialog still open is reused and handed this engine again.
    if (!foTipoImpr)
        foTipoImpr = new TfoTipoImpr;
    foTipoImpr->setImpres(*this);
    prompt::showModal(foTipoImpr);
}

void L_Impres::proposeTextModeIfUnchosen()
{
    if (ImpModo.isNull())
        ImpModo = QLatin1Char('T');
}

void L_Impres::ImpLimpaPagina()
{
    // Only lines recorded in m_written are cleared, so clearing costs the lines written, not all
    // MaxLinhas.
    for (int index : m_written)
        m_lines[size_t(index)].clear();
    m_written.clear();
}

void L_Impres::ImpEscreve(int linha, int coluna, const QString &texto)
{
    // Empty texts and lines outside 1..MaxLinhas are dropped; columns count from 1.
    if (texto.isEmpty() || linha < 1 || linha > MaxLinhas)
        return;
    // A text led by a control code is one cell: the printer consumes it without moving.
    const bool control = texto.at(0).unicode() < 32;
    const int length = control ? 1 : int(texto.size());
    std::vector<QString> &cells = m_lines[size_t(linha - 1)];
    // Worked: column -2 with "ABCDE" gives last = 2; columns -2 to 0 are skipped and columns 1 and
    // 2 get "D" and "E". A text ending left of column 1 is dropped whole.
    const int last = std::min(coluna + length - 1, int(MaxColunas));
    if (last < 1)
        return;
    // A line's first write records it for ImpLimpaPagina.
    if (cells.empty())
        m_written.push_back(linha - 1);
    // Gaps before the new text are padded with single spaces, so every cell up to the last one
    // written holds a string.
    if (int(cells.size()) < last)
        cells.resize(size_t(last), blankCell());
    for (int i = 0; i < length; ++i) {
        const int column = coluna + i;
        if (column < 1 || column > MaxColunas)
            continue;
        cells[size_t(column - 1)] = control ? texto : QString(texto.at(i));
    }
}

QString L_Impres::cell(int linha, int coluna) const
{
    if (linha < 1 || linha > MaxLinhas || coluna < 1)
        return blankCell();
    const std::vector<QString> &cells = m_lines[size_t(linha - 1)];
    return coluna <= int(cells.size()) ? cells[size_t(coluna - 1)] : blankCell();
}

bool L_Impres::ImpCabecalho(const QString &titulo, const QString &subtitulo)
{
    // The previous page goes out first; on the first call ImpPagina is 0, so nothing is written
    // and the count becomes 1.
    const bool emitted = ImpFechaPagina();
    ImpLimpaPagina();
    const shell::Session &s = shell::session();
    // Date, time and page number start 15 columns before the right edge.
    const int right = ImpColunas - 15;
    const QDateTime moment = now();
    ImpEscreve(1, 1, s.SistemaAtual + QLatin1Char(':') + s.NomeEmpresa);
    ImpEscreve(1, right, QStringLiteral("DATA.:") + moment.date().toString(u"dd/MM/yyyy"));
    ImpEscreve(2, 1, QStringLiteral("SISTEMA: NORVAK INFORMATICA LTDA"));
    ImpEscreve(2, right, QStringLiteral("HORA.:  ") + moment.time().toString(u"hh:mm:ss"));
    ImpEscreve(3, 1, titulo);
    // The page number is zero-padded to ten digits: page 3 prints as PAG..:0000000003.
    ImpEscreve(3, right,
               QStringLiteral("PAG..:") +
                   QStringLiteral("%1").arg(ImpPagina, 10, 10, QLatin1Char('0')));
    ImpLinha = 4;
    if (!subtitulo.isEmpty()) {
        ImpEscreve(4, 1, subtitulo);
        ImpLinha = 5;
    }
    ImpEscreve(ImpLinha, 1, QString(std::max(ImpColunas, 0), QLatin1Char('-')));
    return emitted;
}

QByteArray L_Impres::textPage() const
{
    QString text;
    // With a compression code set, each page starts with it followed by ESC '2'.
    if (!ImpCodCompressao.isEmpty())
        text += ImpCodCompressao + QChar(0x1B) + QLatin1Char('2');
    for (int line = 1; line <= ImpLinhasPag; ++line) {
        QString joined;
        for (int column = 1; column <= ImpColunas; ++column) {
            const QString c = cell(line, column);
            // A cell holding only 0x1A ends the line; the cells after it are not printed.
            if (c.size() == 1 && c.at(0).unicode() == 0x1A)
                break;
            joined += c;
        }
        // An empty or all-space line prints as one space. Each line ends in CR LF, so every page
        // is exactly ImpLinhasPag lines.
        if (QString(joined).remove(QLatin1Char(' ')).isEmpty())
            joined = blankCell();
        text += joined + QStringLiteral("\r\n");
    }
    return toWindows1252(text);
}

bool L_Impres::fail(const QString &message)
{
    // Only the first failure is shown; m_failed stays set until the next ImpAbre.
    if (!m_failed)
        prompt::error(message);
    m_failed = true;
    return false;
}

bool L_Impres::ImpAbre()
{
    m_failed = false;
    m_file.reset();
    m_reads.reset();
    m_target = Target::None;
    // Graphic mode opens no file: pages go to the printer through m_queueJobs.
    if (ImpModo == QLatin1Char('G')) {
        m_queueJobs.start(impressora());
        return true;
    }
    QString path;
    if (ImpDestino == QLatin1Char('V') || ImpDestino == QLatin1Char('@')) {
        // A browser page is made from the same text file when the report ends.
        m_target = ImpDestino == QLatin1Char('V') ? Target::View : Target::Browser;
        const QString name = viewFileName(now());
        // Earlier view files are removed except those sharing the new name's first eight
        // characters, "TMP" and five digits, which for a five-digit day number are that day's
        // files.
        removeOldViewFiles(name.left(8));
        path = QDir(temporaryFolder()).filePath(name);
        m_outputName = path;
        if (m_target == Target::View)
            ImpSaida = path;
    } else {
        m_outputName = ImpSaida.isEmpty() ? lptDefault() : ImpSaida;
        // Only a bare name, with no slash or backslash, can be a print queue; a name with a path
        // is written as a file.
        const bool queue = !m_outputName.contains(QLatin1Char('/')) &&
                           !m_outputName.contains(QLatin1Char('\\')) &&
                           textOutputPlatform().isPrintQueue(m_outputName);
        if (queue) {
            // The queue gets the whole report at the end, byte for byte.
            m_target = Target::Queue;
            // The spool file is named by process id and milliseconds, so runs do not collide;
            // ImpFinaliza removes it after sending.
            path = QDir(temporaryFolder())
                       .filePath(QStringLiteral("norvak-%1-%2.prn")
                                     .arg(QCoreApplication::applicationPid())
                                     .arg(now().toMSecsSinceEpoch()));
        } else {
            m_target = Target::File;
            path = m_outputName;
        }
    }
    // A file is written beside its name and put in place when the report ends; a printer
    // port receives each page as it is made.
    m_file = std::make_unique<DocumentFile>(path);
    if (const store::Result begun = m_file->begin(); !begun) {
        m_file.reset();
        return fail(QStringLiteral("Não foi possível abrir a saída de impressão \"%1\":\r%2")
                        .arg(m_outputName, begun.message()));
    }
    // Read results are collected from here on; ImpFinaliza refuses to commit if one failed.
    m_reads.emplace();
    return true;
}

void L_Impres::removeOldViewFiles(const QString &keepPrefix) const
{
    QDir folder(temporaryFolder());
    const QStringList names = folder.entryList(QDir::Files | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        if (viewFilePattern().match(name).hasMatch() && !name.startsWith(keepPrefix))
            folder.remove(name);
    }
}

bool L_Impres::ImpFechaPagina()
{
    // After a failed output every step answers false, so the report stops.
    bool ok = !m_failed;
    // ImpPagina 0 means no page is open yet, so only the count advances and ok reflects earlier
    // failures alone.
    if (ImpPagina != 0)
        ok = ImpModo == QLatin1Char('G') ? drawPage() : writePage();
    // The count always advances, so the page started next carries the new number.
    ++ImpPagina;
    return ok;
}

bool L_Impres::writePage()
{
    if (m_failed)
        return false;
    if (!m_file)
        return fail(QStringLiteral("A saída de impressão não está aberta."));
    const QByteArray bytes = textPage();
    if (const store::Result written = m_file->writePage(bytes); !written) {
        return fail(QStringLiteral("Erro ao gravar na saída de impressão \"%1\":\r%2")
                        .arg(m_outputName, written.message()));
    }
    return true;
}

GraphicPageLayout graphicPageLayout(QPaintDevice &device, const QSizeF &printable, int lines,
                                    int columns, bool compressed, bool portrait)
{
    GraphicPageLayout layout;
    layout.font = QFont(QStringLiteral("Courier New"));
    layout.font.setStyleHint(QFont::TypeWriter);
    layout.font.setFixedPitch(true);
    // Compressed text starts at 7 points in portrait or 8 in landscape, otherwise at 12, and is
    // shrunk below if needed.
    double points = compressed ? (portrait ? 7 : 8) : 12;
    layout.font.setPointSizeF(points);
    const double rows = std::max(lines, 1);
    const double cells = std::max(columns, 1);
    QFontMetricsF metrics(layout.font, &device);
    // Lines closer than the font's height where the page asks for more of them.
    layout.pitch = std::min(metrics.height(), printable.height() / rows);
    // Metrics do not scale exactly with the size (hinting): shrink until both fit.
    for (int attempt = 0; attempt < 20; ++attempt) {
        // Worked: 132 columns with a 12-point 'M' 100 pixels wide on 9900 printable pixels give
        // scale 0.75, so the next try is 12 × 0.75 × 0.995 ≈ 8.96 points. The loop ends once
        // height and width both fit or after 20 tries, never going below 1 point.
        const double width = metrics.horizontalAdvance(QLatin1Char('M'));
        const double scale =
            std::min(layout.pitch / metrics.height(), printable.width() / (cells * width));
        if (scale >= 1)
            break;
        points = std::max(points * scale * 0.995, 1.0);
        layout.font.setPointSizeF(points);
        metrics = QFontMetricsF(layout.font, &device);
    }
    layout.cellWidth = metrics.horizontalAdvance(QLatin1Char('M'));
    layout.ascent = metrics.ascent();
    return layout;
}

bool L_Impres::drawPage()
{
    if (m_failed)
        return false;
    QPrinter &printer = impressora();
    // 'R' means portrait; any other value prints landscape.
    const bool portrait = ImpOrientacao == QLatin1Char('R');
    printer.setPageOrientation(portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
    printer.setDocName(shell::session().SistemaAtual);
    // A refusal already known from the queue stops the page before anything is drawn.
    if (const QString refusal = m_queueJobs.refusal(); !refusal.isEmpty())
        return failOnPrinter(refusal);
    // Each page is painted in its own painter session on the same printer.
    QPainter painter;
    if (!painter.begin(&printer)) {
        return fail(QStringLiteral("Não foi possível imprimir na impressora \"%1\".")
                        .arg(printer.printerName()));
    }
    // The painter's origin is the top left of the printable area.
    const QSizeF printable =
        printer.pageLayout().paintRectPixels(printer.resolution()).size().toSizeF();
    const GraphicPageLayout layout =
        graphicPageLayout(printer, printable, ImpLinhasPag, ImpColunas,
                          ImpCodCompressao == codigoCompactado(), portrait);
    painter.setFont(layout.font);
    for (int line = 1; line <= ImpLinhasPag; ++line) {
        const double y = (line - 1) * layout.pitch;
        double x = 0;
        for (int column = 1; column <= ImpColunas; ++column) {
            const QString c = cell(line, column);
            // Control codes take their place on the line but are not drawn.
            QString visible = c;
            visible.removeIf([](QChar ch) { return ch.unicode() < 32; });
            if (!visible.trimmed().isEmpty())
                painter.drawText(QPointF(x, y + layout.ascent), visible);
            // x moves by the length of the cell's string, so a control cell of three characters
            // takes three cell widths though nothing is drawn.
            x += layout.cellWidth * double(c.size());
        }
    }
    if (!painter.end())
        return false;
    QString reason;
    // The page counts only when the queue jobs confirm it was taken; otherwise failOnPrinter
    // reports it.
    return m_queueJobs.taken(&reason) || failOnPrinter(reason);
}

bool L_Impres::failOnPrinter(const QString &reason)
{
    // Waiting jobs are cancelled before the message, so a refused printer gets no more pages.
    m_queueJobs.cancelWaiting();
    return fail(QStringLiteral("Não foi possível imprimir na impressora \"%1\":\r%2")
                    .arg(impressora().printerName(), reason));
}

bool L_Impres::writeBrowserPage(const QString &textPath, QString *htmlPath)
{
    QFile text(textPath);
    if (!text.open(QIODevice::ReadOnly))
        return false;
    const QStringList lines = readableText(text.readAll()).split(QLatin1Char('\n'));
    QString body;
    const int perPage = std::max(ImpLinhasPag, 1);
    // Only whole pages are kept. The text has ImpLinhasPag lines per page, each ending in a line
    // break, so the piece after the last break is no page and is left out.
    for (int start = 0; start + perPage <= lines.size(); start += perPage) {
        body += QStringLiteral("<pre class=\"pagina\">") +
                lines.mid(start, perPage).join(QLatin1Char('\n')).toHtmlEscaped() +
                QStringLiteral("</pre>\n");
    }
    const QString html =
        QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n<title>%1</title>\n"
                       "<style>pre.pagina { font-family: \"Courier New\", \"Liberation Mono\", "
                       "monospace; font-size: 10pt; margin: 0 0 2em 0; "
                       "break-after: page; }</style>\n</head><body>\n%2</body></html>\n")
            .arg(shell::session().SistemaAtual.toHtmlEscaped(), body);
    QString path = textPath;
    // The page takes the text file's name with .html, which viewFilePattern matches, so later runs
    // remove it.
    path.replace(QRegularExpression(QStringLiteral("\\.IMP$")), QStringLiteral(".html"));
    if (!writeDocument(path, html.toUtf8()))
        return false;
    *htmlPath = path;
    return true;
}

bool L_Impres::ImpFinaliza()
{
    if (ImpModo == QLatin1Char('G')) {
        QString reason;
        // Graphic mode has no file; finishing the queue jobs ends the report.
        return !m_failed && (m_queueJobs.finish(&reason) || failOnPrinter(reason));
    }
    QCoreApplication::processEvents();
    if (!m_file)
        return false;
    const QString path = m_file->target();
    // A report with a failed read lacks lines: it never takes the place of a good file.
    if (const store::Result read = m_reads ? m_reads->result() : store::Result(); !read)
        fail(read.message());
    m_reads.reset();
    // Any failure, from a page or from the reads, discards the side file, so the previous target
    // stays as it was.
    if (m_failed) {
        m_file->discard();
        return false;
    }
    if (const store::Result written = m_file->commit(); !written)
        return fail(written.message());
    switch (m_target) {
    case Target::View:
        // The viewer opens only when at least one page was started.
        if (ImpPagina > 0)
            showTextReport(path);
        return true;
    case Target::Browser: {
        QString html;
        if (!writeBrowserPage(path, &html))
            return fail(QStringLiteral("Não foi possível gravar a página do relatório em \"%1\".")
                            .arg(temporaryFolder()));
        if (!textOutputPlatform().openForUser(QUrl::fromLocalFile(html)))
            return fail(QStringLiteral("Não foi possível abrir o navegador com o relatório \"%1\".")
                            .arg(html));
        return true;
    }
    case Target::Queue: {
        QString reason;
        const bool sent = textOutputPlatform().sendRaw(m_outputName, path, &reason);
        // The spool file is removed whether the queue took it or not.
        QFile::remove(path);
        if (!sent)
            return fail(QStringLiteral("Não foi possível enviar o relatório à impressora "
                                       "\"%1\":\r%2")
                            .arg(m_outputName, reason));
        return true;
    }
    case Target::File:
    case Target::None:
        // A file needs nothing more: commit() has already put it in place.
        return true;
    }
    return true;
}

} // namespace printing
