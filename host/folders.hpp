#pragma once
// The per-user folders of the application, derived from its identifier.
#include <filesystem>
#include <optional>
#include <string>

namespace tw {

struct Folders {
  std::filesystem::path config;   // $XDG_CONFIG_HOME/<identifier>: the database file
  std::filesystem::path data;     // $XDG_DATA_HOME/<identifier>: the browser engine's storage
  std::filesystem::path cache;    // $XDG_CACHE_HOME/<identifier>
  std::filesystem::path runtime;  // $XDG_RUNTIME_DIR/<identifier>: the print file
};

Folders userFolders(const std::string& identifier);

// Creates the folder (and missing parents) and makes sure it is a real folder of ours that
// nobody else may use, taking away any rights of others; the error text on failure.
std::optional<std::string> ensurePrivateFolder(const std::filesystem::path& folder);

}  // namespace tw
