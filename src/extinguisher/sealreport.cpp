#include "extinguisher/sealreport.h"

namespace extinguisher {

} // namespace extinguisher
