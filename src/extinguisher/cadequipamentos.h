#pragma once

#include "ui/screen.h"

#include <QPointer>

namespace extinguisher {

// The equipment registry: the extinguishers of each client.
class TfoCadEquipamentos final : public ui::Screen
{
    Q_OBJECT
public:
    explicit TfoCadEquipamentos(QWidget *parent = nullptr);
};
inline QPointer<TfoCadEquipamentos> foCadEquipamentos;

} // namespace extinguisher
