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
#include <utility>

#include "host/call_args.hpp"
#include "host/write_behind.hpp"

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

std::string readFailure(const std::filesystem::path& file) {
  return "failed to read file at path: " + file.string();
}

// The file open for reading, or nothing when there is no such file. A link, a FIFO, a folder or
// a device at the name is refused without blocking on it.
std::optional<int> openForReading(const std::filesystem::path& file) {
  const std::string what = readFailure(file);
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
  return fd;
}

// The rest of an open file; closes it.
std::vector<uint8_t> readAll(int fd, const std::string& what) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) info.st_size = 0;
  // Read straight into the answer: a file that grew meanwhile is read to its end all the same.
  std::vector<uint8_t> bytes(static_cast<size_t>(info.st_size) + 1);
  size_t length = 0;
  for (;;) {
    if (length == bytes.size()) bytes.resize(2 * bytes.size());
    ssize_t n = ::read(fd, bytes.data() + length, bytes.size() - length);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int saved = errno;
      ::close(fd);
      errno = saved;
      failSystem(what);
    }
    if (n == 0) break;
    length += static_cast<size_t>(n);
  }
  ::close(fd);
  bytes.resize(length);
  return bytes;
}

// The whole file, or nothing when there is no such file.
std::optional<std::vector<uint8_t>> readWhole(const std::filesystem::path& file) {
  auto fd = openForReading(file);
  if (!fd) return std::nullopt;
  return readAll(*fd, readFailure(file));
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

// A second name for an existing file, of the temporary files' form (so a start after a crash
// removes it); nothing when there is no file or it cannot be linked.
std::optional<std::filesystem::path> secondName(const std::filesystem::path& file) {
  std::string name = file.string() + std::string(kTemporarySuffix);
  int fd = ::mkostemp(name.data(), O_CLOEXEC);  // only to choose a free name
  if (fd < 0) return std::nullopt;
  ::close(fd);
  ::unlink(name.c_str());
  if (::link(file.c_str(), name.c_str()) != 0) return std::nullopt;
  return name;
}

// A file being replaced: a temporary file beside it, synced and renamed over it on commit, so
// a crash mid-save leaves either the old image or the new one, never a torn one. Dropped
// uncommitted, the temporary file goes and the old file stays as it was.
class AtomicWrite {
 public:
  explicit AtomicWrite(const std::filesystem::path& file)
      : file_(file), what_("failed to write file at path: " + file.string()) {
    requireReplaceable(file_, what_);
    temporary_ = file_.string() + std::string(kTemporarySuffix);
    fd_ = ::mkostemp(temporary_.data(), O_CLOEXEC);  // mode 0600
    if (fd_ < 0) failSystem(what_);
  }
  AtomicWrite(const AtomicWrite&) = delete;
  AtomicWrite& operator=(const AtomicWrite&) = delete;
  ~AtomicWrite() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_) ::unlink(temporary_.c_str());
  }

  int descriptor() const { return fd_; }
  [[noreturn]] void fail(const std::string& reason) const { throw FsError(what_ + ": " + reason); }

  void append(std::span<const uint8_t> bytes) {
    if (int error = writeBehind(fd_, bytes.data(), bytes.size())) {
      errno = error;
      failSystem(what_);
    }
  }

  // Only a file of exactly `length` bytes replaces the old one. With `replaced`, the old file
  // keeps a second name through the rename, so that the rename need not free its space first;
  // that name is added there, to be removed once the call is answered.
  void commit(uint64_t length, std::vector<std::filesystem::path>* replaced) {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) failSystem(what_);
    if (static_cast<uint64_t>(info.st_size) != length) {
      fail(std::to_string(info.st_size) + " of " + std::to_string(length) + " bytes written");
    }
    if (::fsync(fd_) != 0) failSystem(what_);
    int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) failSystem(what_);
    const auto aside = replaced ? secondName(file_) : std::nullopt;
    if (::rename(temporary_.c_str(), file_.c_str()) != 0) {
      int saved = errno;
      if (aside) ::unlink(aside->c_str());
      errno = saved;
      failSystem(what_);
    }
    committed_ = true;
    if (aside) replaced->push_back(*aside);
    if (int folder = ::open(file_.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        folder >= 0) {
      ::fsync(folder);  // the rename itself reaches the disk
      ::close(folder);
    }
  }

 private:
  std::filesystem::path file_;
  std::string what_;
  std::string temporary_;
  int fd_ = -1;
  bool committed_ = false;
};

// The file under a new name beside it, "<name>.refused-<local date>-<time>" (a number added
// should that be taken), the name it has now. Linked before the old name goes, so it is never
// without one and never replaces another file.
std::filesystem::path keepAside(const std::filesystem::path& file) {
  const std::string what = "failed to keep aside the file at path: " + file.string();
  struct stat info {};
  if (::lstat(file.c_str(), &info) != 0) failSystem(what);
  if (!S_ISREG(info.st_mode)) failNotRegular(what);
  GDateTime* now = g_date_time_new_now_local();
  gchar* stamp = g_date_time_format(now, "%Y%m%d-%H%M%S");
  const std::string base = file.string() + ".refused-" + stamp;
  g_free(stamp);
  g_date_time_unref(now);
  for (int attempt = 0;; ++attempt) {
    std::filesystem::path kept = attempt == 0 ? base : base + "-" + std::to_string(attempt);
    if (::link(file.c_str(), kept.c_str()) == 0) {
      if (::unlink(file.c_str()) != 0) failSystem(what);
      return kept;
    }
    if (errno != EEXIST || attempt == 99) failSystem(what);
  }
}

// Whether `name` is the name AtomicWrite gives its temporary files for `file`.
bool isTemporaryName(const std::string& name, const std::filesystem::path& file) {
  const std::string prefix = file.filename().string() + ".";
  const size_t letters = kTemporarySuffix.size() - 1;
  return name.size() == prefix.size() + letters && name.starts_with(prefix) &&
         std::all_of(name.begin() + prefix.size(), name.end(),
                     [](char c) { return g_ascii_isalnum(c); });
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

nlohmann::json FsPlugin::run(const std::string& command, const nlohmann::json& args,
                             const BytesWriter* writer,
                             std::vector<std::filesystem::path>* replaced) const {
  if (command == "read_file") {
    auto bytes = readWhole(resolve(args, command));
    return bytes ? nlohmann::json::binary(std::move(*bytes)) : nlohmann::json(nullptr);
  }
  if (command == "write_file") {
    // The bytes themselves are checked before the file is touched; a writer gets a file only
    // once the call has passed every check.
    const auto file = resolve(args, command);
    const auto* bytes = writer ? nullptr : &requiredArg(args, "contents", ArgType::kBytes, command);
    AtomicWrite write(file);
    if (bytes) {
      write.append(bytes->get_binary());
      write.commit(bytes->get_binary().size(), replaced);
    } else {
      if (auto failure = writer->write(write.descriptor())) write.fail(*failure);
      write.commit(writer->length, replaced);
    }
    return nullptr;
  }
  if (command == "keep_aside") return keepAside(resolve(args, command)).filename().string();
  throw FsError("command plugin:fs|" + command + " not found");
}

void FsPlugin::handle(const std::string& command, nlohmann::json args, ResponderPtr responder,
                      std::optional<BytesWriter> writer) {
  worker_.post([this, command, args = std::move(args), responder = std::move(responder),
                writer = std::move(writer)] {
    std::vector<std::filesystem::path> replaced;
    try {
      // A caller that reads the file itself gets it open, once the call has passed every check.
      if (command == "read_file") {
        const auto file = resolve(args, command);
        auto fd = openForReading(file);
        if (!fd) return responder->resolve(nullptr);
        if (!responder->takeFile(*fd))
          responder->resolve(nlohmann::json::binary(readAll(*fd, readFailure(file))));
        return;
      }
      responder->resolve(run(command, args, writer ? &*writer : nullptr, &replaced));
    } catch (const std::exception& error) {
      responder->reject(error.what());
    }
    for (const auto& file : replaced) ::unlink(file.c_str());  // freeing a large file takes a while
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
