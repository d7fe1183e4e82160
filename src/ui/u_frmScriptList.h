#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>
#include <functional>

#include "output/u_ScriptList.h"

class QListWidget;
class TDeck;
class TLog;
class TRadioGroup;

// The script list ("Script list"): a list of script files, kept in a text
// file (one path a line), run one after another: each script is loaded into
// the current tab, validated, built and, when the build completed, sent to
// the chosen output beside itself. The command line's "/LIST" runs the same
// road without a window.
class TfrmScriptList : public QWidget {
  Q_OBJECT
 public:
  struct THost {
    // Loads the script into the current tab, validates and builds it: the
    // deck when the build completed, else null.
    std::function<TDeck*(const QString& script)> BuildScript;
    std::function<bool(TDeck&)> Print;
    // Opens the script into the current tab, or into a new tab.
    std::function<void(const QString& script)> LoadDeck;
    std::function<void()> AddTab;
    std::function<QStringList()> OpenScriptNames;
    std::function<QString()> OpenListDialog;
    std::function<QString()> SaveListDialog;
    std::function<QStringList()> OpenScriptsDialog;
    TLog* Log = nullptr;
  };

  explicit TfrmScriptList(QWidget* parent = nullptr);
  ~TfrmScriptList() override;
  void SetHost(THost host) { host_ = std::move(host); }

  // The command line's list: the file becomes the list, the output is
  // chosen by the format index, the list runs and the window closes.
  void RunListFile(const QString& listFile, int formatIndex);

  // Passes when the list is saved or the user does not want it saved.
  bool ConfirmSave();
  void NewList();
  void OpenList();
  // Loads a list file (not marked modified).
  bool LoadList(const QString& file);
  bool SaveList();
  bool SaveListAs();
  void AddScripts(const QStringList& files);
  void RemoveScript();
  void SortList();
  void OpenScript();
  void OpenAllScripts();
  void EraseScript();
  void CreateListEditor();
  // Runs every script of the list; the result of each one taken.
  QList<TListScriptResult> RunList();

  QStringList Scripts() const;
  void SetScripts(const QStringList& scripts);
  QString ListFile() const { return listFile_; }
  bool Modified() const { return modified_; }
  TListOutput Output() const;
  void SetOutput(TListOutput output);
  bool ByCount() const;
  QListWidget* List() const { return lbScript_; }
  const QString& LastMessage() const { return lastMessage_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void SetModified(bool on);
  void UpdateCaption();

  THost host_;
  QListWidget* lbScript_ = nullptr;
  TRadioGroup* rgOutput_ = nullptr;
  TRadioGroup* rgCount_ = nullptr;
  QString listFile_;
  bool modified_ = false;
  bool declined_ = false;  // the user answered No to saving these changes
  QString lastMessage_;
};
