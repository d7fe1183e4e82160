#pragma once

#include <QString>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QListWidget;
class QWidget;

// Small helpers the windows share.

// Sets an edit's text without running what its change signal is connected to.
void SetEditTextSilently(QLineEdit* edit, const QString& text);
// Sorts a list of check boxes: ticked items first, then by text (compared
// code unit by code unit), each item keeping its tick; the item selected
// before stays selected.
void SortCheckListBox(QListWidget* list);
// The chooser's items become the distinct non-empty texts before "/" of the
// items, in order; its former text is selected again when it is still there.
void FillNameCombo(QComboBox* combo, const QStringList& items);
// The folder picker starting at `folder`; true, with the choice in `folder`,
// when the user chose one.
bool ChooseFolder(QWidget* owner, const QString& caption, QString& folder);
