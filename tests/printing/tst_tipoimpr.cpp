/*
 * Drives the print-type dialog TfoTipoImpr the way a report does. choose installs a
 * ScriptedService dialog handler and calls L_Impres::ImpEscolheDestino; the handler shows the
 * dialog, runs the test's steps on the live widgets and returns its result, and it rejects any
 * other dialog, such as the printer choice. FakePrinters supplies the machine's printer list while
 * it lives. init builds a new sqlite test database, session values and L_Impres, and it clears the
 * program folder. Tests preset L_Impres fields, act through mouse clicks and combo choices, then
 * check both the widgets and what OK writes back into L_Impres and the session.
 */
#include "printing/impres.h"
#include "printing/textoutput.h"
#include "printing/tipoimpr.h"
#include "shell/parametros.h"
#include "shell/session.h"
#include "store/prompt.h"
#include "store/table.h"

#include "common/noprompts.h"
#include "common/testdatabase.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include <functional>

using namespace printing;

namespace {

// The machine's printers as the dialog lists them.
class FakePrinters final : public TextOutputPlatform
{
public:
    // Registers itself as the text-output platform when constructed and clears that registration
    // when destroyed, so the dialog lists these printers only while an instance lives; cleanup
    // destroys it after the dialog and L_Impres.
    FakePrinters() { setTextOutputPlatform(this); }
    ~FakePrinters() override { setTextOutputPlatform(nullptr); }
    // Two printers, each a name and a queue. The dialog's first combo shows them as "Laser em
    // fila_laser" and "Matricial em LPT1:", and its second shows the queues with the trailing
    // colon dropped.
    QList<InstalledPrinter> installedPrinters() override
    {
        return {{QStringLiteral("Laser"), QStringLiteral("fila_laser")},
                {QStringLiteral("Matricial"), QStringLiteral("LPT1:")}};
    }
    // Queue checks, raw sends and opening for the user all report failure.
    bool isPrintQueue(const QString &) override { return false; }
    bool sendRaw(const QString &, const QString &, QString *) override { return false; }
    bool openForUser(const QUrl &) override { return false; }
};

QStringList items(const QComboBox *box)
{
    QStringList result;
    for (int i = 0; i < box->count(); ++i)
        result.append(box->itemText(i));
    return result;
}

// The checked buttons of the dialog, by caption, in the order of the groups.
QString checkedButtons(const TfoTipoImpr *d)
{
    QStringList checked;
    // The fixed order of mode, pitch and orientation gives strings like "Grafico Normal Retrato";
    // when no button is checked the result is an empty string, as the "nothing preset" row
    // expects.
    for (const QRadioButton *b :
         {d->rbGrafico, d->rbTexto, d->rbCompacta, d->rbNormal, d->rbRetrato, d->rbPaisagem}) {
        if (b->isChecked())
            checked.append(b->text());
    }
    return checked.join(QLatin1Char(' '));
}

QRadioButton *radio(TfoTipoImpr *d, const QString &name)
{
    const std::initializer_list<std::pair<const char *, QRadioButton *>> buttons = {
        {"Grafico", d->rbGrafico}, {"Texto", d->rbTexto},     {"Compactada", d->rbCompacta},
        {"Normal", d->rbNormal},   {"Retrato", d->rbRetrato}, {"Paisagem", d->rbPaisagem}};
    for (const auto &[caption, button] : buttons) {
        if (name == QLatin1String(caption))
            return button;
    }
    // An unknown caption yields nullptr, which act reports together with the step's text.
    return nullptr;
}

// A step of the user: a radio button's caption, or "combo:" and the entry to choose.
void act(TfoTipoImpr *d, const QString &step)
{
    if (step.startsWith(QLatin1String("combo:"))) {
        // Cuts off the six characters of "combo:"; an entry that is not in the list gives index
        // -1, which leaves the combo with no current entry.
        d->ComboBox1->setCurrentIndex(d->ComboBox1->findText(step.mid(6)));
        return;
    }
    QRadioButton *button = radio(d, step);
    QVERIFY2(button, qPrintable(step));
    // A step on a hidden button fails instead of clicking it, so each step must be one a user
    // could make with the dialog as it stands.
    QVERIFY2(button->isVisible(), qPrintable(step));
    // On the indicator: a radio button takes clicks on its indicator and caption only.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// Counts only the QPrintDialog instances among the dialogs shown; choose rejects them at once.
int printerDialogs(const prompt::ScriptedService &prompts)
{
    int count = 0;
    for (QObject *dialog : prompts.dialogsShown())
        count += qobject_cast<QPrintDialog *>(dialog) ? 1 : 0;
    return count;
}

bool addParameter(const QString &name, const QString &value)
{
    store::Table t(QStringLiteral("NORVAK"), QStringLiteral("ParametrosEmpresa.DB"));
    // Appends one row for filial 1 to ParametrosEmpresa.DB of NORVAK; the && chain stops at the
    // first failing step and returns false.
    return t.open() && t.append() && t.field(QStringLiteral("filial")).setAsInteger(1) &&
           t.field(QStringLiteral("CodParametro")).setAsInteger(1) &&
           t.field(QStringLiteral("NomeParametro")).setAsString(name) &&
           t.field(QStringLiteral("ValorStr")).setAsString(value) && t.post();
}

} // namespace

class TestTipoImpr : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void firstUse_data();
    void firstUse();
    void linesPerPage_data();
    void linesPerPage();
    void destinations_data();
    void destinations();
    void lastChoiceKept();
    void linesRefused_data();
    void linesRefused();
    void printDirectories_data();
    void printDirectories();

private:
    // Shows the dialog as a report does; steps act on it while it is open, as the user would.
    void choose(const std::function<void(TfoTipoImpr *)> &steps);

    // All four are made in init and dropped in cleanup, the database last, so each test starts
    // with a new sqlite test database and a new L_Impres.
    std::unique_ptr<testing::TestDatabase> m_db;
    std::unique_ptr<prompt::ScriptedService> m_prompts;
    std::unique_ptr<FakePrinters> m_printers;
    std::unique_ptr<L_Impres> m_imp;
};

void TestTipoImpr::initTestCase()
{
    // Test mode makes QStandardPaths use test locations, which keeps the program folder and its
    // ini files apart from the user's own.
    QStandardPaths::setTestModeEnabled(true);
}

void TestTipoImpr::init()
{
    m_db = std::make_unique<testing::TestDatabase>(QStringLiteral("sqlite"));
    QVERIFY(m_db->isReady());
    shell::descartaParametros();
    shell::Session &s = shell::session();
    // Filial 1 is also the filial that addParameter writes its row for.
    s.FilialAtual = 1;
    s.FilialAtualTexto = QStringLiteral("1");
    s.SistemaAtual = shell::sistemaExtintor();
    m_prompts = std::make_unique<prompt::ScriptedService>();
    m_printers = std::make_unique<FakePrinters>();
    m_imp = std::make_unique<L_Impres>();
    // The program folder is cleared here and again in cleanup, so an ini file or SERVIDOR.TXT
    // written by one row never reaches the next.
    QDir(programFolder()).removeRecursively();
}

void TestTipoImpr::cleanup()
{
    // foTipoImpr becomes null once its dialog is deleted, as lastChoiceKept shows. This line
    // deletes any dialog a test left open, such as one refused in linesRefused, and deletes
    // nothing when the pointer is already null.
    delete foTipoImpr.data();
    m_imp.reset();
    m_printers.reset();
    m_prompts.reset();
    shell::descartaParametros();
    m_db.reset();
    QDir(programFolder()).removeRecursively();
}

void TestTipoImpr::choose(const std::function<void(TfoTipoImpr *)> &steps)
{
    // The handler captures steps by reference, which is valid only during ImpEscolheDestino;
    // clearing the handler afterwards keeps it from running in a later call.
    m_prompts->onDialog([&](QObject *dialog) -> int {
        auto *d = qobject_cast<TfoTipoImpr *>(dialog);
        if (!d)
            return QDialog::Rejected; // the printer choice
        // The dialog is shown so that isVisible and mouse clicks behave as on screen. The steps
        // run while ImpEscolheDestino waits, and the handler returns whatever result the steps
        // left on the dialog.
        d->show();
        steps(d);
        return d->result();
    });
    m_imp->ImpEscolheDestino();
    m_prompts->onDialog({});
}

void TestTipoImpr::firstUse_data()
{
    QTest::addColumn<QChar>("presetMode");
    QTest::addColumn<QString>("presetPitch");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<QString>("field");

    // A null mode and pitch leave every button unchecked and the field at "000". Text mode with
    // the compressed code gives 66 lines, and graphic mode shows the orientation group with
    // portrait checked.
    QTest::newRow("nothing preset") << QChar() << QString() << QString() << "000";
    QTest::newRow("text, compressed") << QChar('T') << codigoCompactado() << "Texto Compactada"
                                      << "066";
    QTest::newRow("graphic, normal") << QChar('G') << codigoNormal() << "Grafico Normal Retrato"
                                     << "000";
}

void TestTipoImpr::firstUse()
{
    QFETCH(QChar, presetMode);
    QFETCH(QString, presetPitch);
    QFETCH(QString, checked);
    QFETCH(QString, field);
    m_imp->ImpModo = presetMode;
    m_imp->ImpCodCompressao = presetPitch;
    choose([&](TfoTipoImpr *d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("Tipo de Impressão"));
        QCOMPARE(items(d->ComboBox1), QStringList({"Laser em fila_laser",
                                                   "Matricial em LPT1:", "BROWSER", "VISUALIZAR"}));
        QCOMPARE(items(d->ComboBox2), QStringList({"fila_laser", "LPT1"}));
        // VISUALIZAR, the last entry, is the one selected before the user chooses anything.
        QCOMPARE(d->ComboBox1->currentText(), QStringLiteral("VISUALIZAR"));
        QCOMPARE(checkedButtons(d), checked);
        QCOMPARE(d->GroupBox3->isVisible(), presetMode == QLatin1Char('G'));
        QCOMPARE(d->MaskEdit1->text(), field);
        // No way out but OK.
        QTest::keyClick(d, Qt::Key_Escape);
        QVERIFY(d->isVisible());
        d->close();
        QVERIFY(d->isVisible());
    });
    VERIFY_NO_MESSAGES(*m_prompts);
}

void TestTipoImpr::linesPerPage_data()
{
    QTest::addColumn<QChar>("presetMode");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<int>("printerChoices");

    // Each row starts from text mode, the compressed code and 99 chosen lines, as set in
    // linesPerPage. The field then follows mode, pitch and orientation: graphic compressed shows
    // the kept 099, landscape compressed 073, normal portrait 070, normal landscape 050, and text
    // mode 066. Reaching Grafico opens one printer dialog, even when text is chosen again
    // afterwards.
    const QChar text('T');
    QTest::newRow("text") << text << QStringList() << "066"
                          << "Texto Compactada" << 0;
    QTest::newRow("graphic compressed portrait") << text << QStringList{"Grafico"} << "099"
                                                 << "Grafico Compactada Retrato" << 1;
    QTest::newRow("graphic compressed landscape")
        << text << QStringList{"Grafico", "Paisagem"} << "073"
        << "Grafico Compactada Paisagem" << 1;
    QTest::newRow("graphic normal portrait") << text << QStringList{"Grafico", "Normal"} << "070"
                                             << "Grafico Normal Retrato" << 1;
    QTest::newRow("graphic, landscape, normal")
        << text << QStringList{"Grafico", "Paisagem", "Normal"} << "050"
        << "Grafico Normal Paisagem" << 1;
    QTest::newRow("back to portrait")
        << text << QStringList{"Grafico", "Paisagem", "Normal", "Retrato"} << "070"
        << "Grafico Normal Retrato" << 1;
    QTest::newRow("pitch in text mode keeps the field") << text << QStringList{"Normal"} << "066"
                                                        << "Texto Normal" << 0;
    QTest::newRow("graphic, then text")
        << text << QStringList{"Grafico", "Paisagem", "Texto"} << "066"
        << "Texto Compactada Paisagem" << 1;
    // Starting in graphic mode, choosing VISUALIZAR or BROWSER switches the dialog back to text
    // compressed with 66 lines, and no printer dialog opens.
    QTest::newRow("VISUALIZAR while graphic")
        << QChar('G') << QStringList{"combo:Laser em fila_laser", "combo:VISUALIZAR"} << "066"
        << "Texto Compactada" << 0;
    QTest::newRow("BROWSER while graphic") << QChar('G') << QStringList{"combo:BROWSER"} << "066"
                                           << "Texto Compactada" << 0;
}

void TestTipoImpr::linesPerPage()
{
    QFETCH(QChar, presetMode);
    QFETCH(QStringList, steps);
    QFETCH(QString, field);
    QFETCH(QString, checked);
    QFETCH(int, printerChoices);
    m_imp->ImpModo = presetMode;
    m_imp->ImpCodCompressao = codigoCompactado();
    m_imp->ImpLinhasEscolhidas = 99;
    choose([&](TfoTipoImpr *d) {
        for (const QString &step : steps)
            act(d, step);
        QCOMPARE(d->MaskEdit1->text(), field);
        // Retrato is removed from both sides, so no row depends on whether portrait shows as
        // checked.
        QCOMPARE(checkedButtons(d).remove(QStringLiteral(" Retrato")),
                 QString(checked).remove(QStringLiteral(" Retrato")));
        QCOMPARE(d->GroupBox3->isVisible(), checked.startsWith(QLatin1String("Grafico")));
        QTest::mouseClick(d->Button1, Qt::LeftButton);
        QVERIFY(!d->isVisible());
    });
    QCOMPARE(printerDialogs(*m_prompts), printerChoices);
    // OK turns the dialog's state into the settings.
    const bool graphic = checked.startsWith(QLatin1String("Grafico"));
    QCOMPARE(m_imp->ImpModo, graphic ? QChar('G') : QChar('T'));
    QCOMPARE(m_imp->ImpCodCompressao,
             checked.contains(QLatin1String("Normal")) ? codigoNormal() : codigoCompactado());
    QCOMPARE(m_imp->ImpOrientacao,
             checked.contains(QLatin1String("Paisagem")) ? QChar('P') : QChar('R'));
    // A browser destination ('@') stores 90 lines whatever the field showed; every other
    // destination stores the field's number, so "050" is stored as 50.
    QCOMPARE(m_imp->ImpLinhasEscolhidas,
             m_imp->ImpDestino == QLatin1Char('@') ? 90 : field.toInt());
    VERIFY_NO_MESSAGES(*m_prompts);
}

void TestTipoImpr::destinations_data()
{
    QTest::addColumn<QByteArray>("printersTxt"); // empty: no file
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QChar>("destination");
    QTest::addColumn<int>("lines");

    // With Printers.txt in the maker folder, the first combo offers the file's lines with CR and
    // LF removed, and a path is kept whole. Printer entries give destination 'I' and their output
    // without the trailing colon. VISUALIZAR gives 'V' and BROWSER gives '@', both with an empty
    // output, and only BROWSER changes the lines from 66 to 90.
    const QByteArray list("LPT1\r\nLPT2\r\n");
    QTest::newRow("Printers.txt, second line") << list << "LPT2"
                                               << "LPT2" << QChar('I') << 66;
    QTest::newRow("Printers.txt, VISUALIZAR") << list << "VISUALIZAR"
                                              << "" << QChar('V') << 66;
    QTest::newRow("Printers.txt, a path") << QByteArray("/dev/usb/lp0\n") << "/dev/usb/lp0"
                                          << "/dev/usb/lp0" << QChar('I') << 66;
    QTest::newRow("installed printer") << QByteArray() << "Matricial em LPT1:"
                                       << "LPT1" << QChar('I') << 66;
    QTest::newRow("installed queue") << QByteArray() << "Laser em fila_laser"
                                     << "fila_laser" << QChar('I') << 66;
    QTest::newRow("VISUALIZAR") << QByteArray() << "VISUALIZAR"
                                << "" << QChar('V') << 66;
    QTest::newRow("BROWSER") << QByteArray() << "BROWSER"
                             << "" << QChar('@') << 90;
}

void TestTipoImpr::destinations()
{
    QFETCH(QByteArray, printersTxt);
    QFETCH(QString, entry);
    QFETCH(QString, output);
    QFETCH(QChar, destination);
    QFETCH(int, lines);
    if (!printersTxt.isEmpty()) {
        // The QFile closes at the end of the block, so its contents are on disk before choose
        // opens the dialog.
        QFile file(QDir(m_db->makerFolder()).filePath(QStringLiteral("Printers.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(printersTxt);
    }
    m_imp->ImpModo = QLatin1Char('T');
    m_imp->ImpCodCompressao = codigoCompactado();
    choose([&](TfoTipoImpr *d) {
        act(d, QStringLiteral("combo:") + entry);
        QCOMPARE(d->ComboBox1->currentText(), entry);
        QTest::mouseClick(d->Button1, Qt::LeftButton);
    });
    QCOMPARE(m_imp->ImpSaida, output);
    QCOMPARE(m_imp->ImpDestino, destination);
    QCOMPARE(m_imp->ImpLinhasEscolhidas, lines);
    QCOMPARE(m_imp->ImpModo, QChar('T'));
    VERIFY_NO_MESSAGES(*m_prompts);
}

void TestTipoImpr::lastChoiceKept()
{
    m_imp->ImpModo = QLatin1Char('T');
    m_imp->ImpCodCompressao = codigoCompactado();
    choose([&](TfoTipoImpr *d) {
        // The first dialog picks Matricial, graphic, landscape and normal. The second dialog, a
        // new object, must show those choices again with 050 lines, and switching it to text must
        // give 66 lines and output LPT1. The third dialog only displays what was kept, text normal
        // with no orientation, and it is not confirmed, so cleanup deletes it.
        act(d, QStringLiteral("combo:Matricial em LPT1:"));
        act(d, QStringLiteral("Grafico"));
        act(d, QStringLiteral("Paisagem"));
        act(d, QStringLiteral("Normal"));
        QTest::mouseClick(d->Button1, Qt::LeftButton);
    });
    // The dialog is released when it closes; the next report's dialog is a new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A null foTipoImpr proves that the next choose meets a newly built dialog.
    QVERIFY(!foTipoImpr);
    choose([&](TfoTipoImpr *d) {
        QCOMPARE(checkedButtons(d), QStringLiteral("Grafico Normal Paisagem"));
        QCOMPARE(d->MaskEdit1->text(), QStringLiteral("050"));
        QCOMPARE(d->ComboBox1->currentText(), QStringLiteral("Matricial em LPT1:"));
        act(d, QStringLiteral("Texto"));
        QTest::mouseClick(d->Button1, Qt::LeftButton);
    });
    QCOMPARE(m_imp->ImpSaida, QStringLiteral("LPT1"));
    QCOMPARE(m_imp->ImpLinhasEscolhidas, 66);
    choose([&](TfoTipoImpr *d) {
        QCOMPARE(checkedButtons(d), QStringLiteral("Texto Normal"));
        QCOMPARE(d->MaskEdit1->text(), QStringLiteral("066"));
        QCOMPARE(d->ComboBox1->currentText(), QStringLiteral("Matricial em LPT1:"));
    });
    VERIFY_NO_MESSAGES(*m_prompts);
}

void TestTipoImpr::linesRefused_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("lines"); // 0: refused, the dialog stays open

    QTest::newRow("empty") << "VISUALIZAR"
                           << "" << 0;
    QTest::newRow("zero") << "VISUALIZAR"
                          << "0" << 0;
    QTest::newRow("three zeros") << "Laser em fila_laser"
                                 << "000" << 0;
    QTest::newRow("letters cannot be typed") << "VISUALIZAR"
                                             << "ab" << 0;
    // The field takes at most three digits and no letters: "1234" becomes 123, while "ab" leaves
    // the field empty and is refused like "", "0" and "000". BROWSER accepts even "000" because it
    // sets 90 lines itself.
    QTest::newRow("seven") << "VISUALIZAR"
                           << "7" << 7;
    QTest::newRow("three digits") << "VISUALIZAR"
                                  << "1234" << 123;
    QTest::newRow("browser sets its own") << "BROWSER"
                                          << "000" << 90;
}

void TestTipoImpr::linesRefused()
{
    QFETCH(QString, entry);
    QFETCH(QString, typed);
    QFETCH(int, lines);
    m_imp->ImpLinhasEscolhidas = 55; // graphic mode shows the last value
    m_imp->ImpModo = QLatin1Char('G');
    choose([&](TfoTipoImpr *d) {
        act(d, QStringLiteral("combo:") + entry);
        // Cleared first so that typing replaces the shown value instead of adding to it.
        d->MaskEdit1->clear();
        QTest::keyClicks(d->MaskEdit1, typed);
        QTest::mouseClick(d->Button1, Qt::LeftButton);
        QCOMPARE(d->isVisible(), lines == 0);
    });
    // A refusal shows exactly this one warning, and cleanup deletes the dialog it leaves open.
    if (lines == 0) {
        QCOMPARE(m_prompts->texts(), QStringList{"Informe o número de linhas por página!"});
        QCOMPARE(m_prompts->messages().first().kind, prompt::Kind::Warning);
        // Nothing of the refused choice reaches the settings.
        QCOMPARE(m_imp->ImpLinhasEscolhidas, 55);
        QVERIFY(m_imp->ImpDestino.isNull());
    } else {
        QCOMPARE(m_imp->ImpLinhasEscolhidas, lines);
        VERIFY_NO_MESSAGES(*m_prompts);
    }
}

void TestTipoImpr::printDirectories_data()
{
    QTest::addColumn<QString>("localIni");  // empty: no file
    QTest::addColumn<QString>("remoteIni"); // empty: no file
    QTest::addColumn<QString>("parameter"); // empty: no row
    QTest::addColumn<bool>("servidor");
    QTest::addColumn<QString>("directory"); // empty: the temporary folder
    QTest::addColumn<QString>("remote");
    QTest::addColumn<QString>("modeLine");

    // An ini ConfigNorvak.ini in the maker folder, with key DirImpTmp/Dir, sets the print
    // directory. The remote directory comes from the DirImpTmp parameter unless the program
    // folder's ini has DirImpTmpTS/Dir, and it is "C" when neither is set. An empty SERVIDOR.TXT
    // in the program folder changes the mode line to "via TS Desabilitada".
    const QString local = QStringLiteral("*** Impressão Local");
    QTest::newRow("nothing configured") << ""
                                        << ""
                                        << "" << false << ""
                                        << "C" << local;
    QTest::newRow("local directory") << "/srv/impressao"
                                     << ""
                                     << "" << false << "/srv/impressao"
                                     << "C" << local;
    QTest::newRow("parameter") << ""
                               << ""
                               << "/srv/param" << false << ""
                               << "/srv/param" << local;
    QTest::newRow("program's ini over the parameter") << ""
                                                      << "//servidor/imp"
                                                      << "/srv/param" << false << ""
                                                      << "//servidor/imp" << local;
    QTest::newRow("terminal server disabled") << ""
                                              << ""
                                              << "" << true << ""
                                              << "C"
                                              << "*** Impressão via TS Desabilitada";
}

void TestTipoImpr::printDirectories()
{
    QFETCH(QString, localIni);
    QFETCH(QString, remoteIni);
    QFETCH(QString, parameter);
    QFETCH(bool, servidor);
    QFETCH(QString, directory);
    QFETCH(QString, remote);
    QFETCH(QString, modeLine);
    if (!localIni.isEmpty()) {
        QSettings ini(QDir(m_db->makerFolder()).filePath(QStringLiteral("ConfigNorvak.ini")),
                      QSettings::IniFormat);
        ini.setValue(QStringLiteral("DirImpTmp/Dir"), localIni);
    }
    // The program folder is made in every row because init removed it; the remote ini and
    // SERVIDOR.TXT are written inside it.
    QVERIFY(QDir().mkpath(programFolder()));
    if (!remoteIni.isEmpty()) {
        QSettings ini(QDir(programFolder()).filePath(QStringLiteral("ConfigNorvak.ini")),
                      QSettings::IniFormat);
        ini.setValue(QStringLiteral("DirImpTmpTS/Dir"), remoteIni);
    }
    if (!parameter.isEmpty())
        QVERIFY(addParameter(QStringLiteral("DirImpTmp"), parameter));
    if (servidor) {
        QFile marker(QDir(programFolder()).filePath(QStringLiteral("SERVIDOR.TXT")));
        // Opening the marker for writing creates it empty; only its presence matters.
        QVERIFY(marker.open(QIODevice::WriteOnly));
    }
    if (directory.isEmpty())
        directory = QDir::toNativeSeparators(impres().temporaryFolder());
    choose([&](TfoTipoImpr *d) {
        // Both labels are already filled when the steps first see the dialog; the session's two
        // directories are compared after it returns.
        QCOMPARE(d->LblMostraTs->text(), modeLine);
        QVERIFY(d->LblMostraTs->isVisible());
        QCOMPARE(d->lDirImpress->text(), QStringLiteral("Dir. de impressão: ") + directory);
        // A click on the mode line hides it.
        QTest::mouseClick(d->LblMostraTs, Qt::LeftButton);
        QVERIFY(!d->LblMostraTs->isVisible());
    });
    QCOMPARE(shell::session().DiretorioImpressao, directory);
    QCOMPARE(shell::session().DiretorioImpressaoTS, remote);
    VERIFY_NO_MESSAGES(*m_prompts);
}

QTEST_MAIN(TestTipoImpr)
#include "tst_tipoimpr.moc"
