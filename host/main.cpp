#include <algorithm>
#include <string_view>

#include "host/run.hpp"

// WebKitWebDriver starts its browser with "--automation"; any other argument is ignored.
int main(int argc, char** argv) {
  const bool automation = std::any_of(argv + 1, argv + argc, [](const char* argument) {
    return std::string_view(argument) == "--automation";
  });
  return tw::run(automation);
}
