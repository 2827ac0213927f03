#include "host/gtk/page_writes.hpp"

#include <fcntl.h>
#include <gio/gunixfdlist.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <map>
#include <mutex>
#include <stdexcept>

#include "host/extension/write_messages.hpp"
#include "host/gtk/window_thread_reply.hpp"

namespace tw {
namespace {

// Long enough for any image the page could hold; only a stuck page process waits this long.
constexpr auto kBytesTimeout = std::chrono::seconds(60);

void replyNow(WebKitUserMessage* message, const char* name, const std::string& text) {
  webkit_user_message_send_reply(message,
                                 webkit_user_message_new(name, g_variant_new("(s)", text.c_str())));
}

// One call from the extension: the message of it that waits for the window's reply (the call,
// then the bytes written for it). Used on the window's thread; dropped on any.
class Exchange {
 public:
  explicit Exchange(WebKitUserMessage* message) { await(message); }
  ~Exchange() {
    if (awaiting_) onWindowThread([message = awaiting_] { g_object_unref(message); });
  }
  Exchange(const Exchange&) = delete;
  Exchange& operator=(const Exchange&) = delete;

  void await(WebKitUserMessage* message) { awaiting_ = WEBKIT_USER_MESSAGE(g_object_ref(message)); }

  // With no message waiting (its bytes came too late), the extension's next message is refused.
  void reply(WebKitUserMessage* reply) {
    if (!awaiting_) return g_object_unref(g_object_ref_sink(reply));
    webkit_user_message_send_reply(awaiting_, reply);
    g_clear_object(&awaiting_);
  }

 private:
  WebKitUserMessage* awaiting_ = nullptr;
};

class ExtensionReply final : public WindowThreadReply {
 public:
  explicit ExtensionReply(std::shared_ptr<Exchange> exchange, bool readsFiles = false)
      : exchange_(std::move(exchange)), readsFiles_(readsFiles) {}

  // A read's file goes to the extension open, which reads it into the page's array itself.
  bool takeFile(int fd) override {
    if (!readsFiles_ || !claim()) return false;
    GUnixFDList* descriptors = g_unix_fd_list_new_from_array(&fd, 1);  // takes the descriptor
    onWindowThread([exchange = exchange_, descriptors] {
      exchange->reply(webkit_user_message_new_with_fd_list(kFileReply, nullptr, descriptors));
      g_object_unref(descriptors);
    });
    return true;
  }

 private:
  void deliver(const nlohmann::json& value, const std::optional<std::string>& error) override {
    const std::string text = error ? *error : value.dump();
    exchange_->reply(webkit_user_message_new(error ? kErrorReply : kAnswerReply,
                                             g_variant_new("(s)", text.c_str())));
  }

  std::shared_ptr<Exchange> exchange_;
  bool readsFiles_;
};

using Written = std::optional<std::string>;  // the failure text, or nothing

}  // namespace

// The writes whose bytes the extension is writing, by number: the plug-in's thread waits on
// each, the window's thread settles it.
class PageWrites::Waits {
 public:
  std::pair<guint64, std::future<Written>> add(std::shared_ptr<Exchange> exchange) {
    std::lock_guard lock(mutex_);
    const guint64 id = next_++;
    auto& wait = waits_[id];
    wait.exchange = std::move(exchange);
    return {id, wait.written.get_future()};
  }

  Written wait(guint64 id, std::future<Written>& written) {
    if (written.wait_for(kBytesTimeout) == std::future_status::ready) return written.get();
    std::lock_guard lock(mutex_);
    waits_.erase(id);
    return "the page did not write the bytes in time";
  }

  // The extension's report on the bytes of `id`, which the exchange then answers; false when no
  // write of that number waits.
  bool settle(guint64 id, WebKitUserMessage* message, Written written) {
    std::unique_lock lock(mutex_);
    auto found = waits_.find(id);
    if (found == waits_.end()) return false;
    Wait wait = std::move(found->second);
    waits_.erase(found);
    lock.unlock();
    wait.exchange->await(message);
    wait.written.set_value(std::move(written));
    return true;
  }

  void failAll(const std::string& why) {
    std::lock_guard lock(mutex_);
    for (auto& [id, wait] : waits_) wait.written.set_value(why);
    waits_.clear();
  }

 private:
  struct Wait {
    std::shared_ptr<Exchange> exchange;
    std::promise<Written> written;
  };

  std::mutex mutex_;
  guint64 next_ = 1;
  std::map<guint64, Wait> waits_;
};

void loadPageExtension(WebKitWebContext* webContext) {
  std::error_code error;
  const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  const auto folder = executable.parent_path() / TILLWICK_PAGE_EXTENSION_FOLDER;
  const auto module = folder / TILLWICK_PAGE_EXTENSION_FILE;
  if (error || !std::filesystem::is_regular_file(module, error))
    throw std::runtime_error("the page extension " + module.string() +
                             " is missing, so no sale could be saved; reinstall Tillwick");
  webkit_web_context_set_web_extensions_directory(webContext, folder.c_str());
}

PageWrites::PageWrites(const Bridge& bridge, std::function<MessageSource()> source)
    : bridge_(bridge), source_(std::move(source)), waits_(std::make_shared<Waits>()) {}

PageWrites::~PageWrites() { waits_->failAll("the window closed before the bytes were written"); }

void PageWrites::pageEnded() {
  waits_->failAll("the page's process ended before the bytes were written");
}

bool PageWrites::receive(WebKitUserMessage* message) {
  const char* name = webkit_user_message_get_name(message);
  GVariant* parameters = webkit_user_message_get_parameters(message);
  auto shaped = [&](const char* type) {
    return parameters && g_variant_is_of_type(parameters, G_VARIANT_TYPE(type));
  };

  if (g_strcmp0(name, kWrittenMessage) == 0) {
    if (!shaped("(ts)")) {
      replyNow(message, kErrorReply, "written bytes name their write and failure");
    } else {
      guint64 id = 0;
      const char* failure = nullptr;
      g_variant_get(parameters, "(t&s)", &id, &failure);
      if (!waits_->settle(id, message, *failure ? Written(failure) : std::nullopt))
        replyNow(message, kErrorReply, "no write waits for these bytes");
    }
    return true;
  }
  if (g_strcmp0(name, kReadMessage) == 0) {
    const char* text = nullptr;
    if (shaped("(s)")) g_variant_get(parameters, "(&s)", &text);
    nlohmann::json call = text ? nlohmann::json::parse(text, nullptr, false) : nullptr;
    if (call.is_discarded()) call = nullptr;  // a refused shape
    auto responder = std::make_shared<ExtensionReply>(std::make_shared<Exchange>(message), true);
    bridge_.receive(source_(), std::move(call), responder);
    return true;
  }
  if (g_strcmp0(name, kWriteMessage) != 0) return false;
  if (!shaped("(st)")) {
    replyNow(message, kErrorReply, "a write names its call and the length of its bytes");
    return true;
  }
  const char* text = nullptr;
  guint64 length = 0;
  g_variant_get(parameters, "(&st)", &text, &length);
  nlohmann::json call = nlohmann::json::parse(text, nullptr, false);
  if (call.is_discarded()) call = nullptr;  // a refused shape

  auto exchange = std::make_shared<Exchange>(message);
  auto responder = std::make_shared<ExtensionReply>(exchange);
  // Runs on the plug-in's thread once the call has passed every check and the file is made: the
  // extension gets its own copy of the descriptor, and the plug-in waits for its report.
  BytesWriter writer{length, [waits = waits_, exchange](int fd) -> Written {
                       int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
                       if (copy < 0) return std::strerror(errno);
                       GUnixFDList* descriptors = g_unix_fd_list_new_from_array(&copy, 1);
                       auto [id, written] = waits->add(exchange);
                       onWindowThread([exchange, descriptors, id] {
                         exchange->reply(webkit_user_message_new_with_fd_list(
                             kFillReply, g_variant_new("(t)", id), descriptors));
                         g_object_unref(descriptors);
                       });
                       return waits->wait(id, written);
                     }};
  bridge_.receive(source_(), std::move(call), responder, std::move(writer));
  return true;
}

}  // namespace tw
