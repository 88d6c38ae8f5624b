#pragma once

#include <QString>

#include <functional>

class QImage;
class QLabel;

namespace services {

// A uniform random integer from 0 up to, not including, the bound. Tests give their own to
// draw a known code.
using Sorteio = std::function<int(int limite)>;

// The program's own source of random numbers.
Sorteio sorteioPadrao();

// Draws a random code of five characters as a distorted picture of the control's size and
// returns it. Only the first four characters are drawn: the confirmation asks for those.
QString GeraCaptcha(QLabel *imagem, const Sorteio &sorteio = sorteioPadrao());

// The same drawing on a picture, whose size it keeps.
QString GeraCaptcha(QImage &imagem, const Sorteio &sorteio = sorteioPadrao());

} // namespace services
