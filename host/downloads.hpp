#pragma once
// Where a file the page downloads is saved.
#include <filesystem>
#include <string>

namespace tw {

// The suggested name in `folder`, numbered "name (1).ext", "name (2).ext", ... when taken.
std::filesystem::path freeDownloadPath(const std::filesystem::path& folder,
                                       const std::string& suggestedName);

}  // namespace tw
