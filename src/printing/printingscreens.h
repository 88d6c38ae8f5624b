#pragma once

#include "ui/screen.h"

#include <QPointer>

namespace printing {

// The print destination dialog; it grows into its own file as it is built.

class TfoTipoImpr final : public ui::Screen
{
    Q_OBJECT
public:
    explicit TfoTipoImpr(QWidget *parent = nullptr);
};
inline QPointer<TfoTipoImpr> foTipoImpr;

// Makes the screens above known to the menu.
void registerPrintingScreens();

} // namespace printing
