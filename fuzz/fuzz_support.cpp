#include "fuzz_support.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace lv::fuzz {

namespace {

fs::path makeScratch() {
  std::string made = (fs::temp_directory_path() / "lvfuzz-XXXXXX").string();
  if (!::mkdtemp(made.data())) throw std::runtime_error("mkdtemp failed");
  // One spelling of the folder, so that paths below it compare.
  const std::string pattern = fs::canonical(made).string();
  // The machine and everything it may fall back to stay inside.
  ::setenv("XDG_DATA_HOME", (fs::path(pattern) / "xdg").c_str(), 1);
  ::setenv("HOME", (fs::path(pattern) / "home").c_str(), 1);
  static const pid_t owner = ::getpid();
  static std::string path = pattern;
  std::atexit([] {
    // A forked child must not take its parent's folder away.
    if (::getpid() != owner) return;
    std::error_code ec;
    fs::remove_all(path, ec);
  });
  return pattern;
}

}  // namespace

const fs::path& scratch() {
  static const fs::path path = makeScratch();
  return path;
}

const std::shared_ptr<platform::Machine>& machine() {
  static const std::shared_ptr<platform::Machine> m = [] {
    const fs::path root = scratch() / "machine";
    ::setenv(platform::Machine::kMachineVariable, root.c_str(), 1);
    return platform::Machine::open(root);
  }();
  return m;
}

fs::path writeInput(std::string_view name, const std::uint8_t* data, std::size_t size) {
  const fs::path file = scratch() / name;
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out) fail("cannot write " + file.string());
  return file;
}

void fail(const std::string& what) {
  std::fprintf(stderr, "fuzz: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

}  // namespace lv::fuzz
