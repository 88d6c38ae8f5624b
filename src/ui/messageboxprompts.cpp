/*
 * Provides the prompt service through Qt's modal dialogs, each owned by the given parent or,
 * without one, by the active window. ask turns a prompt::Message into a QMessageBox: the kind
 * picks the icon, an empty title becomes the application name, and each button flag set in the
 * message adds a Portuguese button. It then maps the clicked button back to its prompt answer. The
 * file pickers wrap QFileDialog's static calls, and showModal runs a QDialog.
 */
#include "ui/messageboxprompts.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace ui {

namespace {

// The switch names every kind; a value outside them falls through to NoIcon.
QMessageBox::Icon iconOf(prompt::Kind kind)
{
    switch (kind) {
    case prompt::Kind::Information:
        return QMessageBox::Information;
    case prompt::Kind::Warning:
        return QMessageBox::Warning;
    case prompt::Kind::Error:
        return QMessageBox::Critical;
    case prompt::Kind::Confirmation:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

} // namespace

prompt::Button MessageBoxPrompts::ask(const prompt::Message &message)
{
    // Without a parent or an active window the box has no owner window.
    QMessageBox box(m_parent ? m_parent : QApplication::activeWindow());
    box.setIcon(iconOf(message.kind));
    box.setWindowTitle(message.title.isEmpty() ? QApplication::applicationName() : message.title);
    // The texts use a carriage return, alone or before a line feed, for a new line, as the
    // users' messages always did.
    box.setText(QString(message.text)
                    .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                    .replace(QLatin1Char('\r'), QLatin1Char('\n')));
    // Portuguese captions, whatever the platform's translation.
    const struct
    {
        prompt::Button button;
        QMessageBox::ButtonRole role;
        const char *caption;
    } buttons[] = {
        {prompt::Yes, QMessageBox::YesRole, "&Sim"},
        {prompt::No, QMessageBox::NoRole, "&Não"},
        {prompt::Ok, QMessageBox::AcceptRole, "OK"},
        {prompt::Cancel, QMessageBox::RejectRole, "Cancelar"},
    };
    // Buttons are added in the table's order (Sim, Não, OK, Cancelar), whatever order the flags
    // were combined in; the map turns the clicked widget back into its answer.
    QHash<QAbstractButton *, prompt::Button> answers;
    for (const auto &b : buttons) {
        if (message.buttons & b.button)
            answers.insert(box.addButton(QString::fromUtf8(b.caption), b.role), b.button);
    }
    // With no button flag set, the box still gets an OK so it can be answered.
    if (answers.isEmpty())
        answers.insert(box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole), prompt::Ok);
    box.exec();
    // clickedButton is null, or not in the map, when the box is closed without a button, and both
    // give NoButton.
    const prompt::Button answer = answers.value(box.clickedButton(), prompt::NoButton);
    // A click returns its own answer. Otherwise Cancel is preferred over No, and No over Ok: a
    // Yes|No box closed with Escape answers No, and one offering only Ok answers Ok.
    if (answer != prompt::NoButton)
        return answer;
    // Closed by the window's box or Escape: the negative answer.
    return (message.buttons & prompt::Cancel) ? prompt::Cancel
           : (message.buttons & prompt::No)   ? prompt::No
                                              : prompt::Ok;
}

QString MessageBoxPrompts::openFileName(const QString &title, const QString &directory,
                                        const QString &filter)
{
    // Returns an empty string when the user cancels.
    return QFileDialog::getOpenFileName(m_parent ? m_parent : QApplication::activeWindow(), title,
                                        directory, filter);
}

QString MessageBoxPrompts::saveFileName(const QString &title, const QString &path,
                                        const QString &filter)
{
    // Writing over a file is asked by the prompt routine, as every question is.
    return QFileDialog::getSaveFileName(m_parent ? m_parent : QApplication::activeWindow(), title,
                                        path, filter, nullptr, QFileDialog::DontConfirmOverwrite);
}

int MessageBoxPrompts::showModal(QObject *dialog)
{
    auto *d = qobject_cast<QDialog *>(dialog);
    // Any object that is not a QDialog is not shown and yields 0, the value of QDialog::Rejected.
    return d ? d->exec() : 0;
}

} // namespace ui
