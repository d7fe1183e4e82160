#include <gtest/gtest.h>

#include "TestSupport.h"
#include "foundation/u_TarCounters.h"
#include "foundation/u_Function_Range.h"
#include "foundation/u_Function_Substitute.h"
#include "foundation/u_Random.h"
#include "linkdata/u_LinkRows.h"

namespace {

// Rows of one file through rows-to-labels, with a label [THREE] = 3 for
// substitutions.
TLinkRowsResult Link(const QStringList& rows, TLinkRowsSettings settings = TLinkRowsSettings(),
                     const QStringList& fieldNames = {}, QChar sep = QLatin1Char(','), int copyBase = 0) {
  settings.Separator = sep;
  TLinkFileRows file;
  file.Rows.Rows = rows;
  file.FieldNames = fieldNames;
  TarCounters counters;
  TLabelStore labels;
  labels.AddLabel(QStringLiteral("[THREE]"), QStringLiteral("3"));
  TLinkRowsContext context;
  context.Counters = &counters;
  context.Labels = &labels;
  context.CopyBase = copyBase;
  TLinkRowsResult result;
  LinkRowsToLabels(file, settings, context, result);
  return result;
}

}  // namespace

// Header row or given field names: which rows are data and which columns are read.
TEST(LinkRows, FieldsAndHeader) {
  const QStringList csv = {QStringLiteral("Name,Cost"), QStringLiteral("Orc,2"), QStringLiteral("Elf,3")};
  struct Case {
    QStringList fields;
    QStringList lines;
    int cards;
  };
  const Case cases[] = {
      {{}, {QStringLiteral("[Name]=Orc|Elf"), QStringLiteral("[Cost]=2|3")}, 2},
      {{QStringLiteral("Title"), QStringLiteral("Price")},
       {QStringLiteral("[Title]=Name|Orc|Elf"), QStringLiteral("[Price]=Cost|2|3")},
       3},
      {{QStringLiteral("cost")}, {QStringLiteral("[cost]=2|3")}, 2},
      // A "|" list of names counts as several fields; a name the header lacks reads nothing.
      {{QStringLiteral("Cost|Extra")}, {QStringLiteral("[Cost]=2|3"), QStringLiteral("[Extra]=|")}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields.join(QLatin1Char('/')).toStdString());
    const TLinkRowsResult r = Link(csv, TLinkRowsSettings(), c.fields);
    EXPECT_EQ(r.Lines, c.lines);
    EXPECT_EQ(r.Cards, c.cards);
  }
  // Every card is rendered unless LINKMULTI makes copies.
  EXPECT_EQ(Link(csv).CopySources, QStringList({QStringLiteral("-1"), QStringLiteral("-1")}));
}

TEST(LinkRows, CellsAndNames) {
  // Repeated names are numbered; separators are coded; RTF stays as it is;
  // a commented row gives no card; blanks at the start of cells survive.
  const TLinkRowsResult r =
      Link({QStringLiteral("Name\tName\tText"), QStringLiteral("a\tb\t\"x,y\""), QStringLiteral(";c\td\te"),
            QStringLiteral("\"e\"\t f\t{\\rtf1 a;b}"), QStringLiteral(" g\th i\tj")},
           TLinkRowsSettings(), {}, QLatin1Char('\t'));
  EXPECT_EQ(r.Cards, 3);
  EXPECT_EQ(r.Lines, QStringList({QStringLiteral("[Name1]=a|e|\\32\\g"), QStringLiteral("[Name2]=b|f|h\\32\\i"),
                                  QStringLiteral("[Text]=\"x\\44\\y|{\\rtf1 a;b}|j\"")}));
  EXPECT_TRUE(Link({QStringLiteral("A:B"), QStringLiteral("1")})
                  .Errors.contains(QStringLiteral("Character invalid <:> in field name: <A:B>")));
  // Trailing blanks of a value are kept as codes.
  EXPECT_EQ(Link({QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("y  ")}).Lines,
            QStringList({QStringLiteral("[A]=x|y\\32\\\\32\\")}));
}

// LINKFILTER: integers compare as integers, other numbers as numbers, the
// rest as text with case; "@" and "#" test containment.
TEST(LinkRows, Filters) {
  const QStringList rows = {QStringLiteral("Name,Cost,Type"), QStringLiteral("a,2,A"), QStringLiteral("b,3,AB"),
                            QStringLiteral("c,4,BC"),         QStringLiteral("d,10,"), QStringLiteral("e,9.5,D"),
                            QStringLiteral("f,x,d")};
  struct Case {
    const char* filter;
    const char* names;
  };
  const Case cases[] = {
      {"Cost>=3", "b|c|d|e|f"},  // "x" and "3" compare as texts  {"Cost<3", "a"},          {"Cost < 10", "a|b|c|e"},
                                 // {"Cost=10", "d"},
      {"Cost<>2", "b|c|d|e|f"},
      {"Cost=>3", "b|c|d|e|f"},  // "=>" and "=<" are ">=" and "<=", as IF reads them
      {"Cost=<3", "a|b"},
      {"Type@ABC", "a|b|c"},
      {"Type#ABC", "d|e|f"},
      {"Type=D", "e"},
      {"Type==\"d\"", "f"},
      {"Cost>9.5", "d|f"},
      {"Missing=1", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    TLinkRowsSettings s;
    s.Filters = {QLatin1String(c.filter)};
    const TLinkRowsResult r = Link(rows, s);
    if (*c.names)
      EXPECT_EQ(r.Lines.value(0), QStringLiteral("[Name]=") + QLatin1String(c.names));
    else
      EXPECT_TRUE(r.Lines.isEmpty());
  }
  // A filter reads only the fields the LINK line links.
  TLinkRowsSettings other;
  other.Filters = {QStringLiteral("Cost=2")};
  EXPECT_EQ(Link(rows, other, {QStringLiteral("Name")}).Cards, 0);
  EXPECT_TRUE(IsValidLinkFilter(QStringLiteral("clear")));
  EXPECT_TRUE(IsValidLinkFilter(QStringLiteral("Type#A")));
  EXPECT_FALSE(IsValidLinkFilter(QStringLiteral("Cost 3")));
}

// LINKSORT orders rows after the header, numbers by value with N; a blank
// inside a cell does not move the columns; unknown fields are only logged.
TEST(LinkRows, Sort) {
  const QStringList rows = {QStringLiteral("Name,Cost"), QStringLiteral("Big one,10"), QStringLiteral("b,9"),
                            QStringLiteral("c,100"), QStringLiteral("short")};
  struct Case {
    const char* field;
    bool descending;
    bool numeric;
    const char* names;
  };
  const Case cases[] = {
      {"Cost", false, true, "b|Big one|c|short"},  // "short" sorts by its first cell
      {"Cost", false, false, "Big one|c|b|short"},
      {"Cost", true, true, "short|c|Big one|b"},
      {"name", false, false, "b|Big one|c|short"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    TLinkRowsSettings s;
    s.SortField = QLatin1String(c.field);
    s.SortDescending = c.descending;
    s.SortNumeric = c.numeric;
    EXPECT_EQ(Link(rows, s).Lines.value(0), QStringLiteral("[Name]=") + QLatin1String(c.names));
  }
  TLinkRowsSettings s;
  s.SortField = QStringLiteral("Nope");
  const TLinkRowsResult r = Link(rows, s);
  EXPECT_TRUE(r.Messages.contains(QStringLiteral("LINKSORT field not found: Nope")));
  EXPECT_EQ(r.Cards, 4);
}

// LINKMULTI: a count column repeats rows (0 drops the row), copies point at
// their first card; fixed counts and count lists; segment requests.
TEST(LinkRows, Multiply) {
  const QStringList rows = {QStringLiteral("Name,Copies"), QStringLiteral("a,3"), QStringLiteral("b,0"),
                            QStringLiteral("c,{THREE?1}"), QStringLiteral("d,")};
  TLinkRowsSettings s;
  s.MultiFields = {QStringLiteral("copies")};
  TLinkRowsResult r = Link(rows, s, {}, QLatin1Char(','), 5);
  EXPECT_TRUE(r.MultiUsed);
  EXPECT_EQ(r.Cards, 6);
  EXPECT_EQ(r.Lines.first(), QStringLiteral("[Name]=a|a|a|c|c|c"));
  EXPECT_EQ(r.CopySources, QStringList({QStringLiteral("-1"), QStringLiteral("5"), QStringLiteral("5"),
                                        QStringLiteral("-1"), QStringLiteral("8"), QStringLiteral("8")}));
  s.MulCopy = false;
  EXPECT_TRUE(Link(rows, s).CopySources.isEmpty());

  struct Case {
    QStringList multi;
    const char* names;
  };
  const Case cases[] = {
      {{QStringLiteral("2")}, "a|a|b|b|c|c|d|d"},
      {{QStringLiteral("1|2")}, "a|b|b|c|d|d"},
      {{QStringLiteral("0"), QStringLiteral("Copies")}, ""},  // a count before the field wins
  };
  for (const Case& c : cases) {
    TLinkRowsSettings m;
    m.MultiFields = c.multi;
    const TLinkRowsResult mr = Link(rows, m);
    EXPECT_EQ(mr.Lines.value(0), *c.names ? QStringLiteral("[Name]=") + QLatin1String(c.names) : QString());
  }
  TLinkRowsSettings unused;
  unused.MultiFields = {QStringLiteral("Nothing")};
  const TLinkRowsResult ur = Link(rows, unused);
  EXPECT_FALSE(ur.MultiUsed);
  EXPECT_TRUE(ur.Messages.contains(QStringLiteral("LINKMULTI field(s) not used: \nNothing")));
  EXPECT_EQ(ur.Cards, 4);
}

// Counts that make more cards than a deck may have are refused before any
// copy is made, in a count column and as a fixed count.
TEST(LinkRows, MultiplyPastTheCardLimitIsAnError) {
  const struct {
    QStringList rows;
    QStringList multi;
  } cases[] = {
      {{QStringLiteral("Name,Copies"), QStringLiteral("a,2147483647")}, {QStringLiteral("copies")}},
      {{QStringLiteral("Name,Copies"), QStringLiteral("a,3"), QStringLiteral("b,") + QString::number(MaxRangeCards)},
       {QStringLiteral("copies")}},
      {{QStringLiteral("Name"), QStringLiteral("a"), QStringLiteral("b")}, {QString::number(MaxRangeCards)}},
      // A huge count in the first row is refused instead of exhausting memory.
      {{QStringLiteral("N"), QStringLiteral("2000000000"), QStringLiteral("5")}, {QStringLiteral("N")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rows.join(u';').toStdString());
    TLinkRowsSettings s;
    s.MultiFields = c.multi;
    const TLinkRowsResult r = Link(c.rows, s);
    EXPECT_EQ(r.Errors, QStringList{QStringLiteral("LINKMULTI: the copies make more than ") +
                                    QString::number(MaxRangeCards) + QStringLiteral(" cards, too large")});
    EXPECT_TRUE(r.Lines.isEmpty());
  }
  // Up to the limit is a deck.
  TLinkRowsSettings s;
  s.MultiFields = {QStringLiteral("copies")};
  const TLinkRowsResult r =
      Link({QStringLiteral("Name,Copies"), QStringLiteral("a,") + QString::number(MaxRangeCards)}, s);
  EXPECT_TRUE(r.Errors.isEmpty());
  EXPECT_EQ(r.Cards, MaxRangeCards);
}

TEST(LinkRows, MultiplySegmentsAndDistributedFields) {
  TLinkRowsSettings s;
  s.MultiFields = {QStringLiteral("Cut")};
  const TLinkRowsResult pieces = Link({QStringLiteral("Text,Cut"), QStringLiteral("abcdefghijklmnopqrstuvwxy,Text/10"),
                                       QStringLiteral("one two three four,Text\\9"), QStringLiteral("x,Nope/3")},
                                      s);
  EXPECT_EQ(pieces.Lines.value(0), QStringLiteral("[Text]=abcdefghij|klmnopqrst|uvwxy|one two|three|four|x"));

  TLinkRowsSettings d;
  d.MultiFields = {QStringLiteral("N")};
  d.MulDisFields = {QStringLiteral("Label")};
  const TLinkRowsResult dist = Link({QStringLiteral("Label,N"), QStringLiteral("x§/§§,3")}, d);
  EXPECT_EQ(dist.Lines, QStringList({QStringLiteral("[Label]=x1/3|x2/3|x3/3"), QStringLiteral("[N]=3|3|3")}));
  // An empty spread cell leaves each of its copies empty; the next row's
  // cards keep their own values.
  const TLinkRowsResult empty = Link({QStringLiteral("Label,N"), QStringLiteral(",2"), QStringLiteral("y,1")}, d);
  EXPECT_EQ(empty.Lines, QStringList({QStringLiteral("[Label]=||y"), QStringLiteral("[N]=2|2|1")}));
}


// LINKSPLIT doubles every card; fields of no list go to both halves.
TEST(LinkRows, Split) {
  TLinkRowsSettings s;
  s.Split = true;
  s.SplitEvery = {QStringLiteral("TITLE")};
  s.SplitOdd = {QStringLiteral("FRONT")};
  s.SplitEven = {QStringLiteral("BACK")};
  const TLinkRowsResult r =
      Link({QStringLiteral("Title,Front,Back,Other"), QStringLiteral("a,a,a,x"), QStringLiteral("b,b,b,y")}, s);
  EXPECT_EQ(r.Cards, 4);
  EXPECT_EQ(r.Lines, QStringList({QStringLiteral("[Title]=a|a|b|b"), QStringLiteral("[Front]=a||b|"),
                                  QStringLiteral("[Back]=|a||b"), QStringLiteral("[Other]=x|x|y|y")}));
  EXPECT_EQ(SplitLinkValues(QStringLiteral("a|b"), true, true), QStringLiteral("a|a|b|b"));
  EXPECT_EQ(SplitLinkValues(QStringLiteral("a|b"), false, true), QStringLiteral("|a||b"));
  EXPECT_EQ(SplitLinkValues(QString(), true, true), QString());
}

// The main window's check boxes and data versions.
TEST(LinkRows, LinkFirstDisAndVersions) {
  const QStringList rows = {QStringLiteral("Name,Cost"), QStringLiteral("Orc,2"), QStringLiteral("Elf,3")};
  TLinkRowsSettings first;
  first.LinkFirst = true;
  EXPECT_EQ(Link(rows, first).Lines, QStringList({QStringLiteral("[Name]=Orc"), QStringLiteral("[Cost]=2")}));
  TLinkRowsSettings dis;
  dis.LinkDis = true;
  const TLinkRowsResult d = Link(rows, dis);
  EXPECT_EQ(d.Lines, QStringList({QStringLiteral("[Name]=Name"), QStringLiteral("[Cost]=Cost")}));
  EXPECT_EQ(d.Cards, 1);

  const TLinkRowsResult plain = Link(rows);
  EXPECT_EQ(plain.DataVersion, plain.Lines);
  TLinkRowsSettings version;
  version.VersionChecked = true;
  version.VersionText = QStringLiteral("[Name]=A|B|C|D\r\n[Cost]=1\r\n");
  const TLinkRowsResult v = Link(rows, version);
  EXPECT_EQ(v.Lines, QStringList({QStringLiteral("[Name]=A|B|C|D"), QStringLiteral("[Cost]=1")}));
  EXPECT_EQ(v.Cards, 4);
  EXPECT_TRUE(v.DataVersion.isEmpty());
}

// LINKCOLOR labels come from the attribute lists, aligned with the cards
// through commented, filtered, multiplied and sorted rows.
TEST(LinkRows, AttributeLabelsStayAligned) {
  TLinkFileRows file;
  file.Rows.Rows = {QStringLiteral("Name\tN"), QStringLiteral("a\t2"), QStringLiteral(";b\t1"),
                    QStringLiteral("c\t0"),    QStringLiteral("d\t1"), QStringLiteral("\t")};
  file.Rows.FontColors = {QStringLiteral("#000000\t#000000"), QStringLiteral("#AAAAAA\t#000000"),
                          QStringLiteral("#BBBBBB\t#000000"), QStringLiteral("#CCCCCC\t#000000"),
                          QStringLiteral("#DDDDDD\t#000000"), QStringLiteral("#EEEEEE\t#000000")};
  file.Rows.FontNames = {
      QStringLiteral("Arial\tArial"), QStringLiteral("Times New Roman\tArial"), QStringLiteral("x\tx"),
      QStringLiteral("y\ty"),         QStringLiteral("Liberation Sans\tz"),     QStringLiteral("w\tw")};
  TLinkRowsSettings s;
  s.MultiFields = {QStringLiteral("N")};
  s.ColorLists[0] = {QStringLiteral("INK,NAME")};
  s.ColorLists[2] = {QStringLiteral("FONT,NAME")};
  s.SortField = QStringLiteral("Name");
  s.SortDescending = true;
  TarCounters counters;
  TLinkRowsContext context;
  context.Counters = &counters;
  TLinkRowsResult r;
  LinkRowsToLabels(file, s, context, r);
  EXPECT_EQ(r.Cards, 3);
  EXPECT_EQ(r.Lines, QStringList({QStringLiteral("[Name]=d|a|a"), QStringLiteral("[INK]=#DDDDDD|#AAAAAA|#AAAAAA"),
                                  QStringLiteral("[FONT]=Liberation Sans|Times New Roman|Times New Roman"),
                                  QStringLiteral("[N]=1|2|2")}));
}

// LINKRANDOM shuffles the data rows with the program's generator: a seed
// gives the same order every time, and the header stays first.
TEST(LinkRows, RandomOrderIsSeeded) {
  const QStringList rows = {QStringLiteral("N"), QStringLiteral("1"), QStringLiteral("2"),
                            QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")};
  TLinkRowsSettings s;
  s.Random = true;
  ProgramRandom().SetSeed(42);
  const QStringList a = Link(rows, s).Lines;
  ProgramRandom().SetSeed(42);
  EXPECT_EQ(Link(rows, s).Lines, a);
  ASSERT_EQ(a.size(), 1);
  QStringList values = a.first().mid(4).split(QLatin1Char('|'));
  values.sort();
  EXPECT_EQ(values, QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                                 QStringLiteral("5")}));
  QStringList header = {QStringLiteral("N")};
  ShuffleLinkRows(header);
  EXPECT_EQ(header, QStringList({QStringLiteral("N")}));
}

// LINKEXEC: a field of script lines aimed at their cards, or a line template.
TEST(LinkRows, ExecLines) {
  TLinkRowsSettings s;
  s.ExecCommands = {QStringLiteral("Line"), QStringLiteral("TEXT,§,Name,0,0")};
  const TLinkRowsResult r =
      Link({QStringLiteral("Name,Line"), QStringLiteral("a,\"RECTANGLE=1,0,0,{2+1},1\""), QStringLiteral("b,")}, s);
  EXPECT_EQ(r.Lines.mid(2), QStringList({QStringLiteral("RECTANGLE=1,0,0,3,1"), QStringLiteral("TEXT=1,a,0,0"),
                                         QStringLiteral("TEXT=2,b,0,0")}));
}

TEST(LinkRows, TrailingEmptyRowsAreTrimmed) {
  const QStringList rows = {QStringLiteral("A,B"), QStringLiteral("1,2"), QStringLiteral(",,"), QString()};
  EXPECT_EQ(Link(rows).Cards, 1);
  TLinkRowsSettings keep;
  keep.Trim = false;
  EXPECT_EQ(Link(rows, keep).Cards, 3);
  EXPECT_TRUE(Link({}).Lines.isEmpty());
}
