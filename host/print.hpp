#pragma once
// The host side of printing: a page from the page is disarmed, given a script that prints it,
// written to one fixed file and handed to the system's default handler.
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "host/responder.hpp"
#include "host/serial_worker.hpp"

namespace tw {

inline constexpr std::string_view kHostAutoPrintScript =
    "<script>window.onload = function() { setTimeout(function() { window.print(); }, 300); "
    "};</script>";
inline constexpr std::string_view kPrintFileName = "tw_print_label.html";

// Seven case-sensitive replacements that turn script tags, four inline handlers and script
// links in the page's tags into inert text; the text between tags is left as it came.
std::string neutralizePrintHtml(std::string html);

// The auto-print script before the first "</body>", or at the end when there is none.
std::string withAutoPrintScript(std::string html);

// How the opener ended, when it ended within the wait.
struct OpenerExit {
  int status = 0;
  std::string errorOutput;
};

// An opener started and left to run on its own: the browser it starts may stay open for hours.
struct StartedOpener {
  std::optional<std::string> failure;  // could not start it
  // Waits `limit`; returns early only with a failed opener's exit (nonzero status).
  std::function<std::optional<OpenerExit>(std::chrono::milliseconds limit)> waitUnlessFailed;
};

struct PrintSeams {
  std::filesystem::path folder;  // private per-user folder that holds the print file
  std::function<StartedOpener(const std::filesystem::path&)> open;
};

// Runs one print; the error text on failure, nothing on success. Takes 5 s, however long the
// browser it opened stays open; a failing opener answers as soon as it ends.
std::optional<std::string> openPrintHtml(const std::string& html, const PrintSeams& seams);

// Opens a file with the desktop's default handler: an argument vector, no command interpreter.
// The opener runs detached, in a session of its own with its output apart from the host's.
StartedOpener openWithDefaultHandler(const std::filesystem::path& file);

// Print calls carried out one at a time in order of arrival: they all share one file name.
class PrintQueue {
 public:
  explicit PrintQueue(PrintSeams seams) : seams_(std::move(seams)) {}
  void submit(std::string html, ResponderPtr responder);

 private:
  PrintSeams seams_;
  SerialWorker worker_;  // last member: joined before the seams go away
};

}  // namespace tw
