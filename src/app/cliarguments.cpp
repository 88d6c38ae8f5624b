/*
 * Reads the options of one command into a multi-hash from option to value and answers typed reads
 * of them. parse must run first, since every reader sees only what it stored.
 */
#include "app/cliarguments.h"

#include "extinguisher/reportinput.h"

#include <algorithm>

namespace app {

store::Result CliArguments::parse(const QStringList &arguments, const QStringList &valued,
                                  const QStringList &flags, const QStringList &repeatable)
{
    // Cleared so that parsing again starts fresh.
    m_values.clear();
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &option = arguments.at(i);
        // The repeat check comes before the kind of option, so a flag given twice also fails.
        if (m_values.contains(option) && !repeatable.contains(option))
            return store::Result::failure(QStringLiteral("Opção repetida: %1").arg(option));
        if (flags.contains(option)) {
            // A flag is stored with an empty value; has() is what tells it was given.
            m_values.insert(option, QString());
        } else if (valued.contains(option) || repeatable.contains(option)) {
            if (i + 1 >= arguments.size())
                return store::Result::failure(QStringLiteral("Falta o valor de %1").arg(option));
            // The next argument is taken as the value whatever it looks like, so "--destino --x"
            // stores "--x". A bare value where an option is expected fails as unknown.
            m_values.insert(option, arguments.at(++i));
        } else {
            return store::Result::failure(QStringLiteral("Opção desconhecida: %1").arg(option));
        }
    }
    return {};
}

QStringList CliArguments::values(const QString &option) const
{
    // The hash gives the latest value first.
    QStringList given = m_values.values(option);
    // For "--a x --a y" the hash gives y, x, and reversing restores x, y.
    std::reverse(given.begin(), given.end());
    return given;
}

store::Result CliArguments::required(const QString &option, QString &value) const
{
    // A blank or all-space value fails too. The value is handed back untrimmed.
    if (!has(option) || m_values.value(option).trimmed().isEmpty())
        return store::Result::failure(QStringLiteral("Informe %1").arg(option));
    value = m_values.value(option);
    return {};
}

store::Result CliArguments::wholeNumber(const QString &option, int &value) const
{
    QString text;
    if (store::Result given = required(option, text); !given)
        return given;
    bool ok = false;
    // Trimmed first, so " 12 " gives 12, while "12a" fails.
    value = text.trimmed().toInt(&ok);
    if (!ok)
        return store::Result::failure(
            QStringLiteral("%1: '%2' não é um número inteiro").arg(option, text));
    return {};
}

store::Result CliArguments::date(const QString &option, QDate &value) const
{
    // Only presence is checked here; an empty value goes on to readTypedDate.
    if (!has(option))
        return store::Result::failure(QStringLiteral("Informe %1").arg(option));
    return extinguisher::readTypedDate(m_values.value(option), option, value);
}

store::Result CliArguments::oneOf(const QStringList &options, QString &chosen) const
{
    QStringList given;
    for (const QString &option : options) {
        if (has(option))
            given.append(option);
    }
    // None given and two given both fail.
    if (given.size() != 1) {
        return store::Result::failure(
            QStringLiteral("Informe uma e só uma destas opções: %1").arg(options.join(", ")));
    }
    chosen = given.first();
    QString path;
    // chosen is set even when the value is blank, though the result then fails.
    return required(chosen, path);
}

} // namespace app
