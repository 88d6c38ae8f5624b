#include "printing/impres.h"

namespace printing {

} // namespace printing
