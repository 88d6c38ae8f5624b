#include "services/digito.h"

namespace services {

} // namespace services
