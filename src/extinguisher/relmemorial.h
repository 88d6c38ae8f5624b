#pragma once

#include "ui/screen.h"

#include <QPointer>

namespace extinguisher {

// The descriptive memorial of a client's extinguishers.
class TfoRelMemorial final : public ui::Screen
{
    Q_OBJECT
public:
    explicit TfoRelMemorial(QWidget *parent = nullptr);
};
inline QPointer<TfoRelMemorial> foRelMemorial;

} // namespace extinguisher
