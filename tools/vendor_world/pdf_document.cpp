/*
 * Builds a one-page PDF by hand: a text content stream, six numbered objects and a cross-reference
 * table of their byte offsets. Objects are numbered by their place in the vector, and the
 * references inside them rely on that numbering.
 */
#include "vendor_world/pdf_document.h"

#include "platform/text.h"

namespace lv::vendor {

namespace {

// A literal string of a content stream: parentheses and backslashes escaped.
std::string pdfString(const std::string& text) {
  std::string out = "(";
  for (char c : text) {
    // Escaping keeps the text from ending the string early: a(b) becomes (a\(b\)).
    if (c == '(' || c == ')' || c == '\\') out += '\\';
    out += c;
  }
  return out + ")";
}

}  // namespace

PdfDocument& PdfDocument::line(std::string text) {
  lines_.push_back(std::move(text));
  return *this;
}

std::string PdfDocument::bytes() const {
  // The title is set at 18 point from 72,770; the body is set at 11 point with 15-point leading,
  // each T* starting a new line.
  std::string content = "BT\n/F1 18 Tf\n72 770 Td\n" + pdfString(title_) + " Tj\n/F1 11 Tf\n15 TL\n0 -12 Td\n";
  for (const auto& l : lines_) content += "T*\n" + pdfString(l) + " Tj\n";
  content += "ET\n";

  const std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R "
      "/Resources << /Font << /F1 5 0 R >> >> >>",
      format("<< /Length %d >>\nstream\n", static_cast<int>(content.size())) + content + "endstream",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
      "<< /Title " + pdfString(title_) + " /Producer (Norvanta AS) >>",
  };
  // The second line marks the file as binary for transfer programs.
  std::string out = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(out.size());
    out += format("%d 0 obj\n", static_cast<int>(i + 1)) + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = out.size();
  out += format("xref\n0 %d\n0000000000 65535 f \n", static_cast<int>(objects.size() + 1));
  // Each entry is 20 bytes long and holds the 10-digit offset of its object's header.
  for (std::size_t offset : offsets) out += format("%010d 00000 n \n", static_cast<int>(offset));
  // After formatting, %%%% yields the closing %%EOF.
  out += format("trailer\n<< /Size %d /Root 1 0 R /Info 6 0 R >>\nstartxref\n%d\n%%%%EOF\n",
                static_cast<int>(objects.size() + 1), static_cast<int>(xref));
  return out;
}

}  // namespace lv::vendor
