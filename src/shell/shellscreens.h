#pragma once

namespace shell {

// Makes the shell's screens known to the menu.
void registerShellScreens();

} // namespace shell
