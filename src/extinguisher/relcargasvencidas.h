#pragma once

#include "ui/screen.h"

#include <QPointer>

namespace extinguisher {

// The charges and retests falling due in a period.
class TfoRelCargasVencidas final : public ui::Screen
{
    Q_OBJECT
public:
    explicit TfoRelCargasVencidas(QWidget *parent = nullptr);
};
inline QPointer<TfoRelCargasVencidas> foRelCargasVencidas;

} // namespace extinguisher
