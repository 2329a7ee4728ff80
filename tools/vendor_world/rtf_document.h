#pragma once
// Rich text as WordPad writes it, for the readme and the release notes:
// headings, paragraphs with bold parts and bulleted lists, in code page 1252.
#include <string>
#include <string_view>
#include <vector>

namespace lv::vendor {

class RtfDocument {
 public:
  RtfDocument& title(std::string_view text);    // large, bold, coloured
  RtfDocument& heading(std::string_view text);  // bold, a size below the title
  // Text between pairs of "**" is bold: "Run **Next** to go on".
  RtfDocument& paragraph(std::string_view text);
  RtfDocument& bullets(const std::vector<std::string>& items);  // each item as a paragraph

  std::string text() const;

 private:
  std::string body_;
};

}  // namespace lv::vendor
