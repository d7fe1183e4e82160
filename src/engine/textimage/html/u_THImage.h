#pragma once

#include <QString>

#include "foundation/u_TStringListD.h"

// One picture of HTMLIMAGE that flows with an HTML text: every occurrence of
// its key in the text becomes an image tag. With AddText the key frames a
// text shown centred over (or under) the picture instead.
class THImage : public TObject {
 public:
  THImage(const QString& key, const QString& fileName, const QString& marginTop, const QString& marginLeft,
          const QString& marginRight, const QString& marginBottom, const QString& textFont, const QString& css,
          int width, int height, int angle, int alpha, double textPosX, double textPosY, quint8 alignment,
          bool caseSensitive, bool noResize, bool overText, bool adjustMargins, bool pixelated, bool addText,
          bool textUnder);

  // The complete image tag at a fitting scale. The margins are pixels, or
  // percentages when `marginsInPercent` (the setting "html_imgmar_old").
  QString HtmlStyle(double scale, bool marginsInPercent) const;
  // The program's setting decides the margin unit.
  QString HtmlStyle(double scale) const;
  // "top", "middle", "bottom" for alignments 1 to 3, else empty.
  QString AlignWord() const;
  // Alpha / 100 with "." ("0.5").
  QString OpacityText() const;
  // The file name with "'" as "&#39;" and "/" for every backslash.
  QString HtmlFileName() const;

  bool CaseSensitive() const { return caseSensitive_; }
  bool NoResize() const { return noResize_; }
  bool OverText() const { return overText_; }
  bool AdjustMargins() const { return adjustMargins_; }
  bool Pixelated() const { return pixelated_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  const QString& FileName() const { return fileName_; }
  const QString& Key() const { return key_; }
  quint8 Alignment() const { return alignment_; }
  int Angle() const { return angle_; }
  const QString& MarginTop() const { return marginTop_; }
  const QString& MarginBottom() const { return marginBottom_; }
  const QString& MarginLeft() const { return marginLeft_; }
  const QString& MarginRight() const { return marginRight_; }
  bool AddText() const { return addText_; }
  const QString& TextFont() const { return textFont_; }
  double TextPosX() const { return textPosX_; }
  double TextPosY() const { return textPosY_; }
  bool TextUnder() const { return textUnder_; }
  int Alpha() const { return alpha_; }
  const QString& Css() const { return css_; }

  void SetCaseSensitive(bool v) { caseSensitive_ = v; }
  void SetNoResize(bool v) { noResize_ = v; }
  void SetOverText(bool v) { overText_ = v; }
  void SetAdjustMargins(bool v) { adjustMargins_ = v; }
  void SetPixelated(bool v) { pixelated_ = v; }
  void SetWidth(int v) { width_ = v; }
  void SetHeight(int v) { height_ = v; }
  void SetFileName(const QString& v) { fileName_ = v; }
  void SetKey(const QString& v) { key_ = v; }
  void SetAlignment(quint8 v) { alignment_ = v; }
  void SetAngle(int v) { angle_ = v; }
  void SetMarginTop(const QString& v) { marginTop_ = v; }
  void SetMarginBottom(const QString& v) { marginBottom_ = v; }
  void SetMarginLeft(const QString& v) { marginLeft_ = v; }
  void SetMarginRight(const QString& v) { marginRight_ = v; }
  void SetAddText(bool v) { addText_ = v; }
  void SetTextFont(const QString& v) { textFont_ = v; }
  void SetTextPosX(double v) { textPosX_ = v; }
  void SetTextPosY(double v) { textPosY_ = v; }
  void SetTextUnder(bool v) { textUnder_ = v; }
  void SetAlpha(int v) { alpha_ = v; }
  void SetCss(const QString& v) { css_ = v; }

 private:
  bool caseSensitive_ = false;
  bool noResize_ = false;
  bool overText_ = false;
  bool adjustMargins_ = false;
  bool pixelated_ = false;
  int width_ = 0;
  int height_ = 0;
  QString fileName_;
  QString key_;
  quint8 alignment_ = 0;
  int angle_ = 0;
  QString marginTop_ = QStringLiteral("0");
  QString marginBottom_ = QStringLiteral("0");
  QString marginLeft_ = QStringLiteral("0");
  QString marginRight_ = QStringLiteral("0");
  bool addText_ = false;
  QString textFont_;
  double textPosX_ = 50;
  double textPosY_ = 50;
  bool textUnder_ = false;
  int alpha_ = 100;
  QString css_;
};

// The opening tag of the box that centres a G text on (or under) its picture.
QString TextOverlayDiv(bool under, double posX, double posY);

// Every text framed by the key's head and its last character (the shortest
// such stretch, the key taken literally) becomes the picture with the text
// over it; the later matches first. Linear in the text.
QString ApplyTextImage(const QString& text, const QString& key, const QString& imageTag, const QString& textFont,
                       bool caseSensitive, bool textUnder, double posX, double posY, bool& fontUsed);

// The picture keys of a list of images put into the text.
class TListHImage;
QString ApplyHtmlImageList(const TListHImage& images, const QString& text, bool inTagsToo, bool& fontUsed, double scale,
                           bool marginsInPercent);
// The HTMLIMAGE pictures of `keys` (a build's) put into the text, their
// margins in the unit of the setting HtmlImgMarOld.
class THtmlKeyTable;
QString ApplyHtmlImages(const THtmlKeyTable& keys, const QString& text, bool inTagsToo, bool& fontUsed, double scale);
