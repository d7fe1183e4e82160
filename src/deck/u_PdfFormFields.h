#pragma once

#include <QList>
#include <QRectF>
#include <QString>

#include "foundation/u_TColor.h"

// One form field of a PDF file as a script module describes it.
struct TPdfFormField {
  QString Name;
  QString FontName;  // the base font of the default appearance, else its resource name
  double FontSize = 0;
  TColor FontColor = clBlack;
  TColor FieldColor = clWhite;  // the widget's background; white when it has none
  // Left, top, right and bottom in points from the page's top left corner, in
  // the order the file gives them (right may be left of left).
  double Left = 0, Top = 0, Right = 0, Bottom = 0;
  int Page = 1;       // from 1
  int Alignment = 0;  // 1 centre, 2 right, other left
  bool Required = false;
  bool CheckBox = false;
};

// The form fields of a PDF file, widget by widget in page order. Empty when
// the file cannot be read or has none; a damaged file never throws.
QList<TPdfFormField> ReadPdfFormFields(const QString& file, QString* error = nullptr);
