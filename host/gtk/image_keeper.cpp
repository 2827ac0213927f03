#include "host/gtk/image_keeper.hpp"

#include <gtk/gtk.h>

#include <memory>

namespace tw {
namespace {

// Long enough for any image; a hidden page that takes longer is stuck, and its process is ended
// so that no late put lands over a newer copy.
constexpr guint kCopyTimeoutSeconds = 60;
// Sales come minutes apart in a quiet hour and seconds apart in a busy one: the hidden page is
// kept through a busy hour's gaps and ended in a quiet one's.
constexpr guint kIdleSeconds = 30;

// One copy the hidden page is making, until its function answers.
struct Copy {
  ResponderPtr responder;
  WebKitWebView* view;  // a reference of our own
  std::shared_ptr<ImageKeeper::Activity> activity;
  guint timeout = 0;
  ~Copy() {
    if (timeout) g_source_remove(timeout);
    g_object_unref(view);
    if (--activity->copies == 0 && activity->whenIdle) activity->whenIdle();
  }
};

void onCopied(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Copy> copy(static_cast<Copy*>(data));
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source),
                                                                          result, &error);
  if (value) {
    copy->responder->resolve(nullptr);
    g_object_unref(value);
  } else {
    copy->responder->reject(error->message);
    g_error_free(error);
  }
}

// Not from within the view's own signal; a copy in flight keeps the view until it answers.
void destroyLater(GtkWidget* holder) {
  if (!holder) return;
  g_idle_add(
      +[](gpointer holder) -> gboolean {
        gtk_widget_destroy(GTK_WIDGET(holder));
        return G_SOURCE_REMOVE;
      },
      holder);
}

gboolean onCopyTimeout(gpointer data) {
  auto* copy = static_cast<Copy*>(data);
  copy->timeout = 0;
  copy->responder->reject("the hidden page did not copy the image in time");
  webkit_web_view_terminate_web_process(copy->view);
  return G_SOURCE_REMOVE;
}

}  // namespace

ImageKeeper::ImageKeeper(std::function<WebKitWebView*()> makeView, std::string uri)
    : makeView_(std::move(makeView)), uri_(std::move(uri)) {
  activity_->whenIdle = [this] { endWhenIdle(); };
}

ImageKeeper::~ImageKeeper() {
  activity_->whenIdle = nullptr;  // copies still answering outlive the keeper
  if (idleTimer_) g_source_remove(idleTimer_);
  if (GtkWidget* holder = drop("the window closed")) gtk_widget_destroy(holder);
}

void ImageKeeper::copy(const nlohmann::json& args, const ResponderPtr& responder) {
  if (idleTimer_) g_source_remove(std::exchange(idleTimer_, 0));
  if (loaded_) return run(args, responder);
  waiting_.emplace_back(args, responder);
  if (!view_) start();
}

void ImageKeeper::start() {
  view_ = makeView_();
  holder_ = gtk_offscreen_window_new();
  gtk_container_add(GTK_CONTAINER(holder_), GTK_WIDGET(view_));
  g_signal_connect(view_, "load-changed", G_CALLBACK(onLoadChanged), this);
  g_signal_connect(view_, "load-failed", G_CALLBACK(onLoadFailed), this);
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(onProcessEnded), this);
  gtk_widget_show_all(holder_);
  webkit_web_view_load_uri(view_, uri_.c_str());
}

void ImageKeeper::run(const nlohmann::json& args, const ResponderPtr& responder) {
  GVariantBuilder arguments;
  g_variant_builder_init(&arguments, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&arguments, "{sv}", "call", g_variant_new_string(args.dump().c_str()));
  const std::string function = std::string("window.") + kKeeperFunction;
  const std::string ready = "if (typeof " + function +
                            " !== 'function') await new Promise((ready) => addEventListener('" +
                            kKeeperReadyEvent + "', ready, { once: true }));";
  const std::string body = ready + "\nreturn await " + function + "(JSON.parse(call));";
  activity_->copies++;
  auto* copy = new Copy{responder, WEBKIT_WEB_VIEW(g_object_ref(view_)), activity_};
  copy->timeout = g_timeout_add_seconds(kCopyTimeoutSeconds, onCopyTimeout, copy);
  webkit_web_view_call_async_javascript_function(view_, body.c_str(), -1,
                                                 g_variant_builder_end(&arguments), nullptr,
                                                 nullptr, nullptr, onCopied, copy);
}

void ImageKeeper::endWhenIdle() {
  if (view_ && waiting_.empty() && !idleTimer_)
    idleTimer_ = g_timeout_add_seconds(kIdleSeconds, onIdle, this);
}

// Every copy has answered, so IndexedDB holds each put already: ending the process loses none.
gboolean ImageKeeper::onIdle(gpointer data) {
  auto& self = *static_cast<ImageKeeper*>(data);
  self.idleTimer_ = 0;
  WebKitWebView* view = self.view_;
  GtkWidget* holder = self.drop("the hidden page was idle");
  if (view) webkit_web_view_terminate_web_process(view);
  destroyLater(holder);
  return G_SOURCE_REMOVE;
}

GtkWidget* ImageKeeper::drop(const std::string& why) {
  if (view_) g_signal_handlers_disconnect_by_data(view_, this);
  view_ = nullptr;
  loaded_ = false;
  for (auto& [args, responder] : std::exchange(waiting_, {})) responder->reject(why);
  return std::exchange(holder_, nullptr);
}

void ImageKeeper::onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  auto& self = *static_cast<ImageKeeper*>(data);
  if (event != WEBKIT_LOAD_FINISHED || self.loaded_ || !self.view_) return;
  self.loaded_ = true;
  for (auto& [args, responder] : std::exchange(self.waiting_, {})) self.run(args, responder);
}

gboolean ImageKeeper::onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error,
                                   gpointer data) {
  destroyLater(static_cast<ImageKeeper*>(data)->drop(std::string("the hidden page did not load: ") +
                                                     error->message));
  return TRUE;
}

void ImageKeeper::onProcessEnded(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
  destroyLater(static_cast<ImageKeeper*>(data)->drop("the hidden page's process ended"));
}

}  // namespace tw
