#pragma once

#include "extinguisher/alteranumordem.h"
#include "extinguisher/cadequipamentos.h"
#include "extinguisher/consultaextintores.h"
#include "extinguisher/equipdiversos.h"
#include "extinguisher/lookupscreens.h"
#include "ui/screen.h"

#include <QPointer>

namespace extinguisher {

// Screens of the extinguisher registry and reports; each grows into its own file as it is built.


class TfoRelRevisaoIndivExt final : public ui::Screen
{
    Q_OBJECT
public:
    explicit TfoRelRevisaoIndivExt(QWidget *parent = nullptr);
};
inline QPointer<TfoRelRevisaoIndivExt> foRelRevisaoIndivExt;

class TfoRelCargasVencidas final : public ui::Screen
{
    Q_OBJECT
public:
    explicit TfoRelCargasVencidas(QWidget *parent = nullptr);
};
inline QPointer<TfoRelCargasVencidas> foRelCargasVencidas;

class TfoRelMemorial final : public ui::Screen
{
    Q_OBJECT
public:
    explicit TfoRelMemorial(QWidget *parent = nullptr);
};
inline QPointer<TfoRelMemorial> foRelMemorial;

class TfoRelConsumoPo final : public ui::Screen
{
    Q_OBJECT
public:
    explicit TfoRelConsumoPo(QWidget *parent = nullptr);
};
inline QPointer<TfoRelConsumoPo> foRelConsumoPo;

class TfoRelControleselosinmetro final : public ui::Screen
{
    Q_OBJECT
public:
    explicit TfoRelControleselosinmetro(QWidget *parent = nullptr);
};
inline QPointer<TfoRelControleselosinmetro> foRelControleselosinmetro;



// Makes the screens above known to the menu.
void registerExtinguisherScreens();

} // namespace extinguisher
