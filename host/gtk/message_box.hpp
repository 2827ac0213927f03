#pragma once
#include <string>

#include "host/dialog_plugin.hpp"

namespace tw {

// A modal GTK message box with Yes and No over the main window; does not block the loop.
void askYesNo(const MessageRequest& request, std::function<void(bool yes)> answer);

// A message with one OK button, on its own before any window; returns once it is closed (or the
// process is asked to end). Shows nothing without a display.
void showNotice(const std::string& title, const std::string& message);

}  // namespace tw
