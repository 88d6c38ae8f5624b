#pragma once

namespace extinguisher {

} // namespace extinguisher
