/*
 * Builds and runs the clients-by-city report screen. A narrow filter panel collects code, name and
 * city ranges, a state and two options, and a wider panel can be shown beside it to pick cities.
 * Cities are copied from the report's city query into the in-memory table Tmp_cidades, and that
 * table's rows become the request's city list. FormShow must open both datasets before any chooser
 * button works, and FormClose closes them again. Confirming with Ok reads every field into a
 * ClientsByCityRequest, lets the user choose a print destination, and prints.
 */
#include "partners/reports/relclientesporcidade.h"

#include "partners/reports/clientreportfields.h"
#include "printing/impres.h"
#include "store/prompt.h"
#include "ui/datasetgrid.h"
#include "ui/formlayout.h"
#include "ui/listsearch.h"
#include "ui/named.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace partners {

using ui::named;

namespace {

// The one field name shared by the temporary table, both grids and the city lookups, so all of
// them read the same column.
const char kCidade[] = "CIDADE";

QString showChooserHint()
{
    return QStringLiteral("Exibe filtro por cidades (permite selecionar algumas cidades para "
                          "filtro)");
}

} // namespace

TfoRelClientesPorCidade::TfoRelClientesPorCidade(QWidget *parent)
    : ui::Screen(QStringLiteral("foRelClientesPorCidade"), QStringLiteral("Clientes por Cidade"),
                 parent)
{
    Tmp_cidades.setObjectName(QStringLiteral("Tmp_cidades"));
    // Tmp_cidades has just this one 40-character text field, which lets chosenCities read its
    // column 0.
    Tmp_cidades.setFieldDefs({{QLatin1String(kCidade), store::FieldType::Text, 40, false, {}}});

    // The filter panel.
    auto *Panel1 = named(new QWidget(this), "Panel1");
    // The code range starts out spanning 000000 to 999999, so it excludes nothing until the user
    // narrows it.
    Eft_CodInicial = codeField("Eft_CodInicial", QStringLiteral("000000"), Panel1);
    Eft_CodFinal = codeField("Eft_CodFinal", QStringLiteral("999999"), Panel1);
    Eft_NomeInicial = named(new QLineEdit(Panel1), "Eft_NomeInicial");
    Eft_NomeFinal = named(new QLineEdit(cityLastNameProposed(), Panel1), "Eft_NomeFinal");
    Eft_CidadeInicial = named(new QLineEdit(Panel1), "Eft_CidadeInicial");
    Eft_CidadeFinal = named(new QLineEdit(cityLastCityProposed(), Panel1), "Eft_CidadeFinal");
    // Forty characters matches the width of the CIDADE field in Tmp_cidades.
    for (QLineEdit *text : {Eft_NomeInicial, Eft_NomeFinal, Eft_CidadeInicial, Eft_CidadeFinal})
        text->setMaxLength(40);
    Eft_UF = named(new QLineEdit(Panel1), "Eft_UF");
    Eft_UF->setMaxLength(2);
    Eft_UF->setMaximumWidth(50);
    CheckBox2 = named(new QCheckBox(QStringLiteral("Imprimir Inativos"), Panel1), "CheckBox2");
    CheckBox1 =
        named(new QCheckBox(QStringLiteral("Separar Clientes por Estado"), Panel1), "CheckBox1");
    Button1 = ui::button("Button1", QStringLiteral("Ok"), Panel1);
    Button2 = ui::button("Button2", QStringLiteral("Cancelar"), Panel1);
    Btn_FiltroCidades = ui::button("Btn_FiltroCidades", QStringLiteral(">>"), Panel1);
    Btn_FiltroCidades->setMaximumWidth(40);
    auto *filters = new QGridLayout;
    int row = 0;
    // Fields whose maximum length is six or less, such as the two-letter state, stay left-aligned
    // at their own width instead of stretching across the column.
    for (const auto &[caption, field] :
         QList<QPair<QString, QLineEdit *>>{{QStringLiteral("Codigo Inicial"), Eft_CodInicial},
                                            {QStringLiteral("Codigo Final"), Eft_CodFinal},
                                            {QStringLiteral("Nome inicial"), Eft_NomeInicial},
                                            {QStringLiteral("Nome Final"), Eft_NomeFinal},
                                            {QStringLiteral("Cidade Inicial"), Eft_CidadeInicial},
                                            {QStringLiteral("Cidade Final"), Eft_CidadeFinal},
                                            {QStringLiteral("Estado"), Eft_UF}})
        ui::addField(filters, row++, 0, caption, field, 1,
                     field->maxLength() > 6 ? Qt::Alignment() : Qt::AlignLeft);
    filters->addWidget(CheckBox2, row++, 1);
    filters->addWidget(CheckBox1, row++, 1);
    filters->setColumnStretch(1, 1);
    // The stretch pushes the button row to the bottom of the panel.
    auto *panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addLayout(filters);
    panelLayout->addStretch(1);
    panelLayout->addLayout(ui::buttonRow({Button1, Button2}, {Btn_FiltroCidades}));

    // The city chooser.
    Panel2 = named(new QWidget(this), "Panel2");
    GroupBox1 = named(new QGroupBox(QStringLiteral("Cidades"), Panel2), "GroupBox1");
    Eft_LocalizaCidade = named(new QLineEdit(GroupBox1), "Eft_LocalizaCidade");
    DBGrid1 = named(new ui::DatasetGrid(&Qcidades(), GroupBox1), "DBGrid1");
    DBGrid1->setColumns({{QLatin1String(kCidade), QStringLiteral("Cidade"), 200}});
    auto *found = new QGridLayout(GroupBox1);
    ui::addField(found, 0, 0, QStringLiteral("Localizar"), Eft_LocalizaCidade);
    found->addWidget(DBGrid1, 1, 0, 1, 2);
    Btn_Sel_Cidade = ui::button("Btn_Sel_Cidade", QStringLiteral(">"), Panel2);
    Button4 = ui::button("Button4", QStringLiteral(">>"), Panel2);
    Btn_Remove_Cidade = ui::button("Btn_Remove_Cidade", QStringLiteral("<"), Panel2);
    Button5 = ui::button("Button5", QStringLiteral("<<"), Panel2);
    auto *moves = new QVBoxLayout;
    moves->addStretch(1);
    for (QPushButton *move : {Btn_Sel_Cidade, Button4, Btn_Remove_Cidade, Button5}) {
        move->setMaximumWidth(40);
        moves->addWidget(move);
    }
    moves->addStretch(1);
    GroupBox2 = named(new QGroupBox(QStringLiteral("Cidades selecionadas para filtrar :"), Panel2),
                      "GroupBox2");
    DBGrid2 = named(new ui::DatasetGrid(&Tmp_cidades, GroupBox2), "DBGrid2");
    DBGrid2->setColumns({{QLatin1String(kCidade), QStringLiteral("Cidade"), 200}});
    (new QVBoxLayout(GroupBox2))->addWidget(DBGrid2);
    auto *chooser = new QHBoxLayout(Panel2);
    chooser->setContentsMargins(0, 0, 0, 0);
    chooser->addWidget(GroupBox1, 1);
    chooser->addLayout(moves);
    chooser->addWidget(GroupBox2, 1);
    // The chooser starts hidden, and FormShow hides it again each time the screen is shown.
    Panel2->setVisible(false);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(Panel1);
    layout->addWidget(Panel2, 1);
    // Panel1 takes exactly the narrow screen's inner width. If the margins were 9 on each side, it
    // would be 355 − 18 = 337. When the chooser is shown, only Panel2, which has stretch 1, takes
    // up the extra width.
    Panel1->setFixedWidth(NarrowWidth - layout->contentsMargins().left() -
                          layout->contentsMargins().right());
    resize(NarrowWidth, 330);

    connect(Button1, &QPushButton::clicked, this, &TfoRelClientesPorCidade::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QWidget::close);
    connect(Btn_FiltroCidades, &QPushButton::clicked, this,
            &TfoRelClientesPorCidade::Btn_FiltroCidadesClick);
    connect(Btn_Sel_Cidade, &QPushButton::clicked, this,
            &TfoRelClientesPorCidade::Btn_Sel_CidadeClick);
    // Activating a row in a grid does the same as its arrow button: in DBGrid1 it picks the city,
    // and in DBGrid2 it removes the city.
    connect(DBGrid1, &ui::DatasetGrid::rowActivated, this,
            &TfoRelClientesPorCidade::Btn_Sel_CidadeClick);
    connect(Button4, &QPushButton::clicked, this, &TfoRelClientesPorCidade::Button4Click);
    connect(Btn_Remove_Cidade, &QPushButton::clicked, this,
            &TfoRelClientesPorCidade::Btn_Remove_CidadeClick);
    connect(DBGrid2, &ui::DatasetGrid::rowActivated, this,
            &TfoRelClientesPorCidade::Btn_Remove_CidadeClick);
    connect(Button5, &QPushButton::clicked, this, &TfoRelClientesPorCidade::Button5Click);
    // Each edit moves the city query's cursor to the first city that starts with the typed text,
    // ignoring case. That cursor is the row Btn_Sel_CidadeClick picks.
    connect(Eft_LocalizaCidade, &QLineEdit::textEdited, this, [this](const QString &text) {
        ui::locateSearchText(Qcidades(), QLatin1String(kCidade),
                             ui::ListSearch::Match::PrefixIgnoringCase, text);
    });
}

void TfoRelClientesPorCidade::FormShow()
{
    // A reopened screen always starts narrow with the chooser closed.
    showChooser(false);
    // Both datasets must be open before the chooser buttons and grids are used. A failure is
    // passed to prompt::succeeded, and the form still opens.
    prompt::succeeded(Qcidades().open());
    prompt::succeeded(Tmp_cidades.open());
    Eft_CodInicial->setFocus(Qt::OtherFocusReason);
}

void TfoRelClientesPorCidade::FormClose()
{
    // The report is closed as well, since the city query belongs to it.
    m_report.close();
    Tmp_cidades.close();
}

bool TfoRelClientesPorCidade::chooserShown() const
{
    return !Panel2->isHidden();
}

void TfoRelClientesPorCidade::showChooser(bool shown)
{
    Panel2->setVisible(shown);
    // The narrow width is below the minimum of the wide layout until it is recomputed.
    layout()->activate();
    resize(shown ? WideWidth : NarrowWidth, height());
    Btn_FiltroCidades->setText(shown ? QStringLiteral("<<") : QStringLiteral(">>"));
    Btn_FiltroCidades->setToolTip(shown ? QStringLiteral("Oculta filtro por cidades")
                                        : showChooserHint());
}

void TfoRelClientesPorCidade::Btn_FiltroCidadesClick()
{
    if (chooserShown()) {
        showChooser(false);
        // Puts the screen back where it stood before the chooser widened it.
        move(m_narrowLeft, y());
        return;
    }
    // The position is saved before widening, and then the screen is moved near the left edge so
    // the wider layout has room.
    m_narrowLeft = x();
    showChooser(true);
    move(40, y());
}

bool TfoRelClientesPorCidade::appendCity(const QString &city)
{
    // If setting the field or posting fails, the append is cancelled so the table is not left in
    // the middle of an insert.
    if (!Tmp_cidades.append())
        return false;
    if (!prompt::succeeded(Tmp_cidades.field(QLatin1String(kCidade)).setAsString(city)) ||
        !prompt::succeeded(Tmp_cidades.post())) {
        Tmp_cidades.cancel();
        return false;
    }
    return true;
}

void TfoRelClientesPorCidade::Btn_Sel_CidadeClick()
{
    store::Query &cities = Qcidades();
    if (!cities.isOpen() || cities.isEmpty())
        return;
    const QString city = cities.field(QLatin1String(kCidade)).asString();
    // A city that was already chosen is never added twice, and in that case the cursor stays on
    // it.
    if (Tmp_cidades.locate(QLatin1String(kCidade), city))
        return;
    // After a successful add, the cursor moves to the next city, so pressing the button again
    // picks the following cities in order.
    if (appendCity(city))
        cities.next();
}

void TfoRelClientesPorCidade::Button4Click()
{
    store::Query &cities = Qcidades();
    // The chosen list is rebuilt from scratch. Reading with textAt leaves the query's cursor where
    // it was.
    Tmp_cidades.emptyTable();
    for (int row = 0; row < cities.recordCount(); ++row) {
        // The loop stops at the first failed append, so only the cities appended up to that point
        // stay chosen.
        if (!appendCity(cities.textAt(row, cities.fieldIndex(QLatin1String(kCidade)))))
            return;
    }
    Tmp_cidades.first();
}

void TfoRelClientesPorCidade::Btn_Remove_CidadeClick()
{
    // Deletes the chosen city under DBGrid2's current row. On a closed or empty table it does
    // nothing.
    if (Tmp_cidades.isOpen() && !Tmp_cidades.isEmpty())
        prompt::succeeded(Tmp_cidades.deleteRecord());
}

void TfoRelClientesPorCidade::Button5Click()
{
    Tmp_cidades.emptyTable();
}

QStringList TfoRelClientesPorCidade::chosenCities() const
{
    QStringList cities;
    // Builds the list in the table's row order. It is empty when no city has been chosen.
    for (int row = 0; row < Tmp_cidades.recordCount(); ++row)
        cities.append(Tmp_cidades.textAt(row, 0));
    return cities;
}

void TfoRelClientesPorCidade::Button1Click()
{
    ClientsByCityRequest request;
    // An invalid code in either field stops the request before anything is printed.
    if (!readCodeField(Eft_CodInicial, QStringLiteral("Codigo Inicial"), request.firstCode) ||
        !readCodeField(Eft_CodFinal, QStringLiteral("Codigo Final"), request.lastCode))
        return;
    request.firstName = Eft_NomeInicial->text();
    request.lastName = Eft_NomeFinal->text();
    request.firstCity = Eft_CidadeInicial->text();
    request.lastCity = Eft_CidadeFinal->text();
    request.state = Eft_UF->text();
    request.printInactive = CheckBox2->isChecked();
    request.separateStates = CheckBox1->isChecked();
    request.cities = chosenCities();
    printing::L_Impres &imp = printing::impres();
    // The destination is chosen before confirming, so answering no still leaves the chosen
    // destination in place.
    imp.proposeTextModeIfUnchosen();
    imp.ImpEscolheDestino();
    if (!prompt::yesNo(QStringLiteral("Confirma Emissao")))
        return;
    // On failure the screen stays open with the entered filters. Only a successful print closes
    // it.
    if (const store::Result printed = m_report.print(request); !printed) {
        showReportFailure(printed);
        return;
    }
    close();
}

} // namespace partners
