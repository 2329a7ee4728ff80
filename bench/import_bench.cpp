// The data import's copy of a 2,000-file version folder: the import session
// (worker, reports to a user-interface thread) against `cp -rn` copying the
// same tree in the same run, into a fresh folder and into one that already
// holds everything.
#include <chrono>
#include <memory>
#include <random>

#include "bench_support.h"
#include "core/headless_progress.h"
#include "core/scripted_user_interface.h"
#include "import/import_session.h"
#include "platform/machine.h"

using namespace lv;
namespace fs = std::filesystem;

namespace {

constexpr const char* kDocuments = "C:\\Users\\Operator\\Documents";

// The window as it stands when the user presses Import: opened, the source
// measured. Only the import itself is timed.
struct OpenWindow {
  explicit OpenWindow(AppContext& context) : session(context) {
    session.setFreeSpace([](std::string_view) { return std::uint64_t{1} << 50; });
    session.initDialog(channel);
  }
  void import() {
    if (session.import() != 1) throw std::runtime_error("the import did not start");
    channel->pump([&] { return !session.running(); }, [] {}, std::chrono::milliseconds(100));
    if (!session.outcome().ended || !session.outcome().notCopied.empty()) {
      throw std::runtime_error("the import failed");
    }
  }
  std::shared_ptr<QueuedChannel> channel = std::make_shared<QueuedChannel>();
  nvImportSession session;
};

}  // namespace

int main() {
  try {
    bench::ScratchDir scratch;
    auto machine = platform::Machine::open(scratch.path() / "machine");
    ScriptedUserInterface ui;
    AppContext context(machine, &ui);
    const fs::path docs = machine->hostPath(kDocuments);
    const fs::path source = docs / "Lumivant 9.2";
    const fs::path ours = docs / "Lumivant 9.3";
    const fs::path peer = scratch.path() / "cp";
    std::mt19937 random(526);
    std::uintmax_t total = 0;
    for (int folder = 0; folder < 40; ++folder) {
      const fs::path dir = source / ("Profiles" + std::to_string(folder));
      fs::create_directories(dir);
      for (int file = 0; file < 50; ++file) {
        std::string content(1024 + random() % 32768, '\0');
        for (char& c : content) c = static_cast<char>(random());
        total += content.size();
        std::FILE* f = std::fopen((dir / ("file" + std::to_string(file) + ".bin")).c_str(), "wb");
        if (!f || std::fwrite(content.data(), 1, content.size(), f) != content.size() || std::fclose(f) != 0) {
          throw std::runtime_error("cannot write the source tree");
        }
      }
    }
    std::printf("source: 2,000 files in 40 folders, %.1f MB\n", total / 1e6);
    const std::string cp = "cp -rn '" + source.string() + "/.' '" + peer.string() + "'";

    std::unique_ptr<OpenWindow> window;
    const auto fresh = [&] {
      fs::remove_all(ours);
      fs::remove_all(peer);
      window = std::make_unique<OpenWindow>(context);
    };
    const auto [oursFresh, cpFresh] = bench::compare(7, fresh, [&] { window->import(); }, [&] { bench::run(cp); });
    bench::report("import into a fresh folder", "nvImportSession", oursFresh, "cp -rn", cpFresh, 1.0);

    // Both targets hold every file already: each file is looked at, none copied.
    fresh();
    window->import();
    bench::run(cp);
    const auto [oursFull, cpFull] = bench::compare(
        7, [&] { window = std::make_unique<OpenWindow>(context); }, [&] { window->import(); },
        [&] { bench::run(cp); });
    bench::report("import into a folder that holds everything", "nvImportSession", oursFull, "cp -rn", cpFull, 1.0);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_import: %s\n", e.what());
    return 1;
  }
}
