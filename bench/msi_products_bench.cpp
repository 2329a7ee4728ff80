// Enumerating every Windows Installer product and reading each one's name,
// as the Python 2.6 count does on every page refresh: the time per product
// with 10,000 products against the same with 10. The goal is a ratio of at
// most 2, so that an index costs the same wherever it lies.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "platform/machine.h"
#include "platform/text.h"
#include "platform/windows_installer.h"

namespace fs = std::filesystem;
using lv::platform::Machine;
using lv::platform::WindowsInstaller;

namespace {

// These are the two product counts compared. The ratio in printRatio divides the per-product time
// at kMany by the one at kFew.
constexpr int kFew = 10;
constexpr int kMany = 10000;
// This counter name connects the benchmark, which sets the counter, to RatioReporter, which reads
// it.
constexpr const char* kCounter = "per_product";

// One temporary machine per product count, filled once and removed at exit.
class Machines {
 public:
  // Every machine directory created is removed. Errors are collected in `ec` and not thrown.
  ~Machines() {
    std::error_code ec;
    for (auto& [count, world] : worlds_) fs::remove_all(world.dir, ec);
  }

  // Machines are cached per count. The first call builds and fills one, and later calls for the
  // same count return it, so repeated runs of the benchmark never refill.
  const Machine& withProducts(int count) {
    auto& world = worlds_[count];
    if (world.machine) return *world.machine;
    // The directory name is eight hex digits from random_device.
    world.dir = fs::temp_directory_path() / lv::format("lv-bench-%08x", std::random_device{}());
    world.machine = Machine::open(world.dir / "machine");
    WindowsInstaller msi(*world.machine);
    const int contexts[] = {lv::win::MSIINSTALLCONTEXT_MACHINE, lv::win::MSIINSTALLCONTEXT_USERMANAGED,
                            lv::win::MSIINSTALLCONTEXT_USERUNMANAGED};
    // Codes differ by `i`: i = 10 gives {0000000A-0000-4000-8000-00000000000A}. Contexts rotate
    // with i % 3.
    for (int i = 0; i < count; ++i) {
      msi.addProduct({lv::format("{%08X-0000-4000-8000-%012X}", i, i), lv::format("Product %d", i), "1.0.0",
                      contexts[i % 3], ""});
    }
    return *world.machine;
  }

 private:
  struct World {
    fs::path dir;
    std::shared_ptr<Machine> machine;
  };
  std::map<int, World> worlds_;
};

// This is a function-local static, so it is destroyed at program exit, after every benchmark has
// run, and its directories are removed then.
Machines& machines() {
  static Machines m;
  return m;
}

void EnumerateProductNames(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  WindowsInstaller msi(machines().withProducts(count));
  const int contexts[] = {lv::win::MSIINSTALLCONTEXT_MACHINE, lv::win::MSIINSTALLCONTEXT_USERMANAGED,
                          lv::win::MSIINSTALLCONTEXT_USERUNMANAGED};
  for (auto _ : state) {
    int named = 0;
    std::string code, name;
    // The walk ends at the first index whose enumProducts result is not ERROR_SUCCESS.
    for (std::uint32_t i = 0; msi.enumProducts(i, code) == lv::win::ERROR_SUCCESS; ++i) {
      // Contexts are tried in order until one gives a name. The break counts each product at most
      // once.
      for (int context : contexts) {
        if (msi.getProductInfoEx(code, context, "InstalledProductName", name, 256) == lv::win::ERROR_SUCCESS) {
          ++named;
          break;
        }
      }
    }
    if (named != count) state.SkipWithError("not every product was named");
    benchmark::DoNotOptimize(named);
  }
  // The rate flag multiplies `count` by the iterations and divides by the time, giving products
  // per second. kInvert turns that into seconds per product.
  state.counters[kCounter] = benchmark::Counter(
      count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(EnumerateProductNames)->Arg(kFew)->Arg(kMany)->Unit(benchmark::kMillisecond);

// The console report, plus the ratio of the two per-product times.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      auto it = run.counters.find(kCounter);
      // Only plain iteration runs without errors are kept, keyed by name such as
      // "EnumerateProductNames/10".
      if (run.run_type == Run::RT_Iteration && !run.error_occurred && it != run.counters.end()) {
        perProduct_[run.benchmark_name()] = it->second.value;
      }
    }
  }
  void printRatio() const {
    const std::string base = "EnumerateProductNames/";
    auto few = perProduct_.find(base + std::to_string(kFew));
    auto many = perProduct_.find(base + std::to_string(kMany));
    // If either count has no result, or the small count's time is not positive, no ratio line is
    // printed.
    if (few == perProduct_.end() || many == perProduct_.end() || few->second <= 0) return;
    // For example, 3.00 us per product at 10,000 against 1.50 us at 10 gives a ratio of 2.00,
    // which counts as met.
    const double ratio = many->second / few->second;
    std::printf("per-product time, %d products against %d: %.2f us / %.2f us = ratio %.2f (goal <= 2: %s)\n", kMany,
                kFew, many->second * 1e6, few->second * 1e6, ratio, ratio <= 2.0 ? "met" : "NOT met");
  }

 private:
  std::map<std::string, double> perProduct_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  // The reporter must see every run before printRatio can find both values.
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printRatio();
  benchmark::Shutdown();
  return 0;
}
