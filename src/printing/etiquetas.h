#pragma once

#include "printing/labels.h"

#include <QDialog>
#include <QList>
#include <QPointer>

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace printing {

// Prints labels: the user picks the label stock (an A4 sheet, or the thermal printer), the
// first free position of a partly used sheet, and previews, prints or saves them.
class TfoEtiquetas final : public QDialog
{
    Q_OBJECT
public:
    explicit TfoEtiquetas(const QList<LabelRecord> &labels, QWidget *parent = nullptr);

    LabelModel model() const;
    void setModel(LabelModel model);

    // Handlers, by the controls' names.
    void cbModeloChange();
    void btVisualizarClick(); // preview, from which the user prints
    void btImprimirClick();   // thermal printer: straight to it
    void btArquivoClick();    // PDF of the sheets, or the ZPL file

    QLabel *lbQuantidade = nullptr;
    QComboBox *cbModelo = nullptr;
    QSpinBox *edPosicao = nullptr;
    QPushButton *btVisualizar = nullptr;
    QPushButton *btImprimir = nullptr;
    QPushButton *btArquivo = nullptr;
    QPushButton *btFechar = nullptr;

private:
    bool sheets(PreparedReport &report);

    QList<LabelRecord> m_labels;
};
inline QPointer<TfoEtiquetas> foEtiquetas;

// The one way the screens print labels: shows the label dialog for them; nothing to print
// gets a message instead.
void imprimeEtiquetas(const QList<LabelRecord> &labels, QWidget *parent = nullptr);

} // namespace printing
