#pragma once
// Calls whose bytes the page's extension (host/extension/) writes itself into the file the host
// opened for them. The bridge checks each call as any other; only then does the extension get
// the temporary file's descriptor, and the call is answered once the file is synced and in place.
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>

#include "host/bridge.hpp"

namespace tw {

// Has the engine load the page's extension from its folder beside the executable. Without it
// the page could not save, so a missing extension throws, naming the file, and the host does not
// start.
void loadPageExtension(WebKitWebContext* webContext);

class PageWrites {
 public:
  PageWrites(const Bridge& bridge, std::function<MessageSource()> source);
  ~PageWrites();  // writes still waiting for their bytes fail
  PageWrites(const PageWrites&) = delete;
  PageWrites& operator=(const PageWrites&) = delete;

  // A message from the page's extension, on the window's thread; false when it is none of these.
  bool receive(WebKitUserMessage* message);

  // The page's process ended: writes still waiting for its bytes fail.
  void pageEnded();

  class Waits;

 private:
  const Bridge& bridge_;
  std::function<MessageSource()> source_;
  std::shared_ptr<Waits> waits_;
};

}  // namespace tw
