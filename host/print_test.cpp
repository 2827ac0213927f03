/*
 * Checks the print path from the rewriting of the page's text to the queued call, with a fake
 * opener in place of the desktop's. The fixture's opener reads the print file when called and logs
 * its text, the wait it was asked for and whether the file was still there afterwards, so tests
 * compare one ordered list of events. A mutex guards that list because the queue runs prints on
 * its own thread.
 */
#include "host/print.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "host/test_responder.hpp"

namespace tw {
namespace {

namespace fs = std::filesystem;

TEST(NeutralizePrintHtml, DisarmsScriptsHandlersAndLinksCaseSensitively) {
  // Input, then the exact output, so what must stay untouched is checked too. A tag that never
  // closes runs to the end of the text and still has its handler renamed.
  const std::pair<const char*, const char*> cases[] = {
      {"<script>alert(1)</script>", "&lt;script>alert(1)&lt;/script>"},
      {"<SCRIPT>x</SCRIPT>", "<SCRIPT>x</SCRIPT>"},
      {"<img src=x onerror=a()> <b onclick=b()> <i onmouseover=c()> <body onload=d()>",
       "<img src=x data-onerror-disabled=a()> <b data-onclick-disabled=b()> <i "
       "data-onmouseover-disabled=c()> "
       "<body data-onload-disabled=d()>"},
      {"<b\nonclick=b()> <b onClick=b()>", "<b\nonclick=b()> <b onClick=b()>"},
      {"<a href=\"javascript:go()\">pay by javascript: later</a>",
       "<a href=\"javascript&#58;go()\">pay by javascript: later</a>"},
      // Text the page escaped is markup no more: a label's name prints as stored.
      {"<div class=\"name\">Pen onclick=blue &lt;b&gt;x&lt;/b&gt; &lt;script&gt; javascript:</div>",
       "<div class=\"name\">Pen onclick=blue &lt;b&gt;x&lt;/b&gt; &lt;script&gt; "
       "javascript:</div>"},
      // A ">" inside a quoted value does not end the tag.
      {"<img alt=\"a>b\" onerror=x()>", "<img alt=\"a>b\" data-onerror-disabled=x()>"},
      {"<img alt='a>b' onload=x()>", "<img alt='a>b' data-onload-disabled=x()>"},
      {"<b onclick=x() never closed", "<b data-onclick-disabled=x() never closed"},
      {"<script<script", "&lt;script&lt;script"},
      {"", ""},
  };
  for (auto [html, expected] : cases) EXPECT_EQ(neutralizePrintHtml(html), expected) << html;
}

TEST(WithAutoPrintScript, GoesBeforeTheFirstBodyEndOrAtTheEnd) {
  const std::string script(kHostAutoPrintScript);
  // The other expectations are built from the same constant and would pass with any text in it;
  // the length notices a change.
  EXPECT_EQ(script.size(), 97u);
  EXPECT_EQ(withAutoPrintScript("<p>a</p></body></html>"), "<p>a</p>" + script + "</body></html>");
  EXPECT_EQ(withAutoPrintScript("a</body>b</body>"), "a" + script + "</body>b</body>");
  EXPECT_EQ(withAutoPrintScript("<p>no body</p>"), "<p>no body</p>" + script);
  EXPECT_EQ(withAutoPrintScript(""), script);
  EXPECT_EQ(withAutoPrintScript("</BODY>"), "</BODY>" + script);
}

class PrintTest : public testing::Test {
 protected:
  void SetUp() override {
    // Two levels, neither created here: a print has to make the folder itself. The process id
    // keeps test processes running at once apart, and clearing first removes what an earlier
    // process with the same id left.
    folder = fs::temp_directory_path() / ("tillwick-print-" + std::to_string(::getpid())) /
             "com.tillwick.pos";
    fs::remove_all(folder.parent_path());
    // The fake captures the fixture, so it reads startFailure and failedExit at each call and a
    // test may set them after SetUp.
    seams = {folder, [this](const fs::path& file) {
               std::lock_guard lock(mutex);
               std::ostringstream text;
               text << std::ifstream(file).rdbuf();
               events.push_back("open " + file.filename().string() + " " + text.str());
               return StartedOpener{
                   startFailure, [this](std::chrono::milliseconds limit) {
                     {
                       // Released before the sleep: held through it, the lock would keep an
                       // overlapping call from logging, and the overlap would go unseen.
                       std::lock_guard lock(mutex);
                       events.push_back("wait " + std::to_string(limit.count()));
                     }
                     std::this_thread::sleep_for(
                         std::chrono::milliseconds(30));  // room for a second call to cut in
                     std::lock_guard lock(mutex);
                     events.push_back(fs::exists(folder / kPrintFileName) ? "awake, file present"
                                                                          : "awake, file gone");
                     return failedExit;
                   }};
             }};
  }
  void TearDown() override { fs::remove_all(folder.parent_path()); }

  fs::path folder;
  std::optional<std::string> startFailure;
  std::optional<OpenerExit> failedExit;
  PrintSeams seams;
  std::mutex mutex;
  std::vector<std::string> events;
};

TEST_F(PrintTest, WritesThePrivateFileOpensItWaitsAndDeletesIt) {
  EXPECT_EQ(openPrintHtml("<script>x</script></body>", seams), std::nullopt);
  const std::string script(kHostAutoPrintScript);
  // The page's own script is disarmed before the print script goes in, or that one would be inert
  // as well. The text was read inside the opener, so the file was complete by then.
  EXPECT_EQ(events, (std::vector<std::string>{
                        "open tw_print_label.html &lt;script>x&lt;/script>" + script + "</body>",
                        "wait 5000", "awake, file present"}));
  EXPECT_FALSE(fs::exists(folder / kPrintFileName));
  struct stat info {};
  ASSERT_EQ(::stat(folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(PrintTest, DoesNotWriteThroughALinkPlantedAtTheFileName) {
  fs::create_directories(folder);
  const fs::path target = folder.parent_path() / "victim";
  std::ofstream(target) << "keep";
  fs::create_symlink(target, folder / kPrintFileName);
  EXPECT_TRUE(openPrintHtml("<p>x</p>", seams).has_value());
  EXPECT_TRUE(events.empty());
  std::string kept;
  std::getline(std::ifstream(target), kept);
  EXPECT_EQ(kept, "keep");
}

TEST_F(PrintTest, RefusesWhatIsNotARegularFileAtTheNameAtOnce) {
  fs::create_directories(folder);
  const fs::path file = folder / kPrintFileName;
  struct Case {
    const char* what;
    std::function<int()> place;  // makes the thing at the name; a descriptor to close, or -1
    std::string error;
  } cases[] = {
      // Opened to write, a FIFO waits for a reader: for ever when nobody reads.
      {"a FIFO nobody reads", [&] { return ::mkfifo(file.c_str(), 0600) - 1; },
       "No such device or address"},
      {"a FIFO with a reader",
       [&] {
         ::mkfifo(file.c_str(), 0600);
         // Without O_NONBLOCK this open would itself wait for a writer. The held reader lets an
         // open for writing succeed, so the refusal has to come from the file's type.
         return ::open(file.c_str(), O_RDONLY | O_NONBLOCK);
       },
       "not a regular file"},
      {"a folder", [&] { return fs::create_directory(file) ? -1 : -2; }, "Is a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(file);
    int reader = c.place();
    auto error = openPrintHtml("<p>x</p>", seams);
    // Kept open until the call is over, so that the FIFO has its reader throughout. The other
    // cases give a negative number (mkfifo's 0 less 1 is -1), and nothing is closed.
    if (reader >= 0) ::close(reader);
    EXPECT_EQ(error, "cannot write " + file.string() + ": " + c.error);
    EXPECT_TRUE(events.empty());
  }
}

TEST_F(PrintTest, AnswersAFailingOpenerAsAnErrorWithItsOutput) {
  failedExit = OpenerExit{4, "xdg-open: no method available"};
  EXPECT_EQ(openPrintHtml("<p>x</p>", seams), "xdg-open: no method available");
  EXPECT_FALSE(fs::exists(folder / kPrintFileName));

  // With no output to pass on, the error is made from the status.
  failedExit = OpenerExit{3, ""};
  EXPECT_EQ(openPrintHtml("<p>x</p>", seams), "the browser opener ended with status 3");

  events.clear();
  failedExit.reset();
  startFailure = "No such file or directory";
  EXPECT_EQ(openPrintHtml("<p>x</p>", seams), "No such file or directory");
  EXPECT_EQ(events.size(), 1u);  // opened, but no wait
}

TEST_F(PrintTest, OverlappingCallsRunOneAfterAnotherInOrderOfArrival) {
  auto first = std::make_shared<TestResponder>(), second = std::make_shared<TestResponder>();
  {
    PrintQueue queue(seams);
    queue.submit("<p>receipt</p>", first);
    queue.submit("<p>label</p>", second);
    // One worker runs the prints in order, so the second answer means the first print is over too.
    // Leaving the block joins the worker, after which the events are read without the mutex.
    ASSERT_TRUE(second->wait());
  }
  const std::string script(kHostAutoPrintScript);
  EXPECT_EQ(events, (std::vector<std::string>{"open tw_print_label.html <p>receipt</p>" + script,
                                              "wait 5000", "awake, file present",
                                              "open tw_print_label.html <p>label</p>" + script,
                                              "wait 5000", "awake, file present"}));
  // A print that went well resolves with JSON null; a rejection would leave the value unset.
  EXPECT_EQ(first->value, nlohmann::json(nullptr));
  EXPECT_EQ(second->value, nlohmann::json(nullptr));
}

}  // namespace
}  // namespace tw
