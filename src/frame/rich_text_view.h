#pragma once
// The read-only rich-text control of the readme page and of the new-version
// dialog: shows the bytes of a rich-text file formatted, or a plain text.
// The user can scroll and select, never change it.
#include <QTextEdit>
#include <string_view>

#include "core/rtf_reader.h"

class QTextDocument;

namespace lv {

class RichTextView : public QTextEdit {
  Q_OBJECT
 public:
  explicit RichTextView(QWidget* parent = nullptr);

  // The file's bytes as the reader makes them out: RTF formatted, anything
  // else as plain text.
  void showRtf(std::string_view bytes);
  void showDocument(const RichText& document);
  void showText(const QString& text);
};

// Fills `target` with `document`: a block a paragraph, a character format a
// run.
void renderRichText(const RichText& document, QTextDocument& target);

}  // namespace lv
