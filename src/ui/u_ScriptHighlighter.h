#pragma once

#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <array>

#include "foundation/u_TColor.h"
#include "ui/u_TSynGeneralSyn.h"

// How each token kind is painted. The script editors of all tabs share one
// set, as they share one tokenizer.
class TSynAttributes {
 public:
  // Comments italic, keywords bold, the colours of the settings' defaults.
  TSynAttributes();

  // The foregrounds that the settings "color_number", "color_text",
  // "color_keyword" and "color_comment" give.
  void SetEditorColors(TColor number, TColor text, TColor keyword, TColor comment);

  // Symbols and unknown characters share the symbol format; the end of a
  // line has none.
  const QTextCharFormat& Format(TtkTokenKind kind) const;
  QTextCharFormat& Attribute(TtkTokenKind kind) { return formats_[size_t(kind)]; }

 private:
  std::array<QTextCharFormat, 10> formats_;
};

// Paints a script document with the shared tokenizer and attributes; the
// state at the end of each line is the block's state. After a change of
// the tokenizer's settings call rehighlight().
class TScriptHighlighter : public QSyntaxHighlighter {
  Q_OBJECT
 public:
  TScriptHighlighter(QTextDocument* document, const TSynGeneralSyn* syntax, const TSynAttributes* attributes);

 protected:
  void highlightBlock(const QString& text) override;

 private:
  const TSynGeneralSyn* syntax_;
  const TSynAttributes* attributes_;
};
