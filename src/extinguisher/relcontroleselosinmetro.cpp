/*
 * Builds the INMETRO seal control screen, which takes a date period plus a first and a last seal
 * and feeds them to SealReport with the session's current company. Button1 reads both dates, opens
 * the report and stops on an empty result. Otherwise it previews the report with a period line
 * built from the dates as they are displayed, then closes the screen. Closing never destroys the
 * screen: closeEvent releases the report's query and hides the window, keeping what was typed.
 */
#include "extinguisher/relcontroleselosinmetro.h"

#include "extinguisher/reportinput.h"
#include "printing/reportpreview.h"
#include "shell/session.h"
#include "store/prompt.h"
#include "ui/dateedit.h"
#include "ui/formlayout.h"
#include "ui/named.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace extinguisher {

using ui::named;

TfoRelControleselosinmetro::TfoRelControleselosinmetro(QWidget *parent)
    : ui::Screen(QStringLiteral("foRelControleselosinmetro"),
                 QStringLiteral("Relatório de Controle de Selos da Inmetro"), parent)
{
    MaskEdit1 = named(new ui::DateEdit(this), "MaskEdit1");
    MaskEdit2 = named(new ui::DateEdit(this), "MaskEdit2");
    Edit1 = named(new QLineEdit(this), "Edit1");
    Edit2 = named(new QLineEdit(this), "Edit2");
    // Each seal field accepts at most 15 characters.
    Edit1->setMaxLength(15);
    Edit2->setMaxLength(15);
    Button1 = ui::button("Button1", QStringLiteral("Imprimir"), this);
    Button2 = ui::button("Button2", QStringLiteral("Fechar"), this);

    auto *fields = new QGridLayout;
    ui::addFields(fields,
                  {{QStringLiteral("Data Inicial"), MaskEdit1},
                   {QStringLiteral("Data Final"), MaskEdit2},
                   {QStringLiteral("Selo Incial"), Edit1},
                   {QStringLiteral("Selo Final"), Edit2}},
                  2);

    QHBoxLayout *buttons = ui::buttonRow({}, {Button1, Button2});
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addStretch(1);
    layout->addLayout(buttons);
    setTabOrder(MaskEdit1, MaskEdit2);
    setTabOrder(MaskEdit2, Edit1);
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, Button1);
    setTabOrder(Button1, Button2);
    resize(360, 180);

    connect(Button1, &QPushButton::clicked, this, &TfoRelControleselosinmetro::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QWidget::close);
}

void TfoRelControleselosinmetro::closeEvent(QCloseEvent *event)
{
    // The screen is kept, with what was typed, for the next choice in the menu: it is hidden
    // rather than closed, so the menu's reference stays valid.
    FormClose();
    // Ignoring the event stops Qt from closing the widget, so hide() is what takes it off the
    // screen.
    event->ignore();
    hide();
}

void TfoRelControleselosinmetro::FormClose()
{
    m_report.close();
}

void TfoRelControleselosinmetro::Button1Click()
{
    QDate first;
    QDate last;
    // A date that cannot be read ends the handler before the report is opened.
    if (!readDateField(MaskEdit1, QStringLiteral("Data Inicial"), first) ||
        !readDateField(MaskEdit2, QStringLiteral("Data Final"), last))
        return;
    // The preview spools the pages as they are laid out: the rows are read as they print.
    if (const store::Result r =
            m_report.open(shell::session().FilialAtual, first, last, Edit1->text(), Edit2->text(),
                          printing::Pages::WhileDrawn);
        !r) {
        // A failed open shows its message and leaves the fields as typed.
        prompt::error(r.message());
        return;
    }
    // An empty result closes the report again and returns the focus to the initial date.
    if (!reportHasRecords(!m_report.data().isEmpty())) {
        m_report.close();
        MaskEdit1->setFocus(Qt::OtherFocusReason);
        return;
    }
    // displayText is used so the dates print exactly as the editors show them, in the form "DE
    // <initial> A <final>".
    const QString periodLine = QStringLiteral("DE ") + MaskEdit1->displayText() +
                               QStringLiteral(" A ") + MaskEdit2->displayText();
    printing::showPreview(
        m_report.prepare(periodLine, QDate::currentDate(), printing::Pages::WhileDrawn));
    // close() goes through closeEvent, so the screen is hidden and FormClose closes the report
    // while the typed values stay.
    close();
}

} // namespace extinguisher
