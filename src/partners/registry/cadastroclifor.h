#pragma once

#include "partners/data/coderanges.h"
#include "partners/registry/registrystate.h"
#include "partners/registry/sublist.h"
#include "store/query.h"
#include "store/table.h"
#include "ui/screen.h"

#include <QPointer>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace ui {
class BrowseEditButtons;
class DatasetGrid;
class DateEdit;
class FieldBinder;
class LookupCombo;
class RadioGroup;
} // namespace ui

namespace partners {

class TDMClifor;

// The client and supplier registry: lists the partners of the current company and includes,
// alters, shows and deletes them. It works on the partner data module.
class TFoCadastroCliFor final : public ui::Screen
{
    Q_OBJECT
public:
    explicit TFoCadastroCliFor(QWidget *parent = nullptr);
    ~TFoCadastroCliFor() override;

    // The operation under way: modo::incluir, alterar, consultar, excluir or nenhum.
    QChar modo() const { return m_modo; }
    // The kind the range check found for the partner being included.
    int tipoInclusao() const { return m_tipoInclusao; }
    const CodeReservation &reserva() const { return m_reserva; }

    // Handlers, by the controls' names.
    void BotaoIncluirClick();
    void BotaoAlterarClick();
    void BotaoConsultarClick();
    void BotaoCancelarClick();
    void BotaoExcluirClick();
    void BotaoGravarClick();
    void BotaoImprimirClick();
    void CbxSituacaoClick();
    void ComboBox1Change();
    void EdCliforChange(const QString &text);
    void MeCgcExit();
    void MeCGC_FrenteExit();
    void DbeValorCreditoEnter();
    void DbeValorCreditoExit(QWidget *next);
    void DbeTransfIcmsEnter();
    void DbeTransfIcmsExit();
    void ColunasRestaurarPadraoClick();
    void ConsultaCrivexa1Click();
    void BotaoMaisEmailsClick();
    void Button12Click();
    void ConsultaDadosCadastrais1Click();
    void CadastroCompleto1Click();
    void PorCidade1Click();
    void ConsultaLogAlteracao1Click();
    void TrocarSistema1Click();
    void JvXPButton3Click();
    void EdCliforEnter();
    void Button10Click();
    void btnPesqCliforClick();

    // The range operation: 'L' checks that the code lies in a range (and finds its kind),
    // 'G' reserves it.
    bool VerificaLimite(QChar operacao, qint64 code);

    // Own tables.
    store::Table TObserCli;
    store::Table TCttCliFo;
    store::Table TUF;
    store::Table TRamoAtiv1;
    store::Table TRamoAtiv2;
    store::Table TRamoAtiv3;
    store::Table TContas;
    store::MemTable TListaPreco;

    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr;  // "Lista"
    QWidget *TabSheet2 = nullptr;  // "Endereço"
    QWidget *TabSheet3 = nullptr;  // "Dados Complementares"
    QWidget *TabSheet15 = nullptr; // "Observações"
    QWidget *TabSheet4 = nullptr;  // "Crédito"
    QWidget *TabSheet5 = nullptr;  // "Contabilidade"
    QWidget *TabSheet6 = nullptr;  // "Dados Pessoais"
    QWidget *TabSheet7 = nullptr;  // "Dados Pess.Adicionais"
    QWidget *TabSheet8 = nullptr;  // "Civil"
    QWidget *TabSheet14 = nullptr; // "Grupo produto"
    QWidget *TabSheet16 = nullptr; // "Pessoas"

    // "Lista".
    QLineEdit *EdClifor = nullptr;
    QLabel *Label1 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QComboBox *CbxSituacao = nullptr;
    QPushButton *Button10 = nullptr;
    QPushButton *btnPesqClifor = nullptr;
    ui::DatasetGrid *DbGrid_FoCadastroCliFor = nullptr;
    QMenu *PopupMenu1 = nullptr;

    // Button bar.
    QWidget *Panel7 = nullptr;
    QPushButton *BotaoIncluir = nullptr;
    QPushButton *BotaoAlterar = nullptr;
    QPushButton *BotaoExcluir = nullptr;
    QPushButton *BotaoGravar = nullptr;
    QPushButton *BotaoCancelar = nullptr;
    QPushButton *BotaoAjuda = nullptr;
    QPushButton *BotaoFechar = nullptr;
    QPushButton *BotaoConsultar = nullptr;
    QPushButton *BotaoImprimir = nullptr;

    // "Endereço": the identity and addresses. Fields named Ed... are filled by the loader and
    // copied back on save; the others are bound to their fields.
    QLineEdit *DBEditCodigo = nullptr;
    QLineEdit *EdNome = nullptr;
    QLineEdit *EdFantasia = nullptr;
    QLineEdit *EdEmail = nullptr;
    QPushButton *BotaoMaisEmails = nullptr;
    QLineEdit *MeCGC_Frente = nullptr;
    QLabel *LblCgcFormatado = nullptr;
    QPushButton *Button13 = nullptr;
    QLineEdit *DBEdit82 = nullptr;
    QPushButton *Button15 = nullptr;
    QLineEdit *DBEdit6 = nullptr;
    QCheckBox *DBCheckAtivo = nullptr;
    QCheckBox *DBCheckSimples = nullptr;
    QCheckBox *DBCheckRevenda = nullptr;
    QLineEdit *EdEndereco = nullptr;
    QLineEdit *MeNumero = nullptr;
    QLineEdit *EdBairro = nullptr;
    QLineEdit *EdCidade = nullptr;
    QLineEdit *EdEstado = nullptr;
    QLineEdit *EdCepEnd = nullptr;
    QLineEdit *DbeCodunicipioEndClifor = nullptr;
    ui::LookupCombo *DblCodMunicEndCliente = nullptr;
    QPushButton *SpeedButton1 = nullptr;
    QPushButton *BotaoPesquisaMunicipio = nullptr;
    QPushButton *JvXPButton1 = nullptr;
    QPushButton *JvXPButton3 = nullptr;
    QLineEdit *edCodPais = nullptr;
    ui::LookupCombo *DblCodPais = nullptr;
    QPushButton *BotaoPesquisaPais = nullptr;
    QPushButton *JvXPButton2 = nullptr;
    QLineEdit *EdEndCob = nullptr;
    QLineEdit *MeNumeroCob = nullptr;
    QLineEdit *EdBaiCob = nullptr;
    QLineEdit *EdCidCob = nullptr;
    QLineEdit *EdEstCob = nullptr;
    QLineEdit *EdCepCob = nullptr;
    QLineEdit *EdEndEnt = nullptr;
    QLineEdit *MeNumeroEnt = nullptr;
    QLineEdit *EdBaiEnt = nullptr;
    QLineEdit *EdCidEnt = nullptr;
    QLineEdit *EdEstEnt = nullptr;
    QLineEdit *EdCepEnt = nullptr;
    QLineEdit *DBEditCodMuniEnt = nullptr;
    QPushButton *SpeedButton2 = nullptr;
    QGroupBox *GroupFone1 = nullptr;
    QGroupBox *GroupFone2 = nullptr;
    QGroupBox *GroupFone3 = nullptr;
    QGroupBox *GroupFax = nullptr;
    QLineEdit *EdDDDFone1 = nullptr;
    QLineEdit *EdFone1 = nullptr;
    QLineEdit *EdDDDFone2 = nullptr;
    QLineEdit *EdFone2 = nullptr;
    QLineEdit *edFone3 = nullptr;
    QLineEdit *EdDDDFax = nullptr;
    QLineEdit *EdFax = nullptr;
    QPushButton *Button12 = nullptr;

    // "Dados Complementares".
    QLineEdit *MeCgc = nullptr;
    QPushButton *Button11 = nullptr; // "?"
    QLineEdit *EdInscEst = nullptr;
    ui::LookupCombo *DBLCBoxVendedor = nullptr;
    ui::LookupCombo *DBLCBoxVendedor2 = nullptr;
    QPushButton *BotaoLimpaVendedor = nullptr;
    ui::LookupCombo *DBLCBoxRegiao = nullptr;
    QLineEdit *EdContato = nullptr;
    ui::LookupCombo *DBLCBoxBanco = nullptr;
    ui::LookupCombo *DBLCBoxTranspor = nullptr;
    QLineEdit *EdCifFob = nullptr;
    ui::DateEdit *MeDataCad = nullptr;
    ui::LookupCombo *DBLookupCPag = nullptr;
    QLabel *LblParcelasCPag = nullptr;
    QLineEdit *DBEditNumRadio = nullptr;
    QLineEdit *DBEditNumOnLine = nullptr;
    QLabel *LblNumOnLine = nullptr;
    QLabel *LblContaContabil = nullptr;
    ui::LookupCombo *DBLCBoxContaContabil = nullptr;
    QPushButton *BotaoPesquisaCodContabil2 = nullptr;
    ui::LookupCombo *DBLCBoxListaPreco = nullptr;
    QCheckBox *CheckIcmsReduzido = nullptr; // "Não calcular icms com base reduzida"
    QLineEdit *DbeCodCarimbosAdiNFE = nullptr;
    QLineEdit *DbeTransfIcms = nullptr;

    // "Observações".
    QLineEdit *EdObserv = nullptr;
    QLineEdit *edObserv2 = nullptr;
    QPlainTextEdit *MemoObserCli = nullptr;

    // "Crédito".
    QLineEdit *DbeValorCredito = nullptr;
    ui::LookupCombo *DBLCBoxVenc = nullptr;
    QLabel *LblParcelasVenc = nullptr;
    QCheckBox *DBCheckWebFactoring = nullptr;
    ui::LookupCombo *DBLCBoxConceito = nullptr;
    QLineEdit *DBEditMsgTela = nullptr;
    QLineEdit *DBEditDescNf = nullptr;
    QLineEdit *DBEditDescDupl = nullptr;

    // "Dados Pessoais", "Civil", "Grupo produto", "Pessoas".
    ui::RadioGroup *DBRGMora = nullptr;
    ui::RadioGroup *DBRGSexo = nullptr;
    QLineEdit *DBEditAluguel = nullptr;
    QWidget *PanelIdentidade = nullptr;
    ui::DateEdit *DBEditDataNasc = nullptr;
    // "Civil": the children, in the inner tabs "Filhos", "Cadastro", "Batismo", "Comunhão",
    // "Crisma".
    QTabWidget *PageControl2 = nullptr;
    ui::DatasetGrid *DBGridFilhos = nullptr; // DBGrid2
    QPushButton *btnIncFilho = nullptr;
    QPushButton *btnAltFilho = nullptr;
    QPushButton *btnExcFilho = nullptr;
    QPushButton *btnGravar = nullptr;
    QPushButton *btnCancelar = nullptr;
    ui::DateEdit *DBEditDataBatismo = nullptr;
    ui::DateEdit *DBEditDataComunhao = nullptr;
    ui::DateEdit *DBEditDataCrisma = nullptr;
    // "Grupo produto".
    ui::DatasetGrid *DBGridGrupoProduto = nullptr; // DBGrid3
    QWidget *Panel3 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QPushButton *btnIncluir = nullptr;
    QPushButton *btnAlterar = nullptr;
    QPushButton *btnExcluir = nullptr;
    QPushButton *btnGravarGrupo = nullptr;
    QPushButton *btnCancelarGrupo = nullptr;
    // "Pessoas".
    ui::DatasetGrid *DBGridPessoas = nullptr; // DBGrid4
    QGroupBox *GroupPessoas = nullptr;
    QLineEdit *DBEditNomePessoa = nullptr;
    QPushButton *Button3 = nullptr; // Incluir
    QPushButton *Button4 = nullptr; // Alterar
    QPushButton *Button5 = nullptr; // Excluir
    QPushButton *Button7 = nullptr; // Gravar
    QPushButton *Button8 = nullptr; // Cancelar
    // The three lists' own states.
    SubList *m_pessoas = nullptr;
    SubList *m_filhos = nullptr;
    SubList *m_grupos = nullptr;

    // Pop-up menu of the list.
    QAction *CadastrodeEmails1 = nullptr;
    QAction *CadastrodeMedidas1 = nullptr;
    QAction *ConsultaDadosCadastrais1 = nullptr;
    QAction *ConsultaCrivexa1 = nullptr;
    QAction *ConsultaLogAlteracao1 = nullptr;
    QAction *ConsultaMovimentacao1 = nullptr;
    QAction *ConsultaSituacaoCadastral1 = nullptr;
    QAction *TrocarSistema1 = nullptr;
    QMenu *Integracao1 = nullptr;
    QAction *IntegracaoItem1 = nullptr;
    QMenu *Relatorios1 = nullptr;
    QAction *CadastroCompleto1 = nullptr;
    QAction *PorCidade1 = nullptr;
    QAction *ColunasRestaurarPadrao1 = nullptr;

protected:
    void FormShow() override;
    void FormClose() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Layout, one tab each.
    void buildLista();
    void buildEndereco();
    void buildComplementares();
    void buildObservacoes();
    void buildCredito();
    void buildContabilidade();
    void buildDadosPessoais();
    void buildDadosAdicionais();
    void buildCivil();
    void buildGrupoProduto();
    void buildPessoas();
    void buildBotoes();
    void buildPopup();
    void connectHandlers();
    void connectSubLists();
    void connectFieldHandlers();
    void FormCreate();

    // The state machine.
    void estadoLista();
    void estadoDetalhe(QChar novoModo);
    QStringList abasDetalhe(QChar novoModo) const;
    // The identity fields that company model 51 lets only some users alter.
    QList<QWidget *> identityControls() const;
    void mostraWebFactoring();

    // Field handlers.
    void consultaCnpj(QLineEdit *documento);
    void preencheCodigoMunicipio(QLineEdit *cidade, QLineEdit *estado, const QString &campo);
    void mostraMunicipiosDoEstado();
    void DBLCBoxVendedorEnter();
    void DBRGMoraClick(int index);
    void abaMostrada(QWidget *aba);

    // The partner's sub-lists (contact persons, children, product-group sellers).
    bool incluiPessoa();
    bool alteraPessoa();
    void excluiPessoa();
    bool gravaPessoa();
    bool incluiFilho();
    bool alteraFilho();
    void excluiFilho();
    bool gravaFilho();
    void cancelaFilho();
    void mostraAbasFilho(bool detalhe);
    void abreFilhos();
    void sacramentoPadrao(const char *data, const char *local, const char *igreja);
    bool incluiGrupo();
    bool alteraGrupo();
    void excluiGrupo();
    bool gravaGrupo();
    void reabreGrupos();
    bool localizaGrupo();
    // Leaving a tab whose list is being edited: the user saves or cancels it first.
    bool concluiSubListas();
    bool subListaEmEdicao() const;
    bool gravaSubListas();
    void abaMudou(int index);
    // Rows the lists wrote while the partner is being included, removed if it is cancelled.
    void lembraInclusao(const QString &table, const QString &keyField, const QVariant &key);
    void removeLinhasDaInclusao();

    // The unbound fields.
    void CarregaCampos();
    store::Result GravaCampos();
    void setUnboundReadOnly(bool readOnly);

    // A lookup of a code field in the lookup dialog: its statement, condition, the real
    // columns behind Codigo and Descricao, and how many rows may be picked.
    struct Lookup
    {
        const char *select;
        QString condition;
        const char *codeColumn;
        const char *descriptionColumn;
        int maximum = 1;
    };
    void lookUp(QLineEdit *target, const Lookup &lookup);

    // The partner the neighbouring screens open on; 0 when none.
    int codigoAtual() const;

    // Steps of the handlers.
    bool readDadosPessoais() const;
    bool startPartner(qint64 code);
    bool prepareCliFor2();
    void rememberPersonalData();
    bool personalDataChanged();
    bool grava();
    void checkRatingChange(qint64 code);
    bool postPartner();
    void saveRemarks();
    void appendRenewal(qint64 code);
    void afterSave(qint64 code, QChar saved);
    void classifyUnclassified();
    void copyToOtherCompanies(qint64 code, QChar saved);
    void checkAddressNumbers();
    bool documentCheck(QLineEdit *field);
    void showRating();
    void showInstalments(QLabel *label);
    bool deletionAllowed();
    bool deletePartner(const QString &motivo);
    void locateCode(qint64 code);

    TDMClifor *m_dm = nullptr;
    ui::FieldBinder *m_binder = nullptr;  // CLIFOR.DB
    ui::FieldBinder *m_binder2 = nullptr; // CLIFOR2.DB
    ui::BrowseEditButtons *m_buttons = nullptr;
    QList<QPair<QLineEdit *, QString>> m_unbound; // text box, field
    QChar m_modo = modo::nenhum;
    int m_tipoInclusao = NoKind;
    CodeReservation m_reserva;
    double m_limiteAnterior = 0;
    qint64 m_vendedorAnterior = 0;
    QVariant m_conceitoAnterior;
    QString m_transfIcmsAnterior;
    QStringList m_auditPendente; // audit texts written once the partner is saved
    QString m_documentoVerificado;
    bool m_gravandoCampos = false;   // the save is copying the text boxes into the record
    bool m_camposDigitados = false;  // typing in the loader's text boxes since they were filled
    QVariantList m_pessoaisIniciais; // the personal data as the editing began
    qint64 m_bancoPadrao = 0;
    bool m_dadosPessoais = false;
    ui::FieldBinder *m_binderPessoas = nullptr; // CttCliFo.db
    ui::FieldBinder *m_binderFilhos = nullptr;  // FILHOS.DB
    ui::FieldBinder *m_binderGrupo = nullptr;   // CLPRVEND.DB
    bool m_vendedorLiberado = false; // password 103 given in this editing (model 121)
    QChar m_modoFilho;                          // 'I' including, 'A' altering
    QWidget *m_abaAnterior = nullptr;
    struct LinhaIncluida
    {
        QString table;
        QString keyField;
        QVariant key;
    };
    QList<LinhaIncluida> m_linhasDaInclusao;
};
inline QPointer<TFoCadastroCliFor> FoCadastroCliFor;

} // namespace partners
