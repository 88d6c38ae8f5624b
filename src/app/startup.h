#pragma once

#include "store/result.h"

#include <memory>

namespace app {

// On the first run (no configuration in the maker folder) writes the configuration, the
// maker-wide company register and a demonstration data directory with one company. A default
// data directory that already holds a company keeps its data: the configuration points at it
// and no demo is written.
store::Result prepareFirstRun();

// The application's name, version, desktop entry and window icon, and the conventions every
// window follows (Alt+letter keys, fitting the screen).
void setApplicationIdentity();

// Registers every subsystem's screens with the menu.
void registerScreens();

// The long-lived windows and data modules, created in the start-up order and released in the
// reverse one. The first is the company window, the application's main window.
class StartUp
{
public:
    StartUp();
    ~StartUp();
    // Opens the data directory: a clear message naming it when it cannot be opened.
    static store::Result openData();

private:
    struct Objects;
    std::unique_ptr<Objects> m_objects;
};

} // namespace app
