#pragma once
// The application's own commands, offered to the page beside the plug-ins.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "host/responder.hpp"

namespace tw {

// Carries out one print and answers the responder, now or later.
using PrintCommand = std::function<void(std::string html, ResponderPtr responder)>;

class CommandTable {
 public:
  explicit CommandTable(PrintCommand print) : print_(std::move(print)) {}

  // Whether the call names one of the table's commands; only then is it answered here.
  bool invokeHandler(const std::string& command, const nlohmann::json& args,
                     const ResponderPtr& responder) const;

 private:
  PrintCommand print_;
};

}  // namespace tw
