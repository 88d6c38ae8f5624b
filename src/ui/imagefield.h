#pragma once

#include "store/result.h"

#include <QByteArray>
#include <QImage>
#include <QLabel>

namespace ui {

// A picture kept as the bytes of its file (a blob field), drawn scaled to fit the control
// with its proportions kept. Bytes that are no picture show nothing but are kept as they are.
class ImageField : public QLabel
{
    Q_OBJECT
public:
    explicit ImageField(QWidget *parent = nullptr);

    QByteArray imageData() const { return m_data; }
    bool isEmpty() const { return m_data.isEmpty(); }
    bool hasPicture() const { return !m_image.isNull(); }
    // Shows stored bytes; emits nothing.
    void setImageData(const QByteArray &data);

    // Reads a picture file; a file that cannot be read or holds no picture is refused with
    // its message and the shown picture stays. Emits imageChanged on success.
    store::Result loadFromFile(const QString &path);
    // Removes the picture; emits imageChanged.
    void clear();

Q_SIGNALS:
    // The picture was loaded or removed (not by setImageData).
    void imageChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showScaled();

    QByteArray m_data;
    QImage m_image;
};

} // namespace ui
