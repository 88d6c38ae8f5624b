/*
 * Drives the backup screen and the closing-time offer on top of the backup library. Each action
 * opens the alias' database and reads its settings, then calls makeBackup, listCopies or
 * restoreCopy for the work, while these functions show progress and report outcomes through the
 * prompt service. makeBackupNow serves both the screen's copy button and offerBackupAtClosing. The
 * screen keeps m_copies in the same order as the table's rows, so a selected row indexes the copy
 * to restore. registerBackupScreens adds the screen to the registry and hooks the offer into
 * program closing.
 */
#include "backup/copiaseguranca.h"

#include "shell/closingoffers.h"
#include "store/prompt.h"
#include "ui/formlayout.h"
#include "ui/inputbox.h"
#include "ui/screenregistry.h"

#include <QApplication>
#include <QFileInfo>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace backup {

namespace {

// Sizes use the Brazilian Portuguese locale, one decimal and 1024-based units, so 1536 bytes reads
// "1,5 KB".
QString sizeText(qint64 bytes)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil)
        .formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

// The alias' data and the settings for it; false after a message.
bool openAlias(store::Database *&database, BackupSettings &settings)
{
    // The database comes first because the settings are read for its location; prompt::succeeded
    // shows either failure before false returns.
    if (!prompt::succeeded(store::Databases::open(store::Databases::aliasName(), &database)))
        return false;
    return prompt::succeeded(readBackupSettings(database->location(), settings));
}

} // namespace

bool makeBackupNow(QProgressBar *bar)
{
    store::Database *database = nullptr;
    BackupSettings settings;
    if (!openAlias(database, settings))
        return false;
    if (bar) {
        bar->setRange(0, 100);
        bar->setValue(0);
    }
    // The copy runs here; the window keeps drawing its progress meanwhile.
    const Progress progress = [bar](int percent) {
        if (bar) {
            // A negative percent turns the bar into a busy indicator with no known end.
            if (percent < 0)
                bar->setRange(0, 0);
            else
                bar->setValue(percent);
        }
        // Events are processed so the window repaints, but user input is left unprocessed, so no
        // click can start another operation while the copy runs.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    BackupMade made;
    const store::Result done = makeBackup(*database, settings, made, progress);
    QApplication::restoreOverrideCursor();
    // The range is reset because a busy indicator may have been left on; the bar ends at 100 on
    // success and 0 on failure.
    if (bar) {
        bar->setRange(0, 100);
        bar->setValue(done ? 100 : 0);
    }
    if (!prompt::succeeded(done))
        return false;
    QString text = QStringLiteral("Cópia de segurança feita e verificada:\n%1")
                       .arg(QDir::toNativeSeparators(made.path));
    if (!made.removed.isEmpty())
        text += QStringLiteral("\n\nCópias antigas removidas: %1").arg(made.removed.size());
    // A rotation problem is only added to the message: the copy itself was made and verified, and
    // true is still returned.
    if (!made.rotationProblem.isEmpty())
        text += QStringLiteral("\n\n%1").arg(made.rotationProblem);
    prompt::information(text);
    return true;
}

void offerBackupAtClosing()
{
    store::Database *database = nullptr;
    if (!store::Databases::open(store::Databases::aliasName(), &database))
        return;
    BackupSettings settings;
    QString prefix;
    // A wrong setting was already told when it mattered; closing is no time to insist.
    if (!readBackupSettings(database->location(), settings) || settings.warnAfterDays <= 0 ||
        !copyPrefixOf(*database, prefix))
        return;
    // Only verified copies whose names carry this data's prefix count; with none, taken is invalid
    // and the question says there is no copy.
    const CopyFile last = lastVerifiedCopy(listCopies(settings.destination, prefix));
    const QDateTime now = QDateTime::currentDateTime();
    // With warnAfterDays 7, a copy taken 3 days ago returns quietly, while one taken 7 or more
    // days ago leads to the question.
    if (last.taken.isValid() && last.taken.daysTo(now) < settings.warnAfterDays)
        return;
    const QString question =
        last.taken.isValid()
            ? QStringLiteral("A última cópia de segurança verificada dos dados é de %1.\n"
                             "Deseja fazer uma cópia agora?")
                  .arg(last.taken.toString(QStringLiteral("dd/MM/yyyy HH:mm")))
            : QStringLiteral("Não há cópia de segurança verificada dos dados.\n"
                             "Deseja fazer uma cópia agora?");
    if (prompt::yesNo(question))
        makeBackupNow();
}

TfoCopiaSeguranca::TfoCopiaSeguranca(QWidget *parent)
    : ui::Screen(QStringLiteral("foCopiaSeguranca"), QStringLiteral("Cópia de Segurança"), parent),
      lbDestino(new QLabel(this)), pbProgresso(new QProgressBar(this)),
      gdCopias(new QTableWidget(0, 4, this)),
      btCopiar(new QPushButton(QStringLiteral("Fazer Cópia Agora"), this)),
      btRestaurar(new QPushButton(QStringLiteral("Restaurar em uma Pasta..."), this)),
      btFechar(new QPushButton(QStringLiteral("Fechar"), this))
{
    lbDestino->setObjectName(QStringLiteral("lbDestino"));
    pbProgresso->setObjectName(QStringLiteral("pbProgresso"));
    gdCopias->setObjectName(QStringLiteral("gdCopias"));
    btCopiar->setObjectName(QStringLiteral("btCopiar"));
    btRestaurar->setObjectName(QStringLiteral("btRestaurar"));
    btFechar->setObjectName(QStringLiteral("btFechar"));
    // Four columns: file name, date, size and verification state; whole rows are selected, one at
    // a time, and cells can't be edited.
    gdCopias->setHorizontalHeaderLabels({QStringLiteral("Arquivo"), QStringLiteral("Data"),
                                         QStringLiteral("Tamanho"), QStringLiteral("Verificação")});
    gdCopias->setSelectionBehavior(QAbstractItemView::SelectRows);
    gdCopias->setSelectionMode(QAbstractItemView::SingleSelection);
    gdCopias->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gdCopias->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    gdCopias->verticalHeader()->hide();
    pbProgresso->setRange(0, 100);
    pbProgresso->setValue(0);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbDestino);
    layout->addWidget(gdCopias);
    layout->addWidget(pbProgresso);
    // The copy and restore buttons go in the first group of the button row, Fechar in the second.
    layout->addLayout(ui::buttonRow({btCopiar, btRestaurar}, {btFechar}));
    resize(640, 400);

    connect(btCopiar, &QPushButton::clicked, this, &TfoCopiaSeguranca::btCopiarClick);
    connect(btRestaurar, &QPushButton::clicked, this, &TfoCopiaSeguranca::btRestaurarClick);
    connect(btFechar, &QPushButton::clicked, this, &QWidget::close);
}

void TfoCopiaSeguranca::FormShow()
{
    // The list is read again each time the screen is shown, so copies made since then appear.
    refreshList();
}

bool TfoCopiaSeguranca::readSettings(store::Database *&database, BackupSettings &settings)
{
    return openAlias(database, settings);
}

void TfoCopiaSeguranca::refreshList()
{
    store::Database *database = nullptr;
    BackupSettings settings;
    QString prefix;
    // The list and the rows are emptied before anything can fail, so a failed read leaves no stale
    // row for btRestaurarClick to pick.
    m_copies.clear();
    gdCopias->setRowCount(0);
    if (!readSettings(database, settings) || !prompt::succeeded(copyPrefixOf(*database, prefix)))
        return;
    lbDestino->setText(
        QStringLiteral("Destino: %1").arg(QDir::toNativeSeparators(settings.destination)));
    m_copies = listCopies(settings.destination, prefix);
    gdCopias->setRowCount(int(m_copies.size()));
    // Row i shows m_copies[i]; btRestaurarClick relies on that match.
    for (int row = 0; row < m_copies.size(); ++row) {
        const CopyFile &copy = m_copies[row];
        const QStringList cells = {
            QFileInfo(copy.path).fileName(),
            copy.taken.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), sizeText(copy.size),
            copy.verified ? QStringLiteral("Verificada") : QStringLiteral("Não verificada")};
        for (int column = 0; column < cells.size(); ++column)
            gdCopias->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
    // The first row is selected so that restoring needs no extra click.
    if (!m_copies.isEmpty())
        gdCopias->selectRow(0);
}

void TfoCopiaSeguranca::btCopiarClick()
{
    // The button is off while the copy runs; the list is read again whatever the outcome, showing
    // the new copy and any old ones rotated away.
    btCopiar->setEnabled(false);
    makeBackupNow(pbProgresso);
    btCopiar->setEnabled(true);
    refreshList();
}

void TfoCopiaSeguranca::btRestaurarClick()
{
    const int row = gdCopias->currentRow();
    // currentRow is -1 with nothing selected; the bound against m_copies is checked as well.
    if (row < 0 || row >= m_copies.size()) {
        prompt::warning(QStringLiteral("Escolha na lista a cópia a restaurar."));
        return;
    }
    const CopyFile copy = m_copies[row];
    RestoreRequest request;
    request.copy = copy.path;
    const QString stamp = copy.taken.toString(QStringLiteral("yyyyMMdd_HHmmss"));
    // A dump restores into a server schema, any other copy into a folder; whichever of
    // request.schema and request.directory is set tells restoreCopy and the final message which
    // kind it is.
    if (copy.isDump()) {
        // The suggested schema is the lower-cased prefix, then "_restaurada_", then the copy's
        // time stamped as yyyyMMdd_HHmmss.
        QString schema = copy.prefix.toLower() + QStringLiteral("_restaurada_") + stamp;
        if (!ui::inputQuery(QStringLiteral("Restaurar Cópia"),
                            QStringLiteral("Schema (novo ou vazio) que receberá os dados:"),
                            schema) ||
            schema.trimmed().isEmpty())
            return;
        request.schema = schema.trimmed();
    } else {
        store::Database *database = nullptr;
        QString folder;
        // The suggested folder sits beside the data directory, in its parent; if the alias can't
        // be opened the box starts empty and the user must type a folder.
        if (store::Databases::open(store::Databases::aliasName(), &database)) {
            QDir parent(database->location().directory);
            parent.cdUp();
            folder = parent.filePath(copy.prefix + QStringLiteral("_restaurada_") + stamp);
        }
        // Cancelling, or leaving the answer blank, ends without restoring; the answer is used
        // trimmed.
        if (!ui::inputQuery(QStringLiteral("Restaurar Cópia"),
                            QStringLiteral("Pasta (nova ou vazia) que receberá os dados:"),
                            folder) ||
            folder.trimmed().isEmpty())
            return;
        request.directory = folder.trimmed();
    }
    // The same progress handling as makeBackupNow, always on this screen's bar.
    const Progress progress = [this](int percent) {
        if (percent < 0)
            pbProgresso->setRange(0, 0);
        else
            pbProgresso->setValue(percent);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const store::Result restored = restoreCopy(request, progress);
    QApplication::restoreOverrideCursor();
    pbProgresso->setRange(0, 100);
    pbProgresso->setValue(restored ? 100 : 0);
    if (!prompt::succeeded(restored))
        return;
    prompt::information(QStringLiteral("Cópia restaurada e verificada em %1.")
                            .arg(request.schema.isEmpty()
                                     ? QDir::toNativeSeparators(request.directory)
                                     : QStringLiteral("schema %1").arg(request.schema)));
}

void registerBackupScreens()
{
    ui::ScreenRegistry::instance().add(QStringLiteral("TfoCopiaSeguranca"), foCopiaSeguranca);
    // The screen is registered on every call, the closing offer only on the first, so repeated
    // calls never ask twice at closing.
    static bool offered = false;
    if (!offered) {
        shell::addClosingOffer(offerBackupAtClosing);
        offered = true;
    }
}

} // namespace backup
