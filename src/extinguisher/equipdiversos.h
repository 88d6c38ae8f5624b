#pragma once

#include "ui/screen.h"

#include <QPointer>

namespace extinguisher {

// The register of loose cylinders and materials serviced for walk-in customers.
class TfoCadEquipDiversos final : public ui::Screen
{
    Q_OBJECT
public:
    explicit TfoCadEquipDiversos(QWidget *parent = nullptr);
};
inline QPointer<TfoCadEquipDiversos> foCadEquipDiversos;

} // namespace extinguisher
