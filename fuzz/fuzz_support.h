#pragma once
// What the fuzz targets share: a scratch folder of their own below $TMPDIR
// with a fresh machine in it, so that no input can reach anything else.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/machine.h"

namespace lv::fuzz {

// The process's own folder, made on first use and removed at exit.
const std::filesystem::path& scratch();
// A fresh machine in scratch()/machine, opened once per process; the
// environment names it, so nothing falls back to the user's own machine.
const std::shared_ptr<platform::Machine>& machine();

// Writes `data` to scratch()/name and returns its path.
std::filesystem::path writeInput(std::string_view name, const std::uint8_t* data, std::size_t size);

inline std::string_view asText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Stops the run with a message: a broken promise of the code under test.
[[noreturn]] void fail(const std::string& what);

}  // namespace lv::fuzz
