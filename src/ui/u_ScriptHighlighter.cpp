/*
 * Colours script text line by line: tokens come from a shared tokenizer and their formats from an
 * array indexed by token kind. A keyword after the line's "=" is painted as an identifier when it
 * is only part of a longer text. The state stored with each block carries the tokenizer on into
 * the next line.
 */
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

// Only the foregrounds change, so the italic and bold set by the constructor survive a change of
// colours.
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

// Both pointers are kept but not owned, so the tokenizer and the attributes must outlive the
// highlighter.
TScriptHighlighter::TScriptHighlighter(QTextDocument* document, const TSynGeneralSyn* syntax,
                                       const TSynAttributes* attributes)
    : QSyntaxHighlighter(document), syntax_(syntax), attributes_(attributes) {}

namespace {

// After a line's "=", a word of the vocabulary is a keyword only as a
// parameter of its own (",CENTER,") or as a call ("AUTOLABEL("): the same
// word inside a text ("Creatures - example deck") is the text's.
bool StandsAsParameter(const QString& line, int equals, int start, int length) {
  if (equals < 0 || start < equals) return true;
  int i = start + length;
  while (i < line.size() && line[i] == u' ') ++i;
  if (i < line.size() && line[i] == u'(') return true;
  // The comma item around the word, commas inside quotes not counting.
  int itemStart = equals + 1;
  int itemEnd = int(line.size());
  bool quoted = false;
  for (int k = equals + 1; k < line.size(); ++k) {
    if (line[k] == u'"') quoted = !quoted;
    if (quoted || line[k] != u',') continue;
    if (k < start)
      itemStart = k + 1;
    else {
      itemEnd = k;
      break;
    }
  }
  // The item must hold the word and nothing but spaces. In "X=1, CENTER ,2" the item runs from 4
  // to 12, trims to 6 characters and equals the word's length.
  return line.mid(itemStart, itemEnd - itemStart).trimmed().size() == length;
}

}  // namespace

void TScriptHighlighter::highlightBlock(const QString& text) {
  int state = previousBlockState();
  // Qt gives -1 when there is no previous block or it has no state yet.
  if (state < 0) state = TSynGeneralSyn::InitialState();
  const int equals = int(text.indexOf(QLatin1Char('=')));
  for (const TSynToken& token : syntax_->TokenizeLine(text, state)) {
    if (token.Kind == TtkTokenKind::tkNull) continue;
    const TtkTokenKind kind =
        token.Kind == TtkTokenKind::tkKey && !StandsAsParameter(text, equals, token.Start, token.Length)
            ? TtkTokenKind::tkIdentifier
            : token.Kind;
    setFormat(token.Start, token.Length, attributes_->Format(kind));
  }
  setCurrentBlockState(state);
}
