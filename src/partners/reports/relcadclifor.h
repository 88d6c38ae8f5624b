#pragma once

#include "partners/reports/clientregisterreport.h"
#include "ui/screen.h"

#include <QPointer>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace ui {
class DateEdit;
}

namespace partners {

// The complete client register report: the order, the ranges of names, codes and registration
// dates, and whether inactive clients are printed. Opened from the client registry.
class TFoRelCadCliFor final : public ui::Screen
{
    Q_OBJECT
public:
    explicit TFoRelCadCliFor(QWidget *parent = nullptr);

    void ComboBox1Change();
    void btnOKClick();

    QComboBox *ComboBox1 = nullptr;
    QLineEdit *meNomeInicial = nullptr;
    QLineEdit *meNomeFinal = nullptr;
    QLineEdit *meCodigoInicial = nullptr;
    QLineEdit *meCodigoFinal = nullptr;
    ui::DateEdit *eDataCadInicial = nullptr;
    ui::DateEdit *eDataCadFinal = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancelar = nullptr;

    ClientRegisterReport &report() { return m_report; }

protected:
    void FormShow() override;
    void FormClose() override;

private:
    bool readRequest(ClientRegisterRequest &request);

    ClientRegisterReport m_report;
};
inline QPointer<TFoRelCadCliFor> FoRelCadCliFor;

} // namespace partners
