// Label functions that read the deck's frames and the card being drawn:
// call text in, text out.
#include "ValueFunctionFixture.h"
#include "engine/cardloop/u_BuildSteps.h"
#include "foundation/TRect.h"

namespace {

class QueryFunctions : public ValueFunctionTable {
 protected:
  void SetUp() override {
    ValueFunctionTable::SetUp();
    // 100 pixels to the centimetre.
    TDeckGeometry& g = deck.Geometry;
    g.CardWidth = 6;
    g.CardHeight = 9;
    g.Dpi = 254;
    g.Oversample = 1;
    g.ZoomX = g.ZoomY = 100;
    deck.ComputePixelSizes();
  }
  void Frames(const char* script) {
    Load(QString::fromUtf8(script));
    ASSERT_TRUE(engine.LabelPass(deck, 1));
  }
};

TEST_F(QueryFunctions, FrameCoordinates) {
  Frames("<A1>=1,2,3,4\n<A2>=5,6,7,8\n<B>=0,0,2,2");
  ExpectCalls({
      {"COOFRAME(A1)", "1,2,3,4"},
      {"COOFRAME(A*)", "1,2,3,4"},
      {"COOFRAMES(2,A*)", "5,6,7,8"},
      {"COOFRAMES(3,A*)", "-10,-10,-10,-10"},
      {"COOFRAMES(3,A*,PTL)", "-10,-10"},
      {"COOFRAMES(3,A*,TTL)", "-10,-10,-10,-10,-10,-10"},
      {"COOFRAMES(0,A*)", "-10,-10,-10,-10"},
      {"COOFRAMES(a*,PTL)", "1,2"},  // no number: frame 1, the argument stays in the expression
      {"COOFRAME(<Z>)", "-10,-10,-10,-10"},
  });
}

// A point of a frame takes no size: its text leaves the size out, and the
// coordinates read a missing operand as 0, so PCC is the frame's centre and
// PBR its bottom right corner wherever the text is drawn.
TEST_F(QueryFunctions, APointOfAFrameNeedsNoSize) {
  Frames("<B>=0,0,2,2");
  const struct {
    const char* call;
    double x, y;
  } cases[] = {{"COOFRAME(B,PCC)", 1, 1}, {"COOFRAME(B,PBR)", 2, 2}, {"COOFRAMES(1,B,PTC)", 1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    const QStringList xy = Call(c.call).split(u',');
    ASSERT_EQ(xy.size(), 2);
    EXPECT_DOUBLE_EQ(deck.OwnLine().ParsePosX(xy[0]), c.x) << xy[0].toStdString();
    EXPECT_DOUBLE_EQ(deck.OwnLine().ParsePosY(xy[1]), c.y) << xy[1].toStdString();
  }
}

TEST_F(QueryFunctions, TagsOfFrames) {
  Frames("<T1>=0,0,1,1\n<T2>=0,0,1,1\n<T3>=0,0,1,1");
  ExpectCalls({
      {"TAGFRAME(<T*>,a|b)", "a|b|a"},
      {"TAGFRAME(T2)", "b"},
      {"TAGFRAME(T*)", "a|b|a"},
  });
}

TEST_F(QueryFunctions, WrongCountsGiveTheirOwnResults) {
  engine.SetEngineText("2");
  ExpectFailure("COOFRAMES(1)", "", "2: Wrong function <COOFRAMES(");
  ExpectFailure("TAGFRAME(a,b,c)", "", "2: Wrong function <TAGFRAME(");
  ExpectFailure("COOICON(a,b,c,d,e,f)", ",,,", "2: Wrong function <COOICON(");
}

TEST_F(QueryFunctions, IconAreasAndTheirParts) {
  TIconAreas& icons = engine.BuildRun().Position.IconAreas;
  // Two icons of A side by side, one of B below them, one of lower-case c.
  icons.Add("A", TRect(100, 100, 200, 200));
  icons.Add("A", TRect(200, 100, 300, 200));
  icons.Add(" B ", TRect(100, 300, 150, 400));
  icons.Add("c", TRect(0, 0, 10, 10));
  icons.Add("__", TRect(0, 0, 500, 500));  // fillers are not areas
  ExpectCalls({
      {"COOICON(A)", "1,1,2,1"},
      {"COOICON(a,,100,100,2)", "2,1,1,1"},
      {"COOICON(AB)", "1,1,2,3"},
      {"COOICON(XB)", "1,3,0.5,1"},
      {"COOICON(A,CC,50)", "1.5,1.25,1,0.5"},
      {"COOICON(A,TL,50,25)", "1,1,1,0.25"},
      {"COOICON(A,TR,50,25)", "2,1,1,0.25"},
      {"COOICON(A,BC,50)", "1.5,1.5,1,0.5"},
      {"COOICON(A,BR,50,25)", "2,1.75,1,0.25"},
      {"COOICON(A,CW,50)", "1,1.25,2,0.5"},
      {"COOICON(A,HR,25)", "2.5,1,0.5,1"},
      {"COOICON(A,PCC)", "2,1.5"},
      {"COOICON(A,PBR)", "3,2"},
      {"COOICON(A,HTL)", "1,1,3,1,1,2"},
      {"COOICON(A,TBR)", "3,2,1,1.5,2,1"},
      {"COOICON(A,TTC)", "2,1,3,2,1,2"},
      {"COOICON(A,TCL)", "1,1.5,3,1,3,2"},
      {"COOICON(A,HBR)", "3,1,3,2,1,2"},
      {"COOICON(A,EB)", "1,2,3,2"},
      {"COOICON(A,ED)", "1,1,3,2"},
      {"COOICON(A,EG)", "1,2,3,1"},
      {"COOICON(A,CC,x)", "1,1,2,1"},  // a percentage that is no whole number is the whole
      {"COOICON(C)", "-999,-999,0.0000001,0.0000001"},
      {"COOICON(c,OTL)", "0,0,0.1,0.1"},  // O asks for the lower-case key
      {"COOICON(Z,PTL)", "-999,-999"},
      {"COOICON(Z,TTC)", "-999,-999,-999,-999,-999,-999"},
      {"COOICON(Z,EL)", "-999,-999,-999,-999"},
      {"COOICON(A,,100,100,3)", "-999,-999,0.0000001,0.0000001"},
      {"COOICON(__)", "-999,-999,0.0000001,0.0000001"},
  });
  icons.Clear();
  // A key of two characters is found in the text's pieces of two: XAB is
  // cut into XA and B.
  icons.Add("AB", TRect(0, 0, 100, 100));
  ExpectCalls({
      {"COOICON(A)", "-999,-999,0.0000001,0.0000001"},
      {"COOICON(XAB)", "-999,-999,0.0000001,0.0000001"},
      {"COOICON(ABX)", "0,0,1,1"},
  });
}

TEST_F(QueryFunctions, AnUnknownIconCodeIsReportedAndIgnored) {
  TIconAreas& icons = engine.BuildRun().Position.IconAreas;
  icons.Add("A", TRect(100, 100, 200, 200));
  engine.SetEngineText("6");
  EXPECT_EQ(Call("COOICON(A,XX)"), "1,1,1,1");
  EXPECT_TRUE(engine.Valid());
  ASSERT_EQ(Log().size(), 1);
  EXPECT_TRUE(Log()[0].startsWith("6: Wrong function <COOICON(")) << Log()[0].toStdString();
}

TEST_F(QueryFunctions, MeasureWalksARunOfOneColour) {
  CreateDrawBitmaps(engine.BuildRun(), deck, nullptr);
  deck.Values().Counters.CardNumber = 1;
  QImage& card = engine.BuildRun().Bitmap(engine.BuildRun().Placement.Target).Image();
  card.fill(Qt::white);
  // A red bar from x = 100 to 249 at y = 100 to 149.
  for (int y = 100; y < 150; ++y)
    for (int x = 100; x < 250; ++x) card.setPixel(x, y, qRgb(255, 0, 0));
  ExpectCalls({
      {"MEASURE(1.2,1.2,RIGHT)", "1.31"},  // from 120 to 249, the white pixel at 250 counted
      {"MEASURE(1.2,1.2, left )", "0.22"},
      {"MEASURE(1.2,1.2,up)", "0.22"},
      {"MEASURE(1.2,1.2,DOWN)", "0.31"},
      {"MEASURE(0.5,8.5,down)", "0.5"},  // to the border
      {"MEASURE(5.5,0.5,RIGHT)", "0.5"},
  });
  engine.SetEngineText("9");
  ExpectFailure("MEASURE(1,1,north)", "11north", "9: Invalid MEASURE parameter <NORTH>, only UP/RIGHT/DOWN/LEFT");
}

}  // namespace
