#pragma once

#include "partners/atualizacodmunicipio.h"
#include "partners/cadastroclifor.h"
#include "partners/limitecodigo.h"
#include "partners/confirmacaptcha.h"
#include "partners/pesquisaclifor.h"
#include "ui/screen.h"

#include <QPointer>

namespace partners {

// Makes the screens above known to the menu.
void registerPartnerScreens();

} // namespace partners
