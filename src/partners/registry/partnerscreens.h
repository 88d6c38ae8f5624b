#pragma once

#include "partners/registry/atualizacodmunicipio.h"
#include "partners/registry/cadastroclifor.h"
#include "partners/registry/limitecodigo.h"
#include "partners/registry/confirmacaptcha.h"
#include "partners/registry/pesquisaclifor.h"
#include "ui/screen.h"

#include <QPointer>

namespace partners {

// Makes the screens above known to the menu.
void registerPartnerScreens();

} // namespace partners
