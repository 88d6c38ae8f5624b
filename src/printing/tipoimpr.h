#pragma once

#include <QDialog>
#include <QPointer>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPrintDialog;
class QPushButton;
class QRadioButton;

namespace printing {

class L_Impres;

// Lines per page the dialog proposes: 66 in text mode; in graphic mode by pitch and
// orientation.
int linhasPorPagina(bool grafico, bool compactada, bool retrato);

// Reads the print directories (the maker's ini file, the program's own ini file and the
// company parameter "DirImpTmp") into the session's DiretorioImpressao and
// DiretorioImpressaoTS.
void LeConfigImpressao();

// The folder "beside the program": the user's configuration folder of the application.
QString programFolder();

// The print destination dialog: text or graphic printing, pitch, orientation, lines per page
// and the printer, written to the print settings of the text report engine when the user
// presses OK, its only way out.
class TfoTipoImpr final : public QDialog
{
    Q_OBJECT
public:
    explicit TfoTipoImpr(QWidget *parent = nullptr);

    // The engine whose settings the dialog shows and sets; the program's one by default.
    void setImpres(L_Impres &impres) { m_impres = &impres; }

    void FormShow();
    void rbTextoClick();
    void rbGraficoClick();
    void rbRetratoClick();
    void rbPaisagemClick();
    void rbCompactaClick();
    void rbNormalClick();
    void ComboBox1Change();
    void ComboBox1Enter();
    void LblMostraTsClick();
    void Button1Click();

    QGroupBox *GroupBox1 = nullptr; // mode and lines per page
    QRadioButton *rbGrafico = nullptr;
    QRadioButton *rbTexto = nullptr;
    QLineEdit *MaskEdit1 = nullptr;
    QGroupBox *GroupBox2 = nullptr; // pitch
    QRadioButton *rbCompacta = nullptr;
    QRadioButton *rbNormal = nullptr;
    QGroupBox *GroupBox3 = nullptr; // orientation, graphic mode only
    QRadioButton *rbRetrato = nullptr;
    QRadioButton *rbPaisagem = nullptr;
    QComboBox *ComboBox1 = nullptr; // printers, then "BROWSER" and "VISUALIZAR"
    QComboBox *ComboBox2 = nullptr; // hidden: the output name of each printer
    QLabel *LblMostraTs = nullptr;
    QLabel *lDirImpress = nullptr;
    QPushButton *Button1 = nullptr;
    QPrintDialog *PrintDialog1 = nullptr; // made on first use

public Q_SLOTS:
    // The dialog has no cancel: Escape and the window's close do nothing.
    void reject() override {}

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void checkOrientation();
    void showProposedLines();
    void choosePrinter();
    L_Impres &engine() const;

    L_Impres *m_impres = nullptr;
    bool m_filling = false; // the lists are being filled: no change handling
};
inline QPointer<TfoTipoImpr> foTipoImpr;

} // namespace printing
