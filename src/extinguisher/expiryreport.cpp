#include "extinguisher/expiryreport.h"

namespace extinguisher {

} // namespace extinguisher
