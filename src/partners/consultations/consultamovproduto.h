#pragma once

#include "partners/consultations/movproduto.h"
#include "store/query.h"
#include "ui/screen.h"

#include <QPointer>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class DateEdit;
class DatasetGrid;
} // namespace ui

namespace partners {

// "Consulta Movimentação de Produto": the invoice items a client bought (or, with other
// filters, who bought a product), with the totals of quantity and value.
class TfoConsultaMovProduto final : public ui::Screen
{
    Q_OBJECT
public:
    explicit TfoConsultaMovProduto(QWidget *parent = nullptr);

    // Opened for a client: his code in "Cliente", "Produto" blank.
    void mostraCliente(int codCliente);

    // Handlers, by the controls' names. The consultation answers false when a filter was
    // refused or the tables could not be read (the message is shown; the filters stay).
    bool BotaoConsultarClick();
    void BotaoListarClick();
    void Dbg_foConsultaMovProdutoTitleClick(int column);
    void ColunasdoGridRestaurarPadro1Click();

    FiltroMovProduto filtro() const;
    const TotaisMovProduto &totais() const { return m_totais; }
    QString ordemMov() const { return m_ordemMov; }

    store::Query QCons;

    QFrame *Panel1 = nullptr;
    ui::DateEdit *meDataIni = nullptr;
    ui::DateEdit *meDataFim = nullptr;
    QLineEdit *eHistoricos = nullptr;
    QPushButton *BotaoPesquisaHistoricos = nullptr;
    QLineEdit *eProduto = nullptr;
    QPushButton *BotaoPesquisaProduto = nullptr;
    QLineEdit *eMarca = nullptr;
    QLineEdit *eReferencia = nullptr;
    QLineEdit *eReferenciaFornec = nullptr;
    QLineEdit *eCliente = nullptr;
    QPushButton *BotaoPesquisaCliente = nullptr;
    QList<QLineEdit *> niveis; // meNiv1_Ini ... meNiv5_Ini
    QLineEdit *eCfop = nullptr;
    QLineEdit *eFtUnidadeMedida = nullptr;
    ui::DatasetGrid *Dbg_foConsultaMovProduto = nullptr;
    QAction *ColunasdoGridRestaurarPadro1 = nullptr;
    QLabel *LTotalItens = nullptr;
    QLabel *LTotalValor = nullptr;
    QPushButton *BotaoConsultar = nullptr;
    QPushButton *BotaoListar = nullptr;
    QPushButton *BotaoFechar = nullptr;
    QPushButton *BotaoAjuda = nullptr;

protected:
    void FormClose() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildFilters();
    QPushButton *lookupButton(const char *name);
    void lookUp(QLineEdit *target, const char *select, const QString &condition,
                const char *codeColumn, const char *descriptionColumn, int maximum);

    QString m_ordemMov = QStringLiteral("DT_ENTRADA");
    TotaisMovProduto m_totais;
};
inline QPointer<TfoConsultaMovProduto> foConsultaMovProduto;

// Opens the consultation, modal, on the client's items.
void AbreConsultaMovProduto(int codCliente);

} // namespace partners
