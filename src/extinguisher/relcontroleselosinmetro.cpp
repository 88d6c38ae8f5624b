#include "extinguisher/relcontroleselosinmetro.h"

namespace extinguisher {

TfoRelControleselosinmetro::TfoRelControleselosinmetro(QWidget *parent)
    : ui::Screen(QStringLiteral("foRelControleselosinmetro"), QStringLiteral("Relatório de Controle de Selos da Inmetro"), parent)
{}

} // namespace extinguisher
