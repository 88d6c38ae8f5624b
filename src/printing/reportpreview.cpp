#include "printing/reportpreview.h"

namespace printing {

} // namespace printing
