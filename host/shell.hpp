#pragma once
// The host's shell: its plug-ins, its command table and set-up step, collected at start and
// turned into the bridge once the application context exists.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/bridge.hpp"
#include "host/context.hpp"

namespace tw {

class ShellBuilder {
 public:
  using PluginFactory = std::function<PluginHandler(const AppContext&)>;
  using CommandsFactory = std::function<CommandTable(const AppContext&)>;

  ShellBuilder& plugin(std::string name, PluginFactory factory) {
    plugins_.emplace_back(std::move(name), std::move(factory));
    return *this;
  }
  ShellBuilder& invokeHandler(CommandsFactory factory) {
    commands_ = std::move(factory);
    return *this;
  }
  ShellBuilder& setup(std::function<void()> step) {
    setup_ = std::move(step);
    return *this;
  }
  // Lets a local WebDriver take the window's web view; off unless the host is launched for it.
  ShellBuilder& allowAutomation(bool allowed) {
    automation_ = allowed;
    return *this;
  }

  // The bridge of one run, answering the page that knows `token`.
  std::unique_ptr<Bridge> bridge(const AppContext& context, std::string token) const;

  // Opens the window and runs the event loop until it closes; the error text when it cannot.
  std::optional<std::string> run(const AppContext& context) const;

 private:
  std::vector<std::pair<std::string, PluginFactory>> plugins_;
  CommandsFactory commands_;
  std::function<void()> setup_ = [] {};
  bool automation_ = false;
};

}  // namespace tw
