#pragma once

#include "ui/screen.h"

#include <QPointer>

namespace shell {

// Company registry screens; each grows into its own file as it is built.

class TFoCadFilial final : public ui::Screen
{
    Q_OBJECT
public:
    explicit TFoCadFilial(QWidget *parent = nullptr);
};
inline QPointer<TFoCadFilial> FoCadFilial;

// Makes the screens above known to the menu.
void registerShellScreens();

} // namespace shell
