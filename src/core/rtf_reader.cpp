#include "core/rtf_reader.h"

#include <algorithm>
#include <array>
#include <map>

#include "platform/text.h"

namespace lv {

namespace {

// Groups nested deeper than this are read past, not shown: the states kept
// stay bounded whatever the input.
constexpr std::size_t kMaxDepth = 64;
constexpr std::size_t kMaxTableEntries = 1024;
// Paragraphs and runs of one document: a hostile file of four-byte
// paragraphs would otherwise cost far more memory than its size, and the
// view seconds to lay it out. What follows is not shown.
constexpr std::size_t kMaxPieces = 1 << 16;
constexpr std::size_t kMaxFontName = 64;
// Parameters are cut to what a document can mean; RTF's own are 16-bit.
constexpr long kMaxParameter = 1000000;
constexpr int kMaxTwips = 31680;  // 22 inches
constexpr int kMaxHalfPoints = 3276;
constexpr int kMaxUnicodeSkip = 16;
constexpr int kSymbolCharset = 2;

// Code page 1252 from 0x80 to 0x9F; the five codes it leaves open map to
// the C1 controls, which are not shown.
constexpr std::array<char32_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t fromCp1252(unsigned char byte) {
  if (byte >= 0x80 && byte < 0xA0) return kCp1252High[byte - 0x80];
  return byte;
}

// The bullets that writers take from a symbol font; other symbols are read
// as code page 1252.
char32_t fromSymbolFont(unsigned char byte) {
  if (byte == 0xB7) return 0x2022;
  if (byte == 0xA7) return 0x25AA;
  return fromCp1252(byte);
}

bool isShown(char32_t c) {
  if (c == '\t' || c == '\n') return true;
  if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return false;  // escapes reach no terminal
  if (c >= 0xD800 && c < 0xE000) return false;
  return c <= 0x10FFFF;
}

// Appends `c` in UTF-8 when it is shown.
void appendShown(std::string& out, char32_t c) {
  if (isShown(c)) appendUtf8(out, static_cast<int>(c));
}

bool isValidUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    if (decodeUtf8(s, i) < 0) return false;
  }
  return true;
}

RichText readPlainText(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  const bool utf8 = isValidUtf8(bytes);
  RichText document;
  RichTextParagraph paragraph;
  paragraph.runs.emplace_back();
  std::string* text = &paragraph.runs.back().text;
  auto endLine = [&] {
    document.paragraphs.push_back(paragraph);
    text->clear();
  };
  for (std::size_t i = 0; i < bytes.size() && document.paragraphs.size() < kMaxPieces;) {
    const char b = bytes[i];
    if (b == '\r' || b == '\n') {
      endLine();
      i += b == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n' ? 2 : 1;
      continue;
    }
    if (utf8)
      appendShown(*text, static_cast<char32_t>(decodeUtf8(bytes, i)));
    else
      appendShown(*text, fromCp1252(static_cast<unsigned char>(bytes[i++])));
  }
  if (!text->empty()) endLine();
  return document;
}

// Where the text of a group goes.
enum class Destination {
  Text,     // the document
  Marker,   // the bullet or number of the paragraph (\pntext, \listtext)
  Fonts,    // the font table
  Colours,  // the colour table
  Skipped,  // read past
};

struct ParagraphFormat {
  int leftIndent = 0;
  int firstLineIndent = 0;
  int spaceBefore = 0;
  int spaceAfter = 0;
  RichTextAlignment alignment = RichTextAlignment::Left;
};

// What a group inherits from its parent and gives back when it ends.
struct GroupState {
  Destination destination = Destination::Text;
  RichTextFormat format;
  ParagraphFormat paragraph;
  int font = -1;
  int unicodeSkip = 1;  // \uc
  bool hidden = false;  // \v
};

struct FontEntry {
  std::string name;
  int charset = 0;
};

// Destinations that hold no text of the document.
constexpr std::string_view kSkippedDestinations[] = {
    "annotation", "atnauthor", "atndate", "atnicn", "atnid", "atnparent", "atnref", "atntime", "atrfend",
    "atrfstart", "author", "bkmkend", "bkmkstart", "blipuid", "buptim", "category", "colorschememapping",
    "comment", "company", "creatim", "datafield", "datastore", "defchp", "defpap", "do", "doccomm",
    "docvar", "falt", "fchars", "ffdeftext", "ffentrymcr", "ffexitmcr", "ffformat", "ffhelptext", "ffl",
    "ffname", "ffstattext", "file", "filetbl", "fldinst", "fontemb", "fontfile", "footer",
    "footerf", "footerl", "footerr", "footnote", "formfield", "ftncn", "ftnsep", "ftnsepc", "generator",
    "header", "headerf", "headerl", "headerr", "hl", "hlfr", "hlinkbase", "hlloc", "hlsrc", "hsv", "info",
    "keywords", "latentstyles", "lchars", "levelnumbers", "leveltext", "lfolevel", "linkval", "list",
    "listlevel", "listname", "listoverride", "listoverridetable", "listpicture", "liststylename",
    "listtable", "manager", "mmathPr", "nesttableprops", "nextfile", "nonesttables", "nonshppict", "object",
    "objalias", "objclass", "objdata", "objname", "objsect", "objtime", "oldcprops", "oldpprops",
    "oldsprops", "oldtprops", "operator", "panose", "password", "passwordhash", "pgdsctbl", "pict", "pn",
    "pnseclvl", "pntxta", "pntxtb", "printim", "private", "propname", "protend", "protstart", "protusertbl",
    "pxe", "result", "revtbl", "revtim", "rsidtbl", "rxe", "shp", "shpgrp", "shpinst", "shppict", "shprslt",
    "shptxt", "sn", "sp", "staticval", "stylesheet", "subject", "sv", "svb", "tc", "template",
    "themedata", "title", "txe", "ud", "upr", "userprops", "wgrffmtfilter", "windowcaption", "writereservation",
    "writereservhash", "xe", "xform", "xmlattrname", "xmlattrvalue", "xmlclose", "xmlname", "xmlnstbl",
    "xmlopen"};

bool isSkippedDestination(std::string_view word) {
  return std::find(std::begin(kSkippedDestinations), std::end(kSkippedDestinations), word) !=
         std::end(kSkippedDestinations);
}

struct Symbol {
  std::string_view word;
  char32_t character;
};

constexpr Symbol kCharacterWords[] = {
    {"bullet", 0x2022}, {"emdash", 0x2014}, {"endash", 0x2013},   {"emspace", 0x2003},   {"enspace", 0x2002},
    {"qmspace", 0x2005}, {"lquote", 0x2018}, {"rquote", 0x2019}, {"ldblquote", 0x201C}, {"rdblquote", 0x201D},
    {"tab", '\t'},       {"line", '\n'},     {"cell", '\t'},     {"nestcell", '\t'},
};

constexpr std::string_view kUnderlineWords[] = {"ul",     "uld",    "uldash", "uldashd", "uldashdd", "uldb",
                                                "ulhwave", "ulldash", "ulth",  "ulw",     "ulwave"};

int clampTwips(long value) { return static_cast<int>(std::clamp<long>(value, -kMaxTwips, kMaxTwips)); }

class RtfParser {
 public:
  explicit RtfParser(std::string_view input) : in_(input) { document_.isRtf = true; }

  RichText run() {
    while (pos_ < in_.size() && !ended_) {
      const char c = in_[pos_++];
      switch (c) {
        case '{': openGroup(); break;
        case '}': closeGroup(); break;
        case '\\': controlWord(); break;
        case '\r':
        case '\n': break;
        default: textByte(static_cast<unsigned char>(c)); break;
      }
    }
    // A document cut short keeps what was read of it.
    if (!paragraph_.runs.empty() || !paragraph_.marker.empty()) endParagraph();
    return std::move(document_);
  }

 private:
  bool reading() const { return overflow_ == 0 && state_.destination != Destination::Skipped; }

  void openGroup() {
    fallback_ = 0;
    if (overflow_ > 0 || stack_.size() >= kMaxDepth) {
      ++overflow_;
      return;
    }
    stack_.push_back(state_);
    groupStart_ = true;
    ignorable_ = false;
  }

  void closeGroup() {
    fallback_ = 0;
    groupStart_ = false;
    if (overflow_ > 0) {
      --overflow_;
      return;
    }
    if (stack_.empty()) {  // the closing brace of the document, or one too many
      ended_ = true;
      return;
    }
    // The marker is trimmed once, when the group that began it ends.
    if (state_.destination == Destination::Marker && stack_.back().destination != Destination::Marker) {
      std::string& marker = paragraph_.marker;
      const auto first = marker.find_first_not_of("\t ");
      const auto last = marker.find_last_not_of("\t ");
      marker = first == std::string::npos ? std::string() : marker.substr(first, last - first + 1);
    }
    state_ = stack_.back();
    stack_.pop_back();
    if (stack_.empty()) ended_ = true;  // what follows the document is not shown
  }

  // The font of the group: \f, else the document's default. A symbol font
  // gives no name, its characters being mapped to their own.
  const FontEntry* currentFont() const {
    const auto it = fonts_.find(state_.font >= 0 ? state_.font : defaultFont_);
    return it == fonts_.end() ? nullptr : &it->second;
  }

  void controlWord() {
    if (pos_ >= in_.size()) {
      ended_ = true;
      return;
    }
    const char first = in_[pos_];
    if (!isLetter(first)) {
      ++pos_;
      controlSymbol(first);
      return;
    }
    const std::size_t start = pos_;
    while (pos_ < in_.size() && isLetter(in_[pos_])) ++pos_;
    const std::string_view word = in_.substr(start, pos_ - start);
    bool hasParameter = false;
    bool negative = false;
    long parameter = 0;
    if (pos_ + 1 < in_.size() && in_[pos_] == '-' && isDigit(in_[pos_ + 1])) {
      negative = true;
      ++pos_;
    }
    while (pos_ < in_.size() && isDigit(in_[pos_])) {
      hasParameter = true;
      parameter = std::min(kMaxParameter, parameter * 10 + (in_[pos_] - '0'));
      ++pos_;
    }
    if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;
    if (negative) parameter = -parameter;
    if (word == "bin") {
      // Binary data may hold braces and backslashes: its bytes are passed
      // over unread, wherever it stands.
      pos_ += std::min<std::size_t>(static_cast<std::size_t>(std::max(0L, parameter)), in_.size() - pos_);
      return;
    }
    if (takeFallback()) return;
    const bool atGroupStart = groupStart_;
    groupStart_ = false;
    if (atGroupStart && startsDestination(word)) return;
    if (!reading()) return;
    applyWord(word, hasParameter, parameter);
  }

  // The first word of a group: a destination decides where the group's text
  // goes. True when `word` was one.
  bool startsDestination(std::string_view word) {
    Destination destination;
    if (word == "fonttbl") {
      destination = Destination::Fonts;
    } else if (word == "colortbl") {
      destination = Destination::Colours;
      colour_.reset();
    } else if (word == "pntext" || word == "listtext") {
      destination = Destination::Marker;
      if (reading()) paragraph_.marker.clear();
    } else if (isSkippedDestination(word) || (ignorable_ && word != "fldrslt")) {
      destination = Destination::Skipped;
    } else {
      return false;
    }
    if (state_.destination != Destination::Skipped) state_.destination = destination;
    return true;
  }

  void applyWord(std::string_view word, bool hasParameter, long parameter) {
    const bool on = !hasParameter || parameter != 0;
    GroupState& s = state_;
    if (s.destination == Destination::Fonts) {
      if (word == "f" && fonts_.size() < kMaxTableEntries) {
        font_ = static_cast<int>(parameter);
        fonts_[font_] = {};
      } else if (word == "fcharset" && font_ >= 0) {
        fonts_[font_].charset = static_cast<int>(parameter);
      }
      return;
    }
    if (s.destination == Destination::Colours) {
      const auto level = static_cast<std::uint8_t>(std::clamp<long>(parameter, 0, 255));
      if (word == "red" || word == "green" || word == "blue") {
        if (!colour_) colour_ = RichTextColour{};
        (word == "red" ? colour_->red : word == "green" ? colour_->green : colour_->blue) = level;
      }
      return;
    }
    for (const Symbol& symbol : kCharacterWords) {
      if (word == symbol.word) {
        character(symbol.character);
        return;
      }
    }
    if (word == "par" || word == "sect" || word == "page" || word == "row") {
      if (s.destination == Destination::Text) endParagraph();
    } else if (word == "b") {
      s.format.bold = on;
    } else if (word == "i") {
      s.format.italic = on;
    } else if (word == "ulnone") {
      s.format.underline = false;
    } else if (std::find(std::begin(kUnderlineWords), std::end(kUnderlineWords), word) != std::end(kUnderlineWords)) {
      s.format.underline = on;
    } else if (word == "fs") {
      if (parameter > 0) s.format.halfPoints = static_cast<int>(std::min<long>(parameter, kMaxHalfPoints));
    } else if (word == "cf") {
      const auto index = static_cast<std::size_t>(std::max(0L, parameter));
      s.format.colour = index < colours_.size() ? colours_[index] : std::nullopt;
    } else if (word == "f") {
      s.font = static_cast<int>(parameter);
    } else if (word == "deff") {
      defaultFont_ = static_cast<int>(parameter);
    } else if (word == "plain") {
      s.format = {};
      s.hidden = false;
      s.font = -1;
    } else if (word == "v") {
      s.hidden = on;
    } else if (word == "pard") {
      s.paragraph = {};
    } else if (word == "li") {
      s.paragraph.leftIndent = clampTwips(parameter);
    } else if (word == "fi") {
      s.paragraph.firstLineIndent = clampTwips(parameter);
    } else if (word == "sb") {
      s.paragraph.spaceBefore = clampTwips(parameter);
    } else if (word == "sa") {
      s.paragraph.spaceAfter = clampTwips(parameter);
    } else if (word == "ql") {
      s.paragraph.alignment = RichTextAlignment::Left;
    } else if (word == "qc") {
      s.paragraph.alignment = RichTextAlignment::Centre;
    } else if (word == "qr") {
      s.paragraph.alignment = RichTextAlignment::Right;
    } else if (word == "qj") {
      s.paragraph.alignment = RichTextAlignment::Justified;
    } else if (word == "uc") {
      s.unicodeSkip = static_cast<int>(std::clamp<long>(parameter, 0, kMaxUnicodeSkip));
    } else if (word == "u") {
      // A signed 16-bit value; the characters after it stand in for readers
      // that do not know \u.
      unicode(static_cast<char32_t>(parameter < 0 ? parameter + 65536 : parameter) & 0xFFFF);
      fallback_ = s.unicodeSkip;
    }
  }


  void controlSymbol(char c) {
    if (c == '\'') {
      int value = 0;
      int digits = 0;
      while (digits < 2 && pos_ < in_.size() && hexValue(in_[pos_]) >= 0) {
        value = value * 16 + hexValue(in_[pos_++]);
        ++digits;
      }
      if (takeFallback() || digits == 0) return;
      groupStart_ = false;
      textByte(static_cast<unsigned char>(value), true);
      return;
    }
    if (c == '*') {
      if (groupStart_) ignorable_ = true;
      return;
    }
    if (takeFallback()) return;
    groupStart_ = false;
    switch (c) {
      case '\\':
      case '{':
      case '}': textByte(static_cast<unsigned char>(c), true); break;
      case '~': character(0x00A0); break;
      case '_': character(0x2011); break;
      case '\r':
      case '\n':
        if (reading() && state_.destination == Destination::Text) endParagraph();
        break;
      default: break;  // \- (optional hyphen), \| \: (index entries)
    }
  }

  // Drops one character that stands in for the last \u; true when it did.
  bool takeFallback() {
    if (fallback_ <= 0) return false;
    --fallback_;
    return true;
  }

  void textByte(unsigned char byte, bool escaped = false) {
    if (!escaped && takeFallback()) return;
    groupStart_ = false;
    if (!reading()) return;
    switch (state_.destination) {
      case Destination::Fonts:
        // A name ends with ';'; blanks around it are no part of it.
        if (font_ < 0 || byte == ';' || (byte == ' ' && fonts_[font_].name.empty())) return;
        if (fonts_[font_].name.size() < kMaxFontName) appendShown(fonts_[font_].name, fromCp1252(byte));
        return;
      case Destination::Colours:
        if (byte == ';' && colours_.size() < kMaxTableEntries) {
          colours_.push_back(colour_);
          colour_.reset();
        }
        return;
      default: break;
    }
    const FontEntry* font = currentFont();
    character(font && font->charset == kSymbolCharset ? fromSymbolFont(byte) : fromCp1252(byte));
  }

  void unicode(char32_t c) {
    if (c >= 0xD800 && c < 0xDC00) {
      highSurrogate_ = c;
      return;
    }
    if (c >= 0xDC00 && c < 0xE000) {
      if (highSurrogate_) character(0x10000 + ((highSurrogate_ - 0xD800) << 10) + (c - 0xDC00));
      highSurrogate_ = 0;
      return;
    }
    // Word writes a symbol font's characters at U+F000 and its code.
    const FontEntry* font = currentFont();
    if (c >= 0xF000 && c <= 0xF0FF && font && font->charset == kSymbolCharset)
      c = fromSymbolFont(static_cast<unsigned char>(c & 0xFF));
    character(c);
  }

  void character(char32_t c) {
    highSurrogate_ = 0;
    if (!reading() || state_.hidden) return;
    RichTextFormat format = state_.format;
    const FontEntry* font = currentFont();
    if (font && font->charset != kSymbolCharset) format.fontName = font->name;
    while (!format.fontName.empty() && format.fontName.back() == ' ') format.fontName.pop_back();
    if (state_.destination == Destination::Marker) {
      appendShown(paragraph_.marker, c);
      paragraph_.markerFormat = std::move(format);
      return;
    }
    if (state_.destination != Destination::Text) return;
    if (paragraph_.runs.empty() || !(paragraph_.runs.back().format == format)) {
      if (!countPiece()) return;
      paragraph_.runs.push_back({{}, std::move(format)});
    }
    appendShown(paragraph_.runs.back().text, c);
  }

  // False, ending the document, when it has all the pieces it may have.
  bool countPiece() {
    if (++pieces_ <= kMaxPieces) return true;
    ended_ = true;
    return false;
  }

  void endParagraph() {
    if (!countPiece()) return;
    const ParagraphFormat& p = state_.paragraph;
    paragraph_.leftIndent = p.leftIndent;
    paragraph_.firstLineIndent = p.firstLineIndent;
    paragraph_.spaceBefore = p.spaceBefore;
    paragraph_.spaceAfter = p.spaceAfter;
    paragraph_.alignment = p.alignment;
    std::erase_if(paragraph_.runs, [](const RichTextRun& r) { return r.text.empty(); });
    document_.paragraphs.push_back(std::move(paragraph_));
    paragraph_ = {};
  }

  static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
  static bool isDigit(char c) { return c >= '0' && c <= '9'; }
  static int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  std::string_view in_;
  std::size_t pos_ = 0;
  bool ended_ = false;
  GroupState state_;
  std::vector<GroupState> stack_;
  int overflow_ = 0;         // groups opened beyond kMaxDepth and not yet closed
  bool groupStart_ = false;  // nothing of the current group read yet
  bool ignorable_ = false;   // the group began with \*
  int fallback_ = 0;         // characters still to drop after \u
  char32_t highSurrogate_ = 0;
  std::map<int, FontEntry> fonts_;
  int font_ = -1;  // the entry the font table is at
  int defaultFont_ = 0;
  std::vector<std::optional<RichTextColour>> colours_;
  std::optional<RichTextColour> colour_;  // the colour table's entry being read
  RichTextParagraph paragraph_;
  RichText document_;
  std::size_t pieces_ = 0;
};

}  // namespace

std::string RichTextParagraph::text() const {
  std::string all;
  for (const RichTextRun& run : runs) all += run.text;
  return all;
}

RichText readRichText(std::string_view bytes) {
  if (!bytes.starts_with("{\\rtf")) return readPlainText(bytes);
  return RtfParser(bytes).run();
}

std::string plainText(const RichText& document) {
  std::string out;
  for (const RichTextParagraph& paragraph : document.paragraphs) {
    if (!paragraph.marker.empty()) out += paragraph.marker + " ";
    out += paragraph.text();
    out += '\n';
  }
  return out;
}

}  // namespace lv
