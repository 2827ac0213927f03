#include "host/run.hpp"

#include <pthread.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>

#include "host/dialog_plugin.hpp"
#include "host/fs_plugin.hpp"
#include "host/gtk/message_box.hpp"
#include "host/print.hpp"
#include "host/shell.hpp"
#include "host/store_lock.hpp"

namespace tw {
namespace {

[[noreturn]] void panic(const std::string& message) {
  std::cerr << message << std::endl;
  std::_Exit(101);
}

struct ContextJob {
  std::optional<AppContext> context;
  bool failed = false;
};

// Builds the generated context on a thread of its own with an 8 MiB stack, and waits for it.
AppContext buildContextOnThread() {
  ContextJob job;
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, 8 * 1024 * 1024);
  pthread_t thread;
  auto body = [](void* argument) -> void* {
    auto* job = static_cast<ContextJob*>(argument);
    pthread_setname_np(pthread_self(), "gen-app-context");
    try {
      job->context.emplace(buildAppContext(generatedSources()));
    } catch (...) {
      job->failed = true;
    }
    return nullptr;
  };
  int created = pthread_create(&thread, &attributes, body, &job);
  pthread_attr_destroy(&attributes);
  if (created != 0) panic("unable to create thread with 8MiB stack");
  pthread_join(thread, nullptr);
  if (job.failed) panic("the generated application context panicked during its creation");
  return std::move(*job.context);
}

PluginHandler fsPluginFor(const AppContext& context) {
  // The page's first save writes into this folder and creates none itself; the shop's data
  // never goes into a folder that is not the user's own.
  if (auto error = ensurePrivateFolder(context.folders.config)) throw std::runtime_error(*error);
  auto plugin = std::make_shared<FsPlugin>(context.folders.config, context.permissions.fsScope);
  plugin->removeStaleTemporaryFiles();
  return [plugin](const std::string& command, nlohmann::json args, ResponderPtr responder,
                  std::optional<BytesWriter> writer) {
    plugin->handle(command, std::move(args), std::move(responder), std::move(writer));
  };
}

CommandTable printCommandsFor(const AppContext& context) {
  auto queue = std::make_shared<PrintQueue>(PrintSeams{
      context.folders.runtime,
      openWithDefaultHandler,
  });
  return CommandTable([queue](std::string html, ResponderPtr responder) {
    queue->submit(std::move(html), std::move(responder));
  });
}

}  // namespace

int run(bool automation) {
  ShellBuilder builder;
  builder.plugin("fs", fsPluginFor).plugin("dialog", [](const AppContext&) {
    return dialogPlugin(askYesNo);
  });
  builder.invokeHandler(printCommandsFor).setup([] {}).allowAutomation(automation);

  const AppContext context = buildContextOnThread();
  // One host per store, decided before anything of it is opened or cleared: a second window's
  // saves would replace the first's, and its start would remove files the first is writing.
  const std::optional<StoreLock> lock = [&] {
    try {
      if (auto error = ensurePrivateFolder(context.folders.config))
        throw std::runtime_error(*error);
      return StoreLock::take(context.folders.config);
    } catch (const std::exception& failure) {
      panic(std::string("running the application failed: ") + failure.what());
    }
  }();
  if (!lock) {
    std::cerr << kAlreadyRunning << std::endl;
    showNotice(context.config.window.title, std::string(kAlreadyRunning));
    std::_Exit(101);
  }
  std::optional<std::string> error;
  try {
    error = builder.run(context);
  } catch (const std::exception& failure) {  // a folder or the token, after the display opened
    error = failure.what();
  }
  if (error) panic("running the application failed: " + *error);
  return 0;
}

}  // namespace tw
