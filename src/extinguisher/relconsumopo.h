#pragma once

#include "extinguisher/powderreport.h"
#include "ui/screen.h"

#include <QPointer>

class QLineEdit;
class QPushButton;

namespace ui {
class DateEdit;
class RadioGroup;
} // namespace ui

namespace extinguisher {

// The powder consumption report: dry chemical used per month and type ("Novos", "Usados") as
// a text report, or the monthly service report for the metrology authority ("Ambos").
class TfoRelConsumoPo final : public ui::Screen
{
    Q_OBJECT
public:
    explicit TfoRelConsumoPo(QWidget *parent = nullptr);

    void btImprimirClick();

    ui::DateEdit *meDataIni = nullptr;
    ui::DateEdit *meDataFim = nullptr;
    ui::DateEdit *meOSIni = nullptr;
    ui::DateEdit *meOSFim = nullptr;
    QLineEdit *Edit1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    ui::RadioGroup *RadioGroup1 = nullptr;
    QPushButton *btImprimir = nullptr;
    QPushButton *btFechar = nullptr;

    PowderReport &report() { return m_report; }

protected:
    void FormShow() override;
    void FormClose() override;

private:
    bool readRequest(PowderRequest &request);

    PowderReport m_report;
};
inline QPointer<TfoRelConsumoPo> foRelConsumoPo;

} // namespace extinguisher
