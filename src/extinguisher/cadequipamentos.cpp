#include "extinguisher/cadequipamentos.h"

namespace extinguisher {

TfoCadEquipamentos::TfoCadEquipamentos(QWidget *parent)
    : ui::Screen(QStringLiteral("foCadEquipamentos"), QStringLiteral("Cadastro de Equipamentos"), parent)
{}

} // namespace extinguisher
