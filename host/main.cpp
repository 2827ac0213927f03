#include <algorithm>
#include <string_view>

#include "host/run.hpp"

// "--automation": a WebDriver client has WebKitWebDriver launch the host to drive it. Any other
// argument is ignored.
int main(int argc, char** argv) {
  const bool automation = std::any_of(argv + 1, argv + argc, [](const char* argument) {
    return std::string_view(argument) == "--automation";
  });
  return tw::run(automation);
}
