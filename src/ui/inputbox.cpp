/*
 * A modal dialog that asks for one line of text, with a prompt label, a line edit and OK and
 * Cancel buttons stacked vertically. inputQuery builds one over the active window, shows it
 * through prompt::showModal, and copies the edit's text back only when the dialog is accepted.
 */
#include "ui/inputbox.h"

#include "store/prompt.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

InputBox::InputBox(const QString &caption, const QString &prompt, const QString &value,
                   QWidget *parent)
    : QDialog(parent), m_prompt(new QLabel(prompt, this)), m_edit(new QLineEdit(value, this))
{
    setObjectName(QStringLiteral("InputBox"));
    setWindowTitle(caption);
    m_edit->setObjectName(QStringLiteral("Edit"));
    // The buddy lets the prompt's shortcut letter move focus to the edit.
    m_prompt->setBuddy(m_edit);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_prompt);
    layout->addWidget(m_edit);
    layout->addWidget(buttons);
    setMinimumWidth(320);
}

QString InputBox::prompt() const
{
    return m_prompt->text();
}

QString InputBox::value() const
{
    return m_edit->text();
}

void InputBox::setValue(const QString &value)
{
    m_edit->setText(value);
}

bool inputQuery(const QString &caption, const QString &prompt, QString &value)
{
    InputBox box(caption, prompt, value, QApplication::activeWindow());
    // Any result other than Accepted, including a dialog closed from its title bar, counts as a
    // cancel and leaves value untouched.
    if (prompt::showModal(&box) != QDialog::Accepted)
        return false;
    value = box.value();
    return true;
}

} // namespace ui
