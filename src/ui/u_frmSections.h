#pragma once

#include <QHash>
#include <QStringList>
#include <QWidget>
#include <functional>

#include "output/u_SectionCycle.h"

class QCheckBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class TDeck;
class TScriptEditor;

// The sections window ("Sections"): the sections of the current script as
// a check list. Checking a section rewrites its SECTION line in the editor;
// "Cycle build" builds the deck once per section with only that section on,
// optionally merging the PDF files written meanwhile into one. Validation
// fills it (through the main window's IValidationUi).
class TfrmSections : public QWidget {
  Q_OBJECT
 public:
  // What the window needs of the main window.
  struct THost {
    std::function<TScriptEditor*()> Editor;
    std::function<TDeck*()> Deck;
    std::function<void()> Validate;
    std::function<void()> Build;
    // The cycle's steps: the validation of a text other than the editor's,
    // the save a build asks first (false: no build), and one pass's
    // validation and build of a text, which saves nothing.
    std::function<void(const QString&)> ValidateText;
    std::function<bool()> SaveBeforeBuild;
    std::function<void(const QString&)> ValidateAndBuildText;
    std::function<void(int)> SetCycleRepeat;
    std::function<void()> ClearSavedFiles;
    std::function<QStringList()> SavedFiles;
    std::function<void(const QString&)> Message;
    // What a cycle built: a line per pass, then a summary line.
    std::function<void(const QStringList&)> Report;
  };

  explicit TfrmSections(QWidget* parent = nullptr);
  ~TfrmSections() override;
  void SetHost(THost host) { host_ = std::move(host); }

  // Filled by the section pass of every validation.
  void ClearSections();
  int IndexOfSection(const QString& name) const;
  int AddSection(const QString& name, bool notInCycle, bool exclusive, int loops);
  void SetSectionChecked(int index, bool on);

  int Count() const;
  QString SectionName(int index) const;
  bool IsChecked(int index) const;
  TSectData Section(int index) const;
  // Rewrites the editor's SECTION lines of the item for the state.
  void ApplySection(int index, bool on);
  // What a user's tick does: the item checked or not and applied; an
  // exclusive section switched on switches the others (but those marked N) off.
  void CheckSection(int index, bool on);
  void EnableAll(bool on);
  // Click: the caret to the section's line. Double click: to its ENDSECTION.
  void GoToSection(int index);
  void GoToSectionEnd(int index);
  // Builds each section in the cycle alone (the script's own text is left
  // as it is), then validates the editor's text again.
  void CycleBuild();
  bool CycleRunning() const { return cycling_; }

  QCheckBox* UppercaseBox() const { return chkUppercase_; }
  QCheckBox* PdfMergeBox() const { return chkPDFmerge_; }
  QListWidget* List() const { return clbSections_; }

 private:
  void ItemChanged(QListWidgetItem* item);

  THost host_;
  QListWidget* clbSections_ = nullptr;
  QCheckBox* chkUppercase_ = nullptr;
  QCheckBox* chkPDFmerge_ = nullptr;
  QHash<QString, TSectData> records_;  // by upper-cased name
  bool filling_ = false;
  bool cycling_ = false;
};
