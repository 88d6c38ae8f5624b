#include "extinguisher/consultaextintores.h"

namespace extinguisher {

TfoConsultaExtintores::TfoConsultaExtintores(QWidget *parent)
    : ui::Screen(QStringLiteral("foConsultaExtintores"),
                 QStringLiteral("Consulta Selos de Extintores"), parent)
{}

} // namespace extinguisher
