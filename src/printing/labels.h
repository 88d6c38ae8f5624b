#pragma once

#include "printing/preparedreport.h"
#include "store/result.h"

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QString>

namespace printing {

// One adhesive label: the code it carries and the texts printed beside it.
struct LabelRecord
{
    QString code;    // the QR code's content
    QString company; // the company's short name
    QString client;  // cut to the label's width when printed
    QString building;
    QString order; // "Nº Ordem"; empty for a loose cylinder
    QString type;  // type / capacity
    QString cylinder;
    QString caption; // beside the code instead of "Nº Ordem" (a loose cylinder's number)
};

// The label stock: A4 sheets of 21, 14 or 65 labels, or a thermal printer's roll in ZPL.
enum class LabelModel { Sheet21, Sheet14, Sheet65, Zpl };

// "21", "14", "65" or "zpl"; false for anything else.
bool parseLabelModel(const QString &text, LabelModel &model);
QString labelModelName(LabelModel model); // what the choice lists show

// Where the labels of an A4 sheet lie, in millimetres from the paper's top-left corner.
struct LabelSheet
{
    int columns = 0;
    int rows = 0;
    double width = 0; // one label
    double height = 0;
    double left = 0; // the first label's corner
    double top = 0;
    double pitchX = 0; // from one label's left edge to the next
    double pitchY = 0;
    int count() const { return columns * rows; }
    // The label at a position counted from 0, row after row.
    QRectF labelBox(int position) const;
};
LabelSheet labelSheet(LabelModel model); // a sheet model only

// The texts of a label are read from the printed page by these names.
namespace LabelElement {
inline const QString band = QStringLiteral("Etiqueta");
inline const QString company = QStringLiteral("Empresa");
inline const QString client = QStringLiteral("Cliente");
inline const QString building = QStringLiteral("Predio");
inline const QString order = QStringLiteral("Ordem");
inline const QString type = QStringLiteral("Tipo");
inline const QString cylinder = QStringLiteral("Cilindro");
} // namespace LabelElement

// The labels laid on A4 sheets, the first on the given position of the first sheet (1 for a
// new sheet; a partly used sheet starts further on), the next sheets from their first
// position. Each label is a band named "Etiqueta" whose box is the label; its code is drawn as
// squares. A position outside the sheet or a code too long for a QR code is refused.
store::Result layOutLabels(const QList<LabelRecord> &labels, LabelModel model, int firstPosition,
                           PreparedReport &report);

// The label of a thermal printer: size and resolution, from the installation's settings.
struct ZplSettings
{
    double width = 50;  // millimetres
    double height = 30; // millimetres
    int dpi = 203;      // dots per inch: 203, 300 or 600
    QString output;     // print queue, device or file the labels go to
};
// Reads section [Etiquetas] of ConfigNorvak.ini (LarguraMm, AlturaMm, Dpi, Impressora); a
// wrong value gets a message naming the section and key.
store::Result readZplSettings(ZplSettings &settings);

// The labels as ZPL, one ^XA … ^XZ format per label, texts in UTF-8 with the characters that
// would start a ZPL command written as hexadecimal escapes.
QByteArray zplLabels(const QList<LabelRecord> &labels, const ZplSettings &settings);

// Sends ZPL to the thermal printer: through the raw print queue of that name, or written to
// the device or file.
store::Result sendZpl(const QByteArray &zpl, const QString &output);

} // namespace printing
