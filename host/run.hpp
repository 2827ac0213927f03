#pragma once

namespace tw {

// Starts the host and returns when its window has closed; ends the process with status 101
// when it cannot start. With `automation`, a local WebDriver session may drive its window.
int run(bool automation);

}  // namespace tw
