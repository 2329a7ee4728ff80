// The rich-text reader of the readme and release notes: what it keeps of a
// document, and that whatever the server sends ends in one pass.
#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>

#include "core/rtf_reader.h"
#include "platform/text.h"

using namespace lv;

namespace {

// A document as one line per paragraph ("|" between them): "[marker] "
// first, then each run, bare in the default format, else as
// {attributes:text} with b, i, u, s<half points>, c<rrggbb>, f<font>.
std::string describe(const RichText& document) {
  // Walks the paragraphs in order into one string, so each case's whole expected document is
  // compared in a single EXPECT_EQ.
  std::string out;
  for (const RichTextParagraph& p : document.paragraphs) {
    // A bar goes before every paragraph but the first, even when earlier paragraphs added no text.
    // For example, \par\par x gives two empty paragraphs and then x, written ||x.
    if (!out.empty() || &p != &document.paragraphs.front()) out += "|";
    if (!p.marker.empty()) out += "[" + p.marker + "] ";
    for (const RichTextRun& r : p.runs) {
      std::vector<std::string> attributes;
      if (r.format.bold) attributes.push_back("b");
      if (r.format.italic) attributes.push_back("i");
      if (r.format.underline) attributes.push_back("u");
      // 24 half points counts as the default size and is left out. So \fs20 shows as s20, while
      // \fs24 adds nothing.
      if (r.format.halfPoints != 24) attributes.push_back(format("s%d", r.format.halfPoints));
      if (r.format.colour)
        attributes.push_back(format("c%02x%02x%02x", r.format.colour->red, r.format.colour->green,
                                    r.format.colour->blue));
      if (!r.format.fontName.empty()) attributes.push_back("f" + r.format.fontName);
      if (attributes.empty()) {
        out += r.text;
        continue;
      }
      std::string joined;
      // Attributes are joined by commas in the fixed order b, i, u, s, c, f, and the expected
      // strings follow that order.
      for (const auto& a : attributes) joined += (joined.empty() ? "" : ",") + a;
      out += "{" + joined + ":" + r.text + "}";
    }
  }
  return out;
}

std::string rtf(const std::string& body) {
  // The colour table starts with an empty entry 0. Entry 1 is red 0, green 51, blue 102 (c003366)
  // and entry 2 is red 255 (cff0000). The body goes inside, and one brace closes the document.
  return "{\\rtf1\\ansi\\ansicpg1252{\\colortbl ;\\red0\\green51\\blue102;\\red255\\green0\\blue0;}\n" + body + "}";
}

// WordPad's head: a text font, a symbol font for the bullets, a colour.
std::string wordPad(const std::string& body) {
  // \f0 is the text font and \f1 the symbol font, and the head ends in \f0\fs20. So text after it
  // shows as {s20,fArial:...} unless the body changes that.
  return "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
         "{\\f1\\fnil\\fcharset2 Symbol;}}\n{\\colortbl ;\\red0\\green51\\blue102;}\n"
         "\\viewkind4\\uc1\\pard\\f0\\fs20 " +
         body + "}\n";
}

// Bytes and the document describe() should make of them.
struct Case {
  const char* name;
  std::string input;
  std::string expected;
};

// Each case read, as RTF or as text when `asRtf` says which.
void expectRead(std::span<const Case> cases, std::optional<bool> asRtf) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RichText document = readRichText(c.input);
    if (asRtf) {
      EXPECT_EQ(document.isRtf, *asRtf);
    }
    EXPECT_EQ(describe(document), c.expected);
  }
}

}  // namespace

TEST(RtfReader, KeepsTextAndFormats) {
  // Unknown colour indexes, \cf0 and unknown control words add no attribute and keep the text.
  // Destinations, hidden text and field instructions add no text at all.
  const Case cases[] = {
      {"paragraphs", rtf("One\\par Two\\par\r\nThree"), "One|Two|Three"},
      {"line ends in the file are no text", rtf("On\r\ne\\par"), "One"},
      {"bold on and off", rtf("a \\b bold\\b0  c"), "a {b:bold} c"},
      {"italic in a group, underline to ulnone", rtf("{\\i it} \\ul u\\ulnone  x \\ul y\\ul0 z"),
       "{i:it} {u:u} x {u:y}z"},
      {"a group gives its formats back", rtf("{\\b bold {\\i both} bold} plain"),
       "{b:bold }{b,i:both}{b: bold} plain"},
      {"plain resets", rtf("\\b\\i\\fs30\\cf2 x\\plain y"), "{b,i,s30,cff0000:x}y"},
      {"font sizes", rtf("\\fs32 big\\fs20 small"), "{s32:big}{s20:small}"},
      {"colours of the table, 0 and unknown ones are the view's", rtf("\\cf1 blue\\cf2 red\\cf0 auto\\cf9 none"),
       "{c003366:blue}{cff0000:red}autonone"},
      {"code page 1252", rtf("caf\\'e9 \\'80 \\'93q\\'94 \\'a9"),
       "caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D \xC2\xA9"},
      {"raw 8-bit bytes are code page 1252 too", rtf("\x96 \xE9"), "\xE2\x80\x93 \xC3\xA9"},
      {"\\u and its stand-in", rtf("\\u8364?euro"), "\xE2\x82\xAC" "euro"},
      {"\\uc sets how many stand-ins follow", rtf("{\\uc2\\u8226\\'95\\'95 x}"), "\xE2\x80\xA2 x"},
      {"\\uc holds in its group", rtf("{\\uc0\\u8226}\\u8226?"), "\xE2\x80\xA2\xE2\x80\xA2"},
      {"negative \\u and surrogate pairs", rtf("\\u-10179?\\u-8704?\\u-4?"), "\xF0\x9F\x98\x80\xEF\xBF\xBC"},
      {"escaped characters", rtf("\\\\ \\{ \\}"), "\\ { }"},
      {"character words", rtf("\\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote\\~"),
       "\xE2\x80\x94\xE2\x80\x93\xE2\x80\xA2\xE2\x80\x98\xE2\x80\x99\xE2\x80\x9C\xE2\x80\x9D\xC2\xA0"},
      {"optional hyphens vanish", rtf("hy\\-phen"), "hyphen"},
      {"tabs and line breaks", rtf("a\\tab b\\line c"), "a\tb\nc"},
      {"bullets of WordPad",
       wordPad("{\\pntext\\f1\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'b7}}"
               "\\pard\\fi-360\\li720 item\\par"),
       "[\xE2\x80\xA2] {s20,fArial:item}"},
      {"list numbers", rtf("{\\listtext\\tab 1.\\tab}first\\par"), "[1.] first"},
      {"bullets of Word",
       wordPad("{\\listtext\\pard\\plain\\f1\\fs20 \\u61623\\'b7\\tab}\\ls1 item\\par"),
       "[\xE2\x80\xA2] {s20,fArial:item}"},
      {"destinations are read past",
       rtf("{\\*\\generator Riched20;}{\\info{\\title T}{\\author A}}{\\stylesheet{\\s0 Normal;}}text"
           "{\\pict\\pngblip 89504e47}{\\object{\\objdata 0102}{\\result r}}{\\header h}\\par"),
       "text"},
      {"an unknown ignorable destination is read past", rtf("{\\*\\unknowndest secret}shown"), "shown"},
      {"unknown words are read past", rtf("\\foo shown\\bar2 !"), "shown!"},
      {"a field shows its result", rtf("{\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt link}}"), "link"},
      {"binary data may hold braces", rtf("{\\pict\\bin4 }}{{}after"), "after"},
      {"hidden text", rtf("a{\\v hidden}b"), "ab"},
      {"control characters reach no terminal", rtf("a\\'1b[31mb\\'07c\x01" "d\\u27?e"), "a[31mbcde"},
      {"what follows the document", "{\\rtf1 one}after{\\b more}", "one"},
      {"fonts by name", "{\\rtf1\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman\\fcharset0 Times New Roman;}}"
                        "a{\\f1 b}\\par}",
       "{fArial:a}{fTimes New Roman:b}"},
      {"text without paragraph end", rtf("{\\b last}"), "{b:last}"},
      {"empty paragraphs", rtf("\\par\\par x"), "||x"},
  };
  // Every input here begins with a well-formed RTF head, so each must be read as RTF.
  expectRead(cases, true);
}

TEST(RtfReader, ParagraphsKeepTheirIndentsSpacingAndAlignment) {
  // Each \pard returns the paragraph settings to their defaults. The last paragraph has no \pard
  // of its own, so only its \li and \qr set it.
  const RichText document = readRichText(
      wordPad("\\pard\\sb200\\sa100\\qc Title\\par\\pard\\fi-360\\li720\\sa60 item\\par\\pard plain\\par"
              "\\li99999999\\qr far\\par"));
  ASSERT_EQ(document.paragraphs.size(), 4u);
  const auto& title = document.paragraphs[0];
  EXPECT_EQ(title.spaceBefore, 200);
  EXPECT_EQ(title.spaceAfter, 100);
  EXPECT_EQ(title.alignment, RichTextAlignment::Centre);
  const auto& item = document.paragraphs[1];
  EXPECT_EQ(item.leftIndent, 720);
  EXPECT_EQ(item.firstLineIndent, -360);
  // The \pard before item dropped the title's centring, so this paragraph is back to left
  // alignment.
  EXPECT_EQ(item.alignment, RichTextAlignment::Left);
  EXPECT_EQ(document.paragraphs[2].leftIndent, 0);
  // Cut to 22 inches: a view never lays out a line miles away.
  EXPECT_EQ(document.paragraphs[3].leftIndent, 31680);
  EXPECT_EQ(document.paragraphs[3].alignment, RichTextAlignment::Right);
}

TEST(RtfReader, BytesThatAreNoRtfAreText) {
  // Text input splits at CRLF and LF alike, reads bytes that are not UTF-8 as code page 1252,
  // strips escape bytes, and keeps a head with capital letters as plain text.
  const Case cases[] = {
      {"lines", "Hello\r\nWorld\n\nend", "Hello|World||end"},
      {"UTF-8 stays", "\xEF\xBB\xBF" "caf\xC3\xA9", "caf\xC3\xA9"},
      {"else code page 1252", "caf\xE9 \x80", "caf\xC3\xA9 \xE2\x82\xAC"},
      {"escapes go", "a\x1b[2Jb", "a[2Jb"},
      {"an RTF head in other letters", "{\\RTF1 x}", "{\\RTF1 x}"},
      {"nothing", "", ""},
  };
  // false: none of these may be taken for RTF, the empty input included.
  expectRead(cases, false);
}

TEST(RtfReader, PlainTextPutsMarkersBeforeTheirParagraphs) {
  const RichText document = readRichText(
      wordPad("\\b Title\\b0\\par{\\pntext\\f1\\'b7\\tab}\\pard\\fi-360\\li720 one\\par{\\pntext\\f1\\'b7\\tab}two\\par"
              "\\pard end"));
  // plainText writes each paragraph's marker and a space before its text, and ends every paragraph
  // with a newline, the last one too.
  EXPECT_EQ(plainText(document), "Title\n\xE2\x80\xA2 one\n\xE2\x80\xA2 two\nend\n");
}

// Whatever arrives ends, keeps what it could read, and costs memory in
// proportion to at most a bounded part of it.
TEST(RtfReader, MalformedInputsEnd) {
  // Text 1000 braces deep is dropped, yet the closing braces are still counted back out, so the b
  // after them is shown. Ten levels deep, the text stays.
  const std::string deep = std::string(1000, '{') + "deep" + std::string(1000, '}');
  const Case cases[] = {
      {"only the head", "{\\rtf", ""},
      {"cut in a group", "{\\rtf1 a{\\b bold", "a{b:bold}"},
      {"cut in a destination", "{\\rtf1 a{\\fonttbl{\\f0 Ari", "a"},
      {"too many closing braces", "{\\rtf1 a}}}}}b", "a"},
      {"a backslash at the end", "{\\rtf1 a\\", "a"},
      {"a hex escape cut short", "{\\rtf1 a\\'", "a"},
      {"a hex escape with one digit", "{\\rtf1 a\\'4", "a"},
      {"a hex escape of no digits", "{\\rtf1 a\\'zz}", "azz"},
      {"\\u cut short", "{\\rtf1 a\\u", "a"},
      {"\\u with a lone minus", "{\\rtf1 a\\u-", "a"},
      {"binary longer than the file", "{\\rtf1 a\\bin99999999999999 xyz}", "a"},
      {"negative binary", "{\\rtf1 a\\bin-5 x}", "ax"},
      {"huge parameters", "{\\rtf1 \\fs999999999999999999999 x\\cf99999999999999 y}", "{s3276:xy}"},
      {"deep nesting is read past and left again", "{\\rtf1 a" + deep + "b}", "ab"},
      {"shallow nesting is shown", "{\\rtf1 " + std::string(10, '{') + "x" + std::string(10, '}') + "}", "x"},
      {"huge \\uc", "{\\rtf1 \\uc999999999\\u65 " + std::string(20, 'a') + "}", "A" + std::string(4, 'a')},
      {"a lone high surrogate", "{\\rtf1 \\u-10179?x}", "x"},
      {"a long control word", "{\\rtf1 \\" + std::string(100000, 'a') + " x}", "x"},
      {"a colour table without end", "{\\rtf1{\\colortbl" + std::string(5000, ';') + "\\red1", ""},
  };
  // Some of these cases are cut off inside the head, and whether each input counted as RTF is left
  // unchecked.
  expectRead(cases, std::nullopt);

  std::string paragraphs = "{\\rtf1 ";
  // 300000 paragraph ends are read, yet the paragraph count stops at 1 << 16 = 65536.
  for (int i = 0; i < 300000; ++i) paragraphs += "\\par ";
  const RichText many = readRichText(paragraphs);
  EXPECT_EQ(many.paragraphs.size(), 1u << 16);
}
