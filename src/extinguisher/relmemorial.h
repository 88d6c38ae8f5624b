#pragma once

#include "extinguisher/memorialreport.h"
#include "ui/screen.h"

#include <QPointer>

#include <memory>

class QLineEdit;
class QPushButton;

namespace ui {
class ClientChooser;
class DateEdit;
} // namespace ui

namespace extinguisher {

// The descriptive memorial of a client's extinguishers: pick the client, type the technician,
// registration, revision date and inspector, then preview and print it or save it as PDF.
// The inspector field starts with the inspector of the last memorial made on this workstation.
// A revision date typed halfway or impossible is refused: the client signs the document.
class TfoRelMemorial final : public ui::Screen
{
    Q_OBJECT
public:
    explicit TfoRelMemorial(QWidget *parent = nullptr);
    ~TfoRelMemorial() override;

    // Handlers, by the controls' names.
    void btImprimirClick();
    void Button1Click(); // PDF

    // The texts typed on the screen, as the memorial prints them.
    MemorialTexts texts() const;
    // Where the last inspector typed on this workstation is kept.
    static QString inspectorKey();
    const QString &companyCity() const { return m_cidade; }
    MemorialReport *report() const { return m_report.get(); }

    ui::ClientChooser *Clientes = nullptr; // qrCli, DBGrid1 and the three search fields
    QLineEdit *edResp = nullptr;
    QLineEdit *edCrea = nullptr;
    ui::DateEdit *meData = nullptr;
    QLineEdit *edVist = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *btImprimir = nullptr;
    QPushButton *btFechar = nullptr;

private:
    void FormShow() override;
    void FormClose() override;
    // Checks the revision date, then builds and opens the equipment query for the client
    // under the cursor; false after telling the user why.
    bool openEquipment();

    QString m_cidade; // the current company's city, for the date line
    std::unique_ptr<MemorialReport> m_report;
};
inline QPointer<TfoRelMemorial> foRelMemorial;

} // namespace extinguisher
