/*
 * Holds two fixed colour tables with the same keys and the arithmetic that tells how readable a
 * colour pair is. The tables and the pair list are function-local statics, built on first use and
 * handed out by reference, so pointers to them stay valid. Contrast runs from Channel through
 * RelativeLuminance to ContrastRatio, while MatchingEditorScheme recognises a table by asking the
 * caller's lookup for its keys.
 */
#include "ui/u_EditorSchemes.h"

#include <QColor>
#include <QPalette>
#include <cmath>

namespace {

// Undoes the sRGB gamma of one 0..255 component. Values up to 10 take the linear branch (10 / 255
// = 0.0392), 11 and above the power curve.
double Channel(int value) {
  const double c = value / 255.0;
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

const std::vector<TEditorSchemeColor>& LightEditorScheme() {
  static const std::vector<TEditorSchemeColor> scheme = {
      {"color_front", RGBColor(0, 0, 0)},
      {"color_back", RGBColor(255, 255, 255)},
      {"color_high", RGBColor(240, 240, 240)},
      {"color_structure", RGBColor(0, 0, 255)},
      {"color_err_front", RGBColor(255, 255, 255)},
      {"color_err_back", RGBColor(0, 0, 0)},
      // Darker than pure green and red, which are too light on white to read.
      {"color_text", RGBColor(0, 100, 0)},
      {"color_number", RGBColor(0, 0, 255)},
      {"color_keyword", RGBColor(192, 0, 0)},
      {"color_comment", RGBColor(0, 0, 255)},
      {"color_bracket_front", RGBColor(192, 0, 0)},
      {"color_bracket_back", RGBColor(255, 255, 255)},
      {"color_gutter_text", RGBColor(0, 0, 0)},
      {"color_gutter_start", RGBColor(255, 255, 255)},
      {"color_gutter_end", RGBColor(240, 240, 240)},
  };
  return scheme;
}

// A key added here must go into the light table too: SchemeColor answers black for a key it lacks,
// and MatchingEditorScheme compares only the keys a table holds.
const std::vector<TEditorSchemeColor>& DarkEditorScheme() {
  static const std::vector<TEditorSchemeColor> scheme = {
      {"color_front", RGBColor(212, 212, 212)},
      {"color_back", RGBColor(30, 30, 30)},
      {"color_high", RGBColor(42, 42, 42)},
      {"color_structure", RGBColor(86, 156, 214)},
      {"color_err_front", RGBColor(255, 255, 255)},
      {"color_err_back", RGBColor(139, 0, 0)},
      {"color_text", RGBColor(206, 145, 120)},
      {"color_number", RGBColor(181, 206, 168)},
      {"color_keyword", RGBColor(255, 123, 114)},
      {"color_comment", RGBColor(124, 179, 106)},
      {"color_bracket_front", RGBColor(255, 215, 0)},
      {"color_bracket_back", RGBColor(30, 30, 30)},
      {"color_gutter_text", RGBColor(160, 160, 160)},
      {"color_gutter_start", RGBColor(30, 30, 30)},
      {"color_gutter_end", RGBColor(42, 42, 42)},
  };
  return scheme;
}

const std::vector<TEditorSchemeColor>& EditorScheme(bool dark) {
  return dark ? DarkEditorScheme() : LightEditorScheme();
}

// Six token colours on two backgrounds give 12 pairs; the four added singly make 16.
const std::vector<TEditorContrastPair>& EditorContrastPairs() {
  // Text and tokens lie on the background and on the caret's line.
  static const std::vector<TEditorContrastPair> pairs = [] {
    std::vector<TEditorContrastPair> p;
    for (const char* fg : {"color_front", "color_structure", "color_text", "color_number", "color_keyword",
                           "color_comment"})
      for (const char* bg : {"color_back", "color_high"}) p.push_back({fg, bg});
    p.push_back({"color_err_front", "color_err_back"});
    p.push_back({"color_bracket_front", "color_bracket_back"});
    p.push_back({"color_gutter_text", "color_gutter_start"});
    p.push_back({"color_gutter_text", "color_gutter_end"});
    return p;
  }();
  return pairs;
}

double RelativeLuminance(QRgb color) {
  return 0.2126 * Channel(qRed(color)) + 0.7152 * Channel(qGreen(color)) + 0.0722 * Channel(qBlue(color));
}

// With the lighter colour on top the argument order does not matter: black and white give 1.05 /
// 0.05 = 21, equal colours 1.
double ContrastRatio(QRgb a, QRgb b) {
  const double la = RelativeLuminance(a);
  const double lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TColor SchemeColor(const std::vector<TEditorSchemeColor>& scheme, const char* key) {
  // Compares the characters, case included, since equal keys may lie at different addresses.
  for (const TEditorSchemeColor& c : scheme)
    if (qstrcmp(c.Key, key) == 0) return c.Color;
  return clBlack;
}

const std::vector<TEditorSchemeColor>* MatchingEditorScheme(const std::function<TColor(const char* key)>& current) {
  for (const auto* scheme : {&LightEditorScheme(), &DarkEditorScheme()}) {
    bool same = true;
    // After the first difference the && spares this table further calls of current.
    for (const TEditorSchemeColor& c : *scheme) same = same && current(c.Key) == c.Color;
    if (same) return scheme;
  }
  return nullptr;
}

// Uses HSL lightness, (max + min) / 2 on 0..255, not the luminance above: grey 30 is dark, grey
// 128 is not.
bool IsDarkColor(TColor color) {
  return QColor::fromRgb(ColorToQRgb(color)).lightness() < 128;
}

bool IsDarkPalette(const QPalette& palette) {
  return palette.color(QPalette::Window).lightness() < 128;
}
