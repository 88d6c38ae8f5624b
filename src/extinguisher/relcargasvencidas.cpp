#include "extinguisher/relcargasvencidas.h"

namespace extinguisher {

TfoRelCargasVencidas::TfoRelCargasVencidas(QWidget *parent)
    : ui::Screen(QStringLiteral("foRelCargasVencidas"), QStringLiteral("Relatório de Vencimentos"), parent)
{}

} // namespace extinguisher
