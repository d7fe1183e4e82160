// The RTF reader: one pass over the bytes, a stack of group states, the
// document written through a text cursor.
#include "platform/RtfReader.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QVector>

#include "foundation/u_Encoding.h"

namespace {

// Past this depth groups still nest, but take the state of the deepest one
// kept (a document only needs a few levels).
constexpr int kMaxGroupDepth = 256;
constexpr int kMaxTableColumns = 64;
// A table that reaches this many rows is left and continued as a new one, which counts toward
// kMaxTables.
constexpr int kMaxTableRows = 256;
// Past this, table paragraphs are written as plain ones and the end of a cell becomes a tab.
constexpr int kMaxTables = 64;
// The limit is on decoded bytes; the hex text kept while reading may be twice as long.
constexpr qsizetype kMaxPictureBytes = 32 * 1024 * 1024;
// Compared with the size in the image header before decoding, so a small file that declares a huge
// image costs no memory. 8192 x 8192 is just allowed.
constexpr qint64 kMaxPicturePixels = 64LL * 1024 * 1024;
constexpr int kMaxFonts = 4096;
constexpr int kMaxColors = 4096;
// Indents and spacing, in twips (22 inches, the widest page a word processor
// offers), and the side of a picture as shown, in pixels.
constexpr int kMaxTwips = 31680;
constexpr double kMaxShownPictureSide = 16384;

// What becomes of characters in a group. It is part of the group state, so the closing brace
// brings the outer destination back by itself.
enum class TDest : quint8 {
  Text,       // shown
  Skip,       // read over
  FontTable,  // font names
  ColorTable,
  Picture,
};

// Everything a brace saves and restores. "{" pushes a copy of the top state, control words change
// the copy, and "}" drops it, so a new setting that must end with its group belongs here and not
// in the parser.
struct TGroup {
  TDest Dest = TDest::Text;
  bool Bold = false, Italic = false, Underline = false, Strike = false;
  int VAlign = 0;  // 0 normal, 1 superscript, 2 subscript
  int Font = -1;
  // Twice the point size, as \fs gives it: 24 is 12 points.
  int HalfPoints = 24;
  int Color = 0;      // colour table index, 0 = automatic
  int Highlight = 0;  // colour table index, 0 = none
  int SkipAfterUnicode = 1;
  // Paragraph.
  Qt::Alignment Align = Qt::AlignLeft;
  int LeftTwips = 0, RightTwips = 0, FirstTwips = 0, BeforeTwips = 0, AfterTwips = 0;
  bool InTable = false;
  // Font table entry being read.
  int FontNumber = -1;
};

// 1440 twips make an inch and an inch is taken as 96 pixels, hence 15 twips a pixel: 720 twips
// give 48 pixels.
double TwipsToPixels(int twips) {
  return twips / 15.0;
}

// Holds references to the bytes and the document, so both must outlive it. Its state is not reset
// between runs: use one parser for one reading. Characters gather in pending_ and reach the
// document through FlushText, which must come before any change of format, group or position.
class TRtfParser {
 public:
  TRtfParser(const QByteArray& bytes, QTextDocument& doc) : in_(bytes), doc_(doc), cursor_(&doc) {}

  TRtfReadResult Run() {
    TRtfReadResult result;
    result.Ok = LooksLikeRtf(in_);
    if (!result.Ok) return result;
    // Comes after the signature check, so input that is not RTF leaves the document's old content
    // in place.
    doc_.clear();
    // Nobody undoes a document as it is read; the undo record of a big one
    // only costs. One edit for the whole document: the document looks its
    // frames (tables) over after each edit, all of them.
    doc_.setUndoRedoEnabled(false);
    cursor_ = QTextCursor(&doc_);
    // cursor_ is replaced whenever a table cell is entered or a table left, so the edit block is
    // held by a cursor of its own.
    QTextCursor edit(&doc_);
    edit.beginEditBlock();
    stack_.reserve(64);
    // The base state, for text outside any brace. EndGroup does not remove it, so G() has an
    // element to return throughout.
    stack_.append(TGroup());
    firstBlock_ = true;
    const qsizetype n = in_.size();
    qsizetype i = 0;
    while (i < n) {
      const char c = in_[i];
      if (c == '{') {
        // Flushed before the push or pop, because PrepareContent takes the paragraph and table
        // settings from the group on top.
        FlushText();
        ++depth_;
        if (stack_.size() < kMaxGroupDepth) stack_.append(stack_.last());
        ++i;
      } else if (c == '}') {
        FlushText();
        EndGroup();
        ++i;
      } else if (c == '\\') {
        i = ControlAt(i);
      } else if (c == '\r' || c == '\n') {
        // Bare line breaks in the file mean nothing; a paragraph needs \par or a backslash before
        // the line break.
        ++i;
      } else {
        Char(QChar(uchar(c) < 0x80 ? QChar(c) : DecodeWindows1252(QByteArray(1, c)).at(0)));
        ++i;
      }
    }
    // Text after the last \par is still pending here. A picture whose group was not closed by now
    // is not inserted, since EndGroup is what finishes it.
    FlushText();
    edit.endEditBlock();
    result.Pictures = pictures_;
    result.Tables = tables_;
    return result;
  }

 private:
  TGroup& G() { return stack_.last(); }

  // The top state belongs to the closing group only while the stack is one longer than depth_.
  // With 256 states kept, the 256th nested group adds none: at its "}" the test compares 256 with
  // 257 and just lowers depth_; the next "}" finds 256 and 256 and pops.
  void EndGroup() {
    if (depth_ == 0) return;  // an unmatched "}" closes nothing
    // Groups past the deepest kept one share its state.
    if (stack_.size() == depth_ + 1) {
      const TDest closing = stack_.last().Dest;
      stack_.removeLast();
      // A group nested inside the picture data also has Picture as its destination; the picture is
      // complete when the group outside is something else.
      if (closing == TDest::Picture && G().Dest != TDest::Picture) FinishPicture();
    }
    --depth_;
  }

  // A control word or symbol at i; the position after it.
  qsizetype ControlAt(qsizetype i) {
    const qsizetype n = in_.size();
    // A lone backslash at the end of the input is dropped.
    if (i + 1 >= n) return n;
    const char c = in_[i + 1];
    if (!std::isalpha(uchar(c))) {
      switch (c) {
        case '\\':
        case '{':
        case '}':
          Char(QChar(c));
          return i + 2;
        case '~':
          Char(QChar(0xA0));
          return i + 2;
        case '_':
          Char(QChar(0x2011));
          return i + 2;
        case '-':
          return i + 2;
        case '*':
          // An ignorable destination: skipped unless it is one we read.
          starPending_ = true;
          return i + 2;
        case '\'': {
          // Needs both hex digits within the input; a cut escape ends the reading. Two characters
          // that are not hex are passed over without output.
          if (i + 3 < n) {
            bool ok = false;
            const int v = in_.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
              if (skipChars_ > 0) {
                --skipChars_;
              } else {
                Char(DecodeWindows1252(QByteArray(1, char(v))).at(0));
              }
            }
            return i + 4;
          }
          return n;
        }
        case '\r':
        case '\n':
          Paragraph();
          return i + 2;
        default:
          return i + 2;
      }
    }
    // At most 31 letters make a word; letters beyond that are read as ordinary text.
    qsizetype j = i + 1;
    while (j < n && std::isalpha(uchar(in_[j])) && j - i < 32) ++j;
    const QByteArray word = in_.mid(i + 1, j - i - 1);
    bool hasValue = false;
    int value = 0;
    qsizetype k = j;
    if (k < n && (in_[k] == '-' || std::isdigit(uchar(in_[k])))) {
      const bool negative = in_[k] == '-';
      if (negative) ++k;
      qint64 v = 0;
      const qsizetype digits = k;
      while (k < n && std::isdigit(uchar(in_[k]))) {
        // Further digits are passed over but not added, so v cannot overflow; the limit below then
        // makes it fit an int. Eleven nines become 9999999999, then 2000000000.
        if (k - digits < 10) v = v * 10 + (in_[k] - '0');
        ++k;
      }
      hasValue = k > digits;
      v = std::min<qint64>(v, 2000000000);
      value = int(negative ? -v : v);
    }
    // One space after a control word is its delimiter and not text; a second space is shown.
    if (k < n && in_[k] == ' ') ++k;
    Word(word, hasValue, value);
    // Binary data: read over as many bytes as the word says.
    if (word == "bin" && hasValue && value > 0) k = std::min<qsizetype>(n, k + value);
    return k;
  }

  // Acts on one control word. The order of the tests matters: destinations first, whatever the
  // group is now, then the words of the font table, colour table and picture, which return early
  // so that formatting words there have no effect, and last the words for shown text.
  void Word(const QByteArray& w, bool hasValue, int v) {
    TGroup& g = G();
    // The mark from \* is used up by the next control word, whichever it is.
    const bool star = starPending_;
    starPending_ = false;
    // A switch without a number turns on: \b gives 1, \b0 gives 0.
    const int on = hasValue ? v : 1;
    // Destinations.
    if (w == "fonttbl") return SetDest(TDest::FontTable);
    if (w == "colortbl") {
      colors_.clear();
      colorComponents_ = {0, 0, 0};
      colorGiven_ = false;
      return SetDest(TDest::ColorTable);
    }
    if (w == "pict") {
      FlushText();
      picture_.clear();
      pictureFormat_.clear();
      pictureGoal_ = QSize();
      pictureSize_ = QSize();
      pictureScale_ = QSize(100, 100);
      return SetDest(TDest::Picture);
    }
    if (w == "shppict") return;  // the picture inside is the one to show
    static const char* const kSkipped[] = {
        "stylesheet", "info",         "header",  "headerl",   "headerr",  "headerf",    "footer",
        "footerl",    "footerr",      "footerf", "footnote",  "fldinst",  "listtable",  "listoverridetable",
        "nonshppict", "pgdsctbl",     "rsidtbl", "generator", "xmlnstbl", "themedata",  "colorschememapping",
        "datastore",  "latentstyles", "objdata", "filetbl",   "revtbl",   "annotation", "atnid",
        "atnauthor",  "comment",      "doccomm", "keywords",  "title",    "subject",    "author",
        "operator",   "company",      "pntxta",  "pntxtb",    "txe",      "xe",         "tc"};
    for (const char* s : kSkipped)
      if (w == s) return SetDest(TDest::Skip);
    // The destinations read here have returned above, so a starred word that gets this far has its
    // whole group skipped, even if it would be known without the star.
    if (star) return SetDest(TDest::Skip);

    if (g.Dest == TDest::FontTable) {
      if (w == "f" && hasValue) g.FontNumber = v;
      return;
    }
    if (g.Dest == TDest::ColorTable) {
      if (w == "red") colorComponents_[0] = std::clamp(v, 0, 255);
      if (w == "green") colorComponents_[1] = std::clamp(v, 0, 255);
      if (w == "blue") colorComponents_[2] = std::clamp(v, 0, 255);
      // Tells a given black from an empty entry. In ";\red255\green0\blue0;" entry 0 has no
      // components and becomes an invalid colour, meaning automatic, and entry 1 is red.
      colorGiven_ = true;
      return;
    }
    if (g.Dest == TDest::Picture) {
      if (w == "pngblip") pictureFormat_ = "png";
      if (w == "jpegblip") pictureFormat_ = "jpg";
      if (w == "picw") pictureSize_.setWidth(v);
      if (w == "pich") pictureSize_.setHeight(v);
      if (w == "picwgoal") pictureGoal_.setWidth(v);
      if (w == "pichgoal") pictureGoal_.setHeight(v);
      if (w == "picscalex") pictureScale_.setWidth(v);
      if (w == "picscaley") pictureScale_.setHeight(v);
      return;
    }
    if (g.Dest == TDest::Skip) return;

    // Text: characters and breaks.
    if (w == "par") return Paragraph();
    if (w == "line") return Char(QChar(QChar::LineSeparator));
    if (w == "tab") return Char(QChar(u'\t'));
    if (w == "emdash") return Char(QChar(0x2014));
    if (w == "endash") return Char(QChar(0x2013));
    if (w == "bullet") return Char(QChar(0x2022));
    if (w == "lquote") return Char(QChar(0x2018));
    if (w == "rquote") return Char(QChar(0x2019));
    if (w == "ldblquote") return Char(QChar(0x201C));
    if (w == "rdblquote") return Char(QChar(0x201D));
    if (w == "u" && hasValue) {
      Char(QChar(ushort(v < 0 ? v + 65536 : v)));
      skipChars_ = g.SkipAfterUnicode;
      return;
    }
    if (w == "uc") {
      g.SkipAfterUnicode = std::clamp(v, 0, 8);
      return;
    }
    // Character formatting.
    FlushText();
    if (w == "plain") {
      const TGroup keep = g;
      g.Bold = g.Italic = g.Underline = g.Strike = false;
      g.VAlign = 0;
      g.Font = defaultFont_;
      g.HalfPoints = 24;
      g.Color = 0;
      g.Highlight = 0;
      g.Dest = keep.Dest;
      return;
    }
    if (w == "b")
      g.Bold = on != 0;
    else if (w == "i")
      g.Italic = on != 0;
    else if (w == "ul" || w == "uld" || w == "uldb" || w == "ulw" || w == "uldash")
      g.Underline = on != 0;
    else if (w == "ulnone")
      g.Underline = false;
    else if (w == "strike" || w == "striked")
      g.Strike = on != 0;
    else if (w == "super")
      g.VAlign = 1;
    else if (w == "sub")
      g.VAlign = 2;
    else if (w == "nosupersub")
      g.VAlign = 0;
    else if (w == "f" && hasValue)
      g.Font = v;
    else if (w == "deff" && hasValue)
      defaultFont_ = g.Font = v;
    else if (w == "fs" && hasValue)
      g.HalfPoints = std::clamp(v, 2, 3276);
    else if (w == "cf" && hasValue)
      g.Color = v;
    else if ((w == "highlight" || w == "cb" || w == "chcbpat") && hasValue)
      g.Highlight = v;
    // Paragraph formatting.
    else if (w == "pard") {
      // The counterpart of \plain: paragraph settings are reset, table membership included, and
      // character formatting stays.
      g.Align = Qt::AlignLeft;
      g.LeftTwips = g.RightTwips = g.FirstTwips = g.BeforeTwips = g.AfterTwips = 0;
      g.InTable = false;
    } else if (w == "ql")
      g.Align = Qt::AlignLeft;
    else if (w == "qc")
      g.Align = Qt::AlignHCenter;
    else if (w == "qr")
      g.Align = Qt::AlignRight;
    else if (w == "qj")
      g.Align = Qt::AlignJustify;
    else if (w == "li")
      g.LeftTwips = std::clamp(v, -kMaxTwips, kMaxTwips);
    else if (w == "ri")
      g.RightTwips = std::clamp(v, -kMaxTwips, kMaxTwips);
    else if (w == "fi")
      g.FirstTwips = std::clamp(v, -kMaxTwips, kMaxTwips);
    else if (w == "sb")
      g.BeforeTwips = std::clamp(v, -kMaxTwips, kMaxTwips);
    else if (w == "sa")
      g.AfterTwips = std::clamp(v, -kMaxTwips, kMaxTwips);
    // Tables.
    else if (w == "trowd")
      pendingColumns_ = 0;
    else if (w == "cellx")
      pendingColumns_ = std::min(pendingColumns_ + 1, kMaxTableColumns);
    else if (w == "intbl")
      g.InTable = true;
    else if (w == "cell")
      NextCell();
    else if (w == "row")
      EndRow();
  }

  // Changes the current group only; pending text was meant for the old destination and is written
  // first.
  void SetDest(TDest d) {
    FlushText();
    G().Dest = d;
  }

  void Char(QChar ch) {
    TGroup& g = G();
    if (skipChars_ > 0) {
      // The stand-ins for readers without Unicode that follow a "\u".
      --skipChars_;
      return;
    }
    switch (g.Dest) {
      case TDest::Text:
        // Every change of format flushes the text first: one format per run.
        if (pending_.isEmpty()) pendingFormat_ = CharFormat(g);
        pending_ += ch;
        return;
      case TDest::FontTable:
        if (ch == u';') {
          // The name has gathered since the last ";": in {\f0 Arial;} \f sets number 0 and the ";"
          // stores "Arial" under it. A repeated number replaces the earlier name.
          if (g.FontNumber >= 0 && fonts_.size() < kMaxFonts) fonts_.insert(g.FontNumber, fontName_.trimmed());
          fontName_.clear();
        } else if (fontName_.size() < 256) {
          fontName_ += ch;
        }
        return;
      case TDest::ColorTable:
        if (ch == u';') {
          if (colors_.size() < kMaxColors)
            colors_.append(colorGiven_ ? QColor(colorComponents_[0], colorComponents_[1], colorComponents_[2])
                                       : QColor());
          colorComponents_ = {0, 0, 0};
          colorGiven_ = false;
        }
        return;
      case TDest::Picture:
        // Keeps hex digits and drops the line breaks and blanks between them.
        if (std::isxdigit(ch.toLatin1()) && picture_.size() < kMaxPictureBytes * 2) picture_ += ch.toLatin1();
        return;
      case TDest::Skip:
        return;
    }
  }

  // Fonts and colours are looked up when a run starts, so tables must come before the text that
  // uses them. Numbers outside the tables are accepted by Word and ignored here, leaving the
  // document's defaults.
  QTextCharFormat CharFormat(const TGroup& g) const {
    QTextCharFormat f;
    f.setFontWeight(g.Bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(g.Italic);
    f.setFontUnderline(g.Underline);
    f.setFontStrikeOut(g.Strike);
    f.setFontPointSize(g.HalfPoints / 2.0);
    const auto font = fonts_.find(g.Font);
    if (font != fonts_.end() && !font->isEmpty()) f.setFontFamilies({*font});
    if (g.Color > 0 && g.Color < colors_.size() && colors_[g.Color].isValid()) f.setForeground(colors_[g.Color]);
    if (g.Highlight > 0 && g.Highlight < colors_.size() && colors_[g.Highlight].isValid())
      f.setBackground(colors_[g.Highlight]);
    if (g.VAlign == 1) f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    if (g.VAlign == 2) f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    return f;
  }

  QTextBlockFormat BlockFormat(const TGroup& g) const {
    QTextBlockFormat f;
    f.setAlignment(g.Align);
    f.setLeftMargin(TwipsToPixels(g.LeftTwips));
    f.setRightMargin(TwipsToPixels(g.RightTwips));
    f.setTextIndent(TwipsToPixels(g.FirstTwips));
    f.setTopMargin(TwipsToPixels(std::max(g.BeforeTwips, 0)));
    f.setBottomMargin(TwipsToPixels(std::max(g.AfterTwips, 0)));
    return f;
  }

  // Content is about to be written: the table the paragraph belongs to is
  // opened or continued, or left, and a new block takes the paragraph format.
  void PrepareContent() {
    const TGroup& g = G();
    // Must run before each insertion, as it may move cursor_ to another cell or out of the table.
    if (g.InTable) {
      // A long table goes on as a new table: one table's layout grows
      // faster than its rows.
      if (table_ && rowPending_ && row_ + 1 >= kMaxTableRows) LeaveTable();
      if (!table_ && tables_ < kMaxTables) {
        QTextTableFormat tf;
        tf.setBorder(1);
        tf.setCellPadding(2);
        tf.setCellSpacing(0);
        // The width is the number of \cellx words since \trowd, at least one: three of them give
        // three columns. Rows are added as their content comes.
        table_ = cursor_.insertTable(1, std::clamp(pendingColumns_, 1, kMaxTableColumns), tf);
        ++tables_;
        row_ = 0;
        column_ = 0;
        rowPending_ = false;
        cellMoved_ = true;
      }
      if (table_) {
        // The new row waits for content, so the last \row of a table leaves no empty row behind.
        if (rowPending_) {
          rowPending_ = false;
          table_->appendRows(1);
          ++row_;
          column_ = 0;
          cellMoved_ = true;
          // Columns are added but not removed: a narrower row just leaves its last cells empty.
          if (pendingColumns_ > table_->columns())
            table_->appendColumns(std::min(pendingColumns_, kMaxTableColumns) - table_->columns());
        }
        if (cellMoved_) {
          cellMoved_ = false;
          // A row may have more \cell words than \cellx words. NextCell keeps column_ below
          // kMaxTableColumns, so this stays within the limit.
          if (column_ >= table_->columns()) table_->appendColumns(column_ - table_->columns() + 1);
          cursor_ = table_->cellAt(row_, column_).lastCursorPosition();
          firstBlock_ = true;
        }
      }
    } else if (table_) {
      LeaveTable();
    }
    // True while the block at the cursor has no paragraph format yet: at the start, after a
    // paragraph end, and on entering a cell or leaving a table.
    if (firstBlock_) {
      cursor_.setBlockFormat(BlockFormat(g));
      firstBlock_ = false;
    }
  }

  void LeaveTable() {
    // The document owns the table, so the pointer is just let go. pendingColumns_ stays, which
    // gives a continued table the same width.
    table_ = nullptr;
    // A document always has a block after its last table.
    cursor_ = QTextCursor(&doc_);
    cursor_.movePosition(QTextCursor::End);
    firstBlock_ = true;
  }

  void FlushText() {
    if (pending_.isEmpty()) return;
    const QString text = pending_;
    pending_.clear();
    PrepareContent();
    cursor_.insertText(text, pendingFormat_);
  }

  // RTF gives a paragraph its format at its end.
  void Paragraph() {
    FlushText();
    if (G().Dest != TDest::Text) return;
    // An empty paragraph had no text to flush, so its table or cell must still be entered here.
    PrepareContent();
    cursor_.setBlockFormat(BlockFormat(G()));
    // The new block starts plain; firstBlock_ makes the next content give it the format of its own
    // group.
    cursor_.insertBlock(QTextBlockFormat(), CharFormat(G()));
    firstBlock_ = true;
  }

  void NextCell() {
    FlushText();
    if (G().Dest != TDest::Text) return;
    if (!G().InTable && !table_) {
      Char(QChar(u'\t'));
      return;
    }
    // Lets empty cells count: for two \cell words in a row, the first opens the table at column 0
    // and the second moves the cursor to column 1 before stepping on to 2.
    PrepareContent();
    // Either the table limit is reached, or the paragraph was outside the table and PrepareContent
    // has just left it.
    if (!table_) {
      Char(QChar(u'\t'));
      return;
    }
    if (column_ + 1 < kMaxTableColumns) {
      ++column_;
      cellMoved_ = true;
    } else {
      // The cells past the last column run on in it, apart.
      Char(QChar(u' '));
    }
  }

  // Marks the row as finished; PrepareContent adds the next one. Several \row words without
  // content between them add one row.
  void EndRow() {
    FlushText();
    if (table_) rowPending_ = true;
  }

  // Runs after the picture's group is popped, so G() is the group around it. A picture with an
  // unknown format, no data, an unreadable header or too many pixels is dropped and the text goes
  // on.
  void FinishPicture() {
    const QByteArray data = QByteArray::fromHex(picture_);
    picture_.clear();
    if (pictureFormat_.isEmpty() || data.isEmpty()) return;
    QBuffer buffer;
    buffer.setData(data);
    QImageReader reader(&buffer, pictureFormat_);
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > kMaxPicturePixels) return;
    const QImage image = reader.read();
    if (image.isNull()) return;
    // The counter makes the name unique within the document, where the image format finds the
    // resource by name.
    const QString name = QStringLiteral("rtfpicture%1").arg(pictures_++);
    doc_.addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat f;
    f.setName(name);
    // The size it is shown at: the goal in twips, scaled, else its pixels.
    double w = image.width(), h = image.height();
    // Both goals are needed. A goal of 2880 twips at 50 percent gives 192 * 0.5 = 96 pixels.
    if (pictureGoal_.width() > 0 && pictureGoal_.height() > 0) {
      w = TwipsToPixels(pictureGoal_.width()) * std::clamp(pictureScale_.width(), 1, 1000) / 100.0;
      h = TwipsToPixels(pictureGoal_.height()) * std::clamp(pictureScale_.height(), 1, 1000) / 100.0;
    }
    f.setWidth(std::min(w, kMaxShownPictureSide));
    f.setHeight(std::min(h, kMaxShownPictureSide));
    // A picture inside a skipped group, such as \nonshppict, is not inserted.
    if (G().Dest == TDest::Text) {
      PrepareContent();
      cursor_.insertImage(f);
    }
  }

  const QByteArray& in_;
  QTextDocument& doc_;
  QTextCursor cursor_;
  QVector<TGroup> stack_;
  // Counts the open braces, including groups too deep to have a state on stack_.
  int depth_ = 0;
  bool starPending_ = false;
  int skipChars_ = 0;
  QString pending_;
  QTextCharFormat pendingFormat_;
  // See PrepareContent: the next content must set the format of its block.
  bool firstBlock_ = true;
  int defaultFont_ = -1;
  QHash<int, QString> fonts_;
  QString fontName_;
  QVector<QColor> colors_;
  std::array<int, 3> colorComponents_{0, 0, 0};
  bool colorGiven_ = false;
  // Hex digits as text, decoded in FinishPicture.
  QByteArray picture_;
  QByteArray pictureFormat_;
  QSize pictureGoal_, pictureSize_, pictureScale_{100, 100};
  int pictures_ = 0;
  QTextTable* table_ = nullptr;
  int tables_ = 0;
  // Cells declared since the last \trowd, for the row to come.
  int pendingColumns_ = 0;
  // The cell being written. After \cell, column_ is already the next one while cursor_ stays
  // behind until PrepareContent sees cellMoved_.
  int row_ = 0, column_ = 0;
  bool rowPending_ = false;
  bool cellMoved_ = false;
};

}  // namespace

bool LooksLikeRtf(const QByteArray& bytes) {
  qsizetype i = 0;
  // A byte-order mark or blanks may come first.
  if (bytes.startsWith("\xEF\xBB\xBF")) i = 3;
  while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\r' || bytes[i] == '\n' || bytes[i] == '\t')) ++i;
  // The match is on exact case; input that is too short gives a shorter piece and so false.
  return bytes.mid(i, 5) == "{\\rtf";
}

// Replaces the document's content and leaves its undo record switched off; when Ok is false the
// document is unchanged.
TRtfReadResult ReadRtf(const QByteArray& rtf, QTextDocument& document) {
  TRtfParser parser(rtf, document);
  return parser.Run();
}

int FuzzRtfDocument(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  QTextDocument doc;
  // Read as it comes, and as a document whatever its first bytes.
  ReadRtf(bytes, doc);
  // The added start passes the signature check, so arbitrary bytes reach the parser. Run clears
  // what the first reading left in doc.
  ReadRtf(QByteArrayLiteral("{\\rtf1 ") + bytes, doc);
  // A narrow width and a drawing make the document lay itself out, so tables and margins from the
  // input are tried there too.
  doc.setTextWidth(200);
  QImage image(200, 100, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  doc.drawContents(&p, QRectF(0, 0, 200, 100));
  return 0;
}
