#pragma once

#include "store/query.h"
#include "store/table.h"
#include "ui/screen.h"
#include "workshop/serviceorders.h"

#include <QPointer>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class DatasetGrid;
class DateEdit;
class FieldBinder;
class LookupCombo;
} // namespace ui

namespace workshop {

// The operation password asked before an order is concluded.
constexpr int accessCodeConclusion = 301;

// The workshop's service orders: the list with its filters, the order's header and its items,
// and the order's cycle (include, alter, cancel, conclude, deliver, print).
class TfoOrdensServico final : public ui::Screen
{
    Q_OBJECT
public:
    explicit TfoOrdensServico(QWidget *parent = nullptr);
    ~TfoOrdensServico() override;

    // Handlers, by the controls' names.
    void btFiltrarClick();
    void btIncluirClick();
    void btAlterarClick();
    void btGravarOSClick();
    void btDesistirClick();
    void btCancelarOSClick();
    void btConcluirClick();
    void btEntregarClick();
    void btImprimirClick();
    void btRelatorioClick();
    void btEtiquetasClick(); // the labels of the order's items
    void edNumeroReturn();   // an order or cylinder number, or a label's code, typed or scanned
    void edAvulsoReturn();   // a loose cylinder's code
    void btPredioClick();    // every extinguisher of the order's building
    void btPesquisarClick(); // picked from the register
    void btExcluirItemClick();
    void btAlterarItemClick();
    void btGravarItemClick();
    void btCancelarItemClick();

    store::Query qrOrdens;
    store::Table tbItens;
    store::Table tbPredio;

    // List and filters.
    QComboBox *cbSituacao = nullptr;
    QLineEdit *edFiltroCliente = nullptr;
    ui::DateEdit *edInicio = nullptr;
    ui::DateEdit *edFim = nullptr;
    QPushButton *btFiltrar = nullptr;
    ui::DatasetGrid *DBGrid1 = nullptr;
    QPushButton *btIncluir = nullptr;
    QPushButton *btAlterar = nullptr;
    QPushButton *btCancelarOS = nullptr;
    QPushButton *btConcluir = nullptr;
    QPushButton *btEntregar = nullptr;
    QPushButton *btImprimir = nullptr;
    QPushButton *btRelatorio = nullptr;
    QPushButton *btEtiquetas = nullptr;
    QPushButton *btFechar = nullptr;
    // Header of the order being included or altered.
    QGroupBox *Panel1 = nullptr;
    QLineEdit *edCliente = nullptr;
    ui::LookupCombo *cbPredio = nullptr;
    QLineEdit *edAvulsoNome = nullptr;
    ui::DateEdit *edEntrada = nullptr;
    ui::DateEdit *edPrevista = nullptr;
    QLineEdit *edTecnico = nullptr;
    QLineEdit *edObservacao = nullptr;
    QPushButton *btGravarOS = nullptr;
    QPushButton *btDesistir = nullptr;
    // Items of the order under the list's cursor.
    ui::DatasetGrid *DBGrid2 = nullptr;
    QLineEdit *edNumero = nullptr;
    QLineEdit *edAvulso = nullptr;
    QPushButton *btPredio = nullptr;
    QPushButton *btPesquisar = nullptr;
    QPushButton *btExcluirItem = nullptr;
    QGroupBox *Panel2 = nullptr;
    QLineEdit *edNivel = nullptr;
    QLineEdit *edResultado = nullptr;
    QLineEdit *edMotivo = nullptr;
    QLineEdit *edPecas = nullptr;
    QLineEdit *edKg = nullptr;
    QLineEdit *edSelo = nullptr;
    QLineEdit *edLote = nullptr;
    QLabel *lbAnel = nullptr;
    QPushButton *btAlterarItem = nullptr;
    QPushButton *btGravarItem = nullptr;
    QPushButton *btCancelarItem = nullptr;

private:
    void buildList();
    void buildHeader();
    void buildItems();
    void FormShow() override;
    void FormClose() override;
    void AbreOrdens(int numero = 0);
    int currentOrder() const;
    QString currentSituation() const;
    bool orderIsOpen(); // tells the user when it is not
    // Each tells the user why nothing was added, and then returns false.
    bool addSources(const QList<ItemSource> &sources);
    bool addLooseCylinder(qint64 code);
    bool addScanned(const QString &code, qint64 client, int building); // a label's code
    void showHeaderEditing(bool editing);

    int m_editing = -1; // -1 none, 0 a new order, else the order altered
    ui::FieldBinder *m_binder = nullptr;
    QLineEdit *m_picked = nullptr; // the lookup dialog's answer
};
inline QPointer<TfoOrdensServico> foOrdensServico;

// Makes the screen known to the menu.
void registerWorkshopScreens();

} // namespace workshop
