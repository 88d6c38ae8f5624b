/*
 * Exercises L_Impres across its page buffer, headers, text files, print queues, the viewer window,
 * the browser page and PDF output, each test row getting a fixed clock, its own temporary folder
 * and a scripted prompt service. Cell tests write straight into the page buffer and read it back
 * through textPage() or cell(). Report tests go through runReport, which calls ImpAbre,
 * ImpLimpaPagina, ImpCabecalho whenever a page fills, ImpEscreve per record, then ImpFechaPagina
 * and ImpFinaliza. FakePlatform takes over the platform hooks for print queues and opening files
 * while it exists. The graphic tests render to PDF and read it back with the poppler tools,
 * skipping when those are absent.
 */
#include "common/testfiles.h"
#include "printing/impres.h"
#include "printing/textoutput.h"
#include "printing/textviewer.h"
#include "printing/tipoimpr.h"
#include "shell/session.h"
#include "store/prompt.h"

#include "common/noprompts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace printing;

namespace {

struct Write
{
    int line;
    int column;
    QString text;
};

// Installed as the clock in init, so headers read 29/10/2012 and 14:05:09 and the viewer file name
// in viewCleanUp is known in advance.
QDateTime fixedMoment()
{
    return QDateTime(QDate(2012, 10, 29), QTime(14, 5, 9));
}

QByteArray blanks(int count)
{
    return QByteArray(count, ' ');
}

QByteArray crlf()
{
    return QByteArrayLiteral("\r\n");
}

// Stands in for the machine: print queues and the desktop's "open" action.
class FakePlatform final : public TextOutputPlatform
{
public:
    // Registering here and clearing in the destructor ties the fake to its scope, so it must be
    // declared before the report runs and outlive it.
    FakePlatform() { setTextOutputPlatform(this); }
    ~FakePlatform() override { setTextOutputPlatform(nullptr); }

    QList<InstalledPrinter> installedPrinters() override { return {}; }
    // Only names listed in queues count as print queues, so printQueue's second run, to a file
    // path, never reaches sendRaw.
    bool isPrintQueue(const QString &name) override { return queues.contains(name); }
    // The spool file is read at send time because printQueue later finds it gone; on refusal the
    // error text set here is quoted in the message printQueue_data expects.
    bool sendRaw(const QString &queue, const QString &path, QString *error) override
    {
        sentQueue = queue;
        sentBytes = testing::fileBytes(path);
        if (!accept && error)
            *error = QStringLiteral("fila parada");
        return accept;
    }
    bool openForUser(const QUrl &url) override
    {
        opened.append(url);
        return true;
    }

    QStringList queues;
    bool accept = true;
    QString sentQueue;
    QByteArray sentBytes;
    QList<QUrl> opened;
};

// The viewer windows open now, closed and released.
QList<TextViewer *> viewers()
{
    QList<TextViewer *> result;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *viewer = qobject_cast<TextViewer *>(w); viewer && viewer->isVisible())
            result.append(viewer);
    }
    return result;
}

// Closes each visible viewer, then delivers the pending deferred deletions at once, so the windows
// are released now rather than whenever an event loop next runs.
void closeViewers()
{
    for (TextViewer *viewer : viewers())
        viewer->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A report of one numbered line per record, in the calling order of every text report;
// a new page when ImpLinha passes ImpLinhasPag - 2.
bool runReport(L_Impres &imp, int columns, int lines, const QStringList &records,
               const QString &subtitle = {})
{
    imp.ImpPagina = 0;
    imp.ImpLinhasPag = lines;
    imp.ImpColunas = columns;
    // Starting past any page length makes the first record trigger a header; with no records no
    // header runs, and textReport's first row shows that nothing is written then.
    imp.ImpLinha = 99;
    if (!imp.ImpAbre())
        return false;
    imp.ImpLimpaPagina();
    for (const QString &record : records) {
        if (imp.ImpLinha > lines - 2 && !imp.ImpCabecalho(QStringLiteral("TESTE"), subtitle))
            return false;
        ++imp.ImpLinha;
        imp.ImpEscreve(imp.ImpLinha, 1, record);
    }
    // The page result is stored first so ImpFinaliza still runs when closing the page fails; the
    // report succeeds only if both do.
    const bool closed = imp.ImpFechaPagina();
    return imp.ImpFinaliza() && closed;
}

} // namespace

// Registers the list type so QTest can hold it in a data column.
Q_DECLARE_METATYPE(QList<Write>)

class TestImpres : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void cells_data();
    void cells();
    void clippedWrites();
    void header_data();
    void header();
    void textReport_data();
    void textReport();
    void viewFileNames_data();
    void viewFileNames();
    void viewCleanUp_data();
    void viewCleanUp();
    void viewShowsFile_data();
    void viewShowsFile();
    void printQueue_data();
    void printQueue();
    void unopenableOutput();
    void browserPage();
    void graphicPage();
    void graphicLinesFitThePaper_data();
    void graphicLinesFitThePaper();

private:
    // A file name inside the current row's temporary folder.
    QString path(const QString &name) const { return QDir(m_dir->path()).filePath(name); }

    std::unique_ptr<QTemporaryDir> m_dir; // one per test function and row
    // Made fresh for each row, so settings from one row never reach the next.
    std::unique_ptr<L_Impres> m_imp;
};

void TestImpres::init()
{
    shell::Session &s = shell::session();
    // With these values the first header line is expected to read EXTINTOR:EMPRESA TESTE.
    s.SistemaAtual = shell::sistemaExtintor();
    s.NomeEmpresa = QStringLiteral("EMPRESA TESTE");
    m_dir = std::make_unique<QTemporaryDir>();
    m_imp = std::make_unique<L_Impres>();
    m_imp->setClock(fixedMoment);
    // Files L_Impres names itself, such as the viewer file, go to this row's folder, which lets
    // printQueue check that nothing else is left there.
    m_imp->setTemporaryFolder(m_dir->path());
}

void TestImpres::cleanup()
{
    // Viewers go first, then the printer object, then the folder it writes to, so nothing made for
    // the row outlives it.
    closeViewers();
    m_imp.reset();
    m_dir.reset();
}

void TestImpres::cells_data()
{
    QTest::addColumn<QList<Write>>("writes");
    QTest::addColumn<QByteArray>("line"); // line 1 of a 12-column page, without CR LF

    // Text whose first character is one of these stays whole in the single cell it is written to,
    // however long it is.
    const QString si(QChar(0x0F));
    const QString sub(QChar(0x1A));
    QTest::newRow("text") << QList<Write>{{1, 1, "ABC"}} << QByteArray("ABC") + blanks(9);
    // ABCDEFGH fills cells 1 to 8 and xy replaces only cells 4 and 5, leaving FGH; cells 9 to 12
    // print as blanks.
    QTest::newRow("right write overwrites the tail")
        << QList<Write>{{1, 1, "ABCDEFGH"}, {1, 4, "xy"}} << QByteArray("ABCxyFGH") + blanks(4);
    // WXYZ fills cells 5 to 8, then abc takes 3 to 5, so W is lost and cells 1 and 2 stay blank.
    QTest::newRow("left write overwrites the head")
        << QList<Write>{{1, 5, "WXYZ"}, {1, 3, "abc"}} << QByteArray("  abcXYZ") + blanks(4);
    // The whole control text sits in cell 3, so Z at column 4 follows it directly: AB, the control
    // text, Z and 8 blanks make 12 cells.
    QTest::newRow("control text is one cell")
        << QList<Write>{{1, 1, "AB"}, {1, 3, si + "XY"}, {1, 4, "Z"}}
        << QByteArray("AB\x0FXYZ") + blanks(8);
    // Plain text written over a control cell replaces it whole.
    QTest::newRow("control cell overwritten")
        << QList<Write>{{1, 3, si}, {1, 3, "Q"}} << QByteArray("  Q") + blanks(9);
    // 0x1A alone in a cell ends the emitted line there, dropping the cells after it and the blank
    // padding.
    QTest::newRow("0x1A ends the line")
        << QList<Write>{{1, 1, "ABCDEF"}, {1, 4, sub}} << QByteArray("ABC");
    // With nothing before it the line is empty, and an empty line prints as one blank.
    QTest::newRow("0x1A first: blank line")
        << QList<Write>{{1, 1, sub}, {1, 2, "X"}} << QByteArray(" ");
    // Here 0x1A begins a two-character cell, so it is kept as text and B follows in cell 2.
    QTest::newRow("0x1A inside a longer control text does not end")
        << QList<Write>{{1, 1, sub + "A"}, {1, 2, "B"}}
        << QByteArray("\x1A"
                      "AB") +
               blanks(10);
    // A line of only blanks is emitted as a single blank, not padded to the width.
    QTest::newRow("blanks only: one blank") << QList<Write>{{1, 3, "   "}} << QByteArray(" ");
    QTest::newRow("nothing written: one blank") << QList<Write>{} << QByteArray(" ");
    // An empty string changes no cell.
    QTest::newRow("empty text writes nothing")
        << QList<Write>{{1, 1, "AB"}, {1, 1, ""}} << QByteArray("AB") + blanks(10);
    // 12345 at column 10 of 12 shows only 123; the other characters land in cells past ImpColunas.
    QTest::newRow("columns past the width are not emitted")
        << QList<Write>{{1, 10, "12345"}} << blanks(9) + QByteArray("123");
    // Only lines up to ImpLinhasPag, here 1, are emitted.
    QTest::newRow("other lines are not emitted") << QList<Write>{{2, 1, "X"}} << QByteArray(" ");
    // Output bytes are Windows-1252, so Ç, Ã and the euro sign each become the single byte shown.
    QTest::newRow("Windows-1252") << QList<Write>{{1, 1, QStringLiteral("AÇÃO €")}}
                                  << QByteArray("A\xC7\xC3O \x80") + blanks(6);
    // A character the code page cannot hold becomes a question mark.
    QTest::newRow("character outside the code page")
        << QList<Write>{{1, 1, QStringLiteral("A\u0100B")}} << QByteArray("A?B") + blanks(9);
}

void TestImpres::cells()
{
    QFETCH(QList<Write>, writes);
    QFETCH(QByteArray, line);
    L_Impres &imp = *m_imp;
    // One line of 12 columns makes textPage() exactly the expected line plus CR LF.
    imp.ImpLinhasPag = 1;
    imp.ImpColunas = 12;
    imp.ImpLimpaPagina();
    for (const Write &w : writes)
        imp.ImpEscreve(w.line, w.column, w.text);
    QCOMPARE(imp.textPage(), line + crlf());
    // Clearing blanks every cell.
    imp.ImpLimpaPagina();
    QCOMPARE(imp.textPage(), QByteArray(" \r\n"));
}

void TestImpres::clippedWrites()
{
    // Outside the 5000 by 300 buffer a write keeps only what falls inside.
    L_Impres &imp = *m_imp;
    // A new L_Impres takes writes without ImpLimpaPagina; here only A, B and C fit in columns 298
    // to 300, and D and E fall past column 300.
    imp.ImpEscreve(1, 298, QStringLiteral("ABCDE"));
    // From column -1, A and B land on columns -1 and 0 and are dropped, so C and D reach columns 1
    // and 2.
    imp.ImpEscreve(2, -1, QStringLiteral("ABCD"));
    imp.ImpEscreve(0, 1, QStringLiteral("X"));
    imp.ImpEscreve(5001, 1, QStringLiteral("X"));
    // The last cell keeps Y; Z would fall at column 301.
    imp.ImpEscreve(5000, 300, QStringLiteral("YZ"));
    QCOMPARE(imp.cell(1, 298), QStringLiteral("A"));
    QCOMPARE(imp.cell(1, 300), QStringLiteral("C"));
    // Reading outside the buffer gives a blank.
    QCOMPARE(imp.cell(1, 301), QStringLiteral(" "));
    QCOMPARE(imp.cell(2, 1), QStringLiteral("C"));
    QCOMPARE(imp.cell(2, 2), QStringLiteral("D"));
    QCOMPARE(imp.cell(5000, 300), QStringLiteral("Y"));
}

void TestImpres::header_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<int>("pageBefore");
    QTest::addColumn<QList<QByteArray>>("lines"); // the page as emitted, 7 lines
    QTest::addColumn<int>("lineAfter");

    // Date, time and page number are 16 characters each and start at column C-15, so they end on
    // the last column.
    const QByteArray company("EXTINTOR:EMPRESA TESTE");
    const QByteArray system("SISTEMA: NORVAK INFORMATICA LTDA");
    const QByteArray date("DATA.:29/10/2012");
    const QByteArray time("HORA.:  14:05:09");
    const QByteArray page1("PAG..:0000000001");
    QTest::newRow("80 columns") << 80 << "RELATORIO X" << QString() << 0
                                << QList<QByteArray>{company + blanks(42) + date,
                                                     system + blanks(32) + time,
                                                     "RELATORIO X" + blanks(53) + page1,
                                                     QByteArray(80, '-'),
                                                     " ",
                                                     " ",
                                                     " "}
                                << 4;
    QTest::newRow("132 columns, subtitle") << 132 << "TITULO"
                                           << "Periodo: 01/2012" << 0
                                           << QList<QByteArray>{company + blanks(94) + date,
                                                                system + blanks(84) + time,
                                                                "TITULO" + blanks(110) + page1,
                                                                "Periodo: 01/2012" + blanks(116),
                                                                QByteArray(132, '-'),
                                                                " ",
                                                                " "}
                                           << 5;
    // The page number is written at column 33 of 48 over the title, so only its first 32
    // characters remain; the 32-character system line runs straight into the time.
    QTest::newRow("long title overwritten at C-15")
        << 48 << "RELATORIO DE CONSUMO DE PO QUIMICO MENSAL" << QString() << 0
        << QList<QByteArray>{company + blanks(10) + date,
                             system + time,
                             "RELATORIO DE CONSUMO DE PO QUIMI" + page1,
                             QByteArray(48, '-'),
                             " ",
                             " ",
                             " "}
        << 4;
    // Page 1234566 before the header becomes 1234567, padded with zeros to ten digits.
    QTest::newRow("ten-digit page number")
        << 48 << "T" << QString() << 1234566
        << QList<QByteArray>{company + blanks(10) + date,
                             system + time,
                             "T" + blanks(31) + "PAG..:0001234567",
                             QByteArray(48, '-'),
                             " ",
                             " ",
                             " "}
        << 4;
}

void TestImpres::header()
{
    QFETCH(int, columns);
    QFETCH(QString, title);
    QFETCH(QString, subtitle);
    QFETCH(int, pageBefore);
    QFETCH(QList<QByteArray>, lines);
    QFETCH(int, lineAfter);

    prompt::ScriptedService prompts;
    L_Impres &imp = *m_imp;
    imp.ImpModo = QLatin1Char('T');
    imp.ImpDestino = QLatin1Char('I');
    imp.ImpSaida = path(QStringLiteral("header.txt"));
    imp.ImpColunas = columns;
    // The page length equals the expected line count, so textPage() holds just those 7 lines.
    imp.ImpLinhasPag = int(lines.size());
    imp.ImpPagina = pageBefore;
    QVERIFY(imp.ImpAbre());
    imp.ImpLimpaPagina();
    imp.ImpEscreve(6, 1, QStringLiteral("old page"));
    QVERIFY(imp.ImpCabecalho(title, subtitle));
    QCOMPARE(imp.ImpLinha, lineAfter);
    QCOMPARE(imp.ImpPagina, pageBefore + 1);
    // textPage() ends each line with CR LF, so splitting at LF leaves a CR on every piece, and the
    // expected lines get one appended to match.
    QCOMPARE(imp.textPage().split('\n').mid(0, lines.size()), [&] {
        QList<QByteArray> expected;
        for (const QByteArray &l : lines)
            expected.append(l + '\r');
        return expected;
    }());
    VERIFY_NO_MESSAGES(prompts);
}

void TestImpres::textReport_data()
{
    QTest::addColumn<QString>("pitch");
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<QByteArray>("bytes");

    // The prefix and company name make 23 characters, Ç written as one Windows-1252 byte, and 9
    // blanks bring the date to column 33 of 48.
    const QByteArray line1 = "EXTINTOR:EXTINTORES A\xC7O" + blanks(9) + "DATA.:29/10/2012\r\n";
    const QByteArray line2 = "SISTEMA: NORVAK INFORMATICA LTDAHORA.:  14:05:09\r\n";
    const QByteArray rule = QByteArray(48, '-') + crlf();
    const QByteArray page1 = line1 + line2 + "TESTE" + blanks(27) + "PAG..:0000000001\r\n" + rule +
                             "LINHA 1" + blanks(41) + crlf() + "LINHA 2" + blanks(41) + crlf() +
                             " \r\n";
    // Page 2 holds only LINHA 3, then two blank lines.
    const QByteArray page2 = line1 + line2 + "TESTE" + blanks(27) + "PAG..:0000000002\r\n" + rule +
                             "LINHA 3" + blanks(41) + crlf() + " \r\n" + " \r\n";
    const QStringList three{"LINHA 1", "LINHA 2", "LINHA 3"};

    // With no records no header opens a page, and the file stays empty, without even a pitch code.
    QTest::newRow("no records: nothing") << codigoCompactado() << QStringList() << QByteArray();
    // Every page, not just the file, starts with the chosen pitch code followed by two more code
    // bytes.
    QTest::newRow("two pages, compressed")
        << codigoCompactado() << three << "\x0F\x1B\x32" + page1 + "\x0F\x1B\x32" + page2;
    QTest::newRow("two pages, normal")
        << codigoNormal() << three << "\x12\x1B\x32" + page1 + "\x12\x1B\x32" + page2;
    // With ImpCodCompressao empty, no code bytes come before either page.
    QTest::newRow("no pitch chosen: no codes") << QString() << three << page1 + page2;
}

void TestImpres::textReport()
{
    QFETCH(QString, pitch);
    QFETCH(QStringList, records);
    QFETCH(QByteArray, bytes);

    prompt::ScriptedService prompts;
    shell::session().NomeEmpresa = QStringLiteral("EXTINTORES AÇO");
    L_Impres &imp = *m_imp;
    imp.ImpModo = QLatin1Char('T');
    imp.ImpDestino = QLatin1Char('I');
    imp.ImpCodCompressao = pitch;
    imp.ImpSaida = path(QStringLiteral("report.txt"));
    QVERIFY(runReport(imp, 48, 7, records));
    QCOMPARE(testing::fileBytes(imp.ImpSaida), bytes);
    VERIFY_NO_MESSAGES(prompts);
}

void TestImpres::viewFileNames_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QString>("name");
    const QDate day(2012, 10, 29); // serial 41211
    // The name is TMP, the whole day serial, then the day fraction written as 0.x with its point
    // removed: midnight gives 41211 and 0, so TMP412110.
    QTest::newRow("midnight") << QDateTime(day, QTime(0, 0)) << "TMP412110.IMP";
    QTest::newRow("noon") << QDateTime(day, QTime(12, 0)) << "TMP4121105.IMP";
    // Six o'clock is a quarter day, 0.25, so 025 follows the serial; noon gave 05 the same way.
    QTest::newRow("six") << QDateTime(day, QTime(6, 0)) << "TMP41211025.IMP";
    // One millisecond past 18:00 is 0.750000011574074 of a day, and every digit is kept in the
    // name.
    QTest::newRow("fraction digits")
        << QDateTime(day, QTime(18, 0, 0, 1)) << "TMP412110750000011574074.IMP";
    // The first day of 1900 is expected as serial 2, and fraction 0 adds a single 0, giving TMP20.
    QTest::newRow("first day of 1900") << QDateTime(QDate(1900, 1, 1), QTime(0, 0)) << "TMP20.IMP";
}

void TestImpres::viewFileNames()
{
    QFETCH(QDateTime, moment);
    QFETCH(QString, name);
    QCOMPARE(viewFileName(moment), name);
}

void TestImpres::viewCleanUp_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QStringList>("kept");

    // Files from the current day, serial 41211, are kept whatever their fraction.
    QTest::newRow("same day stays") << QStringList{"TMP4121105.IMP", "TMP412110.IMP"}
                                    << QStringList{"TMP412110.IMP", "TMP4121105.IMP"};
    // Names with TMP and an earlier day's serial are deleted, including the .html one.
    QTest::newRow("earlier days go")
        << QStringList{"TMP412100.IMP", "TMP4120905.IMP", "TMP412100.html"} << QStringList{};
    // Lowercase names, names without digits after TMP and names with more after .IMP are all kept;
    // kept lists are in entryList's name order.
    QTest::newRow("other programs' files stay")
        << QStringList{"tmp41210.imp", "TMPabc.IMP", "notas.txt", "TMP41210.IMP.bak"}
        << QStringList{"TMP41210.IMP.bak", "TMPabc.IMP", "notas.txt", "tmp41210.imp"};
}

void TestImpres::viewCleanUp()
{
    QFETCH(QStringList, existing);
    QFETCH(QStringList, kept);
    // A folder apart from m_dir, so it holds only the files made here and the one ImpAbre names.
    QTemporaryDir folder;
    for (const QString &name : existing) {
        QFile f(QDir(folder.path()).filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    prompt::ScriptedService prompts;
    L_Impres &imp = *m_imp;
    imp.setTemporaryFolder(folder.path());
    imp.ImpModo = QLatin1Char('T');
    imp.ImpDestino = QLatin1Char('V');
    QVERIFY(imp.ImpAbre());
    // Named from the fixed clock: 14:05:09 is 50709 of 86400 seconds, 0.586909722222222, after
    // serial 41211.
    const QString own = QStringLiteral("TMP412110586909722222222.IMP");
    QCOMPARE(imp.ImpSaida, QDir(folder.path()).filePath(own));
    QVERIFY(imp.ImpFinaliza());
    QStringList names = QDir(folder.path()).entryList(QDir::Files, QDir::Name);
    // The report's own file must exist, and is taken out before the rest is compared.
    QVERIFY(names.removeOne(own));
    QCOMPARE(names, kept);
    VERIFY_NO_MESSAGES(prompts);
}

void TestImpres::viewShowsFile_data()
{
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<QString>("shownLine"); // a line the viewer shows; empty: nothing at all
    QTest::newRow("one page") << QStringList{"<linha única>"}
                              << QStringLiteral("<linha única>").leftJustified(48);
    QTest::newRow("no records: the empty file") << QStringList() << QString();
}

void TestImpres::viewShowsFile()
{
    QFETCH(QStringList, records);
    QFETCH(QString, shownLine);
    prompt::ScriptedService prompts;
    L_Impres &imp = *m_imp;
    imp.ImpModo = QLatin1Char('T');
    imp.ImpDestino = QLatin1Char('V');
    // A pitch is set so the file starts with code bytes that the viewer must hide.
    imp.ImpCodCompressao = codigoCompactado();
    QVERIFY(runReport(imp, 48, 7, records));
    const QList<TextViewer *> shown = viewers();
    QCOMPARE(shown.size(), 1);
    // The viewer shows the very file ImpAbre named in the temporary folder.
    QCOMPARE(shown.first()->path(), imp.ImpSaida);
    const QStringList lines = shown.first()->text().split(QLatin1Char('\n'));
    // An empty report still opens a viewer, on the empty file.
    if (shownLine.isEmpty()) {
        QCOMPARE(shown.first()->text(), QString());
    } else {
        // The pitch and spacing codes are not shown.
        QVERIFY2(lines.first().startsWith(QLatin1String("EXTINTOR:")), qPrintable(lines.first()));
        QVERIFY2(lines.contains(shownLine), qPrintable(shown.first()->text()));
    }
    // Save As copies the file byte for byte, codes included.
    const QString copy = path(QStringLiteral("copia.txt"));
    // The scripted service answers the save prompt with this path, and the prompt list records
    // just that one request.
    prompts.answerFile(copy);
    shown.first()->btSalvarClick();
    QCOMPARE(testing::fileBytes(copy), testing::fileBytes(imp.ImpSaida));
    QCOMPARE(prompts.texts(), QStringList{"<save file>"});
}

void TestImpres::printQueue_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("sent") << true << QStringList();
    // FakePlatform's error text follows the queue name after a carriage return.
    QTest::newRow("refused")
        << false
        << QStringList{"Não foi possível enviar o relatório à impressora \"fila1\":\rfila parada"};
}

void TestImpres::printQueue()
{
    QFETCH(bool, accept);
    QFETCH(QStringList, messages);
    // Declared first so it stays registered through both report runs.
    FakePlatform platform;
    platform.queues = QStringList{QStringLiteral("fila1")};
    platform.accept = accept;
    prompt::ScriptedService prompts;
    L_Impres &imp = *m_imp;
    imp.ImpModo = QLatin1Char('T');
    imp.ImpDestino = QLatin1Char('I');
    imp.ImpCodCompressao = codigoNormal();
    // A queue name as output: L_Impres writes a spool file and passes its path to sendRaw.
    imp.ImpSaida = QStringLiteral("fila1");

    const bool done = runReport(imp, 48, 7, {QStringLiteral("LINHA 1")});
    // The report's result follows the platform's answer, and a refusal gives exactly one message.
    QCOMPARE(done, accept);
    QCOMPARE(prompts.texts(), messages);
    QCOMPARE(platform.sentQueue, QStringLiteral("fila1"));
    // The queue gets the bytes a file would, and the spool file goes.
    imp.ImpSaida = path(QStringLiteral("same.txt"));
    QVERIFY(runReport(imp, 48, 7, {QStringLiteral("LINHA 1")}));
    // sentBytes still holds the queue run's data, because same.txt is not a queue, so equal bytes
    // show the queue got what a file gets.
    QCOMPARE(platform.sentBytes, testing::fileBytes(imp.ImpSaida));
    QVERIFY(!QFile::exists(QStringLiteral("fila1")));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{"same.txt"});
}

void TestImpres::unopenableOutput()
{
    prompt::ScriptedService prompts;
    L_Impres &imp = *m_imp;
    imp.ImpModo = QLatin1Char('T');
    imp.ImpDestino = QLatin1Char('I');
    // The folder sem/pasta does not exist, so ImpAbre fails and runReport returns before any
    // header.
    imp.ImpSaida = path(QStringLiteral("sem/pasta/saida.txt"));
    // The report stops at once and says why, once.
    QVERIFY(!runReport(imp, 48, 7, {QStringLiteral("A"), QStringLiteral("B")}));
    QCOMPARE(prompts.messages().size(), 1);
    QCOMPARE(prompts.messages().first().kind, prompt::Kind::Error);
    QVERIFY(prompts.texts().first().contains(imp.ImpSaida));
    // Nor do the later steps pretend to succeed.
    QVERIFY(!imp.ImpCabecalho(QStringLiteral("T"), {}));
    QVERIFY(!imp.ImpFinaliza());
    QCOMPARE(prompts.messages().size(), 1);
}

void TestImpres::browserPage()
{
    FakePlatform platform;
    prompt::ScriptedService prompts;
    L_Impres &imp = *m_imp;
    imp.ImpModo = QLatin1Char('T');
    // Destination @ with no output name builds an HTML page that is handed to openForUser.
    imp.ImpDestino = QLatin1Char('@');
    imp.ImpCodCompressao = codigoCompactado();
    imp.ImpSaida.clear();
    QStringList records;
    // Four records on 7-line pages make two pages of two records each.
    for (int i = 1; i <= 4; ++i)
        records.append(QStringLiteral("<A&B> %1").arg(i));
    QVERIFY(runReport(imp, 48, 7, records));
    QCOMPARE(platform.opened.size(), 1);
    const QString html =
        QString::fromUtf8(testing::fileBytes(platform.opened.first().toLocalFile()));
    // One pre block per page.
    QCOMPARE(html.count(QStringLiteral("<pre class=\"pagina\">")), 2);
    // Record text is HTML-escaped, so the angle brackets and ampersand cannot become markup.
    QVERIFY(html.contains(QStringLiteral("&lt;A&amp;B&gt; 4")));
    QVERIFY(!html.contains(QChar(0x0F)));
    QVERIFY(!html.contains(QChar(0x1B)));
    // Nothing is written to the printer port in its place.
    QVERIFY(!QFile::exists(QStringLiteral("LPT1")));
    VERIFY_NO_MESSAGES(prompts);
}

void TestImpres::graphicPage()
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    // Both tools are needed to read the PDF back; without them the test is skipped, not failed.
    if (pdftotext.isEmpty() || pdfinfo.isEmpty())
        QSKIP("pdftotext and pdfinfo (poppler-utils) are not installed");
    prompt::ScriptedService prompts;
    L_Impres &imp = *m_imp;
    const QString pdf = path(QStringLiteral("grafico.pdf"));
    // Renders to a PDF in the row's folder instead of a printer.
    imp.impressora().setOutputFormat(QPrinter::PdfFormat);
    imp.impressora().setOutputFileName(pdf);
    imp.ImpModo = QLatin1Char('G');
    imp.ImpOrientacao = QLatin1Char('R');
    imp.ImpCodCompressao = codigoCompactado();
    const QString si(QChar(0x0F));
    // Three records on 7-line pages put the third, with 0x0F before its text, alone on page 2.
    QVERIFY(runReport(imp, 80, 7,
                      {QStringLiteral("PRIMEIRA"), QStringLiteral("SEGUNDA"),
                       si + QStringLiteral("LINHA DESENHADA")}));
    VERIFY_NO_MESSAGES(prompts);
    // Runs a tool to completion and returns its standard output as text.
    const auto run = [](const QString &program, const QStringList &arguments) {
        QProcess process;
        process.start(program, arguments);
        process.waitForFinished();
        return QString::fromUtf8(process.readAllStandardOutput());
    };
    // Each page is a job of its own: the file holds the last one, a single page.
    const QString info = run(pdfinfo, {pdf});
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b"))), qPrintable(info));
    const QString drawn = run(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY2(drawn.contains(QStringLiteral("PAG..:0000000002")), qPrintable(drawn));
    QVERIFY2(!drawn.contains(QStringLiteral("PRIMEIRA")), qPrintable(drawn));
    // The control code takes no visible place of its own.
    QVERIFY2(drawn.contains(QStringLiteral("LINHA DESENHADA")), qPrintable(drawn));
    QVERIFY2(!drawn.contains(si), qPrintable(drawn));
}

void TestImpres::graphicLinesFitThePaper_data()
{
    QTest::addColumn<bool>("compressed");
    QTest::addColumn<bool>("portrait");
    QTest::addColumn<int>("columns");
    // Every proposal of the destination dialog, on the narrowest and the widest reports.
    for (const bool compressed : {false, true}) {
        for (const bool portrait : {true, false}) {
            for (const int columns : {80, 136}) {
                // The line count is what linhasPorPagina gives for that pitch and orientation,
                // shown in the row name; two pitches, two orientations and two widths make eight
                // rows.
                const int lines = linhasPorPagina(true, compressed, portrait);
                QTest::addRow("%s %s, %d lines of %d", compressed ? "compressed" : "normal",
                              portrait ? "portrait" : "landscape", lines, columns)
                    << compressed << portrait << columns;
            }
        }
    }
}

void TestImpres::graphicLinesFitThePaper()
{
    QFETCH(bool, compressed);
    QFETCH(bool, portrait);
    QFETCH(int, columns);
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    // The same call as in the data function, so the count in the row name is the count written.
    const int lines = linhasPorPagina(true, compressed, portrait);
    prompt::ScriptedService prompts;
    L_Impres &imp = *m_imp;
    const QString pdf = path(QStringLiteral("pagina.pdf"));
    imp.impressora().setOutputFormat(QPrinter::PdfFormat);
    imp.impressora().setOutputFileName(pdf);
    // A4 fixes the paper size that the PDF reports.
    imp.impressora().setPageSize(QPageSize(QPageSize::A4));
    imp.ImpModo = QLatin1Char('G');
    imp.ImpOrientacao = QLatin1Char(portrait ? 'R' : 'P');
    imp.ImpCodCompressao = compressed ? codigoCompactado() : codigoNormal();
    imp.ImpLinhasPag = lines;
    imp.ImpColunas = columns;
    imp.ImpPagina = 1;
    QVERIFY(imp.ImpAbre());
    imp.ImpLimpaPagina();
    // Every cell of every line written: "L001XXXX..." to the last column.
    for (int line = 1; line <= lines; ++line) {
        // Each line is one unbroken word, L, a three-digit number, then X to the last column, so
        // pdftotext reports it as a single box.
        imp.ImpEscreve(line, 1,
                       QStringLiteral("L%1").arg(line, 3, 10, QLatin1Char('0')) +
                           QString(columns - 4, QLatin1Char('X')));
    }
    QVERIFY(imp.ImpFechaPagina());
    QVERIFY(imp.ImpFinaliza());
    VERIFY_NO_MESSAGES(prompts);

    // Each line's box, as the PDF places its text, lies on the paper inside the margins.
    QProcess process;
    // -bbox makes pdftotext list every word with its box in points.
    process.start(pdftotext, {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    QVERIFY(process.waitForFinished());
    const QString boxes = QString::fromUtf8(process.readAllStandardOutput());
    const QRegularExpression pageSize(
        QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">"));
    const QRegularExpressionMatch page = pageSize.match(boxes);
    QVERIFY2(page.hasMatch(), qPrintable(boxes));
    const QSizeF paper(page.captured(1).toDouble(), page.captured(2).toDouble());
    // The paper's shape must match the chosen orientation, R for portrait and P for landscape.
    QCOMPARE(paper.width() < paper.height(), portrait);
    // Margins in points, the unit of the boxes.
    const QMarginsF margins = imp.impressora().pageLayout().margins(QPageLayout::Point);
    const QRectF printable(
        QPointF(margins.left(), margins.top()),
        QPointF(paper.width() - margins.right(), paper.height() - margins.bottom()));
    QVERIFY(printable.isValid());
    const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.-]+)\" yMin=\"([0-9.-]+)\" xMax=\"([0-9.-]+)\" "
                       "yMax=\"([0-9.-]+)\">([^<]*)</word>"));
    QStringList found;
    for (const QRegularExpressionMatch &m : word.globalMatch(boxes)) {
        const QRectF box(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                         QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
        const QString text = m.captured(5);
        // Half a point of slack on each side allows for rounding in the reported boxes.
        QVERIFY2(printable.adjusted(-0.5, -0.5, 0.5, 0.5).contains(box),
                 qPrintable(QStringLiteral("%1 at (%2, %3)-(%4, %5) leaves the printable area "
                                           "(%6, %7)-(%8, %9)")
                                .arg(text.left(4))
                                .arg(box.left())
                                .arg(box.top())
                                .arg(box.right())
                                .arg(box.bottom())
                                .arg(printable.left())
                                .arg(printable.top())
                                .arg(printable.right())
                                .arg(printable.bottom())));
        // Full width means the line was neither cut nor wrapped.
        QCOMPARE(text.size(), columns);
        found.append(text.left(4));
    }
    QStringList expected;
    for (int line = 1; line <= lines; ++line)
        expected.append(QStringLiteral("L%1").arg(line, 3, 10, QLatin1Char('0')));
    // Every line appears once and in order, so none fell off the bottom of the page.
    QCOMPARE(found, expected);
}

QTEST_MAIN(TestImpres)
#include "tst_impres.moc"
