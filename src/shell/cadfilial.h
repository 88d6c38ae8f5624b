#pragma once

#include "store/table.h"
#include "ui/screen.h"

#include <QHash>
#include <QPointer>
#include <QString>

#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace ui {
class FieldBinder;
class ImageField;
class LookupCombo;
} // namespace ui

namespace shell {

// The company configuration table of the suite module the session runs as: "FaturCfg",
// "EstoqCfg", "EscriCfg" or "ContCfg"; "ESTOQCFG.DB" for any other module, this one included.
QString tabelaConfiguracao(const QString &modulo);

// The municipality lookup, which writes the chosen code into the field. The lookup dialog
// lives above the shell, so the program hands it over at start-up.
using PesquisaMunicipio = std::function<void(QLineEdit *target)>;
void setPesquisaMunicipio(PesquisaMunicipio search);

// The current company's own data, tax settings, accounting signature and logo. The screen is
// in editing from the moment it opens: the company row, its complementary row and its
// configuration row, each under its record lock, until Gravar saves all three or Cancelar (or
// the close box) drops the changes. Opening and saving are guarded by operation passwords.
class TFoCadFilial final : public ui::Screen
{
    Q_OBJECT
public:
    explicit TFoCadFilial(QWidget *parent = nullptr);
    ~TFoCadFilial() override;

    // Handlers, by the controls' names.
    void BotaoPesquisaMunicipioClick();
    void Button3Click(); // Escolher Logo
    void Button4Click(); // Salvar Logo
    void Button5Click(); // Limpar Logo
    void BotaoGravarClick();
    void BotaoCancelarClick();

    // The company configuration row.
    store::Table TConf;

    // The text editor of a field of the screen ("NOME", "SpedCTB_Nire"...), by the field's
    // name; null when the screen has none.
    QLineEdit *editor(const QString &field) const { return m_editors.value(field.toLower()); }

    QTabWidget *PageControl1 = nullptr;
    QWidget *TabCadastro = nullptr;
    QWidget *TabTributacao = nullptr;
    QWidget *TabContabil = nullptr;
    QWidget *TabEfd = nullptr;
    QLineEdit *DbeCodMunicipio = nullptr;
    QPushButton *BotaoPesquisaMunicipio = nullptr;
    QCheckBox *DbcTermServ = nullptr;
    QCheckBox *DbcFechaCaixa = nullptr;
    QCheckBox *DbcMaoObra = nullptr;
    QCheckBox *DbcUsaMetrCub = nullptr;
    QCheckBox *DbcSimples = nullptr;
    ui::ImageField *DBI_LOGO = nullptr;
    QPushButton *Button3 = nullptr;
    QPushButton *Button4 = nullptr;
    QPushButton *Button5 = nullptr;
    ui::LookupCombo *JvDBComboBox1 = nullptr; // tax regime code
    ui::LookupCombo *DblIndNatPessJur = nullptr;
    ui::LookupCombo *DblAtivPredom = nullptr;
    QPushButton *BotaoGravar = nullptr;
    QPushButton *BotaoCancelar = nullptr;

private:
    void FormShow() override;
    void FormClose() override;
    void buildCadastro();
    void buildTributacao();
    void buildContabil();
    void buildEfd();
    QLineEdit *line(ui::FieldBinder *binder, QWidget *page, const QString &field, int chars);
    QLineEdit *date(ui::FieldBinder *binder, QWidget *page, const QString &field);
    QCheckBox *check(QWidget *page, const char *name, const QString &caption, const QString &field,
                     const QVariant &checked, const QVariant &unchecked);
    bool editaLinhas();
    bool editaConfiguracao();
    bool gravaLinhas();
    void desiste();

    ui::FieldBinder *m_filial = nullptr;
    ui::FieldBinder *m_complemento = nullptr;
    ui::FieldBinder *m_conf = nullptr;
    QHash<QString, QLineEdit *> m_editors; // by lower-case field name
};
inline QPointer<TFoCadFilial> FoCadFilial;

} // namespace shell
