#pragma once

#include "extinguisher/expirynotices.h"
#include "ui/screen.h"

#include <QPointer>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace extinguisher {

// The monthly e-mail to the clients whose extinguishers fall due, with their list attached.
class TfoAvisosVencimento final : public ui::Screen
{
    Q_OBJECT
public:
    explicit TfoAvisosVencimento(QWidget *parent = nullptr);

    // Handlers, by the controls' names.
    void btListarClick();
    void btVisualizarClick();
    void btGravarMensagemClick();
    void btEnviarClick();
    void btCancelarClick();

    // Columns of the client list.
    enum Column { ColEnviar, ColCodigo, ColNome, ColItens, ColEmails, ColSituacao, ColCount };

    QLineEdit *edMes = nullptr;
    QPushButton *btListar = nullptr;
    QTableWidget *gdClientes = nullptr;
    QCheckBox *cbReenviar = nullptr;
    QLineEdit *edAssunto = nullptr;
    QPlainTextEdit *mmCorpo = nullptr;
    QPushButton *btGravarMensagem = nullptr;
    QPushButton *btVisualizar = nullptr;
    QPushButton *btEnviar = nullptr;
    QPushButton *btCancelar = nullptr;
    QPushButton *btFechar = nullptr;
    QProgressBar *pbProgresso = nullptr;

private:
    void FormShow() override;
    bool FormCloseQuery() override;
    void fillList();
    void setSending(bool sending);

    QDate m_month; // of the list shown
    QList<NoticeClient> m_clients;
    bool m_sending = false;
    bool m_cancelled = false;
};
inline QPointer<TfoAvisosVencimento> foAvisosVencimento;

} // namespace extinguisher
