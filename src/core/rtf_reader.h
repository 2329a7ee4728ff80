#pragma once
// A small reader of rich text (RTF) for the documents the server hands us:
// the readme notes and the release notes of a newer installer. It keeps
// paragraphs, bold, italic, underline, sizes, colours, fonts, bullets and
// the characters of code page 1252 and \uN, and reads past everything else
// (pictures, objects, style sheets, document information). It opens
// nothing, ends on any input in one pass, and shows bytes that are no RTF as
// plain text. The wizard renders the result with Qt; the command line prints
// its plain text.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lv {

struct RichTextColour {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  bool operator==(const RichTextColour&) const = default;
};

struct RichTextFormat {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  int halfPoints = 24;                  // \fs: the size in half points
  std::optional<RichTextColour> colour;  // none: the view's own text colour
  std::string fontName;                 // empty: the view's own font
  bool operator==(const RichTextFormat&) const = default;
};

// Text of one format, in UTF-8, free of control characters but tab and line
// break.
struct RichTextRun {
  std::string text;
  RichTextFormat format;
};

enum class RichTextAlignment { Left, Centre, Right, Justified };

struct RichTextParagraph {
  // What stands before the text of a bulleted or numbered paragraph ("•").
  std::string marker;
  RichTextFormat markerFormat;
  std::vector<RichTextRun> runs;
  // In twips (1/1440 inch), as the file gives them.
  int leftIndent = 0;
  int firstLineIndent = 0;
  int spaceBefore = 0;
  int spaceAfter = 0;
  RichTextAlignment alignment = RichTextAlignment::Left;

  std::string text() const;
};

struct RichText {
  bool isRtf = false;  // false: the bytes were shown as plain text
  std::vector<RichTextParagraph> paragraphs;
};

// Reads RTF, or, for bytes that do not begin with "{\rtf", plain text
// (UTF-8 when it is valid UTF-8, else code page 1252), a paragraph a line.
RichText readRichText(std::string_view bytes);

// The document as lines of text: a bulleted paragraph begins with its
// marker and a blank; every paragraph ends with a line break.
std::string plainText(const RichText& document);

}  // namespace lv
