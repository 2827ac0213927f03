// The native runner of the benchmarks: the core's C++ compiled natively, given an image and a
// plan of steps, the same steps the wasm and sql.js runners take (bench/runners.mjs). Prints
// one JSON object: each step's median time in milliseconds.
//   tillwick_bench IMAGE PLAN_JSON
// A step is {"name", "runs", and one of: "calls", a list of {"command", "args"} (with
// "export": true, the whole-image export after them), "open" (the image's bytes to the first
// query answered; with "saved": true, as the normal start opens the image this system last
// saved, its digest recorded), or neither (the image copied out, as a save takes it)}.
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
#include "app/database/image_digest.hpp"
#include "app/database/lifecycle.hpp"

namespace {

using Image = std::vector<std::uint8_t>;

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void call(const std::string& name, const std::string& args) {
  std::string answer;
  if (tw::commands().run(name, args, answer).refused)
    throw std::runtime_error(name + ": " + answer);
}

// The page copies the image out of the module's memory to save it; so does this.
void exportCopy() {
  auto exported = tw::exportDatabaseImage();
  Image copy(exported.begin(), exported.end());
  if (copy.empty()) throw std::runtime_error("empty export");
}

void openToFirstAnswer(const Image& image, const std::vector<std::uint64_t>& savedDigests = {}) {
  tw::openStoredImage(tw::Database::fromImage(image), savedDigests);
  call("db.queryAll", R"({"sql": "SELECT count(*) AS n FROM products"})");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: tillwick_bench IMAGE PLAN_JSON\n";
    return 2;
  }
  using Clock = std::chrono::steady_clock;
  tw::NativePlatform platform(
      std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch())
          .count());
  tw::setPlatform(&platform);

  std::ifstream file(argv[1], std::ios::binary);
  Image image((std::istreambuf_iterator<char>(file)), {});
  tw::Json plan = tw::Json::parse(argv[2]);
  try {
    openToFirstAnswer(image);
    tw::Json figures = tw::Json::object();
    for (const auto& step : plan) {
      auto once = [&] {
        auto start = Clock::now();
        if (step.contains("calls")) {
          for (const auto& each : step["calls"])
            call(each["command"].get<std::string>(), each.value("args", tw::Json::object()).dump());
          if (step.value("export", false)) exportCopy();
        } else if (step.value("open", false)) {
          openToFirstAnswer(image, step.value("saved", false) ? std::vector{tw::imageDigest(image)}
                                                              : std::vector<std::uint64_t>{});
        } else {
          exportCopy();
        }
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      };
      once();  // warms the caches
      std::vector<double> times;
      for (int run = 0; run < step.value("runs", 7); ++run) times.push_back(once());
      figures[step["name"].get<std::string>()] = median(times);
    }
    std::cout << figures.dump() << "\n";
  } catch (const std::exception& error) {
    std::cerr << error.what() << "\n";
    return 1;
  }
  tw::closeDatabase();
  return 0;
}
