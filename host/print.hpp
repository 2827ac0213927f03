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
// links into inert text.
std::string neutralizePrintHtml(std::string html);

// The auto-print script before the first "</body>", or at the end when there is none.
std::string withAutoPrintScript(std::string html);

struct OpenerResult {
  std::optional<std::string> failure;  // could not start or wait for the opener
  int exitStatus = 0;
  std::string errorOutput;
};

struct PrintSeams {
  std::filesystem::path folder;  // private per-user folder that holds the print file
  std::function<OpenerResult(const std::filesystem::path&)> open;
  std::function<void(std::chrono::milliseconds)> sleep;
};

// Runs one print; the error text on failure, nothing on success. Blocks for at least 5 s.
std::optional<std::string> openPrintHtml(const std::string& html, const PrintSeams& seams);

// Opens a file with the desktop's default handler: an argument vector, no command interpreter.
OpenerResult openWithDefaultHandler(const std::filesystem::path& file);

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
