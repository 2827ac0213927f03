// Where the time of one command through the boundary goes, natively: the whole call of a
// cached query and its parts, each beside what it replaced (the library's reading of the
// arguments, the rows as a document dumped).
//   tillwick_call_path [Google Benchmark options]
#include <benchmark/benchmark.h>

#include "app/core/command_registry.hpp"
#include "app/core/json_reader.hpp"
#include "app/core/native_platform.hpp"
#include "app/database/lifecycle.hpp"

namespace {

constexpr const char* kArgs = R"({"sql":"SELECT 1","params":[]})";
constexpr const char* kRowsSql = "SELECT 1 AS id, 'Rice 5kg' AS name, 320.5 AS mrp, NULL AS note";

// Each answer in a text of its own, as the wasm export writes it.
void wholeCall(benchmark::State& state) {
  for (auto _ : state) {
    std::string answer;
    benchmark::DoNotOptimize(tw::commands().run("db.queryAll", kArgs, answer));
  }
}

// The floor of a call: the name looked up and a refusal answered.
void unknownCommand(benchmark::State& state) {
  for (auto _ : state) {
    std::string answer;
    benchmark::DoNotOptimize(tw::commands().run("db.none", "", answer));
  }
}

void argsRead(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(tw::parseJson(kArgs));
}

void argsReadByTheLibrary(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(tw::Json::parse(kArgs));
}

void rowsAsText(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(tw::getDatabase().queryAllText(kRowsSql));
}

void rowsAsDocumentDumped(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(tw::getDatabase().queryAll(kRowsSql).dump(
        -1, ' ', false, tw::Json::error_handler_t::replace));
}

}  // namespace

BENCHMARK(wholeCall);
BENCHMARK(unknownCommand);
BENCHMARK(argsRead);
BENCHMARK(argsReadByTheLibrary);
BENCHMARK(rowsAsText);
BENCHMARK(rowsAsDocumentDumped);

int main(int argc, char** argv) {
  tw::NativePlatform platform(0);
  tw::setPlatform(&platform);
  tw::createNewDatabase();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  tw::closeDatabase();
}
