#pragma once
#include "host/dialog_plugin.hpp"

namespace tw {

// A modal GTK message box with Yes and No over the main window; does not block the loop.
void askYesNo(const MessageRequest& request, std::function<void(bool yes)> answer);

}  // namespace tw
