#include "extinguisher/alteranumordem.h"

namespace extinguisher {

TfoAlteraNumOrdem::TfoAlteraNumOrdem(QWidget *parent)
    : ui::Screen(QStringLiteral("foAlteraNumOrdem"),
                 QStringLiteral("Altera Número de Ordem dos Equipamentos"), parent)
{}

} // namespace extinguisher
