#pragma once

namespace tw {

// Starts the host and returns when its window has closed; ends the process with status 101
// when it cannot start. `automation`: WebKitWebDriver launched it (with "--automation").
int run(bool automation);

}  // namespace tw
