/*
 * Keeps the closing offers in one function-local list; makeClosingOffers calls them in the order
 * they were added, and nothing removes one once added.
 */
#include "shell/closingoffers.h"

#include <QList>

namespace shell {

namespace {

QList<std::function<void()>> &offers()
{
    static QList<std::function<void()>> list;
    return list;
}

} // namespace

void addClosingOffer(std::function<void()> offer)
{
    offers().append(std::move(offer));
}

void makeClosingOffers()
{
    for (const std::function<void()> &offer : std::as_const(offers()))
        offer();
}

} // namespace shell
