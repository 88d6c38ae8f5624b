/*
 * Draws a five-character code chosen from kAlfabeto onto a filled background. Only the first four
 * characters are painted, 40 pixels apart, each with a random size, colour and vertical offset and
 * followed by two chained random strokes. All randomness comes from the sorteio calls in a fixed
 * order, so a scripted source reproduces both the code and the picture. The QLabel overload draws
 * on an RGB32 image of the label's size and shows it as the label's pixmap.
 */
#include "services/geracaptcha.h"

#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QRandomGenerator>

namespace services {

namespace {

constexpr QLatin1StringView
    kAlfabeto("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz1234567890");
constexpr int kTamanhoCodigo = 5;
constexpr int kDesenhados = 4;
constexpr int kPrimeiraColuna = 10;
constexpr int kPassoColuna = 40;
constexpr int kDesvioLinha = 6;
constexpr int kTamanhoFonte = 15;
constexpr int kVariacaoFonte = 20;
constexpr int kLimiteCor = 0x5B8CF1;
constexpr int kFundo = 0xF7F8F9;
constexpr int kLarguraTraco = 3;
constexpr int kLimiteX = 250;
constexpr int kLimiteY = 200;

// Colours are numbered as Windows does: red in the low byte, blue in the high one.
QColor corWindows(int valor)
{
    return QColor(valor & 0xFF, (valor >> 8) & 0xFF, (valor >> 16) & 0xFF);
}

} // namespace

Sorteio sorteioPadrao()
{
    return [](int limite) { return int(QRandomGenerator::global()->bounded(limite)); };
}

QString GeraCaptcha(QImage &imagem, const Sorteio &sorteio)
{
    imagem.fill(corWindows(kFundo));
    QString codigo;
    // kAlfabeto holds 62 characters, so each draw asks for an index from 0 to 61.
    for (int i = 0; i < kTamanhoCodigo; ++i)
        codigo += kAlfabeto.at(sorteio(int(kAlfabeto.size())));

    QPainter pintor(&imagem);
    QPoint caneta(0, 0);
    int coluna = kPrimeiraColuna;
    for (const QChar letra : QStringView(codigo).left(kDesenhados)) {
        QFont fonte(QStringLiteral("Times New Roman"));
        fonte.setBold(true);
        // The point size ranges from 15 to 34.
        fonte.setPointSize(kTamanhoFonte + sorteio(kVariacaoFonte));
        pintor.setFont(fonte);
        pintor.setPen(corWindows(sorteio(kLimiteCor)));
        const int linha = sorteio(kDesvioLinha);
        // The row is the top of the text; writing leaves the pen where the character ends.
        const QFontMetrics medidas = pintor.fontMetrics();
        // drawText places text by its baseline, so the ascent is added to put the character's top
        // at the drawn row.
        pintor.drawText(coluna, linha + medidas.ascent(), letra);
        caneta = QPoint(coluna + medidas.horizontalAdvance(letra), linha);
        coluna += kPassoColuna;

        // The strokes get their own colour draw, separate from the character's.
        pintor.setPen(QPen(corWindows(sorteio(kLimiteCor)), kLarguraTraco));
        for (int traco = 0; traco < 2; ++traco) {
            const int x = sorteio(kLimiteX); // drawn before y: a given source stays in step
            const QPoint ponto(x, sorteio(kLimiteY));
            // Each stroke starts where the previous one ended. The first starts at the character's
            // end, so the two strokes form a connected path.
            pintor.drawLine(caneta, ponto);
            caneta = ponto;
        }
    }
    return codigo;
}

QString GeraCaptcha(QLabel *imagem, const Sorteio &sorteio)
{
    QImage desenho(imagem->size(), QImage::Format_RGB32);
    const QString codigo = GeraCaptcha(desenho, sorteio);
    imagem->setPixmap(QPixmap::fromImage(desenho));
    return codigo;
}

} // namespace services
