#pragma once

#include "store/result.h"

#include <QList>
#include <QObject>

#include <functional>
#include <QString>
#include <QStringList>

// The one way messages and confirmations reach the user. The routines below the user
// interface ask through this interface; the screen kit installs the message-box service and
// tests install a scripted one. It lives here, without widgets, because the save routines of
// the store use it.
namespace prompt {

enum class Kind { Information, Warning, Error, Confirmation };

enum Button { NoButton = 0, Ok = 0x1, Cancel = 0x2, Yes = 0x4, No = 0x8 };

struct Message
{
    Kind kind = Kind::Information;
    QString title; // empty: the application's title
    QString text;
    int buttons = Ok;
};

class Service
{
public:
    virtual ~Service() = default;
    virtual Button ask(const Message &message) = 0;
    // File choices: an empty text when the user cancels.
    virtual QString openFileName(const QString &title, const QString &directory,
                                 const QString &filter) = 0;
    virtual QString saveFileName(const QString &title, const QString &path,
                                 const QString &filter) = 0;
    // Shows a dialog (a QDialog) modally and returns its result code.
    virtual int showModal(QObject *dialog) = 0;
};

// The installed service; without one, messages go to the debug log and answer the first
// button.
Service *service();
void setService(Service *service);

Button ask(const Message &message);
void information(const QString &text, const QString &title = {});
void warning(const QString &text, const QString &title = {});
void error(const QString &text, const QString &title = {});
// Shows the message of a failed result as an error; answers whether the result succeeded.
bool succeeded(const store::Result &result);
bool yesNo(const QString &text, const QString &title = {});    // Yes -> true
bool okCancel(const QString &text, const QString &title = {}); // Ok -> true
QString openFileName(const QString &title, const QString &directory = {},
                     const QString &filter = {});
// Asks before a file that exists is written over; answered No, the dialog comes back.
QString saveFileName(const QString &title, const QString &path = {}, const QString &filter = {});
int showModal(QObject *dialog); // 0 (rejected) without a service

// A service that answers from a queue (then a default) and records every message: for tests,
// and for routines that list what they would have shown (the client import).
class ScriptedService final : public Service
{
public:
    ScriptedService();           // installs itself
    ~ScriptedService() override; // restores the previous service

    void answer(Button button) { m_answers.append(button); }
    void answerFile(const QString &path) { m_files.append(path); }
    // Decides what a modal dialog does; by default it is rejected at once.
    void onDialog(std::function<int(QObject *dialog)> handler) { m_dialogs = std::move(handler); }
    const QList<QObject *> &dialogsShown() const { return m_dialogsShown; }
    // The paths the save dialogs proposed, in order.
    const QStringList &proposedFiles() const { return m_proposedFiles; }
    void setDefaultAnswer(Button button) { m_default = button; }
    const QList<Message> &messages() const { return m_messages; }
    QStringList texts() const;
    void clear()
    {
        m_messages.clear();
        m_answers.clear();
    }

    Button ask(const Message &message) override;
    QString openFileName(const QString &title, const QString &directory,
                         const QString &filter) override;
    QString saveFileName(const QString &title, const QString &path, const QString &filter) override;
    int showModal(QObject *dialog) override;

private:
    QStringList m_files;
    QStringList m_proposedFiles;
    std::function<int(QObject *)> m_dialogs;
    QList<QObject *> m_dialogsShown;
    QList<Button> m_answers;
    QList<Message> m_messages;
    Button m_default = NoButton; // NoButton: the first button of the message
    Service *m_previous = nullptr;
};

} // namespace prompt
