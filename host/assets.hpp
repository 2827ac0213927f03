#pragma once
// The page's files, built into the executable, and how a request path finds one.
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tw {

struct Asset {
  std::string_view path;  // begins with "/"
  std::string_view mimeType;
  std::span<const unsigned char> bytes;
  std::string_view contentSecurityPolicy;  // HTML pages only: the policy with the script hashes
};

class AssetTable {
 public:
  explicit AssetTable(const std::vector<Asset>& assets);

  const Asset* find(std::string_view path) const;

  // The asset that answers a request path: the path itself, with ".html", with "/index.html",
  // and otherwise the page shell.
  const Asset& lookup(std::string_view requestPath) const;

 private:
  std::unordered_map<std::string_view, Asset> byPath_;
};

}  // namespace tw
