#pragma once

#include <QString>

namespace shell {

// Company parameters, read through a cache filled once per run.

} // namespace shell
