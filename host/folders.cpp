/*
 * Derives the per-user folders from the identifier and makes a folder private on request. Creation
 * comes first and the checks after, so a folder that already existed must pass the same ones as a
 * new one.
 */
#include "host/folders.hpp"

#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tw {

Folders userFolders(const std::string& identifier) {
  return {
      std::filesystem::path(g_get_user_config_dir()) / identifier,
      std::filesystem::path(g_get_user_data_dir()) / identifier,
      std::filesystem::path(g_get_user_cache_dir()) / identifier,
      std::filesystem::path(g_get_user_runtime_dir()) / identifier,
  };
}

std::optional<std::string> ensurePrivateFolder(const std::filesystem::path& folder) {
  std::error_code error;
  // The error is not read here: if a parent is still missing, mkdir fails and reports it.
  std::filesystem::create_directories(folder.parent_path(), error);
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    return "cannot create " + folder.string() + ": " + std::strerror(errno);
  }
  struct stat info {};
  // lstat does not follow a link, so a link is refused even when it leads to a folder of ours.
  if (::lstat(folder.c_str(), &info) != 0)
    return "cannot inspect " + folder.string() + ": " + std::strerror(errno);
  if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) {
    return folder.string() + " is not a folder of this user";
  }
  // Only what others may do is taken away: a folder the user made read-only stays so.
  mode_t mode = info.st_mode & 0777;
  // For example, 0755 becomes 0700 and 0550 becomes 0500, while 0500 needs no change.
  if ((mode & 0077) != 0 && ::chmod(folder.c_str(), mode & 0700) != 0) {
    return "cannot protect " + folder.string() + ": " + std::strerror(errno);
  }
  return std::nullopt;
}

}  // namespace tw
