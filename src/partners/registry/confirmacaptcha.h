#pragma once

#include "services/geracaptcha.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;

namespace partners {

// Asks the user to retype the code drawn in a picture before an action goes on. Every showing
// draws a new code; "CONTINUAR" accepts the first four characters of it in any letter case.
class TfoConfirmaCaptcha final : public QDialog
{
    Q_OBJECT
public:
    explicit TfoConfirmaCaptcha(QWidget *parent = nullptr);

    // The random source of the codes; tests give one that draws a known code.
    void setSorteio(services::Sorteio sorteio) { m_sorteio = std::move(sorteio); }
    // The code drawn now (five characters; the picture shows the first four).
    QString codigo() const { return m_codigo; }
    // Whether the user confirmed: set by "CONTINUAR", cleared by "Cancelar" and by closing.
    bool confirmado() const { return m_confirmado; }

    void JvXPButton1Click(); // new code
    void Edit1Enter();
    void BotaoConfirmaClick();
    void BotaoCancelarClick();

    QLabel *Image1 = nullptr;
    QLabel *lconfirmaAcao = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *BotaoConfirma = nullptr;
    QPushButton *BotaoCancelar = nullptr;
    QPushButton *JvXPButton1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    services::Sorteio m_sorteio = services::sorteioPadrao();
    QString m_codigo;
    bool m_confirmado = false;
};
inline QPointer<TfoConfirmaCaptcha> foConfirmaCaptcha;

} // namespace partners
