#include "printing/textviewer.h"

namespace printing {

} // namespace printing
