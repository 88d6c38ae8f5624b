#pragma once

#include "extinguisher/sealreport.h"
#include "ui/screen.h"

#include <QPointer>

class QLineEdit;
class QPushButton;

namespace ui {
class DateEdit;
}

namespace extinguisher {

// The control list of the INMETRO seals used in a period. Closing it only hides it: the next
// choice in the menu shows it again with what was typed.
class TfoRelControleselosinmetro final : public ui::Screen
{
    Q_OBJECT
public:
    explicit TfoRelControleselosinmetro(QWidget *parent = nullptr);

    // Handlers, by the controls' names.
    void Button1Click();

    ui::DateEdit *MaskEdit1 = nullptr; // initial date
    ui::DateEdit *MaskEdit2 = nullptr; // final date
    QLineEdit *Edit1 = nullptr;        // first seal
    QLineEdit *Edit2 = nullptr;        // last seal
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void FormClose() override;

    SealReport m_report;
};
inline QPointer<TfoRelControleselosinmetro> foRelControleselosinmetro;

} // namespace extinguisher
