#pragma once

#include "ui/screen.h"

#include <QPointer>

namespace extinguisher {

// The individual revision report of a client's extinguishers.
class TfoRelRevisaoIndivExt final : public ui::Screen
{
    Q_OBJECT
public:
    explicit TfoRelRevisaoIndivExt(QWidget *parent = nullptr);
};
inline QPointer<TfoRelRevisaoIndivExt> foRelRevisaoIndivExt;

} // namespace extinguisher
