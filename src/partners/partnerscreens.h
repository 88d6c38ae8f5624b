#pragma once

#include "partners/atualizacodmunicipio.h"
#include "partners/cadastroclifor.h"
#include "partners/limitecodigo.h"
#include "partners/pesquisaclifor.h"
#include "ui/screen.h"

#include <QPointer>

namespace partners {

// Screens of the client and supplier registry; each grows into its own file as it is built.

class TfoConfirmaCaptcha final : public ui::Screen
{
    Q_OBJECT
public:
    explicit TfoConfirmaCaptcha(QWidget *parent = nullptr);
};
inline QPointer<TfoConfirmaCaptcha> foConfirmaCaptcha;

// Makes the screens above known to the menu.
void registerPartnerScreens();

} // namespace partners
