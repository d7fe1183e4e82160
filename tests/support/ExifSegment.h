#pragma once

#include <QByteArray>

namespace plyvane::test {

// An EXIF APP1 segment holding one Orientation entry (big-endian TIFF), to be
// put into a JPEG after its start marker.
inline QByteArray ExifOrientationSegment(int orientation) {
  QByteArray tiff("MM\0\x2A\0\0\0\x08", 8);
  tiff.append(QByteArray("\0\x01", 2));                    // one entry
  tiff.append(QByteArray("\x01\x12\0\x03\0\0\0\x01", 8));  // Orientation, SHORT, 1
  tiff.append(char(0)).append(char(orientation)).append(2, '\0');
  tiff.append(4, '\0');  // no next directory
  QByteArray seg("\xFF\xE1", 2);
  const int len = 2 + 6 + int(tiff.size());
  seg.append(char(len >> 8)).append(char(len & 0xFF)).append("Exif\0\0", 6).append(tiff);
  return seg;
}

}  // namespace plyvane::test
