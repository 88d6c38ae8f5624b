#pragma once

#include <QWidget>

namespace ui {

// A top-level screen: its component name and caption, released when closed, Enter as Tab.
class Screen : public QWidget
{
    Q_OBJECT
public:
    Screen(const QString &componentName, const QString &caption, QWidget *parent = nullptr);
};

} // namespace ui
