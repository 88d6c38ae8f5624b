#pragma once

#include "store/result.h"

#include <QDate>
#include <QMultiHash>
#include <QString>
#include <QStringList>

namespace app {

// The options of one command of the command-line companion: "--name value" pairs and flags.
// Every reader answers a failure with a Portuguese message naming the option.
class CliArguments
{
public:
    // Options not listed, a value missing after an option or an option given twice fail;
    // a repeatable option takes a value each time it is given.
    store::Result parse(const QStringList &arguments, const QStringList &valued,
                        const QStringList &flags, const QStringList &repeatable = {});

    bool has(const QString &option) const { return m_values.contains(option); }
    QString value(const QString &option) const { return m_values.value(option); }
    // Every value of a repeatable option, in the order given.
    QStringList values(const QString &option) const;

    store::Result required(const QString &option, QString &value) const;
    store::Result wholeNumber(const QString &option, int &value) const;
    store::Result date(const QString &option, QDate &value) const;
    // Exactly one of the options, e.g. --pdf or --txt.
    store::Result oneOf(const QStringList &options, QString &chosen) const;

private:
    QMultiHash<QString, QString> m_values;
};

} // namespace app
