#pragma once
// The file-system plug-in: whole-file reads and writes of the files in its scope, nothing else.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/call_bytes.hpp"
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

  // `read_file` answers the bytes themselves (a binary value), or null when there is no such file;
  // `write_file` takes the bytes from their writer (the page's extension), or as `contents`, and
  // answers null; `keep_aside` gives the file a new name beside it (a store the page cannot
  // open, before a new one is saved in its place) and answers that name. Only a regular file is
  // read, replaced or kept aside. With `replaced`, a replaced file's
  // old bytes stay under the second name added there, for the caller to remove; otherwise they
  // are gone on return. Throws FsError or CallArgsError.
  nlohmann::json run(const std::string& command, const nlohmann::json& args,
                     const BytesWriter* writer = nullptr,
                     std::vector<std::filesystem::path>* replaced = nullptr) const;

  // Runs the call on the plug-in's own thread, so a large image never stalls the window; its
  // calls run one after another, in the order they came, and a replaced file's old bytes are
  // removed after the answer. A read whose responder takes files is answered with the open file.
  void handle(const std::string& command, nlohmann::json args, ResponderPtr responder,
              std::optional<BytesWriter> writer = std::nullopt);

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
