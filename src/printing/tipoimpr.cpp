/*
 * Builds the print destination dialog and reads the print folders into the session. FormShow runs
 * on each showing the program makes: it calls LeConfigImpressao, fills the visible printer list
 * and the hidden list of output names in step, appends the browser and view entries, and sets the
 * buttons from the engine's ImpModo, ImpCodCompressao and ImpOrientacao. The click handlers only
 * keep the buttons and the proposed line count consistent. Nothing reaches the engine until
 * Button1Click checks the line count, writes the settings and accepts, except what the print
 * dialog changes on the engine's printer.
 */
#include "printing/tipoimpr.h"

#include "printing/impres.h"
#include "printing/textoutput.h"
#include "services/digito.h"
#include "shell/parametros.h"
#include "shell/session.h"
#include "store/database.h"
#include "store/prompt.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSettings>
#include <QShowEvent>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QVBoxLayout>

namespace printing {

namespace {

// Both entry names are compared with ComboBox1's current text in ComboBox1Change and Button1Click,
// so a printer listed under either name is treated as that destination.
QString browserEntry()
{
    return QStringLiteral("BROWSER");
}

QString viewEntry()
{
    return QStringLiteral("VISUALIZAR");
}

// A missing file gives an empty string; otherwise the result is the trimmed value of key Dir under
// the section, empty when the key is absent.
QString iniValue(const QString &file, const QString &section)
{
    if (!QFile::exists(file))
        return {};
    QSettings ini(file, QSettings::IniFormat);
    return ini.value(section + QStringLiteral("/Dir")).toString().trimmed();
}

// Checks one button of a group, or none: plain exclusive buttons cannot be all unchecked.
void checkOnly(std::initializer_list<QRadioButton *> group, QRadioButton *checked)
{
    // Exclusivity is switched off per button so that setChecked(false) can leave the group empty;
    // a null checked leaves every button unchecked.
    for (QRadioButton *button : group) {
        button->setAutoExclusive(false);
        button->setChecked(button == checked);
        button->setAutoExclusive(true);
    }
}

// The lines of the maker's printer list, as the user wrote them.
QStringList printerListLines(const QString &path)
{
    // An unreadable file gives an empty list, yet FormShow still counts the list as present and
    // then shows only the two fixed entries.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringDecoder decoder("windows-1252");
    QString text = decoder.decode(file.readAll());
    // "A\r\nB\r\n" gives ["A", "B"]: only the empty line after the final newline is dropped, and
    // blank lines in between stay as entries.
    text.remove(QLatin1Char('\r'));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

// Example: graphic, compact, landscape gives 73; graphic, normal, portrait gives 70; text mode
// gives 66 whatever the other two say.
int linhasPorPagina(bool grafico, bool compactada, bool retrato)
{
    if (!grafico)
        return 66;
    if (compactada)
        return retrato ? 99 : 73;
    return retrato ? 70 : 50;
}

QString programFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

void LeConfigImpressao()
{
    shell::Session &s = shell::session();
    const QString local = iniValue(store::Databases::configFilePath(), QStringLiteral("DirImpTmp"));
    const QString remoteIni =
        iniValue(QDir(programFolder()).filePath(QStringLiteral("ConfigNorvak.ini")),
                 QStringLiteral("DirImpTmpTS"));
    QString parameter;
    shell::ParametroString(store::Databases::aliasName(), s.FilialAtualTexto,
                           QStringLiteral("DirImpTmp"), parameter);
    // The temporary folder stands for the root folder the installations used by default.
    s.DiretorioImpressao =
        local.isEmpty() ? QDir::toNativeSeparators(impres().temporaryFolder()) : local;
    // The TS folder comes from the program folder's ini file first, then from the company
    // parameter, then it falls back to "C".
    s.DiretorioImpressaoTS = remoteIni.isEmpty() ? parameter : remoteIni;
    if (s.DiretorioImpressaoTS.isEmpty())
        s.DiretorioImpressaoTS = QStringLiteral("C");
}

TfoTipoImpr::TfoTipoImpr(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("foTipoImpr"));
    setWindowTitle(QStringLiteral("Tipo de Impressão"));
    // Made at start-up and on demand; released when closed, like the other screens.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);

    GroupBox1 = new QGroupBox(QStringLiteral("Modo"), this);
    rbGrafico = new QRadioButton(QStringLiteral("Grafico"), GroupBox1);
    rbTexto = new QRadioButton(QStringLiteral("Texto"), GroupBox1);
    auto *linesLabel = new QLabel(QStringLiteral("Linhas por pagina"), GroupBox1);
    MaskEdit1 = new QLineEdit(GroupBox1);
    MaskEdit1->setObjectName(QStringLiteral("MaskEdit1"));
    MaskEdit1->setMaxLength(3);
    // Up to three digits, and empty is allowed: an empty or zero field passes here and is refused
    // in Button1Click.
    MaskEdit1->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,3}")), MaskEdit1));
    MaskEdit1->setMaximumWidth(60);
    linesLabel->setBuddy(MaskEdit1);
    auto *modeLayout = new QGridLayout(GroupBox1);
    modeLayout->addWidget(rbGrafico, 0, 0);
    modeLayout->addWidget(rbTexto, 1, 0);
    modeLayout->addWidget(linesLabel, 0, 1);
    modeLayout->addWidget(MaskEdit1, 1, 1);

    GroupBox2 = new QGroupBox(QStringLiteral("Caracteres"), this);
    rbCompacta = new QRadioButton(QStringLiteral("Compactada"), GroupBox2);
    rbNormal = new QRadioButton(QStringLiteral("Normal"), GroupBox2);
    auto *pitchLayout = new QVBoxLayout(GroupBox2);
    pitchLayout->addWidget(rbCompacta);
    pitchLayout->addWidget(rbNormal);

    GroupBox3 = new QGroupBox(QStringLiteral("Orientação"), this);
    rbRetrato = new QRadioButton(QStringLiteral("Retrato"), GroupBox3);
    rbPaisagem = new QRadioButton(QStringLiteral("Paisagem"), GroupBox3);
    auto *orientationLayout = new QVBoxLayout(GroupBox3);
    orientationLayout->addWidget(rbRetrato);
    orientationLayout->addWidget(rbPaisagem);
    // The orientation group starts hidden; FormShow and the mode buttons show it only in graphic
    // mode.
    GroupBox3->setVisible(false);

    auto *printerLabel = new QLabel(QStringLiteral("Impressora"), this);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setMinimumWidth(320);
    printerLabel->setBuddy(ComboBox1);
    ComboBox2 = new QComboBox(this);
    ComboBox2->setVisible(false);

    LblMostraTs = new QLabel(this);
    lDirImpress = new QLabel(this);
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setDefault(true);

    auto *groups = new QHBoxLayout;
    groups->addWidget(GroupBox1);
    groups->addWidget(GroupBox2);
    groups->addWidget(GroupBox3);
    auto *printerRow = new QHBoxLayout;
    printerRow->addWidget(printerLabel);
    printerRow->addWidget(ComboBox1, 1);
    auto *bottom = new QHBoxLayout;
    auto *lines = new QVBoxLayout;
    lines->addWidget(LblMostraTs);
    lines->addWidget(lDirImpress);
    bottom->addLayout(lines, 1);
    bottom->addWidget(Button1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addLayout(printerRow);
    layout->addLayout(bottom);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(rbTexto, &QRadioButton::clicked, this, &TfoTipoImpr::rbTextoClick);
    connect(rbGrafico, &QRadioButton::clicked, this, &TfoTipoImpr::rbGraficoClick);
    connect(rbRetrato, &QRadioButton::clicked, this, &TfoTipoImpr::rbRetratoClick);
    connect(rbPaisagem, &QRadioButton::clicked, this, &TfoTipoImpr::rbPaisagemClick);
    connect(rbCompacta, &QRadioButton::clicked, this, &TfoTipoImpr::rbCompactaClick);
    connect(rbNormal, &QRadioButton::clicked, this, &TfoTipoImpr::rbNormalClick);
    // FormShow's clearing and filling change the index too. m_filling skips those changes, so
    // restoring a BROWSER or VISUALIZAR choice on showing does not force text mode.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            ComboBox1Change();
    });
    connect(Button1, &QPushButton::clicked, this, &TfoTipoImpr::Button1Click);
    // The filter opens the print dialog when the list gains focus in graphic mode, and hides the
    // notice label when it is clicked.
    ComboBox1->installEventFilter(this);
    LblMostraTs->installEventFilter(this);
}

L_Impres &TfoTipoImpr::engine() const
{
    return m_impres ? *m_impres : impres();
}

void TfoTipoImpr::showEvent(QShowEvent *event)
{
    // Filled on every showing: the settings may have changed since.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

bool TfoTipoImpr::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ComboBox1 && event->type() == QEvent::FocusIn)
        ComboBox1Enter();
    else if (watched == LblMostraTs && event->type() == QEvent::MouseButtonRelease)
        LblMostraTsClick();
    // No event is consumed here, so the combo still takes its focus and the label its click.
    return QDialog::eventFilter(watched, event);
}

void TfoTipoImpr::FormShow()
{
    L_Impres &imp = engine();
    LeConfigImpressao();
    const shell::Session &s = shell::session();
    LblMostraTs->setVisible(true);
    // The file only picks the red or blue notice. The label is made visible again on each showing
    // after a click hid it.
    if (QFile::exists(QDir(programFolder()).filePath(QStringLiteral("SERVIDOR.TXT")))) {
        LblMostraTs->setText(QStringLiteral("*** Impressão via TS Desabilitada"));
        LblMostraTs->setStyleSheet(QStringLiteral("color: red"));
    } else {
        LblMostraTs->setText(QStringLiteral("*** Impressão Local"));
        LblMostraTs->setStyleSheet(QStringLiteral("color: blue"));
    }
    lDirImpress->setText(QStringLiteral("Dir. de impressão: ") + s.DiretorioImpressao);

    m_filling = true;
    const int previous = imp.lastPrinterIndex;
    ComboBox1->clear();
    ComboBox2->clear();
    const QString printerList =
        QDir(store::Databases::makerFolder()).filePath(QStringLiteral("Printers.txt"));
    const bool listed = QFile::exists(printerList);
    // With the maker's list, both combos get the same lines, so each entry is both the shown name
    // and the output name.
    if (listed) {
        const QStringList entries = printerListLines(printerList);
        ComboBox1->addItems(entries);
        ComboBox2->addItems(entries);
    }

    // Any other compression code leaves both pitch buttons unchecked, which Button1Click then
    // saves as compact.
    checkOnly({rbCompacta, rbNormal}, imp.ImpCodCompressao == codigoCompactado() ? rbCompacta
                                      : imp.ImpCodCompressao == codigoNormal()   ? rbNormal
                                                                                 : nullptr);
    const bool graphic = imp.ImpModo == QLatin1Char('G');
    checkOnly({rbTexto, rbGrafico}, graphic                           ? rbGrafico
                                    : imp.ImpModo == QLatin1Char('T') ? rbTexto
                                                                      : nullptr);
    GroupBox3->setVisible(graphic);
    if (graphic)
        checkOrientation();

    // Text mode always shows 66 and overwrites the engine's count. The count is padded to three
    // digits, so 5 reads "005".
    if (imp.ImpModo == QLatin1Char('T'))
        imp.ImpLinhasEscolhidas = 66;
    MaskEdit1->setText(QStringLiteral("%1").arg(imp.ImpLinhasEscolhidas, 3, 10, QLatin1Char('0')));

    // The installed printers are used only without the maker's list. The hidden list gets the
    // first 50 characters of each output name, with RemoveCaractere applied for ':', at the same
    // index as the shown entry.
    if (!listed) {
        const QList<InstalledPrinter> printers = textOutputPlatform().installedPrinters();
        for (const InstalledPrinter &printer : printers) {
            ComboBox1->addItem(printerEntry(printer));
            ComboBox2->addItem(
                services::RemoveCaractere(printer.output.left(50), QLatin1Char(':')));
        }
    }
    // These two go only into ComboBox1, so their indices lie past the end of ComboBox2.
    ComboBox1->addItem(browserEntry());
    ComboBox1->addItem(viewEntry());

    // Example: three printers give five entries. A saved index of 4 selects VISUALIZAR and, being
    // past ComboBox2's three items, no output. A saved index of -1 or 7 selects VISUALIZAR and
    // ComboBox2's last printer.
    if (previous >= 0 && previous < ComboBox1->count()) {
        ComboBox1->setCurrentIndex(previous);
        ComboBox2->setCurrentIndex(previous < ComboBox2->count() ? previous : -1);
    } else {
        ComboBox1->setCurrentIndex(ComboBox1->count() - 1);
        ComboBox2->setCurrentIndex(ComboBox2->count() - 1);
    }
    m_filling = false;
    Button1->setFocus();
}

void TfoTipoImpr::checkOrientation()
{
    const QChar orientation = engine().ImpOrientacao;
    // An orientation the user already picked is kept. Only when neither is checked does the engine
    // choose: 'P' gives landscape, anything else portrait.
    if (rbRetrato->isChecked() || rbPaisagem->isChecked())
        return;
    checkOnly({rbRetrato, rbPaisagem}, orientation == QLatin1Char('P') ? rbPaisagem : rbRetrato);
}

void TfoTipoImpr::showProposedLines()
{
    const int lines =
        linhasPorPagina(rbGrafico->isChecked(), rbCompacta->isChecked(), !rbPaisagem->isChecked());
    MaskEdit1->setText(QStringLiteral("%1").arg(lines, 3, 10, QLatin1Char('0')));
}

void TfoTipoImpr::choosePrinter()
{
    // The dialog works on the engine's printer, so choices made there reach the engine without
    // Button1Click; its result is ignored.
    if (!PrintDialog1)
        PrintDialog1 = new QPrintDialog(&engine().impressora(), this);
    prompt::showModal(PrintDialog1);
}

void TfoTipoImpr::rbTextoClick()
{
    GroupBox3->setVisible(false);
    ComboBox1->setEnabled(true);
    MaskEdit1->setText(QStringLiteral("066"));
    MaskEdit1->setReadOnly(false);
}

void TfoTipoImpr::rbGraficoClick()
{
    GroupBox3->setVisible(true);
    checkOrientation();
    showProposedLines();
    // In graphic mode the printer comes from the print dialog, so the list is disabled and the
    // dialog opens at once.
    ComboBox1->setEnabled(false);
    choosePrinter();
}

void TfoTipoImpr::rbRetratoClick()
{
    // These are the same counts as linhasPorPagina's graphic branch for portrait, and
    // rbPaisagemClick's are the same for landscape.
    MaskEdit1->setText(rbCompacta->isChecked() ? QStringLiteral("099") : QStringLiteral("070"));
}

void TfoTipoImpr::rbPaisagemClick()
{
    MaskEdit1->setText(rbCompacta->isChecked() ? QStringLiteral("073") : QStringLiteral("050"));
}

void TfoTipoImpr::rbCompactaClick()
{
    if (rbGrafico->isChecked())
        showProposedLines();
}

void TfoTipoImpr::rbNormalClick()
{
    if (rbGrafico->isChecked())
        showProposedLines();
}

void TfoTipoImpr::ComboBox1Change()
{
    const QString entry = ComboBox1->currentText();
    // Both fixed entries switch the mode buttons and the line field to text, as a click on Texto
    // would.
    if (entry == viewEntry() || entry == browserEntry()) {
        checkOnly({rbTexto, rbGrafico}, rbTexto);
        rbTextoClick();
    }
}

void TfoTipoImpr::ComboBox1Enter()
{
    if (rbGrafico->isChecked())
        choosePrinter();
}

void TfoTipoImpr::LblMostraTsClick()
{
    LblMostraTs->setVisible(false);
}

void TfoTipoImpr::Button1Click()
{
    L_Impres &imp = engine();
    const QString entry = ComboBox1->currentText();
    const bool browser = entry == browserEntry();
    bool number = false;
    // An empty or non-numeric field fails toInt and is refused below, unless the browser is
    // chosen, which always stores 90 lines.
    const int typed = MaskEdit1->text().trimmed().toInt(&number);
    // Zero lines would emit every page empty.
    if (!browser && (!number || typed <= 0)) {
        prompt::warning(QStringLiteral("Informe o número de linhas por página!"));
        MaskEdit1->setFocus();
        return;
    }
    // Each setting falls back when its button is not checked: not normal means compact, not
    // graphic means text, not landscape means portrait.
    imp.ImpCodCompressao = rbNormal->isChecked() ? codigoNormal() : codigoCompactado();
    imp.ImpModo = rbGrafico->isChecked() ? QLatin1Char('G') : QLatin1Char('T');
    imp.ImpOrientacao = rbPaisagem->isChecked() ? QLatin1Char('P') : QLatin1Char('R');
    imp.ImpLinhasEscolhidas = browser ? 90 : typed;
    const int index = ComboBox1->currentIndex();
    // ComboBox2 is moved to the chosen index first, so the browser or view entry, past its end,
    // leaves ImpSaida empty.
    ComboBox2->setCurrentIndex(index < ComboBox2->count() ? index : -1);
    imp.ImpSaida = ComboBox2->currentIndex() >= 0 ? ComboBox2->currentText() : QString();
    imp.ImpDestino = entry == viewEntry() ? QLatin1Char('V')
                     : browser            ? QLatin1Char('@')
                                          : QLatin1Char('I');
    imp.lastPrinterIndex = index;
    accept();
}

} // namespace printing
