#pragma once

#include <functional>

namespace shell {

// Offers made to the user as the program closes, once the closing is confirmed and the screens
// are closed (a copy of the data, for instance). Subsystems above the shell add theirs at
// start-up.
void addClosingOffer(std::function<void()> offer);
void makeClosingOffers();

} // namespace shell
