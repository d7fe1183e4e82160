#pragma once

#include <QString>
#include <QStringList>

#include "foundation/u_TColor.h"

// The deck lives below the windows: it never calls a window directly. The main
// window creates the windows a deck owns and hands them over through these
// interfaces; on the command line and in tests they are simply absent (null),
// and every deck operation that would touch one skips it.

class TDeck;

// The windows a deck shows or hides (their tool buttons on the main window
// follow the same state).
enum class TDeckView { CardPreview, CanvasView, Log };

// A window owned by a deck. The deck deletes it when the deck goes; the
// implementation releases the real window then (a deferred free).
class IDeckWindow {
public:
  virtual ~IDeckWindow() = default;
  virtual void SetShown(bool shown) = 0;
};

// The card preview ("Card preview") with its page report.
class IDeckPreview : public IDeckWindow {
public:
  // The report's header and footer labels, emptied at every validation.
  virtual void ClearHeaderFooter() = 0;
};

// The canvas view ("Canvas view"). In real-time mode it stays open while
// the deck builds and is refreshed after each card; otherwise the build
// hides it and shows it again at its end.
class IDeckCanvasView : public IDeckWindow {
 public:
  virtual bool RealTime() const { return false; }
  virtual bool IsShown() const { return false; }
  virtual void ShowCanvas() {}
};

// The five trace texts and the used-files text a validation leaves for the
// value pages of the deck's log window.
struct TDeckTraceTexts {
  QString Counters;
  QString Conditions;
  QString LabelRanges;
  QString Colors;
  QString HtmlKeys;
  QString UsedFiles;
};

// The deck's log window ("Log").
class IDeckLogView : public IDeckWindow {
public:
  virtual void ShowTraces(const TDeckTraceTexts& traces) = 0;
};

// Colours and layout of the script editor (SetEditorColors).
struct TEditorColors {
  TColor TextColor;
  TColor BackColor;
  bool TabsToSpaces = false;
  int TabWidth = 2;
  int FontSize = 10;
  TColor ActiveLineColor;
  TColor GutterFontColor;
  TColor GutterColor1;
  TColor GutterColor2;
  TColor NumberColor;
  TColor StringColor;
  TColor KeywordColor;
  TColor CommentColor;
};

// The script editor of the deck's tab.
class IDeckEditor {
public:
  virtual ~IDeckEditor() = default;
  virtual QString Text() const = 0;
  virtual QStringList Lines() const = 0;
  // 0-based line of the caret.
  virtual int CaretLine() const = 0;
  // Replaces `length` characters from 0-based `start` by the text as one
  // editing step, so that the user can undo it.
  virtual void ReplaceText(int start, int length, const QString& text) = 0;
  virtual void ApplyColors(const TEditorColors& colors) = 0;
};

// The main window as a deck asks it: its switches, its geometry and its
// counters. What the deck's state is (modified, valid, built, its file, its
// range, its shown windows) the window learns from TDeck::Status() instead.
// Every member does nothing by default: a build without a window (the
// section cycle's passes, the tests) overrides only what it watches.
class IDeckHost {
public:
  virtual ~IDeckHost() = default;
  // Geometry of the preview panel beside the editor, in screen pixels.
  virtual int PreviewPanelWidth() const { return 0; }
  virtual int MainWindowHeight() const { return 0; }
  virtual void SetPreviewPanelHeight(int height) {}
  // Validation starts: the main window re-enables its "Label error" action,
  // detaches the virtual table and saves the open linked-data editors.
  virtual void ValidationStarting(TDeck& deck) {}
  // True while the main window builds a single card or runs the visual
  // editor: the build then uses 75 dpi when "dpi_low" is on.
  virtual bool BuildingSingleCard() const { return false; }
  // The font the user chose for icon glyphs, or empty.
  virtual QString IconFontName() const { return QString(); }
  // The highlighter colours of the editor.
  virtual void SetHighlighterColors(const TEditorColors& colors) {}
  // The build switches of the main window. "Partial": the lines run only up
  // to the one that comes from the editor's caret line. "Highlight all":
  // each element drawn is tinted and its line coloured in the editor.
  // "Highlight current": the element of the line with this text (blanks
  // removed, upper case; empty: none) is tinted with the colour.
  virtual bool PartialBuild() const { return false; }
  virtual bool HighlightAll() const { return false; }
  virtual QString HighlightLineText() const { return QString(); }
  virtual TColor HighlightLineColor() const { return RGBColor(255, 255, 0); }
  // The main window's build counters: builds since the program started,
  // builds of all its runs, and the current section loop.
  virtual int BuildsSinceStart() const { return 0; }
  virtual int BuildsOfAllRuns() const { return 0; }
  virtual int SectionLoopNumber() const { return 0; }
  // A file the build reports as saved ("...<file> saved.").
  virtual void AddSavedFile(const QString& file) {}
};
