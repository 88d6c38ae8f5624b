#pragma once

#include "store/query.h"
#include "store/table.h"
#include "ui/screen.h"

#include <QPointer>
#include <QString>
#include <QVariant>

#include <optional>

class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace ui {
class BrowseEditButtons;
class DatasetGrid;
class DateEdit;
class FieldBinder;
class ListSearch;
class LookupCombo;
} // namespace ui

namespace extinguisher {

// The code a new material record gets: one more than the highest code present (null when the
// table is empty). Nothing when the highest code is already the largest a code can hold.
std::optional<qint32> nextMaterialCode(const QVariant &highestCode);
// The message shown when the material codes are used up.
QString materialCodesExhaustedMessage(const QVariant &highestCode);

// The register of loose cylinders and materials serviced for walk-in customers.
class TfoCadEquipDiversos final : public ui::Screen
{
    Q_OBJECT
public:
    // The list orders, one per search field.
    enum Ordem { PorCilindro = 1, PorSelo, PorSeloAnterior, PorTipo };

    explicit TfoCadEquipDiversos(QWidget *parent = nullptr);
    ~TfoCadEquipDiversos() override;

    int ordemDiv() const { return m_ordemDiv; }
    // A row is being included or altered ("Cadastro" on show).
    bool isEditing() const { return tbDiv.isEditing(); }

    // Handlers, by the controls' names.
    void btIncluirClick();
    void btAlterarClick();
    void btExcluirClick();
    void btGravarClick();
    void btCancelarClick();
    void btEtiquetasClick(); // labels of the selected materials

    store::Query qrDiv;
    store::Table tbDiv;
    store::Table tbTipo;
    store::Query qrAux;

    QTabWidget *PageControl1 = nullptr;
    // "Lista":
    QWidget *TabSheet1 = nullptr;
    ui::DatasetGrid *DBGrid1 = nullptr;
    QLineEdit *Edit1 = nullptr; // cylinder
    QLineEdit *Edit2 = nullptr; // seal
    QLineEdit *Edit3 = nullptr; // previous seal
    QLineEdit *Edit4 = nullptr; // type
    QPushButton *btIncluir = nullptr;
    QPushButton *btAlterar = nullptr;
    QPushButton *btExcluir = nullptr;
    QPushButton *btFechar = nullptr;
    QPushButton *btEtiquetas = nullptr;
    // "Cadastro":
    QWidget *TabSheet2 = nullptr;
    QLineEdit *DBEdit1 = nullptr;                 // code
    QLineEdit *DBEdit2 = nullptr;                 // customer
    QLineEdit *DBEdit3 = nullptr;                 // city
    QLineEdit *DBEdit4 = nullptr;                 // telephone
    QLineEdit *DBEdit5 = nullptr;                 // seal
    ui::LookupCombo *DBLookupComboBox1 = nullptr; // type
    QLineEdit *DBEdit7 = nullptr;                 // cylinder
    ui::DateEdit *DBEdit11 = nullptr;             // charge
    ui::DateEdit *DBEdit9 = nullptr;              // retest
    ui::DateEdit *DBEdit8 = nullptr;              // charge expiry
    QLineEdit *DBEdit12 = nullptr;                // remark
    QLineEdit *DBEdit6 = nullptr;                 // batch
    QLineEdit *DBEdit13 = nullptr;                // service order
    ui::DateEdit *DBEdit14 = nullptr;             // service order date
    QPushButton *btGravar = nullptr;
    QPushButton *btCancelar = nullptr;

protected:
private:
    void buildLista();
    void buildCadastro();
    void FormShow() override;
    void FormClose() override;
    void AbreDiversos();
    bool findListedRow();
    bool sealIsFree();

    int m_ordemDiv = PorCilindro;
    ui::FieldBinder *m_binder = nullptr;
    ui::ListSearch *m_search = nullptr;
    ui::BrowseEditButtons *m_listButtons = nullptr;
    ui::BrowseEditButtons *m_editButtons = nullptr;
};
inline QPointer<TfoCadEquipDiversos> foCadEquipDiversos;

} // namespace extinguisher
