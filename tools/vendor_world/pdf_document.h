#pragma once
// A small valid PDF 1.4 file: one A4 page with a title and lines of text in
// Helvetica, for the manuals and documents the vendor publishes. No dates
// or ids go in, so the same text always gives the same bytes.
#include <string>
#include <vector>

namespace lv::vendor {

class PdfDocument {
 public:
  explicit PdfDocument(std::string title) : title_(std::move(title)) {}

  // One line of body text (8-bit, code page 1252); long lines are not wrapped.
  PdfDocument& line(std::string text);

  std::string bytes() const;

 private:
  std::string title_;
  std::vector<std::string> lines_;
};

}  // namespace lv::vendor
