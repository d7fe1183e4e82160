/*
 * Turns the choices of the new-deck wizard into script lines in two stages. ValidateWizardInput
 * normalises the typed fields in place and collects messages; ComposeStarterScript then writes
 * those same texts, section by section in a fixed order, and so relies on the validation having
 * run first. ComposeAutoLayout is called last, for a linked file, and its VISUAL block is appended
 * behind the LINK line. The composing functions read the picture folder and the linked file but
 * write nothing to disk: the result is a list of lines.
 */
#include "visual/u_WizNewText.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "foundation/u_DMBase.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Convert.h"
#include "foundation/u_Function_Grid.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Function_Validators.h"
#include "foundation/u_Math.h"
#include "foundation/u_NamedColors.h"
#include "foundation/u_Paths.h"
#include "foundation/u_StrCase.h"
#include "foundation/u_TStringListD.h"
#include "linkdata/u_LinkSource.h"

namespace {

// With a decimal comma, " 1,5 " becomes "1.5". Where the separator is "." already, only the
// trimming is left to do.
QString Cleaned(const QString& text) {
  QString t = text;
  const QString sep = DecimalSepStr();
  if (sep != QLatin1String(".")) t.replace(sep, QStringLiteral("."));
  return t.trimmed();
}

// An empty field fails before its characters are looked at, which makes the fields tested here
// mandatory.
bool IsNumberField(const QString& text) {
  return !text.isEmpty() && IsNumberChars(text);
}

// The refused text stands in angle brackets, so an empty field is still visible in the message as
// "<>".
QString Bad(const QString& text, const char* what) {
  return QLatin1Char('<') + text + QStringLiteral("> ") + QLatin1String(what);
}

// A whole number from 1 to the largest grid side.
bool IsGridCount(const QString& text) {
  // The range is tested only once the text has been parsed: "0", "101" and a text that is no whole
  // number are all refused.
  int n = 0;
  return TryStrToInt(text, n) && n >= 1 && n <= kMaxWizardGridSide;
}

// The callers pass 6 and 9, the default card size of TWizNewChoices, so a grid can still be worked
// out when a size does not parse.
double NumberOr(const QString& text, double fallback) {
  double v = 0;
  return TryStrToFloat(text, v) ? v : fallback;
}

// The index into these tables is the index of the radio group in TWizNewChoices, so the order of
// the words must follow the window. kDpiWords stops at three because the fourth choice, Custom,
// uses the typed text.
const char* const kBorderWords[] = {"RECTANGLE", "ROUNDED", "MARK", "NONE"};
const char* const kUnitWords[] = {"CM", "MM", "INCH"};
const char* const kDpiWords[] = {"600", "300", "150"};
// Page sizes by page choice (A3, A4, Letter) and unit (cm, mm, inch).
const char* const kPageSizes[3][3] = {
    {"29.7,42", "297,420", "11.69,16.53"},
    {"21,29.7", "210,297", "8.27,11.69"},
    {"21.59,27.94", "215.9,279.4", "8.5,11"},
};

// Decides by the text after the last dot, without regard to case, so "a.b.PNG" counts. The file
// itself is not opened.
bool IsPictureFile(const QString& name) {
  const QString ext = QFileInfo(name).suffix().toLower();
  return ext == QLatin1String("gif") || ext == QLatin1String("jpg") || ext == QLatin1String("jpeg") ||
         ext == QLatin1String("bmp") || ext == QLatin1String("png");
}

// Joins the texts as typed rather than parsed numbers, so the digits the user wrote reach the
// script unchanged.
QString CardSizeText(const TWizNewChoices& c) {
  return c.CardWidth + u',' + c.CardHeight;
}

}  // namespace

QStringList ValidateWizardInput(TWizNewChoices& c) {
  // Goes through pointers to change the caller's struct, because the composer later writes these
  // very texts. It has to come before the checks, which look at the cleaned form.
  for (QString* field : {&c.PageWidth, &c.PageHeight, &c.GapH, &c.GapV, &c.CardWidth, &c.CardHeight, &c.MarginLeft,
                         &c.MarginRight, &c.MarginTop, &c.MarginBottom, &c.BorderThickness})
    *field = Cleaned(*field);
  QStringList messages;
  // Border 3 is None, for which the composer writes no colour, so whatever is left in the field is
  // not a fault. An empty colour passes as well.
  if (c.Border != 3) {
    c.BorderColor = c.BorderColor.trimmed();
    if (!c.BorderColor.isEmpty() && !IsColorChars(c.BorderColor))
      messages << Bad(c.BorderColor, "is not a valid border color.");
  }
  // Page size 3 is Custom. With A3, A4 or Letter the composer takes the size from kPageSizes, and
  // a leftover text here must not block the wizard.
  if (c.PageSize == 3) {
    if (!IsNumberField(c.PageWidth)) messages << Bad(c.PageWidth, "is not a valid page width.");
    if (!IsNumberField(c.PageHeight)) messages << Bad(c.PageHeight, "is not a valid page height.");
  }
  if (c.Dpi == 3) {
    c.CustomDpi = c.CustomDpi.trimmed();
    if (c.CustomDpi.isEmpty() || !IsDigitChars(c.CustomDpi)) messages << Bad(c.CustomDpi, "is not a valid DPI value.");
  }
  if (!IsNumberField(c.GapH)) messages << Bad(c.GapH, "is not a valid horizontal gap.");
  if (!IsNumberField(c.GapV)) messages << Bad(c.GapV, "is not a valid vertical gap.");
  if (!IsNumberField(c.CardWidth)) messages << Bad(c.CardWidth, "is not a valid card width.");
  if (!IsNumberField(c.CardHeight)) messages << Bad(c.CardHeight, "is not a valid card height.");
  if (!IsNumberField(c.MarginLeft)) messages << Bad(c.MarginLeft, "is not a valid left margin.");
  if (!IsNumberField(c.MarginRight)) messages << Bad(c.MarginRight, "is not a valid right margin.");
  if (!IsNumberField(c.MarginTop)) messages << Bad(c.MarginTop, "is not a valid top margin.");
  if (!IsNumberField(c.MarginBottom)) messages << Bad(c.MarginBottom, "is not a valid bottom margin.");
  c.CardNumber = c.CardNumber.trimmed();
  // The card number may stay empty; the script then gets no CARDS line.
  if (!c.CardNumber.isEmpty() && !IsDigitChars(c.CardNumber))
    messages << Bad(c.CardNumber, "is not a valid card number.");
  if (c.GridLabels) {
    if (!IsGridCount(c.GridRows)) messages << Bad(c.GridRows, "is not a valid row number.");
    if (!IsGridCount(c.GridColumns)) messages << Bad(c.GridColumns, "is not a valid column number.");
  }
  return messages;
}

// Optional sections bring their own empty line in front, which keeps the parts apart whichever of
// them are present. Indices are clamped or range-tested before they reach a word table.
QStringList ComposeStarterScript(const TWizNewChoices& c) {
  QStringList out;
  // 1. The named colours as labels.
  if (c.ColorLabels) {
    for (int i = 0; i < NAMED_COLOR_COUNT; ++i)
      out << QLatin1Char('[') + NamedColorRowName(i) + QStringLiteral("]=") + NamedColorRowValue(i);
    out << QString();
  }
  // 2-10. Deck and page.
  if (!c.CardNumber.isEmpty()) out << QStringLiteral("CARDS=") + c.CardNumber;
  // An index outside the table is pulled to its nearest end: -1 gives RECTANGLE and 7 gives NONE.
  const int border = std::clamp(c.Border, 0, 3);
  QString line = QStringLiteral("BORDER=") + QuoteIfNeeded(QLatin1String(kBorderWords[border]));
  if (border != 3) {
    if (!c.BorderColor.isEmpty()) {
      line += u',' + QuoteIfNeeded(c.BorderColor);
      if (!c.BorderThickness.isEmpty()) line += u',' + c.BorderThickness;
    } else if (!c.BorderThickness.isEmpty()) {
      // Thickness is the third value of the line, so without a colour the second place is filled
      // with black, as in "BORDER=RECTANGLE,#000000,0.1".
      line += QStringLiteral(",#000000,") + c.BorderThickness;
    }
  }
  out << line;
  // The same index picks the UNIT word and the column of kPageSizes, so the two cannot disagree:
  // A4 in millimetres gives "UNIT=MM" and "PAGE=210,297,PORTRAIT".
  const int unit = std::clamp(c.Units, 0, 2);
  out << QStringLiteral("UNIT=") + QLatin1String(kUnitWords[unit]);
  line = QStringLiteral("PAGE=");
  if (c.PageSize >= 0 && c.PageSize < 3)
    line += QLatin1String(kPageSizes[c.PageSize][unit]);
  else
    line += c.PageWidth + u',' + c.PageHeight;
  line += c.Orientation == 1 ? QStringLiteral(",LANDSCAPE") : QStringLiteral(",PORTRAIT");
  // A centred page gets HV here and no MARGINS line further down; the two are alternatives.
  if (c.CenterPage) line += QStringLiteral(",HV");
  out << line;
  out << QStringLiteral("DPI=") + (c.Dpi >= 0 && c.Dpi < 3 ? QLatin1String(kDpiWords[c.Dpi]) : c.CustomDpi);
  out << QStringLiteral("CARDSIZE=") + CardSizeText(c);
  if (!c.CenterPage)
    out << QStringLiteral("MARGINS=") + c.MarginLeft + u',' + c.MarginRight + u',' + c.MarginTop + u',' +
               c.MarginBottom;
  if (c.GapH != QLatin1String("0") && c.GapV != QLatin1String("0"))
    out << QStringLiteral("GAP=") + c.GapH + u',' + c.GapV;
  if (c.BaseRange == 0) out << QStringLiteral("BASERANGE=,ON");
  // 11. The directives of the Image and Text pages.
  if (!c.ImageLines.isEmpty()) out << QString() << c.ImageLines;
  if (!c.TextLines.isEmpty()) out << QString() << c.TextLines;
  // 12. A grid of cell labels.
  const double w = NumberOr(c.CardWidth, 6), h = NumberOr(c.CardHeight, 9);
  if (c.GridLabels) {
    out << QString();
    int rows = 1, cols = 1;
    // A count that does not parse or is out of range becomes 1. This keeps the divisions below
    // away from zero and the grid at 100 by 100 cells at most.
    if (!TryStrToInt(c.GridRows, rows) || rows < 1 || rows > kMaxWizardGridSide) rows = 1;
    if (!TryStrToInt(c.GridColumns, cols) || cols < 1 || cols > kMaxWizardGridSide) cols = 1;
    // The numbers are padded to the width of the last one: 3 rows of 4 make 12 cells, named Cell01
    // to Cell12.
    const int digits = int(QString::number(rows * cols).size());
    const double cw = w / cols, ch = h / rows;
    // Cells are numbered row by row from 1. A 6 by 9 card with 2 rows and 2 columns has cells of 3
    // by 4.5, and the last line is "[Cell4]=3,4.5,3,4.5".
    int n = 0;
    for (int j = 1; j <= rows; ++j)
      for (int i = 1; i <= cols; ++i)
        out << QStringLiteral("[Cell") + QString::number(++n).rightJustified(digits, QLatin1Char('0')) +
                   QStringLiteral("]=") + FloatToStrG((i - 1) * cw) + u',' + FloatToStrG((j - 1) * ch) + u',' +
                   FloatToStrG(cw) + u',' + FloatToStrG(ch);
    // Unlike the label loop, the GRID line gives columns before rows. With 12 cards, 3 columns and
    // 2 rows it is "GRID=1-12,0,0,6,9,#000000,0,3,2"; without a card number the range is left
    // empty.
    if (c.GridVisible)
      out << QString()
          << QStringLiteral("GRID=") + (c.CardNumber.isEmpty() ? QString() : QStringLiteral("1-") + c.CardNumber) +
                 QStringLiteral(",0,0,") + CardSizeText(c) + QStringLiteral(",#000000,0,") + QString::number(cols) +
                 u',' + QString::number(rows);
  }
  // 13. Pictures of a folder, one per card.
  if (!c.ImageFolder.isEmpty()) {
    out << QString();
    // Choice 0 puts the folder into a DIRFILES call and lists nothing here. The other choice
    // writes the names found now, so pictures added to the folder later are not in the script.
    if (c.ImageName == 0) {
      out << QStringLiteral("[IMAGELIST]=DIRFILES(") + QuoteIfNeeded(c.ImageFolder) + u')';
    } else {
      QStringList files;
      const QDir dir(c.ImageFolder);
      for (const QFileInfo& f : dir.entryInfoList(QDir::Files))
        if (IsPictureFile(f.fileName())) files << f.absoluteFilePath();
      // Compares upper-case texts so that case does not affect the order. It is a text order, not
      // a numeric one: "10.png" comes before "2.png".
      std::sort(files.begin(), files.end(),
                [](const QString& a, const QString& b) { return UpperCase(a) < UpperCase(b); });
      out << QStringLiteral("{[IMAGELIST]=");
      // Without pictures the label still needs a value between the braces, an empty quoted text.
      if (files.isEmpty()) out << QStringLiteral("\"\"");
      // One quoted value is spread over several lines: the first opens the quote, "|" ends each
      // line but the last, and the last closes it. A single file carries both quotes on its one
      // line.
      for (int i = 0; i < files.size(); ++i)
        out << (i == 0 ? QStringLiteral("\"") : QString()) + files[i] +
                   (i + 1 < files.size() ? QStringLiteral("|") : QStringLiteral("\""));
      out << QStringLiteral("}");
    }
    out << QString()
        << QStringLiteral("IMAGE=1-{(IMAGELIST)},[IMAGELIST],0,0,") + CardSizeText(c) + QStringLiteral(",0,P");
  }
  // 14. The linked file and its layout.
  if (!c.LinkFile.isEmpty() && QFileInfo(c.LinkFile).isFile()) {
    out << QString() << QStringLiteral("LINK=") + QuoteIfNeeded(c.LinkFile);
    // The layout names the fields of the file as labels, so it follows the LINK line that brings
    // them in.
    if (c.AutoLink) out << ComposeAutoLayout(c.LinkFile, c.CardWidth, c.CardHeight, c.LinkGrid, c.LinkFrames);
  }
  return out;
}

// Takes names and samples from the first two rows, divides the card into percentage cells, then
// writes one drawing command per field, chosen by its sample. Names, samples and positions share
// one index, which ties a field to its cell.
QStringList ComposeAutoLayout(const QString& linkFile, const QString& cardWidth, const QString& cardHeight,
                              bool visibleGrid, bool useFrames) {
  const double w = NumberOr(cardWidth, 6), h = NumberOr(cardHeight, 9);
  // The fields as the LINK line will make them: the first row names them,
  // the second gives a sample value of each.
  TSheetRows rows;
  QChar separator = QLatin1Char('\t');
  TLinkSourceOptions options;
  QStringList names, samples;
  if (ReadLinkSource(linkFile, QString(), options, rows, separator) && !rows.Rows.isEmpty()) {
    TStringListD cells(separator);
    cells.SetDelimitedText(rows.Rows[0]);
    // Names are trimmed since they become label names in square brackets. Samples stay as read, so
    // their blanks count in the length and blank tests below.
    for (int i = 0; i < cells.Count(); ++i) names << Trim(cells[i]);
    if (rows.Rows.size() > 1) {
      cells.SetDelimitedText(rows.Rows[1]);
      for (int i = 0; i < cells.Count(); ++i) samples << cells[i];
    }
  }
  // A header ending in a separator gives an empty last name: not a field.
  while (!names.isEmpty() && names.last().isEmpty()) names.removeLast();
  const int n = int(names.size());

  QStringList out;
  out << QStringLiteral("VISUAL=") + DMBase().VisualEditorOptions();
  auto gridOf = [&](int count) {
    const TGridSize g = NearSquareGrid(count);
    // The larger factor goes along the longer side of the card.
    return h > w ? TGridSize{g.rows, g.columns} : g;
  };
  TGridSize grid = gridOf(n);
  // A count that comes out as one long strip is laid out for one more: 5 fields take a grid for 6,
  // 2 by 3, with one cell left empty. Up to 3 fields may stay in a strip.
  if (n > 3 && (grid.columns == 1 || grid.rows == 1)) grid = gridOf(n + 1);
  // Whole percentages: 3 columns are 33% wide each, starting at 0%, 33% and 66%.
  const int cw = Round(100.0 / grid.columns), ch = Round(100.0 / grid.rows);
  QStringList positions;
  // The outer loop runs over the columns, so fields fill a column downwards before the next
  // begins. In a 2 by 2 grid the second field is at "0%,50%,50%,50%".
  for (int x = 0; x < grid.columns; ++x)
    for (int y = 0; y < grid.rows; ++y)
      positions << QStringLiteral("%1%,%2%,%3%,%4%").arg(x * cw).arg(y * ch).arg(cw).arg(ch);
  // Frames are numbered from 1 in the order of the positions, and field i later refers to frame i
  // + 1. A spare cell gets a frame too.
  if (useFrames)
    for (int k = 0; k < positions.size(); ++k)
      out << QStringLiteral("<FRAME") + QString::number(k + 1) + QStringLiteral(">=") + positions[k];

  const QString comment = DMBase().CommentPrefix() + QStringLiteral("Field: ");
  const QString folder = QFileInfo(linkFile).absolutePath();
  for (int i = 0; i < n; ++i) {
    const QString& f = names[i];
    // value() gives an empty text past the end, which covers a sample row shorter than the header
    // and a file with no second row.
    const QString v = samples.value(i);
    const QString range = QStringLiteral("\"1-{(") + f + QStringLiteral(")}\"");
    const QString place = useFrames ? QStringLiteral("<FRAME") + QString::number(i + 1) + u'>' : positions.value(i);
    const QString file = v.isEmpty() ? QString() : FindExistingFile(folder, v);
    // The order of the tests matters: an existing file wins over a colour, and text is what
    // remains. Any existing file makes an IMAGE line, as its type is not looked at.
    if (!file.isEmpty() && QFileInfo(file).isFile()) {
      out << comment + f;
      out << QStringLiteral("IMAGE=") + range + QStringLiteral(",[") + f + QStringLiteral("],") + place +
                 QStringLiteral(",0,P");
    } else if (IsHexColorChars(v)) {
      out << comment + f;
      out << QStringLiteral("RECTANGLE=") + range + u',' + place + QStringLiteral(",[") + f + u']';
    } else {
      // Short samples get the larger font: "Fire" has 4 characters and takes 8%, "Draw two cards"
      // takes 5% and, having blanks, WWTOP instead of the second CENTER.
      out << (v.size() < 5 ? QStringLiteral("FONT=Arial,8%,F,#000000") : QStringLiteral("FONT=Arial,5%,F,#000000"));
      out << comment + f;
      out << QStringLiteral("TEXT=") + range + QStringLiteral(",[") + f + QStringLiteral("],") + place +
                 (v.contains(QLatin1Char(' ')) ? QStringLiteral(",CENTER,WWTOP") : QStringLiteral(",CENTER,CENTER"));
    }
    // Reuses the field's range and place, so the outline covers the same cell on the same cards as
    // the field.
    if (visibleGrid) out << QStringLiteral("RECTANGLE=") + range + u',' + place + QStringLiteral(",#000000,EMPTY,2%");
  }
  out << QStringLiteral("ENDVISUAL");
  return out;
}
