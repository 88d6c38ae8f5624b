#pragma once

#include "store/query.h"
#include "store/table.h"
#include "ui/screen.h"

#include <QPointer>
#include <QString>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace ui {
class BrowseEditButtons;
class DatasetGrid;
class FieldBinder;
class ListSearch;
} // namespace ui

namespace partners {

// The audit text of an address: the action's opening words followed by the client, the
// address number and its main fields, each as displayed.
QString textoLogEndereco(const QString &inicio, store::Dataset &endereco);

// A client's extra addresses (delivery and work sites) in one company.
class TfoCadEnderecos final : public ui::Screen
{
    Q_OBJECT
public:
    // The client list orders.
    enum Ordem { Nenhuma = 0, PorCodigo = 1, PorNome = 2 };

    explicit TfoCadEnderecos(int filial, QWidget *parent = nullptr);
    ~TfoCadEnderecos() override;

    // Opens the list on a client, as the registry does by typing its code into "Código".
    void mostraCliente(int codCliente);

    int filial() const { return m_filial; }
    int ordemEnd() const { return m_ordemEnd; }
    QString modoEnd() const { return m_modoEnd; }

    // Handlers, by the controls' names.
    void JvXPButton2Click();
    void BotaoVoltarClick();
    void BotaoIncluirClick();
    void BotaoAlterarClick();
    void BotaoGravarClick();
    void BotaoCancelarClick();
    void BotaoExcluirClick();
    void SpeedButton1Click();
    void BotaoPesquisaMunicipioClick();
    void ClonarRegistroPOutraEmpresa1Click();

    store::Query qrCli;
    store::Table tbEnd;
    store::Query qrAux;

    QTabWidget *PageControl1 = nullptr;
    // "Clientes":
    QWidget *TabSheet1 = nullptr;
    ui::DatasetGrid *DBGrid1 = nullptr;
    QLineEdit *Edit1 = nullptr; // code
    QLineEdit *Edit2 = nullptr; // name
    QPushButton *JvXPButton2 = nullptr;
    QPushButton *JvXPButton3 = nullptr;
    // "Endereços":
    QWidget *TabSheet2 = nullptr;
    QLabel *LblCliente = nullptr;
    ui::DatasetGrid *DBGrid2 = nullptr;
    QAction *ClonarRegistroPOutraEmpresa1 = nullptr;
    QWidget *PEditar = nullptr;
    QLineEdit *DBEdit1 = nullptr; // street
    QLineEdit *DBEdit2 = nullptr; // number
    QLineEdit *DBEdit3 = nullptr; // complement
    QLineEdit *DBEdit4 = nullptr; // district
    QLineEdit *DBEdit5 = nullptr; // postal code
    QLineEdit *DbeCidade = nullptr;
    QLineEdit *DbeUF = nullptr;
    QLineEdit *DBEdit8 = nullptr;  // hours
    QLineEdit *DBEdit10 = nullptr; // site
    QLineEdit *DBEdit9 = nullptr;  // contact person
    QLineEdit *DBEdit11 = nullptr; // telephone 1
    QLineEdit *DBEdit12 = nullptr; // telephone 2
    QLineEdit *DbeCodunicipioEndClifor = nullptr;
    QPushButton *SpeedButton1 = nullptr; // "!"
    QPushButton *BotaoPesquisaMunicipio = nullptr;
    QWidget *PBotoes = nullptr;
    QPushButton *BotaoIncluir = nullptr;
    QPushButton *BotaoAlterar = nullptr;
    QPushButton *BotaoExcluir = nullptr;
    QPushButton *BotaoGravar = nullptr;
    QPushButton *BotaoCancelar = nullptr;
    QPushButton *BotaoVoltar = nullptr;

private:
    void buildClientes();
    void buildEnderecos();
    void FormShow() override;
    void FormClose() override;
    void AbreClientesEnd();
    int clienteAtual();
    bool proximoCodigo(int &codigo);
    void voltaALista();

    int m_filial = 0;
    int m_ordemEnd = Nenhuma;
    QString m_modoEnd;
    ui::FieldBinder *m_binder = nullptr;
    ui::ListSearch *m_search = nullptr;
    ui::BrowseEditButtons *m_buttons = nullptr;
};
inline QPointer<TfoCadEnderecos> foCadEnderecos;

} // namespace partners
