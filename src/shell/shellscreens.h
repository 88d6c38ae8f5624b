#pragma once

#include "ui/screen.h"

#include <QPointer>

namespace shell {

// Operation password screen; it grows into its own file as it is built.

class TFormSenha final : public ui::Screen
{
    Q_OBJECT
public:
    explicit TFormSenha(QWidget *parent = nullptr);
};
inline QPointer<TFormSenha> FormSenha;

// Makes the screens above known to the menu.
void registerShellScreens();

} // namespace shell
