#pragma once

#include "partners/atualizacodmunicipio.h"
#include "partners/confirmacaptcha.h"
#include "partners/pesquisaclifor.h"
#include "ui/screen.h"

#include <QPointer>

namespace partners {

// Screens of the client and supplier registry; each grows into its own file as it is built.

class TFoCadastroCliFor final : public ui::Screen
{
    Q_OBJECT
public:
    explicit TFoCadastroCliFor(QWidget *parent = nullptr);
};
inline QPointer<TFoCadastroCliFor> FoCadastroCliFor;

class TLimiteCodigo final : public ui::Screen
{
    Q_OBJECT
public:
    explicit TLimiteCodigo(QWidget *parent = nullptr);
};
inline QPointer<TLimiteCodigo> LimiteCodigo;

// Makes the screens above known to the menu.
void registerPartnerScreens();

} // namespace partners
