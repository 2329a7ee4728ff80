#pragma once
// Small 8-bit string helpers shared by every layer. The *IgnoreCase helpers
// fold ASCII, as the ANSI Windows functions do for the texts we compare;
// names the machine stores (registry keys and values, file names) fold all
// of Unicode, as Windows does for them.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace lv {

char asciiLower(char c);
std::string toLower(std::string_view s);
bool equalsIgnoreCase(std::string_view a, std::string_view b);
bool containsIgnoreCase(std::string_view haystack, std::string_view needle);
bool startsWithIgnoreCase(std::string_view s, std::string_view prefix);
bool endsWithIgnoreCase(std::string_view s, std::string_view suffix);
// Unicode simple case folding of UTF-8 text; bytes that are not valid UTF-8
// are kept as they are, so any string folds.
std::string foldCase(std::string_view utf8);
bool equalsFoldingCase(std::string_view a, std::string_view b);
// <0, 0, >0 like memcmp on the folded texts.
int compareFoldingCase(std::string_view a, std::string_view b);

// One UTF-8 sequence at s[i], moving i past it; -1 (and one byte on) for
// bytes that are no valid UTF-8.
int decodeUtf8(std::string_view s, std::size_t& i);
void appendUtf8(std::string& out, int codePoint);

std::string trim(std::string_view s);
std::vector<std::string> split(std::string_view s, char separator);

// printf-style formatting into a string of any length, for the formats the
// program builds its paths and texts with ("%s\\%s", "component %d of %d").
template <typename... Args>
std::string format(const char* fmt, const Args&... args) {
  auto pass = [](const auto& a) {
    if constexpr (std::is_same_v<std::decay_t<decltype(a)>, std::string>) {
      return a.c_str();
    } else {
      return a;
    }
  };
  int n = std::snprintf(nullptr, 0, fmt, pass(args)...);
  if (n <= 0) return {};
  std::string out(static_cast<size_t>(n), '\0');
  std::snprintf(out.data(), out.size() + 1, fmt, pass(args)...);
  return out;
}

}  // namespace lv
