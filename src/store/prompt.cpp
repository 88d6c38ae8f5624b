/*
 * Routes every message, confirmation, file choice and modal dialog to one installed Service, kept
 * in a function-local static pointer that service and setService read and write. The free
 * functions wrap ask with fixed kinds and buttons. With no service installed, ask logs the message
 * and returns its first button, and the file and dialog functions return an empty text or 0.
 * ScriptedService installs itself when constructed and puts back the previous service when
 * destroyed, answering from queues and recording what it was asked.
 */
#include "store/prompt.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace prompt {

namespace {
Service *&installed()
{
    static Service *current = nullptr;
    return current;
}

Button firstButton(int buttons)
{
    // Buttons are tried in the order Ok, Yes, Cancel, No, so Yes|No gives Yes, Ok|Cancel gives Ok,
    // and no buttons at all gives Ok.
    for (Button b : {Ok, Yes, Cancel, No}) {
        if (buttons & b)
            return b;
    }
    return Ok;
}
} // namespace

Service *service()
{
    return installed();
}
void setService(Service *service)
{
    installed() = service;
}

Button ask(const Message &message)
{
    if (Service *s = installed())
        return s->ask(message);
    qWarning().noquote() << "message without a prompt service:" << message.title << message.text;
    // Because of this, yesNo and okCancel both answer true when no service is installed.
    return firstButton(message.buttons);
}

void information(const QString &text, const QString &title)
{
    ask({Kind::Information, title, text, Ok});
}

void warning(const QString &text, const QString &title)
{
    ask({Kind::Warning, title, text, Ok});
}

void error(const QString &text, const QString &title)
{
    ask({Kind::Error, title, text, Ok});
}

bool succeeded(const store::Result &result)
{
    // A failed result shows its message as an error with the default title before its status is
    // returned.
    if (!result)
        error(result.message());
    return result.ok();
}

bool yesNo(const QString &text, const QString &title)
{
    return ask({Kind::Confirmation, title, text, Yes | No}) == Yes;
}

bool okCancel(const QString &text, const QString &title)
{
    return ask({Kind::Confirmation, title, text, Ok | Cancel}) == Ok;
}

QString openFileName(const QString &title, const QString &directory, const QString &filter)
{
    Service *s = installed();
    return s ? s->openFileName(title, directory, filter) : QString();
}

QString saveFileName(const QString &title, const QString &path, const QString &filter)
{
    Service *s = installed();
    if (!s)
        return {};
    QString proposed = path;
    // The loop repeats until the user cancels, picks a path that is not an existing file, or
    // agrees to replace it; answered No, the dialog opens again proposing the path just chosen.
    for (;;) {
        const QString chosen = s->saveFileName(title, proposed, filter);
        // A file that exists is replaced only when the user says so; a device or a folder is
        // not a file to replace.
        if (chosen.isEmpty() || !QFileInfo(chosen).isFile())
            return chosen;
        if (yesNo(QStringLiteral("O arquivo %1 já existe.\rDeseja substituí-lo?")
                      .arg(QDir::toNativeSeparators(chosen)),
                  title))
            return chosen;
        proposed = chosen;
    }
}

int showModal(QObject *dialog)
{
    Service *s = installed();
    return s ? s->showModal(dialog) : 0;
}

// The previous service is remembered before this one installs itself, so instances nest like a
// stack and each destructor restores what its constructor replaced.
ScriptedService::ScriptedService() : m_previous(service())
{
    setService(this);
}

ScriptedService::~ScriptedService()
{
    setService(m_previous);
}

QStringList ScriptedService::texts() const
{
    QStringList result;
    for (const Message &m : m_messages)
        result.append(m.text);
    return result;
}

Button ScriptedService::ask(const Message &message)
{
    m_messages.append(message);
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    // Queued answers are used first, one per question, then the default answer, or the message's
    // first button while the default is NoButton.
    return m_default == NoButton ? firstButton(message.buttons) : m_default;
}

} // namespace prompt

namespace prompt {

QString ScriptedService::openFileName(const QString &title, const QString &, const QString &)
{
    // A file choice is recorded as an Information message with a placeholder text so it shows in
    // messages() and texts(); open and save both take from the same queue of files.
    m_messages.append({Kind::Information, title, QStringLiteral("<open file>"), Ok});
    return m_files.isEmpty() ? QString() : m_files.takeFirst();
}

QString ScriptedService::saveFileName(const QString &title, const QString &path,
                                     const QString &)
{
    m_proposedFiles.append(path);
    m_messages.append({Kind::Information, title, QStringLiteral("<save file>"), Ok});
    return m_files.isEmpty() ? QString() : m_files.takeFirst();
}

int ScriptedService::showModal(QObject *dialog)
{
    m_dialogsShown.append(dialog);
    // Without a handler the dialog counts as rejected, with result 0.
    return m_dialogs ? m_dialogs(dialog) : 0;
}

} // namespace prompt
