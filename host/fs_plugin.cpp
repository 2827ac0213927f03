#include "host/fs_plugin.hpp"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <span>

#include "host/call_args.hpp"

namespace tw {
namespace {

constexpr std::string_view kAppConfigVariable = "$APPCONFIG/";
constexpr std::string_view kTemporarySuffix = ".XXXXXX";  // mkostemp fills in six letters or digits

[[noreturn]] void failSystem(const std::string& what) {
  throw FsError(what + ": " + std::strerror(errno));
}

[[noreturn]] void failNotRegular(const std::string& what) {
  throw FsError(what + ": not a regular file");
}

// The whole file, or nothing when there is no such file. A link, a FIFO, a folder or a device
// at the name is refused without blocking on it.
std::optional<std::string> readWhole(const std::filesystem::path& file) {
  const std::string what = "failed to read file at path: " + file.string();
  int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) return std::nullopt;
  if (fd < 0 && errno == ELOOP) failNotRegular(what);
  if (fd < 0) failSystem(what);
  struct stat info {};
  if (::fstat(fd, &info) != 0) info.st_mode = 0;
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    failNotRegular(what);
  }
  std::string bytes;
  bytes.reserve(static_cast<size_t>(info.st_size));
  char buffer[1 << 16];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int saved = errno;
      ::close(fd);
      errno = saved;
      failSystem(what);
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return bytes;
}

// Only a regular file, or no file, may be replaced: a link keeps pointing where it points.
void requireReplaceable(const std::filesystem::path& file, const std::string& what) {
  struct stat info {};
  if (::lstat(file.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) failNotRegular(what);
  } else if (errno != ENOENT) {
    failSystem(what);
  }
}

// A temporary file beside the target, synced and renamed over it: a crash mid-save leaves
// either the old image or the new one, never a torn one.
void writeAtomically(const std::filesystem::path& file, std::span<const uint8_t> bytes) {
  const std::string what = "failed to write file at path: " + file.string();
  requireReplaceable(file, what);
  std::string temporary = file.string() + std::string(kTemporarySuffix);
  int fd = ::mkostemp(temporary.data(), O_CLOEXEC);  // mode 0600
  if (fd < 0) failSystem(what);
  auto fail = [&] {
    int saved = errno;
    ::close(fd);
    ::unlink(temporary.c_str());
    errno = saved;
    failSystem(what);
  };
  for (size_t done = 0; done < bytes.size();) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail();
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) fail();
  if (::close(fd) != 0) {
    ::unlink(temporary.c_str());
    failSystem(what);
  }
  if (::rename(temporary.c_str(), file.c_str()) != 0) {
    int saved = errno;
    ::unlink(temporary.c_str());
    errno = saved;
    failSystem(what);
  }
  if (int folder = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      folder >= 0) {
    ::fsync(folder);  // the rename itself reaches the disk
    ::close(folder);
  }
}

// Whether `name` is the name writeAtomically gives its temporary files for `file`.
bool isTemporaryName(const std::string& name, const std::filesystem::path& file) {
  const std::string prefix = file.filename().string() + ".";
  const size_t letters = kTemporarySuffix.size() - 1;
  return name.size() == prefix.size() + letters && name.starts_with(prefix) &&
         std::all_of(name.begin() + prefix.size(), name.end(),
                     [](char c) { return g_ascii_isalnum(c); });
}

std::string encodeBase64(const std::string& bytes) {
  gchar* text = g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
  std::string encoded(text);
  g_free(text);
  return encoded;
}

}  // namespace

FsPlugin::FsPlugin(std::filesystem::path configFolder, const std::vector<std::string>& scope)
    : configFolder_(std::move(configFolder)) {
  for (const auto& entry : scope) {
    if (entry.starts_with(kAppConfigVariable))
      granted_.push_back(configFolder_ / entry.substr(kAppConfigVariable.size()));
  }
}

std::filesystem::path FsPlugin::resolve(const nlohmann::json& args,
                                        const std::string& command) const {
  const auto name = requiredArg(args, "path", ArgType::kText, command).get<std::string>();
  // Options of any other shape name another folder.
  const auto options = args.value("options", nlohmann::json());
  const bool inConfigFolder =
      options.is_object() && options.value("baseDir", nlohmann::json()) == kAppConfigBaseDir;

  // A bare file name in the configuration folder, nothing that could climb out of it.
  bool plainName =
      !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
  if (!inConfigFolder || !plainName) throw FsError("forbidden path: " + name);
  const auto file = configFolder_ / name;
  for (const auto& allowed : granted_) {
    if (file == allowed) return file;
  }
  throw FsError("forbidden path: " + name);
}

nlohmann::json FsPlugin::run(const std::string& command, const nlohmann::json& args) const {
  if (command == "read_file") {
    auto bytes = readWhole(resolve(args, command));
    return bytes ? nlohmann::json(encodeBase64(*bytes)) : nlohmann::json(nullptr);
  }
  if (command == "write_file") {
    const auto file = resolve(args, command);
    writeAtomically(file, requiredArg(args, "contents", ArgType::kBytes, command).get_binary());
    return nullptr;
  }
  throw FsError("command plugin:fs|" + command + " not found");
}

void FsPlugin::handle(const std::string& command, nlohmann::json args, ResponderPtr responder) {
  worker_.post([this, command, args = std::move(args), responder = std::move(responder)] {
    try {
      responder->resolve(run(command, args));
    } catch (const std::exception& error) {
      responder->reject(error.what());
    }
  });
}

void FsPlugin::removeStaleTemporaryFiles() const {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(configFolder_, error)) {
    const std::string name = entry.path().filename().string();
    bool ours = std::any_of(granted_.begin(), granted_.end(),
                            [&](const auto& file) { return isTemporaryName(name, file); });
    if (ours && entry.symlink_status(error).type() == std::filesystem::file_type::regular)
      ::unlink(entry.path().c_str());
  }
}

}  // namespace tw
