#pragma once

#include "extinguisher/alteranumordem.h"
#include "extinguisher/cadequipamentos.h"
#include "extinguisher/consultaextintores.h"
#include "extinguisher/equipdiversos.h"
#include "extinguisher/lookupscreens.h"
#include "extinguisher/relcargasvencidas.h"
#include "extinguisher/relcontroleselosinmetro.h"
#include "extinguisher/relmemorial.h"
#include "extinguisher/relrevisaoindivext.h"
#include "ui/screen.h"

#include <QPointer>

namespace extinguisher {

// Screens of the extinguisher registry and reports; each grows into its own file as it is built.

class TfoRelConsumoPo final : public ui::Screen
{
    Q_OBJECT
public:
    explicit TfoRelConsumoPo(QWidget *parent = nullptr);
};
inline QPointer<TfoRelConsumoPo> foRelConsumoPo;

// Makes the screens above known to the menu.
void registerExtinguisherScreens();

} // namespace extinguisher
