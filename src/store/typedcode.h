#pragma once

#include <QString>

namespace store {

// Numbers the users type with punctuation but the register keeps bare: a CPF or CNPJ keeps its
// digits and the capital letters of an alphanumeric CNPJ, a CEP its digits. Blanks, dots,
// slashes and dashes go, so "11.222.333/0001-81" and "11222333000181" are one document.
enum class TypedCode { None, Document, PostalCode };

// What the register keeps of a typed code; text of kind None is returned as it is.
QString cleanTypedCode(TypedCode kind, const QString &typed);

// Whether a character is kept in a code of the kind (taken after cleanTypedCode's capitals).
bool keepsCharacter(TypedCode kind, QChar c);

// The kind of code a partner field keeps, by its name in any case: the documents (CGC,
// CpfConjuge...) and the postal codes (COD_CEPEND, Cep...); None for every other field.
TypedCode typedCodeOfField(const QString &fieldName);

// A value for a partner field as the register keeps it.
inline QString cleanFieldText(const QString &fieldName, const QString &typed)
{
    return cleanTypedCode(typedCodeOfField(fieldName), typed);
}

} // namespace store
