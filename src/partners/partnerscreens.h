#pragma once

#include "partners/cadastroclifor.h"
#include "partners/limitecodigo.h"
#include "ui/screen.h"

#include <QPointer>

namespace partners {

// Screens of the client and supplier registry; each grows into its own file as it is built.

class TfoPesquisaCliFor final : public ui::Screen
{
    Q_OBJECT
public:
    explicit TfoPesquisaCliFor(QWidget *parent = nullptr);
};
inline QPointer<TfoPesquisaCliFor> foPesquisaCliFor;

class TfoConfirmaCaptcha final : public ui::Screen
{
    Q_OBJECT
public:
    explicit TfoConfirmaCaptcha(QWidget *parent = nullptr);
};
inline QPointer<TfoConfirmaCaptcha> foConfirmaCaptcha;

class TfoAtualizaCodMunicipio final : public ui::Screen
{
    Q_OBJECT
public:
    explicit TfoAtualizaCodMunicipio(QWidget *parent = nullptr);
};
inline QPointer<TfoAtualizaCodMunicipio> foAtualizaCodMunicipio;

// Makes the screens above known to the menu.
void registerPartnerScreens();

} // namespace partners
