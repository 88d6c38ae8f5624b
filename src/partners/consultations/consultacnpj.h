#pragma once

#include "partners/consultations/cnpjresult.h"
#include "partners/consultations/embeddedbrowser.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QPointer>

#include <functional>
#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace partners {

// Where "Marcar no Cliente" writes: a value for the partner field of that name ("CGC", "NOME",
// "ENDERECO", "NUMERO", "COMPLEMENTO", "BAIRRO", "COD_CEPEND", "CIDADE", "ESTADO"). The
// registry puts it into its field's editor; its own checks apply when the partner is saved.
using MarcaNoCliente = std::function<void(const QString &campo, const QString &valor)>;

// A destination that puts each value into the editor of its field, as if typed there; a field
// without an editor (or whose editor is gone) is left alone.
MarcaNoCliente nosEditores(const QHash<QString, QPointer<QLineEdit>> &editores);

// Looks a company up in the revenue service's public CNPJ consultation inside an embedded
// browser: fills the number into the request form, lets the user pass the site's verification
// and submit, reads the result page into its read-only fields and copies them into the partner
// on "Marcar no Cliente".
class TfoConsultaCnpj final : public QDialog
{
    Q_OBJECT
public:
    TfoConsultaCnpj(const CnpjSite &site, QWidget *parent = nullptr);

    // Shows "Marcar no Cliente" and makes it write through the given destination.
    void setDestino(MarcaNoCliente destino);

    void BitBtn_HomeClick();      // "Acessar"
    void BitBtn_PreencherClick(); // fills the request form; the user submits it
    void BitBtn_DadosClick();     // reads the result page into the fields
    void BitBtn_CodigoClick();    // the page's markup
    void bntMarcarDadosNoClienteClick();
    // Why the page cannot be shown, when WebBrowser is null.
    const QString &semNavegador() const { return m_semNavegador; }

    QLineEdit *Edit_CNPJ = nullptr;
    QPushButton *BitBtn_Home = nullptr;
    QPushButton *BitBtn_Preencher = nullptr;
    QPushButton *BitBtn_Dados = nullptr;
    QPushButton *BitBtn_Codigo = nullptr;
    QLineEdit *Edit_url = nullptr;
    QTabWidget *PageControl1 = nullptr;
    EmbeddedBrowser *WebBrowser = nullptr; // null when the browser library is missing
    QLabel *LblCarregando = nullptr; // "Carregando ..." over the browser while a page loads
    QPlainTextEdit *Memo_Codigo = nullptr;
    QPlainTextEdit *Memo_Dados = nullptr;
    QLineEdit *Edit_Nome = nullptr;
    QLineEdit *Edit_Inscricao = nullptr;
    QLineEdit *Edit_Endereco = nullptr;
    QLineEdit *Edit_Numero = nullptr;
    QLineEdit *Edit_Complemento = nullptr;
    QLineEdit *Edit_Cep = nullptr;
    QLineEdit *Edit_Bairro = nullptr;
    QLineEdit *Edit_Minicipio = nullptr;
    QLineEdit *Edit_UF = nullptr;
    QGroupBox *GroupSituacao = nullptr; // "Situação Cadastral"
    QLineEdit *Edit1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QLineEdit *Edit3 = nullptr;
    QLineEdit *Edit4 = nullptr;
    QLineEdit *Edit5 = nullptr;
    QLineEdit *Edit6 = nullptr;
    QLineEdit *Edit7 = nullptr;
    QPushButton *bntMarcarDadosNoCliente = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void FormShow();
    void WebBrowserBeforeNavigate();
    void WebBrowserDocumentComplete(bool ok);
    // Runs a script on the page when one is loaded; the answer comes back to this screen only
    // while it is alive.
    void runOnPage(const QString &script, std::function<void(const QVariant &)> done);
    QLineEdit *resultField(const char *name, const QString &label);
    void placeLoadingLabel();

    CnpjSite m_site;
    MarcaNoCliente m_destino;
    QList<QLineEdit *> m_campos; // the read-only fields, each with its page label as hint
    bool m_documento = false;    // a page is loaded and not left yet
    bool m_shown = false;
    QString m_semNavegador; // why there is no browser
    // Expires with the screen, before its controls are destroyed.
    std::shared_ptr<int> m_alive = std::make_shared<int>();
};
inline QPointer<TfoConsultaCnpj> foConsultaCnpj;

// The registry's opener: for a document of 14 characters shows the consultation modally with
// the number filled in; "Marcar no Cliente" is shown when a destination is given. Any other
// document gets a message instead.
void AbreConsultaCnpj(const QString &documento, MarcaNoCliente destino = {});

} // namespace partners
