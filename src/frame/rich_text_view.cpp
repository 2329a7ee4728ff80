#include "frame/rich_text_view.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace lv {

namespace {

// Twips to the view's pixels at 96 dots an inch.
qreal pixels(int twips) { return twips / 15.0; }

Qt::Alignment alignmentOf(RichTextAlignment alignment) {
  switch (alignment) {
    case RichTextAlignment::Centre: return Qt::AlignHCenter;
    case RichTextAlignment::Right: return Qt::AlignRight;
    case RichTextAlignment::Justified: return Qt::AlignJustify;
    case RichTextAlignment::Left: break;
  }
  return Qt::AlignLeft;
}

QTextCharFormat charFormat(const RichTextFormat& format) {
  QTextCharFormat f;
  f.setFontWeight(format.bold ? QFont::Bold : QFont::Normal);
  f.setFontItalic(format.italic);
  f.setFontUnderline(format.underline);
  f.setFontPointSize(format.halfPoints / 2.0);
  if (format.colour) f.setForeground(QColor(format.colour->red, format.colour->green, format.colour->blue));
  if (!format.fontName.empty()) f.setFontFamilies({QString::fromStdString(format.fontName)});
  return f;
}

QTextBlockFormat blockFormat(const RichTextParagraph& paragraph) {
  QTextBlockFormat f;
  f.setLeftMargin(pixels(paragraph.leftIndent));
  f.setTextIndent(pixels(paragraph.firstLineIndent));
  f.setTopMargin(pixels(paragraph.spaceBefore));
  f.setBottomMargin(pixels(paragraph.spaceAfter));
  f.setAlignment(alignmentOf(paragraph.alignment));
  if (!paragraph.marker.empty()) {
    // The marker hangs in the first-line indent and the text starts at the
    // paragraph's left indent, or a little after the marker without a
    // hanging indent. Tab stops count from where the first line starts.
    const qreal stop = paragraph.firstLineIndent < 0 ? pixels(-paragraph.firstLineIndent) : 18;
    f.setTabPositions({QTextOption::Tab(stop, QTextOption::LeftTab)});
  }
  return f;
}

// Line breaks inside a paragraph are line separators of its block.
QString blockText(const std::string& text) {
  QString s = QString::fromStdString(text);
  s.replace(QChar('\n'), QChar::LineSeparator);
  return s;
}

}  // namespace

void renderRichText(const RichText& document, QTextDocument& target) {
  target.clear();
  QTextCursor cursor(&target);
  bool first = true;
  for (const RichTextParagraph& paragraph : document.paragraphs) {
    if (first)
      cursor.setBlockFormat(blockFormat(paragraph));
    else
      cursor.insertBlock(blockFormat(paragraph));
    first = false;
    if (!paragraph.marker.empty())
      cursor.insertText(blockText(paragraph.marker) + QChar('\t'), charFormat(paragraph.markerFormat));
    for (const RichTextRun& run : paragraph.runs) cursor.insertText(blockText(run.text), charFormat(run.format));
  }
}

RichTextView::RichTextView(QWidget* parent) : QTextEdit(parent) {
  setReadOnly(true);
  setUndoRedoEnabled(false);
  setAcceptRichText(false);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setLineWrapMode(QTextEdit::WidgetWidth);
}

void RichTextView::showRtf(std::string_view bytes) { showDocument(readRichText(bytes)); }

void RichTextView::showDocument(const RichText& document) {
  // Text that was no RTF keeps the view's own font.
  if (document.isRtf)
    renderRichText(document, *this->document());
  else
    setPlainText(QString::fromStdString(plainText(document)));
  moveCursor(QTextCursor::Start);
}

void RichTextView::showText(const QString& text) {
  setPlainText(text);
  moveCursor(QTextCursor::Start);
}

}  // namespace lv
