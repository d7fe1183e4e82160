#pragma once

#include <QHash>
#include <QString>
#include <functional>
#include <vector>

class TDMBase;

// Every option the configuration dialog edits, one row per key of section
// "main": the page it is on, its caption, the kind of control, its default
// and who keeps it. The dialog is laid out from this table and the transfer
// moves values by it, so a key is described once.

enum class TSetupKind : char {
  Bool,     // check box
  Int,      // spin box within Min..Max (both 0: no limits)
  Choice,   // drop-down list of the "|" items of Choices, stored as the item's index
  Char,     // a one-character edit (the custom comment character)
  Path,     // a line edit with "Browse..." (programs)
  Command,  // a multi-line edit (command templates)
  Color,    // a swatch with "Choose..." (Windows colour value, red in the low byte)
};

enum class TSetupStore : char {
  OnOk,        // written to the settings file by the caller when the dialog is confirmed
  AtExit,      // kept by the data module, written when the program ends
  AtExitMain,  // kept by the main window, written when it closes
};

struct TSetupOptionRow {
  const char* Key;
  const char* Tab;      // "Main", "Language", "Interface", "Paths", "Editor"
  const char* Caption;  // as shown (a "&&" shows one ampersand)
  TSetupKind Kind;
  const char* Default;  // the settings file's text of the default
  TSetupStore Store;
  int Min = 0;
  int Max = 0;
  const char* Choices = "";
  // Shown disabled with this line beside it: options without a meaning on this system.
  const char* Disabled = "";
};

const std::vector<TSetupOptionRow>& SetupOptionRows();
const TSetupOptionRow* FindSetupOption(const QString& key);
QStringList SetupTabs();

// The dialog's values by key, each as the settings file's text ("1"/"0" for
// check boxes, decimal integers, plain text; command templates with plain
// quotation marks).
using TSetupValues = QHash<QString, QString>;

// The places that hold the options (Part of the main window's and the data
// module's state); the settings file is reached directly.
struct TSetupTargets {
  std::function<QString(const QString& key)> GetMainOption;
  std::function<void(const QString& key, const QString& value)> SetMainOption;
  TDMBase* DataModule = nullptr;
};

// The values of the options now: the keys stored on OK read from the settings
// file (with their defaults), the others from the main window and the data module.
TSetupValues ReadSetupValues(const TSetupTargets& targets);
// After OK: the keys stored on OK written to the settings file in one update,
// the others handed to the main window and the data module. Only keys present
// in `values` are moved. False when the settings file could not be written.
bool ApplySetupValues(const TSetupValues& values, const TSetupTargets& targets);

// The data module's value of a key it keeps, as settings text; empty for a key it does not keep.
QString DataModuleOption(const TDMBase& dm, const QString& key);
bool SetDataModuleOption(TDMBase& dm, const QString& key, const QString& value);
