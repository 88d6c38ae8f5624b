#pragma once

#include "ui/screen.h"

#include <QPointer>

namespace extinguisher {

// The registries of the lists an extinguisher points to: buildings, brands, models, types.
class TFoCadPredio final : public ui::Screen
{
    Q_OBJECT
public:
    explicit TFoCadPredio(QWidget *parent = nullptr);
};
inline QPointer<TFoCadPredio> FoCadPredio;

class TFoCadMarca final : public ui::Screen
{
    Q_OBJECT
public:
    explicit TFoCadMarca(QWidget *parent = nullptr);
};
inline QPointer<TFoCadMarca> FoCadMarca;

class TFoCadModelo final : public ui::Screen
{
    Q_OBJECT
public:
    explicit TFoCadModelo(QWidget *parent = nullptr);
};
inline QPointer<TFoCadModelo> FoCadModelo;

class TFoCadTipo final : public ui::Screen
{
    Q_OBJECT
public:
    explicit TFoCadTipo(QWidget *parent = nullptr);
};
inline QPointer<TFoCadTipo> FoCadTipo;

} // namespace extinguisher
