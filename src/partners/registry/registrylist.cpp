/*
 * Maps the order names of the partner registry's list to a search-box caption and a CLIFOR index,
 * builds the list's filter text, and turns the search box's text into key values for a nearest
 * search. searchIndex and searchKey fall back on listOrder's cases, so the item names compared in
 * all three must stay in step.
 */
#include "partners/registry/registrylist.h"

namespace partners {

ListOrder listOrder(const QString &item)
{
    // An empty item counts as "Nome".
    if (item == QLatin1String("Nome") || item.isEmpty())
        return {QStringLiteral("Nome"), QStringLiteral("Nome do Cliente/Fornecedo")};
    if (item == QLatin1String("Fantasia"))
        return {QStringLiteral("Fantasia"), QStringLiteral("Fantasia/Cidade")};
    if (item == QLatin1String("Cgc"))
        return {QStringLiteral("Cgc"), QStringLiteral("Tipo/Cgc")};
    if (item == QLatin1String("Vendedor / Cidade"))
        return {QStringLiteral("Vendedor"), QStringLiteral("Vendedor/Cidade/Nome")};
    if (item == QLatin1String("Vendedor / Nome"))
        return {QStringLiteral("Vendedor"), QStringLiteral("Vendedor/Nome")};
    // "Codigo", and the orders whose code comes from the search dialog.
    return {QStringLiteral("Código"), QString()};
}

QString searchIndex(const QString &item)
{
    if (item == QLatin1String("Cidade"))
        return QStringLiteral("Vendedor/Cidade/Nome");
    // Any item but "Cidade" takes listOrder's index, so an unknown item searches the primary
    // index.
    return listOrder(item).index;
}

QString situationFilter(int filial, const QString &situacao, bool onlyClients)
{
    QString filter = QStringLiteral("Filial = ") + QString::number(filial);
    if (onlyClients)
        filter += QStringLiteral(" and Sistema = '0'");
    if (situacao == QLatin1String("Ativos"))
        filter += QStringLiteral(" And Ativo = True");
    else if (situacao == QLatin1String("Inativos"))
        filter += QStringLiteral(" And Ativo = false");
    return filter;
}

qint64 leadingNumber(const QString &text)
{
    qint64 number = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        // Digits build the value left to right: "42x" gives 4, then 42, and the loop stops at 'x'.
        number = number * 10 + (c.unicode() - '0');
        // Reading stops at the first value above 999999999, which has at most ten digits and fits
        // qint64.
        if (number > 999999999)
            break;
    }
    return number;
}

QVariantList searchKey(const QString &item, int filial, const QString &text)
{
    if (item == QLatin1String("Nome") || item.isEmpty() || item == QLatin1String("Fantasia"))
        return {filial, text};
    if (item == QLatin1String("Cgc"))
        return {filial, leadingNumber(text.left(1)), text.mid(1, 20)};
    if (item == QLatin1String("Vendedor / Cidade") || item == QLatin1String("Vendedor / Nome"))
        return {filial, leadingNumber(text)};
    if (item == QLatin1String("Cidade"))
        return {filial, 0, text.toUpper()};
    return {filial, leadingNumber(text)};
}

} // namespace partners
