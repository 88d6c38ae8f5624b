#pragma once

#include "ui/screen.h"

#include <QPointer>

namespace shell {

// Company registry and operation password screens; each grows into its own file as it is built.

class TFoCadFilial final : public ui::Screen
{
    Q_OBJECT
public:
    explicit TFoCadFilial(QWidget *parent = nullptr);
};
inline QPointer<TFoCadFilial> FoCadFilial;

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
