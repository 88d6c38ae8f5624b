#pragma once

#include <QDate>
#include <QDialog>
#include <QPointer>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace shell {

// "Senha de Entrada": the operation password and, when the access code asks for it, the
// user's code and password. Made once and shown for every prompt of SenhaOperacao.
class TFormSenha final : public QDialog
{
    Q_OBJECT
public:
    explicit TFormSenha(QWidget *parent = nullptr);

    // Prepares a prompt for an access code: its Inf_Usuario decides whether the user panel
    // is shown.
    void preparaAcesso(const QString &infUsuario);
    bool pedeUsuario() const { return m_pedeUsuario; }
    // The month ("YYMM") of the access log of this prompt: the day it was shown.
    const QString &mesLog() const { return m_mesLog; }

    void FormShow();
    void btnOKClick();
    void btnCancelarClick();
    bool EdSenhaKeyPress(int key);
    bool edUsuarioKeyPress(int key);
    bool edSenhaUsuKeyPress(int key);

    QLabel *Rotulo = nullptr;
    QLineEdit *EdSenha = nullptr;
    QFrame *Panel1 = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *edUsuario = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *edSenhaUsu = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancelar = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_infUsuario;
    bool m_pedeUsuario = false;
    QString m_mesLog;
};

// Made at start-up and kept for the whole run.
inline QPointer<TFormSenha> FormSenha;

} // namespace shell
