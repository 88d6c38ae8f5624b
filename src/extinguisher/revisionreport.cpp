#include "extinguisher/revisionreport.h"

namespace extinguisher {

} // namespace extinguisher
