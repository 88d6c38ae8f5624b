#include "extinguisher/equipdiversos.h"

namespace extinguisher {

TfoCadEquipDiversos::TfoCadEquipDiversos(QWidget *parent)
    : ui::Screen(QStringLiteral("foCadEquipDiversos"), QStringLiteral("Cadastro de Materiais"),
                 parent)
{}

} // namespace extinguisher
