/*
 * Builds the CNPJ consultation dialog and its opener. The constructor lays out an embedded browser
 * tab, memos for markup and page text, and read-only result fields that each carry their page
 * label as a tooltip. The first programmatic show navigates to the site's request URL. Each
 * finished load fills the form on a request page, reads a result page and copies the markup, all
 * through runOnPage. runOnPage runs scripts only while a document is loaded and drops answers once
 * the dialog is gone. "Marcar no Cliente" turns the shown fields into partner values through
 * partnerValuesFromResult and hands each to the destination.
 */
#include "partners/consultations/consultacnpj.h"

#include "store/prompt.h"
#include "ui/formlayout.h"
#include "ui/named.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace partners {

namespace {

constexpr int kAltura = 700;
constexpr int kLargura = 1000;
// AbreConsultaCnpj checks only this length, not whether the characters are digits.
constexpr int kTamanhoCnpj = 14;

// Lists the elements of the page's forms as "name >> value" and puts the number into the
// element of the given name, telling the page's own scripts that it changed. Arguments come
// as a JSON array, so no typed text becomes script.
const char *const kPreenche = R"(
(function (campo, cnpj) {
    var linhas = [];
    for (var f = 0; f < document.forms.length; ++f) {
        var elementos = document.forms[f].elements;
        for (var i = 0; i < elementos.length; ++i) {
            var e = elementos[i];
            linhas.push(e.name + ' >> ' + e.value);
            if (e.name === campo) {
                e.value = cnpj;
                e.dispatchEvent(new Event('input', {bubbles: true}));
                e.dispatchEvent(new Event('change', {bubbles: true}));
            }
        }
    }
    return linhas;
}).apply(null, %1)
)";

// The ternaries answer an empty string while the page has no body or root element, rather than a
// script error.
const char *const kTextoDaPagina = "document.body ? document.body.innerText : ''";
const char *const kCodigoDaPagina =
    "document.documentElement ? document.documentElement.outerHTML : ''";

// Example: {"x", "1"} becomes `["x","1"]`, which kPreenche's `.apply` spreads into its two
// parameters.
QString jsonArguments(const QStringList &arguments)
{
    return QString::fromUtf8(
        QJsonDocument(QJsonArray::fromStringList(arguments)).toJson(QJsonDocument::Compact));
}

} // namespace

TfoConsultaCnpj::TfoConsultaCnpj(const CnpjSite &site, QWidget *parent)
    : QDialog(parent, Qt::Window), m_site(site)
{
    setObjectName(QStringLiteral("foConsultaCnpj"));
    setWindowTitle(QStringLiteral("Consulta CNPJ"));
    // A close schedules the deletion. The opener also deletes through the QPointer, which is null
    // once the dialog is gone, so the same object is not deleted twice.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);

    auto *cnpjLabel = new QLabel(QStringLiteral("Cnpj"), this);
    // Unlike the result fields, this one stays editable; its current text is what Preencher sends.
    Edit_CNPJ = ui::named(new QLineEdit(this), "Edit_CNPJ");
    Edit_CNPJ->setMaximumWidth(160);
    cnpjLabel->setBuddy(Edit_CNPJ);
    BitBtn_Home = ui::button("BitBtn_Home", QStringLiteral("Acessar"), this);
    BitBtn_Preencher = ui::button("BitBtn_Preencher", QStringLiteral("Preencher"), this);
    BitBtn_Dados = ui::button("BitBtn_Dados", QStringLiteral("Dados"), this);
    BitBtn_Codigo = ui::button("BitBtn_Codigo", QStringLiteral("Codigo Fonte"), this);
    Edit_url = ui::named(new QLineEdit(this), "Edit_url");
    // Hidden widgets still work: Edit_url receives each loaded URL, and Dados and Codigo are
    // called from WebBrowserDocumentComplete.
    for (QWidget *hidden : std::initializer_list<QWidget *>{BitBtn_Dados, BitBtn_Codigo, Edit_url})
        hidden->setVisible(false);
    // Without autoDefault, and with no default button, Enter in Edit_CNPJ does not press any of
    // these buttons.
    for (QPushButton *b : {BitBtn_Home, BitBtn_Preencher, BitBtn_Dados, BitBtn_Codigo})
        b->setAutoDefault(false);
    auto *top = new QHBoxLayout;
    top->addWidget(cnpjLabel);
    top->addWidget(Edit_CNPJ);
    top->addWidget(BitBtn_Home);
    top->addWidget(BitBtn_Preencher);
    top->addWidget(BitBtn_Dados);
    top->addWidget(BitBtn_Codigo);
    top->addWidget(Edit_url);
    top->addStretch(1);

    PageControl1 = ui::named(new QTabWidget(this), "PageControl1");
    WebBrowser = createEmbeddedBrowser(PageControl1, &m_semNavegador);
    // Without a browser, the tab shows the reason as a label so the dialog can still be built.
    // AbreConsultaCnpj then reports that reason instead of showing the dialog.
    QWidget *view = WebBrowser ? ui::named(WebBrowser->widget(), "WebBrowser")
                               : new QLabel(m_semNavegador, PageControl1);
    PageControl1->addTab(view, QStringLiteral("Receita Federal"));
    // Parented to the browser view, so placeLoadingLabel centres it over the page area, not the
    // whole dialog.
    LblCarregando = ui::named(new QLabel(QStringLiteral("Carregando ..."), view), "LblCarregando");
    LblCarregando->setStyleSheet(
        QStringLiteral("background: #fff8c0; border: 1px solid #a0a060; padding: 8px 16px;"));
    LblCarregando->setVisible(false);
    Memo_Codigo = ui::named(new QPlainTextEdit(PageControl1), "Memo_Codigo");
    PageControl1->addTab(Memo_Codigo, QStringLiteral("Código Fonte"));
    Memo_Dados = ui::named(new QPlainTextEdit(PageControl1), "Memo_Dados");
    PageControl1->addTab(Memo_Dados, QStringLiteral("Dados"));

    // The second argument becomes the field's tooltip, which is the key BitBtn_DadosClick passes
    // to readCnpjResult and reads its answer by.
    Edit_Nome = resultField("Edit_Nome", QStringLiteral("NOME EMPRESARIAL"));
    Edit_Inscricao = resultField("Edit_Inscricao", QStringLiteral("NÚMERO DE INSCRIÇÃO"));
    Edit_Endereco = resultField("Edit_Endereco", QStringLiteral("LOGRADOURO"));
    Edit_Numero = resultField("Edit_Numero", QStringLiteral("NÚMERO"));
    Edit_Complemento = resultField("Edit_Complemento", QStringLiteral("COMPLEMENTO"));
    Edit_Cep = resultField("Edit_Cep", QStringLiteral("CEP"));
    Edit_Bairro = resultField("Edit_Bairro", QStringLiteral("BAIRRO/DISTRITO"));
    Edit_Minicipio = resultField("Edit_Minicipio", QStringLiteral("MUNICÍPIO"));
    Edit_UF = resultField("Edit_UF", QStringLiteral("UF"));
    auto *address = new QGridLayout;
    ui::addFields(address,
                  {{QStringLiteral("Nome"), Edit_Nome},
                   {QStringLiteral("Inscrição"), Edit_Inscricao},
                   {QStringLiteral("UF"), Edit_UF},
                   {QStringLiteral("Logradouro"), Edit_Endereco},
                   {QStringLiteral("Número"), Edit_Numero},
                   {QStringLiteral("Complemento"), Edit_Complemento},
                   {QStringLiteral("Bairro"), Edit_Bairro},
                   {QStringLiteral("Município"), Edit_Minicipio},
                   {QStringLiteral("CEP"), Edit_Cep}},
                  3);
    address->setColumnStretch(1, 3);
    address->setColumnStretch(3, 2);
    address->setColumnStretch(5, 1);

    GroupSituacao =
        ui::named(new QGroupBox(QStringLiteral("Situação Cadastral"), this), "GroupSituacao");
    Edit1 = resultField("Edit1", QStringLiteral("SITUAÇÃO CADASTRAL"));
    Edit2 = resultField("Edit2", QStringLiteral("DATA DA SITUAÇÃO CADASTRAL"));
    Edit3 = resultField("Edit3", QStringLiteral("MOTIVO DE SITUAÇÃO CADASTRAL"));
    Edit4 = resultField("Edit4", QStringLiteral("SITUAÇÃO ESPECIAL"));
    Edit5 = resultField("Edit5", QStringLiteral("DATA DA SITUAÇÃO ESPECIAL"));
    Edit6 =
        resultField("Edit6", QStringLiteral("CÓDIGO E DESCRIÇÃO DA ATIVIDADE ECONÔMICA PRINCIPAL"));
    Edit7 = resultField("Edit7",
                        QStringLiteral("CÓDIGO E DESCRIÇÃO DAS ATIVIDADES ECONÔMICAS SECUNDÁRIAS"));
    // Unlike the address grid, this one belongs to the group box, so these fields show inside the
    // "Situação Cadastral" frame.
    auto *situation = new QGridLayout(GroupSituacao);
    ui::addFields(situation,
                  {{QStringLiteral("Situação"), Edit1},
                   {QStringLiteral("Data"), Edit2},
                   {QStringLiteral("Motivo"), Edit3},
                   {QStringLiteral("Situação Especial"), Edit4},
                   {QStringLiteral("Data"), Edit5},
                   {QStringLiteral("Atividade Principal"), Edit6},
                   {QStringLiteral("Atividades Secundárias"), Edit7}},
                  3);
    situation->setColumnStretch(1, 1);
    situation->setColumnStretch(3, 1);
    situation->setColumnStretch(5, 1);

    bntMarcarDadosNoCliente =
        ui::button("bntMarcarDadosNoCliente", QStringLiteral("Marcar no Cliente"), this);
    bntMarcarDadosNoCliente->setAutoDefault(false);
    bntMarcarDadosNoCliente->setVisible(false);
    // Nothing to copy until a result page was read.
    bntMarcarDadosNoCliente->setEnabled(false);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(address);
    layout->addWidget(GroupSituacao);
    layout->addLayout(ui::buttonRow({}, {bntMarcarDadosNoCliente}));

    connect(BitBtn_Home, &QPushButton::clicked, this, &TfoConsultaCnpj::BitBtn_HomeClick);
    connect(BitBtn_Preencher, &QPushButton::clicked, this, &TfoConsultaCnpj::BitBtn_PreencherClick);
    connect(BitBtn_Dados, &QPushButton::clicked, this, &TfoConsultaCnpj::BitBtn_DadosClick);
    connect(BitBtn_Codigo, &QPushButton::clicked, this, &TfoConsultaCnpj::BitBtn_CodigoClick);
    connect(bntMarcarDadosNoCliente, &QPushButton::clicked, this,
            &TfoConsultaCnpj::bntMarcarDadosNoClienteClick);
    if (WebBrowser) {
        WebBrowser->onLoad([this] { WebBrowserBeforeNavigate(); },
                           [this](bool ok) { WebBrowserDocumentComplete(ok); });
    }
}

QLineEdit *TfoConsultaCnpj::resultField(const char *name, const QString &label)
{
    // m_campos keeps creation order, which is the order of the labels handed to readCnpjResult.
    auto *field = ui::named(new QLineEdit(this), name);
    field->setReadOnly(true);
    field->setToolTip(label);
    m_campos.append(field);
    return field;
}

void TfoConsultaCnpj::setDestino(MarcaNoCliente destino)
{
    m_destino = std::move(destino);
    // An empty destination hides the button again.
    bntMarcarDadosNoCliente->setVisible(bool(m_destino));
}

void TfoConsultaCnpj::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, as when a minimised window is restored.
    // Only the first show that is not spontaneous navigates, so restoring does not reload the
    // page.
    if (!m_shown && !event->spontaneous()) {
        m_shown = true;
        FormShow();
    }
}

void TfoConsultaCnpj::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Keeps the loading label centred as the view changes size.
    placeLoadingLabel();
}

void TfoConsultaCnpj::placeLoadingLabel()
{
    LblCarregando->adjustSize();
    const QWidget *view = LblCarregando->parentWidget();
    // Example: a view of 800x600 and a label of 200x40 place the label at (300, 280).
    LblCarregando->move((view->width() - LblCarregando->width()) / 2,
                        (view->height() - LblCarregando->height()) / 2);
}

void TfoConsultaCnpj::FormShow()
{
    BitBtn_HomeClick();
}

void TfoConsultaCnpj::BitBtn_HomeClick()
{
    if (WebBrowser)
        WebBrowser->setUrl(m_site.requestUrl());
}

void TfoConsultaCnpj::WebBrowserBeforeNavigate()
{
    // Cleared as soon as navigation starts, so runOnPage refuses scripts against a page that is
    // being left.
    m_documento = false;
    placeLoadingLabel();
    LblCarregando->setVisible(true);
    LblCarregando->raise();
}

void TfoConsultaCnpj::WebBrowserDocumentComplete(bool ok)
{
    LblCarregando->setVisible(false);
    // The URL is recorded even for a failed load.
    const QUrl url = WebBrowser->url();
    Edit_url->setText(url.toString());
    // A page that did not load has nothing to fill or read.
    if (!ok)
        return;
    m_documento = true;
    // The site settings decide which page is which. A URL that is both gets the fill and the read,
    // in that order, and the markup is copied on every successful load.
    if (m_site.isRequestPage(url))
        BitBtn_PreencherClick();
    if (m_site.isResultPage(url))
        BitBtn_DadosClick();
    BitBtn_CodigoClick();
}

void TfoConsultaCnpj::runOnPage(const QString &script, std::function<void(const QVariant &)> done)
{
    // Before a load completes, or without a browser, nothing runs and done is never called.
    if (!m_documento || !WebBrowser)
        return;
    // The browser answers pending scripts with nothing when it goes, which happens while the
    // screen is being destroyed and its other controls are gone already.
    const std::weak_ptr<int> alive = m_alive;
    WebBrowser->runJavaScript(script, [alive, done](const QVariant &result) {
        // The isValid test filters out the empty answer the browser gives pending scripts.
        if (!alive.expired() && result.isValid())
            done(result);
    });
}

void TfoConsultaCnpj::BitBtn_PreencherClick()
{
    const QString script =
        QString::fromUtf8(kPreenche).arg(jsonArguments({m_site.campoCnpj, Edit_CNPJ->text()}));
    runOnPage(script, [this](const QVariant &result) {
        // Appends one "name >> value" line per form element to whatever the memo holds.
        for (const QString &line : result.toStringList())
            Memo_Codigo->appendPlainText(line);
    });
}

void TfoConsultaCnpj::BitBtn_CodigoClick()
{
    runOnPage(QString::fromLatin1(kCodigoDaPagina),
              [this](const QVariant &result) { Memo_Codigo->setPlainText(result.toString()); });
}

void TfoConsultaCnpj::BitBtn_DadosClick()
{
    runOnPage(QString::fromLatin1(kTextoDaPagina), [this](const QVariant &result) {
        // The lines cnpjPageLines makes from the page text are also shown joined in Memo_Dados.
        const QStringList lines = cnpjPageLines(result.toString());
        Memo_Dados->setPlainText(lines.join(QLatin1Char('\n')));
        QStringList labels;
        for (const QLineEdit *field : std::as_const(m_campos))
            labels.append(field->toolTip());
        const QHash<QString, QString> read = readCnpjResult(lines, labels);
        // Each result page is read whole: nothing of an earlier company stays beside it.
        bool found = false;
        for (QLineEdit *field : std::as_const(m_campos)) {
            // A label the page did not have gives an empty string from QHash::value, clearing that
            // field.
            field->setText(read.value(field->toolTip()));
            found = found || !field->text().isEmpty();
        }
        // Enabled only when at least one field got text.
        bntMarcarDadosNoCliente->setEnabled(found);
    });
}

void TfoConsultaCnpj::bntMarcarDadosNoClienteClick()
{
    // The button is hidden without a destination, but this method is public and can be called
    // directly.
    if (!m_destino)
        return;
    QHash<QString, QString> read;
    // Values are taken from the fields as shown, keyed by their page labels, so what is copied is
    // what the user sees.
    for (const QLineEdit *field : std::as_const(m_campos))
        read.insert(field->toolTip(), field->text());
    for (const auto &[campo, valor] : partnerValuesFromResult(read))
        m_destino(campo, valor);
}

MarcaNoCliente nosEditores(const QHash<QString, QPointer<QLineEdit>> &editores)
{
    // The hash is captured by value. An unknown name and a destroyed editor both give a null
    // pointer from value(), and both are skipped.
    return [editores](const QString &campo, const QString &valor) {
        if (QLineEdit *editor = editores.value(campo))
            editor->setText(valor);
    };
}

void AbreConsultaCnpj(const QString &documento, MarcaNoCliente destino)
{
    // A formatted number with dots, slash and dash has 18 characters and is refused here; only the
    // 14 bare characters pass.
    if (documento.size() != kTamanhoCnpj) {
        prompt::warning(QStringLiteral(
            "A consulta on-line é somente para CNPJ: informe os 14 dígitos do documento."));
        return;
    }
    CnpjSite site;
    // When the site settings cannot be read, nothing is opened.
    if (!prompt::succeeded(readCnpjSite(site)))
        return;
    // Kept in the global QPointer so other code can reach the open dialog.
    foConsultaCnpj = new TfoConsultaCnpj(site);
    if (!foConsultaCnpj->WebBrowser) {
        prompt::error(foConsultaCnpj->semNavegador());
        // Deleting through data() also nulls the global QPointer.
        delete foConsultaCnpj.data();
        return;
    }
    foConsultaCnpj->resize(kLargura, kAltura);
    // screen() can be null; when it is not, the frame is centred on the screen's available area.
    if (const QScreen *screen = foConsultaCnpj->screen()) {
        QRect frame = foConsultaCnpj->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        foConsultaCnpj->move(frame.topLeft());
    }
    foConsultaCnpj->Edit_CNPJ->setText(documento);
    foConsultaCnpj->setDestino(std::move(destino));
    prompt::showModal(foConsultaCnpj);
    // Released when closed, also when the dialog was left another way.
    delete foConsultaCnpj.data();
}

} // namespace partners
