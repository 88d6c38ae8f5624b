#pragma once

#include <QObject>
#include <QPointer>

namespace partners {

// The partner tables' data module, alive for the whole run.
class TDMClifor final : public QObject
{
    Q_OBJECT
public:
    explicit TDMClifor(QObject *parent = nullptr) : QObject(parent)
    {
        setObjectName(QStringLiteral("DMClifor"));
    }
};

inline QPointer<TDMClifor> DMClifor;

} // namespace partners
