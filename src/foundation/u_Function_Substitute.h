#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include "foundation/u_TarCounters.h"

// Label and expression substitution: what every parameter passes through
// before a directive uses it. Braced blocks are replaced innermost first:
//   {NAME?i}   item i of the label's "|" sequence (i empty: the card number;
//              negative: from the end; 0: nothing); {?i} picks from the
//              label written just before the block
//   {text:s,n} n characters of text from position s ({text:s}: one)
//   {vZmask}   the value v laid into a "0"/"#" mask
//   {textXn}   text n times ({Xn}: the text before the block)
//   {expr}     the value of the expression, written with "."
// Any other block stays as it is. Then "\code\" escapes are decoded and
// «NAME» is replaced by the label's raw value.

// The labels a text may refer to: names with their square brackets in upper
// case ("[COLOR]") and raw values, in definition order. The deck keeps its
// labels behind this interface.
class ILabelStore {
 public:
  virtual ~ILabelStore() = default;
  virtual int LabelCount() const = 0;
  virtual QString LabelName(int index) const = 0;
  virtual QString LabelValue(int index) const = 0;
  // The first label of that name (brackets included, a-z compared without
  // case), or -1.
  virtual int IndexOfLabel(const QString& name) const;
};

// Labels as two parallel lists, with an index for lookups by name.
class TLabelStore : public ILabelStore {
 public:
  // Appends a label; a name already present keeps its first value for lookups.
  void AddLabel(const QString& name, const QString& value);
  void Clear();
  int LabelCount() const override { return int(names_.size()); }
  QString LabelName(int index) const override { return names_[index]; }
  QString LabelValue(int index) const override { return values_[index]; }
  void SetLabelValue(int index, const QString& value) { values_[index] = value; }
  int IndexOfLabel(const QString& name) const override;

 private:
  QStringList names_;
  QStringList values_;
  QHash<QString, int> index_;  // upper-cased name -> first index
};

// The substituted text. Without labels (nullptr) the label picks and the
// «» stage are skipped. Expressions read and advance `counters`.
QString SubstituteLabels(const QString& text, TarCounters& counters, const ILabelStore* labels, bool decodeCodes);
// False when SubstituteLabels gives the same text whatever the card, the
// counters and the labels: the text holds no "{" block and no «» label.
bool SubstitutionVaries(const QString& text);

// The variant for HTML and RTF texts, whose blocks the EXPRESSION directive
// delimits with `open` and `close`. It works on a copy of the counters, so
// counters read inside markup do not advance the deck's. Picks count from 1
// and take nothing for 0 or below; a format or repeat block whose value is
// no expression ends the block stage and leaves the rest as it is; codes
// are always decoded; there is no substring form and no «» stage.
QString SubstituteLabelsInMarkup(const QString& text, int cardNumber, int frameNumber, const ILabelStore* labels,
                                 TarCounters counters, const QString& open, const QString& close);

// Every "(NAME)" of a known label replaced by the number of items of its
// value (with `onlyInsideBraces`, only inside a "{" "}" pair). A label whose
// value is a whole label reference ("[OTHER]") is left alone.
QString ReplaceLabelCounts(const QString& text, const ILabelStore* labels, bool onlyInsideBraces);
