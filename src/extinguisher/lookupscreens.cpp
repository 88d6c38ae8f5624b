#include "extinguisher/lookupscreens.h"

namespace extinguisher {

TFoCadPredio::TFoCadPredio(QWidget *parent)
    : ui::Screen(QStringLiteral("FoCadPredio"), QStringLiteral("Cadastro de Predios"), parent)
{}

TFoCadMarca::TFoCadMarca(QWidget *parent)
    : ui::Screen(QStringLiteral("FoCadMarca"), QStringLiteral("Cadastro de Marcas"), parent)
{}

TFoCadModelo::TFoCadModelo(QWidget *parent)
    : ui::Screen(QStringLiteral("FoCadModelo"), QStringLiteral("Cadastro de Modelos"), parent)
{}

TFoCadTipo::TFoCadTipo(QWidget *parent)
    : ui::Screen(QStringLiteral("FoCadTipo"), QStringLiteral("Cadastro de Tipos"), parent)
{}

} // namespace extinguisher
