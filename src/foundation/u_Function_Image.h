#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include "TRect.h"
#include "u_TColor.h"

// Files, images and desktop queries shared by the engine, the deck and the
// windows.

// True when ext names the reference type: ".jpg" also matches ".jpeg" and
// ".tif" also ".tiff"; otherwise the two must be equal (case counts).
bool SameImageExt(const QString& ext, const QString& reference);
// Full paths of the ordinary, visible files of the folder whose names end in
// the suffix (compared ignoring case, as scripts written elsewhere name them),
// in name order; subfolders are not searched.
QStringList ListFilesBySuffix(const QString& folder, const QString& suffix);
// The file's modification time as an 18-digit DateTimeStamp; empty when the
// file does not exist.
QString FileDateStamp(const QString& path);
// The local time as yyyyMMddHHmmsszzz (17 digits for a four-digit year).
QString TimestampNow();

// True when the text holds a hexadecimal character reference ("&#x").
bool HasHexEntity(const QString& text);
// Every "&#x...;" replaced by the UTF-16 code unit of its value (low 16 bits),
// starting over from the beginning after each replacement. A reference whose
// digits are not hexadecimal is kept as text.
QString DecodeHexEntitiesWide(const QString& text);
// Moves the file to the target name, creating the target's folders and
// replacing a file already there. False when the target has no folder part,
// the folders cannot be made or the move fails.
bool MoveFileToWide(const QString& source, const QString& target);

// The QR code of the text (byte mode, Latin-1 bytes, error correction level
// L) as an opaque bitmap (Format_RGB32) of one pixel per module, with
// `quietZone` light modules (0..100) on every side. A null image when the
// text cannot be encoded.
QImage QrCodeBitmap(const QString& text, int quietZone, TColor dark, TColor light);
// On a bitmap without alpha, every pixel of columns left..right-1 and rows
// top..bottom-1 inside it whose colour differs from `keep` becomes `color`;
// bitmaps with alpha are left alone.
void RecolorExcept(QImage& bitmap, int left, int top, int right, int bottom, TColor keep, TColor color);
// The CSS declaration of a gradient written as colour stops with an optional
// "@angle" and "@second angle": linear for 0..359, radial circle for 360,
// radial for 361, conic for 364, otherwise the first colour alone.
QString CssGradientText(const QString& spec, bool asRgba, int opacity);

// The primary screen without panels (pixels); empty without a screen.
TRect DesktopWorkArea();
// The headless browser the HTML engines 2 and 3 run by default: the path of an
// installed Chromium (or Chrome), empty when there is none.
QString ChromeExePath();
