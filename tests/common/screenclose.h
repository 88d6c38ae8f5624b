#pragma once

#include "store/prompt.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

namespace testing {

// Ends a fixture's screen, also one the test left editing: the close question is answered
// "No" (leave without saving), so the screen is gone before the data it shows. A screen that
// still refuses to close is deleted.
inline void closeScreen(QWidget *screen)
{
    QPointer<QWidget> window(screen);
    if (window) {
        prompt::ScriptedService discard;
        discard.setDefaultAnswer(prompt::No);
        if (!window->close())
            delete window.data();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace testing
