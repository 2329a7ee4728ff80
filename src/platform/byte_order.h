#pragma once
// Little-endian integers in byte strings, the order of every Windows file
// format we write (shell links, version blocks) on any host.
#include <cstdint>
#include <string>
#include <string_view>

namespace lv::platform {

template <typename T>
void appendLittleEndian(std::string& out, T value) {
  const auto bits = static_cast<std::uint64_t>(value);
  for (size_t i = 0; i < sizeof(T); ++i) out += static_cast<char>((bits >> (8 * i)) & 0xFF);
}

// Reads a T at `offset`; false when the bytes end before it.
template <typename T>
bool readLittleEndian(std::string_view bytes, size_t offset, T& value) {
  if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) return false;
  std::uint64_t v = 0;
  for (size_t i = 0; i < sizeof(T); ++i) {
    v |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[offset + i])) << (8 * i);
  }
  value = static_cast<T>(v);
  return true;
}

}  // namespace lv::platform
