/*
 * Registration screen of the current company. One tabbed form edits three rows at once: the
 * company's row in TFilial, its complementary row in TDadosFilialCompl and its row in the module's
 * configuration table TConf, each through its own FieldBinder. The constructor builds four tabs
 * and connects the buttons. FormShow asks for the opening password and puts the three rows into
 * editing, closing the screen when any step fails. BotaoGravarClick asks for the saving password,
 * commits the binders into their rows and saves the rows in a fixed order. The municipality search
 * is installed from outside through setPesquisaMunicipio.
 */
#include "shell/cadfilial.h"

#include "shell/dmfilial.h"
#include "shell/senhaoperacao.h"
#include "shell/session.h"
#include "store/datafile.h"
#include "store/oserror.h"
#include "store/prompt.h"
#include "store/saveroutines.h"
#include "ui/dateedit.h"
#include "ui/fieldbinder.h"
#include "ui/formlayout.h"
#include "ui/imagefield.h"
#include "ui/lookupcombo.h"
#include "ui/named.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

namespace shell {

using ui::button;
using ui::named;

namespace {

// The key column used to find the current company both in TFilial and in TConf, and the field
// filled in when a configuration row is added.
const QString kFilial = QStringLiteral("Filial");

// The operation passwords of the screen: opening it and saving it.
constexpr int kSenhaAbrir = 9;
// Both codes go to SenhaOperacao: kSenhaAbrir in FormShow, kSenhaGravar in BotaoGravarClick.
constexpr int kSenhaGravar = 51;

// Dereferences DMFilial without a test, so DMFilial must exist when it is called; only desiste
// checks it first.
TDMFilial &dm()
{
    return *DMFilial;
}

// A function-local static: one search shared by every instance of the screen. It stays empty until
// setPesquisaMunicipio installs one, and the search button then does nothing.
PesquisaMunicipio &pesquisaMunicipio()
{
    static PesquisaMunicipio search;
    return search;
}

} // namespace

// Replaces the search for every later click, including clicks on a screen that is already open.
void setPesquisaMunicipio(PesquisaMunicipio search)
{
    pesquisaMunicipio() = std::move(search);
}

// Exact, upper-case comparison: "ESTOQUE" gives "EstoqCfg", while "estoque", an empty module or
// any other module falls back to "ESTOQCFG.DB".
QString tabelaConfiguracao(const QString &modulo)
{
    if (modulo == QLatin1String("FATURAMENTO") || modulo == QLatin1String("SISTEMA INTEGRADO"))
        return QStringLiteral("FaturCfg");
    if (modulo == QLatin1String("ESTOQUE"))
        return QStringLiteral("EstoqCfg");
    if (modulo == QLatin1String("ESCRITA"))
        return QStringLiteral("EscriCfg");
    if (modulo == QLatin1String("CONTABILIDADE"))
        return QStringLiteral("ContCfg");
    return QStringLiteral("ESTOQCFG.DB");
}

// The binders are created before the tabs because line, date and check bind each editor into them
// as it is built.
TFoCadFilial::TFoCadFilial(QWidget *parent)
    : ui::Screen(QStringLiteral("FoCadFilial"), QStringLiteral("Cadastro de Filiais"), parent)
{
    TConf.setObjectName(QStringLiteral("TConf"));
    m_filial = new ui::FieldBinder(&dm().TFilial, this);
    m_complemento = new ui::FieldBinder(&dm().TDadosFilialCompl, this);
    m_conf = new ui::FieldBinder(&TConf, this);

    // PageControl1 must exist before the build functions run, since each adds its page to it.
    PageControl1 = named(new QTabWidget(this), "PageControl1");
    buildCadastro();
    buildTributacao();
    buildContabil();
    buildEfd();

    BotaoGravar = button("BotaoGravar", QStringLiteral("Gravar"), this);
    BotaoCancelar = button("BotaoCancelar", QStringLiteral("Cancelar"), this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(ui::buttonRow({}, {BotaoGravar, BotaoCancelar}));
    // Resizable: on a small or scaled screen it shrinks and scrolls rather than being cut.
    resize(sizeHint().expandedTo(QSize(900, 560)));

    // The connections come after the build functions because those functions create these buttons;
    // connecting earlier would use null pointers.
    connect(BotaoPesquisaMunicipio, &QPushButton::clicked, this,
            &TFoCadFilial::BotaoPesquisaMunicipioClick);
    connect(Button3, &QPushButton::clicked, this, &TFoCadFilial::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TFoCadFilial::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TFoCadFilial::Button5Click);
    connect(BotaoGravar, &QPushButton::clicked, this, &TFoCadFilial::BotaoGravarClick);
    connect(BotaoCancelar, &QPushButton::clicked, this, &TFoCadFilial::BotaoCancelarClick);
}

TFoCadFilial::~TFoCadFilial()
{
    // The editors and their binders go before the configuration table they show.
    delete PageControl1;
    delete m_filial;
    delete m_complemento;
    // TConf, a member, is destroyed after this body, so it outlives the editors and binders
    // deleted above.
    delete m_conf;
}

// Creates the editor of a field, binds it and registers it in m_editors under the lower-case field
// name. The width follows the field's size, capped at 50 characters: 7 characters give
// averageCharWidth * 10 + 8 pixels, and NOME with 60 gets the same width as a field of 50.
QLineEdit *TFoCadFilial::line(ui::FieldBinder *binder, QWidget *page, const QString &field,
                              int chars)
{
    auto *edit = new QLineEdit(page);
    edit->setObjectName(QStringLiteral("Dbe") + field);
    // As wide as the field's text, so the user sees how much fits.
    edit->setFixedWidth(fontMetrics().averageCharWidth() * (qMin(chars, 50) + 3) + 8);
    binder->bind(edit, field);
    m_editors.insert(field.toLower(), edit);
    return edit;
}

// Date editors get no fixed width but are named, bound and registered in the same way as line
// editors.
QLineEdit *TFoCadFilial::date(ui::FieldBinder *binder, QWidget *page, const QString &field)
{
    auto *edit = new ui::DateEdit(page);
    edit->setObjectName(QStringLiteral("Dbe") + field);
    binder->bind(edit, field);
    m_editors.insert(field.toLower(), edit);
    return edit;
}

// Check boxes always bind to the company row. checked and unchecked are the values stored: true
// and false for boolean fields, "S" and "N" for the character fields.
QCheckBox *TFoCadFilial::check(QWidget *page, const char *name, const QString &caption,
                               const QString &field, const QVariant &checked,
                               const QVariant &unchecked)
{
    QCheckBox *box = named(new QCheckBox(caption, page), name);
    m_filial->bind(box, field, checked, unchecked);
    return box;
}

void TFoCadFilial::buildCadastro()
{
    TabCadastro = named(new QWidget, "TabCadastro");
    QWidget *page = TabCadastro;
    // Shorthand for an editor of the company row on this page.
    auto l = [&](const QString &field, int chars) { return line(m_filial, page, field, chars); };

    DbeCodMunicipio = l(QStringLiteral("CodMunicipio"), 7);
    BotaoPesquisaMunicipio = button("BotaoPesquisaMunicipio", QStringLiteral("..."), page);
    BotaoPesquisaMunicipio->setToolTip(QStringLiteral("Pesquisar o município"));
    // The width is derived from the button's height, so the "..." button stays nearly square.
    BotaoPesquisaMunicipio->setFixedWidth(BotaoPesquisaMunicipio->sizeHint().height() + 8);
    auto *municipio = new QWidget(page);
    auto *municipioRow = new QHBoxLayout(municipio);
    municipioRow->setContentsMargins(0, 0, 0, 0);
    municipioRow->addWidget(DbeCodMunicipio);
    municipioRow->addWidget(BotaoPesquisaMunicipio);
    municipioRow->addStretch(1);

    auto *fields = new QGridLayout;
    ui::addField(fields, 0, 0, QStringLiteral("Nome"), l(QStringLiteral("NOME"), 60), 3);
    // Entries fill two columns: entry i goes to grid row 1 + i / 2, column (i % 2) * 2 for its
    // label and the next column for its editor; row 0 holds Nome across the width. The empty entry
    // is index 21, beside Conta (20, row 11), so the two dates (22 and 23) share row 12.
    const QList<QPair<QString, QWidget *>> pairs = {
        {QStringLiteral("Fantasia"), l(QStringLiteral("Fantasia1"), 30)},
        {QStringLiteral("Cnpj"), l(QStringLiteral("CGC"), 18)},
        {QStringLiteral("Endereço"), l(QStringLiteral("FIL_ENDERE"), 40)},
        {QStringLiteral("Numero"), l(QStringLiteral("FIL_NUMERO"), 6)},
        {QStringLiteral("Complemento"), l(QStringLiteral("FIL_COMPLE"), 20)},
        {QStringLiteral("Bairro"), l(QStringLiteral("FIL_BAIRRO"), 17)},
        {QStringLiteral("Cidade"), l(QStringLiteral("FIL_CIDADE"), 20)},
        {QStringLiteral("Estado"), l(QStringLiteral("FIL_ESTADO"), 2)},
        {QStringLiteral("Cod.Municipio"), municipio},
        {QStringLiteral("Cep"), l(QStringLiteral("FIL_CEP"), 8)},
        {QStringLiteral("Insc.Est."), l(QStringLiteral("INSCEST"), 16)},
        {QStringLiteral("Insc.Est. Subs T"), l(QStringLiteral("IeSubstTributaria"), 14)},
        {QStringLiteral("Insc.Muni."), l(QStringLiteral("INSCMUN"), 16)},
        {QStringLiteral("CNAE"), l(QStringLiteral("Cod_CNAE"), 7)},
        {QStringLiteral("DDD \\ Fone"), l(QStringLiteral("FIL_FONE"), 11)},
        {QStringLiteral("Fax"), l(QStringLiteral("FIL_FAX"), 11)},
        {QStringLiteral("Email"), l(QStringLiteral("Email"), 30)},
        {QStringLiteral("Site"), l(QStringLiteral("Site_HomePage"), 30)},
        {QStringLiteral("Banco"), l(QStringLiteral("Banco"), 25)},
        {QStringLiteral("Agência"), l(QStringLiteral("Agencia"), 25)},
        {QStringLiteral("Conta"), l(QStringLiteral("Conta"), 10)},
        {{}, nullptr},
        {QStringLiteral("Data global"), date(m_filial, page, QStringLiteral("DATAPROCES"))},
        {QStringLiteral("Data sistema"), date(m_conf, page, QStringLiteral("Data"))},
    };
    for (int i = 0; i < pairs.size(); ++i) {
        // The null entry only takes up its cell, leaving a gap.
        if (pairs.at(i).second)
            ui::addField(fields, 1 + i / 2, (i % 2) * 2, pairs.at(i).first, pairs.at(i).second, 1,
                         Qt::AlignLeft);
    }
    // Column 3, the right-hand editors, takes the spare width, so the other columns keep their
    // sizes.
    fields->setColumnStretch(3, 1);

    DbcTermServ = check(page, "DbcTermServ", QStringLiteral("Terminal Service"),
                        QStringLiteral("TermServ"), true, false);
    DbcFechaCaixa = check(page, "DbcFechaCaixa", QStringLiteral("Com Fechamento de Caixa"),
                          QStringLiteral("FechaCaixa"), true, false);
    DbcMaoObra = check(page, "DbcMaoObra", QStringLiteral("Usa Mão de Obra"),
                       QStringLiteral("MAOOBRA"), QStringLiteral("S"), QStringLiteral("N"));
    DbcUsaMetrCub = check(page, "DbcUsaMetrCub", QStringLiteral("Usa M3"),
                          QStringLiteral("USAMETRCUB"), QStringLiteral("S"), QStringLiteral("N"));

    auto *logo = new QGroupBox(QStringLiteral("Logotipo para relatórios :"), page);
    DBI_LOGO = named(new ui::ImageField(logo), "DBI_LOGO");
    DBI_LOGO->setMinimumSize(220, 120);
    DBI_LOGO->setToolTip(QStringLiteral("Clique com o botão direito do mouse para mais opções "
                                        "(somente arquivos Bitmap)"));
    m_filial->bind(DBI_LOGO, QStringLiteral("Logomarca"));
    Button3 = button("Button3", QStringLiteral("Escolher Logo"), logo);
    Button4 = button("Button4", QStringLiteral("Salvar Logo"), logo);
    Button5 = button("Button5", QStringLiteral("Limpar Logo"), logo);
    // The right button offers the same three choices.
    DBI_LOGO->setContextMenuPolicy(Qt::ActionsContextMenu);
    for (QPushButton *b : {Button3, Button4, Button5}) {
        auto *action = new QAction(b->text(), DBI_LOGO);
        connect(action, &QAction::triggered, b, &QPushButton::click);
        DBI_LOGO->addAction(action);
    }
    auto *logoLayout = new QVBoxLayout(logo);
    logoLayout->addWidget(DBI_LOGO, 1);
    logoLayout->addLayout(ui::buttonRow({Button3, Button4, Button5}, {}));

    auto *side = new QVBoxLayout;
    for (QCheckBox *box : {DbcTermServ, DbcFechaCaixa, DbcMaoObra, DbcUsaMetrCub})
        side->addWidget(box);
    side->addWidget(logo, 1);

    auto *layout = new QHBoxLayout(page);
    auto *left = new QVBoxLayout;
    left->addLayout(fields);
    left->addStretch(1);
    layout->addLayout(left, 1);
    layout->addLayout(side);
    PageControl1->addTab(page, QStringLiteral("Cadastro"));
}

void TFoCadFilial::buildTributacao()
{
    TabTributacao = named(new QWidget, "TabTributacao");
    QWidget *page = TabTributacao;
    auto l = [&](const QString &field, int chars) { return line(m_filial, page, field, chars); };

    DbcSimples = check(page, "DbcSimples", QStringLiteral("Optante pelo Simples"),
                       QStringLiteral("Simples"), true, false);
    JvDBComboBox1 = named(new ui::LookupCombo(page), "JvDBComboBox1");
    JvDBComboBox1->setChoices(
        {{QStringLiteral("1"), QStringLiteral("1 - Simples Nacional")},
         {QStringLiteral("2"),
          QStringLiteral("2 - Simples Nacional - excesso de sublimite da receita bruta")},
         {QStringLiteral("3"), QStringLiteral("3 - Regime Normal")}});
    m_filial->bind(JvDBComboBox1, QStringLiteral("Crt_CodRegTributario"));
    JvDBComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToContents);

    auto *fields = new QGridLayout;
    ui::addFields(fields,
                  {
                      {QStringLiteral("% icms frete"), l(QStringLiteral("PERTRIBFRE"), 10)},
                      {QStringLiteral("% icms simples"), l(QStringLiteral("PercIcmsSimples"), 10)},
                      {QStringLiteral("% ISSQN"), l(QStringLiteral("PERC_ISSQN"), 10)},
                      {QStringLiteral("% MP135"), l(QStringLiteral("Perc_MP135"), 10)},
                      {QStringLiteral("% IRRF"), l(QStringLiteral("PERC_IRRF"), 10)},
                      {QStringLiteral("Max It NF"), l(QStringLiteral("FATQTITNF"), 6)},
                      {QStringLiteral("% Cofins"), l(QStringLiteral("Per_Cofins"), 10)},
                      {QStringLiteral("% Pis"), l(QStringLiteral("Per_Pis"), 10)},
                      {QStringLiteral("Cod. Municipal Serviços"),
                       line(m_complemento, page, QStringLiteral("Cod_municipal_servicos"), 8)},
                  },
                  2);
    // Read after addFields so the CRT list and the Simples box go below the fields that were just
    // laid out.
    const int next = fields->rowCount();
    ui::addField(fields, next, 0, QStringLiteral("CRT-Cod Reg T"), JvDBComboBox1, 3);
    fields->addWidget(DbcSimples, next + 1, 1, 1, 3);
    fields->setColumnStretch(4, 1); // the fields keep their widths, left-aligned
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(fields);
    layout->addStretch(1);
    PageControl1->addTab(page, QStringLiteral("Tributação"));
}

void TFoCadFilial::buildContabil()
{
    TabContabil = named(new QWidget, "TabContabil");
    QWidget *page = TabContabil;
    // Every field on the Contábil page belongs to the complementary row, not the company row.
    auto l = [&](const QString &field, int chars) {
        return line(m_complemento, page, field, chars);
    };
    auto *fields = new QGridLayout;
    ui::addFields(
        fields,
        {
            {QStringLiteral("Nome Responsavel - Assinar arquivos digitais (Sped)"),
             l(QStringLiteral("SpedCTB_Sign_Nome"), 60)},
            {QStringLiteral("Cpf Responsável"), l(QStringLiteral("SpedCTB_Sign_Cpf"), 11)},
            {QStringLiteral("Natureza Livro (Sped Contabil)"),
             l(QStringLiteral("SpedCTB_NatLivro"), 20)},
            {QStringLiteral("Num. Livro"), l(QStringLiteral("SpedCTB_NumLivro"), 10)},
            {QStringLiteral("Data Arq Constitutivos"),
             date(m_complemento, page, QStringLiteral("DataArqConstitutivos"))},
            {QStringLiteral("Nire"), l(QStringLiteral("Nire"), 20)},
        },
        1);
    fields->setColumnStretch(2, 1);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(fields);
    layout->addStretch(1);
    PageControl1->addTab(page, QStringLiteral("Contabil"));
}

void TFoCadFilial::buildEfd()
{
    TabEfd = named(new QWidget, "TabEfd");
    QWidget *page = TabEfd;
    DblIndNatPessJur = named(new ui::LookupCombo(page), "DblIndNatPessJur");
    DblIndNatPessJur->setChoices(
        {{QStringLiteral("00"), QStringLiteral("00 - Sociedade empresária em geral")},
         {QStringLiteral("01"), QStringLiteral("01 - Sociedade cooperativa")},
         {QStringLiteral("02"), QStringLiteral("02 - Entidade sujeita ao PIS/Pasep exclusivamente "
                                               "com base na Folha de Salários")}});
    // Both EFD lists are bound to the complementary row.
    m_complemento->bind(DblIndNatPessJur, QStringLiteral("SpedEFD_IndNatPessJur"));
    DblAtivPredom = named(new ui::LookupCombo(page), "DblAtivPredom");
    DblAtivPredom->setChoices(
        {{QStringLiteral("0"), QStringLiteral("0 - Industrial ou equiparado a industrial;")},
         {QStringLiteral("1"), QStringLiteral("1 - Prestador de serviços;")},
         {QStringLiteral("2"), QStringLiteral("2 - Atividade de comércio;")},
         {QStringLiteral("3"), QStringLiteral("3 - Atividade financeira;")},
         {QStringLiteral("4"), QStringLiteral("4 - Atividade imobiliária;")},
         {QStringLiteral("9"), QStringLiteral("9 - Outros.")}});
    m_complemento->bind(DblAtivPredom, QStringLiteral("SpedEFD_AtivPredom"));
    for (ui::LookupCombo *list : {DblIndNatPessJur, DblAtivPredom})
        list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto *fields = new QGridLayout;
    ui::addFields(fields,
                  {{QStringLiteral("Natureza da pessoa jurídica"), DblIndNatPessJur},
                   {QStringLiteral("Atividade preponderante"), DblAtivPredom}},
                  1);
    fields->setColumnStretch(2, 1);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(fields);
    layout->addStretch(1);
    PageControl1->addTab(page, QStringLiteral("EFD"));
}

// Centres the screen and opens on the Cadastro tab. The password and the two editing steps run in
// order and stop at the first failure, so a refused password edits nothing. On any failure desiste
// cancels the rows already in editing, and the close is queued, so it runs once control is back in
// the event loop.
void TFoCadFilial::FormShow()
{
    if (QScreen *where = screen())
        move(where->availableGeometry().center() - rect().center());
    PageControl1->setCurrentWidget(TabCadastro);
    if (!SenhaOperacao(kSenhaAbrir) || !editaLinhas() || !editaConfiguracao()) {
        // Closed as soon as it has appeared, having changed nothing.
        desiste();
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    // Found through m_editors, where line registered it under "nome".
    editor(QStringLiteral("NOME"))->setFocus();
}

// Puts the company's row and its complementary row into editing; false when the user gave up
// on a locked row or the company cannot be read.
bool TFoCadFilial::editaLinhas()
{
    // Opened only if it is closed. An open failure is reported by prompt::succeeded and the screen
    // closes.
    store::Table &filial = dm().TFilial;
    if (!filial.isOpen() && !prompt::succeeded(filial.open()))
        return false;
    if (!filial.locate(kFilial, session().FilialAtual)) {
        prompt::error(
            QStringLiteral("A filial %1 não está cadastrada.").arg(session().FilialAtual));
        return false;
    }
    if (!EditaRegistro(filial))
        return false;
    // A company with no value for Simples gets false, so the check box starts from a stored value;
    // a failure to set it is ignored.
    if (filial.field(QStringLiteral("Simples")).isNull())
        (void)filial.field(QStringLiteral("Simples")).setAsBoolean(false);

    store::Table &complemento = dm().TDadosFilialCompl;
    if (!complemento.isOpen() && !prompt::succeeded(complemento.open()))
        return false;
    // A company without complementary data gets its row when the screen is saved.
    if (complemento.isEmpty())
        return prompt::succeeded(complemento.append());
    return EditaRegistro(complemento);
}

// Finds the company's configuration row, adding it when there is none, and edits it.
bool TFoCadFilial::editaConfiguracao()
{
    // The table is chosen from the current module each time the screen is shown, so a change of
    // module reaches a different configuration table.
    TConf.setTableName(tabelaConfiguracao(session().ModuloAtual));
    if (!prompt::succeeded(TConf.open()))
        return false;
    // With no row for the company, one is added with the company's code and saved at once, then
    // edited like an existing row. Any failure on the way cancels the insertion.
    if (!TConf.locate(kFilial, session().FilialAtual)) {
        if (!prompt::succeeded(TConf.append()) ||
            !prompt::succeeded(TConf.field(kFilial).setAsInteger(session().FilialAtual)) ||
            !GravaRegistro(TConf)) {
            TConf.cancel();
            return false;
        }
    }
    return EditaRegistro(TConf);
}

// Drops every change still pending and the record locks with them.
void TFoCadFilial::desiste()
{
    // Does nothing when DMFilial is null, where dm() cannot be used.
    if (!DMFilial)
        return;
    dm().TFilial.cancel();
    dm().TDadosFilialCompl.cancel();
    TConf.cancel();
}

void TFoCadFilial::FormClose()
{
    // The close box is Cancelar: what was not saved is dropped.
    desiste();
    // The configuration table is closed here and reopened by the next FormShow, which sets its
    // name again.
    TConf.close();
}

void TFoCadFilial::BotaoPesquisaMunicipioClick()
{
    if (!pesquisaMunicipio())
        return;
    // The installed search receives the code editor itself and is handed the code field to work
    // on; the focus then returns to that field.
    pesquisaMunicipio()(DbeCodMunicipio);
    DbeCodMunicipio->setFocus();
}

void TFoCadFilial::Button3Click()
{
    const QString path = prompt::openFileName(
        QStringLiteral("Escolher Logo"), {},
        QStringLiteral("Bitmap (*.bmp);;Imagens (*.bmp *.png *.jpg *.jpeg *.gif)"));
    if (path.isEmpty())
        return;
    // The company row is put into editing before the picture is loaded. If the user gives up on a
    // locked row, the file is not loaded.
    if (!dm().TFilial.isEditing() && !EditaRegistro(dm().TFilial))
        return;
    // A load failure is shown through prompt::succeeded, and its result is ignored.
    prompt::succeeded(DBI_LOGO->loadFromFile(path));
}

void TFoCadFilial::Button4Click()
{
    if (DBI_LOGO->isEmpty()) {
        prompt::information(QStringLiteral("A filial não tem logotipo para salvar."));
        return;
    }
    const QString path = prompt::saveFileName(QStringLiteral("Salvar Logo"), {},
                                              QStringLiteral("Bitmap (*.bmp);;Todos (*)"));
    if (path.isEmpty())
        return;
    // The chosen path is checked by checkDocumentTarget first; on refusal its message is shown and
    // nothing is written.
    if (const store::Result allowed = store::checkDocumentTarget(path); !allowed) {
        prompt::error(QStringLiteral("Não foi possível gravar o documento: ") + allowed.message());
        return;
    }
    // The picture's own bytes, as stored: the file is the one that was chosen.
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any existing file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(DBI_LOGO->imageData()) < 0 || !file.commit())
        prompt::error(QStringLiteral("Não foi possível gravar o arquivo '%1': %2")
                          .arg(path, store::explainFileError(file.errorString())));
}

void TFoCadFilial::Button5Click()
{
    // The user confirms before anything changes; cancelling returns with the row untouched.
    if (!prompt::okCancel(QStringLiteral("Tem certeza de que deseja remover a imagem de "
                                         "logomarca da filial selecionada ?")))
        return;
    // The row is put into editing only if it is not already being edited.
    if (!dm().TFilial.isEditing() && !EditaRegistro(dm().TFilial))
        return;
    // Only the editor's picture is cleared here. It is saved with the row when Gravar is pressed,
    // or dropped on close.
    DBI_LOGO->clear();
}

void TFoCadFilial::BotaoGravarClick()
{
    // The saving password is asked before anything is committed.
    if (!SenhaOperacao(kSenhaGravar))
        return;
    // Binders commit in order and stop at the first failure, before any row is saved, so all three
    // rows stay in editing.
    for (ui::FieldBinder *binder : {m_filial, m_complemento, m_conf}) {
        if (!binder->commit())
            return;
    }
    if (!gravaLinhas())
        return;
    // The message is shown first; the screen closes only after every row was saved.
    prompt::information(QStringLiteral("Saia do sistema para que as alterações tenham efeito!!!"));
    close();
}

// Saves the three rows, stopping at the first refusal. The rows saved before it go back into
// editing, so the screen stays as the user left it and Gravar can be pressed again.
bool TFoCadFilial::gravaLinhas()
{
    // The complementary row first: saving the company row moves the master of the detail,
    // which rereads it.
    const QList<store::Table *> rows = {&dm().TDadosFilialCompl, &dm().TFilial, &TConf};
    // The rows saved so far, in order. If TConf fails, this holds the complementary row and then
    // the company row, and the reverse walk puts the company row back into editing before its
    // detail.
    QList<store::Table *> saved;
    for (store::Table *row : rows) {
        // A row not in editing has nothing to save and is skipped.
        if (!row->isEditing())
            continue;
        if (!GravaRegistro(*row)) {
            // The company row first: the master goes into editing only with its detail at rest.
            for (auto again = saved.crbegin(); again != saved.crend(); ++again)
                (void)EditaRegistro(**again);
            return false;
        }
        saved.append(row);
    }
    return true;
}

void TFoCadFilial::BotaoCancelarClick()
{
    // Cancelar closes the same way as the close box, so what was not saved is dropped.
    close();
}

} // namespace shell
