#include "host/fs_plugin.hpp"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tw {
namespace {

constexpr std::string_view kAppConfigVariable = "$APPCONFIG/";

[[noreturn]] void failSystem(const std::string& what) {
  throw FsError(what + ": " + std::strerror(errno));
}

std::string readWhole(const std::filesystem::path& file) {
  int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) failSystem("failed to open file at path: " + file.string());
  std::string bytes;
  char buffer[1 << 16];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      failSystem("failed to read file at path: " + file.string());
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return bytes;
}

// A temporary file beside the target, synced and renamed over it: a crash mid-save leaves
// either the old image or the new one, never a torn one.
void writeAtomically(const std::filesystem::path& file, const std::string& bytes) {
  std::string temporary = file.string() + ".XXXXXX";
  int fd = ::mkostemp(temporary.data(), O_CLOEXEC);  // mode 0600
  if (fd < 0) failSystem("failed to write file at path: " + file.string());
  auto fail = [&] {
    int saved = errno;
    ::close(fd);
    ::unlink(temporary.c_str());
    errno = saved;
    failSystem("failed to write file at path: " + file.string());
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
    failSystem("failed to write file at path: " + file.string());
  }
  if (::rename(temporary.c_str(), file.c_str()) != 0) {
    int saved = errno;
    ::unlink(temporary.c_str());
    errno = saved;
    failSystem("failed to write file at path: " + file.string());
  }
  if (int folder = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      folder >= 0) {
    ::fsync(folder);  // the rename itself reaches the disk
    ::close(folder);
  }
}

bool isBase64(const std::string& text) {
  if (text.empty()) return true;
  if (text.size() % 4 != 0) return false;
  size_t padding = text.size() - text.find_last_not_of('=') - 1;
  if (padding > 2) return false;
  for (size_t i = 0; i < text.size() - padding; ++i) {
    char c = text[i];
    if (!g_ascii_isalnum(c) && c != '+' && c != '/') return false;
  }
  return true;
}

std::string decodeBase64(const std::string& text) {
  if (!isBase64(text))
    throw FsError("invalid args `contents` for command `write_file`: expected Base64 text");
  gsize length = 0;
  guchar* bytes = g_base64_decode(text.c_str(), &length);
  std::string decoded(reinterpret_cast<char*>(bytes), length);
  g_free(bytes);
  return decoded;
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

std::filesystem::path FsPlugin::resolve(const nlohmann::json& args) const {
  auto path = args.is_object() ? args.find("path") : args.end();
  if (path == args.end() || !path->is_string())
    throw FsError("invalid args `path`: expected a text");
  const auto name = path->get<std::string>();
  const auto options = args.value("options", nlohmann::json::object());
  const auto baseDir =
      options.is_object() ? options.value("baseDir", nlohmann::json()) : nlohmann::json();

  // A bare file name in the configuration folder, nothing that could climb out of it.
  const std::filesystem::path relative(name);
  bool plainName =
      !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
  if (baseDir != kAppConfigBaseDir || !plainName) throw FsError("forbidden path: " + name);
  const auto file = configFolder_ / relative;
  for (const auto& allowed : granted_) {
    if (file == allowed) return file;
  }
  throw FsError("forbidden path: " + name);
}

nlohmann::json FsPlugin::run(const std::string& command, const nlohmann::json& args) const {
  if (command == "read_file") return encodeBase64(readWhole(resolve(args)));
  if (command == "write_file") {
    const auto file = resolve(args);
    auto contents = args.find("contents");
    if (contents == args.end() || !contents->is_string()) {
      throw FsError("invalid args `contents` for command `write_file`: expected Base64 text");
    }
    writeAtomically(file, decodeBase64(contents->get<std::string>()));
    return nullptr;
  }
  throw FsError("command plugin:fs|" + command + " not found");
}

void FsPlugin::handle(const std::string& command, const nlohmann::json& args,
                      ResponderPtr responder) {
  worker_.post([this, command, args, responder = std::move(responder)] {
    try {
      responder->resolve(run(command, args));
    } catch (const std::exception& error) {
      responder->reject(error.what());
    }
  });
}

}  // namespace tw
