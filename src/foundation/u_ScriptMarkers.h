#pragma once

#include <QChar>
#include <QString>

// The four marker characters of script text: the card number, the frame
// (line variant) number, the frame name and the line split. They are
// program-wide: SPECIAL changes them for the rest of a validation and build,
// and every validation starts again from the defaults. Expressions, the
// label substitution and the parameter validators read them at every call.
struct TScriptMarkers {
  QChar CardNumberMark = QChar(0xA7);   // section sign
  QChar FrameNumberMark = QChar(0xB0);  // degree sign
  QChar FrameNameMark = QChar(0xB5);    // micro sign
  QChar LineSplitMark = QChar(0xB6);    // pilcrow

  void ResetMarkers() { *this = TScriptMarkers(); }
  // Card number, frame number, frame name and line split marks, in this order.
  QString MarkerString() const { return QString(CardNumberMark) + FrameNumberMark + FrameNameMark + LineSplitMark; }
};

// The one set of markers of the program (the shared data module hands it out).
TScriptMarkers& ScriptMarkers();
