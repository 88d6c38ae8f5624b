#pragma once

#include "extinguisher/lookupregistry.h"

#include <QPointer>

namespace extinguisher {

// The registries of the lists an extinguisher points to: buildings, brands, models, types.
// Each is the shared lookup registry with its own table, code rule and fields.

// Buildings: codes computed as the last code + 1.
class TFoCadPredio final : public LookupRegistry
{
    Q_OBJECT
public:
    explicit TFoCadPredio(QWidget *parent = nullptr);
    static LookupRegistryConfig configuration();
};
inline QPointer<TFoCadPredio> FoCadPredio;

// Brands: codes typed by the user.
class TFoCadMarca final : public LookupRegistry
{
    Q_OBJECT
public:
    explicit TFoCadMarca(QWidget *parent = nullptr);
    static LookupRegistryConfig configuration();
};
inline QPointer<TFoCadMarca> FoCadMarca;

// Models: codes computed as the last code + 1.
class TFoCadModelo final : public LookupRegistry
{
    Q_OBJECT
public:
    explicit TFoCadModelo(QWidget *parent = nullptr);
    static LookupRegistryConfig configuration();
};
inline QPointer<TFoCadModelo> FoCadModelo;

// Extinguisher types: codes typed by the user. Created hidden at start-up.
class TFoCadTipo final : public LookupRegistry
{
    Q_OBJECT
public:
    explicit TFoCadTipo(QWidget *parent = nullptr);
    static LookupRegistryConfig configuration();
};
inline QPointer<TFoCadTipo> FoCadTipo;

} // namespace extinguisher
