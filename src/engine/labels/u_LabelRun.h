#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

class TDeck;
class TEngine;
class TValidation;

// One run of the label pass over a deck's working lines, with the state its
// steps share: the step (0 first, 1 second), the variants mark (set from the
// first line that yields frame variants on), the key of the line being
// handled and the lines that generator definitions produce.
//
// Label and frame references, label definitions and frame lines are handled
// here; the engine's LabelPass makes one run and returns its result.
class TLabelRun {
 public:
  // Without a validation, errors are only logged.
  TLabelRun(TEngine& engine, TDeck& deck, int step, TValidation* validation = nullptr);

  // The whole pass; the engine's valid flag at the end.
  bool Run();

  // Label references in square brackets replaced by the labels' values
  // (multiplied by an enclosing bracketed, braced or quoted text when the
  // value is a "|" sequence).
  QString ExpandLabelRefs(const QString& text);
  // Frame references in angle brackets replaced by coordinates, or by the
  // marker of the line variants when they name several frames. `owner` (the
  // line's key) names the value in the message of a value past the bound.
  QString ExpandFrameRefs(const QString& text, const QString& owner);

  // One label line: the upper-cased name part (with its loop and condition
  // part after "%"), the value, the key of the line and the variants mark.
  void DefineLabelLine(const QString& name, const QString& value, const QString& lineKey, bool variants);
  // One label, with its prefix letters, count and options.
  void CreateLabel(const QString& name, const QString& value, const QString& lineKey, bool variants);

  // The key part of the line being handled (upper case).
  void SetCurrentKey(const QString& key) { currentKey_ = key; }
  const QStringList& GeneratedLines() const { return generatedLines_; }
  const QStringList& GeneratedKeys() const { return generatedKeys_; }
  int Step() const { return step_; }

 private:
  // A label error: logged (and its line marked) in the second step, the
  // valid flag cleared in both.
  void LabelError(const QString& message);
  void ReplaceExpandedLines();
  void SplitAtPilcrow();
  void HandleKeyword(const QString& key, QString& value, const QString& text);
  // LAYOUT: the frames of the built-in layout the value names, defined as
  // frame lines would define them; `block` names the open IF, SELECT or FOR
  // block that refuses them, as it refuses frame lines (nullptr: none).
  void DefineLayout(const QString& value, const QString& text, const char* block);
  bool ReadLabelInt(QString& value, qint64& number) const;
  // True when the line holds the name of a label merged further on.
  bool NamesMergedLabel(const QString& line) const;

  // Helpers of the reference expansion (u_LabelReferences.cpp).
  int LabelItemCount(const QString& name) const;
  QString DropUnknownLabelRefs(const QString& sequence);
  // The value a reference "[NAME]" (upper case) comes to through a chain of
  // labels that each name only the next one, ending in a plain value (no
  // brackets, braces, quotes or "|"); false when the chain is no such chain.
  bool ResolveAliasChain(const QString& name, QString& value);
  // The labels' version as the memo of resolved chains knows it.
  quint64 LabelsVersion() const;
  // After the label `name` alone was given `value` (the labels were at
  // versionBefore): the memo stays valid when no chain it holds changed.
  void KeepAliasMemo(const QString& name, const QString& value, quint64 versionBefore);
  // The labels as the script's definition lines spell them ("[Name]"), by
  // their upper-case name: read from the script at the first call.
  const QHash<QString, QString>& WrittenLabelNames();

  TEngine& engine_;
  TDeck& deck_;
  int step_;
  TValidation* validation_;
  int line_ = -1;  // the working line being handled
  QString currentKey_;
  bool stopped_ = false;  // a reference expanded without end: the expansion gave up
  // Resolved alias chains: name -> plain value, valid while the labels are
  // at aliasVersion_. Without it a chain of n aliases costs n * n steps.
  QHash<QString, QString> aliasMemo_;
  quint64 aliasVersion_ = 0;
  QHash<QString, QString> writtenNames_;
  bool writtenNamesRead_ = false;
  QStringList generatedLines_;
  QStringList generatedKeys_;
  // The names (upper case, without brackets) of labels the first step met
  // again under LABELMERGE: their values are whole only in the second step,
  // so the first leaves the lines that name them as they are.
  QStringList mergedNames_;
};

// The key that ties a line to the lines a generator definition made from it:
// the text followed by its origin, upper-cased, every blank removed.
QString LineKey(const QString& text, const QString& origin);
