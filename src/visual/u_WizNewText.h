#pragma once

#include <QString>
#include <QStringList>

// What the new-deck wizard makes of its choices, apart from its window: the
// checks of the typed values, the starter script and the automatic VISUAL
// layout of a linked file's fields. Numbers the wizard computes are written
// with "." whatever the locale.

// The choices of the wizard, as the window's fields hold them (texts as
// typed, radio groups by index).
struct TWizNewChoices {
  QString CardWidth = QStringLiteral("6");
  QString CardHeight = QStringLiteral("9");
  int Border = 0;  // Rectangle, Rounded, Mark, None
  QString BorderColor;
  QString BorderThickness;
  int PageSize = 1;  // A3, A4, Letter, Custom
  QString PageWidth;
  QString PageHeight;
  int Orientation = 0;  // Portrait, Landscape
  int Dpi = 1;          // 600, 300, 150, Custom
  QString CustomDpi;
  QString CardNumber;
  QString MarginLeft = QStringLiteral("1");
  QString MarginRight = QStringLiteral("1");
  QString MarginTop = QStringLiteral("1");
  QString MarginBottom = QStringLiteral("1");
  bool CenterPage = true;
  QString GapH = QStringLiteral("0");
  QString GapV = QStringLiteral("0");
  int Units = 0;      // cm, mm, inch
  int BaseRange = 0;  // ON, OFF
  QString LinkFile;
  bool AutoLink = false;    // "Automatic layout from linked file"
  bool LinkGrid = false;    // its "Visible grid"
  bool LinkFrames = false;  // its "Use frames"
  QStringList ImageLines;   // IMAGE lines of the "Image" page
  QStringList TextLines;    // TEXT and FONT lines of the "Text" page
  QString ImageFolder;
  int ImageName = 0;  // Use DIRFILES, Use filenames
  bool ColorLabels = false;
  bool GridLabels = false;
  QString GridRows = QStringLiteral("2");
  QString GridColumns = QStringLiteral("2");
  bool GridVisible = false;
};

// A grid of labels larger than this many rows or columns is refused: each
// cell is a line of the script.
inline constexpr int kMaxWizardGridSide = 100;

// Cleans the number fields (the locale's decimal separator becomes ".",
// blanks at both ends go) and checks every field; one message per failed
// check, in the order of the checks, none when the choices can be written.
QStringList ValidateWizardInput(TWizNewChoices& choices);

// The starter script of the choices (the checks passed). Relative file names
// of the linked file's sample values resolve against its folder.
QStringList ComposeStarterScript(const TWizNewChoices& choices);

// The VISUAL block placing every field of the linked file on a grid of
// cells: text, image or colour by the field's first value. Reads the file as
// the link pass reads it with the default options.
QStringList ComposeAutoLayout(const QString& linkFile, const QString& cardWidth, const QString& cardHeight,
                              bool visibleGrid, bool useFrames);
