#pragma once

#include <QByteArray>
#include <QList>
#include <QRect>

#include <vector>

namespace printing {

// The modules of a QR code, error correction level M, as the maintained encoder makes them.
class QrCode
{
public:
    // An empty code when the text is too long for a QR code or the encoder fails.
    static QrCode encode(const QByteArray &text);

    bool isNull() const { return m_size == 0; }
    int size() const { return m_size; } // modules per side, without the quiet zone
    bool isDark(int x, int y) const { return m_dark[size_t(y * m_size + x)]; }
    // The dark modules, one rectangle per horizontal run, in modules: few shapes to draw.
    QList<QRect> darkRuns() const;

private:
    int m_size = 0;
    std::vector<bool> m_dark;
};

} // namespace printing
