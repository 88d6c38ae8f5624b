/*
 * Turns a byte string into a square grid of dark and light modules with the libqrencode encoder,
 * and splits each row's dark modules into horizontal runs so that few shapes need drawing.
 */
#include "printing/qrcode.h"

#include <qrencode.h>

namespace printing {

QrCode QrCode::encode(const QByteArray &text)
{
    QrCode code;
    if (text.isEmpty())
        return code;
    // Version 0: the smallest that holds the text; case kept as given.
    QRcode *made = QRcode_encodeString(text.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (!made)
        return code;
    code.m_size = made->width;
    code.m_dark.resize(size_t(made->width) * size_t(made->width));
    for (size_t i = 0; i < code.m_dark.size(); ++i)
        code.m_dark[i] = (made->data[i] & 1) != 0;
    QRcode_free(made);
    return code;
}

QList<QRect> QrCode::darkRuns() const
{
    QList<QRect> runs;
    for (int y = 0; y < m_size; ++y) {
        int x = 0;
        while (x < m_size) {
            if (!isDark(x, y)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < m_size && isDark(x, y))
                ++x;
            // Three dark modules from x = 4 on row 2 give QRect(4, 2, 3, 1).
            runs.append(QRect(start, y, x - start, 1));
        }
    }
    return runs;
}

} // namespace printing
