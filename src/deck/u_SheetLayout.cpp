/*
 * Turns a sheet layout (paper, card size, slots and cut lines) written in YAML into a
 * TSheetLayout, makes layouts from a grid or a built-in name, works out where cards and cut lines
 * fall on the sheet, and writes a layout back as YAML. Reading takes two steps: yaml-cpp's events
 * build a bounded tree of TYNode, then the Read functions check that tree and fill the layout.
 * What either step refuses is thrown, and ParseSheetLayout turns it into false, a message and an
 * empty layout. The paper must be read before the slots and cuts, whose limits come from its size.
 * Lengths are held in cm, measured from the paper's top left corner.
 */
#include "deck/u_SheetLayout.h"

#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/exceptions.h>
#include <yaml-cpp/parser.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <sstream>

#include "foundation/u_FileRead.h"
#include "foundation/u_Float.h"
#include "foundation/u_LengthUnits.h"
#include "foundation/u_Limits.h"
#include "foundation/u_StrCase.h"

namespace {

using TSheetError = TReadError;

// ---------------------------------------------------------------------------
// The file as a small tree of maps, lists and texts. A layout is a few
// hundred values deep at most two levels below its slots; the tree's size and
// depth are bounded so that a crafted file cannot make it grow without end.

constexpr int kMaxSheetDepth = 8;

// One value of the file. In a map, Keys[i] belongs to Items[i], so the two lists must grow
// together; a list leaves Keys empty.
struct TYNode {
  enum class TKind { Null, Text, List, Map } Kind = TKind::Null;
  QString Text;
  // Counted from 1 for the error messages; 0 when the parser gave no place.
  int Line = 0;
  std::deque<TYNode> Items;  // a list's items, or a map's values
  QStringList Keys;          // a map's keys (lower case), one per value
};

// Builds the tree from the parser's events. stack_ holds the containers still open, innermost
// last, and Add hangs each new value in the innermost one. The frames point into Root's tree,
// which works because only the innermost container gains items while the outer ones wait.
class TTreeBuilder : public YAML::EventHandler {
 public:
  TYNode Root;

  void OnDocumentStart(const YAML::Mark&) override {}
  void OnDocumentEnd() override {}
  // A key with nothing after it ("cuts:") arrives here, so the Read functions can tell an empty
  // value from a text.
  void OnNull(const YAML::Mark& mark, YAML::anchor_t) override { Add(TYNode::TKind::Null, QString(), mark); }
  // An alias would let a few bytes stand for a large subtree, which the count of values in Add
  // would not see.
  void OnAlias(const YAML::Mark& mark, YAML::anchor_t) override {
    throw TSheetError{QStringLiteral("aliases (*name) are not read in a sheet layout"), Line(mark)};
  }
  // The tag is ignored, so a number arrives as text like all other scalars and is parsed by the
  // reader that wants it.
  void OnScalar(const YAML::Mark& mark, const std::string&, YAML::anchor_t, const std::string& value) override {
    Add(TYNode::TKind::Text, QString::fromStdString(value), mark);
  }
  // Add comes first, so the list is counted and hung in its parent before it becomes the innermost
  // container.
  void OnSequenceStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t, YAML::EmitterStyle::value) override {
    Open(Add(TYNode::TKind::List, QString(), mark), mark);
  }
  void OnSequenceEnd() override { stack_.pop_back(); }
  void OnMapStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t, YAML::EmitterStyle::value) override {
    Open(Add(TYNode::TKind::Map, QString(), mark), mark);
  }
  void OnMapEnd() override { stack_.pop_back(); }

 private:
  // An open container. For a map the events alternate between key and value: ExpectKey says which
  // comes next, and Key keeps the name until its value arrives. A list leaves both alone.
  struct TFrame {
    TYNode* Node;
    bool ExpectKey = true;
    QString Key{};
  };

  static int Line(const YAML::Mark& mark) { return mark.line >= 0 ? mark.line + 1 : 0; }

  // Places one value and returns where it now lives, or null when it was a map's key or belongs to
  // a second root. Open relies on that pointer to fill the container.
  TYNode* Add(TYNode::TKind kind, const QString& text, const YAML::Mark& mark) {
    // Keys count as well as values: {x: 1} adds three, the map, the key and the text. The check
    // comes before anything is stored.
    if (++nodes_ > MaxSheetLayoutValues)
      throw TSheetError{QStringLiteral("more than %1 values").arg(MaxSheetLayoutValues), Line(mark)};
    TYNode node;
    node.Kind = kind;
    node.Text = text;
    node.Line = Line(mark);
    if (stack_.empty()) {
      if (started_) return nullptr;  // a second root is not looked at
      started_ = true;
      Root = std::move(node);
      return &Root;
    }
    TFrame& top = stack_.back();
    if (top.Node->Kind == TYNode::TKind::Map) {
      if (top.ExpectKey) {
        if (kind != TYNode::TKind::Text) throw TSheetError{QStringLiteral("a key must be a plain name"), node.Line};
        // Keys are kept in lower case, so "Paper" and "paper" are the same key, and the names
        // given to Find and OnlyKeys must be in lower case.
        top.Key = LowerCase(text.trimmed());
        top.ExpectKey = false;
        // A key opens nothing: a map or list here would be a key.
        return nullptr;
      }
      // The value has come, so the next event in this map is a key again. The key is appended only
      // now, together with its value, which keeps Keys and Items the same length.
      top.ExpectKey = true;
      top.Node->Keys.append(top.Key);
    }
    top.Node->Items.push_back(std::move(node));
    return &top.Node->Items.back();
  }

  // Makes the container the innermost one; OnSequenceEnd or OnMapEnd takes it off again, so each
  // Open needs its closing event.
  void Open(TYNode* node, const YAML::Mark& mark) {
    // The check runs before the push: eight containers may be open at once and the ninth throws.
    if (stack_.size() >= size_t(kMaxSheetDepth))
      throw TSheetError{QStringLiteral("lists and maps nested more than %1 deep").arg(kMaxSheetDepth), Line(mark)};
    // A map or list where a key belongs was refused in Add; a second root
    // document's containers are walked without being kept.
    stack_.push_back({node ? node : &discard_});
  }

  // The open containers from the root inwards; empty before the root and after it has closed.
  std::vector<TFrame> stack_;
  TYNode discard_;
  int nodes_ = 0;
  // Set by the first root value, so that Root is not overwritten by a later one.
  bool started_ = false;
};

// ---------------------------------------------------------------------------
// Reading the tree.

const TYNode* Find(const TYNode& map, const char* key) {
  // The tree keeps a key written twice as two entries; the first one is used.
  for (int i = 0; i < map.Keys.size(); ++i)
    if (map.Keys[i] == QLatin1String(key)) return &map.Items[size_t(i)];
  return nullptr;
}

// Refuses a key of `map` that is none of `known`.
void OnlyKeys(const TYNode& map, const QString& where, std::initializer_list<const char*> known) {
  // Catches misspelt keys, which Find would otherwise treat as left out. The line reported is that
  // of the key's value, since keys have no line of their own in the tree.
  QStringList names;
  for (const char* k : known) names << QString::fromLatin1(k);
  for (int i = 0; i < map.Keys.size(); ++i)
    if (!names.contains(map.Keys[i]))
      throw TSheetError{QStringLiteral("unknown key <") + map.Keys[i] + QStringLiteral("> in ") + where +
                            QStringLiteral("; known keys: ") + names.join(QStringLiteral(", ")),
                        map.Items[size_t(i)].Line};
}

// Checks that a value is there and is a map. `line` is the place to report when the node is
// missing, as there is then no node to take a line from; callers pass the parent's line.
const TYNode& MapOf(const TYNode* node, const QString& what, int line) {
  if (!node) throw TSheetError{what + QStringLiteral(" is missing"), line};
  if (node->Kind != TYNode::TKind::Map)
    throw TSheetError{what + QStringLiteral(" must be a map (key: value lines)"), node->Line};
  return *node;
}

// An empty value is refused here too, as its kind is Null and not Text.
QString TextOf(const TYNode& node, const QString& what) {
  if (node.Kind != TYNode::TKind::Text) throw TSheetError{what + QStringLiteral(" must be a single value"), node.Line};
  return node.Text.trimmed();
}

// Reads a number with an optional two-letter unit into cm; a bare number is cm already. "63 mm" is
// split into "63" and "MM" and gives 6.3. Returns false for text that is no finite number or has
// an unknown unit.
bool ParseLength(const QString& text, double& cm) {
  QString number = text.trimmed();
  double unit = 1;
  // More than two characters are needed, so that a number is left once the unit is cut off; a lone
  // "mm" goes on to the number parser and fails there.
  if (number.size() > 2 && number.at(number.size() - 1).isLetter()) {
    unit = UnitLengthCm(QStringView(UpperCase(number.right(2))), 0);
    // The 0 passed to UnitLengthCm marks a unit it doesn't know. Pixels are refused by name,
    // whatever it answers for them.
    if (unit == 0 || QStringView(number).right(2).compare(u"px", Qt::CaseInsensitive) == 0) return false;
    number = number.left(number.size() - 2).trimmed();
  }
  double value = 0;
  if (!TryStrToFloat(number, value) || !std::isfinite(value)) return false;
  cm = value * unit;
  // A finite value can still overflow when multiplied by its unit.
  return std::isfinite(cm);
}

// Sets no range, so negative lengths pass; each caller checks its own limits.
double LengthOf(const TYNode& node, const QString& what) {
  const QString text = TextOf(node, what);
  double cm = 0;
  if (!ParseLength(text, cm))
    throw TSheetError{what + QStringLiteral(" <") + text +
                          QStringLiteral("> is not a length (a number of cm, or with mm, cm, in or pt)"),
                      node.Line};
  return cm;
}

// Reads a length that must be there, with `low` itself excluded and `high` included: with 0 and a
// maximum, a width of 0 is refused and the maximum accepted.
double RequiredLength(const TYNode& map, const char* key, const QString& what, double low, double high) {
  const TYNode* node = Find(map, key);
  if (!node) throw TSheetError{what + QStringLiteral(" is missing"), map.Line};
  const double cm = LengthOf(*node, what);
  if (!(cm > low) || cm > high)
    throw TSheetError{what + QStringLiteral(" <") + node->Text.trimmed() + QStringLiteral("> must be greater than ") +
                          FloatToStrG(low) + QStringLiteral(" and at most ") + FloatToStrG(high) +
                          QStringLiteral(" cm"),
                      node->Line};
  return cm;
}

// A word of `words` (compared in lower case); its index.
int WordOf(const TYNode& node, const QString& what, const QStringList& words) {
  // Callers cast the index straight to an enum or compare it with a position, so the order of
  // `words` matters as much as the words.
  const QString text = LowerCase(TextOf(node, what));
  const int i = int(words.indexOf(text));
  if (i < 0)
    throw TSheetError{what + QStringLiteral(" <") + node.Text.trimmed() + QStringLiteral("> is none of ") +
                          words.join(QStringLiteral(", ")),
                      node.Line};
  return i;
}

// Reference words: the first two give the top left corner.
const QStringList kReferences = {QStringLiteral("top-left"), QStringLiteral("topleft"), QStringLiteral("centre"),
                                 QStringLiteral("center")};

struct TPaperName {
  const char* Name;
  double Width, Height;
};
// Portrait sizes in cm, names in lower case because PaperByName lowers the text before it
// compares.
constexpr TPaperName kPapers[] = {
    {"a4", 21, 29.7}, {"letter", 21.59, 27.94}, {"a3", 29.7, 42}, {"a5", 14.8, 21}, {"legal", 21.59, 35.56}};

// Finds a paper by name in any case; a trailing L swaps the sides, so "A4L" gives 29.7 x 21.
// Leaves width and height alone when the name is unknown.
bool PaperByName(const QString& name, double& width, double& height) {
  QString n = LowerCase(name.trimmed());
  // "legal" ends in an l of its own and must not be cut to "lega"; "legalL" still gives landscape
  // legal.
  const bool landscape = n.size() > 1 && n.endsWith(u'l') && n != QLatin1String("legal");
  if (landscape) n.chop(1);
  for (const TPaperName& p : kPapers) {
    if (n == QLatin1String(p.Name)) {
      width = landscape ? p.Height : p.Width;
      height = landscape ? p.Width : p.Height;
      return true;
    }
  }
  return false;
}

// Paper is either a name or a map of width and height. A missing or empty paper falls through to
// MapOf, which refuses it.
void ReadPaper(const TYNode& root, TSheetLayout& layout) {
  const TYNode* node = Find(root, "paper");
  if (node && node->Kind == TYNode::TKind::Text) {
    if (!PaperByName(node->Text, layout.PaperWidth, layout.PaperHeight))
      throw TSheetError{QStringLiteral("paper <") + node->Text.trimmed() +
                            QStringLiteral("> is none of A3, A4, A5, letter, legal (L after the name: landscape), "
                                           "nor a map of width and height"),
                        node->Line};
    return;
  }
  const TYNode& paper = MapOf(node, QStringLiteral("paper"), root.Line);
  OnlyKeys(paper, QStringLiteral("paper"), {"width", "height"});
  layout.PaperWidth = RequiredLength(paper, "width", QStringLiteral("the paper's width"), 0, kMaxSheetPaperCm);
  layout.PaperHeight = RequiredLength(paper, "height", QStringLiteral("the paper's height"), 0, kMaxSheetPaperCm);
}

// Appends the slots in the file's order, which gives them their index in SheetSlotCardRect.
// `centre` is the layout's own reference, which a slot may override. Needs the paper's size to be
// set.
void ReadSlots(const TYNode& root, TSheetLayout& layout, bool centre) {
  const TYNode* node = Find(root, "slots");
  if (!node) throw TSheetError{QStringLiteral("slots is missing"), root.Line};
  if (node->Kind != TYNode::TKind::List || node->Items.empty())
    throw TSheetError{QStringLiteral("slots must be a list of slots (- x: ..., y: ...)"), node->Line};
  if (node->Items.size() > size_t(MaxSheetSlots))
    throw TSheetError{QStringLiteral("more than %1 slots").arg(MaxSheetSlots), node->Line};
  const double w = layout.PaperWidth, h = layout.PaperHeight;
  int n = 0;
  // Messages number the slots from 1, while their index in Slots starts at 0.
  for (const TYNode& item : node->Items) {
    const QString where = QStringLiteral("slot ") + QString::number(++n);
    const TYNode& map = MapOf(&item, where, node->Line);
    OnlyKeys(map, where, {"x", "y", "turn", "flip", "reference"});
    TSheetSlot slot;
    slot.Centre = centre;
    // x and y share one check. A place may lie off the paper by up to one paper size each way: on
    // paper 21 wide, x may run from -21 to 42.
    for (const auto& [key, value, low, high] :
         {std::tuple{"x", &slot.X, -w, 2 * w}, std::tuple{"y", &slot.Y, -h, 2 * h}}) {
      const TYNode* v = Find(map, key);
      if (!v)
        throw TSheetError{where + QStringLiteral(": ") + QLatin1String(key) + QStringLiteral(" is missing"), map.Line};
      *value = LengthOf(*v, where + QStringLiteral(": ") + QLatin1String(key));
      if (*value < low || *value > high)
        throw TSheetError{where + QStringLiteral(": ") + QLatin1String(key) + QStringLiteral(" <") + v->Text.trimmed() +
                              QStringLiteral("> lies far outside the paper"),
                          v->Line};
    }
    if (const TYNode* v = Find(map, "turn")) {
      const QString text = TextOf(*v, where + QStringLiteral(": turn"));
      double degrees = 0;
      if (!TryStrToFloat(text, degrees) || !std::isfinite(degrees) || std::abs(degrees) > 3600)
        throw TSheetError{
            where + QStringLiteral(": turn <") + text + QStringLiteral("> is not an angle in degrees (-3600 to 3600)"),
            v->Line};
      // Brings the angle into one turn from 0 up: 450 becomes 90. fmod keeps the sign, so -90
      // stays -90 and needs the added 360 to become 270.
      slot.Turn = std::fmod(degrees, 360.0);
      if (slot.Turn < 0) slot.Turn += 360;
    }
    // The words stand in the order of TSheetFlip's values, as the index is cast to it;
    // SheetLayoutToYaml keeps the same order.
    if (const TYNode* v = Find(map, "flip"))
      slot.Flip = TSheetFlip(WordOf(
          *v, where + QStringLiteral(": flip"),
          {QStringLiteral("none"), QStringLiteral("horizontal"), QStringLiteral("vertical"), QStringLiteral("both")}));
    // Index 2 and above in kReferences are the spellings of centre. Without this key the slot
    // keeps the layout's reference.
    if (const TYNode* v = Find(map, "reference"))
      slot.Centre = WordOf(*v, where + QStringLiteral(": reference"), kReferences) >= 2;
    layout.Slots.append(slot);
  }
}

// Accepts exactly # and six hex digits. A character beyond ASCII is swapped for 'x', which is no
// hex digit, so isxdigit gets no value outside its range and the colour is refused.
bool IsHtmlColor(const QString& text) {
  if (text.size() != 7 || text[0] != u'#') return false;
  return std::all_of(text.begin() + 1, text.end(),
                     [](QChar c) { return std::isxdigit(c.unicode() < 128 ? c.toLatin1() : 'x'); });
}

// Cuts are optional: a missing or empty "cuts" leaves the layout's defaults, and so does each key
// left out within it.
void ReadCuts(const TYNode& root, TSheetLayout& layout) {
  const TYNode* node = Find(root, "cuts");
  if (!node || node->Kind == TYNode::TKind::Null) return;
  const TYNode& cuts = MapOf(node, QStringLiteral("cuts"), root.Line);
  OnlyKeys(cuts, QStringLiteral("cuts"), {"vertical", "horizontal", "style", "width", "color", "colour", "place"});
  TSheetCuts& out = layout.Cuts;
  // Vertical cuts are x positions and are checked against the paper's width, horizontal cuts are y
  // positions checked against its height.
  for (const auto& [key, list, paper] : {std::tuple{"vertical", &out.Vertical, layout.PaperWidth},
                                         std::tuple{"horizontal", &out.Horizontal, layout.PaperHeight}}) {
    const TYNode* v = Find(cuts, key);
    if (!v || v->Kind == TYNode::TKind::Null) continue;
    const QString what = QStringLiteral("a ") + QLatin1String(key) + QStringLiteral(" cut");
    // A single length may stand without brackets ("vertical: 3"); it is copied into this one-item
    // list so that both forms run through the same loop. It must outlive `items`, which may refer
    // to it.
    std::deque<TYNode> single;
    const std::deque<TYNode>& items = v->Kind == TYNode::TKind::List ? v->Items : (single.push_back(*v), single);
    if (items.size() > size_t(MaxSheetCuts))
      throw TSheetError{QStringLiteral("more than %1 %2 cuts").arg(MaxSheetCuts).arg(QLatin1String(key)), v->Line};
    for (const TYNode& item : items) {
      const double at = LengthOf(item, what);
      // A cut on the paper's very edge is allowed, at 0 as well as at the full size.
      if (at < 0 || at > paper)
        throw TSheetError{
            what + QStringLiteral(" <") + item.Text.trimmed() + QStringLiteral("> lies outside the paper"), item.Line};
      list->append(at);
    }
  }
  if (const TYNode* v = Find(cuts, "style"))
    out.Style = TSheetCutStyle(WordOf(*v, QStringLiteral("the cuts' style"),
                                      {QStringLiteral("solid"), QStringLiteral("dotted"), QStringLiteral("dashed")}));
  if (const TYNode* v = Find(cuts, "place"))
    out.Place = TSheetCutPlace(WordOf(*v, QStringLiteral("the cuts' place"),
                                      {QStringLiteral("beneath"), QStringLiteral("over"), QStringLiteral("margins")}));
  if (const TYNode* v = Find(cuts, "width")) {
    out.Width = LengthOf(*v, QStringLiteral("the cuts' width"));
    if (out.Width < 0 || out.Width > 1)
      throw TSheetError{QStringLiteral("the cuts' width <") + v->Text.trimmed() + QStringLiteral("> must be 0 to 1 cm"),
                        v->Line};
  }
  // Both spellings are read; if a file has both, "colour" wins because it comes last.
  for (const char* key : {"color", "colour"}) {
    if (const TYNode* v = Find(cuts, key)) {
      const QString text = TextOf(*v, QStringLiteral("the cuts' colour"));
      if (!IsHtmlColor(text))
        throw TSheetError{QStringLiteral("the cuts' colour <") + text + QStringLiteral("> is not a #RRGGBB colour"),
                          v->Line};
      out.Color = UpperCase(text);
    }
  }
}

// Fills the layout from the root map and throws at the first thing it refuses, which may leave the
// layout half filled; ParseSheetLayout clears it then.
void ReadLayout(const TYNode& root, TSheetLayout& layout) {
  if (root.Kind != TYNode::TKind::Map)
    throw TSheetError{QStringLiteral("a sheet layout is a map of paper, card, slots and cuts"), root.Line};
  OnlyKeys(root, QStringLiteral("the layout"), {"paper", "card", "reference", "slots", "cuts"});
  ReadPaper(root, layout);
  const TYNode& card = MapOf(Find(root, "card"), QStringLiteral("card"), root.Line);
  OnlyKeys(card, QStringLiteral("card"), {"width", "height"});
  layout.CardWidth = RequiredLength(card, "width", QStringLiteral("the card's width"), 0, kMaxSheetPaperCm);
  layout.CardHeight = RequiredLength(card, "height", QStringLiteral("the card's height"), 0, kMaxSheetPaperCm);
  bool centre = false;
  // Read before the slots, which take it as their starting value.
  if (const TYNode* v = Find(root, "reference")) centre = WordOf(*v, QStringLiteral("reference"), kReferences) >= 2;
  ReadSlots(root, layout, centre);
  ReadCuts(root, layout);
}

// ---------------------------------------------------------------------------
// Built-in layouts.

struct TCardName {
  const char* Name;
  double Width, Height;
};
// Sizes in cm. The names become the last part of the built-in layouts' names, in lower case as
// BuiltInSheetLayout compares them.
constexpr TCardName kCards[] = {
    {"poker", 6.35, 8.89}, {"euro", 5.9, 9.2}, {"bridge", 5.715, 8.89}, {"mini", 4.1, 6.3}, {"square", 6.35, 6.35}};
// Each of these must also be found in kPapers, as BuiltInSheetLayout does not look at
// PaperByName's result.
constexpr const char* kBuiltInPapers[] = {"A4", "letter"};
// The margin the built-in grids keep free: what most printers can reach.
constexpr double kBuiltInMargin = 0.5;

// Eight poker cards on landscape paper folded down the middle: fronts on the
// left half (slots 1 to 4), each back (slots 5 to 8) mirrored across the fold.
void MakeFold8(double paperW, double paperH, TSheetLayout& layout) {
  // fromFold is the space between the fold and the nearest card on either side.
  const double w = 6.35, h = 8.89, fromFold = 0.5;
  layout.PaperWidth = paperH;  // landscape
  layout.PaperHeight = paperW;
  layout.CardWidth = w;
  layout.CardHeight = h;
  // On A4 the fold lies at 29.7 / 2 = 14.85, top is (21 - 17.78) / 2 = 1.61 and left is 14.85 -
  // 0.5 - 12.7 = 1.65.
  const double fold = layout.PaperWidth / 2;
  const double top = (layout.PaperHeight - 2 * h) / 2;
  const double left = fold - fromFold - 2 * w;
  QList<TSheetSlot> fronts;
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) fronts.append({left + c * w, top + r * h, false, 0, TSheetFlip::None});
  layout.Slots = fronts;
  // Mirrors the x of each front: on A4 the front at 1.65 gets its back at 29.7 - 1.65 - 6.35 =
  // 21.7, the outermost column on the right. The backs keep the fronts' order, so slot i + 4 is
  // the back of slot i.
  for (const TSheetSlot& s : fronts)
    layout.Slots.append({layout.PaperWidth - s.X - w, s.Y, false, 0, TSheetFlip::None});
  layout.Cuts.Vertical = {left, left + w, left + 2 * w, fold + fromFold, fold + fromFold + w, fold + fromFold + 2 * w};
  layout.Cuts.Horizontal = {top, top + h, top + 2 * h};
  layout.Cuts.Place = TSheetCutPlace::Margins;
}

// Positions along one axis with their duplicates (a gap of 0) dropped.
void AddCut(QList<double>& list, double at) {
  // The tolerance is needed because the same edge, worked out as one card's right side and as the
  // next card's left, can differ in its last bits.
  for (double known : list)
    if (std::abs(known - at) < 1e-6) return;
  list.append(at);
}

// Rounds to a millionth of a cm, which hides the noise of sums such as 0.1 + 0.2, and writes the
// unit, which ParseLength reads back.
QString LengthText(double cm) {
  return FloatToStrG(std::round(cm * 1e6) / 1e6) + QStringLiteral("cm");
}

// The box a card of w x h takes on the sheet once turned by `turn` degrees.
QSizeF TurnedSize(double w, double h, double turn) {
  // Quarter turns exactly, without the sine's rounding.
  const double quarters = turn / 90;
  // An odd number of quarter turns swaps the sides: 270 / 90 = 3, so a 6 x 9 card takes 9 x 6.
  if (quarters == std::floor(quarters)) return std::fmod(quarters, 2) != 0 ? QSizeF(h, w) : QSizeF(w, h);
  const double a = turn * M_PI / 180;
  const double c = std::abs(std::cos(a)), s = std::abs(std::sin(a));
  return QSizeF(w * c + h * s, w * s + h * c);
}

}  // namespace

// Gives the card's box before it is turned, centred where the turned card belongs. With a 6 x 9
// layout card turned by 90 at x 1, y 2, the place is 9 x 6 and its centre (5.5, 5), so a 6 x 9
// card gets the box from (2.5, 0.5). An unknown slot gives a null rectangle.
QRectF SheetSlotCardRect(const TSheetLayout& layout, int slot, double w, double h) {
  if (slot < 0 || slot >= layout.Slots.size()) return QRectF();
  const TSheetSlot& s = layout.Slots[slot];
  // The slot's place is the layout's card turned; the card, whatever its
  // size, is centred on the place's centre.
  QPointF centre(s.X, s.Y);
  // For a top left reference X and Y name the corner of the turned place, so half of the turned
  // size leads to its centre.
  if (!s.Centre) {
    const QSizeF place = TurnedSize(layout.CardWidth, layout.CardHeight, s.Turn);
    centre += QPointF(place.width() / 2, place.height() / 2);
  }
  return QRectF(centre.x() - w / 2, centre.y() - h / 2, w, h);
}

// Gives the cut lines for cards of w x h, which matter only when the lines are kept to the
// margins: larger cards then widen the block and shorten the lines.
QList<QLineF> SheetCutSegments(const TSheetLayout& layout, double w, double h) {
  QList<QLineF> lines;
  const TSheetCuts& cuts = layout.Cuts;
  const double pw = layout.PaperWidth, ph = layout.PaperHeight;
  // In the margins only: the lines stop at the box round every slot's place.
  QRectF block;
  if (cuts.Place == TSheetCutPlace::Margins) {
    for (int slot = 0; slot < layout.Slots.size(); ++slot) {
      const QRectF card = SheetSlotCardRect(layout, slot, w, h);
      // SheetSlotCardRect gives the box before turning, so the space really covered is worked out
      // here around the same centre.
      const QSizeF turned = TurnedSize(card.width(), card.height(), layout.Slots[slot].Turn);
      const QRectF place(card.center().x() - turned.width() / 2, card.center().y() - turned.height() / 2,
                         turned.width(), turned.height());
      block = block.isNull() ? place : block.united(place);
    }
  }
  for (double x : cuts.Vertical) {
    // The block is null when the cuts are not kept to the margins or there are no slots; the line
    // then crosses the whole sheet.
    if (block.isNull()) {
      lines.append(QLineF(x, 0, x, ph));
      continue;
    }
    // Each line leaves two pieces, one on each side of the block. With the block from 1.5 to 28.2
    // on paper 29.7 high, they run from 0 to 1.5 and from 28.2 to 29.7; a side where the block
    // reaches the edge gets none.
    if (block.top() > 0) lines.append(QLineF(x, 0, x, block.top()));
    if (block.bottom() < ph) lines.append(QLineF(x, block.bottom(), x, ph));
  }
  for (double y : cuts.Horizontal) {
    if (block.isNull()) {
      lines.append(QLineF(0, y, pw, y));
      continue;
    }
    if (block.left() > 0) lines.append(QLineF(0, y, block.left(), y));
    if (block.right() < pw) lines.append(QLineF(block.right(), y, pw, y));
  }
  return lines;
}

// Replaces whatever `layout` held. After a failure it is empty and not half read, and `error`, if
// given, has the message with its line.
bool ParseSheetLayout(const QByteArray& bytes, TSheetLayout& layout, QString* error) {
  layout = TSheetLayout();
  try {
    const std::string text = bytes.toStdString();
    std::istringstream in(text);
    YAML::Parser parser(in);
    TTreeBuilder tree;
    parser.HandleNextDocument(tree);  // the first document; any further ones are not read
    // An empty file gives no events, so Root is still Null and ReadLayout refuses it.
    ReadLayout(tree.Root, layout);
  } catch (const TSheetError& e) {
    if (error) *error = ReadErrorText(e);
    layout = TSheetLayout();
    return false;
  } catch (const YAML::Exception& e) {
    if (error) *error = ReadErrorText({QString::fromStdString(e.msg), e.mark.line >= 0 ? e.mark.line + 1 : 0});
    layout = TSheetLayout();
    return false;
  }
  return true;
}

// Reads at most MaxSheetLayoutFileBytes.
bool LoadSheetLayout(const QString& fileName, TSheetLayout& layout, QString* error) {
  layout = TSheetLayout();
  QByteArray bytes;
  if (!ReadOutsideFile(fileName, MaxSheetLayoutFileBytes, bytes, error)) return false;
  if (!ParseSheetLayout(bytes, layout, error)) return false;
  // Set last, because ParseSheetLayout starts by clearing the layout, its name included.
  layout.Name = fileName;
  return true;
}

// Must stay in step with BuiltInSheetLayout, which takes the same names apart again.
QStringList BuiltInSheetLayoutNames() {
  QStringList names;
  for (const char* paper : kBuiltInPapers) {
    for (const TCardName& card : kCards) names << QLatin1String(paper) + u'-' + QLatin1String(card.Name);
    names << QLatin1String(paper) + QStringLiteral("-fold8");
  }
  return names;
}

// Takes a name such as "a4-poker" in any case and gives the layout the spelling of
// BuiltInSheetLayoutNames. An unknown name returns false with an empty layout.
bool BuiltInSheetLayout(const QString& name, TSheetLayout& layout) {
  layout = TSheetLayout();
  const QString wanted = LowerCase(name.trimmed());
  for (const char* paperName : kBuiltInPapers) {
    double pw = 0, ph = 0;
    PaperByName(QLatin1String(paperName), pw, ph);
    const QString prefix = LowerCase(QLatin1String(paperName)) + u'-';
    if (!wanted.startsWith(prefix)) continue;
    const QString rest = wanted.mid(prefix.size());
    if (rest == QLatin1String("fold8")) {
      MakeFold8(pw, ph, layout);
      layout.Name = QLatin1String(paperName) + QStringLiteral("-fold8");
      return true;
    }
    for (const TCardName& card : kCards) {
      if (rest != QLatin1String(card.Name)) continue;
      // The orientation that holds more cards; portrait on a tie.
      TSheetLayout best;
      for (bool landscape : {false, true}) {
        TSheetGrid grid;
        grid.PaperWidth = landscape ? ph : pw;
        grid.PaperHeight = landscape ? pw : ph;
        grid.Margin = kBuiltInMargin;
        grid.CardWidth = card.Width;
        grid.CardHeight = card.Height;
        TSheetLayout made;
        // Only a larger count replaces the best so far, and portrait is tried first. With no gap,
        // bridge cards on A4 make 3 x 3 = 9 in portrait and 5 x 2 = 10 in landscape, so landscape
        // wins.
        if (MakeSheetGrid(grid, made, nullptr) && made.Slots.size() > best.Slots.size()) best = made;
      }
      layout = best;
      layout.Name = QLatin1String(paperName) + u'-' + QLatin1String(card.Name);
      return true;
    }
  }
  return false;
}

// Fills the paper with as many equal cards as the margins allow, row by row from the top left. All
// checks come before the first field is set, so a refused grid leaves the layout empty.
bool MakeSheetGrid(const TSheetGrid& g, TSheetLayout& layout, QString* error) {
  layout = TSheetLayout();
  auto fail = [error](const QString& message) {
    if (error) *error = message;
    return false;
  };
  // Comes first, as the comparisons below would let some values that are not numbers pass.
  for (double v : {g.PaperWidth, g.PaperHeight, g.Margin, g.CardWidth, g.CardHeight, g.Gap})
    if (!std::isfinite(v)) return fail(QStringLiteral("a length of the grid is not a number"));
  if (!(g.PaperWidth > 0) || !(g.PaperHeight > 0) || g.PaperWidth > kMaxSheetPaperCm ||
      g.PaperHeight > kMaxSheetPaperCm)
    return fail(QStringLiteral("the paper must be greater than 0 and at most %1 cm").arg(kMaxSheetPaperCm));
  if (!(g.CardWidth > 0) || !(g.CardHeight > 0)) return fail(QStringLiteral("the card must be greater than 0"));
  if (g.Margin < 0 || g.Gap < 0) return fail(QStringLiteral("the margin and the gap may not be negative"));
  // n cards need n - 1 gaps, so one gap is added to the free length to divide by card plus gap:
  // (21 - 1) / 6.35 = 3.1 gives three cards. The 1e-9 keeps a card that fits exactly from being
  // lost to rounding, and the clamp keeps the result within int.
  const auto across = [&](double paper, double card) {
    return int(std::clamp(std::floor((paper - 2 * g.Margin + g.Gap) / (card + g.Gap) + 1e-9), 0.0, 1e6));
  };
  const int columns = across(g.PaperWidth, g.CardWidth), rows = across(g.PaperHeight, g.CardHeight);
  if (columns < 1 || rows < 1) return fail(QStringLiteral("no card fits the paper within the margins"));
  // Multiplied in 64 bits, as each count may reach a million and their product would overflow an
  // int.
  if (qint64(columns) * rows > MaxSheetSlots) return fail(QStringLiteral("more than %1 slots").arg(MaxSheetSlots));
  const double blockW = columns * g.CardWidth + (columns - 1) * g.Gap;
  const double blockH = rows * g.CardHeight + (rows - 1) * g.Gap;
  // Centred, the space left over is shared equally by both sides; otherwise the block starts at
  // the margin.
  const double left = g.Centre ? (g.PaperWidth - blockW) / 2 : g.Margin;
  const double top = g.Centre ? (g.PaperHeight - blockH) / 2 : g.Margin;
  layout.PaperWidth = g.PaperWidth;
  layout.PaperHeight = g.PaperHeight;
  layout.CardWidth = g.CardWidth;
  layout.CardHeight = g.CardHeight;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const double x = left + c * (g.CardWidth + g.Gap), y = top + r * (g.CardHeight + g.Gap);
      layout.Slots.append({x, y, false, 0, TSheetFlip::None});
      if (!g.Cuts) continue;
      // Both edges of each card are offered and AddCut drops the repeats: three columns give four
      // vertical cuts with no gap and six with one, however many rows there are.
      AddCut(layout.Cuts.Vertical, x);
      AddCut(layout.Cuts.Vertical, x + g.CardWidth);
      AddCut(layout.Cuts.Horizontal, y);
      AddCut(layout.Cuts.Horizontal, y + g.CardHeight);
    }
  }
  layout.Cuts.Place = g.CutPlace;
  return true;
}

// Reads a grid from one line of text. "A4, 63mm, 88mm,, 0.5, centre, none" keeps the default gap,
// sets the margin to 0.5, centres the block and draws no cuts. Sizes are only parsed here;
// MakeSheetGrid checks whether they make sense. After a failure `grid` may hold the parts read so
// far.
bool ParseSheetGridValue(const QString& text, TSheetGrid& grid, QString* error) {
  grid = TSheetGrid();
  const QStringList parts = text.split(u',');
  auto fail = [error](const QString& message) {
    if (error) *error = message;
    return false;
  };
  if (parts.size() < 3 || parts.size() > 7)
    return fail(QStringLiteral("a grid is paper, card width, card height[, gap[, margin[, align[, cuts]]]]"));
  const QString paper = parts[0].trimmed();
  // Used when the paper is no known name: "210mmx297mm" is split at its first x, and each side may
  // have its own unit.
  const qsizetype x = paper.indexOf(u'x', 0, Qt::CaseInsensitive);
  if (!PaperByName(paper, grid.PaperWidth, grid.PaperHeight) &&
      !(x > 0 && ParseLength(paper.left(x), grid.PaperWidth) && ParseLength(paper.mid(x + 1), grid.PaperHeight)))
    return fail(QStringLiteral("paper <") + paper +
                QStringLiteral("> is none of A3, A4, A5, letter, legal nor widthxheight"));
  struct {
    int index;
    double* value;
    const char* what;
  } lengths[] = {{1, &grid.CardWidth, "card width"},
                 {2, &grid.CardHeight, "card height"},
                 {3, &grid.Gap, "gap"},
                 {4, &grid.Margin, "margin"}};
  for (const auto& l : lengths) {
    // A part left out or left empty keeps the value TSheetGrid starts with.
    if (l.index >= parts.size() || parts[l.index].trimmed().isEmpty()) continue;
    if (!ParseLength(parts[l.index], *l.value))
      return fail(QLatin1String(l.what) + QStringLiteral(" <") + parts[l.index].trimmed() +
                  QStringLiteral("> is not a length"));
  }
  if (parts.size() > 5 && !parts[5].trimmed().isEmpty()) {
    const int i = int(kReferences.indexOf(LowerCase(parts[5].trimmed())));
    if (i < 0)
      return fail(QStringLiteral("align <") + parts[5].trimmed() + QStringLiteral("> is none of centre, top-left"));
    grid.Centre = i >= 2;
  }
  if (parts.size() > 6 && !parts[6].trimmed().isEmpty()) {
    // The first three stand in the order of TSheetCutPlace, as the index is cast to it; "none"
    // must stay last, since i < 3 is what turns the cuts on.
    const QStringList words = {QStringLiteral("beneath"), QStringLiteral("over"), QStringLiteral("margins"),
                               QStringLiteral("none")};
    const int i = int(words.indexOf(LowerCase(parts[6].trimmed())));
    if (i < 0)
      return fail(QStringLiteral("cuts <") + parts[6].trimmed() + QStringLiteral("> is none of ") +
                  words.join(QStringLiteral(", ")));
    grid.Cuts = i < 3;
    if (grid.Cuts) grid.CutPlace = TSheetCutPlace(i);
  }
  return true;
}

// Writes a layout in the form ParseSheetLayout reads. The name goes out as a YAML comment, so it
// does not come back on reading; LoadSheetLayout names a layout after its file.
QByteArray SheetLayoutToYaml(const TSheetLayout& layout) {
  QString out;
  if (!layout.Name.isEmpty()) out += QStringLiteral("# ") + layout.Name + u'\n';
  out += QStringLiteral("paper: {width: %1, height: %2}\n")
             .arg(LengthText(layout.PaperWidth), LengthText(layout.PaperHeight));
  out += QStringLiteral("card: {width: %1, height: %2}\n")
             .arg(LengthText(layout.CardWidth), LengthText(layout.CardHeight));
  out += QStringLiteral("slots:\n");
  // Indexed by the enum's value, so these words must keep the order ReadSlots uses.
  const char* flips[] = {"none", "horizontal", "vertical", "both"};
  for (const TSheetSlot& s : layout.Slots) {
    out += QStringLiteral("  - {x: %1, y: %2").arg(LengthText(s.X), LengthText(s.Y));
    // The file gets no reference for the whole layout, so each slot that differs from the top left
    // default says so itself.
    if (s.Centre) out += QStringLiteral(", reference: centre");
    if (s.Turn != 0) out += QStringLiteral(", turn: ") + FloatToStrG(s.Turn);
    if (s.Flip != TSheetFlip::None) out += QStringLiteral(", flip: ") + QLatin1String(flips[int(s.Flip)]);
    out += QStringLiteral("}\n");
  }
  const TSheetCuts& c = layout.Cuts;
  // Without any cut line the whole section is left out, the style, width, colour and place
  // included.
  if (!c.Vertical.isEmpty() || !c.Horizontal.isEmpty()) {
    auto list = [](const QList<double>& values) {
      QStringList texts;
      for (double v : values) texts << LengthText(v);
      return u'[' + texts.join(QStringLiteral(", ")) + u']';
    };
    const char* styles[] = {"solid", "dotted", "dashed"};
    const char* places[] = {"beneath", "over", "margins"};
    // The colour needs its quotes: after a space, # starts a comment in YAML, and the value would
    // be read as empty.
    out += QStringLiteral("cuts:\n  vertical: ") + list(c.Vertical) + QStringLiteral("\n  horizontal: ") +
           list(c.Horizontal) + QStringLiteral("\n  style: ") + QLatin1String(styles[int(c.Style)]) +
           QStringLiteral("\n  width: ") + LengthText(c.Width) + QStringLiteral("\n  color: \"") + c.Color +
           QStringLiteral("\"\n  place: ") + QLatin1String(places[int(c.Place)]) + u'\n';
  }
  return out.toUtf8();
}

// Returns an empty text when the cards fit. Smaller cards need no warning, as SheetSlotCardRect
// centres them in their place.
QString SheetCardsTooLargeWarning(const TSheetLayout& layout, double w, double h) {
  constexpr double kTolerance = 0.001;  // cm
  // The tolerance absorbs rounding from unit changes: 6.3505 passes for a width of 6.35, 6.352
  // does not.
  if (w <= layout.CardWidth + kTolerance && h <= layout.CardHeight + kTolerance) return QString();
  auto cm = [](double v) { return FloatToStrG(std::round(v * 1000) / 1000); };
  return QStringLiteral("Warning: the cards (") + cm(w) + QStringLiteral(" x ") + cm(h) +
         QStringLiteral(" cm) are larger than the sheet layout <") + layout.Name + QStringLiteral("> was made for (") +
         cm(layout.CardWidth) + QStringLiteral(" x ") + cm(layout.CardHeight) + QStringLiteral(" cm)");
}
