#pragma once

#include "printing/tipoimpr.h"

namespace printing {

// Makes the printing screens known to the menu.
void registerPrintingScreens();

} // namespace printing
