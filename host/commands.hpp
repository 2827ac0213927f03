#pragma once
// The application's own commands, offered to the page beside the plug-ins.
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "host/responder.hpp"

namespace tw {

// Carries out one print and answers the responder, now or later.
using PrintCommand = std::function<void(std::string html, ResponderPtr responder)>;

// Carries out a command the window adds, with the call's args as they came.
using CommandHandler = std::function<void(const nlohmann::json& args, const ResponderPtr&)>;

class CommandTable {
 public:
  explicit CommandTable(PrintCommand print) : print_(std::move(print)) {}

  // A further command, answered by `handler`; one of the same name is replaced.
  void add(const std::string& name, CommandHandler handler) { added_[name] = std::move(handler); }

  // Whether the call names one of the table's commands; only then is it answered here.
  bool invokeHandler(const std::string& command, const nlohmann::json& args,
                     const ResponderPtr& responder) const;

 private:
  PrintCommand print_;
  std::map<std::string, CommandHandler> added_;
};

}  // namespace tw
