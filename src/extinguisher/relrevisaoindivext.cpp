#include "extinguisher/relrevisaoindivext.h"

namespace extinguisher {

TfoRelRevisaoIndivExt::TfoRelRevisaoIndivExt(QWidget *parent)
    : ui::Screen(QStringLiteral("foRelRevisaoIndivExt"), QStringLiteral("Relatório de Revisão Individual de Extintores"), parent)
{}

} // namespace extinguisher
