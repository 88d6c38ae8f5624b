#pragma once

#include "store/prompt.h"

#include <QTest>

// No message box was shown through the scripted service; otherwise fails with the texts shown.
#define VERIFY_NO_MESSAGES(service)                                                                \
    QVERIFY2((service).messages().isEmpty(), qPrintable((service).texts().join(QLatin1Char('|'))))
