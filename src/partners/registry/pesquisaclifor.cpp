/*
 * Runs two partner search dialogs over the current company's CLIFOR rows; both fill their list
 * through abreLista, which sets ":Filial" from the session and reports open failures to the user.
 * In the simple search, kOrdens holds one row per entry of the order combo, giving the ORDER BY
 * text and the column that typing searches. Showing the dialog from code resets it to name order
 * and opens the list, choosing an order reopens it, and typing only moves the current row. The
 * advanced search is filled by calling abre with a name fragment before it is shown. Every way of
 * closing either dialog goes through done, which closes the query.
 */
#include "partners/registry/pesquisaclifor.h"

#include "shell/session.h"
#include "store/prompt.h"
#include "store/textmatch.h"
#include "ui/datasetgrid.h"
#include "ui/listsearch.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace partners {

namespace {

// Per order: the ordering and the column typing searches.
struct OrdemPesquisa
{
    const char *rotulo;
    const char *ordenacao;
    const char *campo;
};

// Positions must stay aligned with the enum Ordem in the header: pesquisaSql and Edit1Change index
// this table with the combo position. Each ordering ends in COD_CLIFOR so rows with the same key
// keep a fixed order.
const OrdemPesquisa kOrdens[] = {
    {"CÓDIGO", "ORDER BY COD_CLIFOR", "COD_CLIFOR"},
    {"NOME", "ORDER BY NOME, COD_CLIFOR", "NOME"},
    {"FANTASIA", "ORDER BY FANTASIA, COD_CLIFOR", "FANTASIA"},
    {"FONE", "ORDER BY TELEFONE1, COD_CLIFOR", "TELEFONE1"},
    {"CIDADE", "ORDER BY CIDADE, NOME, COD_CLIFOR", "CIDADE"},
    {"BAIRRO", "ORDER BY BAIRRO, COD_CLIFOR", "BAIRRO"},
    {"ENDEREÇO", "ORDER BY ENDERECO, COD_CLIFOR", "ENDERECO"},
};
// Bounds the combo position before it indexes kOrdens.
constexpr int kNumOrdens = int(std::size(kOrdens));

// Opens a search list on the current company, telling the user when it cannot.
bool abreLista(store::Query &query, const QStringList &lines)
{
    // The query is closed before its text is replaced, so a list already open can be rebuilt in a
    // different order.
    query.close();
    query.clearSql();
    for (const QString &line : lines)
        query.addSql(line);
    query.setParam(QStringLiteral("Filial"), shell::session().FilialAtual);
    if (const store::Result opened = query.open(); !opened) {
        prompt::error(opened.message());
        return false;
    }
    // On success the list starts on its first row, which is the row typing locates from and OK
    // reads.
    query.first();
    return true;
}

} // namespace

TfoPesquisaCliFor::TfoPesquisaCliFor(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("foPesquisaCliFor"));
    setWindowTitle(QStringLiteral("Pesquisa de Clientes / Fornecedores"));
    qrPesq.setObjectName(QStringLiteral("qrPesq"));

    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    for (const OrdemPesquisa &ordem : kOrdens)
        ComboBox1->addItem(QString::fromUtf8(ordem.rotulo));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    DBGrid1 = new ui::DatasetGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setColumns({
        {QStringLiteral("COD_CLIFOR"), QStringLiteral("CÓDIGO"), 70},
        {QStringLiteral("NOME"), QStringLiteral("NOME"), 240},
        {QStringLiteral("FANTASIA"), QStringLiteral("FANTASIA"), 180},
        {QStringLiteral("CIDADE"), QStringLiteral("CIDADE"), 130},
        {QStringLiteral("TELEFONE1"), QStringLiteral("FONE"), 100},
        {QStringLiteral("BAIRRO"), QStringLiteral("BAIRRO"), 130},
        {QStringLiteral("ENDERECO"), QStringLiteral("ENDEREÇO"), 220},
    });
    DBGrid1->setDataset(&qrPesq);
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button2 = new QPushButton(QStringLiteral("Fechar"), this);

    auto *top = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("Ordem"), this);
    label->setBuddy(ComboBox1);
    top->addWidget(label);
    top->addWidget(ComboBox1);
    top->addWidget(Edit1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);
    resize(900, 480);

    // activated fires only on a user choice, so the setCurrentIndex in showEvent does not open the
    // list a second time.
    connect(ComboBox1, &QComboBox::activated, this, [this] { AbrePesquisa(); });
    connect(Edit1, &QLineEdit::textEdited, this, &TfoPesquisaCliFor::Edit1Change);
    // Activating a grid row acts like OK.
    connect(DBGrid1, &ui::DatasetGrid::rowActivated, this, &TfoPesquisaCliFor::Button1Click);
    connect(Button1, &QPushButton::clicked, this, &TfoPesquisaCliFor::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TfoPesquisaCliFor::Button2Click);
}

QStringList TfoPesquisaCliFor::pesquisaSql(int ordem)
{
    // Any position outside the table, such as -1 for a combo with no selection, falls back to name
    // order, giving "ORDER BY NOME, COD_CLIFOR".
    const int posicao = ordem >= 0 && ordem < kNumOrdens ? ordem : int(Nome);
    return {
        QStringLiteral("SELECT COD_CLIFOR, NOME, FANTASIA, TELEFONE1, BAIRRO, ENDERECO, CIDADE"),
        QStringLiteral("  FROM CLIFOR"), QStringLiteral(" WHERE FILIAL = :Filial"),
        QString::fromUtf8(kOrdens[posicao].ordenacao)};
}

void TfoPesquisaCliFor::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows, such as restoring a minimized window, keep the current order, text and
    // position.
    if (event->spontaneous())
        return;
    // The dialog always opens in name order.
    ComboBox1->setCurrentIndex(Nome);
    AbrePesquisa();
}

void TfoPesquisaCliFor::AbrePesquisa()
{
    // A failed open has already been shown to the user; the search text is cleared either way,
    // because it belonged to the previous order.
    abreLista(qrPesq, pesquisaSql(ComboBox1->currentIndex()));
    Edit1->clear();
    Edit1->setFocus();
}

void TfoPesquisaCliFor::Edit1Change(const QString &text)
{
    const int ordem = ComboBox1->currentIndex();
    if (ordem < 0 || ordem >= kNumOrdens)
        return;
    // The code column is matched as a number; every other column is matched by a case-insensitive
    // prefix.
    const auto match =
        ordem == Codigo ? ui::ListSearch::Match::Number : ui::ListSearch::Match::PrefixIgnoringCase;
    ui::locateSearchText(qrPesq, QString::fromUtf8(kOrdens[ordem].campo), match, text);
}

void TfoPesquisaCliFor::Button1Click()
{
    // A closed or empty list answers 0, the same value as "Fechar", so 0 always means nothing was
    // chosen.
    m_resultado = qrPesq.isOpen() && !qrPesq.isEmpty()
                      ? int(qrPesq.fieldByName(QStringLiteral("COD_CLIFOR")).asInteger())
                      : 0;
    accept();
}

void TfoPesquisaCliFor::Button2Click()
{
    m_resultado = 0;
    reject();
}

void TfoPesquisaCliFor::done(int result)
{
    // Closing here covers OK, "Fechar" and any other close of the dialog.
    qrPesq.close();
    QDialog::done(result);
}

TfoPesqAvancadaClifor::TfoPesqAvancadaClifor(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("foPesqAvancadaClifor"));
    setWindowTitle(QStringLiteral("Pesquisa Avançada de Clientes"));
    qrPesq.setObjectName(QStringLiteral("qrPesq"));

    DBGrid1 = new ui::DatasetGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setColumns({
        {QStringLiteral("COD_CLIFOR"), QStringLiteral("Código"), 70},
        {QStringLiteral("NOME"), QStringLiteral("Razão Social"), 320},
    });
    DBGrid1->setDataset(&qrPesq);
    Button1 = new QPushButton(QStringLiteral("Fechar"), this);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);
    resize(480, 400);

    connect(DBGrid1, &ui::DatasetGrid::rowActivated, this, &TfoPesqAvancadaClifor::DBGrid1DblClick);
    connect(Button1, &QPushButton::clicked, this, &TfoPesqAvancadaClifor::Button1Click);
}

QStringList TfoPesqAvancadaClifor::pesquisaSql()
{
    // The accent-insensitive condition compares NOME with ":Fragmento", which abre fills with a
    // matching "contains" pattern.
    return {QStringLiteral("SELECT FILIAL, COD_CLIFOR, NOME"), QStringLiteral("  FROM CLIFOR"),
            QStringLiteral(" WHERE FILIAL = :Filial AND ") +
                store::textMatchConditionIgnoringAccents(QStringLiteral("NOME"),
                                                         QStringLiteral(":Fragmento")),
            QStringLiteral(" ORDER BY NOME, COD_CLIFOR")};
}

bool TfoPesqAvancadaClifor::abre(const QString &fragmento)
{
    // The pattern for the typed fragment is set before abreLista rebuilds the text and opens the
    // list.
    qrPesq.setParam(QStringLiteral("Fragmento"),
                    store::textMatchPatternIgnoringAccents(fragmento, store::TextMatch::Contains));
    return abreLista(qrPesq, pesquisaSql());
}

void TfoPesqAvancadaClifor::DBGrid1DblClick()
{
    // With nothing to choose, the double-click is ignored and the dialog stays open.
    if (!qrPesq.isOpen() || qrPesq.isEmpty())
        return;
    m_codigo = int(qrPesq.fieldByName(QStringLiteral("COD_CLIFOR")).asInteger());
    m_nome = qrPesq.fieldByName(QStringLiteral("NOME")).asString();
    accept();
}

void TfoPesqAvancadaClifor::Button1Click()
{
    // Code and name are reset so that a caller reading them after "Fechar" gets 0 and an empty
    // name.
    m_codigo = 0;
    m_nome.clear();
    reject();
}

void TfoPesqAvancadaClifor::done(int result)
{
    qrPesq.close();
    QDialog::done(result);
}

} // namespace partners
