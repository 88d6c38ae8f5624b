#pragma once

#include <QList>

namespace testing {

// The partner register of the client listings' tests: two companies; company 1 has clients
// in several cities and states (one with an apostrophe, one spelt in lower case, one without a
// city), an inactive client, a name beginning with a digit, one with an accent, one empty, a
// client without a house number and one with every field filled; company 2 has one client.
bool addListedClients();

// The codes of company 1's clients, in code order.
QList<int> listedClientCodes();

} // namespace testing
