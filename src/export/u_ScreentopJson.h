#pragma once

#include <QString>
#include <QStringList>

class TDeck;

// The component texts of the Screentop service: variants (one entry per card:
// which image sheet and which position on it hold the card's front and back)
// and anchors (one entry per frame of the deck: a point where components can
// be placed). Both are JSON objects of numbered entries, written in a fixed
// layout with CR LF line ends, which the user pastes into the service.

struct TScreentopVariantFields {
  QString Kind = QStringLiteral("TILE");
  QString Name = QStringLiteral("Variant \u00A7");
  QString FrontAsset, FrontRange, FrontOffset = QStringLiteral("0");
  QString BackAsset, BackRange, BackOffset = QStringLiteral("0");
};

struct TScreentopAnchorFields {
  QString Kind = QStringLiteral("POINT");
  QString Name = QStringLiteral("Anchor \u00A7");
  QString Capacity = QStringLiteral("null");
  QString AutoRotate = QStringLiteral("null");
  QString SetContainer = QStringLiteral("null");
  QString SetTile = QStringLiteral("null");
  QString Frames;
  QString ContainerWidth = QStringLiteral("1000");
  QString ContainerHeight = QStringLiteral("1000");
  QString OffsetX = QStringLiteral("0");
  QString OffsetY = QStringLiteral("0");
  bool Relative = false;
};

// What the virtual table's DECK records give the variant fields, each text
// built over the records and joined with "|".
struct TScreentopDeckTexts {
  QString Names, Ranges, Backs, FrontOffsets, BackOffsets;
};
// "Read data from the script": the names go to both assets, the ranges and
// backs to the two ranges, the offsets to their fields (an offset of exactly
// "0" empties the field); a field whose text would be empty keeps its text.
void ApplyDeckTexts(TScreentopVariantFields& fields, const TScreentopDeckTexts& texts);

// The variants text. A card whose numbers are not all integers is left out,
// and the entries that remain are always separated correctly.
QString BuildVariantsJson(const TDeck& deck, const TScreentopVariantFields& fields);

struct TScreentopAnchors {
  QString Text;        // empty when no frame matched
  int FrameCount = 0;  // the frames written
  QString Expression;  // the frame expression used ("*" for an empty field)
};
// The anchors text over the frames the expression matches. The counters of
// the deck are used (and advanced) by the frame expression.
TScreentopAnchors BuildAnchorsJson(TDeck& deck, const TScreentopAnchorFields& fields);

// The memo's text as the clipboard gets it: the memo keeps its lines apart
// without line-break characters, the service gets them as the texts are
// written, separated by CR LF.
QString ScreentopClipboardText(const QString& memoText);

// A value typed for an anchor setting as it goes into the text: valid JSON
// ("null", "true", numbers, quoted texts) as typed, anything else quoted.
QString ScreentopSettingValue(const QString& typed);
// A JSON string literal of the text.
QString JsonQuoted(const QString& text);

// The settings file of the dialog: beside the script as name + "_screentop.txt",
// or "mod_SGG.ini" in the data folder for a deck without a file.
QString ScreentopSettingsFile(const QString& scriptFile);
void ReadScreentopSettings(const QString& file, TScreentopVariantFields& variants, TScreentopAnchorFields& anchors);
bool WriteScreentopSettings(const QString& file, const TScreentopVariantFields& variants,
                            const TScreentopAnchorFields& anchors);
