// The window "main" with its browser engine: the private scheme that serves the embedded page,
// the bridge's message handler, and what a browser shell gives a page (downloads, new windows,
// notifications), and a WebDriver session when launched for one. Every GTK and WebKit call of the
// host lives in host/gtk/.
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <sys/random.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <iostream>

#include "host/downloads.hpp"
#include "host/extension/write_messages.hpp"
#include "host/gtk/image_keeper.hpp"
#include "host/gtk/page_writes.hpp"
#include "host/gtk/window_thread_reply.hpp"
#include "host/shell.hpp"

namespace tw {
namespace {

const std::string kAppRoot = std::string(kAppOrigin) + "/";

std::string randomToken() {
  unsigned char bytes[16];
  if (getrandom(bytes, sizeof bytes, 0) != sizeof bytes)
    throw std::runtime_error("no random bytes for the bridge");
  std::string hex;
  for (unsigned char byte : bytes)
    hex += "0123456789abcdef"[byte >> 4], hex += "0123456789abcdef"[byte & 15];
  return hex;
}

std::string originOf(const char* uri) {
  GUri* parsed = uri ? g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr) : nullptr;
  if (!parsed) return {};
  std::string origin = std::string(g_uri_get_scheme(parsed)) + "://" +
                       (g_uri_get_host(parsed) ? g_uri_get_host(parsed) : "");
  if (g_uri_get_port(parsed) != -1) origin += ":" + std::to_string(g_uri_get_port(parsed));
  g_uri_unref(parsed);
  return origin;
}

bool isAppUri(const char* uri) {
  std::string_view text(uri ? uri : "");
  return text.starts_with(kAppRoot) || text == kAppOrigin || text.starts_with("about:") ||
         text.starts_with("blob:" + kAppRoot);
}

// Outside addresses the page opens go to the user's browser; nothing else leaves the app.
void openInSystemBrowser(const char* uri) {
  std::string_view text(uri ? uri : "");
  if (!(text.starts_with("https://") || text.starts_with("http://") || text.starts_with("mailto:")))
    return;
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(uri, nullptr, &error)) {
    std::cerr << "cannot open " << uri << ": " << error->message << std::endl;
    g_error_free(error);
  }
}

// The answer to a script message: the value as a JavaScript value, or a rejection.
class ScriptReply final : public WindowThreadReply {
 public:
  ScriptReply(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply)),
        context_(JSC_CONTEXT(g_object_ref(context))) {}
  ~ScriptReply() override {
    webkit_script_message_reply_unref(reply_);
    g_object_unref(context_);
  }

 private:
  void deliver(const nlohmann::json& value, const std::optional<std::string>& error) override {
    if (error) return webkit_script_message_reply_return_error_message(reply_, error->c_str());
    JSCValue* result = jsc_value_new_from_json(context_, value.dump().c_str());
    webkit_script_message_reply_return_value(reply_, result);
    g_object_unref(result);
  }

  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
};

// A page of the window that may call the host: the page it shows, or the hidden page that puts
// the image's IndexedDB copy. Either's calls are the window's, checked as such.
struct PageView {
  const std::string& window;
  const Bridge& bridge;
  WebKitWebView* view = nullptr;
  PageWrites writes{bridge, [this] { return source(); }};

  MessageSource source() const { return {window, originOf(webkit_web_view_get_uri(view))}; }
};

struct Window {
  const AppContext& context;
  const std::string token;
  const Bridge& bridge;
  GtkWidget* window = nullptr;
  PageView page{context.config.window.label, bridge};
  PageView hiddenPage{context.config.window.label, bridge};
  std::unique_ptr<ImageKeeper> keeper{};
};

void serveAsset(WebKitURISchemeRequest* request, gpointer data) {
  const auto& assets = static_cast<Window*>(data)->context.assets;
  const Asset& asset = assets.lookup(webkit_uri_scheme_request_get_path(request));
  GInputStream* stream =
      g_memory_input_stream_new_from_data(asset.bytes.data(), asset.bytes.size(), nullptr);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, asset.bytes.size());
  webkit_uri_scheme_response_set_content_type(response, std::string(asset.mimeType).c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Cache-Control", "no-store");
  if (!asset.contentSecurityPolicy.empty()) {
    soup_message_headers_append(headers, "Content-Security-Policy",
                                std::string(asset.contentSecurityPolicy).c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

gboolean onScriptMessage(WebKitUserContentManager*, JSCValue* message,
                         WebKitScriptMessageReply* reply, gpointer data) {
  auto& self = *static_cast<PageView*>(data);
  auto responder = std::make_shared<ScriptReply>(reply, jsc_value_get_context(message));
  nlohmann::json call;  // stays null, a refused shape, when the value has no JSON form
  if (gchar* text = jsc_value_to_json(message, 0)) {
    call = nlohmann::json::parse(text, nullptr, false);
    g_free(text);
  }
  self.bridge.receive(self.source(), std::move(call), responder);
  return TRUE;
}

gboolean onUserMessage(WebKitWebView*, WebKitUserMessage* message, gpointer data) {
  return static_cast<PageView*>(data)->writes.receive(message);
}

void onWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
  static_cast<PageView*>(data)->writes.pageEnded();
}

gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                        WebKitPolicyDecisionType type, gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    if (!webkit_response_policy_decision_is_mime_type_supported(response)) {
      webkit_policy_decision_download(decision);
      return TRUE;
    }
    return FALSE;
  }
  auto* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION || !isAppUri(uri)) {
    openInSystemBrowser(uri);
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  return FALSE;
}

// window.open: no second window; an outside address goes to the user's browser.
GtkWidget* onCreateWindow(WebKitWebView*, WebKitNavigationAction* action, gpointer) {
  openInSystemBrowser(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
  return nullptr;
}

gboolean onPermissionRequest(WebKitWebView*, WebKitPermissionRequest* request, gpointer) {
  if (WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request)) {
    webkit_permission_request_allow(request);
  } else {
    webkit_permission_request_deny(request);
  }
  return TRUE;
}

gboolean onDecideDestination(WebKitDownload* download, gchar* suggestedName, gpointer) {
  const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  std::filesystem::path downloads =
      folder ? folder : std::filesystem::path(g_get_home_dir()) / "Downloads";
  std::error_code ignored;
  std::filesystem::create_directories(downloads, ignored);
  webkit_download_set_destination(
      download, freeDownloadPath(downloads, suggestedName ? suggestedName : "").c_str());
  return TRUE;
}

void onDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(onDecideDestination), nullptr);
}

void onInitializeNotifications(WebKitWebContext* webContext, gpointer) {
  WebKitSecurityOrigin* origin = webkit_security_origin_new_for_uri(kAppRoot.c_str());
  GList* allowed = g_list_append(nullptr, origin);
  webkit_web_context_initialize_notification_permissions(webContext, allowed, nullptr);
  g_list_free(allowed);
  webkit_security_origin_unref(origin);
}

// A WebDriver session drives the one window's web view; it opens no other.
WebKitWebView* onCreateAutomationView(WebKitAutomationSession*, gpointer data) {
  return static_cast<Window*>(data)->page.view;
}

void onAutomationStarted(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  auto& self = *static_cast<Window*>(data);
  const AppConfig& config = self.context.config;
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, config.productName.c_str());
  unsigned major = 0, minor = 0, micro = 0;
  std::sscanf(config.version.c_str(), "%u.%u.%u", &major, &minor, &micro);
  webkit_application_info_set_version(info, major, minor, micro);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(onCreateAutomationView), &self);
}

WebKitWebContext* makeWebContext(Window& self, bool automation) {
  const Folders& folders = self.context.folders;
  for (const auto& folder : {folders.data, folders.cache}) {
    if (auto error = ensurePrivateFolder(folder)) throw std::runtime_error(*error);
  }
  // The engine promotes a warming WebAssembly core from its interpreter to its first compiled
  // tier, and on a busy machine that now and then ran a freshly loaded core wrongly (2 starts in
  // 80 with twice as many busy processes as cores: a new database's schema read back "string or
  // blob too big"). Without the interpreters the core is compiled before it first runs and never
  // promoted from one (none in 200 such starts); the interpreter alone ran it ten to fifteen times
  // slower (a scan's product search 55 ms at a year's store). The web processes inherit this; a
  // value set outside is kept.
  g_setenv("JSC_useWasmIPInt", "0", FALSE);
  g_setenv("JSC_useWasmLLInt", "0", FALSE);
  // The page's layers are painted by the CPU rather than through GL: on a till whose GL is the
  // software one, as here, painting through it took a scanned line about a fifth longer to reach
  // the screen.
  g_setenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1", FALSE);
  // Fixed folders, so IndexedDB and localStorage of the app's origin survive restarts.
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
      "base-data-directory", (folders.data / "webkit").c_str(), "base-cache-directory",
      (folders.cache / "webkit").c_str(), nullptr);
  WebKitWebContext* webContext = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  loadPageExtension(webContext);

  webkit_web_context_register_uri_scheme(webContext, std::string(kAppScheme).c_str(), serveAsset,
                                         &self, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(webContext);
  webkit_security_manager_register_uri_scheme_as_secure(security, std::string(kAppScheme).c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security,
                                                              std::string(kAppScheme).c_str());
  g_signal_connect(webContext, "download-started", G_CALLBACK(onDownloadStarted), nullptr);
  g_signal_connect(webContext, "initialize-notification-permissions",
                   G_CALLBACK(onInitializeNotifications), nullptr);
  if (automation) {
    webkit_web_context_set_automation_allowed(webContext, TRUE);
    g_signal_connect(webContext, "automation-started", G_CALLBACK(onAutomationStarted), &self);
  }
  return webContext;
}

WebKitUserContentManager* makeContentManager(Window& self, PageView& page) {
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  g_signal_connect(content, "script-message-with-reply-received::tillwick",
                   G_CALLBACK(onScriptMessage), &page);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "tillwick",
                                                                         nullptr);
  const std::string source =
      std::string(self.context.bridgeScript) + "(" + nlohmann::json(self.token).dump() + ", " +
      nlohmann::json(kWriteFunction).dump() + ", " + nlohmann::json(kReadFunction).dump() + ");";
  WebKitUserScript* script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  return content;
}

void setIcon(GtkWindow* window, std::span<const unsigned char> png) {
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
  if (loader && gdk_pixbuf_loader_write(loader, png.data(), png.size(), nullptr) &&
      gdk_pixbuf_loader_close(loader, nullptr)) {
    gtk_window_set_icon(window, gdk_pixbuf_loader_get_pixbuf(loader));
  }
  if (loader) g_object_unref(loader);
}

// A view of the window's engine and bridge. Not related to another view, so it gets a web process
// of its own.
WebKitWebView* makePageView(Window& self, WebKitWebContext* webContext, PageView& page,
                            bool automation) {
  WebKitUserContentManager* content = makeContentManager(self, page);
  page.view = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", webContext, "user-content-manager", content,
                   "is-controlled-by-automation", gboolean(automation), nullptr));
  g_object_unref(content);  // the view keeps it
  g_signal_connect(page.view, "decide-policy", G_CALLBACK(onDecidePolicy), nullptr);
  g_signal_connect(page.view, "user-message-received", G_CALLBACK(onUserMessage), &page);
  g_signal_connect(page.view, "web-process-terminated", G_CALLBACK(onWebProcessTerminated), &page);
  // A destroyed view (the hidden page's is made anew after its process ends) names no page, and
  // its late signals reach none.
  g_signal_connect(page.view, "destroy", G_CALLBACK(+[](GtkWidget* view, gpointer data) {
                     auto& page = *static_cast<PageView*>(data);
                     g_signal_handlers_disconnect_by_data(view, data);
                     if (GTK_WIDGET(page.view) == view) page.view = nullptr;
                   }),
                   &page);
  return page.view;
}

}  // namespace

std::optional<std::string> ShellBuilder::run(const AppContext& context) const {
  if (!gtk_init_check(nullptr, nullptr)) return "cannot open a display";
  const std::string token = randomToken();
  const auto bridge = this->bridge(context, token);
  Window self{context, token, *bridge};
  const WindowConfig& config = context.config.window;

  WebKitWebContext* webContext = makeWebContext(self, automation_);
  WebKitWebView* view = makePageView(self, webContext, self.page, automation_);
  // The page's own log lines ("[DB] ...") go to the host's standard error.
  webkit_settings_set_enable_write_console_messages_to_stdout(webkit_web_view_get_settings(view),
                                                              TRUE);
  g_signal_connect(view, "create", G_CALLBACK(onCreateWindow), nullptr);
  g_signal_connect(view, "permission-request", G_CALLBACK(onPermissionRequest), nullptr);
  self.keeper = std::make_unique<ImageKeeper>(
      [&self, webContext] { return makePageView(self, webContext, self.hiddenPage, false); },
      kAppRoot + kImageKeeperPage);
  bridge->registerCommand(kCopyFileCommand,
                          [&self](const nlohmann::json& args, const ResponderPtr& responder) {
                            self.keeper->copy(args, responder);
                          });

  self.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* window = GTK_WINDOW(self.window);
  gtk_window_set_title(window, config.title.c_str());
  gtk_window_set_default_size(window, config.width, config.height);
  GdkGeometry minimum{};
  minimum.min_width = config.minWidth;
  minimum.min_height = config.minHeight;
  gtk_window_set_geometry_hints(window, nullptr, &minimum, GDK_HINT_MIN_SIZE);
  if (config.center) gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  setIcon(window, context.iconPng);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  // The driver ends its session by closing the view: the host ends with it.
  if (automation_) g_signal_connect_swapped(view, "close", G_CALLBACK(gtk_window_close), window);
  // A polite end (session logout, kill) closes the window like its close button.
  auto close = +[](gpointer data) -> gboolean {
    gtk_window_close(GTK_WINDOW(data));
    return G_SOURCE_CONTINUE;
  };
  g_unix_signal_add(SIGTERM, close, window);
  g_unix_signal_add(SIGINT, close, window);

  webkit_web_view_load_uri(view, (kAppRoot + config.url).c_str());
  gtk_widget_show_all(self.window);
  setup_();
  gtk_main();

  self.keeper.reset();
  g_object_unref(webContext);
  return std::nullopt;
}

}  // namespace tw
