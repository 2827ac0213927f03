#include "host/print.hpp"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <memory>
#include <thread>

#include "host/folders.hpp"

namespace tw {
namespace {

void replaceAll(std::string& text, std::string_view found, std::string_view replacement) {
  for (size_t at = text.find(found); at != std::string::npos;
       at = text.find(found, at + replacement.size())) {
    text.replace(at, found.size(), replacement);
  }
}

std::string systemError(const std::string& what) { return what + ": " + std::strerror(errno); }

// Created or emptied, 0600, refusing to follow a link planted at the name. Only a regular file
// is written: opening a FIFO there would wait for a reader, and hold printing and the host's end
// with it.
std::optional<std::string> writePrivateFile(const std::filesystem::path& file,
                                            const std::string& text) {
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return systemError("cannot write " + file.string());
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || ::ftruncate(fd, 0) != 0 ||
      ::fcntl(fd, F_SETFL, 0) != 0) {
    std::string error = S_ISREG(info.st_mode)
                            ? systemError("cannot write " + file.string())
                            : "cannot write " + file.string() + ": not a regular file";
    ::close(fd);
    return error;
  }
  for (size_t done = 0; done < text.size();) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      auto error = systemError("cannot write " + file.string());
      ::close(fd);
      return error;
    }
    done += static_cast<size_t>(n);
  }
  if (::close(fd) != 0) return systemError("cannot write " + file.string());
  return std::nullopt;
}

}  // namespace

std::string neutralizePrintHtml(std::string html) {
  static constexpr std::pair<std::string_view, std::string_view> kReplacements[] = {
      {"<script", "&lt;script"},
      {"</script", "&lt;/script"},
      {" onerror=", " data-onerror-disabled="},
      {" onclick=", " data-onclick-disabled="},
      {" onmouseover=", " data-onmouseover-disabled="},
      {" onload=", " data-onload-disabled="},
      {"javascript:", "javascript&#58;"},
  };
  // Only the page's markup is rewritten: text between tags arrives escaped, so a name such as
  // "Pen onclick=blue" prints as stored. A tag runs to the first ">" outside a quoted value (or
  // to the end when it never closes).
  std::string result;
  result.reserve(html.size());
  for (size_t at = 0; at < html.size();) {
    const size_t open = html.find('<', at);
    result.append(html, at, open == std::string::npos ? std::string::npos : open - at);
    if (open == std::string::npos) break;
    size_t end = open + 1;
    for (char quote = 0; end < html.size() && (quote || html[end] != '>'); ++end) {
      if (quote && html[end] == quote) {
        quote = 0;
      } else if (!quote && (html[end] == '"' || html[end] == '\'')) {
        quote = html[end];
      }
    }
    std::string tag = html.substr(open, end < html.size() ? end + 1 - open : std::string::npos);
    for (auto [found, replacement] : kReplacements) replaceAll(tag, found, replacement);
    result += tag;
    at = end + 1;
  }
  return result;
}

std::string withAutoPrintScript(std::string html) {
  auto body = html.find("</body>");
  if (body == std::string::npos) return html.append(kHostAutoPrintScript);
  return html.insert(body, kHostAutoPrintScript);
}

std::optional<std::string> openPrintHtml(const std::string& html, const PrintSeams& seams) {
  const std::string page = withAutoPrintScript(neutralizePrintHtml(html));
  if (auto error = ensurePrivateFolder(seams.folder)) return error;
  const auto file = seams.folder / kPrintFileName;
  if (auto error = writePrivateFile(file, page)) return error;

  StartedOpener opener = seams.open(file);
  if (opener.failure) return opener.failure;

  std::optional<std::string> answer;
  // The browser reads the file in this time; a failing opener ends it early.
  if (auto failed = opener.waitUnlessFailed(std::chrono::seconds(5))) {
    std::cerr << "[open_print_html] Browser process exited with error: " << failed->errorOutput
              << std::endl;
    answer = failed->errorOutput.empty()
                 ? "the browser opener ended with status " + std::to_string(failed->status)
                 : failed->errorOutput;
  }
  std::error_code ignored;
  std::filesystem::remove(file, ignored);
  return answer;
}

namespace {

// A started opener: its process and the unlinked file that takes its error output (the browser
// it starts inherits that file, never the host's output).
class RunningOpener {
 public:
  RunningOpener(GPid pid, int errorFile) : pid_(pid), errorFile_(errorFile) {}
  RunningOpener(const RunningOpener&) = delete;
  RunningOpener& operator=(const RunningOpener&) = delete;
  ~RunningOpener() {
    ::close(errorFile_);
    // Still running: the main loop reaps it whenever it ends.
    if (!reaped_)
      g_child_watch_add(
          pid_, [](GPid pid, gint, gpointer) { g_spawn_close_pid(pid); }, nullptr);
  }

  std::optional<OpenerExit> waitUnlessFailed(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      if (!reaped_) {
        int status = 0;
        pid_t ended = ::waitpid(pid_, &status, WNOHANG);
        if (ended == pid_ || (ended < 0 && errno != EINTR)) {
          reaped_ = true;
          g_spawn_close_pid(pid_);
          int code = ended < 0 ? 0 : (WIFEXITED(status) ? WEXITSTATUS(status) : 1);
          if (code != 0) return OpenerExit{code, errorOutput()};
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(reaped_ ? 100 : 20));
    }
    return std::nullopt;
  }

 private:
  std::string errorOutput() const {
    std::string bytes;
    char buffer[4096];
    for (off_t at = 0;;) {
      ssize_t n = ::pread(errorFile_, buffer, sizeof buffer, at);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0 || bytes.size() > 64 * 1024) break;
      bytes.append(buffer, static_cast<size_t>(n));
      at += n;
    }
    gchar* valid = g_utf8_make_valid(bytes.c_str(), static_cast<gssize>(bytes.size()));
    std::string text = valid;
    g_free(valid);
    // One line on the log: the opener's trailing line end is not part of the message.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
  }

  GPid pid_;
  int errorFile_;
  bool reaped_ = false;
};

}  // namespace

StartedOpener openWithDefaultHandler(const std::filesystem::path& file) {
  std::string errorName = (file.parent_path() / "tw_print_opener.XXXXXX").string();
  int errorFile = ::mkostemp(errorName.data(), O_CLOEXEC);
  if (errorFile < 0) return {systemError("cannot create " + errorName), {}};
  ::unlink(errorName.c_str());

  std::string path = file.string();
  char* argv[] = {const_cast<char*>("xdg-open"), path.data(), nullptr};
  GPid pid = 0;
  GError* error = nullptr;
  // A session of its own: the browser outlives neither more nor less because of the host.
  auto ownSession = [](gpointer) { ::setsid(); };
  if (!g_spawn_async_with_fds(
          nullptr, argv, nullptr,
          static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD |
                                   G_SPAWN_STDOUT_TO_DEV_NULL),
          ownSession, nullptr, &pid, -1, -1, errorFile, &error)) {
    StartedOpener failed{error->message, {}};
    g_error_free(error);
    ::close(errorFile);
    return failed;
  }
  auto running = std::make_shared<RunningOpener>(pid, errorFile);
  return {std::nullopt,
          [running](std::chrono::milliseconds limit) { return running->waitUnlessFailed(limit); }};
}

void PrintQueue::submit(std::string html, ResponderPtr responder) {
  worker_.post([this, html = std::move(html), responder = std::move(responder)] {
    if (auto error = openPrintHtml(html, seams_)) {
      responder->reject(*error);
    } else {
      responder->resolve(nullptr);
    }
  });
}

}  // namespace tw
