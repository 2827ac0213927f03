#pragma once
// The dialog plug-in: one yes/no message box, answered with the pressed button's label.
#include <functional>
#include <string>

#include "host/bridge.hpp"

namespace tw {

struct MessageRequest {
  std::string message, title, kind;
};

// Shows the box and calls back with whether Yes was pressed. Runs on the window's thread.
using AskYesNo = std::function<void(const MessageRequest&, std::function<void(bool yes)>)>;

PluginHandler dialogPlugin(AskYesNo ask);

}  // namespace tw
