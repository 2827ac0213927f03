// The page's extension, loaded by the engine into its web process. It gives the top frame one
// function that hands the host a call with bytes, and writes those bytes itself, straight from
// the page's typed array, into the file the host opened for them: the bytes never cross the
// engine, and this process opens no path. The window checks the call as any other (token,
// origin, window, permission, scope) before it makes the file. A second function makes a call
// whose answer is bytes, which come back in one message and reach the page as an array.
#include <gio/gunixfdlist.h>
#include <sys/stat.h>
#include <unistd.h>
#include <webkit2/webkit-web-extension.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "host/extension/write_messages.hpp"
#include "host/write_behind.hpp"

namespace tw {
namespace {

WebKitWebExtension* theExtension = nullptr;

// One call in flight: the page's array and callback, kept alive until the call is answered.
struct PageCall {
  guint64 page;
  JSCValue* bytes;
  JSCValue* done;
  guint64 length;
  ~PageCall() {
    g_clear_object(&bytes);  // none for a read
    g_object_unref(done);
  }
};

JSCValue* textOrNull(JSCContext* context, const char* text) {
  return text ? jsc_value_new_string(context, text) : jsc_value_new_null(context);
}

// Calls the page back with (error, answer), one of them null.
void finish(std::unique_ptr<PageCall> call, const char* error, const char* answer) {
  JSCContext* context = jsc_value_get_context(call->done);
  JSCValue* errorValue = textOrNull(context, error);
  JSCValue* answerValue = textOrNull(context, answer);
  JSCValue* result = jsc_value_function_call(call->done, JSC_TYPE_VALUE, errorValue, JSC_TYPE_VALUE,
                                             answerValue, G_TYPE_NONE);
  g_clear_object(&result);
  g_object_unref(errorValue);
  g_object_unref(answerValue);
}

// The descriptor the window sent with its reply, as our own copy; -1 with the failure text.
int descriptorOf(WebKitUserMessage* reply, std::string& failure) {
  GUnixFDList* descriptors = webkit_user_message_get_fd_list(reply);
  if (!descriptors || g_unix_fd_list_get_length(descriptors) != 1) {
    failure = "no file to write into";
    return -1;
  }
  GError* error = nullptr;
  const int fd = g_unix_fd_list_get(descriptors, 0, &error);
  if (fd < 0) {
    failure = error->message;
    g_error_free(error);
  }
  return fd;
}

void onReply(GObject* source, GAsyncResult* result, gpointer data);
void send(std::unique_ptr<PageCall> call, WebKitUserMessage* message);

// A write in progress on its own thread, to be reported from the page's thread.
struct Filling {
  std::unique_ptr<PageCall> call;
  guint64 write;
  std::string failure;
};

// Writes the page's bytes into the descriptor the window sent, on a thread of its own, so that
// the page's thread goes on meanwhile (the page leaves the array alone until the call is
// answered); then tells the window, from the page's thread.
void fill(std::unique_ptr<PageCall> call, WebKitUserMessage* reply, guint64 write) {
  auto filling = std::make_unique<Filling>(Filling{std::move(call), write, {}});
  const int fd = descriptorOf(reply, filling->failure);
  gsize size = 0;
  const auto* data =
      static_cast<const uint8_t*>(jsc_value_typed_array_get_data(filling->call->bytes, &size));
  if (fd >= 0 && size != filling->call->length)
    filling->failure = "the bytes changed while they were saved";
  std::thread([filling = filling.release(), fd, data, size] {
    if (fd >= 0 && filling->failure.empty()) {
      if (int error = writeBehind(fd, data, size)) filling->failure = std::strerror(error);
    }
    if (fd >= 0) ::close(fd);
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        +[](gpointer data) -> gboolean {
          std::unique_ptr<Filling> done(static_cast<Filling*>(data));
          send(std::move(done->call),
               webkit_user_message_new(kWrittenMessage,
                                       g_variant_new("(ts)", done->write, done->failure.c_str())));
          return G_SOURCE_REMOVE;
        },
        filling, nullptr);
  }).detach();
}

// A file being read on a thread of its own into the page's new array, to be handed over from the
// page's thread.
struct Reading {
  std::unique_ptr<PageCall> call;
  JSCValue* array;
  std::string failure;
};

// Reads the file the window sent into a new array of its size, on a thread of its own, so that
// the page's thread goes on meanwhile (the page has no hold on the array yet); then calls the
// page back with (null, the array), from the page's thread. The host replaces the file by
// renaming a new one over it, so the open file keeps its length.
void readInto(std::unique_ptr<PageCall> call, WebKitUserMessage* reply) {
  std::string failure;
  const int fd = descriptorOf(reply, failure);
  struct stat info {};
  if (fd >= 0 && ::fstat(fd, &info) != 0) failure = std::strerror(errno);
  if (!failure.empty()) {
    if (fd >= 0) ::close(fd);
    return finish(std::move(call), failure.c_str(), nullptr);
  }
  JSCContext* context = jsc_value_get_context(call->done);
  const auto size = static_cast<gsize>(info.st_size);
  auto reading = std::make_unique<Reading>(Reading{
      std::move(call), jsc_value_new_typed_array(context, JSC_TYPED_ARRAY_UINT8, size), {}});
  auto* data = static_cast<uint8_t*>(jsc_value_typed_array_get_data(reading->array, nullptr));
  std::thread([reading = reading.release(), fd, data, size] {
    for (gsize done = 0; done < size && reading->failure.empty();) {
      ssize_t n = ::read(fd, data + done, size - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0)
        reading->failure = std::strerror(errno);
      else if (n == 0)
        reading->failure = "the file ended early";
      else
        done += static_cast<gsize>(n);
    }
    ::close(fd);
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        +[](gpointer data) -> gboolean {
          std::unique_ptr<Reading> read(static_cast<Reading*>(data));
          JSCContext* context = jsc_value_get_context(read->call->done);
          JSCValue* noError = jsc_value_new_null(context);
          JSCValue* result = read->failure.empty() ? jsc_value_function_call(
                                                         read->call->done, JSC_TYPE_VALUE, noError,
                                                         JSC_TYPE_VALUE, read->array, G_TYPE_NONE)
                                                   : nullptr;
          if (!read->failure.empty()) finish(std::move(read->call), read->failure.c_str(), nullptr);
          g_clear_object(&result);
          g_object_unref(noError);
          g_object_unref(read->array);
          return G_SOURCE_REMOVE;
        },
        reading, nullptr);
  }).detach();
}

void send(std::unique_ptr<PageCall> call, WebKitUserMessage* message) {
  WebKitWebPage* page = webkit_web_extension_get_page(theExtension, call->page);
  if (!page) {
    g_object_unref(g_object_ref_sink(message));
    return finish(std::move(call), "the page has gone", nullptr);
  }
  webkit_web_page_send_message_to_view(page, message, nullptr, onReply, call.release());
}

// The window's reply to the call, or to the bytes written for it.
void onReply(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<PageCall> call(static_cast<PageCall*>(data));
  GError* error = nullptr;
  WebKitUserMessage* reply =
      webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(source), result, &error);
  if (!reply) {
    finish(std::move(call), error->message, nullptr);
    return g_error_free(error);
  }
  const char* name = webkit_user_message_get_name(reply);
  GVariant* parameters = webkit_user_message_get_parameters(reply);
  auto has = [&](const char* expected, const char* type) {
    return g_strcmp0(name, expected) == 0 && parameters &&
           g_variant_is_of_type(parameters, G_VARIANT_TYPE(type));
  };
  const char* text = nullptr;
  if (has(kFillReply, "(t)")) {
    guint64 write = 0;
    g_variant_get(parameters, "(t)", &write);
    fill(std::move(call), reply, write);
  } else if (g_strcmp0(name, kFileReply) == 0) {
    readInto(std::move(call), reply);
  } else if (has(kAnswerReply, "(s)")) {
    g_variant_get(parameters, "(&s)", &text);
    finish(std::move(call), nullptr, text);
  } else if (has(kErrorReply, "(s)")) {
    g_variant_get(parameters, "(&s)", &text);
    finish(std::move(call), text, nullptr);
  } else {
    finish(std::move(call), "the host answered in an unknown shape", nullptr);
  }
  g_object_unref(reply);
}

// The page's function: (message as JSON text, Uint8Array, callback(error, answer)).
void writeFile(const char* message, JSCValue* bytes, JSCValue* done, gpointer page) {
  JSCContext* context = jsc_context_get_current();
  if (!message || !jsc_value_is_typed_array(bytes) ||
      jsc_value_typed_array_get_type(bytes) != JSC_TYPED_ARRAY_UINT8 ||
      !jsc_value_is_function(done)) {
    return jsc_context_throw(context, "expected a message, a Uint8Array and a callback");
  }
  const guint64 length = jsc_value_typed_array_get_size(bytes);
  send(
      std::unique_ptr<PageCall>(new PageCall{GPOINTER_TO_SIZE(page), JSC_VALUE(g_object_ref(bytes)),
                                             JSC_VALUE(g_object_ref(done)), length}),
      webkit_user_message_new(kWriteMessage, g_variant_new("(st)", message, length)));
}

// The page's function for a call answered with bytes: (message as JSON text, callback(error,
// answer)).
void readFile(const char* message, JSCValue* done, gpointer page) {
  if (!message || !jsc_value_is_function(done)) {
    return jsc_context_throw(jsc_context_get_current(), "expected a message and a callback");
  }
  send(std::unique_ptr<PageCall>(
           new PageCall{GPOINTER_TO_SIZE(page), nullptr, JSC_VALUE(g_object_ref(done)), 0}),
       webkit_user_message_new(kReadMessage, g_variant_new("(s)", message)));
}

void onWindowObjectCleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame,
                           gpointer) {
  if (!webkit_frame_is_main_frame(frame)) return;
  JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
  JSCValue* function =
      jsc_value_new_function(context, kWriteFunction, G_CALLBACK(writeFile),
                             GSIZE_TO_POINTER(webkit_web_page_get_id(page)), nullptr, G_TYPE_NONE,
                             3, G_TYPE_STRING, JSC_TYPE_VALUE, JSC_TYPE_VALUE);
  jsc_context_set_value(context, kWriteFunction, function);
  g_object_unref(function);
  function = jsc_value_new_function(context, kReadFunction, G_CALLBACK(readFile),
                                    GSIZE_TO_POINTER(webkit_web_page_get_id(page)), nullptr,
                                    G_TYPE_NONE, 2, G_TYPE_STRING, JSC_TYPE_VALUE);
  jsc_context_set_value(context, kReadFunction, function);
  g_object_unref(function);
  g_object_unref(context);
}

}  // namespace
}  // namespace tw

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension* extension) {
  tw::theExtension = extension;
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared",
                   G_CALLBACK(tw::onWindowObjectCleared), nullptr);
}
