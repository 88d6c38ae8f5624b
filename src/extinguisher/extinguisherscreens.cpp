/*
 * Registers each extinguisher screen with the shared screen registry under a type-style name, so
 * that the menu can open a screen by that name. The names are passed exactly as written, mixed
 * capitalisation included.
 */
#include "extinguisher/extinguisherscreens.h"

#include "ui/screenregistry.h"

namespace extinguisher {

void registerExtinguisherScreens()
{
    // All fourteen screens go into the single registry instance. This must run before the menu
    // asks for any of these names.
    ui::ScreenRegistry &registry = ui::ScreenRegistry::instance();
    registry.add(QStringLiteral("TfoCadEquipamentos"), foCadEquipamentos);
    registry.add(QStringLiteral("TfoCadEquipDiversos"), foCadEquipDiversos);
    registry.add(QStringLiteral("TFoCadPredio"), FoCadPredio);
    registry.add(QStringLiteral("TFoCadMarca"), FoCadMarca);
    registry.add(QStringLiteral("TFoCadModelo"), FoCadModelo);
    registry.add(QStringLiteral("TFoCadTipo"), FoCadTipo);
    registry.add(QStringLiteral("TfoRelRevisaoIndivExt"), foRelRevisaoIndivExt);
    registry.add(QStringLiteral("TfoRelCargasVencidas"), foRelCargasVencidas);
    registry.add(QStringLiteral("TfoRelMemorial"), foRelMemorial);
    registry.add(QStringLiteral("TfoRelConsumoPo"), foRelConsumoPo);
    registry.add(QStringLiteral("TfoRelControleselosinmetro"), foRelControleselosinmetro);
    registry.add(QStringLiteral("TfoConsultaExtintores"), foConsultaExtintores);
    registry.add(QStringLiteral("TfoAlteraNumOrdem"), foAlteraNumOrdem);
    registry.add(QStringLiteral("TfoAvisosVencimento"), foAvisosVencimento);
}

} // namespace extinguisher
