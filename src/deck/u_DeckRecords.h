#pragma once

#include <QDateTime>
#include <QList>
#include <QPoint>
#include <QString>
#include <memory>

#include "foundation/u_TColor.h"
#include "foundation/u_TStringListD.h"
#include "platform/Compositor.h"
#include "foundation/TRect.h"

struct TSheetLayout;

// The records a deck keeps in its text-keyed lists. Each list owns its
// records and frees them when it is cleared.

// One ICON key: placement and alpha of the icon's picture.
class TIconData : public TObject {
public:
  TIconData(bool alphaGiven, double widthFactor, double heightFactor, double offsetX, double offsetY, double angle,
            const TAlphaSpec& alpha)
      : AlphaGiven(alphaGiven), OffsetX(offsetX), WidthFactor(widthFactor), OffsetY(offsetY),
        HeightFactor(heightFactor), Alpha(alpha), Angle(angle) {}

  bool AlphaGiven;
  double OffsetX;       // percent of the image width
  double WidthFactor;   // percent
  double OffsetY;       // percent of the image height
  double HeightFactor;  // percent
  TAlphaSpec Alpha;
  double Angle;  // degrees
};

// One extra gradient axis of GRADIENTS, with the colour text it blends.
struct TGradientBand {
  QString Color;
  QPoint Origin;  // pixels
  double Compression = 1;
  double Angle = 0;  // degrees
  double Rotation = 0;
};

// One PAGESHAPE line: a coloured rectangle on the printed pages of a range.
class TObjShape : public TObject {
public:
  double Top = 0;  // centimetres on the page
  double Left = 0;
  double Height = 0;
  double Width = 0;
  TColor Color;
  QString Range;  // the pages it is drawn on

  void SetPosX(double v) { Left = v; }
  void SetPosY(double v) { Top = v; }
  void SetWidth(double v) { Width = v; }
  void SetHeight(double v) { Height = v; }
  void SetColor(TColor v) { Color = v; }
  void SetRange(const QString& v) { Range = v; }
};

// One PAGETEXT line: a text on the printed pages.
class TObjText : public TObject {
public:
  double Top = 0;  // centimetres on the page
  double Left = 0;
  double Height = 0;
  double Width = 0;
  TColor FontColor;
  QString Text;
  int FontSize = 0;  // points
  QString FontName;
  int FontStyle = 0;  // bold 1, italic 2, underline 4, strike-out 8
  int Angle = 0;      // degrees

  void SetPosX(double v) { Left = v; }
  void SetPosY(double v) { Top = v; }
  void SetWidth(double v) { Width = v; }
  void SetHeight(double v) { Height = v; }
  void SetText(const QString& v) { Text = v; }
  void SetFontColor(TColor v) { FontColor = v; }
  void SetFontName(const QString& v) { FontName = v; }
  void SetFontSize(int v) { FontSize = v; }
  void SetFontStyle(int v) { FontStyle = v; }
  void SetAngle(int v) { Angle = v; }
};

// One HEADER or FOOTER line: a text of the page's header or footer band,
// its page variables and labels expanded when the page is printed.
struct TPageLabelEntry {
  QString Text;
  QString Range;                                 // the pages it shows on; empty = every page
  QString Alignment = QStringLiteral("CENTER");  // LEFT, CENTER or RIGHT
  QString FontName = QStringLiteral("Arial");
  int FontSize = 10;  // points
  int FontStyle = 0;  // bold 1, italic 2, underline 4, strike-out 8
  TColor FontColor = clBlack;
};

// One SAVEPDF file and how it is written.
class TPDFData : public TObject {
public:
  bool JpegCompression = false;  // J
  bool ScaledImages = false;     // S
  bool PdfA = false;             // A
  bool Cmyk = false;             // C
  QString IccProfile;
  int Compression = 2;  // 0 none, 1 low, 2 default, 3 maximum
  bool OpenPdf = false;  // O

  void SetJpegCompression(bool v) { JpegCompression = v; }
  void SetScaledImages(bool v) { ScaledImages = v; }
  void SetPdfA(bool v) { PdfA = v; }
  void SetCmyk(bool v) { Cmyk = v; }
  void SetIccProfile(const QString& v) { IccProfile = v; }
  void SetCompression(int v) { Compression = v; }
  void SetOpenPdf(bool v) { OpenPdf = v; }
};

// A point in time kept under a text (the last-write time of a linked file).
class TObjDateTime : public TObject {
public:
  explicit TObjDateTime(const QDateTime& value) : value_(value) {}
  const QDateTime& Value() const { return value_; }
  void SetValue(const QDateTime& v) { value_ = v; }

private:
  QDateTime value_;
};

// One number kept under a text (a card's tag value, a card's HTML number).
class TObjFloat : public TObject {
public:
  explicit TObjFloat(double value = 0) : value_(value) {}
  double Value() const { return value_; }
  void SetValue(double v) { value_ = v; }

private:
  double value_;
};

// A TAGF filter: the card position in the hand and the value.
class TObjIntFloat : public TObject {
public:
  TObjIntFloat(int first, double second) : First(first), Second(second) {}
  int First;
  double Second;
};

// A TAGS rule: the schema and the schema's name.
class TObjStringDuo : public TObject {
public:
  TObjStringDuo(const QString& first, const QString& second) : First(first), Second(second) {}
  QString First;
  QString Second;
};

// One queued DISPLAY sheet: the cards it shows and how they are laid out.
// The sheet composition of the output fills in the grid from these values.
class TDisplayData : public TObject {
public:
  QString RangeText;  // the cards, in order; empty: FirstCard .. LastCard
  int FirstCard = 1;
  int LastCard = 0;   // 0: the deck's last card
  int Columns = 0;    // 0: not given
  int Rows = 0;
  double CardWidth = 0;  // centimetres; 0: the deck's card size
  double CardHeight = 0;
  TRect AreaRect;   // the part of each card shown, pixels; empty: the whole card
  // The grid validation computed, and the sheet it makes (centimetres);
  // the composition and the saved size both follow it.
  int GridColumns = 0;
  int GridRows = 0;
  double SheetWidth = 0;
  double SheetHeight = 0;
  double ResizeHeight = 0;
  double ResizeWidth = 0;
  int CardsPerFile = -1;  // -1: no limit
  bool HasArea = false;   // AreaRect was given
  int Bitplanes = 3;      // 0: 4 bits, 1: 8, 2: 16, 3: 24
  QString MaskFile;
  QString TransparentColor;
  int WidthMode = 0;  // 1: at least ResizeWidth, -1: at most, 0: exactly
  int HeightMode = 0;
  // A sheet layout named in place of the grid: each card at its slot, the
  // sheet the layout's paper.
  std::shared_ptr<const TSheetLayout> Sheet;

  void SetRangeText(const QString& v) { RangeText = v; }
  void SetResizeHeight(double v) { ResizeHeight = v; }
  void SetResizeWidth(double v) { ResizeWidth = v; }
  bool HasRange() const { return !RangeText.isEmpty(); }
  // The grid for LastCard - FirstCard + 1 cards, or for the items of the
  // range text; cells of the given size in centimetres.
  void ComputeGridByCards(bool factorize, double cellWidth, double cellHeight);
  void ComputeGridByRange(bool factorize, double cellWidth, double cellHeight);

private:
  void ComputeGrid(int count, bool factorize, double cellWidth, double cellHeight);
};

// One MODULEPDF form field to add to a PDF file after the build. Position
// and size are screen pixels (96 per inch); the font is the last FONT line's.
class TModulePDF : public TObject {
public:
  QString Result;
  QString Source;
  QString Text;
  QString FontName;
  QString Alignment = QStringLiteral("LEFT");
  int Page = 1;
  int FontSize = 10;
  int Type = 0;  // 0 a text field, 1 a check box
  TColor FontColor = clBlack;
  TColor BackColor = clWhite;
  double X = 0;
  double Y = 0;
  double Width = 0;
  double Height = 0;
  bool Multiline = false;
  bool Transparent = false;
};
