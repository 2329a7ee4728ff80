// Rich text from the server (the readme notes, the release notes): every
// input ends in one pass, gives the same document when read again, and
// yields valid UTF-8 text without control characters but tab and line end.
#include <string>

#include "core/rtf_reader.h"
#include "fuzz_support.h"

namespace {

bool validShownUtf8(const std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    if (n == 1 && b < 0x20 && b != '\t' && b != '\n') return false;
    if (n == 1 && b == 0x7F) return false;
    if (n == 2 && b == 0xC2 && static_cast<unsigned char>(s[i + 1]) < 0xA0) return false;  // C1 controls
    i += n;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lv;
  const std::string_view input = fuzz::asText(data, size);
  for (const std::string_view text : {input, input.substr(0, size / 2)}) {
    const RichText document = readRichText(text);
    const std::string plain = plainText(document);
    if (!validShownUtf8(plain)) fuzz::fail("the plain text is no valid UTF-8 or holds a control character");
    for (const RichTextParagraph& p : document.paragraphs) {
      for (const RichTextRun& r : p.runs) {
        if (!validShownUtf8(r.text) || !validShownUtf8(r.format.fontName)) fuzz::fail("a run holds what is not shown");
        if (r.format.halfPoints < 1 || r.format.halfPoints > 3276) fuzz::fail("a size out of range");
      }
      if (!validShownUtf8(p.marker)) fuzz::fail("a marker holds what is not shown");
    }
    if (plainText(readRichText(text)) != plain) fuzz::fail("the same bytes read twice differ");
  }
  return 0;
}
