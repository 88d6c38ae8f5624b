#include "printing/preparedreport.h"

namespace printing {

} // namespace printing
