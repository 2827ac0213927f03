/*
 * Answers the commands added at run time first and open_print_html last, so an added command of
 * that name takes the place of the built-in print.
 */
#include "host/commands.hpp"

#include "host/call_args.hpp"

namespace tw {

bool CommandTable::invokeHandler(const std::string& command, const nlohmann::json& args,
                                 const ResponderPtr& responder) const {
  if (auto added = added_.find(command); added != added_.end()) {
    added->second(args, responder);
    return true;
  }
  if (command != "open_print_html") return false;
  std::string html;
  try {
    html = requiredArg(args, "html", ArgType::kText, command);
  } catch (const CallArgsError& error) {
    responder->reject(error.what());
    // Still true, because the call has been answered.
    return true;
  }
  print_(std::move(html), responder);
  return true;
}

}  // namespace tw
