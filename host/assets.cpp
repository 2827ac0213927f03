/*
 * Answers request paths from a map whose keys are views of the assets' own path text, so that text
 * must outlive the table. The constructor insists on /index.html because lookup dereferences it
 * unchecked as its last resort.
 */
#include "host/assets.hpp"

#include <glib.h>

#include <stdexcept>

namespace tw {

AssetTable::AssetTable(const std::vector<Asset>& assets) {
  for (const auto& asset : assets) byPath_.emplace(asset.path, asset);
  if (!find("/index.html")) throw std::runtime_error("the asset table has no /index.html");
}

const Asset* AssetTable::find(std::string_view path) const {
  auto found = byPath_.find(path);
  return found == byPath_.end() ? nullptr : &found->second;
}

const Asset& AssetTable::lookup(std::string_view requestPath) const {
  std::string path(requestPath);
  // Null means a malformed escape, and the path is then looked up undecoded.
  if (gchar* decoded = g_uri_unescape_string(path.c_str(), nullptr)) {
    path = decoded;
    g_free(decoded);
  }
  if (path.ends_with('/')) path.pop_back();
  if (path.empty()) path = "/index.html";
  for (const auto& candidate : {path, path + ".html", path + "/index.html"}) {
    if (const Asset* asset = find(candidate)) return *asset;
  }
  return *find("/index.html");
}

}  // namespace tw
