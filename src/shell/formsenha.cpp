/*
 * Asks for the operation password and, optionally, a user code and user password in a separate
 * frame, closing with OK or Cancel. Each time the program shows it, FormShow clears the fields and
 * records the current year-month. It shows the user frame only when the value given to
 * preparaAcesso is "S" in any case, so preparaAcesso must come before the showing. The dialog's
 * event filter catches Enter in the three fields and moves focus down the chain toward OK. OK and
 * Cancel end the dialog as Accepted or Rejected.
 */
#include "shell/formsenha.h"

#include "shell/session.h"
#include "store/prompt.h"
#include "ui/formlayout.h"
#include "ui/named.h"

#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace shell {

namespace {

bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Password echo mode hides the typed text, and the style sheet sets the mask character.
QLineEdit *passwordField(const char *name, QWidget *parent)
{
    auto *field = ui::named(new QLineEdit(parent), name);
    field->setEchoMode(QLineEdit::Password);
    field->setStyleSheet(QStringLiteral("lineedit-password-character: 42")); // a "*" each
    return field;
}

} // namespace

TFormSenha::TFormSenha(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FormSenha"));
    setWindowTitle(QStringLiteral("Senha de Entrada"));
    setModal(true);

    EdSenha = passwordField("EdSenha", this);
    Panel1 = ui::named(new QFrame(this), "Panel1");
    Panel1->setFrameShape(QFrame::StyledPanel);
    edUsuario = ui::named(new QLineEdit(Panel1), "edUsuario");
    // The user code is capped at 6 characters and the user password at 8.
    edUsuario->setMaxLength(6);
    edSenhaUsu = passwordField("edSenhaUsu", Panel1);
    edSenhaUsu->setMaxLength(8);
    btnOK = ui::button("btnOK", QStringLiteral("OK"), this);
    btnCancelar = ui::button("btnCancelar", QStringLiteral("Cancelar"), this);

    auto *top = new QGridLayout;
    Rotulo = ui::addField(top, 0, 0, QStringLiteral("Senha"), EdSenha);
    Rotulo->setObjectName(QStringLiteral("Rotulo"));
    auto *panel = new QGridLayout(Panel1);
    Label1 = ui::addField(panel, 0, 0, QStringLiteral("Usuário"), edUsuario);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = ui::addField(panel, 1, 0, QStringLiteral("Senha"), edSenhaUsu);
    Label2->setObjectName(QStringLiteral("Label2"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Panel1);
    layout->addLayout(ui::buttonRow({}, {btnOK, btnCancelar}));
    // The dialog follows the user panel as it is shown or hidden.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    EdSenha->setMinimumWidth(200);

    setTabOrder(EdSenha, edUsuario);
    setTabOrder(edUsuario, edSenhaUsu);
    setTabOrder(edSenhaUsu, btnOK);
    setTabOrder(btnOK, btnCancelar);
    // The dialog filters these fields so that Enter reaches the KeyPress handlers before the field
    // itself.
    for (QLineEdit *field : {EdSenha, edUsuario, edSenhaUsu})
        field->installEventFilter(this);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
}

void TFormSenha::preparaAcesso(const QString &infUsuario)
{
    m_infUsuario = infUsuario;
}

void TFormSenha::FormShow()
{
    // Two-digit year followed by two-digit month, taken at the moment of showing rather than when
    // the password is confirmed.
    m_mesLog = QDate::currentDate().toString(QStringLiteral("yyMM"));
    // Hidden first so the frame stays out of view while the information message below is open.
    Panel1->hide();
    // Only when FatModNf is 164 is the raw value from preparaAcesso shown in a message.
    if (session().FatModNf == 164)
        prompt::information(m_infUsuario);
    // Any value other than "S" or "s", empty included, hides the user frame.
    m_pedeUsuario = m_infUsuario.toUpper() == QLatin1String("S");
    Panel1->setVisible(m_pedeUsuario);
    EdSenha->clear();
    edUsuario->clear();
    edSenhaUsu->clear();
    EdSenha->setFocus(Qt::OtherFocusReason);
}

void TFormSenha::btnOKClick()
{
    done(QDialog::Accepted);
}

void TFormSenha::btnCancelarClick()
{
    done(QDialog::Rejected);
}

bool TFormSenha::EdSenhaKeyPress(int key)
{
    // Other keys return false and reach the field; Enter is consumed so the field does not also
    // handle it.
    if (!isEnter(key))
        return false;
    // Without the user frame, Enter in the password field accepts at once; with it, focus moves on
    // to the user code.
    if (m_pedeUsuario)
        edUsuario->setFocus(Qt::TabFocusReason);
    else
        btnOKClick();
    return true;
}

bool TFormSenha::edUsuarioKeyPress(int key)
{
    if (!isEnter(key))
        return false;
    edSenhaUsu->setFocus(Qt::TabFocusReason);
    return true;
}

bool TFormSenha::edSenhaUsuKeyPress(int key)
{
    if (!isEnter(key))
        return false;
    // Enter here does not accept by itself; it only moves focus to OK.
    btnOK->setFocus(Qt::TabFocusReason);
    return true;
}

void TFormSenha::showEvent(QShowEvent *event)
{
    // Prepared on every showing: the dialog serves every prompt of the run.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

bool TFormSenha::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (watched == EdSenha)
            return EdSenhaKeyPress(key);
        if (watched == edUsuario)
            return edUsuarioKeyPress(key);
        if (watched == edSenhaUsu)
            return edSenhaUsuKeyPress(key);
    }
    // Other event types, and key presses on objects other than the three fields, go to QDialog's
    // own handling.
    return QDialog::eventFilter(watched, event);
}

} // namespace shell
