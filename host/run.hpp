#pragma once

namespace tw {

// Starts the host and returns when its window has closed; ends the process with status 101
// when it cannot start.
int run();

}  // namespace tw
