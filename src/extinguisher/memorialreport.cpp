#include "extinguisher/memorialreport.h"

namespace extinguisher {

} // namespace extinguisher
