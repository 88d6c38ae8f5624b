#pragma once

#include <QObject>
#include <QPointer>

namespace sales {

// The invoice data module: created at start-up with the others; nothing here opens its tables.
class TDMMovPed final : public QObject
{
    Q_OBJECT
public:
    explicit TDMMovPed(QObject *parent = nullptr) : QObject(parent)
    {
        setObjectName(QStringLiteral("DMMovPed"));
    }
};

inline QPointer<TDMMovPed> DMMovPed;

} // namespace sales
