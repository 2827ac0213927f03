#pragma once
// Everything the host is configured with, fixed at build time: identity, window, the page's
// files with their policy, and the permission set.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/assets.hpp"
#include "host/folders.hpp"
#include "host/permissions.hpp"

namespace tw {

struct WindowConfig {
  std::string label, url, title;
  int width = 0, height = 0, minWidth = 0, minHeight = 0;
  bool center = false;
};

struct AppConfig {
  std::string productName, version, identifier;
  WindowConfig window;
};

// What the build generates from manifest/ and the built page.
struct GeneratedSources {
  std::string_view configJson;
  std::string_view permissionsJson;
  std::span<const unsigned char> iconPng;  // 32 x 32, RGBA
  std::string_view bridgeScript;           // the page-side bridge, installed before page scripts
  std::vector<Asset> assets;
};

const GeneratedSources& generatedSources();

struct AppContext {
  AppConfig config;
  Folders folders;
  std::span<const unsigned char> iconPng;
  std::string_view bridgeScript;
  AssetTable assets;
  PermissionSet permissions;
};

// Throws when the generated sources do not make a context.
AppContext buildAppContext(const GeneratedSources& sources);

}  // namespace tw
