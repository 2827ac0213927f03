// The core's C interface for the page, and the platform that calls back into the page.
// Strings cross as UTF-8 in the module's memory; results are JSON text.
#include <emscripten/emscripten.h>
#include <sqlite3.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/core/command_registry.hpp"
#include "app/core/data_changes.hpp"
#include "app/core/platform.hpp"
#include "app/database/image_digest.hpp"
#include "app/database/lifecycle.hpp"

// Each of these reaches the object the page passed as `platform` when it created the module.
EM_JS(double, tw_js_now, (), { return Module["platform"].now(); });
EM_JS(void, tw_js_random_bytes, (unsigned char* out, int count),
      { HEAPU8.set(Module["platform"].randomBytes(count), out); });
EM_JS(char*, tw_js_format_currency, (double amount, int decimals), {
  const text = Module["platform"].formatCurrency(amount, decimals);
  const size = lengthBytesUTF8(text) + 1;
  const out = _malloc(size);
  stringToUTF8(text, out, size);
  return out;
});
EM_JS(void, tw_js_pbkdf2_sha256,
      (const char* password, const unsigned char* salt, int saltLength, int iterations,
       unsigned char* out, int length),
      {
        HEAPU8.set(
            Module["platform"].pbkdf2Sha256(
                UTF8ToString(password), HEAPU8.slice(salt, salt + saltLength), iterations, length),
            out);
      });
EM_JS(void, tw_js_hmac_sha1,
      (const unsigned char* key, int keyLength, const unsigned char* message, int messageLength,
       unsigned char* out),
      {
        HEAPU8.set(Module["platform"].hmacSha1(HEAPU8.slice(key, key + keyLength),
                                               HEAPU8.slice(message, message + messageLength)),
                   out);
      });
EM_JS(void, tw_js_log, (int level, const char* tag, const char* text),
      { Module["platform"].log(level, UTF8ToString(tag), UTF8ToString(text)); });

namespace {

class PagePlatform : public tw::Platform {
 public:
  double now() override { return tw_js_now(); }
  tw::Bytes randomBytes(std::size_t count) override {
    tw::Bytes out(count);
    if (count) tw_js_random_bytes(out.data(), static_cast<int>(count));
    return out;
  }
  std::string formatCurrency(double amount, int decimals) override {
    char* text = tw_js_format_currency(amount, decimals);
    std::string out(text);
    std::free(text);
    return out;
  }
  tw::Bytes pbkdf2Sha256(std::string_view password, const tw::Bytes& salt, int iterations,
                         std::size_t length) override {
    tw::Bytes out(length);
    std::string pw(password);
    tw_js_pbkdf2_sha256(pw.c_str(), salt.data(), static_cast<int>(salt.size()), iterations,
                        out.data(), static_cast<int>(length));
    return out;
  }
  tw::Bytes hmacSha1(const tw::Bytes& key, const tw::Bytes& message) override {
    tw::Bytes out(20);
    tw_js_hmac_sha1(key.data(), static_cast<int>(key.size()), message.data(),
                    static_cast<int>(message.size()), out.data());
    return out;
  }
  void log(tw::LogLevel level, std::string_view tag, std::string_view text) override {
    std::string t(tag), x(text);
    tw_js_log(static_cast<int>(level), t.c_str(), x.c_str());
  }
};

PagePlatform pagePlatform;
std::string lastResult;
tw::CommandRegistry::Status lastCallStatus;

// The image exports answer {"ok": value} or {"error": message}, as JSON text that stays valid
// until the next call (its length in bytes, as of every export's answer: tw_answer_size).
const char* answer(const tw::Json& result) {
  lastResult = result.dump(-1, ' ', false, tw::Json::error_handler_t::replace);
  return lastResult.c_str();
}

template <typename Work>
const char* answerOf(Work work) noexcept {
  tw::setPlatform(&pagePlatform);
  try {
    return answer(tw::Json{{"ok", work()}});
  } catch (const std::exception& error) {
    return answer(tw::Json{{"error", error.what()}});
  } catch (...) {
    return answer(tw::Json{{"error", "Unknown error"}});
  }
}

}  // namespace

extern "C" {

// A command's answer is the JSON text of its value, or of its refusal's message, with the
// ending in tw_call_status; the page parses only that text. Valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* tw_call(const char* name, const char* argsJson) {
  tw::setPlatform(&pagePlatform);
  // Written apart: a call made from inside this one (through the page) answers too.
  std::string json;
  lastCallStatus = tw::commands().run(name, argsJson ? argsJson : "", json);
  lastResult = std::move(json);
  return lastResult.c_str();
}

// How the last tw_call ended: 1 when it was refused, plus 2 when it committed data.
EMSCRIPTEN_KEEPALIVE int tw_call_status() {
  return (lastCallStatus.refused ? 1 : 0) | (lastCallStatus.committed ? 2 : 0);
}

// Grows with every committed write and every image opened: two equal readings mean the
// database answers every read as before.
EMSCRIPTEN_KEEPALIVE double tw_data_change_count() {
  return static_cast<double>(tw::dataChangeCount());
}

// The length in bytes of the last answer, without its ending zero byte.
EMSCRIPTEN_KEEPALIVE int tw_answer_size() { return static_cast<int>(lastResult.size()); }

// A buffer the page fills with a stored image before handing it to tw_open_image.
EMSCRIPTEN_KEEPALIVE unsigned char* tw_alloc(int size) {
  return static_cast<unsigned char*>(sqlite3_malloc64(size > 0 ? size : 1));
}

EMSCRIPTEN_KEEPALIVE void tw_free(void* buffer) { sqlite3_free(buffer); }

// Opens a stored image (the buffer from tw_alloc is taken over), load sequence included.
// `savedDigests` lists the digests of the last images saved, separated by spaces, or is empty.
EMSCRIPTEN_KEEPALIVE const char* tw_open_image(unsigned char* buffer, int size,
                                               const char* savedDigests) {
  tw::markDataChanged();  // another database, also when it cannot be opened
  return answerOf([&] {
    tw::openStoredImage(tw::Database::adoptImage(buffer, static_cast<std::size_t>(size)),
                        tw::parseDigests(savedDigests ? savedDigests : ""));
    return tw::Json(nullptr);
  });
}

// The whole image, in place, and the digest a save records: {"ok": {"address", "size",
// "digest"}}; the bytes stay valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* tw_export_image() {
  return answerOf([&] {
    auto image = tw::exportDatabaseImage();
    return tw::Json{{"address", reinterpret_cast<std::uintptr_t>(image.data())},
                    {"size", image.size()},
                    {"digest", tw::digestText(tw::imageDigest(image))}};
  });
}
}
