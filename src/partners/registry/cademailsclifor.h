#pragma once

#include "store/query.h"
#include "store/table.h"
#include "ui/screen.h"

#include <QPointer>
#include <QString>

class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace ui {
class BrowseEditButtons;
class DatasetGrid;
class FieldBinder;
class LookupCombo;
} // namespace ui

namespace partners {

// The width of the partner's own e-mail field: a longer contact address is not copied into it.
constexpr int kLarguraEmailClifor = 40;

// The e-mail contacts of one client for its electronic invoices.
class TFoCadEmailsClifor final : public ui::Screen
{
    Q_OBJECT
public:
    explicit TFoCadEmailsClifor(QWidget *parent = nullptr);
    ~TFoCadEmailsClifor() override;

    // Lists the contacts of the client on which clientes stands (fields Filial and
    // Cod_Clifor), as the registry does with its own record. While that record is being
    // edited, a client e-mail goes into it rather than into the stored row, so the two never
    // overwrite each other.
    void ligaCliente(store::Dataset *clientes);
    // Lists the contacts of a given company and client.
    void abreCliente(int filial, int cliente);

    // Handlers, by the controls' names.
    void BotaoIncluirClick();
    void BotaoAlterarClick();
    void BotaoGravarClick();
    void BotaoCancelarClick();
    void BotaoExcluirClick();

    store::Table TEmailClifor;
    store::Query qrCliente; // the client of abreCliente
    store::MemTable tbTipos;

    QTabWidget *PageControl1 = nullptr;
    // "Consulta":
    QWidget *TabSheet1 = nullptr;
    ui::DatasetGrid *DbGrid_FoCadEmailsClifor_ListaCadastro = nullptr;
    QPushButton *BotaoIncluir = nullptr;
    QPushButton *BotaoAlterar = nullptr;
    QPushButton *BotaoExcluir = nullptr;
    QPushButton *BotaoFechar = nullptr;
    // "Cadastro":
    QWidget *TabSheet2 = nullptr;
    QLineEdit *DBEdit1 = nullptr; // client
    QLineEdit *Dbe_Ordem = nullptr;
    ui::LookupCombo *Cbx_Tipo = nullptr;
    QLineEdit *Dbe_Mt = nullptr;
    QLineEdit *Dbe_Nome = nullptr;
    QLineEdit *Dbe_Email = nullptr;
    QPushButton *BotaoGravar = nullptr;
    QPushButton *BotaoCancelar = nullptr;

private:
    void buildConsulta();
    void buildCadastro();
    void abreTipos();
    void FormClose() override;
    void mostraConsulta();
    void mostraCadastro(QWidget *foco);
    void copiaEmailParaCliente();

    QPointer<store::Dataset> m_clientes;
    ui::FieldBinder *m_binder = nullptr;
    ui::BrowseEditButtons *m_buttons = nullptr;
};
inline QPointer<TFoCadEmailsClifor> FoCadEmailsClifor;

} // namespace partners
