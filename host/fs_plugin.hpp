#pragma once
// The file-system plug-in: whole-file reads and writes of the files in its scope, nothing else.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/responder.hpp"
#include "host/serial_worker.hpp"

namespace tw {

inline constexpr int kAppConfigBaseDir = 13;  // the page's number for the configuration folder

struct FsError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class FsPlugin {
 public:
  // `scope` as granted: "$APPCONFIG/<file name>" entries.
  FsPlugin(std::filesystem::path configFolder, const std::vector<std::string>& scope);

  // `read_file` answers the bytes as Base64 text, or null when there is no such file;
  // `write_file` takes the bytes as `contents` (the request body) and answers null. Only a
  // regular file is read or replaced. Throws FsError or CallArgsError.
  nlohmann::json run(const std::string& command, const nlohmann::json& args) const;

  // Runs the call on the plug-in's own thread, so a large image never stalls the window.
  void handle(const std::string& command, nlohmann::json args, ResponderPtr responder);

  // The file a call names, when the scope grants it. Throws FsError or CallArgsError.
  std::filesystem::path resolve(const nlohmann::json& args, const std::string& command) const;

  // Removes the temporary files that saves cut short left beside the files in scope.
  void removeStaleTemporaryFiles() const;

 private:
  std::filesystem::path configFolder_;
  std::vector<std::filesystem::path> granted_;
  SerialWorker worker_;
};

}  // namespace tw
