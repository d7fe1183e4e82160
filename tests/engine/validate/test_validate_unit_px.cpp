// A deck written in pixels (UNIT=PX) places, sizes and measures exactly as the
// same deck written in centimetres at the DPI in force.
#include "ValidateFixture.h"
#include "foundation/u_LengthUnits.h"

using plyvane::test::ValidateTest;

namespace {

// Where a validated deck puts things: its sizes and the rectangles, in
// pixels of the card, of a few objects' left, top, width and height.
struct TPlacement {
  QSize card, canvas;
  // Page width and height, left and top margin, horizontal gap (centimetres).
  QList<double> pageCm;
  QList<TRect> rects;
};

struct PlacementCase {
  const char* what;
  QStringList pxScript, cmScript;
  // Objects written in each deck's own unit: left, top, width, height.
  QList<QStringList> pxObjects, cmObjects;
  QSize cardPixels;
};

}  // namespace

class UnitPxTest : public ValidateTest {
 protected:
  TPlacement Place(const QStringList& script, const QList<QStringList>& objects) {
    const QStringList log = Validate(script);
    EXPECT_TRUE(log.isEmpty()) << log.join(" | ").toStdString();
    deck->ComputePixelSizes();  // as the build does before its first card
    const TDeckGeometry& g = deck->Geometry;
    const TDeckPage& page = deck->Page;
    TPlacement p;
    p.card = QSize(g.CardWidthPx, g.CardHeightPx);
    p.canvas = QSize(g.CanvasWidthPx, g.CanvasHeightPx);
    p.pageCm = {page.PageWidth, page.PageHeight, page.MarginLeft.value_or(-1), page.MarginTop.value_or(-1), page.GapH};
    for (const QStringList& o : objects)
      p.rects.append(deck->OwnLine().ParamRectToPixels(QString(), o[0], o[1], o[2], o[3], 1, true));
    return p;
  }
};

TEST_F(UnitPxTest, APixelDeckPlacesAsTheSameDeckInCentimetres) {
  const PlacementCase cases[] = {
      {"DPI first: 254 DPI makes 100 pixels a centimetre",
       {"DPI=254", "UNIT=PX", "CARDSIZE=400,300", "CANVASSIZE=800,600"},
       {"DPI=254", "CARDSIZE=4,3", "CANVASSIZE=8,6"},
       {{"10", "20", "150", "75"},
        {"10%", "50%", "25%", "25%"},
        {"1in", "5mm", "50%-10", "2cm"},
        {"0", "0", "100%", "100%"}},
       {{"0.1", "0.2", "1.5", "0.75"},
        {"10%", "50%", "25%", "25%"},
        {"1in", "5mm", "50%-0.1", "2cm"},
        {"0", "0", "100%", "100%"}},
       QSize(400, 300)},
      {"DPI after UNIT",
       {"UNIT=px", "DPI=100", "CARDSIZE=200,100"},
       {"DPI=100", "CARDSIZE=200px,100px"},
       {{"10", "10", "20", "20"}, {"33.3", "12.5", "50%", "{2*5}"}},
       {{"10px", "10px", "20px", "20px"}, {"33.3px", "12.5px", "50%", "10px"}},
       QSize(200, 100)},
      {"DPI after CARDSIZE: the card was counted at the 300 DPI above it",
       {"UNIT=PX", "CARDSIZE=600,300", "DPI=100"},
       {"CARDSIZE=2in,1in", "DPI=100"},
       {{"10", "10", "20", "20"}, {"25%", "25%", "50%", "50%"}},
       {{"10px", "10px", "20px", "20px"}, {"25%", "25%", "50%", "50%"}},
       QSize(200, 100)},
      {"page, margins and gaps",
       {"DPI=200", "UNIT=PX", "CARDSIZE=500,700", "PAGE=1700,2200,PORTRAIT", "MARGINS=50,50,100,100", "GAP=20,20"},
       {"DPI=200", "UNIT=INCH", "CARDSIZE=2.5,3.5", "PAGE=8.5,11,PORTRAIT", "MARGINS=0.25,0.25,0.5,0.5", "GAP=0.1,0.1"},
       {{"1in", "100", "50%", "0.5in"}},
       {{"1", "0.5", "50%", "0.5"}},
       QSize(500, 700)},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.what);
    const TPlacement px = Place(c.pxScript, c.pxObjects);
    EXPECT_EQ(deck->Geometry.UnitCode, kUnitPx);
    const TPlacement cm = Place(c.cmScript, c.cmObjects);
    EXPECT_EQ(px.card, c.cardPixels);
    EXPECT_EQ(px.card, cm.card);
    EXPECT_EQ(px.canvas, cm.canvas);
    for (int k = 0; k < px.pageCm.size(); ++k) EXPECT_NEAR(px.pageCm[k], cm.pageCm[k], 1e-9) << "page length " << k;
    EXPECT_EQ(px.rects, cm.rects);
  }
}

// Pixels measured back (text extents, the limit counters) come out in pixels.
TEST_F(UnitPxTest, MeasuredLengthsComeBackInPixels) {
  EXPECT_TRUE(Validate({"DPI=100", "UNIT=PX", "CARDSIZE=200,100"}).isEmpty());
  deck->ComputePixelSizes();
  EXPECT_NEAR(deck->PixelsToUnitsX(50), 50, 1e-9);
  EXPECT_NEAR(deck->OwnLine().ParsePosX(QStringLiteral("25%")), 50, 1e-9);
  EXPECT_EQ(deck->UnitName(), QStringLiteral("px"));
}
