#include "host/print.hpp"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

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
  for (auto [found, replacement] : kReplacements) replaceAll(html, found, replacement);
  return html;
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

  OpenerResult opened = seams.open(file);
  if (opened.failure) return opened.failure;

  std::optional<std::string> answer;
  if (opened.exitStatus != 0) {
    // Nothing was opened: the page hears of it, and the log keeps the opener's own words.
    answer = "[open_print_html] Browser process exited with error: " + opened.errorOutput;
    std::cerr << *answer << std::endl;
  }
  seams.sleep(std::chrono::seconds(5));  // the browser reads the file in this time
  std::error_code ignored;
  std::filesystem::remove(file, ignored);
  return answer;
}

OpenerResult openWithDefaultHandler(const std::filesystem::path& file) {
  std::string path = file.string();
  char* argv[] = {const_cast<char*>("xdg-open"), path.data(), nullptr};
  gchar* errorOutput = nullptr;
  gint status = 0;
  GError* error = nullptr;
  OpenerResult result;
  if (!g_spawn_sync(nullptr, argv, nullptr,
                    static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_CHILD_INHERITS_STDIN |
                                             G_SPAWN_CHILD_INHERITS_STDOUT),
                    nullptr, nullptr, nullptr, &errorOutput, &status, &error)) {
    result.failure = error->message;
    g_error_free(error);
    return result;
  }
  result.exitStatus = g_spawn_check_wait_status(status, nullptr)
                          ? 0
                          : (WIFEXITED(status) ? WEXITSTATUS(status) : 1);
  gchar* valid = g_utf8_make_valid(errorOutput ? errorOutput : "", -1);
  result.errorOutput = valid;
  g_free(valid);
  g_free(errorOutput);
  // One line on the log: the opener's trailing line end is not part of the message.
  while (!result.errorOutput.empty() && result.errorOutput.back() == '\n')
    result.errorOutput.pop_back();
  return result;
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
