#include "ui/u_ScriptHighlighter.h"

#include <QColor>
#include <QFont>

#include "ui/u_EditorSchemes.h"

TSynAttributes::TSynAttributes() {
  Attribute(TtkTokenKind::tkComment).setFontItalic(true);
  Attribute(TtkTokenKind::tkKey).setFontWeight(QFont::Bold);
  const auto& light = LightEditorScheme();
  SetEditorColors(SchemeColor(light, "color_number"), SchemeColor(light, "color_text"),
                  SchemeColor(light, "color_keyword"), SchemeColor(light, "color_comment"));
}

void TSynAttributes::SetEditorColors(TColor number, TColor text, TColor keyword, TColor comment) {
  Attribute(TtkTokenKind::tkNumber).setForeground(QColor::fromRgb(ColorToQRgb(number)));
  Attribute(TtkTokenKind::tkString).setForeground(QColor::fromRgb(ColorToQRgb(text)));
  Attribute(TtkTokenKind::tkKey).setForeground(QColor::fromRgb(ColorToQRgb(keyword)));
  Attribute(TtkTokenKind::tkComment).setForeground(QColor::fromRgb(ColorToQRgb(comment)));
}

const QTextCharFormat& TSynAttributes::Format(TtkTokenKind kind) const {
  if (kind == TtkTokenKind::tkUnknown) kind = TtkTokenKind::tkSymbol;
  return formats_[size_t(kind)];
}

TScriptHighlighter::TScriptHighlighter(QTextDocument* document, const TSynGeneralSyn* syntax,
                                       const TSynAttributes* attributes)
    : QSyntaxHighlighter(document), syntax_(syntax), attributes_(attributes) {}

void TScriptHighlighter::highlightBlock(const QString& text) {
  int state = previousBlockState();
  if (state < 0) state = TSynGeneralSyn::InitialState();
  for (const TSynToken& token : syntax_->TokenizeLine(text, state)) {
    if (token.Kind == TtkTokenKind::tkNull) continue;
    setFormat(token.Start, token.Length, attributes_->Format(token.Kind));
  }
  setCurrentBlockState(state);
}
