/*
 * Finds a path in the folder that no entry holds yet, counting up until a numbered name is free.
 */
#include "host/downloads.hpp"

namespace tw {

std::filesystem::path freeDownloadPath(const std::filesystem::path& folder,
                                       const std::string& suggestedName) {
  // Only the last component: a suggested name never picks the folder.
  std::filesystem::path name = std::filesystem::path(suggestedName).filename();
  if (name.empty() || name == "." || name == "..") name = "download";
  // Only the last extension is split off: "a.tar.gz" is numbered as "a.tar (1).gz".
  const std::string stem = name.stem().string(), extension = name.extension().string();
  std::filesystem::path candidate = folder / name;
  // symlink_status does not follow links, so a dangling link counts as taken too.
  for (int n = 1; std::filesystem::exists(std::filesystem::symlink_status(candidate)); ++n) {
    candidate = folder / (stem + " (" + std::to_string(n) + ")" + extension);
  }
  return candidate;
}

}  // namespace tw
