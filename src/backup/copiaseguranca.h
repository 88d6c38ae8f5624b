#pragma once

#include "backup/backup.h"
#include "ui/screen.h"

#include <QPointer>

class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace backup {

// "Cópia de Segurança": makes a copy of the data now, lists the copies of the destination
// folder and restores the chosen one into a new folder (or schema).
class TfoCopiaSeguranca final : public ui::Screen
{
    Q_OBJECT
public:
    explicit TfoCopiaSeguranca(QWidget *parent = nullptr);

    void btCopiarClick();
    void btRestaurarClick();

    QLabel *lbDestino = nullptr;
    QProgressBar *pbProgresso = nullptr;
    QTableWidget *gdCopias = nullptr;
    QPushButton *btCopiar = nullptr;
    QPushButton *btRestaurar = nullptr;
    QPushButton *btFechar = nullptr;

    // Reads the destination's copies again.
    void refreshList();

private:
    void FormShow() override;
    bool readSettings(store::Database *&database, BackupSettings &settings);
    QList<CopyFile> m_copies;
};
inline QPointer<TfoCopiaSeguranca> foCopiaSeguranca;

// Makes a copy of the alias' data with the settings, showing progress in `bar` when given;
// the outcome reaches the user through the prompt service. False when no copy was made.
bool makeBackupNow(QProgressBar *bar = nullptr);

// As the program closes: when the last verified copy is older than the settings allow (or there
// is none), offers to make one.
void offerBackupAtClosing();

// Makes the screen known to the menu and the offer to the closing of the program.
void registerBackupScreens();

} // namespace backup
