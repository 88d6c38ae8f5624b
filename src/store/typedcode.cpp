/*
 * Reduces typed CPF, CNPJ and CEP values to the characters the register keeps. The field name
 * chooses the kind of code; cleanTypedCode then upper-cases ASCII letters and drops whatever
 * keepsCharacter rejects for that kind.
 */
#include "store/typedcode.h"

#include <QSet>

namespace store {

bool keepsCharacter(TypedCode kind, QChar c)
{
    const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
    switch (kind) {
    case TypedCode::None:
        return true;
    case TypedCode::Document:
        return digit || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
    case TypedCode::PostalCode:
        return digit;
    }
    // Reached only for a value outside the three enumerators.
    return true;
}

QString cleanTypedCode(TypedCode kind, const QString &typed)
{
    if (kind == TypedCode::None)
        return typed;
    QString clean;
    clean.reserve(typed.size());
    for (QChar c : typed) {
        // ASCII letters only: an accented letter is no part of any document.
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - u'a' + u'A');
        if (keepsCharacter(kind, c))
            clean.append(c);
    }
    return clean;
}

TypedCode typedCodeOfField(const QString &fieldName)
{
    static const QSet<QString> documents = {QStringLiteral("CGC"), QStringLiteral("CPFCONJUGE"),
                                            QStringLiteral("CNPJ"), QStringLiteral("CPF")};
    static const QSet<QString> postalCodes = {
        QStringLiteral("COD_CEPEND"), QStringLiteral("COD_CEPCOB"), QStringLiteral("COD_CEPENT"),
        QStringLiteral("CEPTRAB"),    QStringLiteral("CEPTRCONJ"),  QStringLiteral("CEP")};
    // Names are matched after upper-casing, so "CpfConjuge" becomes "CPFCONJUGE" and yields
    // Document.
    const QString name = fieldName.toUpper();
    if (documents.contains(name))
        return TypedCode::Document;
    if (postalCodes.contains(name))
        return TypedCode::PostalCode;
    return TypedCode::None;
}

} // namespace store
