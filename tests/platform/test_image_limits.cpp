// Sizes a script can ask for but no memory holds are refused with a reason
// before anything is allocated.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include "TestSupport.h"
#include "platform/ImageCodecs.h"
#include "platform/ImageRecompose.h"

namespace {

TEST(ImageLimits, RecomposingRefusesCanvasesAndPicturesBeyondMemory) {
  const QString file = QDir(plyvane::test::ScratchDir()).filePath(QStringLiteral("small.png"));
  QImage picture(2, 2, QImage::Format_ARGB32);
  picture.fill(0xFF0000FFu);
  ASSERT_TRUE(SavePng(picture, file, TPngWriteOptions()));
  struct Case {
    int canvasWidth, canvasHeight, imgWidth, imgHeight;
    const char* error;
  };
  const Case cases[] = {
      {10000000, 10000000, 0, 0, "The image rectangle is too large"},
      {100000, 100000, 0, 0, "The image rectangle is too large"},
      {40, 40, 10000000, 10000000, "The image size is too large"},
      {40, 40, 2000000000, 1, "The image size is too large"},
  };
  for (const Case& c : cases) {
    TRecomposeSpec spec;
    spec.file = file;
    spec.canvasWidth = c.canvasWidth;
    spec.canvasHeight = c.canvasHeight;
    spec.imgWidth = c.imgWidth;
    spec.imgHeight = c.imgHeight;
    spec.minusLocX = spec.minusLocY = -50;
    spec.tempPrefix = QDir(plyvane::test::ScratchDir()).filePath(QStringLiteral("limit_"));
    QString written;
    const TBitmapResult r = LoadImageForCard(spec, written);
    EXPECT_FALSE(r.ok) << c.canvasWidth << " x " << c.canvasHeight;
    EXPECT_EQ(r.error, QString::fromLatin1(c.error));
    EXPECT_TRUE(written.isEmpty());
  }
}

}  // namespace
