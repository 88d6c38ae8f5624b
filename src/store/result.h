#pragma once

#include <QString>

namespace store {

// Store operations report failures as values; callers decide how to show them.
class [[nodiscard]] Result
{
public:
    Result() = default;
    static Result success() { return {}; }
    static Result failure(const QString &message) { return Result(message); }

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const QString &message() const { return m_message; }

private:
    explicit Result(const QString &message) : m_failed(true), m_message(message) {}
    bool m_failed = false;
    QString m_message;
};

// The store's text for a duplicate primary key; the save routine recognises it verbatim.
inline QString keyViolationMessage()
{
    return QStringLiteral("Key violation.");
}

} // namespace store
