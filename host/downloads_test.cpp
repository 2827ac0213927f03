/*
 * Runs freeDownloadPath against a real temporary folder, named after the process id so that
 * parallel runs do not share files.
 */
#include "host/downloads.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace tw {
namespace {

TEST(FreeDownloadPath, NumbersATakenNameAndKeepsTheFolder) {
  namespace fs = std::filesystem;
  const fs::path folder =
      fs::temp_directory_path() / ("tillwick-downloads-" + std::to_string(::getpid()));
  // A file left by an earlier run with the same id would shift the expected numbers.
  fs::remove_all(folder);
  fs::create_directories(folder);
  EXPECT_EQ(freeDownloadPath(folder, "Invoice-TW1.pdf"), folder / "Invoice-TW1.pdf");
  // With the plain name and (1) both taken, the search stops at 2.
  std::ofstream(folder / "Invoice-TW1.pdf") << "1";
  std::ofstream(folder / "Invoice-TW1 (1).pdf") << "2";
  EXPECT_EQ(freeDownloadPath(folder, "Invoice-TW1.pdf"), folder / "Invoice-TW1 (2).pdf");
  EXPECT_EQ(freeDownloadPath(folder, "../../etc/gstr1.json"), folder / "gstr1.json");
  EXPECT_EQ(freeDownloadPath(folder, ""), folder / "download");
  fs::remove_all(folder);
}

}  // namespace
}  // namespace tw
