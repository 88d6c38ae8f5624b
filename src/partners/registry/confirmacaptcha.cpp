/*
 * Builds a modal dialog that draws a code into a picture and lets an action go on only when the
 * user retypes it. Each showing made by a call clears the answer and the result, draws a new code
 * through the reload handler and focuses the answer. The reload button can draw again at any time.
 * Enter in the answer only moves focus to "CONTINUAR", which compares the answer with the code's
 * first four characters and accepts. Any rejection, including closing the window, leaves
 * confirmado() false.
 */
#include "partners/registry/confirmacaptcha.h"

#include "store/prompt.h"
#include "ui/named.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

namespace partners {

namespace {

constexpr int kConferidos = 4; // the characters the picture shows

} // namespace

TfoConfirmaCaptcha::TfoConfirmaCaptcha(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("foConfirmaCaptcha"));
    setWindowTitle(QStringLiteral("Norvak - Confirmação:"));
    // Made at start-up; released when closed, like the other screens.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);

    Image1 = ui::named(new QLabel(this), "Image1");
    Image1->setFixedSize(200, 55);
    JvXPButton1 = ui::named(new QPushButton(this), "JvXPButton1");
    JvXPButton1->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    JvXPButton1->setToolTip(QStringLiteral("Clique para exibir novo código"));
    // Kept off auto-default so Enter, while this button has focus, never redraws the code over the
    // one being typed.
    JvXPButton1->setAutoDefault(false);
    auto *instrucao = new QLabel(
        QStringLiteral("Informe abaixo os caracteres e clique em CONFIRMAR para prosseguir:"),
        this);
    instrucao->setWordWrap(true);
    lconfirmaAcao = ui::named(new QLabel(QStringLiteral("Confirma ação?"), this), "lconfirmaAcao");
    Edit1 = ui::named(new QLineEdit(this), "Edit1");
    instrucao->setBuddy(Edit1);
    BotaoConfirma = ui::button("BotaoConfirma", QStringLiteral("CONTINUAR"), this);
    BotaoCancelar = ui::button("BotaoCancelar", QStringLiteral("Cancelar"), this);
    // Enter in the answer moves to "CONTINUAR" without pressing it; there it presses it.
    Edit1->installEventFilter(this);

    auto *imagem = new QHBoxLayout;
    imagem->addWidget(Image1);
    imagem->addWidget(JvXPButton1, 0, Qt::AlignTop);
    imagem->addStretch();
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BotaoConfirma);
    botoes->addWidget(BotaoCancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(imagem);
    layout->addWidget(instrucao);
    layout->addWidget(lconfirmaAcao);
    layout->addWidget(Edit1);
    layout->addLayout(botoes);
    // The dialog takes its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(JvXPButton1, &QPushButton::clicked, this, &TfoConfirmaCaptcha::JvXPButton1Click);
    connect(BotaoConfirma, &QPushButton::clicked, this, &TfoConfirmaCaptcha::BotaoConfirmaClick);
    connect(BotaoCancelar, &QPushButton::clicked, this, &TfoConfirmaCaptcha::BotaoCancelarClick);
    // Closed by the window's box or Escape: not confirmed.
    connect(this, &QDialog::rejected, this, [this] { m_confirmado = false; });
}

void TfoConfirmaCaptcha::showEvent(QShowEvent *event)
{
    // A dialog without a code would take an empty answer for the right one.
    if (!event->spontaneous()) {
        // Spontaneous shows, such as restoring the window, keep the code and the typing; only
        // shows made by a call start over.
        m_confirmado = false;
        Edit1->clear();
        JvXPButton1Click();
        Edit1->setFocus();
    }
    QDialog::showEvent(event);
}

bool TfoConfirmaCaptcha::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Edit1Enter();
            // Consuming the key keeps the line edit and the dialog from treating it as a press of
            // the default button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfoConfirmaCaptcha::JvXPButton1Click()
{
    // The picture and the stored code change together; m_sorteio supplies the random characters.
    m_codigo = services::GeraCaptcha(Image1, m_sorteio);
}

void TfoConfirmaCaptcha::Edit1Enter()
{
    BotaoConfirma->setFocus();
}

void TfoConfirmaCaptcha::BotaoConfirmaClick()
{
    // Only the first four characters count, and case is ignored: with the code "Ab3xQ" the answer
    // "AB3X" passes, while "ab3xq" fails.
    if (Edit1->text().compare(m_codigo.left(kConferidos), Qt::CaseInsensitive) != 0) {
        prompt::error(
            QStringLiteral("O codigo informado não confere com o código exibido na imagem!"));
        // The dialog stays open with the same code, so the user can retype it.
        return;
    }
    m_confirmado = true;
    accept();
}

void TfoConfirmaCaptcha::BotaoCancelarClick()
{
    // reject() emits rejected, whose handler clears the result.
    reject();
}

} // namespace partners
