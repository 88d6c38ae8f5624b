/*
 * Shows a picture held as raw bytes in a label and rescales it on each resize. setImageData,
 * loadFromFile and clear set the bytes and the decoded image together and redraw through
 * showScaled; only loadFromFile and clear emit imageChanged.
 */
#include "ui/imagefield.h"

#include <QFile>
#include <QPixmap>
#include <QResizeEvent>

namespace ui {

ImageField::ImageField(QWidget *parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::StyledPanel);
    // The picture follows the control's size, never the other way round.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    setMinimumSize(16, 16);
}

void ImageField::setImageData(const QByteArray &data)
{
    m_data = data;
    // Bytes that do not decode leave m_image null, so nothing is drawn while m_data still keeps
    // them.
    m_image = data.isEmpty() ? QImage() : QImage::fromData(data);
    showScaled();
}

store::Result ImageField::loadFromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return store::Result::failure(
            QStringLiteral("Não foi possível abrir o arquivo '%1'.").arg(path));
    const QByteArray data = file.readAll();
    const QImage image = QImage::fromData(data);
    if (image.isNull())
        return store::Result::failure(
            QStringLiteral("O arquivo '%1' não contém uma imagem válida.").arg(path));
    m_data = data;
    m_image = image;
    showScaled();
    Q_EMIT imageChanged();
    return {};
}

void ImageField::clear()
{
    m_data.clear();
    m_image = QImage();
    showScaled();
    Q_EMIT imageChanged();
}

void ImageField::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    showScaled();
}

void ImageField::showScaled()
{
    if (m_image.isNull()) {
        QLabel::clear();
        return;
    }
    const QSize room = contentsRect().size();
    // When the label has no content area yet, for example before layout, the old pixmap stays and
    // the next resize draws the picture.
    if (room.isEmpty())
        return;
    setPixmap(
        QPixmap::fromImage(m_image.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

} // namespace ui
