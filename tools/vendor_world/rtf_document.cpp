#include "vendor_world/rtf_document.h"

#include "platform/text.h"

namespace lv::vendor {

namespace {

// Text with RTF's special characters escaped, characters above 127 as
// \'hh, and "**" switching bold on and off.
std::string rtfText(std::string_view text) {
  std::string out;
  bool bold = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '*' && i + 1 < text.size() && text[i + 1] == '*') {
      bold = !bold;
      out += bold ? "\\b " : "\\b0 ";
      ++i;
    } else if (c == '\\' || c == '{' || c == '}') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x80) {
      out += format("\\'%02x", static_cast<int>(c));
    } else {
      out += static_cast<char>(c);
    }
  }
  if (bold) out += "\\b0 ";
  return out;
}

}  // namespace

RtfDocument& RtfDocument::title(std::string_view text) {
  body_ += "\\pard\\sa200\\cf1\\b\\fs32 " + rtfText(text) + "\\b0\\fs20\\cf0\\par\n";
  return *this;
}

RtfDocument& RtfDocument::heading(std::string_view text) {
  body_ += "\\pard\\sb200\\sa100\\cf1\\b\\fs24 " + rtfText(text) + "\\b0\\fs20\\cf0\\par\n";
  return *this;
}

RtfDocument& RtfDocument::paragraph(std::string_view text) {
  body_ += "\\pard\\sa100 " + rtfText(text) + "\\par\n";
  return *this;
}

RtfDocument& RtfDocument::bullets(const std::vector<std::string>& items) {
  for (const auto& item : items) {
    // The bullet as WordPad writes it: a paragraph number that older readers
    // show through \pntext and newer ones through the \pn destination.
    body_ +=
        "{\\pntext\\f1\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'b7}}"
        "\\pard\\fi-360\\li720\\sa60 " +
        rtfText(item) + "\\par\n";
  }
  body_ += "\\pard\n";
  return *this;
}

std::string RtfDocument::text() const {
  return "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033"
         "{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fnil\\fcharset2 Symbol;}}\n"
         "{\\colortbl ;\\red0\\green51\\blue102;}\n"
         "\\viewkind4\\uc1\\f0\\fs20\n" +
         body_ + "}\n";
}

}  // namespace lv::vendor
