#include "shell/parametros.h"

namespace shell {

} // namespace shell
