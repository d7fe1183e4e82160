#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QComboBox;
class QLineEdit;
class QListWidget;
class QSize;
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
// The window a message box or dialog opened now belongs to: the modal dialog
// or the window the user is working in (the log, the sections window...),
// else `fallback`. A box parented to it is kept above it by the window manager.
QWidget* DialogOwner(QWidget* fallback);
// The window is never smaller than `least`, nor than its layout needs to show
// its controls whole in their fonts (an explicit minimum size alone would
// keep the layout from setting its own, and the controls would overlap).
void KeepLayoutMinimum(QWidget* window, QSize least);
// Runs `run` after every change of the widget's size (a picture scaled to
// fit its label is scaled again when a dock or splitter takes its room).
void OnResize(QWidget* widget, std::function<void()> run);
// Runs `run` after a double click on the widget, once the double-click time
// has passed with no third click and no key: the widget takes the double
// click as it always does (a line edit selects the word under it), and a
// triple click or typing that follows stay its own (a triple click selects
// the whole line, the typing replaces it).
void OnDoubleClick(QWidget* widget, std::function<void()> run);
