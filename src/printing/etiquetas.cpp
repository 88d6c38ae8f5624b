/*
 * Runs the label dialog, where the user picks a stock and the first free position of a partly used
 * sheet, then previews the labels, sends them to the thermal printer or saves a file.
 * cbModeloChange() keeps the controls in step with the chosen stock, and every action reads the
 * stock back from the combo's item data. Sheet stocks go through sheets() into a PreparedReport
 * for the preview and the PDF writer. The thermal stock becomes ZPL, with its settings read again
 * on each action.
 */
#include "printing/etiquetas.h"

#include "printing/documentfile.h"
#include "printing/reportpreview.h"
#include "store/prompt.h"
#include "ui/formlayout.h"
#include "ui/named.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace printing {

using ui::button;
using ui::named;

TfoEtiquetas::TfoEtiquetas(const QList<LabelRecord> &labels, QWidget *parent)
    : QDialog(parent), m_labels(labels)
{
    setObjectName(QStringLiteral("foEtiquetas"));
    setWindowTitle(QStringLiteral("Etiquetas com Código QR"));
    lbQuantidade = named(new QLabel(this), "lbQuantidade");
    lbQuantidade->setText(labels.size() == 1 ? QStringLiteral("1 etiqueta")
                                             : QStringLiteral("%1 etiquetas").arg(labels.size()));
    cbModelo = named(new QComboBox(this), "cbModelo");
    // Each item carries its LabelModel as an int, which model() casts back, so the order of the
    // items does not matter.
    for (const LabelModel model :
         {LabelModel::Sheet21, LabelModel::Sheet14, LabelModel::Sheet65, LabelModel::Zpl})
        cbModelo->addItem(labelModelName(model), int(model));
    edPosicao = named(new QSpinBox(this), "edPosicao");
    edPosicao->setToolTip(QStringLiteral("Primeira posição livre da folha já usada, "
                                         "contada linha a linha a partir de 1"));
    btVisualizar = button("btVisualizar", QStringLiteral("Visualizar"), this);
    btImprimir = button("btImprimir", QStringLiteral("Imprimir"), this);
    btArquivo = button("btArquivo", QStringLiteral("Arq. PDF"), this);
    btFechar = button("btFechar", QStringLiteral("Fechar"), this);

    auto *fields = new QGridLayout;
    ui::addField(fields, 0, 0, QStringLiteral("Modelo"), cbModelo);
    ui::addField(fields, 1, 0, QStringLiteral("Posição inicial"), edPosicao);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbQuantidade);
    layout->addLayout(fields);
    layout->addLayout(ui::buttonRow({btVisualizar, btImprimir, btArquivo}, {btFechar}));

    connect(cbModelo, &QComboBox::currentIndexChanged, this, &TfoEtiquetas::cbModeloChange);
    connect(btVisualizar, &QPushButton::clicked, this, &TfoEtiquetas::btVisualizarClick);
    connect(btImprimir, &QPushButton::clicked, this, &TfoEtiquetas::btImprimirClick);
    connect(btArquivo, &QPushButton::clicked, this, &TfoEtiquetas::btArquivoClick);
    connect(btFechar, &QPushButton::clicked, this, &QDialog::accept);
    // Called once here so the first stock's range and buttons are set before the dialog shows.
    cbModeloChange();
}

LabelModel TfoEtiquetas::model() const
{
    return LabelModel(cbModelo->currentData().toInt());
}

void TfoEtiquetas::setModel(LabelModel model)
{
    cbModelo->setCurrentIndex(cbModelo->findData(int(model)));
}

void TfoEtiquetas::cbModeloChange()
{
    const bool thermal = model() == LabelModel::Zpl;
    // A roll has no positions; a sheet's positions run from 1 to its number of labels.
    edPosicao->setEnabled(!thermal);
    // Setting the range also clamps the current value: a position of 40 chosen on a larger sheet
    // becomes that sheet's last position when a smaller sheet is picked.
    if (!thermal)
        edPosicao->setRange(1, labelSheet(model()).count());
    btVisualizar->setEnabled(!thermal);
    // Print is enabled only for the thermal stock; sheets are printed from the preview.
    btImprimir->setEnabled(thermal);
    btArquivo->setText(thermal ? QStringLiteral("Arq. ZPL") : QStringLiteral("Arq. PDF"));
}

bool TfoEtiquetas::sheets(PreparedReport &report)
{
    if (const store::Result laid = layOutLabels(m_labels, model(), edPosicao->value(), report);
        !laid) {
        prompt::error(laid.message());
        // The message is already shown; focus goes to the position field and the caller stops.
        edPosicao->setFocus();
        return false;
    }
    return true;
}

void TfoEtiquetas::btVisualizarClick()
{
    PreparedReport report;
    if (model() != LabelModel::Zpl && sheets(report))
        showPreview(std::move(report));
}

void TfoEtiquetas::btImprimirClick()
{
    // Does nothing for a sheet stock, for which the button is disabled anyway.
    if (model() != LabelModel::Zpl)
        return;
    ZplSettings settings;
    if (const store::Result read = readZplSettings(settings); !read) {
        prompt::error(read.message());
        return;
    }
    if (const store::Result sent = sendZpl(zplLabels(m_labels, settings), settings.output); !sent)
        prompt::error(sent.message());
}

void TfoEtiquetas::btArquivoClick()
{
    const bool thermal = model() == LabelModel::Zpl;
    const QString path = prompt::saveFileName(
        QStringLiteral("Salvar como"),
        thermal ? QStringLiteral("Etiquetas.zpl") : QStringLiteral("Etiquetas.Pdf"),
        thermal ? QStringLiteral("Arquivos ZPL (*.zpl)") : QStringLiteral("Arquivos PDF (*.pdf)"));
    if (path.isEmpty())
        return;
    store::Result saved;
    if (thermal) {
        ZplSettings settings;
        // The ZPL settings are read first, so a failed read leaves the chosen file untouched.
        saved = readZplSettings(settings);
        if (saved)
            saved = writeDocument(path, zplLabels(m_labels, settings));
    } else {
        PreparedReport report;
        if (!sheets(report))
            return;
        saved = report.savePdf(path);
    }
    if (!saved)
        prompt::error(saved.message());
}

void imprimeEtiquetas(const QList<LabelRecord> &labels, QWidget *parent)
{
    if (labels.isEmpty()) {
        prompt::information(QStringLiteral("Não há etiquetas a imprimir."));
        return;
    }
    // The dialog is held in the global foEtiquetas only while shown and is deleted afterwards. If
    // it is already gone, the QPointer is null and the delete does nothing.
    foEtiquetas = new TfoEtiquetas(labels, parent);
    prompt::showModal(foEtiquetas);
    delete foEtiquetas.data();
}

} // namespace printing
