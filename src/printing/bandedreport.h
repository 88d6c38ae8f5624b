#pragma once

namespace printing {

} // namespace printing
