#pragma once
// One thread that runs jobs one after another, in the order they were posted. The window's
// thread only posts, so long jobs (a print takes five seconds) never freeze it.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace tw {

class SerialWorker {
 public:
  SerialWorker();
  ~SerialWorker();  // finishes the jobs already posted, then joins
  SerialWorker(const SerialWorker&) = delete;
  SerialWorker& operator=(const SerialWorker&) = delete;

  void post(std::function<void()> job);

 private:
  void loop();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace tw
