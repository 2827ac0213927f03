// Opens a stored image with the native core, load sequence included, and prints the median
// time of several runs in milliseconds: the native figure of bench/open.bench.mjs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "app/core/native_platform.hpp"
#include "app/database/lifecycle.hpp"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s IMAGE [RUNS]\n", argv[0]);
    return 2;
  }
  std::ifstream file(argv[1], std::ios::binary);
  std::vector<std::uint8_t> image{std::istreambuf_iterator<char>(file), {}};
  int runs = argc > 2 ? std::atoi(argv[2]) : 7;

  tw::NativePlatform platform{0};
  tw::setPlatform(&platform);
  std::vector<double> times;
  for (int run = 0; run <= runs; ++run) {
    auto start = std::chrono::steady_clock::now();
    tw::openStoredImage(tw::Database::fromImage(image));
    std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    tw::closeDatabase();
    if (run > 0) times.push_back(took.count());  // the first run warms the caches
  }
  std::sort(times.begin(), times.end());
  std::printf("%.3f\n", times[times.size() / 2]);
  return 0;
}
