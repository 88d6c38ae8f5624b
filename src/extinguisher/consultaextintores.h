#pragma once

#include "ui/screen.h"

#include <QPointer>

namespace extinguisher {

// The consultation of extinguishers by seal or cylinder across every company.
class TfoConsultaExtintores final : public ui::Screen
{
    Q_OBJECT
public:
    explicit TfoConsultaExtintores(QWidget *parent = nullptr);
};
inline QPointer<TfoConsultaExtintores> foConsultaExtintores;

} // namespace extinguisher
