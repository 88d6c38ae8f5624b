#pragma once

#include "printing/textoutput.h"
#include "store/database.h"

#include <QChar>
#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QFont>
#include <QSizeF>

class QFile;
class QPaintDevice;
class QPrinter;

namespace printing {

class DocumentFile;

// Pitch codes of text printing: the single control character sent before each page.
inline QString codigoCompactado()
{
    return QString(QChar(0x0F)); // SI, compressed pitch
}
inline QString codigoNormal()
{
    return QString(QChar(0x12)); // DC2, normal pitch
}

// The fixed-width text report engine: one page buffer of cells, the report state the calling
// report sets, and the print settings chosen in the destination dialog. One report at a time
// goes through the process-wide instance, impres().
//
// Calling order of a report: ImpEscolheDestino; set ImpPagina 0, ImpLinhasPag from
// ImpLinhasEscolhidas, ImpColunas, ImpLinha 99; ImpAbre; ImpLimpaPagina; per record, when
// ImpLinha passes the report's threshold, ImpCabecalho and the column titles, then ImpEscreve
// at ImpLinha; at the end ImpFechaPagina and ImpFinaliza. The routines that emit answer false
// after showing why the output failed; the report then stops.
class L_Impres
{
public:
    static constexpr int MaxLinhas = 5000;
    static constexpr int MaxColunas = 300;

    // Report state, set by the calling report.
    int ImpLinhasPag = 0; // lines emitted per page
    int ImpColunas = 0;   // cells emitted per line, and the width of the header
    int ImpLinha = 0;     // current line
    int ImpPagina = 0;    // page counter

    // Print settings; the destination dialog fills them and they stay for the run.
    QChar ImpModo;            // 'T' text printing, 'G' graphic printing; null: none chosen yet
    QString ImpCodCompressao; // codigoCompactado() or codigoNormal(); empty: none chosen yet
    QChar ImpOrientacao;      // 'R' portrait, 'P' landscape (graphic printing)
    QChar ImpDestino;         // 'I' print, 'V' view on screen, '@' browser
    int ImpLinhasEscolhidas = 0;
    QString ImpSaida; // output of text printing; empty means "LPT1"
    // The printer entry the dialog had selected, proposed again at its next use; -1: none.
    int lastPrinterIndex = -1;

    L_Impres();
    ~L_Impres();
    L_Impres(const L_Impres &) = delete;
    L_Impres &operator=(const L_Impres &) = delete;

    // Shows the destination dialog modally; on return the settings hold the user's choice.
    void ImpEscolheDestino();
    // For reports that preset no mode: before any choice in the run the dialog proposes text
    // printing with 66 lines instead of no mode and no lines, which would emit empty pages.
    void proposeTextModeIfUnchosen();
    // Opens the output of text printing, and of the view and browser destinations.
    bool ImpAbre();
    void ImpLimpaPagina();
    void ImpEscreve(int linha, int coluna, const QString &texto);
    // Emits the page in progress, clears the buffer and writes the page header.
    bool ImpCabecalho(const QString &titulo, const QString &subtitulo);
    // Emits the page in the buffer (none while ImpPagina is 0) and advances ImpPagina.
    bool ImpFechaPagina();
    // Closes the output; shows the view file, opens the browser page, or sends to the queue.
    bool ImpFinaliza();

    // A cell of the buffer: a single blank when never written or cleared.
    QString cell(int linha, int coluna) const;
    // The page in the buffer exactly as text printing writes it, in Windows-1252.
    QByteArray textPage() const;
    // The file being written: the output, the temporary view file or the spool file.
    QString outputPath() const;
    // The printer graphic printing draws on; the dialog's printer choice sets it up.
    QPrinter &impressora();

    // Where the view and browser files go; the temporary folder unless set (tests).
    QString temporaryFolder() const;
    void setTemporaryFolder(const QString &folder) { m_temporaryFolder = folder; }
    // The clock of the header and of the view file names (tests fix it).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    QDateTime now() const;

private:
    enum class Target { None, File, Queue, View, Browser };

    bool writePage();
    bool drawPage();
    bool fail(const QString &message);
    bool failOnPrinter(const QString &reason);
    void removeOldViewFiles(const QString &keepPrefix) const;
    bool writeBrowserPage(const QString &textPath, QString *htmlPath);

    std::vector<std::vector<QString>> m_lines; // per line, cells from column 1; short lines pad
    std::vector<int> m_written;                // lines holding cells, for a quick clear
    std::function<QDateTime()> m_clock;
    QString m_temporaryFolder;
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<DocumentFile> m_file;
    std::optional<store::FailureWatch> m_reads; // the report's reads while it is printed
    QueueJobs m_queueJobs; // graphic printing's jobs on a print queue
    Target m_target = Target::None;
    QString m_outputName; // as the user knows it: the port, file or queue
    bool m_failed = false;
};

// How graphic printing lays a page of text cells on the printable area of a printer, in the
// printer's pixels. The font is the monospaced one the pitch asks for (12 points, or 7 in
// portrait and 8 in landscape when compressed), made smaller when the lines per page or the
// columns would not fit otherwise; the line pitch is the font's height, or less when that is
// what makes the lines per page fit. So every line chosen in the dialog lands on the paper.
struct GraphicPageLayout
{
    QFont font;
    double pitch = 0;     // from one line's top to the next
    double cellWidth = 0; // one cell of the buffer
    double ascent = 0;    // from a line's top to its baseline
};
GraphicPageLayout graphicPageLayout(QPaintDevice &device, const QSizeF &printable, int lines,
                                    int columns, bool compressed, bool portrait);

// The engine of the running program.
L_Impres &impres();

// The name of a view file for a moment: "TMP", the day's serial number and the fraction of the
// day, both as decimal numbers without separators, and ".IMP".
QString viewFileName(const QDateTime &moment);

} // namespace printing
