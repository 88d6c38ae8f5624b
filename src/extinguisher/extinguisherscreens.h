#pragma once

#include "extinguisher/alteranumordem.h"
#include "extinguisher/avisosvencimento.h"
#include "extinguisher/cadequipamentos.h"
#include "extinguisher/consultaextintores.h"
#include "extinguisher/equipdiversos.h"
#include "extinguisher/lookupscreens.h"
#include "extinguisher/relcargasvencidas.h"
#include "extinguisher/relconsumopo.h"
#include "extinguisher/relcontroleselosinmetro.h"
#include "extinguisher/relmemorial.h"
#include "extinguisher/relrevisaoindivext.h"

namespace extinguisher {

// Makes the screens above known to the menu.
void registerExtinguisherScreens();

} // namespace extinguisher
