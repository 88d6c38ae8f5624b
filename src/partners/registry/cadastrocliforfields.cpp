// The registry's field handlers: the buttons beside the fields ("?", "W", "!", "A"), the
// municipality and country boxes, the dwelling and sex choices, the seller of company model
// 121 and what the detail tabs show as they open.

#include "partners/registry/cadastroclifor.h"

#include "partners/consultations/consultacnpj.h"
#include "partners/data/dmclifor.h"
#include "partners/data/registryaccess.h"
#include "partners/registry/registrycontext.h"
#include "services/desktop.h"
#include "services/municipio.h"
#include "services/paises.h"
#include "services/sintegra.h"
#include "shell/config.h"
#include "store/prompt.h"
#include "ui/browseeditbuttons.h"
#include "ui/dateedit.h"
#include "ui/fieldbinder.h"
#include "ui/lookupcombo.h"
#include "ui/radiogroup.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>

#include <functional>

namespace partners {

using namespace registry;

namespace {

// Runs an action when a control receives an event of a type.
class OnEvent final : public QObject
{
public:
    OnEvent(QWidget *control, QEvent::Type type, std::function<void()> action)
        : QObject(control), m_type(type), m_action(std::move(action))
    {
        control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == m_type)
            m_action();
        return QObject::eventFilter(watched, event);
    }

private:
    QEvent::Type m_type;
    std::function<void()> m_action;
};

// The page of the municipalities' areas of the national statistics institute; an installation
// may point it elsewhere ([IBGE] AreaMunicipios).
QUrl paginaAreaMunicipios()
{
    const QString address = shell::configValue(
        QStringLiteral("IBGE"), QStringLiteral("AreaMunicipios"),
        QStringLiteral("https://www.ibge.gov.br/geociencias/organizacao-do-territorio/"
                       "estrutura-territorial/15761-areas-dos-municipios.html"));
    return QUrl::fromUserInput(address);
}

} // namespace

void TFoCadastroCliFor::connectFieldHandlers()
{
    // The code range dialog's neighbours: the document's consultations.
    connect(Button11, &QPushButton::clicked, this, [this] { consultaCnpj(MeCgc); });
    connect(Button13, &QPushButton::clicked, this, [this] { consultaCnpj(MeCGC_Frente); });
    connect(Button15, &QPushButton::clicked, this, [this] {
        QGuiApplication::clipboard()->setText(MeCGC_Frente->text());
        services::AbreSintegra(EdEstado->text().trimmed().toUpper());
    });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] {
        preencheCodigoMunicipio(EdCidade, EdEstado, QStringLiteral("CodMunicipio"));
    });
    connect(SpeedButton2, &QPushButton::clicked, this,
            [this] { preencheCodigoMunicipio(EdCidEnt, EdEstEnt, QStringLiteral("CodMuniEnt")); });
    connect(JvXPButton1, &QPushButton::clicked, this,
            [] { services::abreNoDesktop(paginaAreaMunicipios()); });
    connect(JvXPButton2, &QPushButton::clicked, this, [this] {
        if (services::AtualizaPaises())
            prompt::succeeded(m_dm->TPaises.refresh());
    });
    new OnEvent(DbeCodunicipioEndClifor, QEvent::MouseButtonDblClick,
                [this] { mostraMunicipiosDoEstado(); });
    // Leaving the country code writes it as the list keys it, four digits.
    new OnEvent(edCodPais, QEvent::FocusOut, [this] {
        const QString code = services::codigoPais(edCodPais->text());
        if (code != edCodPais->text() && !edCodPais->isReadOnly()) {
            edCodPais->setText(code);
            m_camposDigitados = true;
        }
    });
    new OnEvent(DBLCBoxVendedor, QEvent::FocusIn, [this] { DBLCBoxVendedorEnter(); });
    // A registration date that is no date is told as the field is left, and the field keeps
    // the focus with what was typed. Gravar and Cancelar (the bar) tell or drop it themselves.
    new OnEvent(MeDataCad, QEvent::FocusOut, [this] {
        if (!m_dm->TClifor.isEditing() || MeDataCad->isReadOnly() ||
            !QApplication::activeWindow() || MeDataCad->window() != QApplication::activeWindow() ||
            Panel7->isAncestorOf(QApplication::focusWidget()))
            return;
        if (const store::Result r = MeDataCad->check(); !r) {
            prompt::error(r.message());
            MeDataCad->setFocus(Qt::OtherFocusReason);
        }
    });
    connect(DBRGMora, &ui::RadioGroup::itemClicked, this, &TFoCadastroCliFor::DBRGMoraClick);
    connect(DBRGSexo, &ui::RadioGroup::itemClicked, this,
            [this] { DBEditDataNasc->setFocus(Qt::OtherFocusReason); });
    connect(PageControl1, &QTabWidget::currentChanged, this,
            [this](int index) { abaMostrada(PageControl1->widget(index)); });
    for (QPushButton *button : {Button11, Button13, Button15, JvXPButton1, JvXPButton2})
        button->setEnabled(true);
    m_buttons->add(SpeedButton1, ui::BrowseEditButtons::editing());
    m_buttons->add(SpeedButton2, ui::BrowseEditButtons::editing());
}

void TFoCadastroCliFor::consultaCnpj(QLineEdit *documento)
{
    const QString numero = documento->text().trimmed();
    QGuiApplication::clipboard()->setText(numero);
    if (!m_dm->TClifor.isEditing()) {
        AbreConsultaCnpj(numero);
        return;
    }
    // The document too: a result for another number than the partner's must not leave the
    // partner with one company's document and another's name.
    const QHash<QString, QPointer<QLineEdit>> editores = {
        {QStringLiteral("CGC"), documento},
        {QStringLiteral("NOME"), EdNome},
        {QStringLiteral("ENDERECO"), EdEndereco},
        {QStringLiteral("NUMERO"), MeNumero},
        {QStringLiteral("COMPLEMENTO"),
         findChild<QLineEdit *>(QStringLiteral("DBEditComplemento"))},
        {QStringLiteral("BAIRRO"), EdBairro},
        {QStringLiteral("COD_CEPEND"), EdCepEnd},
        {QStringLiteral("CIDADE"), EdCidade},
        {QStringLiteral("ESTADO"), EdEstado}};
    const MarcaNoCliente escreve = nosEditores(editores);
    AbreConsultaCnpj(numero, [this, escreve](const QString &campo, const QString &valor) {
        escreve(campo, valor);
        m_camposDigitados = true;
    });
    // The document goes into the record at once, so that its other field shows it too.
    prompt::succeeded(m_binder->commit());
}

void TFoCadastroCliFor::preencheCodigoMunicipio(QLineEdit *cidade, QLineEdit *estado,
                                                const QString &campo)
{
    if (m_modo != modo::incluir && m_modo != modo::alterar)
        return;
    if (!m_dm->TClifor.isEditing())
        return;
    const QString codigo = services::CodigoMunicipio(cidade->text(), estado->text());
    // A city not found keeps the code the partner has.
    if (codigo.isEmpty()) {
        prompt::warning(QStringLiteral("Município \"%1\" não encontrado para a UF \"%2\".")
                            .arg(cidade->text().trimmed(), estado->text().trimmed()));
        return;
    }
    prompt::succeeded(m_dm->TClifor.field(campo).setAsString(codigo));
}

// The municipality list narrowed to the main address's state, opened on the current code.
void TFoCadastroCliFor::mostraMunicipiosDoEstado()
{
    store::Table &munic = m_dm->tbMunic;
    const QString uf = EdEstado->text().trimmed().toUpper();
    QString coUf;
    for (int row = 0; TUF.isOpen() && row < TUF.recordCount(); ++row) {
        if (TUF.textAt(row, TUF.fieldIndex(QStringLiteral("SgUf"))).trimmed().toUpper() == uf)
            coUf = TUF.textAt(row, TUF.fieldIndex(QStringLiteral("CoUf"))).trimmed();
    }
    // Only digits reach the filter: a state code is two of them.
    bool digits = false;
    coUf.toInt(&digits);
    munic.close();
    munic.setFilter(digits ? QStringLiteral("CoMunicipio >= '%1' and CoMunicipio < '%1A'").arg(coUf)
                           : QString());
    munic.setFiltered(digits);
    if (!prompt::succeeded(munic.open()))
        return;
    DblCodMunicEndCliente->setKeyValue(m_dm->TClifor.field(QStringLiteral("CodMunicipio")).value());
    DblCodMunicEndCliente->raise();
    if (m_dm->TClifor.isEditing())
        DblCodMunicEndCliente->showPopup();
}

void TFoCadastroCliFor::DBLCBoxVendedorEnter()
{
    // Company model 121 gives seller 1 only to whom knows password 103, once per editing.
    if (model() != 121 || !m_dm->TClifor.isEditing() || m_vendedorLiberado)
        return;
    m_vendedorLiberado = operationPassword(103);
    DBLCBoxVendedor->setReadOnly(!m_vendedorLiberado);
}

void TFoCadastroCliFor::DBRGMoraClick(int index)
{
    if (!m_dm->TCliFor2.isEditing())
        return;
    if (index == 0)
        prompt::succeeded(m_dm->TCliFor2.field(QStringLiteral("VlrAluga")).setValue(0));
    DBEditAluguel->setEnabled(index != 0);
    if (auto *tempo = findChild<QLineEdit *>(QStringLiteral("DBEditTempoResid")))
        tempo->setFocus(Qt::OtherFocusReason);
}

void TFoCadastroCliFor::abaMostrada(QWidget *aba)
{
    if (aba == TabSheet6 || aba == TabSheet7) {
        for (const char *name : {"EdNomePessoais", "EdNomeAdicionais"}) {
            if (auto *edit = findChild<QLineEdit *>(QLatin1String(name)))
                edit->setText(EdNome->text());
        }
        if (model() == 51 && aba == TabSheet6) {
            const char *first = PanelIdentidade->isEnabled() ? "DBEditNomePai" : "DBEditEstCivil";
            if (auto *edit = findChild<QLineEdit *>(QLatin1String(first)))
                edit->setFocus(Qt::OtherFocusReason);
        }
    } else if (aba == TabSheet4) {
        showInstalments(LblParcelasVenc);
    }
}

} // namespace partners
