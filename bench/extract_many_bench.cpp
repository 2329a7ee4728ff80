// Extraction of 8,000 small files into one folder: CUnzipper against
// `bsdtar -xf` on the same archive in the same run. Every new name is looked
// up ignoring case in its folder, so this shows whether that lookup reads the
// whole folder each time.
#include "bench_support.h"
#include "engine/unzipper.h"
#include "platform/files.h"
#include "platform/machine.h"
#include "support/test_zip_builder.h"

using namespace lv;

int main() {
  try {
    bench::ScratchDir scratch;
    const auto archive = scratch.path() / "many.zip";
    constexpr int kFiles = 8000;
    std::vector<test::ZipItem> items;
    items.push_back(test::zipFolder("Many/"));
    for (int i = 0; i < kFiles; ++i) {
      items.emplace_back("Many/Entry" + std::to_string(i) + ".txt", "content of entry " + std::to_string(i) + "\r\n");
    }
    if (!test::writeZip(archive, items, 6)) throw std::runtime_error("cannot write the archive");
    items.clear();
    std::printf("archive: %d files in one folder, %.1f MB\n", kFiles, std::filesystem::file_size(archive) / 1e6);

    auto machine = platform::Machine::open(scratch.path() / "machine");
    platform::Files files(*machine);
    const auto ourFolder = files.hostPath("C:\\Out");
    const auto peerFolder = scratch.path() / "bsdtar";
    const auto clear = [&] {
      std::filesystem::remove_all(ourFolder);
      std::filesystem::remove_all(peerFolder);
      std::filesystem::create_directories(peerFolder);
    };
    const auto [ours, peer] = bench::compare(
        5, clear,
        [&] {
          if (!CUnzipper::extractArchive(files, archive.string(), "C:\\Out")) {
            throw std::runtime_error("extraction failed");
          }
        },
        [&] { bench::run("bsdtar -xf '" + archive.string() + "' -C '" + peerFolder.string() + "'"); });
    bench::report("extraction of 8,000 files into one folder", "CUnzipper::extractArchive", ours, "bsdtar -xf", peer,
                  1.5);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_extract_many: %s\n", e.what());
    return 1;
  }
}
