/*
 * Turns label records into print output in one of two ways. The first is A4 sheets of prepared
 * pages, each label a QR code with six text lines beside it. The second is ZPL commands for a
 * thermal printer. For sheets, labelSheet gives the geometry and layOutLabels encodes each code
 * and places it by position across pages, with addLabel building its band. For ZPL,
 * readZplSettings reads size, resolution and output from the settings section, zplLabels emits one
 * ^XA…^XZ block per label, and sendZpl writes it to a port or file or submits it as a raw job to a
 * print queue.
 */
#include "printing/labels.h"

#include "printing/documentfile.h"
#include "printing/qrcode.h"
#include "printing/textoutput.h"
#include "shell/config.h"

#include <QDir>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>

namespace printing {

namespace {

// The settings section read by readMillimetres, readZplSettings and sendZpl; it is also named in
// their error messages.
const QString section = QStringLiteral("Etiquetas");

// Common A4 label stocks: 3 × 7, 2 × 7 and 5 × 13 labels, centred on the sheet.
LabelSheet sheetOf(int columns, int rows, double width, double height, double gap)
{
    LabelSheet sheet;
    sheet.columns = columns;
    sheet.rows = rows;
    sheet.width = width;
    sheet.height = height;
    sheet.pitchX = width + gap;
    sheet.pitchY = height;
    // Centres the row of labels and gaps on the 210 mm width; for 3 × 63.5 with 2.54 gaps the row
    // is 195.58 mm, so left is 7.21. Rows touch, since pitchY equals the height: 7 × 38.1 = 266.7
    // gives a top of 15.15.
    sheet.left = (210.0 - (columns * width + (columns - 1) * gap)) / 2;
    sheet.top = (297.0 - rows * height) / 2;
    return sheet;
}

// One label: the code on the left, filling the height, and six lines of text beside it in a
// size the label's width allows.
void addLabel(PreparedPage &page, const QRectF &box, const LabelRecord &label, const QrCode &qr)
{
    PreparedBand band;
    band.kind = BandKind::Detail;
    band.name = LabelElement::band;
    band.box = box;

    // A 5% margin with a 1 mm floor: 1.905 mm on a 38.1 mm label.
    const double margin = std::max(1.0, box.height() * 0.05);
    // Two modules of white above and below at least, so that the codes of labels one under
    // the other are read apart.
    const double side = std::min(box.height() * qr.size() / (qr.size() + 4.0), box.width() * 0.45);
    const double module = side / qr.size();
    const QPointF corner(box.left() + std::max(margin, 2 * module),
                         box.top() + (box.height() - side) / 2);
    // Each dark run is one module high and run.width() modules long, so a whole run becomes a
    // single rectangle.
    for (const QRect &run : qr.darkRuns()) {
        band.fills.append(QRectF(corner.x() + run.x() * module, corner.y() + run.y() * module,
                                 run.width() * module, module));
    }

    // Two modules of white between the code and the texts: enough for the scanners.
    const double textLeft = corner.x() + side + std::max(margin * 1.5, 2 * module);
    const double textWidth = box.right() - margin - textLeft;
    // The height inside the margins is split into six equal slots, one per text line.
    const double lineRoom = (box.height() - 2 * margin) / 6;
    // 0.3528 mm is one point and 1.25 is a line-spacing factor. Continuing the 63.5 × 38.1
    // example, textWidth is 27.88, giving 6.97, and lineRoom 5.715 gives 12.96; the smaller,
    // clamped to 5–9 and floored, is 6 points.
    const double points =
        std::floor(std::clamp(std::min(textWidth / 4, lineRoom / (0.3528 * 1.25)), 5.0, 9.0));
    ReportFont plain{QString(), points, false};
    ReportFont bold{QString(), points, true};
    // With no order number the caption takes the fourth line instead.
    const QString order =
        label.order.isEmpty() ? label.caption : QStringLiteral("Nº Ordem: ") + label.order;
    const QList<std::tuple<QString, QString, ReportFont>> lines = {
        {LabelElement::company, label.company, bold},
        {LabelElement::client, label.client, plain},
        {LabelElement::building, label.building, plain},
        {LabelElement::order, order, bold},
        {LabelElement::type, label.type, plain},
        {LabelElement::cylinder,
         label.cylinder.isEmpty() ? QString() : QStringLiteral("Cilindro: ") + label.cylinder,
         plain},
    };
    double top = box.top() + margin;
    // Empty texts are still added and still take their slot, so every line keeps the same place on
    // every label.
    for (const auto &[name, text, font] : lines) {
        // The box is capped at the slot height so that boxes never overlap, while top always
        // advances by a whole slot.
        const double height = std::min(lineSpacing(font), lineRoom);
        PreparedText printed;
        printed.name = name;
        // Names longer than the label are cut, never run into the next label.
        printed.text = fitText(text, textWidth, font);
        printed.box = QRectF(textLeft, top, textWidth, height);
        printed.alignment = Qt::AlignLeft | Qt::AlignVCenter;
        printed.font = font;
        band.texts.append(printed);
        top += lineRoom;
    }
    page.bands.append(band);
}

// Millimetres from the settings: a decimal comma is accepted as the users write it.
store::Result readMillimetres(const QString &key, double defaultValue, double &out)
{
    const QString text = shell::configValue(section, key);
    // An unset key takes the default; a set one must parse and lie in 10–300 mm, or the whole read
    // fails with the key's wrong-value message.
    if (text.isEmpty()) {
        out = defaultValue;
        return {};
    }
    bool ok = false;
    // "50,8" becomes "50.8" and reads as 50.8.
    const double value = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok || value < 10 || value > 300)
        return store::Result::failure(shell::configWrongValue(section, key, text));
    out = value;
    return {};
}

int dots(double millimetres, int dpi)
{
    // Rounded to the nearest dot: 50.8 mm at 203 dpi is 406 dots.
    return int(std::lround(millimetres * dpi / 25.4));
}

// A text of a ZPL field: '^' and '~' would start commands and '_' is the escape itself, so
// they go as hexadecimal (the field is marked ^FH); line breaks become blanks.
QByteArray zplText(const QString &text)
{
    QByteArray out;
    // simplified() turns line breaks and runs of blanks into single blanks. Bytes of multibyte
    // UTF-8 characters never equal the three special ones, so they pass unchanged. For example
    // "A_B" becomes "A_5FB".
    for (const char c : text.simplified().toUtf8()) {
        if (c == '^' || c == '~' || c == '_')
            out += '_' + QByteArray::number(uchar(c), 16).toUpper();
        else
            out += c;
    }
    return out;
}

} // namespace

bool parseLabelModel(const QString &text, LabelModel &model)
{
    // Matching ignores case and surrounding blanks, so " ZPL " selects Zpl; on no match model is
    // left as it was.
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("21"))
        model = LabelModel::Sheet21;
    else if (t == QLatin1String("14"))
        model = LabelModel::Sheet14;
    else if (t == QLatin1String("65"))
        model = LabelModel::Sheet65;
    else if (t == QLatin1String("zpl"))
        model = LabelModel::Zpl;
    else
        return false;
    return true;
}

QString labelModelName(LabelModel model)
{
    switch (model) {
    case LabelModel::Sheet21:
        return QStringLiteral("A4 - 21 etiquetas (63,5 x 38,1 mm)");
    case LabelModel::Sheet14:
        return QStringLiteral("A4 - 14 etiquetas (99,1 x 38,1 mm)");
    case LabelModel::Sheet65:
        return QStringLiteral("A4 - 65 etiquetas (38,1 x 21,2 mm)");
    case LabelModel::Zpl:
        return QStringLiteral("Impressora térmica (ZPL)");
    }
    // Reached only by a value outside the enumerators.
    return {};
}

QRectF LabelSheet::labelBox(int position) const
{
    // Positions are zero-based and row-major: position 4 with 3 columns is row 1, column 1.
    const int row = position / columns;
    const int column = position % columns;
    return QRectF(left + column * pitchX, top + row * pitchY, width, height);
}

LabelSheet labelSheet(LabelModel model)
{
    switch (model) {
    case LabelModel::Sheet14:
        return sheetOf(2, 7, 99.1, 38.1, 2.5);
    case LabelModel::Sheet65:
        return sheetOf(5, 13, 38.1, 21.2, 2.5);
    case LabelModel::Sheet21:
    case LabelModel::Zpl:
        break;
    }
    // Sheet21 and Zpl both get the 3 × 7 geometry.
    return sheetOf(3, 7, 63.5, 38.1, 2.54);
}

store::Result layOutLabels(const QList<LabelRecord> &labels, LabelModel model, int firstPosition,
                           PreparedReport &report)
{
    const LabelSheet sheet = labelSheet(model);
    // Zpl is refused here with the same position message, whose bound is the 3 × 7 sheet's 21.
    if (model == LabelModel::Zpl || firstPosition < 1 || firstPosition > sheet.count()) {
        return store::Result::failure(
            QStringLiteral("A posição inicial deve estar entre 1 e %1!").arg(sheet.count()));
    }
    // The report is reset before any label is laid, so a failing code returns with the labels
    // before it already placed.
    report = PreparedReport();
    report.pageSize = QPageSize(QPageSize::A4);
    report.orientation = QPageLayout::Portrait;
    report.title = QStringLiteral("Etiquetas");
    for (qsizetype i = 0; i < labels.size(); ++i) {
        const LabelRecord &label = labels.at(i);
        const QrCode qr = QrCode::encode(label.code.toUtf8());
        if (qr.isNull()) {
            return store::Result::failure(
                QStringLiteral("Não foi possível gerar o código da etiqueta %1.").arg(label.code));
        }
        // firstPosition skips labels already used on the first sheet. Starting at 20 on a 21-label
        // sheet, the third record gets position 21 and lands on page 1 at box 0, with pages
        // appended as needed.
        const qsizetype position = firstPosition - 1 + i;
        const qsizetype pageIndex = position / sheet.count();
        while (report.pages.size() <= pageIndex)
            report.pages.append(PreparedPage());
        addLabel(report.pages[pageIndex], sheet.labelBox(int(position % sheet.count())), label, qr);
    }
    return {};
}

store::Result readZplSettings(ZplSettings &settings)
{
    // Starts from the ZplSettings defaults, and the caller's settings are only replaced once every
    // read succeeds.
    ZplSettings read;
    if (const store::Result r =
            readMillimetres(QStringLiteral("LarguraMm"), read.width, read.width);
        !r)
        return r;
    if (const store::Result r =
            readMillimetres(QStringLiteral("AlturaMm"), read.height, read.height);
        !r)
        return r;
    if (const store::Result r = shell::configInteger(section, QStringLiteral("Dpi"), 203, read.dpi);
        !r)
        return r;
    // Only these four resolutions are accepted; any other value fails with the Dpi key's message.
    if (read.dpi != 152 && read.dpi != 203 && read.dpi != 300 && read.dpi != 600) {
        return store::Result::failure(
            shell::configWrongValue(section, QStringLiteral("Dpi"), QString::number(read.dpi)));
    }
    // May be empty; sendZpl is what rejects that.
    read.output = shell::configValue(section, QStringLiteral("Impressora"));
    settings = read;
    return {};
}

QByteArray zplLabels(const QList<LabelRecord> &labels, const ZplSettings &settings)
{
    const int width = dots(settings.width, settings.dpi);
    const int height = dots(settings.height, settings.dpi);
    // A 1.5 mm margin, at least 4 dots: 12 dots at 203 dpi.
    const int margin = std::max(dots(1.5, settings.dpi), 4);
    QByteArray out;
    for (const LabelRecord &label : labels) {
        const QrCode qr = QrCode::encode(label.code.toUtf8());
        // A code that cannot be encoded here is sized as 25 modules, since the printer encodes the
        // field itself.
        const int modules = qr.isNull() ? 25 : qr.size();
        // The printer draws the code itself; the magnification is its module size in dots.
        const int side = std::min(height - 2 * margin, width * 45 / 100);
        // For 406 × 203 dots at 203 dpi: side = min(179, 182) = 179, so the magnification is 179 /
        // 25 = 7 and codeSide is 175. That gives textLeft 213, textWidth 181 and lineRoom 29.
        const int magnification = std::clamp(side / modules, 1, 10);
        const int codeSide = magnification * modules;
        const int textLeft = margin + codeSide + 2 * magnification + margin;
        const int textWidth = std::max(width - textLeft - margin, 1);
        const int lineRoom = (height - 2 * margin) / 6;
        // Font 0 is about half as wide as high: room for some 22 characters a line, the
        // longer texts cut to the label.
        const int fontHeight = std::max(std::min(lineRoom * 9 / 10, textWidth * 2 / 22), 10);
        const int fits = std::max(textWidth * 2 / fontHeight, 1);
        out += "^XA\n^CI28\n";
        out += "^PW" + QByteArray::number(width) + "\n^LL" + QByteArray::number(height) + "\n";
        out += "^FO" + QByteArray::number(margin) + ',' + QByteArray::number(margin) + "^BQN,2," +
               QByteArray::number(magnification) + "^FDMA," + zplText(label.code) + "^FS\n";
        const QString order =
            label.order.isEmpty() ? label.caption : QStringLiteral("Nº Ordem: ") + label.order;
        const QStringList lines = {
            label.company,
            label.client,
            label.building,
            order,
            label.type,
            label.cylinder.isEmpty() ? QString() : QStringLiteral("Cilindro: ") + label.cylinder};
        // Empty lines emit no field but keep their slot, as on the sheets.
        int top = margin;
        for (const QString &line : lines) {
            if (!line.isEmpty()) {
                out += "^FO" + QByteArray::number(textLeft) + ',' + QByteArray::number(top) +
                       "^A0N," + QByteArray::number(fontHeight) + ',' +
                       QByteArray::number(fontHeight) + "^FH^FD" + zplText(line.left(fits)) +
                       "^FS\n";
            }
            top += lineRoom;
        }
        out += "^XZ\n";
    }
    return out;
}

store::Result sendZpl(const QByteArray &zpl, const QString &output)
{
    // The message points the user at the Impressora setting's place.
    if (output.trimmed().isEmpty()) {
        return store::Result::failure(
            QStringLiteral("Informe a impressora de etiquetas em %1.")
                .arg(shell::configPlace(section, QStringLiteral("Impressora"))));
    }
    TextOutputPlatform &platform = textOutputPlatform();
    // A port or file gets the bytes directly.
    if (!platform.isPrintQueue(output))
        return writeDocument(output, zpl);
    // A print queue takes a file: the labels go in one raw job.
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/etiquetas-XXXXXX.zpl"));
    if (!file.open() || file.write(zpl) != zpl.size() || !file.flush()) {
        return store::Result::failure(
            QStringLiteral("Não foi possível gravar o arquivo temporário das etiquetas."));
    }
    // Closed so the whole job is on disk before it is submitted; the temporary file is removed
    // when it goes out of scope, after sendRaw returns.
    file.close();
    QString error;
    if (!platform.sendRaw(output, file.fileName(), &error)) {
        return store::Result::failure(
            QStringLiteral("A impressora %1 não aceitou as etiquetas: %2").arg(output, error));
    }
    return {};
}

} // namespace printing
