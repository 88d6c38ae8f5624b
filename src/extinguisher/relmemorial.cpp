#include "extinguisher/relmemorial.h"

namespace extinguisher {

TfoRelMemorial::TfoRelMemorial(QWidget *parent)
    : ui::Screen(QStringLiteral("foRelMemorial"), QStringLiteral("Relatório Memorial Descritivo dos Extintores de Incêndio"), parent)
{}

} // namespace extinguisher
