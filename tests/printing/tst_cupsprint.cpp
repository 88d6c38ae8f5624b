// Printing through the machine's real print system: a private CUPS server (scripts/test.sh
// starts it and names it in EXTINTOR_TEST_CUPS) whose socket queues deliver to listeners of
// this test on 127.0.0.1.

#include "printing/impres.h"
#include "printing/labels.h"
#include "printing/preparedreport.h"
#include "printing/reportpreview.h"
#include "printing/textoutput.h"
#include "printing/tipoimpr.h"
#include "shell/parametros.h"
#include "shell/session.h"
#include "store/prompt.h"

#include "common/cirun.h"
#include "common/noprompts.h"
#include "common/testdatabase.h"
#include "common/testfiles.h"

#include <QComboBox>
#include <QLineEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace printing;

namespace {

const QString rawQueue = QStringLiteral("extintor_texto");
const QString graphicQueue = QStringLiteral("extintor_grafico");

// A printer on the network as the print server sees it: every connection to its port is one
// job, complete when the server closes its side. It answers from a thread of its own, since the
// program waits for the server while the server waits for the printer.
class PrinterListener
{
public:
    ~PrinterListener() { close(); }

    bool listen()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr *>(&address), size) != 0 ||
            ::listen(m_socket, 4) != 0 ||
            ::getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &size) != 0)
            return false;
        m_port = ntohs(address.sin_port);
        m_stop = false;
        m_thread = std::thread([this] { serve(); });
        return true;
    }

    // Stops answering: the port then refuses connections.
    void close()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_socket >= 0)
            ::close(m_socket);
        m_socket = -1;
    }

    quint16 port() const { return m_port; }

    QList<QByteArray> jobs() const
    {
        QMutexLocker lock(&m_mutex);
        return m_jobs;
    }

    void clear()
    {
        QMutexLocker lock(&m_mutex);
        m_jobs.clear();
    }

    // Waits until that many jobs arrived; the jobs then.
    QList<QByteArray> waitForJobs(int count, int milliseconds = 30000) const
    {
        QElapsedTimer clock;
        clock.start();
        while (jobs().size() < count && clock.elapsed() < milliseconds)
            QThread::msleep(50);
        return jobs();
    }

private:
    bool readable(int socket) const
    {
        pollfd entry{socket, POLLIN, 0};
        while (!m_stop) {
            if (::poll(&entry, 1, 50) > 0)
                return true;
        }
        return false;
    }

    void serve()
    {
        while (readable(m_socket)) {
            const int connection = ::accept(m_socket, nullptr, nullptr);
            if (connection < 0)
                continue;
            QByteArray job;
            char buffer[65536];
            while (readable(connection)) {
                const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
                if (got <= 0)
                    break;
                job.append(buffer, qsizetype(got));
            }
            ::close(connection);
            QMutexLocker lock(&m_mutex);
            m_jobs.append(job);
        }
    }

    int m_socket = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    mutable QMutex m_mutex;
    QList<QByteArray> m_jobs;
};

// Runs one of the print system's commands on the test server; its output, or a failure.
QString command(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        QTest::qFail(qPrintable(program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')) +
                                QStringLiteral(": ") + QString::fromLocal8Bit(process.readAll())),
                     __FILE__, __LINE__);
        return {};
    }
    return QString::fromLocal8Bit(process.readAll());
}

void pointQueue(const QString &queue, const QString &device)
{
    command(QStringLiteral("lpadmin"),
            {QStringLiteral("-p"), queue, QStringLiteral("-v"), device});
}

QString socketDevice(quint16 port, const QString &options = {})
{
    return QStringLiteral("socket://127.0.0.1:%1%2").arg(port).arg(options);
}

// The PDF inside a job: a PDF printer's driver wraps it in printer commands (PJL).
QByteArray pdfOf(const QByteArray &job)
{
    const qsizetype start = job.indexOf("%PDF-");
    const qsizetype end = job.lastIndexOf("%%EOF");
    return start < 0 || end < start ? QByteArray() : job.mid(start, end + 5 - start) + '\n';
}

// What pdfinfo says of a document, and its text; the document is not valid if pdfinfo fails.
struct PdfReading
{
    bool valid = false;
    int pages = 0;
    QString text;
    QSizeF pageSize; // points, of the first page as it is seen: turned by its rotation
};

PdfReading readPdf(const QByteArray &pdf)
{
    PdfReading reading;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("job.pdf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        return reading;
    file.close();
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    info.waitForFinished(30000);
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    const QRegularExpressionMatch pages =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(out);
    reading.valid = info.exitStatus() == QProcess::NormalExit && info.exitCode() == 0 &&
                    pages.hasMatch();
    reading.pages = pages.captured(1).toInt();
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts"))
            .match(out);
    const QRegularExpressionMatch rotation =
        QRegularExpression(QStringLiteral("Page rot:\\s+(\\d+)")).match(out);
    reading.pageSize = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());
    if (rotation.captured(1).toInt() % 180 == 90)
        reading.pageSize.transpose();
    reading.text = testing::pdfText(path);
    return reading;
}

// A report of one line per record, in the calling order of every text report; a new page
// when ImpLinha passes ImpLinhasPag - 2.
bool runReport(L_Impres &imp, int lines, const QStringList &records)
{
    imp.ImpPagina = 0;
    imp.ImpLinhasPag = lines;
    imp.ImpColunas = 60;
    imp.ImpLinha = 99;
    if (!imp.ImpAbre())
        return false;
    imp.ImpLimpaPagina();
    for (const QString &record : records) {
        if (imp.ImpLinha > lines - 2 &&
            !imp.ImpCabecalho(QStringLiteral("EXTINTORES VENCIDOS"), QString()))
            return false;
        ++imp.ImpLinha;
        imp.ImpEscreve(imp.ImpLinha, 1, record);
    }
    const bool closed = imp.ImpFechaPagina();
    return imp.ImpFinaliza() && closed;
}

const QStringList records{QStringLiteral("PÓ QUÍMICO 4KG   AÇÃO: RECARGA"),
                          QStringLiteral("CO2 6KG          AÇÃO: TESTE HIDROSTÁTICO"),
                          QStringLiteral("ÁGUA 10L         AÇÃO: INSPEÇÃO")};

// Three pages of a banded report, each with its number.
PreparedReport threePages()
{
    PreparedReport report;
    report.title = QStringLiteral("Extintores por cliente");
    for (int page = 1; page <= 3; ++page) {
        PreparedText text;
        text.name = QStringLiteral("pagina");
        text.text = QStringLiteral("CLIENTE PAGINA %1").arg(page);
        text.box = QRectF(20, 20, 120, 10);
        PreparedBand band;
        band.box = QRectF(0, 15, 210, 20);
        band.texts.append(text);
        PreparedPage prepared;
        prepared.bands.append(band);
        report.pages.append(prepared);
    }
    return report;
}

// Where the word starts on the first page, each time it is there: the corner of its box the
// text begins at, whichever way the page is turned on the sheet.
QList<QPointF> wordsAt(const QByteArray &pdf, const QString &word)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.pdf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        return {};
    file.close();
    QProcess boxes;
    boxes.start(QStringLiteral("pdftotext"),
                {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                 QStringLiteral("-l"), QStringLiteral("1"), path, QStringLiteral("-")});
    boxes.waitForFinished(30000);
    static const QRegularExpression box(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<QPointF> found;
    auto matches = box.globalMatch(QString::fromUtf8(boxes.readAllStandardOutput()));
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        if (match.captured(5) != word)
            continue;
        const double left = match.captured(1).toDouble();
        const double top = match.captured(2).toDouble();
        const double right = match.captured(3).toDouble();
        const double bottom = match.captured(4).toDouble();
        // Upright, a word starts at its left; turned a quarter, at its bottom (or its top).
        const bool upright = right - left > bottom - top;
        found.append(upright ? QPointF(left, top) : QPointF(left, bottom));
    }
    return found;
}

// A report on A4 with a text in its leftmost and in its rightmost column.
PreparedReport twoColumns(QPageLayout::Orientation orientation)
{
    PreparedReport report;
    report.title = QStringLiteral("Vencimentos");
    report.orientation = orientation;
    const double width = report.paperSize().width();
    PreparedBand band;
    band.box = QRectF(10, 20, width - 20, 10);
    for (const auto &[name, left] : {std::pair{QStringLiteral("COLUNA ESQUERDA"), 10.0},
                                     std::pair{QStringLiteral("COLUNA DIREITA"), width - 60}}) {
        PreparedText text;
        text.name = name;
        text.text = name;
        text.box = QRectF(left, 20, 50, 8);
        band.texts.append(text);
    }
    PreparedPage page;
    page.bands.append(band);
    report.pages.append(page);
    return report;
}

// The print dialog as the user leaves it: the queue, or printing to a file, chosen in its list,
// then OK, so that the dialog sets the printer up as it does for the user.
int choosePrinter(QObject *dialog, const QString &queue, const QString &file)
{
    auto *print = qobject_cast<QPrintDialog *>(dialog);
    if (!file.isEmpty() && print) {
        // The dialog lists printing to a file once it shows.
        print->show();
        QCoreApplication::processEvents();
    }
    auto *printers = print ? print->findChild<QComboBox *>(QStringLiteral("printers")) : nullptr;
    if (!printers)
        return QDialog::Rejected;
    int index = file.isEmpty() ? printers->findText(queue) : printers->count() - 1;
    if (index < 0)
        return QDialog::Rejected;
    printers->setCurrentIndex(index);
    if (!file.isEmpty()) {
        auto *name = print->findChild<QLineEdit *>(QStringLiteral("filename"));
        if (!name)
            return QDialog::Rejected;
        name->setText(file);
    }
    print->accept();
    return print->result();
}

// A busy machine: both processors kept at work while it lasts.
class Load
{
public:
    Load()
    {
        for (int i = 0; i < 2; ++i) {
            m_threads.emplace_back([this] {
                volatile quint64 spin = 0;
                while (!m_stop)
                    spin = spin + 1;
            });
        }
    }
    ~Load()
    {
        m_stop = true;
        for (std::thread &thread : m_threads)
            thread.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

} // namespace

class TestCupsPrint : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void destinationDialogListsTheQueues();
    void textReportArrivesByteForByte();
    void graphicPagesArriveOneJobEach();
    void previewPrintsOneDocument();
    void refusedJob_data();
    void refusedJob();
    void previewPrintsOnTheReportsPaper_data();
    void previewPrintsOnTheReportsPaper();
    void serverStartsEveryTime();
    void zplLabelsArriveByteForByte();

private:
    // Prints from the preview, choosing the queue in the print dialog.
    void printPreview(prompt::ScriptedService &prompts, const QString &queue);

    PrinterListener m_matrix; // behind the raw queue
    PrinterListener m_laser;  // behind the PDF queue
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<L_Impres> m_imp;
};

void TestCupsPrint::initTestCase()
{
    const QString server = qEnvironmentVariable("EXTINTOR_TEST_CUPS").trimmed();
    if (server.isEmpty()) {
        if (testing::isCiRun())
            QFAIL("EXTINTOR_TEST_CUPS is not set: CI must test printing on a print server "
                  "(scripts/test.sh starts one)");
        QSKIP("no print server: set EXTINTOR_TEST_CUPS or run scripts/test.sh");
    }
    // Before anything asks the print system: it reads the server once.
    qputenv("CUPS_SERVER", server.toLocal8Bit());
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_matrix.listen());
    QVERIFY(m_laser.listen());
}

void TestCupsPrint::init()
{
    shell::Session &s = shell::session();
    s.SistemaAtual = shell::sistemaExtintor();
    s.NomeEmpresa = QStringLiteral("EXTINTORES AÇO");
    for (const QString &queue : {rawQueue, graphicQueue}) {
        command(QStringLiteral("cupsenable"), {queue});
        command(QStringLiteral("cupsaccept"), {queue});
    }
    pointQueue(rawQueue, socketDevice(m_matrix.port()));
    pointQueue(graphicQueue, socketDevice(m_laser.port()));
    m_matrix.clear();
    m_laser.clear();
    m_dir = std::make_unique<QTemporaryDir>();
    m_imp = std::make_unique<L_Impres>();
    m_imp->setTemporaryFolder(m_dir->path());
    m_imp->setClock([] { return QDateTime(QDate(2026, 12, 13), QTime(8, 15, 0)); });
}

void TestCupsPrint::cleanup()
{
    for (const QString &queue : {rawQueue, graphicQueue})
        command(QStringLiteral("cancel"), {QStringLiteral("-a"), queue});
    m_imp.reset();
    m_dir.reset();
}

void TestCupsPrint::printPreview(prompt::ScriptedService &prompts, const QString &queue)
{
    prompts.onDialog([&queue](QObject *dialog) -> int {
        auto *print = qobject_cast<QPrintDialog *>(dialog);
        if (!print)
            return QDialog::Rejected;
        print->printer()->setPrinterName(queue);
        return QDialog::Accepted;
    });
    ReportPreview preview(threePages());
    preview.printReport();
    prompts.onDialog({});
}

void TestCupsPrint::destinationDialogListsTheQueues()
{
    testing::TestDatabase db(QStringLiteral("sqlite"));
    QVERIFY(db.isReady());
    shell::descartaParametros();
    shell::session().FilialAtual = 1;
    shell::session().FilialAtualTexto = QStringLiteral("1");
    QVERIFY(QPrinterInfo::availablePrinterNames().contains(rawQueue));

    m_imp->ImpModo = QLatin1Char('T');
    TfoTipoImpr dialog;
    dialog.setImpres(*m_imp);
    dialog.FormShow();
    QStringList entries;
    for (int i = 0; i < dialog.ComboBox1->count(); ++i)
        entries.append(dialog.ComboBox1->itemText(i));
    QVERIFY2(entries.contains(QStringLiteral("Matricial de teste em extintor_texto")),
             qPrintable(entries.join(QLatin1Char('|'))));
    QVERIFY2(entries.contains(QStringLiteral("Laser de teste em extintor_grafico")),
             qPrintable(entries.join(QLatin1Char('|'))));
    // Choosing the raw queue makes the report go to it.
    dialog.ComboBox1->setCurrentIndex(entries.indexOf(
        QStringLiteral("Matricial de teste em extintor_texto")));
    dialog.Button1Click();
    QCOMPARE(m_imp->ImpSaida, rawQueue);
    QCOMPARE(m_imp->ImpDestino, QChar('I'));
    shell::descartaParametros();
}

void TestCupsPrint::textReportArrivesByteForByte()
{
    prompt::ScriptedService prompts;
    L_Impres &imp = *m_imp;
    imp.ImpModo = QLatin1Char('T');
    imp.ImpDestino = QLatin1Char('I');
    imp.ImpCodCompressao = codigoCompactado();
    imp.ImpSaida = rawQueue;
    QVERIFY(runReport(imp, 7, records));
    VERIFY_NO_MESSAGES(prompts);
    const QList<QByteArray> jobs = m_matrix.waitForJobs(1);
    QCOMPARE(jobs.size(), 1);

    // The same report written to a file by the engine.
    imp.ImpSaida = m_dir->filePath(QStringLiteral("relatorio.prn"));
    QVERIFY(runReport(imp, 7, records));
    const QByteArray file = testing::fileBytes(imp.ImpSaida);
    QVERIFY(file.contains("\x0F\x1B\x32"));
    QVERIFY(file.contains("A\xC7\xC3O: RECARGA"));
    QCOMPARE(jobs.first(), file);
    // Nothing is left behind: no spool file, no job on the server.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{"relatorio.prn"});
    QCOMPARE(command(QStringLiteral("lpstat"), {QStringLiteral("-o"), rawQueue}), QString());
}

void TestCupsPrint::graphicPagesArriveOneJobEach()
{
    prompt::ScriptedService prompts;
    L_Impres &imp = *m_imp;
    imp.impressora().setPrinterName(graphicQueue);
    imp.ImpModo = QLatin1Char('G');
    imp.ImpDestino = QLatin1Char('I');
    imp.ImpOrientacao = QLatin1Char('R');
    imp.ImpCodCompressao = codigoNormal();
    QVERIFY(runReport(imp, 7, records));
    VERIFY_NO_MESSAGES(prompts);
    // Three lines of 7 per page after the header: two pages, each its own job.
    const QList<QByteArray> jobs = m_laser.waitForJobs(2);
    QCOMPARE(jobs.size(), 2);
    for (int page = 1; page <= 2; ++page) {
        const PdfReading pdf = readPdf(pdfOf(jobs.at(page - 1)));
        QVERIFY2(pdf.valid, jobs.at(page - 1).left(200).constData());
        QCOMPARE(pdf.pages, 1);
        QVERIFY2(pdf.text.contains(QStringLiteral("PAG..:%1").arg(page, 10, 10, QChar('0'))),
                 qPrintable(pdf.text));
    }
    QVERIFY(readPdf(pdfOf(jobs.at(1))).text.contains(QStringLiteral("ÁGUA 10L")));
}

void TestCupsPrint::previewPrintsOneDocument()
{
    prompt::ScriptedService prompts;
    printPreview(prompts, graphicQueue);
    VERIFY_NO_MESSAGES(prompts);
    const QList<QByteArray> jobs = m_laser.waitForJobs(1);
    QCOMPARE(jobs.size(), 1);
    const PdfReading pdf = readPdf(pdfOf(jobs.first()));
    QVERIFY2(pdf.valid, jobs.first().left(200).constData());
    QCOMPARE(pdf.pages, 3);
    for (int page = 1; page <= 3; ++page)
        QVERIFY2(pdf.text.contains(QStringLiteral("CLIENTE PAGINA %1").arg(page)),
                 qPrintable(pdf.text));
}

void TestCupsPrint::zplLabelsArriveByteForByte()
{
    printing::LabelRecord label;
    label.code = QStringLiteral("EXT:10:1:1");
    label.client = QStringLiteral("PADARIA AÇO");
    const QByteArray zpl = printing::zplLabels({label, label}, printing::ZplSettings());
    QVERIFY(printing::sendZpl(zpl, rawQueue).ok());
    const QList<QByteArray> jobs = m_matrix.waitForJobs(1);
    // One job holding the labels exactly as made: the thermal printer reads ZPL, not a page.
    QCOMPARE(jobs.size(), 1);
    QCOMPARE(jobs.first(), zpl);
    // Without a printer named there is nowhere to send them: the user is told where to set it.
    const store::Result unnamed = printing::sendZpl(zpl, QString());
    QVERIFY(!unnamed.ok());
    QVERIFY2(unnamed.message().contains(QStringLiteral("[Etiquetas]")),
             qPrintable(unnamed.message()));
}

void TestCupsPrint::refusedJob_data()
{
    QTest::addColumn<QString>("output"); // "text", "graphic" or "preview"
    QTest::addColumn<QString>("trouble");

    QTest::newRow("text, stopped queue") << "text" << "stopped";
    QTest::newRow("text, queue taking no jobs") << "text" << "rejecting";
    QTest::newRow("text, printer gone") << "text" << "gone";
    QTest::newRow("graphic, stopped queue") << "graphic" << "stopped";
    QTest::newRow("graphic, printer gone") << "graphic" << "gone";
    QTest::newRow("preview, stopped queue") << "preview" << "stopped";
    QTest::newRow("preview, printer gone") << "preview" << "gone";
}

void TestCupsPrint::refusedJob()
{
    QFETCH(QString, output);
    QFETCH(QString, trouble);
    const QString queue = output == QLatin1String("text") ? rawQueue : graphicQueue;
    PrinterListener gone;
    if (trouble == QLatin1String("stopped")) {
        command(QStringLiteral("cupsdisable"),
                {QStringLiteral("-r"), QStringLiteral("Sem papel na bandeja 1"), queue});
    } else if (trouble == QLatin1String("rejecting")) {
        command(QStringLiteral("cupsreject"),
                {QStringLiteral("-r"), QStringLiteral("Fila em manutenção"), queue});
    } else {
        // A port nobody answers; the queue gives the printer up after a second.
        QVERIFY(gone.listen());
        gone.close();
        pointQueue(queue, socketDevice(gone.port(), QStringLiteral("/?contimeout=1")));
    }

    prompt::ScriptedService prompts;
    L_Impres &imp = *m_imp;
    imp.ImpDestino = QLatin1Char('I');
    imp.ImpCodCompressao = codigoNormal();
    imp.ImpOrientacao = QLatin1Char('R');
    if (output == QLatin1String("preview")) {
        printPreview(prompts, queue);
    } else {
        imp.ImpModo = output == QLatin1String("text") ? QLatin1Char('T') : QLatin1Char('G');
        imp.ImpSaida = queue;
        imp.impressora().setPrinterName(queue);
        // The report stops.
        QVERIFY(!runReport(imp, 7, records));
    }

    // One message, with the queue and the server's reason.
    QCOMPARE(prompts.messages().size(), 1);
    QCOMPARE(prompts.messages().first().kind, prompt::Kind::Error);
    const QString message = prompts.texts().first();
    const QString lead =
        (output == QLatin1String("text")
             ? QStringLiteral("Não foi possível enviar o relatório à impressora \"%1\":\r")
             : QStringLiteral("Não foi possível imprimir na impressora \"%1\":\r"))
            .arg(queue);
    QVERIFY2(message.startsWith(lead), qPrintable(message));
    const QString reason = message.mid(lead.size());
    if (trouble == QLatin1String("stopped"))
        QCOMPARE(reason, QStringLiteral("Sem papel na bandeja 1"));
    else if (trouble == QLatin1String("rejecting"))
        QCOMPARE(reason, QStringLiteral("Fila em manutenção"));
    else
        QVERIFY2(!reason.trimmed().isEmpty(), qPrintable(message));
    // Nothing printed, and nothing waits on the server to print later on its own.
    QVERIFY(m_matrix.jobs().isEmpty());
    QVERIFY(m_laser.jobs().isEmpty());
    QCOMPARE(command(QStringLiteral("lpstat"), {QStringLiteral("-o"), queue}), QString());
}

void TestCupsPrint::previewPrintsOnTheReportsPaper_data()
{
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QString>("queuePaper"); // the queue's default; empty: printed to a file

    for (const bool landscape : {true, false}) {
        const char *orientation = landscape ? "landscape" : "portrait";
        for (const char *paper : {"Letter", "A4"}) {
            QTest::addRow("%s report, queue on %s", orientation, paper)
                << landscape << QString::fromLatin1(paper);
        }
        QTest::addRow("%s report, to a PDF file", orientation) << landscape << QString();
    }
}

// What reaches the printer is the report's own page, A4 as laid out, whatever paper the queue
// proposes, with every column on it; printing to a PDF file from the same dialog too.
void TestCupsPrint::previewPrintsOnTheReportsPaper()
{
    QFETCH(bool, landscape);
    QFETCH(QString, queuePaper);
    const QString defaultPaper = command(QStringLiteral("lpoptions"),
                                         {QStringLiteral("-p"), graphicQueue, QStringLiteral("-l")});
    const auto restore = qScopeGuard([&defaultPaper] {
        const QRegularExpressionMatch marked =
            QRegularExpression(QStringLiteral("PageSize[^:]*:.*\\*([\\w.]+)")).match(defaultPaper);
        if (marked.hasMatch())
            command(QStringLiteral("lpadmin"),
                    {QStringLiteral("-p"), graphicQueue, QStringLiteral("-o"),
                     QStringLiteral("PageSize=") + marked.captured(1)});
    });
    if (!queuePaper.isEmpty())
        command(QStringLiteral("lpadmin"), {QStringLiteral("-p"), graphicQueue,
                                            QStringLiteral("-o"),
                                            QStringLiteral("PageSize=") + queuePaper});
    const QString file =
        queuePaper.isEmpty() ? m_dir->filePath(QStringLiteral("impresso.pdf")) : QString();

    prompt::ScriptedService prompts;
    prompts.onDialog([&file](QObject *dialog) { return choosePrinter(dialog, graphicQueue, file); });
    ReportPreview preview(twoColumns(landscape ? QPageLayout::Landscape : QPageLayout::Portrait));
    preview.printReport();
    VERIFY_NO_MESSAGES(prompts);
    QCOMPARE(prompts.dialogsShown().size(), 1);

    QByteArray pdf;
    if (file.isEmpty()) {
        const QList<QByteArray> jobs = m_laser.waitForJobs(1);
        QCOMPARE(jobs.size(), 1);
        pdf = pdfOf(jobs.first());
    } else {
        QVERIFY(m_laser.jobs().isEmpty());
        pdf = testing::fileBytes(file);
    }
    const PdfReading reading = readPdf(pdf);
    QVERIFY2(reading.valid, pdf.left(200).constData());
    QCOMPARE(reading.pages, 1);
    // A printer takes a landscape page turned onto its sheet: the page is seen the way its
    // columns run, from the leftmost column to the rightmost.
    const QList<QPointF> columns = wordsAt(pdf, QStringLiteral("COLUNA"));
    QCOMPARE(columns.size(), 2);
    const QPointF across = columns.at(1) - columns.at(0);
    const bool turned = qAbs(across.y()) > qAbs(across.x());
    const QSizeF seen = turned ? reading.pageSize.transposed() : reading.pageSize;
    const QSizeF a4 = landscape ? QSizeF(842, 595) : QSizeF(595, 842);
    QVERIFY2(qAbs(seen.width() - a4.width()) < 2 && qAbs(seen.height() - a4.height()) < 2,
             qPrintable(QStringLiteral("%1 x %2").arg(seen.width()).arg(seen.height())));
    // As far apart as on the report's paper: the rightmost column 60 mm from its edge.
    const double apart = (landscape ? 297 - 70 : 210 - 70) * 72 / 25.4;
    QVERIFY2(qAbs(qAbs(turned ? across.y() : across.x()) - apart) < 3,
             qPrintable(QStringLiteral("%1 %2").arg(across.x()).arg(across.y())));
    QVERIFY2(reading.text.contains(QStringLiteral("COLUNA ESQUERDA")), qPrintable(reading.text));
    QVERIFY2(reading.text.contains(QStringLiteral("COLUNA DIREITA")), qPrintable(reading.text));
}

// The server's script starts it every time, on a busy machine too: twenty starts in a row, on
// a folder and ports of their own beside the server the tests use.
void TestCupsPrint::serverStartsEveryTime()
{
    QTemporaryDir dir;
    // The server's unprivileged user walks into the folder.
    QVERIFY(QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) |
                                                  QFile::ExeGroup | QFile::ExeOther |
                                                  QFile::ReadGroup | QFile::ReadOther));
    const QString script = QStringLiteral(SCRIPTS_DIR "/cups-test-server.sh");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("EXTINTOR_CUPS_BASE"), dir.filePath(QStringLiteral("cups")));
    environment.insert(QStringLiteral("EXTINTOR_CUPS_FIRST_PORT"), QStringLiteral("63229"));
    const auto run = [&](const QString &action, QString *output) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(script, {action});
        const bool finished = process.waitForFinished(120000);
        *output = QString::fromLocal8Bit(process.readAllStandardOutput() +
                                         process.readAllStandardError());
        return finished && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    };
    QString output;
    const auto stop = qScopeGuard([&] { run(QStringLiteral("stop"), &output); });
    Load busy;
    for (int start = 1; start <= 20; ++start) {
        QVERIFY2(run(QStringLiteral("start"), &output),
                 qPrintable(QStringLiteral("start %1: %2").arg(start).arg(output)));
        QVERIFY2(output.contains(QRegularExpression(QStringLiteral("^127\\.0\\.0\\.1:\\d+$"),
                                                    QRegularExpression::MultilineOption)),
                 qPrintable(output));
        QVERIFY2(run(QStringLiteral("status"), &output), qPrintable(output));
    }
}

QTEST_MAIN(TestCupsPrint)
#include "tst_cupsprint.moc"
