// The automatic layout: a VISUAL block with one frame per label of the deck
// (the fields of its linked data), laid out in rows of up to three short
// fields, long texts and pictures taking two rows of their own.
#include <QFileInfo>
#include <QHash>
#include <QList>

#include "deck/u_TDeck.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_Function_Color.h"
#include "foundation/u_Function_Convert.h"
#include "foundation/u_Function_Sequence.h"
#include "foundation/u_Random.h"
#include "foundation/u_StrCase.h"

namespace {

// Values at least this long take a framed text box of two rows.
constexpr int kTallTextLength = 17;

// One label on its way through the layout: classified and placed in step 3, given its geometry in
// step 5 and written out in step 6.
struct TLayoutEntry {
  // False for REM_ labels, which get no frame and no directives.
  bool Used = false;
  // Entries that take up a grid cell. A REM_ label is placed though not used, so it can leave a
  // gap in its row.
  bool Placed = false;
  QString Name;
  bool Caption = false;
  bool Image = false;
  // Pictures and long texts: two rows high and starting in column 0.
  bool Tall = false;
  int Row = 0;                              // 1-based
  int Column = 0;                           // 0-based
  int X = 0, Y = 0, Width = 0, Height = 0;  // whole percent of the card
};

// Spaces become underscores in the frame name, and the suffix tells apart several frames of one
// label: "Unit Cost" with "_L" gives <FRAME_Unit_Cost_L>.
QString FrameRef(const QString& name, const char* suffix) {
  QString n = name;
  n.replace(QLatin1Char(' '), QLatin1Char('_'));
  return QStringLiteral("<FRAME_") + n + QLatin1String(suffix) + QLatin1Char('>');
}

QString FrameLine(const QString& ref, int x, int y, int w, int h) {
  return ref + QStringLiteral("=%1%,%2%,%3%,%4%").arg(x).arg(y).arg(w).arg(h);
}

QString RandomColorText() {
  QString text = QStringLiteral("#");
  for (int i = 0; i < 6; ++i) text += RandomHexChar();
  return text;
}

// The V of HSV, used as the brightness in which a random pair must differ.
double ColorValue(const QString& color) {
  return ColorToHSV(int(HtmlToColor(color).value)).v;
}

}  // namespace

// Returns the finished block as script lines and leaves the deck unchanged. Random colours take
// precedence over inverse ones.
QStringList TDeck::BuildAutoLayout(bool randomColors, bool inverse, bool randomOrder) const {
  // 1. Colours: a random pair far enough apart in brightness to read.
  QString back, text;
  if (randomColors) {
    // Each draw has a fair chance of being far apart; the bound only keeps a
    // broken generator from turning this into an endless loop.
    for (int tries = 0; tries < 100000; ++tries) {
      back = RandomColorText();
      text = RandomColorText();
      if (qAbs(ColorValue(back) - ColorValue(text)) > 50) break;
    }
  } else if (inverse) {
    text = QStringLiteral("#FFFFFF");
    back = QStringLiteral("#000000");
  } else {
    text = QStringLiteral("#000000");
    back = QStringLiteral("#FFFFFF");
  }

  // 2. Order of the labels.
  const int count = std::min(Values().LabelNames.Count(), Values().LabelValues.Count());
  QList<int> order;
  order.reserve(count);
  // Each draw removes the index it takes, so every label appears exactly once.
  if (randomOrder) {
    QList<int> remaining;
    remaining.reserve(count);
    for (int i = 0; i < count; ++i) remaining.append(i);
    while (!remaining.isEmpty()) order.append(remaining.takeAt(ProgramRandom().Random(int(remaining.size()))));
  } else {
    for (int i = 0; i < count; ++i) order.append(i);
  }

  // 3. Classification and placing.
  QList<TLayoutEntry> entries;
  entries.reserve(count);
  // Values repeat from card to card; each distinct one is looked up once.
  QHash<QString, bool> isFile;
  // Failed lookups are remembered too, since ordinary text values are the ones that repeat without
  // ever naming a file.
  auto namesFile = [&](const QString& item) {
    if (item.isEmpty()) return false;
    auto it = isFile.constFind(item);
    if (it != isFile.constEnd()) return it.value();
    const QString file = FindImageFile(item);
    const bool found = !file.isEmpty() && QFileInfo(file).isFile();
    isFile.insert(item, found);
    return found;
  };
  // The next free cell: r is the current row, c the number of cells already taken in it.
  int r = 1, c = 0;
  for (int index : order) {
    TLayoutEntry e;
    QString name = Values().LabelNames[index];
    // Brackets are removed here because step 6 puts its own around the name.
    if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')) && name.size() >= 2)
      name = name.mid(1, name.size() - 2);
    const QString upper = UpperCase(name);
    // Link option fields are left out entirely and, unlike REM_ labels, take no cell.
    if (LinkMultiFieldIndex(upper) >= 0) continue;
    e.Name = name;
    e.Placed = true;
    e.Used = !upper.startsWith(QLatin1String("REM_"));
    e.Caption = upper.startsWith(QLatin1String("LAB_"));
    const TStringListD items = SplitSequence(Values().LabelValues[index]);
    int longest = 0;
    // One item that names an image file makes the whole field a picture, so the search stops
    // there.
    for (int i = 0; i < items.Count() && !e.Image; ++i) {
      const QString item = items[i];
      if (namesFile(item))
        e.Image = true;
      else
        longest = std::max(longest, int(item.size()));
    }
    if (e.Image) longest = 0;
    e.Tall = e.Image || longest >= kTallTextLength;
    // A tall field closes a row already begun and takes two of its own. From row 1 with two cells
    // taken it goes to row 2, and the next field starts at row 4.
    if (e.Tall) {
      if (c > 0) ++r;
      e.Row = r;
      e.Column = 0;
      r += 2;
      c = 0;
    } else if (c > 2) {
      ++r;
      e.Row = r;
      e.Column = 0;
      c = 1;
    } else {
      e.Row = r;
      e.Column = c;
      ++c;
    }
    entries.append(e);
  }

  // 4. A few short fields read better one to a row.
  if (r == 1) {
    int row = 0;
    for (TLayoutEntry& e : entries)
      if (e.Used) {
        e.Row = ++row;
        e.Column = 0;
      }
    r = row + 1;
    c = 0;
  }
  // With c at 0, r points to a row not yet begun, which must not be counted.
  const int rows = c == 0 ? r - 1 : r;

  // 5. Geometry in whole percent.
  if (rows > 0) {
    // Rows count from 1, hence the spare elements. The number of cells in a row sets their width:
    // three cells are 33 percent wide, at 0, 33 and 66.
    QList<int> perRow(rows + 2, 0);
    for (const TLayoutEntry& e : entries)
      if (e.Placed && e.Row >= 0 && e.Row < perRow.size()) ++perRow[e.Row];
    const int rowHeight = 100 / rows;
    for (TLayoutEntry& e : entries) {
      if (!e.Used) continue;
      const int k = std::max(1, perRow.value(e.Row));
      e.Width = 100 / k;
      e.X = e.Width * e.Column;
      e.Y = rowHeight * (e.Row - 1);
      // Whole-number division leaves a remainder, which a field in the last row absorbs: with
      // three rows of 33 the last starts at 66 and is 34 high.
      if (e.Row == rows)
        e.Height = 100 - e.Y;
      else
        e.Height = e.Tall ? rowHeight * 2 : rowHeight;
    }
  }

  // 6. The block.
  QStringList lines;
  lines.append(QStringLiteral("VISUAL=") + DMBase().VisualEditorOptions());
  for (const TLayoutEntry& e : entries) {
    if (!e.Used) continue;
    if (e.Caption) {
      // The value gets the upper two thirds and the caption the rest. Subtracting avoids a
      // rounding gap: a height of 25 splits into 16 and 9.
      const int upperPart = e.Height * 2 / 3;
      lines.append(FrameLine(FrameRef(e.Name, ""), e.X, e.Y, e.Width, upperPart));
      lines.append(FrameLine(FrameRef(e.Name, "_L"), e.X, e.Y + upperPart, e.Width, e.Height - upperPart));
    } else {
      lines.append(FrameLine(FrameRef(e.Name, ""), e.X, e.Y, e.Width, e.Height));
      // The text frame sits 2 percent inside the outer one on every side, which keeps the text off
      // the edge of the rectangle.
      if (e.Tall && !e.Image)
        lines.append(FrameLine(FrameRef(e.Name, "_2"), e.X + 2, e.Y + 2, e.Width - 4, e.Height - 4));
    }
  }
  const QString comment = DMBase().CommentPrefix() + QStringLiteral("Field: ");
  for (const TLayoutEntry& e : entries) {
    if (!e.Used) continue;
    const QString range = QStringLiteral("\"1-{(") + e.Name + QStringLiteral(")}\"");
    const QString label = QStringLiteral(",[") + e.Name + QStringLiteral("],");
    const QString frame = FrameRef(e.Name, "");
    if (e.Image) {
      lines.append(QStringLiteral("RECTANGLE=") + range + u',' + frame + u',' + back);
      lines.append(comment + e.Name);
      lines.append(QStringLiteral("IMAGE=") + range + label + frame + QStringLiteral(",0,P"));
    } else if (e.Caption) {
      lines.append(QStringLiteral("FONT=Arial,12,F,") + text + u',' + back);
      lines.append(comment + e.Name);
      lines.append(QStringLiteral("TEXT=") + range + label + frame);
      // The caption swaps the two colours to stand out from the value above it.
      lines.append(QStringLiteral("FONT=Arial,12,F,") + back + u',' + text);
      // Dropping four characters removes the LAB_ prefix from the printed caption.
      lines.append(QStringLiteral("TEXT=,\"") + e.Name.mid(4) + QStringLiteral("\",") + FrameRef(e.Name, "_L"));
    } else if (e.Tall) {
      lines.append(QStringLiteral("RECTANGLE=") + range + u',' + frame + u',' + back);
      lines.append(QStringLiteral("FONT=Arial,12,F,") + text + u',' + back);
      lines.append(comment + e.Name);
      lines.append(QStringLiteral("TEXT=") + range + label + FrameRef(e.Name, "_2") + QStringLiteral(",LEFT,WWTOP"));
    } else {
      lines.append(QStringLiteral("FONT=Arial,24,F,") + text + u',' + back);
      lines.append(comment + e.Name);
      lines.append(QStringLiteral("TEXT=") + range + label + frame);
    }
  }
  lines.append(QStringLiteral("ENDVISUAL"));
  return lines;
}
