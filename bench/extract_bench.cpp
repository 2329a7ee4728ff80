// Extraction of a ~200 MB archive of 2,000 files: CUnzipper against
// `unzip -o -q` unpacking the same archive in the same run.
#include <cstdint>
#include <random>

#include "bench_support.h"
#include "engine/unzipper.h"
#include "platform/files.h"
#include "platform/machine.h"
#include "support/test_zip_builder.h"

using namespace lv;

namespace {

// Installer-like content: part text, part binary that barely compresses.
std::string fileContent(std::mt19937& random, std::size_t size) {
  // One of these eight pieces is appended per step (random() % 8), so the text part mixes words
  // with CRLF line breaks.
  static const char* words[] = {"camera ", "profile ", "vision ", "runtime ", "module ", "lumivant ", "\r\n", "= 1 "};
  std::string out;
  out.reserve(size);
  while (out.size() < size * 2 / 5) out += words[random() % 8];
  while (out.size() < size) out += static_cast<char>(random());
  // The text loop stops once at least two fifths of `size` is filled, and the byte loop stops at
  // `size`. This cut trims any overshoot from the text loop.
  out.resize(size);
  return out;
}

}  // namespace

int main() {
  try {
    bench::ScratchDir scratch;
    const auto archive = scratch.path() / "content.zip";
    // A fixed seed makes every run build the same archive, so timings from different runs compare
    // like for like.
    std::mt19937 random(526);
    std::vector<test::ZipItem> items;
    std::size_t total = 0;
    // 40 folders of 50 files make the 2,000 files printed below. Each file is 40,000 to 239,999
    // bytes.
    for (int folder = 0; folder < 40; ++folder) {
      const std::string name = "Lumivant 9.3/Folder" + std::to_string(folder) + "/";
      // The folder's own entry goes in before the files inside it.
      items.push_back(test::zipFolder(name));
      for (int file = 0; file < 50; ++file) {
        const std::size_t size = 40000 + random() % 200000;
        items.emplace_back(name + "file" + std::to_string(file) + ".bin", fileContent(random, size));
        total += size;
      }
    }
    if (!test::writeZip(archive, items, 6)) throw std::runtime_error("cannot write the archive");
    // The contents are no longer needed once the archive is on disk. Freeing them keeps that
    // memory out of the timed runs.
    items.clear();
    std::printf("archive: %zu files, %.0f MB content, %.0f MB archive\n", static_cast<std::size_t>(2000),
                total / 1e6, std::filesystem::file_size(archive) / 1e6);

    auto machine = platform::Machine::open(scratch.path() / "machine");
    platform::Files files(*machine);
    const auto ourFolder = files.hostPath("C:\\Out");
    const auto unzipFolder = scratch.path() / "unzip";
    // This runs untimed before every run of either side, so both always extract into folders that
    // do not exist yet.
    const auto clear = [&] {
      std::filesystem::remove_all(ourFolder);
      std::filesystem::remove_all(unzipFolder);
    };
    const auto [ours, unzip] = bench::compare(
        5, clear,
        [&] {
          if (!CUnzipper::extractArchive(files, archive.string(), "C:\\Out")) {
            throw std::runtime_error("extraction failed");
          }
        },
        [&] { bench::run("unzip -o -q '" + archive.string() + "' -d '" + unzipFolder.string() + "'"); });
    // The goal 0.8 means CUnzipper's best time must be at most 80% of unzip's best time. A ratio
    // above that prints MISSED, but the exit code stays 0.
    bench::report("extraction of 2,000 files", "CUnzipper::extractArchive", ours, "unzip -o -q", unzip, 0.8);
    return 0;
  } catch (const std::exception& e) {
    // A failed archive write, a false extractArchive or a nonzero exit from unzip all end here
    // with exit code 1.
    std::fprintf(stderr, "bench_extract: %s\n", e.what());
    return 1;
  }
}
