/*
 * Checks lookup against a small hand-made table, then turns to the generated sources. From these
 * it builds an application context, recomputes the hash of each script asset and looks for it in
 * the shell's content security policy, so a script and a policy that have drifted apart fail here.
 * The last test pins the window settings and the identifier.
 */
#include "host/assets.hpp"

#include <glib.h>
#include <gtest/gtest.h>

#include "host/context.hpp"

namespace tw {
namespace {

TEST(AssetTable, AnswersARequestPathInLookupOrder) {
  const AssetTable table({
      {"/index.html", "text/html; charset=utf-8", {}, "csp"},
      {"/reports.html", "text/html; charset=utf-8", {}, "csp"},
      {"/help/index.html", "text/html; charset=utf-8", {}, "csp"},
      {"/assets/app 1.js", "text/javascript; charset=utf-8", {}, ""},
      {"/core.wasm", "application/wasm", {}, ""},
  });
  // Each pair is a request and the path of the asset expected to answer it; /reports/ becomes
  // /reports, misses as it stands and is found as /reports.html.
  const std::pair<const char*, const char*> cases[] = {
      {"/", "/index.html"},
      {"", "/index.html"},
      {"/core.wasm", "/core.wasm"},
      {"/reports", "/reports.html"},               // with ".html"
      {"/reports/", "/reports.html"},              // trailing slash dropped first
      {"/help", "/help/index.html"},               // with "/index.html"
      {"/assets/app%201.js", "/assets/app 1.js"},  // percent-decoded
      {"/dashboard", "/index.html"},               // a route of the page
      {"/favicon.ico", "/index.html"},             // not in the table: the page shell, as HTML
      {"/Core.wasm", "/index.html"},               // paths are case-sensitive
  };
  for (auto [request, expected] : cases) EXPECT_EQ(table.lookup(request).path, expected) << request;
}

// Builds the form in which a policy names a script: in quotes, the algorithm and then the digest
// in base64, here 44 characters for 32 bytes.
std::string sha256Source(std::span<const unsigned char> bytes) {
  GChecksum* checksum = g_checksum_new(G_CHECKSUM_SHA256);
  g_checksum_update(checksum, bytes.data(), bytes.size());
  guint8 digest[32];
  // Goes in as the room in the buffer and comes back as the bytes written.
  gsize length = sizeof digest;
  g_checksum_get_digest(checksum, digest, &length);
  g_checksum_free(checksum);
  gchar* base64 = g_base64_encode(digest, length);
  std::string source = std::string("'sha256-") + base64 + "'";
  g_free(base64);
  return source;
}

// The table built into the executable, from the real page.
TEST(GeneratedAssets, ThePageShellCarriesThePolicyWithEveryScriptHash) {
  const AppContext context = buildAppContext(generatedSources());
  const Asset& shell = context.assets.lookup("/index.html");
  const std::string policy(shell.contentSecurityPolicy);
  EXPECT_EQ(shell.mimeType, "text/html; charset=utf-8");
  EXPECT_TRUE(
      policy.starts_with("default-src 'self'; script-src 'self' 'wasm-unsafe-eval' 'sha256-"))
      << policy;
  // Only the scheme is matched, so the host that follows may change.
  EXPECT_NE(policy.find("; connect-src 'self' https://"), std::string::npos) << policy;

  // Counted so that a table without scripts cannot pass by skipping the loop's checks.
  int scripts = 0, wasm = 0;
  for (const auto& asset : generatedSources().assets) {
    if (asset.mimeType.starts_with("text/javascript")) {
      ++scripts;
      // The hash covers the exact bytes, so one changed character in a script needs a new policy.
      EXPECT_NE(policy.find(sha256Source(asset.bytes)), std::string::npos) << asset.path;
    }
    if (asset.mimeType.starts_with("text/html")) {
      EXPECT_EQ(asset.contentSecurityPolicy, shell.contentSecurityPolicy) << asset.path;
    } else {
      EXPECT_TRUE(asset.contentSecurityPolicy.empty()) << asset.path;
    }
    if (std::string_view(asset.path).ends_with(".wasm")) {
      ++wasm;
      EXPECT_EQ(asset.mimeType, "application/wasm");
      // Both lengths are given as 4 because the signature begins with a zero byte, where a view of
      // the bare literal would end.
      EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(asset.bytes.data()), 4),
                std::string_view("\0asm", 4));
    }
  }
  EXPECT_GT(scripts, 0);
  EXPECT_EQ(wasm, 1);
}

TEST(GeneratedAssets, TheContextHoldsTheWindowAndIdentity) {
  const AppContext context = buildAppContext(generatedSources());
  const WindowConfig& window = context.config.window;
  EXPECT_EQ(context.config.identifier, "com.tillwick.pos");
  EXPECT_EQ(window.label, "main");
  EXPECT_EQ(window.title, "Tillwick");
  EXPECT_EQ(window.url, "index.html");
  EXPECT_EQ(std::tie(window.width, window.height, window.minWidth, window.minHeight, window.center),
            std::make_tuple(1280, 820, 900, 600, true));
  EXPECT_EQ(context.folders.config.filename(), "com.tillwick.pos");
  EXPECT_NE(context.bridgeScript.find("__TILLWICK_HOST__"), std::string_view::npos);
}

}  // namespace
}  // namespace tw
