#pragma once

#include "ui/screen.h"

#include <QPointer>

namespace extinguisher {

// The renumbering of a client's extinguishers in an editable grid.
class TfoAlteraNumOrdem final : public ui::Screen
{
    Q_OBJECT
public:
    explicit TfoAlteraNumOrdem(QWidget *parent = nullptr);
};
inline QPointer<TfoAlteraNumOrdem> foAlteraNumOrdem;

} // namespace extinguisher
