#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

namespace ui {

// A small question for one line of text ("Codigo", "Motivo :"), with OK and Cancel.
class InputBox final : public QDialog
{
    Q_OBJECT
public:
    InputBox(const QString &caption, const QString &prompt, const QString &value,
             QWidget *parent = nullptr);

    QString prompt() const;
    QString value() const;
    void setValue(const QString &value);

private:
    QLabel *m_prompt;
    QLineEdit *m_edit;
};

// Asks through the prompt service (so that tests answer it); value holds the default on the
// way in and the typed text on the way out. False when the user cancels: value is unchanged.
bool inputQuery(const QString &caption, const QString &prompt, QString &value);

} // namespace ui
