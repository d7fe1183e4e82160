#include <QTemporaryDir>
#include <cmath>

#include "LabelPassFixture.h"
#include "foundation/u_Function_Picture.h"

namespace {

// A red picture of 600 x 600 pixels at 300 dpi: 5.08 cm when printed.
QImage FrameMosaicPicture() {
  QImage picture(600, 600, QImage::Format_RGB32);
  picture.fill(Qt::red);
  picture.setDotsPerMeterX(11811);
  picture.setDotsPerMeterY(11811);
  return picture;
}

class FrameFunctions : public LabelPassFixture {
 protected:
  void SetUp() override {
    LabelPassFixture::SetUp();
    Load(QString());
  }
  // The value a label [name] gets from the text.
  QString Run(const QString& text, const QString& label = QStringLiteral("[B]")) {
    return engine.FrameFunctions(deck, label, text);
  }
  // The value of a call that stands alone, without the quotes a value with
  // commas gets.
  QString Value(const QString& text, const QString& label = QStringLiteral("[B]")) {
    QString v = Run(text, label);
    if (v.size() >= 2 && v.startsWith(u'"') && v.endsWith(u'"')) v = v.mid(1, v.size() - 2);
    return v;
  }
  QStringList Names() const { return deck.Frames.NameList(); }
  QStringList Coords() const { return deck.Frames.CoordList(); }
  QString CoordsOf(const QString& name) const {
    const int i = deck.Frames.IndexOfName(name);
    return i < 0 ? QString() : deck.Frames.GetFrame(i).CoordText();
  }
  int CountNamed(const QString& name) const { return int(Names().count(u'<' + name.toUpper() + u'>')); }
  QPointF Centre(const QString& name) const {
    const TFloatRect r = ParseFloatRect(CoordsOf(name));
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
};

// ---- Common handling ----

TEST_F(FrameFunctions, CallsAreFoundReplacedAndLeftAloneAsTheRulesSay) {
  // Two calls, both replaced in place, left to right.
  EXPECT_EQ(Run("FRAMEBAR(0,0,1,0,1,1,2) FRAMEBAR(0,0,0,0,1,1,1)"), "\"-0.5,-0.5,1,1|0.5,-0.5,1,1\" \"-0.5,-0.5,1,1\"");
  // A parenthesised expression before the call: the call still ends at its
  // own ")", and the rest of the value stays.
  Load(QString());
  EXPECT_EQ(Run("(1) FRAMEBAR(0,0,0,0,1,1,1) (2)"), "(1) \"-0.5,-0.5,1,1\" (2)");
  // A call that starts the value with "<" as its first parameter stays.
  Load(QString());
  EXPECT_EQ(Run("FRAMEBOX(<a>,0,1,1,1,1)>"), "FRAMEBOX(<a>,0,1,1,1,1)>");
  EXPECT_EQ(deck.Frames.Count(), 0);
  // Without a frame function the value is unchanged.
  EXPECT_EQ(Run("just (text)"), "just (text)");
  // A result that holds a call of the same function is not run again.
  const int before = int(Log().size());
  EXPECT_EQ(Run("FRAMESUB(FRAMESUB,(a,b))"), "FRAMESUB(ab)");
  EXPECT_EQ(int(Log().size()), before + 1);
  engine.SetValid(true);
  shown.ClearLines();
  // A call without its ")" is left as written.
  EXPECT_EQ(Run("FRAMEBAR(0,0,1"), "FRAMEBAR(0,0,1");
  EXPECT_TRUE(Log().isEmpty()) << Log().join('\n').toStdString();
}

TEST_F(FrameFunctions, WrongCountsAndFlagsAreReported) {
  engine.SetEngineText("4");
  EXPECT_EQ(Run("FRAMECLOCK(0,0,4,4,1,1,8,0,100,0)"), "004411801000");
  EXPECT_EQ(Log().last(),
            "4: Wrong function <FRAMECLOCK(pos x, pos y, width, height, frame width, frame height, number{, angle, "
            "zoom, start, end, factor, flags ILRSP})> : FRAMECLOCK(0,0,4,4,1,1,8,0,100,0)");
  EXPECT_FALSE(engine.Valid());

  // A pattern in the call ("*" or "?") changes nothing: the message comes.
  for (const QString& value : {QStringLiteral("FRAMETRANS(a*,1,2,3)"), QStringLiteral("FRAMEPATTERN(g?,pair)"),
                               QStringLiteral("FRAMEMAZE(g*,0,3)")}) {
    engine.SetValid(true);
    Run(value);
    const QString name = value.left(value.indexOf(u'('));
    EXPECT_TRUE(Log().last().startsWith("4: Wrong function <" + name + "(")) << value.toStdString();
    EXPECT_TRUE(Log().last().endsWith("> : " + value)) << value.toStdString();
    EXPECT_FALSE(engine.Valid()) << value.toStdString();
  }

  engine.SetValid(true);
  EXPECT_EQ(Run("FRAMEBOX(0,0,2,2,1,1,cz)"), "002211cz");
  EXPECT_EQ(Log().last(), "4: Invalid FRAMEBOX flags <CZ>, only L/N/P/C/E/R/./-/_/W/B are accepted");
  EXPECT_EQ(deck.Frames.Count(), 0);
  // Flags in lower case are accepted.
  engine.SetValid(true);
  Run("FRAMEBOX(0,0,2,1,1,1,n)");
  EXPECT_TRUE(engine.Valid());
  EXPECT_EQ(Names(), QStringList({"<B1>", "<B2>"}));
}

TEST_F(FrameFunctions, ASlashInTheLabelNameReplacesTheGroupsFrames) {
  engine.DefineFrame(deck, "<GRP>", QString(), true, "9,9,9,9");
  engine.DefineFrame(deck, "<cell1>", QString(), true, "0,0,1,1");
  engine.DefineFrame(deck, "<cell2>", QString(), true, "1,0,1,1");
  Run("FRAMELIST(cell*)", "[grp/]");
  EXPECT_EQ(Names(), QStringList({"<CELL1>", "<CELL2>", "<GRP>", "<GRP>"}));
  EXPECT_EQ(Coords().mid(2), QStringList({"0,0,1,1", "1,0,1,1"}));
}

TEST_F(FrameFunctions, FramesPerCallAreBounded) {
  engine.SetEngineText("2");
  EXPECT_EQ(Run("FRAMEBOX(0,0,1000,1000,0.001,0.001)"), "00100010000.0010.001");
  EXPECT_EQ(Log().last(), "2: FRAMEBOX would make more than 100000 frames, none made");
  Run("FRAMECLOCK(0,0,4,4,1,1,5000000)");
  EXPECT_EQ(Log().last(), "2: FRAMECLOCK would make more than 100000 frames, none made");
  Run("FRAMEHEX(0,0,1000,1000,0.001)");
  EXPECT_EQ(Log().last(), "2: FRAMEHEX would make more than 100000 frames, none made");
  Run("FRAMEMAZE(e*,1000,1000)");
  EXPECT_EQ(Log().last(), "2: FRAMEMAZE would make more than 100000 frames, none made");
  EXPECT_EQ(deck.Frames.Count(), 0);
}

// ---- Grid frames ----

TEST_F(FrameFunctions, FrameBoxNamesCellsByColumnAndRow) {
  const QString result = Value("FRAMEBOX(0,0,4,3,1,1,C_)");
  EXPECT_EQ(deck.Frames.Count(), 12);
  EXPECT_EQ(Names().first(), "<B1_1>");
  EXPECT_EQ(Names()[4], "<B1_2>");
  EXPECT_EQ(Names().last(), "<B4_3>");
  EXPECT_EQ(CoordsOf("B1_2"), "0,1,1,1");
  EXPECT_EQ(result.split('|').size(), 12);
  EXPECT_TRUE(result.startsWith("0,0,1,1|1,0,1,1|"));

  // C without a separator pads both numbers to one width.
  Load(QString());
  Run("FRAMEBOX(0,0,10,10,1,1,C)");
  EXPECT_EQ(Names().first(), "<B0101>");
  EXPECT_EQ(Names().last(), "<B1010>");

  // Letters, numbers padded to the count, rows from the bottom.
  const struct {
    const char* flags;
    const char* first;
    const char* last;
  } naming[] = {{"L", "<BA>", "<BF>"}, {"P", "<B01>", "<B06>"}, {"E", "<BA1>", "<BC2>"}, {"R", "<BA2>", "<BC1>"}};
  for (const auto& n : naming) {
    Load(QString());
    Run(QStringLiteral("FRAMEBOX(0,0,3,2,1,1,%1)").arg(n.flags));
    EXPECT_EQ(Names().first(), n.first) << n.flags;
    EXPECT_EQ(Names().last(), n.last) << n.flags;
  }
}

TEST_F(FrameFunctions, FrameBoxChessboardAreaFitAndPercentCells) {
  Run("FRAMEBOX(0,0,3,3,1,1,WN)");
  EXPECT_EQ(Names(), QStringList({"<B1>", "<B3>", "<B5>", "<B7>", "<B9>"}));
  EXPECT_EQ(CoordsOf("B5"), "1,1,1,1");
  Load(QString());
  Run("FRAMEBOX(0,0,3,3,1,1,BN)");
  EXPECT_EQ(Names(), QStringList({"<B2>", "<B4>", "<B6>", "<B8>"}));
  // Even rows keep the board alternating.
  Load(QString());
  Run("FRAMEBOX(0,0,4,2,1,1,WN)");
  EXPECT_EQ(Names(), QStringList({"<B1>", "<B3>", "<B6>", "<B8>"}));

  Load(QString());
  Run("FRAMEBOX(0,0,6,1,50%%,1)");
  EXPECT_EQ(Coords(), QStringList({"0,0,3,1", "3,0,3,1"}));
  Load(QString());
  Run("FRAMEBOX(0,0,2.9999999995,1,1,1)");
  EXPECT_EQ(deck.Frames.Count(), 3);
  Load(QString());
  Run("FRAMEBOX(0,0,2.99999,1,1,1)");
  EXPECT_EQ(deck.Frames.Count(), 2);
}

TEST_F(FrameFunctions, FrameBoxAgainAddsOrRewrites) {
  Run("FRAMEBOX(0,0,2,1,1,1)");
  Run("FRAMEBOX(0,0,2,1,1,1)");
  // Without a naming letter the frame equal to the first is not added again.
  EXPECT_EQ(Coords(), QStringList({"0,0,1,1", "1,0,1,1", "1,0,1,1"}));
  Load(QString());
  Run("FRAMEBOX(0,0,2,1,1,1,N)");
  Run("FRAMEBOX(0,0,2,1,1,1,N,50)");
  EXPECT_EQ(Coords(), QStringList({"0.25,0.25,0.5,0.5", "1.25,0.25,0.5,0.5"}));
}

TEST_F(FrameFunctions, ZeroCellsAndHexSizesAreRefused) {
  engine.SetEngineText("3");
  Run("FRAMEBOX(0,0,4,4,0,1)");
  EXPECT_EQ(Log().last(), "3: The FRAMEBOX frame width and height must be greater than zero");
  for (const char* call : {"FRAMEHEX(0,0,4,4,0)", "FRAMEHEX(0,0,4,4,-1)"}) {
    Run(call);
    EXPECT_EQ(Log().last(), "3: The hex size must be greater than zero") << call;
  }
  Run("FRAMEHEX(0,0,4,4,1,,100,100,0)");
  EXPECT_EQ(Log().last(), "3: The hex scale must be greater than zero");
  EXPECT_EQ(deck.Frames.Count(), 0);
  EXPECT_FALSE(engine.Valid());
}

TEST_F(FrameFunctions, FrameHexLayouts) {
  // Columns of flat-topped hexes of size 1: column step 1.5, rows sqrt(3).
  Run("FRAMEHEX(0,0,5,6,1,C_)");
  EXPECT_EQ(CoordsOf("B1_1"), "0,-0.133974596215561,2,2");
  const QPointF c11 = Centre("B1_1"), c21 = Centre("B2_1"), c12 = Centre("B1_2");
  EXPECT_NEAR(c21.x() - c11.x(), 1.5, 1e-9);
  EXPECT_NEAR(c21.y() - c11.y(), std::sqrt(3.0) / 2, 1e-9);  // every other column is shifted down
  EXPECT_NEAR(c12.y() - c11.y(), std::sqrt(3.0), 1e-9);

  // F: the size parameter is the number of hexes in a column.
  Load(QString());
  Run("FRAMEHEX(0,0,10,6,3,FC_)");
  EXPECT_EQ(CountNamed("B1_3"), 1);
  EXPECT_EQ(CountNamed("B1_4"), 0);

  // T leaves the shifted columns one frame short in the last row.
  Load(QString());
  Run("FRAMEHEX(0,0,5,5.5,1,C_)");
  const int full = CountNamed("B1_3") + CountNamed("B2_3");
  EXPECT_EQ(full, 2);
  Load(QString());
  Run("FRAMEHEX(0,0,5,5.5,1,C_T)");
  EXPECT_EQ(CountNamed("B1_3"), 1);
  EXPECT_EQ(CountNamed("B2_3"), 0);

  // 2 with S: the first column is shifted and carries odd row values.
  Load(QString());
  Run("FRAMEHEX(0,0,5,6,1,2_S)");
  EXPECT_EQ(Names().first(), "<B1_3>");
  EXPECT_EQ(Names()[1], "<B2_2>");

  // X wins over A: the tiled layout, rows touching at corners.
  Load(QString());
  Run("FRAMEHEX(0,0,6,6,1,XAC_)");
  EXPECT_NEAR(Centre("B2_1").x() - Centre("B1_1").x(), 2, 1e-9);
  EXPECT_NEAR(Centre("B1_2").x() - Centre("B1_1").x(), 1, 1e-9);
  // A: rows of pointy hexes, every other row shifted right.
  Load(QString());
  Run("FRAMEHEX(0,0,6,6,1,AC_)");
  EXPECT_NEAR(Centre("B2_1").x() - Centre("B1_1").x(), std::sqrt(3.0), 1e-9);
  EXPECT_NEAR(Centre("B1_2").x() - Centre("B1_1").x(), std::sqrt(3.0) / 2, 1e-9);
  EXPECT_NEAR(Centre("B1_2").y() - Centre("B1_1").y(), 1.5, 1e-9);
  // I: the square inside each hexagon.
  Load(QString());
  Run("FRAMEHEX(0,0,2,2,1,I)");
  const TFloatRect inner = ParseFloatRect(Coords().first());
  EXPECT_NEAR(inner.width, std::sqrt(3.0), 1e-9);
}

TEST_F(FrameFunctions, FramePatternTilesABasePattern) {
  Run("FRAMEBOX(0,0,4,2,1,1,C_)", "[G]");
  // The base pattern: the first two cells of the top row; keep the first.
  Run("FRAMELIST(G1_1,G2_1)", "[P]");
  Run("FRAMELIST(G1_1)", "[K]");
  Run("FRAMEPATTERN(<G*>,<P>,<K>,N)", "[T]");
  EXPECT_EQ(Label("[T_COUNT]"), "4");
  // Each tile keeps its first cell: columns 1 and 3 of both rows.
  EXPECT_EQ(Coords().mid(11), QStringList({"0,0,1,1", "2,0,1,1", "0,1,1,1", "2,1,1,1"}));
  EXPECT_EQ(Names().mid(11), QStringList({"<T1>", "<T2>", "<T3>", "<T4>"}));
  EXPECT_EQ(deck.Frames.FrameGroup("T3"), "T3");
}

// ---- Frames along lines and curves ----

TEST_F(FrameFunctions, FrameClockOnACircle) {
  Run("FRAMECLOCK(0,0,4,4,1,1,8)");
  EXPECT_EQ(Names(), QStringList({"<B1>", "<B2>", "<B3>", "<B4>", "<B5>", "<B6>", "<B7>", "<B8>"}));
  EXPECT_EQ(Label("[B_ANG]"), "45|90|135|180|225|270|315|360");
  EXPECT_EQ(CoordsOf("B2"), "3.5,1.5,1,1");
  EXPECT_EQ(CoordsOf("B8"), "1.5,-0.5,1,1");
  EXPECT_NEAR(Centre("B1").x(), 2 + 2 * std::sqrt(0.5), 1e-9);
  EXPECT_NEAR(Centre("B1").y(), 2 - 2 * std::sqrt(0.5), 1e-9);
}

TEST_F(FrameFunctions, FrameClockArcsAndSpirals) {
  // An arc from the top: numbered from the frame at the top, defined first.
  Run("FRAMECLOCK(0,0,4,4,1,1,8,0,100,0,180)");
  EXPECT_EQ(Names(), QStringList({"<B1>", "<B2>", "<B3>", "<B4>", "<B5>"}));
  EXPECT_EQ(CoordsOf("B1"), "1.5,-0.5,1,1");
  Load(QString());
  Run("FRAMECLOCK(0,0,4,4,1,1,4,0,100,0,90)");
  EXPECT_EQ(Names(), QStringList({"<B1>", "<B2>"}));
  EXPECT_EQ(CoordsOf("B2"), "3.5,1.5,1,1");
  // Across the top: 270 to 90.
  Load(QString());
  Run("FRAMECLOCK(0,0,4,4,1,1,8,0,100,270,90)");
  EXPECT_EQ(Label("[B_ANG]"), "45|90|270|315|360");
  // A logarithmic spiral starts on the centre.
  Load(QString());
  Run("FRAMECLOCK(0,0,4,4,1,1,4,0,100,0,360,2,L)");
  EXPECT_EQ(CoordsOf("B1"), "1.5,1.5,1,1");
  EXPECT_NEAR(Centre("B4").y(), 2 - 4, 1e-9);  // the top of the ellipse scaled by 2
  // A spirograph (R 2, r 1, d 1): the last point at (R + r - d, 0) from the
  // centre, turned by the angle.
  Load(QString());
  Run("FRAMECLOCK(0,0,4,4,1,1,4,0,100,2,1,1,S)");
  EXPECT_EQ(CoordsOf("B4"), "3.5,1.5,1,1");
  Load(QString());
  Run("FRAMECLOCK(0,0,4,4,1,1,4,90,100,2,1,1,S)");
  EXPECT_EQ(CoordsOf("B4"), "1.5,3.5,1,1");
}

TEST_F(FrameFunctions, CurveCountsThatWouldDivideByZeroAreReported) {
  engine.SetEngineText("6");
  const char* calls[] = {
      "FRAMECLOCK(0,0,4,4,1,1,1,0,100,0,360,2,L)",  // ln 1 = 0
      "FRAMECLOCK(0,0,4,4,1,1,0)",
      "FRAMECLOCK(0,0,4,4,1,1,-3)",
      "FRAMECLOCK(0,0,4,4,1,1,8,0,100,5,0,1,S)",  // a spirograph with r = 0
      "FRAMEBEZIER(0,0,1,0,2,0,3,0,1,1,1,100,AUTO)",
  };
  for (const char* call : calls) {
    Run(call);
    EXPECT_TRUE(Log().last().startsWith("6: Wrong function <")) << call;
  }
  EXPECT_EQ(deck.Frames.Count(), 0);
  Run("FRAMEBAR(0,0,1,1,1,1,x)");
  EXPECT_EQ(Log().last(), "6: Invalid FRAMEBAR number parameter: x");
  Run("FRAMECLOCK(0,0,4,4,1,1,x)");
  EXPECT_EQ(Log().last(), "6: Invalid FRAMECLOCK number parameter: x");
}

TEST_F(FrameFunctions, FrameBarAndBezier) {
  EXPECT_EQ(Value("FRAMEBAR(0,0,4,0,2,2,3,100|50)"), "-1,-1,2,2|1.5,-0.5,1,1|3,-1,2,2");
  EXPECT_EQ(Run("FRAMEBAR(0,0,4,0,2,2,0)"), "");
  // A straight "curve": the schema picks start, middle and end.
  Load(QString());
  Run("FRAMEBEZIER(0,0,1,0,3,0,4,0,2,2,3,100,0-50-100)");
  ASSERT_EQ(deck.Frames.Count(), 3);
  EXPECT_NEAR(Centre("B1").x(), 0, 1e-9);
  EXPECT_NEAR(Centre("B3").x(), 4, 1e-9);
  EXPECT_EQ(Label("[B_ANG]"), "0|0|0");
  Load(QString());
  Run("FRAMEBEZIER(0,0,1,0,3,0,4,0,2,2,5,100,AUTO)");
  EXPECT_EQ(deck.Frames.Count(), 5);
  Load(QString());
  Run("FRAMEBEZIER(0,0,1,0,3,0,4,0,2,2,3)");
  EXPECT_EQ(deck.Frames.Count(), 3);
  EXPECT_NEAR(Centre("B3").x(), 4, 1e-9);
}

// ---- Frame lists and set operations ----

class FrameSets : public FrameFunctions {
 protected:
  void SetUp() override {
    FrameFunctions::SetUp();
    Run("FRAMEBOX(0,0,3,2,1,1,N)", "[b]");  // b1..b6, row by row
  }
  QStringList Made(const QString& name) const {
    QStringList out;
    for (int i = 0; i < deck.Frames.Count(); ++i)
      if (deck.Frames.GetFrame(i).Name() == name.toUpper()) out.append(deck.Frames.GetFrame(i).CoordText());
    return out;
  }
};

TEST_F(FrameSets, FrameListOrdersAndSelects) {
  const struct {
    const char* call;
    const char* cells;  // grid numbers of the listed frames, in order
  } cases[] = {
      {"FRAMELIST(b*)", "123456"}, {"FRAMELIST($b*)", "123654"}, {"FRAMELIST(-b*)", "654321"},
      {"FRAMELIST(b*&2)", "246"},  {"FRAMELIST(%b*)", "142536"}, {"FRAMELIST(b2..b4)", "234"},
      {"FRAMELIST(b5..b1)", ""},
  };
  for (const auto& c : cases) {
    deck.Frames.DeleteFramesByName("L");
    const QString result = Value(c.call, "[L]");
    QString cells;
    for (const QString& coords : Made("L")) {
      const TFloatRect r = ParseFloatRect(coords);
      cells += QString::number(int(r.y) * 3 + int(r.x) + 1);
    }
    EXPECT_EQ(cells, c.cells) << c.call;
    EXPECT_EQ(result, Made("L").join('|')) << c.call;
  }
  Run("FRAMELIST(+b?,+b5)", "[n]");
  EXPECT_EQ(CountNamed("N1"), 2);
  EXPECT_EQ(CountNamed("N2"), 1);
}

TEST_F(FrameSets, CountSubMeldNetAndTrans) {
  EXPECT_EQ(Run("FRAMECOUNT(b*,b1)"), "7");
  // A root in the source name is replaced by the label's name.
  Run("FRAMETRANS(b3,0,1,0,0,S,0,B)", "[c]");
  EXPECT_EQ(Made("C3"), QStringList({"2,1,1,1"}));

  Run("FRAMEBOX(1,0,2,2,1,1)", "[inner]");
  Run("FRAMESUB(b*,inner)", "[rest]");
  EXPECT_EQ(Made("REST"), QStringList({"0,0,1,1", "0,1,1,1"}));

  Run("FRAMEMELD(b1,b5)", "[m]");
  EXPECT_EQ(Made("M"), QStringList({"0,0,2,2"}));
  // Centres (0.5, 0.5) and (1.5, 1.5): mean (1, 1), each sqrt(0.5) away.
  // r = 2 sqrt(0.5), rounded to 8 decimals.
  EXPECT_EQ(Made("M_AVG"), QStringList({"-0.41421356,-0.41421356,2.82842712,2.82842712"}));
  // A single frame is its own meld and average.
  Run("FRAMEMELD(b2)", "[one]");
  EXPECT_EQ(Made("ONE"), QStringList({"1,0,1,1"}));
  EXPECT_EQ(Made("ONE_AVG"), QStringList({"1,0,1,1"}));

  // Links within a distance band, one quadrant only.
  Run("FRAMELIST(b1,b2,b4)", "[s]");
  Run("FRAMENET(s,s,0,1.2)", "[net]");
  EXPECT_EQ(Made("NET").size(), 4);  // 1-2, 2-1, 1-4, 4-1; 2-4 is too far
  Run("FRAMENET(s,s,0,1.2,1)", "[q1]");
  // Only the links that go right and up (or level) from their start.
  EXPECT_EQ(Made("Q1"), QStringList({"0.5,0.5,1,0", "0.5,1.5,0,-1"}));

  Run("FRAMETRANS(s,0.5,0)", "[t]");
  EXPECT_EQ(Made("T"), QStringList({"0.5,0,1,1", "1.5,0,1,1", "0.5,1,1,1"}));
  Run("FRAMETRANS(b1,0,0,2,0,H)", "[h]");
  EXPECT_EQ(Made("H"), QStringList({"3,0,1,1"}));  // mirrored about x = 2
  Run("FRAMETRANS(b1,0,0,0,0,R,90)", "[rot]");
  EXPECT_EQ(Made("ROT"), QStringList({"-1,0,1,1"}));
  // Two letters at once: frames of zero size.
  Run("FRAMETRANS(b1,0,0,0,0,HV)", "[z]");
  EXPECT_EQ(Made("Z"), QStringList({"0,0,0,0"}));
  EXPECT_TRUE(Log().isEmpty()) << Log().join('\n').toStdString();
  // A wrong letter is reported, and the frames are made all the same.
  engine.SetEngineText("5");
  Run("FRAMETRANS(b1,0,0,0,0,X)", "[x]");
  EXPECT_EQ(Log().last(), "5: Invalid FRAMETRANS flags <X>, only S/C/H/V/M/R are accepted");
  EXPECT_EQ(Made("X"), QStringList({"0,0,0,0"}));
}

// ---- Edge frames and mazes ----

TEST_F(FrameFunctions, FramePerEdges) {
  Run("FRAMEBOX(0,0,2,1,1,1,C_)", "[g]");
  const struct {
    const char* call;
    int edges;
  } cases[] = {
      {"FRAMEPER(g*,0.1)", 7}, {"FRAMEPER(g*,0.1,E)", 6}, {"FRAMEPER(g*,0.1,N)", 8}, {"FRAMEPER(g*,0.1,13)", 4}};
  for (const auto& c : cases) {
    const int before = deck.Frames.Count();
    Run(c.call, "[e]");
    EXPECT_EQ(deck.Frames.Count() - before, c.edges) << c.call;
    deck.Frames.DeleteFramesByName("E");
    for (const char* n : {"G1_1N", "G1_1E", "G1_1S", "G1_1W", "G2_1N", "G2_1E", "G2_1S", "G2_1W"})
      deck.Frames.DeleteFramesByName(n);
  }
  Run("FRAMEPER(g*,0.1)", "[e]");
  // Row of centres by row of centres: two tops, three verticals, two bottoms.
  EXPECT_EQ(Coords().mid(2),
            QStringList({"-0.05,-0.05,1.1,0.1", "0.95,-0.05,1.1,0.1", "-0.05,-0.05,0.1,1.1", "0.95,-0.05,0.1,1.1",
                         "1.95,-0.05,0.1,1.1", "-0.05,0.95,1.1,0.1", "0.95,0.95,1.1,0.1"}));
  Run("FRAMEPER(g*,0.1,N)", "[n]");
  EXPECT_EQ(CountNamed("G1_1E"), 1);
  EXPECT_EQ(CountNamed("G2_1W"), 1);
  engine.SetEngineText("7");
  Run("FRAMEPER(g*,0.1,VX)", "[x]");
  EXPECT_EQ(Log().last(), "7: Invalid FRAMEPER flags <X>, only 1/2/3/4/V/N/E are accepted");
}

class FrameMazes : public FrameFunctions {
 protected:
  // A grid of cols x rows cells of 1 and its edge list.
  void Grid(int cols, int rows) {
    Run(QStringLiteral("FRAMEBOX(0,0,%1,%2,1,1)").arg(cols).arg(rows), "[cell]");
    Run("FRAMEPER(cell,0.1)", "[edge]");
  }
  QStringList Group(const QString& name) const {
    QStringList out;
    for (int i = 0; i < deck.Frames.Count(); ++i)
      if (deck.Frames.GetFrame(i).Name() == name) out.append(deck.Frames.GetFrame(i).CoordText());
    return out;
  }
};

TEST_F(FrameMazes, ASeededMazeIsTheSameEveryRun) {
  Grid(6, 5);
  const int base = deck.Frames.Count();
  ProgramRandom().SetSeed(42);
  Run("FRAMEMAZE(edge,6,5,0,0,SM)", "[m]");
  QStringList first;
  for (int i = base; i < deck.Frames.Count(); ++i)
    first << deck.Frames.GetFrame(i).Name() + deck.Frames.GetFrame(i).CoordText();
  for (int i = deck.Frames.Count() - 1; i >= base; --i) deck.Frames.DeleteFrame(i);
  ProgramRandom().SetSeed(42);
  Run("FRAMEMAZE(edge,6,5,0,0,SM)", "[m]");
  QStringList second;
  for (int i = base; i < deck.Frames.Count(); ++i)
    second << deck.Frames.GetFrame(i).Name() + deck.Frames.GetFrame(i).CoordText();
  EXPECT_EQ(first, second);

  // A tree over 30 cells has 29 open walls: 71 wall segments - 29 remain.
  EXPECT_EQ(Group("M").size(), 71 - 29);
  EXPECT_EQ(Group("MMAP").size(), 30);
  EXPECT_EQ(Group("MMAP").first(), Group("MSTART").first());
  const QStringList solution = Group("MSOLUTION");
  ASSERT_FALSE(solution.isEmpty());
  EXPECT_EQ(solution.first(), Group("MSTART").first());
  EXPECT_EQ(solution.last(), Group("MEND").first());
  // A cell is the open space between its walls.
  EXPECT_EQ(Group("MSTART").first().split(',').mid(2), QStringList({"0.9", "0.9"}));
}

TEST_F(FrameMazes, ExitsStartsAndBadParameters) {
  Grid(4, 3);
  Run("FRAMEMAZE(edge,4,3,2,1,E)", "[m]");
  // The start on row 1 leaves through its top edge.
  EXPECT_EQ(Group("MSTARTEDGE"), QStringList({"0.95,-0.05,1.1,0.1"}));
  EXPECT_EQ(Group("MENDEDGE").size(), 1);

  engine.SetEngineText("8");
  Run("FRAMEMAZE(edge,0,3)", "[w]");
  EXPECT_TRUE(Log().last().startsWith("8: Wrong function <FRAMEMAZE(frames, width, height"));
  Run("FRAMEMAZE(edge,4,3,0,0,X)", "[x]");
  EXPECT_EQ(Log().last(), "8: Invalid FRAMEMAZE flags <X>, only S/M/E are accepted");
  EXPECT_FALSE(Group("XSTART").isEmpty());
  EXPECT_TRUE(Group("XSOLUTION").isEmpty());
}

TEST_F(FrameMazes, AShapeMasksCellsAndAnUnusableStartFallsBack) {
  Grid(3, 1);
  // Only the cells under the shape frames' centres take part: 1 and 3 of a
  // row of three, which cannot reach each other.
  engine.DefineFrame(deck, "<shape>", QString(), true, "0,0,1,1");
  engine.DefineFrame(deck, "<shape>", QString(), true, "2,0,1,1");
  Run("FRAMEMAZE(edge,3,1,2,1,M,shape)", "[m]");
  // The start given on the excluded middle cell moves to the first usable one.
  EXPECT_EQ(Group("MSTART"), QStringList({"0.05,0.05,0.9,0.9"}));
  EXPECT_TRUE(Group("MEND").isEmpty());
  EXPECT_EQ(Group("MMAP").size(), 1);
}

// ---- Image-driven frames and grid shapes ----

TEST_F(FrameFunctions, FrameImageKeepsFramesOverTheColour) {
  QTemporaryDir dir;
  QImage map(40, 20, QImage::Format_RGB32);
  map.fill(Qt::white);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 15; ++x) map.setPixel(x, y, qRgb(0, 0, 0));
  // The picture lies in a folder of the script's, named relative to it.
  ASSERT_TRUE(QDir(dir.path()).mkpath("maps"));
  ASSERT_TRUE(map.save(dir.filePath("maps/map.png")));
  deck.WorkFolder = dir.path() + u'/';
  Run("FRAMEBOX(0,0,4,2,1,1,N)", "[g]");
  Run("FRAMEIMAGE(g*,\"maps/map.png\",#000000,0,50)", "[land]");
  // Cells are 10 px wide: columns 1 and 2 are at least half black (cell 2
  // is exactly half).
  QStringList kept;
  for (int i = 0; i < deck.Frames.Count(); ++i)
    if (deck.Frames.GetFrame(i).Name() == "LAND") kept << deck.Frames.GetFrame(i).CoordText();
  EXPECT_EQ(kept, QStringList({"0,0,1,1", "1,0,1,1", "0,1,1,1", "1,1,1,1"}));

  engine.SetEngineText("9");
  Run("FRAMEIMAGE(g*,nothere.png,#000000)", "[x]");
  EXPECT_EQ(Log().last(), "9: Missing image file <nothere.png>");
}

TEST_F(FrameFunctions, FrameMosaicPacksAFolderPageAfterPage) {
  QTemporaryDir dir;
  const QImage picture = FrameMosaicPicture();
  for (const char* name : {"a.png", "b.png", "c.jpg"}) ASSERT_TRUE(picture.save(dir.filePath(name)));
  ASSERT_TRUE(QFile(dir.filePath("notes.txt")).open(QIODevice::WriteOnly));
  deck.Geometry.Dpi = 300;
  const QString folder = dir.path();

  // One picture fills the 5.08 cm rectangle: three pages, and page 2 holds
  // the second picture under its number over all pages.
  EXPECT_EQ(Value(QStringLiteral("FRAMEMOSAIC(%1,1,2,5.08,5.08,2)").arg(folder), "[m]"), "1,2,5.08,5.08");
  EXPECT_EQ(deck.OwnLine().GetLabelValue("[MPAGES]"), "3");
  EXPECT_EQ(Names(), QStringList({"<M2>"}));
  EXPECT_EQ(CoordsOf("M2"), "1,2,5.08,5.08");

  // At half size four fit where one did: everything on page 1, in rows.
  Load(QString());
  deck.Geometry.Dpi = 300;
  Run(QStringLiteral("FRAMEMOSAIC(%1,0,0,5.08,5.08,1,,50)").arg(folder), "[z]");
  EXPECT_EQ(deck.OwnLine().GetLabelValue("[ZPAGES]"), "1");
  EXPECT_EQ(Coords(), QStringList({"0,0,2.54,2.54", "2.54,0,2.54,2.54", "0,2.54,2.54,2.54"}));

  // H mirrors the packing: the first picture ends at the right edge. A mask
  // picks files of the folder.
  Load(QString());
  deck.Geometry.Dpi = 300;
  Run(QStringLiteral("FRAMEMOSAIC(%1/*.png,0,0,10.16,5.08,1,h,50)").arg(folder), "[h]");
  EXPECT_EQ(Coords(), QStringList({"7.62,0,2.54,2.54", "5.08,0,2.54,2.54"}));

  // A folder without pictures or a page past the last: no frames, no message.
  Load(QString());
  deck.Geometry.Dpi = 300;
  const int logged = int(Log().size());
  Run(QStringLiteral("FRAMEMOSAIC(%1/*.txt,0,0,5,5)").arg(folder), "[e]");
  EXPECT_EQ(deck.OwnLine().GetLabelValue("[EPAGES]"), "0");
  Run(QStringLiteral("FRAMEMOSAIC(%1,0,0,5.08,5.08,{4})").arg(folder), "[p]");
  EXPECT_EQ(deck.Frames.Count(), 0);
  EXPECT_EQ(int(Log().size()), logged);
}

TEST_F(FrameFunctions, FrameMosaicNamesAPictureItCannotRead) {
  QTemporaryDir dir;
  const QImage picture = FrameMosaicPicture();
  ASSERT_TRUE(picture.save(dir.filePath("a.png")));
  QFile broken(dir.filePath("broken.png"));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly) && broken.write("no picture") > 0);
  broken.close();
  deck.Geometry.Dpi = 300;
  engine.SetEngineText("9");
  const int logged = int(Log().size());
  // The readable picture still gets its frame; the other one is named.
  Run(QStringLiteral("FRAMEMOSAIC(%1,0,0,5.08,5.08)").arg(dir.path()), "[m]");
  EXPECT_EQ(deck.OwnLine().GetLabelValue("[MPAGES]"), "1");
  EXPECT_EQ(Names(), QStringList({"<M1>"}));
  ASSERT_EQ(int(Log().size()), logged + 1);
  EXPECT_EQ(Log().last(), QStringLiteral("9: Image corrupted <") + broken.fileName() + u'>');
}

TEST_F(FrameFunctions, GridShapes) {
  Run("FRAMEBOX(0,0,5,5,1,1,C_)", "[g]");
  Run("FRAMEBOX(10,10,2,2,1,1,C_)", "[o]");
  const auto count = [&](const QString& name) { return CountNamed(name); };
  Run("FRAMELINE(g1_1,g4_1)", "[line]");
  EXPECT_EQ(count("LINE"), 4);
  EXPECT_EQ(CoordsOf("LINE"), "0,0,1,1");
  // Start and end closer than a step, or the same frame: the two ends.
  Run("FRAMELINE(g2_2,g2_2)", "[same]");
  EXPECT_EQ(count("SAME"), 1);
  Run("FRAMERECT(g1_1,g3_3)", "[rect]");
  EXPECT_EQ(count("RECT"), 9);
  Run("FRAMERECT(g3_3,g1_1)", "[none]");
  EXPECT_EQ(count("NONE"), 0);
  Run("FRAMEDISK(g3_3,g3_1)", "[disk]");
  EXPECT_EQ(count("DISK"), 13);  // within 2.2 of the centre
  Run("FRAMETRI(g1_1,g5_1,g1_5,IO)", "[tri0]");
  EXPECT_EQ(count("TRI0"), 0);
  Run("FRAMETRI(g1_1,g5_1,g1_5)", "[tri]");
  EXPECT_EQ(deck.Frames.FrameGroup("TRI"), "tri");
  Run("FRAMEPATH(g1_1,g3_1)", "[path]");
  EXPECT_EQ(count("PATH"), 3);

  engine.SetEngineText("4");
  Run("FRAMELINE(g1_1,o1_1)", "[bad]");
  EXPECT_EQ(Log().last(), "4: FRAMELINE function must use frames from the same group");
  Run("FRAMEDISK(g1_1,g2_2,Z)", "[bad]");
  EXPECT_EQ(Log().last(), "4: Invalid FRAMEDISK flags <Z>, only O/H/C/R/A are accepted");
  EXPECT_EQ(count("BAD"), 0);
}

TEST_F(FrameFunctions, FrameDiskInHexSteps) {
  Run("FRAMEHEX(0,0,12,12,0.5,C_)", "[h]");
  // The centre hex and a radius frame two hexes below it.
  const struct {
    const char* flags;
    int frames;
  } cases[] = {{"H", 19}, {"C", 12}, {"R", 13}};
  for (const auto& c : cases) {
    deck.Frames.DeleteFramesByName("D");
    Run(QStringLiteral("FRAMEDISK(h5_5,h5_7,%1)").arg(c.flags), "[d]");
    EXPECT_EQ(CountNamed("D"), c.frames) << c.flags;
  }
}

TEST_F(FrameFunctions, FramePathGoesRoundWhatEarlierPathsDeleted) {
  Run("FRAMEBOX(0,0,12,16,1,1,C_)", "[g]");
  QStringList paths;
  for (int i = 0; i < 3; ++i) {
    deck.Frames.DeleteFramesByName("P");
    Run("FRAMEPATH(g1_8,g12_8,D)", "[p]");
    QStringList path;
    for (int k = 0; k < deck.Frames.Count(); ++k)
      if (deck.Frames.GetFrame(k).Name() == "P") path << deck.Frames.GetFrame(k).CoordText();
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(path.first(), "0,7,1,1");
    EXPECT_EQ(path.last(), "11,7,1,1");
    paths << path.join('|');
  }
  EXPECT_NE(paths[0], paths[1]);
  EXPECT_NE(paths[1], paths[2]);
  deck.Frames.DeleteFramesByName("P");
  Run("FRAMEPATH(g1_1,g3_1,F)", "[p]");
  EXPECT_EQ(CoordsOf("P"), "1,0,1,1");
}

}  // namespace
