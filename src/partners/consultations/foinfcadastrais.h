#pragma once

#include "partners/consultations/comportamentopagto.h"
#include "store/query.h"
#include "ui/screen.h"

#include <QPointer>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace ui {
class BarChart;
class DateEdit;
class DatasetGrid;
} // namespace ui

namespace partners {

// "Informações Cadastrais": the registration data of a client with how he pays and what he
// bought in a period, to decide whether to sell him on credit.
class TfoInfCadastrais final : public ui::Screen
{
    Q_OBJECT
public:
    explicit TfoInfCadastrais(QWidget *parent = nullptr);

    // The client list of the company, on the client `cliente`; false (shown) when the list
    // cannot be read.
    bool abreCliente(int filial, int cliente);

    // Consults the client under the cursor; false when the period or the history list is
    // refused or the tables cannot be read (the message is shown, nothing else changes).
    bool BotaoConsultarClick();
    void BotaoVoltarClick();

    store::Query *qrCli() { return &m_qrCli; }
    QTabWidget *pages() const { return m_pages; }
    QWidget *TabSheet1() const { return m_tabClientes; }
    QWidget *TabSheet2() const { return m_tabInformacoes; }
    QComboBox *cbOrdem() const { return m_cbOrdem; }
    QLineEdit *edPesq() const { return m_edPesq; }
    ui::DateEdit *MaskEdit1() const { return m_dataInicial; }
    ui::DateEdit *MaskEdit2() const { return m_dataFinal; }
    QLineEdit *eHistoricosNotas() const { return m_historicos; }
    // The text shown for a figure of "Informações", by its caption ("Maior Fatura").
    QString figura(const QString &caption) const;
    QListWidget *listaAtrasos() const { return m_atrasos; }
    ui::BarChart *graficoAtrasos() const { return m_grafico; }
    const ComportamentoPagto &figuras() const { return m_figuras; }

protected:
    void FormShow() override;
    void FormClose() override;

private:
    bool openClients();
    void cbOrdemChange();
    void edPesqChange(const QString &text);
    // The client's record and its details; `limite` is his credit limit.
    store::Result showClient(int filial, int cliente, double &limite);
    // What is left of the limit; the credit routine shows its own failures (false).
    bool showCredit(int cliente, double limite);
    void showFigures();
    QLineEdit *addFigure(const QString &caption);

    int m_filial = 0; // the company whose clients and figures are shown
    store::Query m_qrCli;
    ComportamentoPagto m_figuras;
    QHash<QString, QLineEdit *> m_figureFields;

    QTabWidget *m_pages = nullptr;
    QWidget *m_tabClientes = nullptr;
    QWidget *m_tabInformacoes = nullptr;
    ui::DatasetGrid *m_grid = nullptr;
    QProgressBar *m_pb1 = nullptr;
    QComboBox *m_cbOrdem = nullptr;
    QLineEdit *m_edPesq = nullptr;
    ui::DateEdit *m_dataInicial = nullptr;
    ui::DateEdit *m_dataFinal = nullptr;
    QLineEdit *m_historicos = nullptr;
    QListWidget *m_atrasos = nullptr;
    ui::BarChart *m_grafico = nullptr;
};
inline QPointer<TfoInfCadastrais> foInfCadastrais;

} // namespace partners
