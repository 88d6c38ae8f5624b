#pragma once

#include "extinguisher/movselos.h"
#include "printing/labels.h"
#include "store/query.h"
#include "store/table.h"
#include "ui/screen.h"

#include <QDate>
#include <QPointer>
#include <QStringList>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace ui {
class BrowseEditButtons;
class ClientChooser;
class DatasetGrid;
class DateEdit;
class FieldBinder;
class ListSearch;
class LookupCombo;
class RadioGroup;
} // namespace ui

namespace extinguisher {

// Charge and retest dates are kept as the first day of their month; an invalid (blank) date
// stays blank.
QDate firstOfMonth(const QDate &date);

// The condition words offered for an extinguisher's remark, in the list's order.
QStringList conditionWords();
// Whether choosing the word takes the extinguisher out of service: no charge, charge expiry,
// retest date or seal.
bool conditionClearsService(const QString &word);

// The order number as the key panel shows it when an extinguisher is altered: read as a whole
// number, so "007" shows as "7"; a text that is not a number is shown as stored.
QString orderNumberShown(const QString &stored);

// The equipment registry: the extinguishers of each client.
class TfoCadEquipamentos final : public ui::Screen
{
    Q_OBJECT
public:
    enum class Mode { Browsing, ChoosingKey, EditingNew, EditingExisting };
    // Which extinguishers get labels.
    enum class LabelScope { Client, Building, Selected };

    explicit TfoCadEquipamentos(QWidget *parent = nullptr);
    ~TfoCadEquipamentos() override;

    Mode mode() const { return m_mode; }

    // Handlers, by the controls' names.
    void btOKClick();
    void btIncluirClick();
    void btOkChaveClick();
    void btAlterarClick();
    void btExcluirClick();
    void btGravarClick();
    void btCancelarClick();
    void ComboBox1Change(int index);
    void Button1Click();
    void btEtiquetasClick(); // the choice of labels
    void EtiquetasClick(LabelScope scope);
    // A code read by a scanner or typed in the label field, ended by Enter.
    void edEtiquetaEnter();

    // Data sets, shared with the seal-change dialog.
    store::Query qrEquip;
    store::Table tbEquip;
    store::Table tbMovSelo;
    store::Table tbMarca;
    store::Table tbTipo;
    store::Table tbModelo;
    store::Table tbPredio;
    store::Query qrAux;

    // Controls. "Operação":
    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr;
    ui::ClientChooser *Clientes = nullptr;
    ui::DatasetGrid *DBGrid1 = nullptr;
    QLineEdit *edCodCli = nullptr;
    QLineEdit *edNomCli = nullptr;
    QLineEdit *edFantasia = nullptr;
    QPushButton *btOK = nullptr;
    ui::DatasetGrid *DBGrid2 = nullptr;
    QLineEdit *edSeq = nullptr;
    QLineEdit *edCil = nullptr;
    QLineEdit *edInm = nullptr;
    QPushButton *btIncluir = nullptr;
    QPushButton *btAlterar = nullptr;
    QPushButton *btExcluir = nullptr;
    QPushButton *btFechar = nullptr;
    QLineEdit *edEtiqueta = nullptr;
    QPushButton *btEtiquetas = nullptr;
    // "Cadastro":
    QWidget *TabSheet2 = nullptr;
    QGroupBox *Panel1 = nullptr;
    QLineEdit *DBEdit7 = nullptr;
    ui::LookupCombo *dbPredio = nullptr;
    QLineEdit *edOrdem = nullptr;
    QPushButton *btOkChave = nullptr;
    QGroupBox *Panel2 = nullptr;
    ui::LookupCombo *DBLookupComboBox1 = nullptr; // brand
    ui::LookupCombo *DBLookupComboBox3 = nullptr; // type
    ui::LookupCombo *DBLookupComboBox2 = nullptr; // model
    ui::DateEdit *DBEdit3 = nullptr;              // charge
    ui::DateEdit *DBEdit4 = nullptr;              // retest
    ui::DateEdit *DbeDataVctCarga = nullptr;
    QLineEdit *DBEdit1 = nullptr;     // cylinder
    ui::DateEdit *DBEdit12 = nullptr; // inspection
    QLineEdit *DBEdit5 = nullptr;     // seal
    QPushButton *Button1 = nullptr;   // seal change
    QLineEdit *DBEdit2 = nullptr;     // location
    QLineEdit *DBEdit6 = nullptr;     // remark
    QComboBox *ComboBox1 = nullptr;   // condition
    QLabel *lbSituacao = nullptr;
    ui::RadioGroup *DBRadioGroup1 = nullptr;
    QLineEdit *DBEdit8 = nullptr;     // batch
    QLineEdit *DBEdit9 = nullptr;     // service order
    ui::DateEdit *DBEdit10 = nullptr; // service order date
    QPushButton *btGravar = nullptr;
    QPushButton *btCancelar = nullptr;

protected:
private:
    void buildOperacao();
    void buildCadastro();
    void setTabOrders();
    void FormShow() override;
    void FormClose() override;
    void AbreEquipamentos(int ordem);
    void setMode(Mode mode);
    void editorLeft(QWidget *editor);
    bool clientSelected() const;
    bool sealIsFree();
    bool deleteSealHistory(const QVariantList &key);
    void buildLabels(QWidget *parent);
    store::Result labelsFor(LabelScope scope, QList<printing::LabelRecord> &labels);

    Mode m_mode = Mode::Browsing;
    int m_ordemEquip = 1;
    qint64 m_listedClient = 0; // whose extinguishers the list shows
    // Seals the extinguisher gives up in this edit, filed in the history with its save.
    SealChanges m_sealChanges;
    ui::FieldBinder *m_binder = nullptr;
    ui::FieldBinder *m_clientBinder = nullptr;
    ui::ListSearch *m_equipSearch = nullptr;
    ui::BrowseEditButtons *m_buttons = nullptr;
};
inline QPointer<TfoCadEquipamentos> foCadEquipamentos;

} // namespace extinguisher
