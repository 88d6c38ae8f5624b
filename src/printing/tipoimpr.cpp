#include "printing/tipoimpr.h"

namespace printing {

} // namespace printing
