#include "host/commands.hpp"

namespace tw {

bool CommandTable::invokeHandler(const std::string& command, const nlohmann::json& args,
                                 const ResponderPtr& responder) const {
  if (command != "open_print_html") return false;
  auto html = args.is_object() ? args.find("html") : args.end();
  if (html == args.end() || !html->is_string()) {
    responder->reject("invalid args `html` for command `open_print_html`: expected a text");
    return true;
  }
  print_(html->get<std::string>(), responder);
  return true;
}

}  // namespace tw
