// When a key's effect reaches the X screen: sends Return through the X server (XTest, as
// xdotool does) and polls a small region of the root window every quarter millisecond until its
// pixels differ from how they stood before the key. Driven line by line on standard input:
//
//   arm X Y W H   takes the region as it stands once it has held still for 100 ms   → "armed"
//   return        sends Return and times the region's first change → "changed <ms>", or
//                 "moved" when it had changed before the key (nothing timed), or "timeout"
//
// The display is $DISPLAY's.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr long kPollNs = 250'000;
constexpr double kStillMs = 100;
constexpr double kGiveUpMs = 10'000;

double nowMs() {
  timespec at{};
  clock_gettime(CLOCK_MONOTONIC, &at);
  return at.tv_sec * 1e3 + at.tv_nsec / 1e6;
}

void sleepUntil(timespec& deadline) {
  deadline.tv_nsec += kPollNs;
  if (deadline.tv_nsec >= 1'000'000'000) deadline.tv_sec++, deadline.tv_nsec -= 1'000'000'000;
  clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr);
}

// One region of the root window, read through shared memory.
class ScreenArea {
 public:
  ScreenArea(Display* display, int x, int y, int width, int height)
      : display_(display), x_(x), y_(y) {
    const int screen = DefaultScreen(display);
    image_ = XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen),
                             ZPixmap, nullptr, &shm_, width, height);
    if (!image_) throw std::runtime_error("no shared-memory image");
    shm_.shmid = shmget(IPC_PRIVATE, image_->bytes_per_line * image_->height, IPC_CREAT | 0600);
    if (shm_.shmid < 0) throw std::runtime_error("no shared memory");
    shm_.shmaddr = image_->data = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
    shm_.readOnly = False;
    XShmAttach(display, &shm_);
    XSync(display, False);
    shmctl(shm_.shmid, IPC_RMID, nullptr);  // gone once both sides detach
  }
  ~ScreenArea() {
    XShmDetach(display_, &shm_);
    XDestroyImage(image_);
    shmdt(shm_.shmaddr);
  }
  ScreenArea(const ScreenArea&) = delete;
  ScreenArea& operator=(const ScreenArea&) = delete;

  // The region's pixels as they are now.
  std::string_view read() {
    XShmGetImage(display_, DefaultRootWindow(display_), image_, x_, y_, AllPlanes);
    return {image_->data, size_t(image_->bytes_per_line) * image_->height};
  }

 private:
  Display* display_;
  int x_, y_;
  XShmSegmentInfo shm_{};
  XImage* image_ = nullptr;
};

// Pressed and released at once, as xdotool's "key Return" does.
void sendReturn(Display* display) {
  const KeyCode key = XKeysymToKeycode(display, XK_Return);
  XTestFakeKeyEvent(display, key, True, CurrentTime);
  XTestFakeKeyEvent(display, key, False, CurrentTime);
  XFlush(display);
}

}  // namespace

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::cerr << "cannot open the display\n";
    return 1;
  }
  int ignored = 0;
  if (!XShmQueryExtension(display) ||
      !XTestQueryExtension(display, &ignored, &ignored, &ignored, &ignored)) {
    std::cerr << "the display lacks MIT-SHM or XTEST\n";
    return 1;
  }
  std::unique_ptr<ScreenArea> region;
  std::string armed;
  for (std::string line; std::getline(std::cin, line);) {
    std::istringstream words(line);
    std::string command;
    words >> command;
    if (command == "arm") {
      int x = 0, y = 0, width = 0, height = 0;
      words >> x >> y >> width >> height;
      region.reset();
      region = std::make_unique<ScreenArea>(display, x, y, width, height);
      armed = region->read();
      timespec tick{};
      clock_gettime(CLOCK_MONOTONIC, &tick);
      for (double still = nowMs(), start = still; nowMs() - still < kStillMs; sleepUntil(tick)) {
        if (region->read() != armed) armed = region->read(), still = nowMs();
        if (nowMs() - start > kGiveUpMs) break;  // taken as it stands: "return" then says so
      }
      std::cout << "armed" << std::endl;
    } else if (command == "return" && region) {
      if (region->read() != armed) {
        std::cout << "moved" << std::endl;
        continue;
      }
      timespec tick{};
      clock_gettime(CLOCK_MONOTONIC, &tick);
      const double sent = nowMs();
      sendReturn(display);
      double changed = 0;
      for (; !changed && nowMs() - sent < kGiveUpMs; sleepUntil(tick)) {
        if (region->read() != armed) changed = nowMs();
      }
      if (changed) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", changed - sent);
        std::cout << "changed " << text << std::endl;
      } else {
        std::cout << "timeout" << std::endl;
      }
    } else {
      std::cout << "unknown " << line << std::endl;
    }
  }
  region.reset();
  XCloseDisplay(display);
  return 0;
}
