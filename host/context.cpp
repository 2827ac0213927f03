/*
 * Parses the two generated JSON texts and builds the AppContext from them; a missing config key
 * throws.
 */
#include "host/context.hpp"

#include <nlohmann/json.hpp>

namespace tw {

AppContext buildAppContext(const GeneratedSources& sources) {
  const auto config = nlohmann::json::parse(sources.configJson);
  const auto& window = config.at("window");
  AppConfig app{
      config.at("productName"),
      config.at("version"),
      config.at("identifier"),
      WindowConfig{window.at("label"), window.at("url"), window.at("title"), window.at("width"),
                   window.at("height"), window.at("minWidth"), window.at("minHeight"),
                   window.at("center")},
  };
  // Must come before app is moved from, since the folders are built from its identifier.
  auto folders = userFolders(app.identifier);
  // The icon and bridge script stay views, so the memory they point at must outlive the context.
  return AppContext{
      std::move(app),
      std::move(folders),
      sources.iconPng,
      sources.bridgeScript,
      AssetTable(sources.assets),
      PermissionSet::fromJson(nlohmann::json::parse(sources.permissionsJson)),
  };
}

}  // namespace tw
