#pragma once

#include "ui/screen.h"

#include <QPointer>

namespace extinguisher {

// The control list of the INMETRO seals used in a period.
class TfoRelControleselosinmetro final : public ui::Screen
{
    Q_OBJECT
public:
    explicit TfoRelControleselosinmetro(QWidget *parent = nullptr);
};
inline QPointer<TfoRelControleselosinmetro> foRelControleselosinmetro;

} // namespace extinguisher
