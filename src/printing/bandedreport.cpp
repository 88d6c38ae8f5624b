#include "printing/bandedreport.h"

namespace printing {

} // namespace printing
