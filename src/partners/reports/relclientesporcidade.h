#pragma once

#include "partners/reports/clientsbycityreport.h"
#include "store/query.h"
#include "ui/screen.h"

#include <QPointer>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace ui {
class DatasetGrid;
}

namespace partners {

// The clients by city report: ranges of code, name and city, a state, and beside them, shown
// on demand, the chooser of the cities to print. Opened from the client registry.
class TfoRelClientesPorCidade final : public ui::Screen
{
    Q_OBJECT
public:
    // The screen's widths with the city chooser hidden and shown.
    static constexpr int NarrowWidth = 355;
    static constexpr int WideWidth = 845;

    explicit TfoRelClientesPorCidade(QWidget *parent = nullptr);

    void Btn_FiltroCidadesClick();
    void Btn_Sel_CidadeClick();
    void Button4Click();
    void Btn_Remove_CidadeClick();
    void Button5Click();
    void Button1Click();

    QLineEdit *Eft_CodInicial = nullptr;
    QLineEdit *Eft_CodFinal = nullptr;
    QLineEdit *Eft_NomeInicial = nullptr;
    QLineEdit *Eft_NomeFinal = nullptr;
    QLineEdit *Eft_CidadeInicial = nullptr;
    QLineEdit *Eft_CidadeFinal = nullptr;
    QLineEdit *Eft_UF = nullptr;
    QCheckBox *CheckBox2 = nullptr; // print inactive clients
    QCheckBox *CheckBox1 = nullptr; // a heading per state
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Btn_FiltroCidades = nullptr;
    QWidget *Panel2 = nullptr;      // the city chooser
    QGroupBox *GroupBox1 = nullptr; // "Cidades"
    QLineEdit *Eft_LocalizaCidade = nullptr;
    ui::DatasetGrid *DBGrid1 = nullptr;
    QPushButton *Btn_Sel_Cidade = nullptr;
    QPushButton *Button4 = nullptr;
    QPushButton *Btn_Remove_Cidade = nullptr;
    QPushButton *Button5 = nullptr;
    QGroupBox *GroupBox2 = nullptr; // "Cidades selecionadas para filtrar :"
    ui::DatasetGrid *DBGrid2 = nullptr;

    store::Query &Qcidades() { return m_report.cities(); }
    store::MemTable Tmp_cidades;
    ClientsByCityReport &report() { return m_report; }

protected:
    void FormShow() override;
    void FormClose() override;

private:
    bool chooserShown() const;
    void showChooser(bool shown);
    bool appendCity(const QString &city);
    QStringList chosenCities() const;

    ClientsByCityReport m_report;
    int m_narrowLeft = 0; // where the screen stood before the chooser was shown
};
inline QPointer<TfoRelClientesPorCidade> foRelClientesPorCidade;

} // namespace partners
