// The native half of bench/createBill.bench.mjs: opens the image the page's core generated and
// times createBill of the same ten lines through the same command, with and without the export
// of the whole image that a save makes. Prints one JSON line of medians in milliseconds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "app/core/command_registry.hpp"
#include "app/core/native_platform.hpp"
#include "app/database/lifecycle.hpp"

namespace {

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: tillwick_bench_create_bill IMAGE RUNS ARGS_JSON\n";
    return 2;
  }
  using Clock = std::chrono::steady_clock;
  tw::NativePlatform platform(
      std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch())
          .count());
  tw::setPlatform(&platform);

  std::ifstream file(argv[1], std::ios::binary);
  std::vector<std::uint8_t> image((std::istreambuf_iterator<char>(file)), {});
  tw::openStoredImage(tw::Database::fromImage(image));
  int runs = std::stoi(argv[2]);
  std::string args = argv[3];

  auto timed = [&](bool withExport) {
    auto start = Clock::now();
    tw::Json answer = tw::commands().call("bills.create", args);
    if (answer.contains("error")) throw std::runtime_error(answer["error"].get<std::string>());
    if (withExport) {
      // The page copies the image out of the module's memory to save it; so does this.
      auto exported = tw::exportDatabaseImage();
      std::vector<std::uint8_t> copy(exported.begin(), exported.end());
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  };
  for (int i = 0; i < 3; ++i) timed(false);
  std::vector<double> plain, exported;
  for (int i = 0; i < runs; ++i) plain.push_back(timed(false));
  for (int i = 0; i < runs; ++i) exported.push_back(timed(true));
  std::printf("{\"createBill\": %.4f, \"withExport\": %.4f}\n", median(plain), median(exported));
  tw::closeDatabase();
  return 0;
}
