/*
 * Byte-string helpers in two tiers: ASCII-only case helpers that leave bytes of 0x80 and up
 * untouched, and Unicode folding that decodes UTF-8, folds each code point with ICU's simple
 * folding and encodes it back. Pure ASCII input takes the ASCII path, where both tiers give the
 * same result, and invalid UTF-8 bytes pass through unchanged.
 */
#include "platform/text.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cstring>

namespace lv {

// Only 'A'..'Z' change, so the bytes of UTF-8 sequences (0x80 and up) pass through and a string
// keeps its length.
char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string toLower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), asciiLower);
  return out;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  // ASCII folding never changes length, so texts of different sizes never match.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (asciiLower(a[i]) != asciiLower(b[i])) return false;
  }
  return true;
}

bool containsIgnoreCase(std::string_view haystack, std::string_view needle) {
  // An empty needle matches any haystack, even an empty one; a needle longer than the haystack
  // never matches.
  if (needle.empty()) return true;
  if (needle.size() > haystack.size()) return false;
  for (size_t i = 0; i + needle.size() <= haystack.size(); ++i) {
    if (equalsIgnoreCase(haystack.substr(i, needle.size()), needle)) return true;
  }
  return false;
}

bool startsWithIgnoreCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && equalsIgnoreCase(s.substr(0, prefix.size()), prefix);
}

bool endsWithIgnoreCase(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && equalsIgnoreCase(s.substr(s.size() - suffix.size()), suffix);
}

int decodeUtf8(std::string_view s, std::size_t& i) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  // The lead byte gives the length: 0xxxxxxx 1, 110xxxxx 2, 1110xxxx 3, 11110xxx 4; a continuation
  // byte 10xxxxxx or a lead 11111xxx gives 0.
  int length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  if (length == 0 || i + length > s.size()) {
    ++i;
    return -1;
  }
  if (length == 1) return s[i++];
  // 0x7F >> length keeps the lead's payload bits: 0x1F, 0x0F or 0x07. For C3 A9, cp starts at
  // 0x03, then (0x03 << 6) | 0x29 = 0xE9.
  int cp = c & (0x7F >> length);
  for (int k = 1; k < length; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) {
      ++i;
      return -1;
    }
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  static constexpr int kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  // Rejects overlong forms (C0 80 would give 0, below 0x80), surrogates and code points past
  // 0x10FFFF; every failure moves i by one byte, so the caller resumes at the next byte.
  if (cp < kSmallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return -1;
  }
  i += length;
  return cp;
}

void appendUtf8(std::string& out, int cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

namespace {

bool isAscii(std::string_view s) {
  for (char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace

std::string foldCase(std::string_view utf8) {
  if (isAscii(utf8)) return toLower(utf8);
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t start = i;
    const int cp = decodeUtf8(utf8, i);
    if (cp < 0) {
      // An invalid byte is copied alone; a folded code point may change byte length, as U+212A
      // (three bytes) folds to 'k' (one byte).
      out += utf8[start];
    } else {
      appendUtf8(out, u_foldCase(cp, U_FOLD_CASE_DEFAULT));
    }
  }
  return out;
}

bool equalsFoldingCase(std::string_view a, std::string_view b) { return compareFoldingCase(a, b) == 0; }

int compareFoldingCase(std::string_view a, std::string_view b) {
  if (isAscii(a) && isAscii(b)) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
      const auto x = static_cast<unsigned char>(asciiLower(a[i]));
      const auto y = static_cast<unsigned char>(asciiLower(b[i]));
      if (x != y) return x < y ? -1 : 1;
    }
    // With equal prefixes, the shorter text sorts first.
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
  }
  const std::string x = foldCase(a);
  const std::string y = foldCase(b);
  // Byte order of UTF-8 is code point order, so folded texts compare the way the ASCII path does.
  return x.compare(y) < 0 ? -1 : (x == y ? 0 : 1);
}

std::string trim(std::string_view s) {
  const char* ws = " \t\r\n";
  auto b = s.find_first_not_of(ws);
  if (b == std::string_view::npos) return {};
  auto e = s.find_last_not_of(ws);
  return std::string(s.substr(b, e - b + 1));
}

std::vector<std::string> split(std::string_view s, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    auto pos = s.find(separator, start);
    // At the last part pos is npos and substr clamps to the rest; "a..b" gives "a", "", "b", and
    // empty input gives one empty part.
    parts.emplace_back(s.substr(start, pos - start));
    if (pos == std::string_view::npos) break;
    start = pos + 1;
  }
  return parts;
}

}  // namespace lv
