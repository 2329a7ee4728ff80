// A catalog tab rebuild (the tab names, then the rows of the first tab with
// their detected states) on a large list against the same on a small one:
// the cost must grow no faster than the list. A line list of 5,000 sections
// against one of 50; an INI list whose section names fill the 8 KiB buffer
// (all in one tab, so that every section's "Column" is read) against one of
// 10 sections. A list read once per key instead of once per rebuild grows
// with the square of its size and misses the goal by far.
#include <cstdio>
#include <memory>

#include "bench_support.h"
#include "catalogs/catalog_tab.h"
#include "core/scripted_user_interface.h"
#include "platform/machine.h"
#include "platform/text.h"

using namespace lv;
namespace fs = std::filesystem;

namespace {

struct World {
  explicit World(const fs::path& folder)
      : machine(platform::Machine::open(folder / "machine")), context(machine, &ui) {
    context.appPath = (folder / "app").string();
    context.canWriteAppFolder = true;
  }
  void writeList(CatalogKind kind, const std::string& text) {
    const auto path = machine->hostPath(catalogListPath(context, kind));
    fs::create_directories(path.parent_path());
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  void rebuild(CatalogKind kind) {
    const auto names = catalogTabNames(context, kind);
    auto tab = makeCatalogTab(context, kind);
    tab->build(toLower(names.front()));
    if (tab->rowCount() == 0) throw std::runtime_error("no rows");
  }
  std::shared_ptr<platform::Machine> machine;
  ScriptedUserInterface ui;
  AppContext context;
};

std::string lineList(int sections) {
  std::string text;
  for (int i = 0; i < sections; ++i) {
    text += format("[%s]\r\nName=Profile %d\r\nClassName=Profile%d\r\nVersionLabel=1.0\r\n"
                   "URL=http://127.0.0.1/files/Profile%d.zip\r\n\r\n",
                   i % 2 ? "3D" : "2D", i, i, i);
  }
  return text;
}

// Sections "S0001 Docs" ... as many as fit `sections`, or the 8 KiB buffer.
std::string iniList(int sections) {
  std::string text;
  for (int i = 0; i < sections; ++i) {
    text += format("[S%04d Docs]\r\nName=Document %d\r\nURL=http://127.0.0.1/files/Doc%d.pdf\r\n%s\r\n", i, i, i,
                   i % 3 ? "" : "Column=2\r\n");
  }
  return text;
}

// Seconds per rebuild, the best of `rounds` batches of `repeats`.
double perRebuild(World& world, CatalogKind kind, int rounds, int repeats) {
  double best = 1e30;
  for (int r = 0; r < rounds; ++r) {
    best = std::min(best, bench::timed([&] {
      for (int i = 0; i < repeats; ++i) world.rebuild(kind);
    }) / repeats);
  }
  return best;
}

bool compareSizes(const char* what, CatalogKind kind, const std::string& large, int largeSize,
                  const std::string& small, int smallSize) {
  bench::ScratchDir scratch;
  World big(scratch.path() / "big");
  World little(scratch.path() / "little");
  big.writeList(kind, large);
  little.writeList(kind, small);
  double bigTime = 1e30;
  double littleTime = 1e30;
  // In turns, so that a busy moment of the shared machine hits both.
  for (int round = 0; round < 5; ++round) {
    bigTime = std::min(bigTime, perRebuild(big, kind, 1, 5));
    littleTime = std::min(littleTime, perRebuild(little, kind, 1, 50));
  }
  const double sizeRatio = static_cast<double>(largeSize) / smallSize;
  std::printf("(%d sections against %d: size ratio %.1f)\n", largeSize, smallSize, sizeRatio);
  bench::report(what, "large list", bigTime, "small list", littleTime, 1.2 * sizeRatio);
  return bigTime / littleTime <= 1.2 * sizeRatio;
}

}  // namespace

int main() {
  compareSizes("Tab rebuild of a line list (demo profiles)", CatalogKind::DemoProfiles, lineList(5000), 5000,
               lineList(50), 50);
  // "[S0000 Docs]" takes 11 bytes of the 8192: 744 names fill the buffer.
  const int filling = 8191 / 11 + 1;
  compareSizes("Tab rebuild of an INI list (resources)", CatalogKind::Resources, iniList(filling), 8191 / 11, iniList(10),
               10);
  return 0;
}
