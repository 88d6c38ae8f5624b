#pragma once

#include "partners/confirmacaptcha.h"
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

class TfoPesquisaCliFor final : public ui::Screen
{
    Q_OBJECT
public:
    explicit TfoPesquisaCliFor(QWidget *parent = nullptr);
};
inline QPointer<TfoPesquisaCliFor> foPesquisaCliFor;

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
