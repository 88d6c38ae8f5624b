#pragma once

namespace testing {

// A run under CI=true, where a missing test server must fail the test, not skip it.
bool isCiRun();

} // namespace testing
