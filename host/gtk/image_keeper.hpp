#pragma once
// The IndexedDB copy of a saved image, put by a hidden page of the app's own origin in a web
// process of its own. The engine carries an IndexedDB put, even a worker's, over the main thread
// of the putting page's process: a year's image held the cashier's page up for a few hundred
// milliseconds when that page put it.
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "host/responder.hpp"

namespace tw {

// The page's command: its args name the database file the page has just saved (as a file read
// names it) and the image's length; answered once IndexedDB holds the file's bytes.
inline constexpr const char* kCopyFileCommand = "copy_file_to_indexeddb";
// The hidden page, under the app's root, and its function (app/database/imageKeeper.ts), given the
// args as JSON text; the event says the function is there, which the page's load does not.
inline constexpr const char* kImageKeeperPage = "image-keeper.html";
inline constexpr const char* kKeeperFunction = "__tillwickCopyFileToIndexedDb";
inline constexpr const char* kKeeperReadyEvent = "tillwick-keeper-ready";

class ImageKeeper {
 public:
  // `makeView` makes the hidden page's view, with the bridge of the window's pages, each time the
  // keeper needs one; `uri` is the hidden page's address.
  ImageKeeper(std::function<WebKitWebView*()> makeView, std::string uri);
  ~ImageKeeper();
  ImageKeeper(const ImageKeeper&) = delete;
  ImageKeeper& operator=(const ImageKeeper&) = delete;

  // On the window's thread. The hidden page starts with a copy and ends once it has had none to
  // make for a while: after a year's image its process held a few hundred MiB it no longer needed.
  void copy(const nlohmann::json& args, const ResponderPtr& responder);

  // The copies the hidden page is making, and what to do once it makes none.
  struct Activity {
    int copies = 0;
    std::function<void()> whenIdle;
  };

 private:
  void start();
  void endWhenIdle();
  static gboolean onIdle(gpointer data);
  void run(const nlohmann::json& args, const ResponderPtr& responder);
  // Drops the view, failing the copies that wait for it, and hands back its window to destroy;
  // the next copy starts a new one.
  GtkWidget* drop(const std::string& why);

  static void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data);
  static gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error,
                               gpointer data);
  static void onProcessEnded(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data);

  std::function<WebKitWebView*()> makeView_;
  std::string uri_;
  GtkWidget* holder_ = nullptr;  // the offscreen window the view lives in
  WebKitWebView* view_ = nullptr;
  bool loaded_ = false;
  std::vector<std::pair<nlohmann::json, ResponderPtr>> waiting_;  // until the page has loaded
  std::shared_ptr<Activity> activity_ = std::make_shared<Activity>();
  guint idleTimer_ = 0;
};

}  // namespace tw
