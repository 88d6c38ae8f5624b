#include "printing/textoutput.h"

namespace printing {

} // namespace printing
