#pragma once

// pxlib's header declares C functions without saying so to a C++ compiler.
extern "C" {
#include <paradox.h>
}
