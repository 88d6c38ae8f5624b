#pragma once

#include "extinguisher/expiryreport.h"
#include "ui/screen.h"

#include <QPointer>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace ui {
class DateEdit;
}

namespace extinguisher {

// The charges and retests falling due in a period.
class TfoRelCargasVencidas final : public ui::Screen
{
    Q_OBJECT
public:
    explicit TfoRelCargasVencidas(QWidget *parent = nullptr);

    // Handlers, by the controls' names.
    void btImprimirClick();

    ui::DateEdit *meDataIni = nullptr;
    ui::DateEdit *meDataFim = nullptr;
    QLineEdit *Edit1 = nullptr; // client codes separated by commas
    QCheckBox *CheckBox1 = nullptr;
    QPushButton *btImprimir = nullptr;
    QPushButton *btFechar = nullptr;

private:
    void FormShow() override;
    void FormClose() override;

    ExpiryReport m_report;
};
inline QPointer<TfoRelCargasVencidas> foRelCargasVencidas;

} // namespace extinguisher
