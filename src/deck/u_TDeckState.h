#pragma once

#include <QPoint>
#include <QString>
#include <array>
#include <optional>
#include <span>
#include <type_traits>
#include <variant>

#include "foundation/u_TColor.h"

// The settings and drawing state of a deck, grouped by concern. Every field is
// declared once, in the lists below, with its type, its default and the
// moments it returns to that default; the structures, the one-line setters of
// TDeck and the reset tables are all generated from these lists, so a field
// cannot be reset in one place and forgotten in another.

// When a field returns to its default, apart from the creation of its owner
// (the deck, or a build's drawing state, made afresh for every build).
enum TResetScope : unsigned {
  kResetNone = 0,       // only when the deck is created
  kResetV = 1u << 0,    // the start of every validation
  kResetP = 1u << 1,    // ResetPageSettings (part of every validation, and right after creation)
  kResetC = 1u << 3,    // the start of every card of a build
  kResetLink = 1u << 4, // the first link pass of a validation (ResetLinkOptions)
  kResetFold = 1u << 5, // ResetFold
};

// The program settings a deck takes its defaults from. The deck reads them
// when it is created and again at every validation and card.
struct TDeckSettings {
  bool UseTemp = false;       // "usetemp": HTML and RTF work files in the temporary folder
  bool DpiLow = false;        // "dpi_low": 75 dpi while a single card or the visual editor builds
  bool AutoCounters = false;  // "auto_counters": reading a counter advances it
  bool BaseRangeOn = true;    // "baserange_on"
  bool HtmlExpSingle = true;  // "html_exp_single": single braces delimit HTML expressions
  bool ResetHtmlX = false;    // "reset_htmlx": HTMLKEY and HTMLIMAGE are per card
  int FontMultiStep = 1;      // "font_multi_step"
  int FrameInception = 2;     // "frame_inception"
};

// The settings as the program holds them: the shared data module and the
// main window's options of section "main".
TDeckSettings ProgramDeckSettings();

// Eight integers: four corners (TRANSFORM, in percent of the element,
// clockwise from the top left) or the four points of a Bezier curve.
using TQuad = std::array<int, 8>;
inline constexpr TQuad kIdentityTransform = {0, 0, 100, 0, 100, 100, 0, 100};

// X(type, name, default, reset scopes). A default may read the settings `s`.

// Card, canvas, resolution and units (where a card's lines measure from is
// the build's, u_CardPlacement.h).
#define PV_DECK_GEOMETRY_FIELDS(X)      \
  X(double, CardWidth, 6, kResetP)      \
  X(double, CardHeight, 9, kResetP)     \
  X(double, CanvasWidth, 6, kResetP)    \
  X(double, CanvasHeight, 9, kResetP)   \
  X(int, CardWidthPx, 0, kResetNone)    \
  X(int, CardHeightPx, 0, kResetNone)   \
  X(int, CanvasWidthPx, 0, kResetNone)  \
  X(int, CanvasHeightPx, 0, kResetNone) \
  X(int, UnitCode, 0, kResetP)          \
  X(int, Dpi, 300, kResetP)             \
  X(bool, DpiLow, s.DpiLow, kResetV)    \
  X(double, ZoomX, 100, kResetP)        \
  X(double, ZoomY, 100, kResetP)        \
  X(double, Oversample, 1, kResetV)     \
  X(bool, UseTemp, s.UseTemp, kResetV)

// Page and print layout.
#define PV_DECK_PAGE_FIELDS(X)                                      \
  X(double, PageWidth, 21, kResetP)                                 \
  X(double, PageHeight, 29.7, kResetP)                              \
  X(int, PagePortrait, 1, kResetP)                                  \
  X(bool, PageCenterH, false, kResetP)                              \
  X(bool, PageCenterV, false, kResetP)                              \
  X(bool, PageNoGuidesEven, false, kResetNone)                      \
  X(bool, PageNoGuidesOdd, false, kResetNone)                       \
  X(bool, PageMirrorMargins, false, kResetP)                        \
  X(bool, PageCenterIgnoreEdges, false, kResetP)                    \
  X(int, PageGuideHalf, 0, kResetP)                                 \
  X(bool, PageEdgesOverGuides, false, kResetP)                      \
  X(QString, PaperColor, "#FFFFFF", kResetP)                        \
  X(QString, NoBorderRange, "", kResetV)                            \
  X(bool, PageEdgeEnabled, false, kResetP)                          \
  X(QString, PageEdgeColor, "#FFFFFF", kResetP)                     \
  X(double, PageEdgeLeft, 0, kResetP)                               \
  X(double, PageEdgeRight, 0, kResetP)                              \
  X(double, PageEdgeTop, 0, kResetP)                                \
  X(double, PageEdgeBottom, 0, kResetP)                             \
  X(QString, PageBreakValues, "", kResetP)                          \
  X(QString, PageImageFile, "", kResetV)                            \
  X(bool, PageImageProportional, false, kResetV)                    \
  X(bool, PageImageSkipEven, false, kResetV)                        \
  X(bool, PageImageSkipOdd, false, kResetV)                         \
  X(std::optional<double>, MarginLeft, std::nullopt, kResetP)       \
  X(std::optional<double>, MarginRight, std::nullopt, kResetP)      \
  X(std::optional<double>, MarginTop, std::nullopt, kResetP)        \
  X(std::optional<double>, MarginBottom, std::nullopt, kResetP)     \
  X(double, MarginOddH, 0, kResetP)                                 \
  X(double, MarginOddV, 0, kResetP)                                 \
  X(double, MarginEvenH, 0, kResetP)                                \
  X(double, MarginEvenV, 0, kResetP)                                \
  X(double, GapH, 0, kResetP)                                       \
  X(double, GapV, 0, kResetP)                                       \
  X(bool, GapLine, false, kResetNone)                               \
  X(bool, GapFill, false, kResetP)                                  \
  X(int, GapGuideStyle, 0, kResetP)                                 \
  X(QString, GapGuideColor, "#000000", kResetP)                     \
  X(QString, GapMarkSize, "", kResetP)                              \
  X(int, BorderType, 0, kResetP)                                    \
  X(TColor, BorderColor, clBlack, kResetP)                          \
  X(QString, BorderThickness, "", kResetP)                          \
  X(int, BorderGuideStyle, 0, kResetP)                              \
  X(QString, BorderGuideColor, "#000000", kResetP)                  \
  X(QString, BorderMarkSize, "", kResetP)                           \
  X(double, BorderGuideOffsetX, 0, kResetNone)                      \
  X(double, BorderGuideOffsetY, 0, kResetNone)                      \
  X(int, BorderGuideCount, 0, kResetP)                              \
  X(double, BorderGapOffsetX, 0, kResetNone)                        \
  X(double, BorderGapOffsetY, 0, kResetNone)                        \
  X(double, BorderGuideThickness, 0, kResetNone)                    \
  X(bool, FoldHorizontal, true, kResetP)                            \
  X(bool, FoldAugmentGap, false, kResetP)                           \
  X(QString, FoldFront, "", kResetFold)                             \
  X(QString, FoldBack, "", kResetFold)                              \
  X(QString, FoldCopies, "", kResetFold)                            \
  X(QString, FoldFlags, "", kResetFold)                             \
  X(bool, HasDuplex, false, kResetV)                                \
  X(bool, HasFold, false, kResetV)                                  \
  X(bool, PrintCompare, false, kResetV)                             \
  X(QString, CompareFile, "", kResetV)

// What validation finds in the script: card counts and numbering, ranges
// and the deck-wide switches (how the lines' ranges are read is u_RangeReading.h).
#define PV_DECK_SCRIPT_FIELDS(X)                                   \
  X(int, CardsCount, 0, kResetV)                                   \
  X(bool, CardsGiven, false, kResetNone)                           \
  X(int, LinkedCount, 0, kResetNone)                               \
  X(int, LinkedSize, 0, kResetV)                                   \
  X(bool, StoreLoaded, false, kResetNone)                          \
  X(int, DeckSize, 0, kResetNone)                                  \
  X(int, BorderLimit, 0, kResetV)                                  \
  X(QString, CanvasRange, "", kResetV)                             \
  X(bool, CanvasCenterH, false, kResetV)                           \
  X(bool, CanvasCenterV, false, kResetV)                           \
  X(QString, CanvasWorkRange, "", kResetV)                         \
  X(QString, RenderRange, "", kResetV)                             \
  X(bool, RangeFromScript, false, kResetV)                         \
  X(int, ThreadCount, 1, kResetV)                                  \
  X(bool, HasTable, false, kResetV)                                \
  X(bool, HasErrors, false, kResetV)                               \
  X(bool, UsesTextRenderer, false, kResetV)                        \
  X(bool, UsesSaveOrLabelMerge, false, kResetNone)                 \
  X(bool, LabelMerge, false, kResetNone)                           \
  X(bool, HasSave, false, kResetNone)                              \
  X(int, FrameInception, s.FrameInception, kResetV)                \
  X(QString, FrameExpr, "", kResetNone)                            \
  X(int, DeckDepth, 3, kResetP)                                    \
  X(QString, ExprHtmlStart, s.HtmlExpSingle ? "{" : "{{", kResetP) \
  X(QString, ExprHtmlEnd, s.HtmlExpSingle ? "}" : "}}", kResetP)   \
  X(QString, ExprRtfStart, "{{", kResetP)                          \
  X(QString, ExprRtfEnd, "}}", kResetP)                            \
  X(double, HtmlBFactor, 1, kResetP | kResetV)                     \
  X(double, HtmlFontFactor, 1, kResetP | kResetV)                  \
  X(double, HtmlMarginsFactor, 1, kResetP | kResetV)               \
  X(QString, HtmlLanguage, "", kResetV)                            \
  X(QString, LastFontName, "Arial", kResetV)                       \
  X(int, LastFontSize, 10, kResetV)                                \
  X(TColor, LastFontColor, clBlack, kResetV)                       \
  X(TColor, LastFontBackColor, clWhite, kResetV)                   \
  X(bool, SectionAuto, false, kResetNone)

// Options of the animated GIF (a card's own file options are the build
// run's, u_CardOutputOptions.h).
#define PV_DECK_OUTPUT_FIELDS(X)          \
  X(QString, GifFileName, "", kResetV)    \
  X(int, GifDelay, 1000, kResetV)         \
  X(bool, GifOnePalette, false, kResetV)  \
  X(bool, GifPacked, false, kResetV)      \
  X(bool, GifTransparent, false, kResetV) \
  X(QString, GifTransparentColor, "#FFFFFF", kResetV)

// Options of the link pass.
#define PV_DECK_LINK_FIELDS(X)                                      \
  X(QString, LinkSep, ",", kResetLink)                              \
  X(QString, LinkNewLine, "\\13\\", kResetLink)                     \
  X(QString, LinkTab, "", kResetLink)                               \
  X(QString, LinkTrue, "True", kResetLink)                          \
  X(QString, LinkFalse, "False", kResetLink)                        \
  X(bool, LinkMultiUsed, true, kResetLink)                          \
  X(QString, LinkMultiOrigin, "", kResetLink)                       \
  X(bool, LinkMultiOnLink, false, kResetLink)                       \
  X(bool, LinkMulCopy, true, kResetLink)                            \
  X(bool, LinkRandom, false, kResetLink)                            \
  X(bool, LinkUni, true, kResetLink)                                \
  X(int, LinkCsvEncoding, 0, kResetLink)                            \
  X(bool, LinkTrim, true, kResetLink)                               \
  X(bool, LinkFont, false, kResetLink)                              \
  X(bool, LinkFill, false, kResetLink)                              \
  X(int, LinkFillValue, 0, kResetLink)                              \
  X(bool, LinkAdo, false, kResetV)                                  \
  X(QString, LinkEncodeChars, "\",;[]{}", kResetV)                  \
  X(QString, LinkEncodeCsv, "", kResetV)

// The colour registers V to Z and the last colour read, which colour texts
// name by letter: every colour the deck reads, in validation or in a build,
// resolves its letters against them (u_ScriptValues.h).
struct TDeckColorMemory {
  QString ColorRegisterV = QStringLiteral("#000000");
  QString ColorRegisterW = QStringLiteral("#000000");
  QString ColorRegisterX = QStringLiteral("#000000");
  QString ColorRegisterY = QStringLiteral("#000000");
  QString ColorRegisterZ = QStringLiteral("#000000");
  QString LastColor = QStringLiteral("#000000");

  // The register the letter V to Z names; null for any other letter.
  QString* Register(QChar letter) {
    switch (letter.unicode()) {
      case u'V':
        return &ColorRegisterV;
      case u'W':
        return &ColorRegisterW;
      case u'X':
        return &ColorRegisterX;
      case u'Y':
        return &ColorRegisterY;
      case u'Z':
        return &ColorRegisterZ;
      default:
        return nullptr;
    }
  }
  const QString* Register(QChar letter) const { return const_cast<TDeckColorMemory*>(this)->Register(letter); }
};

// Every group: X(structure type, member name of TDeck, field list).
#define PV_DECK_FIELD_GROUPS(X)                       \
  X(TDeckGeometry, Geometry, PV_DECK_GEOMETRY_FIELDS) \
  X(TDeckPage, Page, PV_DECK_PAGE_FIELDS)             \
  X(TDeckScript, Script, PV_DECK_SCRIPT_FIELDS)       \
  X(TDeckOutput, Output, PV_DECK_OUTPUT_FIELDS)       \
  X(TDeckLinkOptions, Link, PV_DECK_LINK_FIELDS)

// The structure of a group, and a row of a reset table for a field of an
// owner's group (for the owner's table of TStateField rows below); the
// deck's groups here and the drawing state's (u_DrawState.h) use both.
#define PV_STATE_DECLARE_FIELD(type, name, def, scopes) type name{};
#define PV_STATE_DECLARE_GROUP(Struct, member, FIELDS) \
  struct Struct {                                      \
    FIELDS(PV_STATE_DECLARE_FIELD)                     \
  };
#define PV_STATE_FIELD_ROW(Owner, group, type, name, def, scopes)                                         \
  TStateField<Owner>{#name, #group, scopes, [](Owner& o) -> TDeckFieldRef { return &o.group.name; },      \
                     [](const TDeckSettings& s) -> TDeckFieldValue {                                      \
                       return TDeckFieldValue(std::in_place_type<type>, def);                             \
                     }},
PV_DECK_FIELD_GROUPS(PV_STATE_DECLARE_GROUP)

class TDeck;

// One row of a reset table: a field of its owner (the deck, or a build's
// drawing state), when it is reset and to what. Ref gives the field of a given
// owner, Default its default under the given settings.
// std::optional<double>: a length that may be left unset (a page margin the
// script does not give).
using TDeckFieldValue = std::variant<bool, int, double, QString, TColor, QPoint, TQuad, std::optional<double>>;
using TDeckFieldRef = std::variant<bool*, int*, double*, QString*, TColor*, QPoint*, TQuad*, std::optional<double>*>;

template <class Owner>
struct TStateField {
  const char* Name;
  const char* Group;
  unsigned Scopes;
  TDeckFieldRef (*Ref)(Owner& owner);
  TDeckFieldValue (*Default)(const TDeckSettings& s);
};
using TDeckField = TStateField<TDeck>;

// Every settings field of a deck, group by group in declaration order.
std::span<const TDeckField> DeckFields();
// The row of a field by name (case-sensitive), or null.
const TDeckField* FindDeckField(const char* name);

// Stores the field's default in its owner.
template <class Owner>
void ResetStateField(Owner& owner, const TStateField<Owner>& field, const TDeckSettings& settings) {
  const TDeckFieldValue value = field.Default(settings);
  std::visit(
      [&](auto* p) {
        using T = std::remove_pointer_t<decltype(p)>;
        *p = std::get<T>(value);
      },
      field.Ref(owner));
}

// True when the owner holds the field's default.
template <class Owner>
bool StateFieldIsDefault(Owner& owner, const TStateField<Owner>& field, const TDeckSettings& settings) {
  const TDeckFieldValue value = field.Default(settings);
  return std::visit(
      [&](auto* p) {
        using T = std::remove_pointer_t<decltype(p)>;
        return *p == std::get<T>(value);
      },
      field.Ref(owner));
}

// Stores the default of every field whose scopes meet the given ones.
template <class Owner>
void ResetStateFields(Owner& owner, std::span<const TStateField<Owner>> fields, unsigned scopes,
                      const TDeckSettings& settings) {
  for (const TStateField<Owner>& field : fields)
    if (field.Scopes & scopes) ResetStateField(owner, field, settings);
}
