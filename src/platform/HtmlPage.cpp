#include "platform/HtmlPage.h"

// The library's own header first: its element headers lean on it.
// clang-format off
#include <litehtml/litehtml.h>
#include <litehtml/el_body.h>
#include <litehtml/el_div.h>
#include <litehtml/el_para.h>
#include <litehtml/el_td.h>
#include <litehtml/el_text.h>
// clang-format on

#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QUrl>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "foundation/u_Limits.h"

namespace {

// The default look of the elements, as browsers give it.
const char* const kMasterCss = R"CSS(
html, address, blockquote, body, dd, div, dl, dt, fieldset, form, frame, frameset, h1, h2, h3, h4, h5, h6,
noframes, ol, p, ul, center, dir, hr, menu, pre, header, footer, section, article, nav, aside, main, figure,
figcaption { display: block; }
li { display: list-item; }
head, style, script, title, link, meta { display: none; }
html { background-color: white; }
body { display: block; margin: 8px; }
p { margin-top: 1em; margin-bottom: 1em; }
b, strong { display: inline; font-weight: bold; }
i, em, cite, var, dfn { display: inline; font-style: italic; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
span, a, font, small, big, sub, sup, code, tt, kbd, samp, abbr, nobr, label { display: inline; }
nobr { white-space: nowrap; }
small { font-size: smaller; }
big { font-size: larger; }
sub { vertical-align: sub; font-size: smaller; }
sup { vertical-align: super; font-size: smaller; }
code, tt, kbd, samp, pre { font-family: monospace; }
pre { white-space: pre; margin-top: 1em; margin-bottom: 1em; }
center { text-align: center; }
a { color: #0000EE; text-decoration: underline; }
h1 { font-size: 2em; margin: 0.67em 0; font-weight: bold; }
h2 { font-size: 1.5em; margin: 0.83em 0; font-weight: bold; }
h3 { font-size: 1.17em; margin: 1em 0; font-weight: bold; }
h4 { margin: 1.33em 0; font-weight: bold; }
h5 { font-size: 0.83em; margin: 1.67em 0; font-weight: bold; }
h6 { font-size: 0.67em; margin: 2.33em 0; font-weight: bold; }
blockquote { margin: 1em 40px; }
hr { border: 1px inset; margin: 0.5em auto; }
ul, ol, menu, dir { margin: 1em 0; padding-left: 40px; }
ul { list-style-type: disc; }
ol { list-style-type: decimal; }
ul ul, ol ul { list-style-type: circle; }
li ul, li ol { margin-top: 0; margin-bottom: 0; }
dd { margin-left: 40px; }
img { display: inline-block; }
table { display: table; border-collapse: separate; border-spacing: 2px; }
thead { display: table-header-group; vertical-align: middle; }
tbody { display: table-row-group; vertical-align: middle; }
tfoot { display: table-footer-group; vertical-align: middle; }
tr { display: table-row; vertical-align: inherit; }
td, th { display: table-cell; vertical-align: inherit; padding: 1px; }
th { font-weight: bold; text-align: center; }
caption { display: table-caption; text-align: center; }
br { display: block; }
)CSS";

// Pictures larger than this are not decoded.
constexpr qint64 kMaxImagePixels = 64LL * 1024 * 1024;

QColor ToQColor(const litehtml::web_color& c) {
  return QColor(c.red, c.green, c.blue, c.alpha);
}
QRect ToQRect(const litehtml::position& p) {
  return QRect(p.x, p.y, p.width, p.height);
}

// <font face color size> as CSS.
class FontElement : public litehtml::html_tag {
 public:
  explicit FontElement(const std::shared_ptr<litehtml::document>& doc) : litehtml::html_tag(doc) {}
  void parse_attributes() override {
    std::string style;
    if (const char* face = get_attr("face")) style += std::string("font-family: ") + face + ";";
    if (const char* color = get_attr("color")) style += std::string("color: ") + color + ";";
    if (const char* size = get_attr("size")) {
      static const char* const sizes[] = {"x-small", "small", "medium", "large", "x-large", "xx-large", "48px"};
      int n = std::atoi(size);
      if (size[0] == '+' || size[0] == '-') n += 3;
      n = std::clamp(n, 1, 7);
      style += std::string("font-size: ") + sizes[n - 1] + ";";
    }
    if (!style.empty()) add_style(style, "");
    litehtml::html_tag::parse_attributes();
  }
};

// What the container does for shadowed text: the handle of a font with the
// shadows of a "text-shadow" value, or the font itself for "none".
class TShadowedFonts {
 public:
  virtual ~TShadowedFonts() = default;
  virtual litehtml::uint_ptr Shadowed(litehtml::uint_ptr font, const char* value) = 0;
};
litehtml::uint_ptr ShadowedFont(const std::shared_ptr<litehtml::document>& doc, litehtml::uint_ptr font,
                                const char* shadow) {
  auto* fonts = doc ? dynamic_cast<TShadowedFonts*>(doc->container()) : nullptr;
  return fonts ? fonts->Shadowed(font, shadow) : font;
}

// The place of an element in its parent's box, which the library keeps to
// itself: justified lines move their words along.
struct TPlacementAccess : litehtml::element {
  static litehtml::position litehtml::element::*Member() { return &TPlacementAccess::m_pos; }
};
litehtml::position& PlacementOf(litehtml::element& e) {
  return e.*TPlacementAccess::Member();
}

// One shadow of a "text-shadow" list, in CSS pixels.
struct TTextShadow {
  QPointF Offset;
  double Blur = 0;
  QColor Color;  // invalid: the text's colour
};

// "text-shadow" as CSS reads it: shadows separated by commas (outside
// brackets), each two or three lengths and an optional colour in any order
// of length run and colour. At most kMaxTextShadows are kept.
constexpr int kMaxTextShadows = 64;
QList<TTextShadow> ParseTextShadows(const QString& value) {
  QList<TTextShadow> shadows;
  QStringList parts;
  int depth = 0;
  QString part;
  for (const QChar c : value) {
    if (c == u'(') ++depth;
    if (c == u')') depth = std::max(0, depth - 1);
    if (c == u',' && depth == 0) {
      parts << part;
      part.clear();
    } else {
      part += c;
    }
  }
  parts << part;
  for (const QString& text : parts) {
    if (shadows.size() >= kMaxTextShadows) break;
    TTextShadow shadow;
    QList<double> lengths;
    QString rest = text.trimmed();
    // A functional colour first, so that its numbers are not read as lengths.
    static const QRegularExpression function(QStringLiteral("(rgba?|hsla?)\\s*\\(([^)]*)\\)"),
                                             QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch m = function.match(rest); m.hasMatch()) {
      const QStringList n = m.captured(2).split(QRegularExpression(QStringLiteral("[,/\\s]+")), Qt::SkipEmptyParts);
      if (n.size() >= 3 && m.captured(1).startsWith(u'r', Qt::CaseInsensitive)) {
        auto channel = [](const QString& v) {
          return v.endsWith(u'%') ? int(std::lround(v.chopped(1).toDouble() * 2.55)) : int(std::lround(v.toDouble()));
        };
        double alpha = 1;
        if (n.size() >= 4) alpha = n[3].endsWith(u'%') ? n[3].chopped(1).toDouble() / 100 : n[3].toDouble();
        shadow.Color = QColor(std::clamp(channel(n[0]), 0, 255), std::clamp(channel(n[1]), 0, 255),
                              std::clamp(channel(n[2]), 0, 255), int(std::lround(std::clamp(alpha, 0.0, 1.0) * 255)));
      }
      rest.remove(m.capturedStart(), m.capturedLength());
    }
    for (const QString& token : rest.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
      QString t = token;
      if (t.endsWith(QLatin1String("px"), Qt::CaseInsensitive)) t.chop(2);
      bool ok = false;
      const double v = t.toDouble(&ok);
      if (ok && std::isfinite(v) && lengths.size() < 3) {
        lengths << std::clamp(v, -double(HtmlPage::kMaxMarkupNumber), double(HtmlPage::kMaxMarkupNumber));
      } else if (QColor c = QColor::fromString(token); c.isValid()) {
        shadow.Color = c;
      }
    }
    if (lengths.size() < 2) continue;
    shadow.Offset = QPointF(lengths[0], lengths[1]);
    shadow.Blur = lengths.size() > 2 ? std::clamp(lengths[2], 0.0, 100.0) : 0;
    shadows << shadow;
  }
  return shadows;
}

// A box blur run three times each way, about a Gaussian blur of the given
// deviation in pixels, on a premultiplied picture.
void BlurImage(QImage& image, double sigma) {
  const int r = std::clamp(int(std::lround(sigma * 0.94)), 1, 200);
  const int w = image.width(), h = image.height();
  std::vector<int> sums(size_t(std::max(w, h)) + 1);
  std::vector<QRgb> line(size_t(std::max(w, h)));
  auto pass = [&](bool horizontal) {
    const int n = horizontal ? w : h, count = horizontal ? h : w;
    for (int k = 0; k < count; ++k) {
      for (int i = 0; i < n; ++i)
        line[size_t(i)] = horizontal ? reinterpret_cast<const QRgb*>(image.constScanLine(k))[i]
                                     : reinterpret_cast<const QRgb*>(image.constScanLine(i))[k];
      for (int shift : {24, 16, 8, 0}) {
        sums[0] = 0;
        for (int i = 0; i < n; ++i) sums[size_t(i) + 1] = sums[size_t(i)] + int((line[size_t(i)] >> shift) & 0xFF);
        for (int i = 0; i < n; ++i) {
          const int a = std::max(0, i - r), b = std::min(n, i + r + 1);
          const uint v = uint((sums[size_t(b)] - sums[size_t(a)]) / (2 * r + 1));
          QRgb* px = horizontal ? reinterpret_cast<QRgb*>(image.scanLine(k)) + i
                                : reinterpret_cast<QRgb*>(image.scanLine(i)) + k;
          *px = (*px & ~(0xFFu << shift)) | (v << shift);
        }
      }
    }
  };
  for (int round = 0; round < 3; ++round) {
    pass(true);
    pass(false);
  }
}

// The inline pieces of a box's lines, in order: words, blanks, breaks and
// atomic boxes (pictures, inline blocks); inline elements are looked into.
// A nested block ends the run of lines before it (a null entry).
void CollectLinePieces(const litehtml::element::ptr& box, std::vector<litehtml::element::ptr>& pieces) {
  for (size_t i = 0; i < box->get_children_count(); ++i) {
    const litehtml::element::ptr c = box->get_child(int(i));
    if (!c || c->get_display() == litehtml::display_none) continue;
    if (c->get_element_position() == litehtml::element_position_absolute ||
        c->get_element_position() == litehtml::element_position_fixed || c->get_float() != litehtml::float_none)
      continue;
    switch (c->get_display()) {
      case litehtml::display_inline:
        if (c->get_children_count() == 0)
          pieces.push_back(c);
        else
          CollectLinePieces(c, pieces);
        break;
      case litehtml::display_inline_text:
      case litehtml::display_inline_block:
      case litehtml::display_inline_table:
        pieces.push_back(c);
        break;
      default:
        pieces.push_back(nullptr);
    }
  }
}

// The lines of a box whose text is justified, spread to its content width
// as browsers spread them: the space left on a line is shared by its blanks,
// except on the last line of a run and a line ended by a break (unless
// "text-align-last: justify").
void JustifyLines(const litehtml::element::ptr& box, bool lastToo) {
  std::vector<litehtml::element::ptr> pieces;
  CollectLinePieces(box, pieces);
  const litehtml::position content = box->get_placement();
  const int right = content.x + content.width;
  std::vector<litehtml::element::ptr> line;
  auto finish = [&](bool last) {
    // The words of the line, without the blanks around them.
    size_t first = 0, end = line.size();
    while (first < end && line[first]->is_white_space()) ++first;
    while (end > first && line[end - 1]->is_white_space()) --end;
    if (end - first >= 2 && (!last || lastToo)) {
      int gaps = 0;
      for (size_t i = first; i < end; ++i) gaps += line[i]->is_white_space() ? 1 : 0;
      const litehtml::position tail = line[end - 1]->get_placement();
      const int extra = right - (tail.x + tail.width);
      if (gaps > 0 && extra > 0) {
        int passed = 0;
        for (size_t i = first; i < end; ++i) {
          if (line[i]->is_white_space()) ++passed;
          PlacementOf(*line[i]).x += int(std::lround(double(extra) * passed / gaps));
        }
      }
    }
    line.clear();
  };
  int lastX = INT_MIN;
  for (const litehtml::element::ptr& piece : pieces) {
    if (!piece) {
      finish(true);
      lastX = INT_MIN;
      continue;
    }
    if (piece->skip()) continue;
    if (piece->is_break()) {
      finish(true);
      lastX = INT_MIN;
      continue;
    }
    const int x = piece->get_placement().x;
    // Lines run left to right: a piece left of the one before starts a line.
    if (x < lastX) finish(false);
    lastX = x;
    line.push_back(piece);
  }
  finish(true);
}

// Every box of the page whose text-align is "justify".
void JustifyPage(const litehtml::element::ptr& root) {
  std::vector<litehtml::element::ptr> todo{root};
  while (!todo.empty()) {
    const litehtml::element::ptr e = todo.back();
    todo.pop_back();
    if (!e) continue;
    const litehtml::style_display d = e->get_display();
    if (d == litehtml::display_block || d == litehtml::display_list_item || d == litehtml::display_table_cell ||
        d == litehtml::display_inline_block) {
      const char* align = e->get_style_property("text-align", true, "left");
      if (align && std::strstr(align, "justify")) {
        const char* last = e->get_style_property("text-align-last", true, "auto");
        JustifyLines(e, last && std::strstr(last, "justify"));
      }
    }
    for (size_t i = 0; i < e->get_children_count(); ++i) todo.push_back(e->get_child(int(i)));
  }
}

// A block whose lines hold only inline elements (a paragraph font's span, a
// "<br>" between them) takes its lines' heights from those elements alone,
// as browsers lay out pages that name no document type: the block's own
// font, the 16-pixel default where the page sets none, does not hold every
// line open to its own height. A block with text of its own keeps its line
// height.
template <class Base>
class StrutFreeBlock : public Base {
 public:
  explicit StrutFreeBlock(const std::shared_ptr<litehtml::document>& doc) : Base(doc) {}
  int line_height() const override {
    if (this->get_display() == litehtml::display_inline || HasOwnText()) return Base::line_height();
    return 0;
  }
  // Nor does its font's baseline hold the lines' text up. The font of a
  // box whose text casts shadows ("text-shadow", inherited) is that font
  // with its shadows, which the text is drawn over.
  litehtml::uint_ptr get_font(litehtml::font_metrics* fm) override {
    litehtml::uint_ptr font = Base::get_font(fm);
    if (fm && this->get_display() != litehtml::display_inline && !HasOwnText()) *fm = litehtml::font_metrics();
    if (const litehtml::tchar_t* shadow = this->get_style_property("text-shadow", true, nullptr))
      font = ShadowedFont(this->get_document(), font, shadow);
    return font;
  }

 private:
  // The children are complete once the page is laid out; counted once.
  bool HasOwnText() const {
    if (ownText_ < 0) {
      ownText_ = 0;
      for (size_t i = 0; i < this->get_children_count() && ownText_ == 0; ++i) {
        const litehtml::element::ptr child = this->get_child(int(i));
        if (dynamic_cast<const litehtml::el_text*>(child.get()) && !child->is_white_space()) ownText_ = 1;
      }
    }
    return ownText_ == 1;
  }
  mutable int ownText_ = -1;
};

}  // namespace

namespace {
QString BoundedNumbers(QStringView text, double scale, bool bare);

// A line that holds only a break ("<br>" after a break, or where a block
// starts or ends, inline tags between them aside) is a line of its font in
// a browser; the library gives it no height. A zero-width space before such
// a break makes it a line of text of that font. Each break looks back only
// as far as the text, break or block before it.
QString BreakOnlyLinesHeld(const QString& html) {
  if (!html.contains(QLatin1String("<br"), Qt::CaseInsensitive)) return html;
  static const QRegularExpression breakTag(QStringLiteral("<br\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression inlineTag(
      QStringLiteral("^</?(span|b|i|u|s|em|strong|font|a|small|big|sub|sup|strike|code|tt|var|mark|q)\\b"),
      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression blockTag(
      QStringLiteral("^</?(br|p|div|td|th|li|dd|dt|body|html|h[1-6]|table|tr|ul|ol|dl|blockquote|center|pre|style)\\b"),
      QRegularExpression::CaseInsensitiveOption);
  QString out;
  qsizetype done = 0;
  bool held = false;
  for (QRegularExpressionMatchIterator it = breakTag.globalMatch(html); it.hasNext();) {
    const qsizetype at = it.next().capturedStart();
    bool alone = false;
    for (qsizetype k = at - 1;; --k) {
      while (k >= 0 && html[k].isSpace()) --k;
      if (k < 0) {
        alone = true;
        break;
      }
      if (html[k] != u'>') break;
      const qsizetype open = html.lastIndexOf(u'<', k);
      if (open < 0) break;
      const QString tag = html.mid(open, k - open + 1);
      if (blockTag.match(tag).hasMatch()) {
        alone = true;
        break;
      }
      if (!inlineTag.match(tag).hasMatch()) break;
      k = open;
    }
    if (!alone) continue;
    out += QStringView(html).mid(done, at - done);
    out += QChar(0x200B);
    done = at;
    held = true;
  }
  return held ? out + html.mid(done) : html;
}
}  // namespace

// The page is laid out in device pixels, as browsers lay out a page drawn
// at a device scale: every length of the markup and of the default sheet
// in CSS pixels is taken times the zoom first, so that fonts, line heights,
// borders and gaps take whole device pixels, not whole CSS pixels.
class HtmlPage::Container : public litehtml::document_container, public TShadowedFonts {
 public:
  Container(const QString& baseFolder, double zoom) : base_(baseFolder), zoom_(zoom > 0 ? zoom : 1) {
    context_.load_master_stylesheet(BoundedNumbers(QString::fromLatin1(kMasterCss), zoom_, false).toUtf8().constData());
  }

  // A browser paints the body's background over the whole canvas, from the
  // page's origin; litehtml paints it in the body's own box, inside its
  // margins. A background picture of a leading body element is therefore
  // given to the root element, and the body's copy of it disabled.
  static QString PropagateBodyBackground(const QString& html) {
    qsizetype start = 0;
    while (start < html.size() && html[start].isSpace()) ++start;
    if (!QStringView(html).mid(start, 5).startsWith(QLatin1String("<body"), Qt::CaseInsensitive)) return html;
    const qsizetype end = html.indexOf(u'>', start);
    if (end < 0) return html;
    const QString attributes = html.mid(start + 5, end - start - 5);
    if (!attributes.contains(QLatin1String("background-image"), Qt::CaseInsensitive)) {
      // litehtml knows no "bgcolor" attribute: the colour goes to the root
      // element as a style, which paints the whole page as a browser does
      // (marked important: litehtml lets our default sheet's white win over
      // the element's own style).
      static const QRegularExpression bgcolor(QStringLiteral("bgcolor\\s*=\\s*[\"']?([#0-9A-Za-z]+)"),
                                              QRegularExpression::CaseInsensitiveOption);
      const QRegularExpressionMatch m = bgcolor.match(attributes);
      if (!m.hasMatch()) return html;
      return html.left(start) + QStringLiteral("<html style=\"background-color:") + m.captured(1) +
             QStringLiteral(" !important\">") + html.mid(start);
    }
    QString body = attributes;
    body.replace(QLatin1String("background-image"), QLatin1String("x-background-image"), Qt::CaseInsensitive);
    return html.left(start) + QStringLiteral("<html") + attributes + QStringLiteral("><body") + body + html.mid(end);
  }

  bool Load(const QString& source) {
    if (!Acceptable(source)) return false;
    utf8_ = PropagateBodyBackground(BoundedMarkup(BreakOnlyLinesHeld(source), zoom_)).toUtf8();
    doc_ = litehtml::document::createFromUTF8(utf8_.constData(), this, &context_);
    return doc_ != nullptr;
  }
  bool Valid() const { return doc_ != nullptr; }

  QSize Layout(int width, int height) {
    if (!doc_) return {};
    viewWidth_ = std::max(1, width);
    viewHeight_ = std::max(1, height);
    doc_->media_changed();
    doc_->render(viewWidth_);
    JustifyPage(doc_->root());
    return QSize(doc_->width(), ContentBottom());
  }

  // The lowest edge of what the page shows: its words, pictures and empty
  // boxes. The document's own height is no measure of it, because a body as
  // high as the viewport ("height:100vh") hides text that runs past it.
  int ContentBottom() const {
    int bottom = 0;
    std::vector<litehtml::element::ptr> todo{doc_->root()};
    while (!todo.empty()) {
      const litehtml::element::ptr e = todo.back();
      todo.pop_back();
      if (!e) continue;
      const size_t n = e->get_children_count();
      if (n == 0) {
        const litehtml::position p = e->get_placement();
        if (p.width > 0 || p.height > 0) bottom = std::max(bottom, p.y + p.height);
        continue;
      }
      for (size_t i = 0; i < n; ++i) todo.push_back(e->get_child(int(i)));
    }
    return bottom;
  }

  // The colour a browser gives the whole canvas: the root element's
  // background, else the body's.
  QColor CanvasColor() const {
    const litehtml::element::ptr root = doc_->root();
    if (!root) return {};
    std::vector<litehtml::element::ptr> candidates{root};
    for (size_t i = 0; i < root->get_children_count(); ++i) {
      const litehtml::element::ptr child = root->get_child(int(i));
      if (child && child->get_tagName() && std::strcmp(child->get_tagName(), "body") == 0) candidates.push_back(child);
    }
    for (const litehtml::element::ptr& e : candidates)
      if (const litehtml::background* bg = e->get_background(true); bg && bg->m_color.alpha > 0)
        return ToQColor(bg->m_color);
    return {};
  }

  void Paint(QImage& image, const QRectF& part) {
    if (!doc_ || image.isNull()) return;
    // The page is a whole number of CSS pixels wide and high, which at the
    // zoom ends up to a device pixel short of the image: the canvas colour
    // is laid under it so that the last column and row are the page's too.
    if (const QColor canvas = CanvasColor(); canvas.isValid()) image.fill(canvas);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.scale(image.width() / part.width(), image.height() / part.height());
    p.translate(-part.topLeft());
    painter_ = &p;
    const QRect shown = part.toAlignedRect();
    const litehtml::position clip(shown.x(), shown.y(), shown.width(), shown.height());
    painted_ = ToQRect(clip);
    doc_->draw(reinterpret_cast<litehtml::uint_ptr>(&p), 0, 0, &clip);
    while (clipDepth_ > 0) del_clip();
    painter_ = nullptr;
  }

  // ---- fonts and text ----
  litehtml::uint_ptr create_font(const litehtml::tchar_t* faceName, int size, int weight, litehtml::font_style italic,
                                 unsigned int decoration, litehtml::font_metrics* fm) override {
    QStringList families;
    for (QString f : QString::fromUtf8(faceName).split(QLatin1Char(','))) {
      f = f.trimmed();
      if (f.size() >= 2 && (f.front() == u'\'' || f.front() == u'"')) f = f.mid(1, f.size() - 2);
      if (f.compare(QLatin1String("monospace"), Qt::CaseInsensitive) == 0) f = QStringLiteral("DejaVu Sans Mono");
      if (f.compare(QLatin1String("serif"), Qt::CaseInsensitive) == 0) f = QStringLiteral("Liberation Serif");
      if (f.compare(QLatin1String("sans-serif"), Qt::CaseInsensitive) == 0) f = QStringLiteral("Liberation Sans");
      if (!f.isEmpty()) families << f;
    }
    if (families.isEmpty()) families << QStringLiteral("Liberation Serif");
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(std::clamp(size, 1, 4096));
    font.setWeight(QFont::Weight(std::clamp(weight, 100, 900)));
    font.setItalic(italic == litehtml::fontStyleItalic);
    font.setUnderline(decoration & litehtml::font_decoration_underline);
    font.setStrikeOut(decoration & litehtml::font_decoration_linethrough);
    font.setOverline(decoration & litehtml::font_decoration_overline);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    fonts_.push_back(font);
    if (fm) {
      // A normal line is as high as the font's ascent, descent and line gap,
      // each rounded, the gap shared above and below the text.
      const QFontMetricsF m(font);
      const int gap = int(std::lround(std::max(0.0, m.leading())));
      fm->ascent = int(std::lround(m.ascent())) + gap / 2;
      fm->descent = int(std::lround(m.descent())) + gap - gap / 2;
      fm->height = fm->ascent + fm->descent;
      fm->x_height = int(std::lround(m.xHeight()));
      fm->draw_spaces = italic == litehtml::fontStyleItalic || decoration != 0;
    }
    return litehtml::uint_ptr(fonts_.size());
  }
  void delete_font(litehtml::uint_ptr) override {}
  const QFont* Font(litehtml::uint_ptr h) const {
    return h >= 1 && h <= fonts_.size() ? &fonts_[size_t(h - 1)] : nullptr;
  }
  // The handle of a font with the shadows of a "text-shadow" value: the same
  // font, measured the same, drawn over its shadows.
  litehtml::uint_ptr Shadowed(litehtml::uint_ptr font, const char* value) override {
    const QString text = QString::fromUtf8(value).trimmed();
    if (!Font(font) || text.isEmpty() || text.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0) return font;
    const QString key = QString::number(font) + QLatin1Char('|') + text;
    if (const auto it = shadowedFonts_.constFind(key); it != shadowedFonts_.cend()) return it.value();
    const QList<TTextShadow> shadows = ParseTextShadows(text);
    if (shadows.isEmpty()) return font;
    fonts_.push_back(*Font(font));
    shadows_.resize(fonts_.size());
    shadows_.back() = shadows;
    const litehtml::uint_ptr h = litehtml::uint_ptr(fonts_.size());
    shadowedFonts_.insert(key, h);
    return h;
  }
  const QList<TTextShadow>* Shadows(litehtml::uint_ptr h) const {
    return h >= 1 && h <= shadows_.size() && !shadows_[size_t(h - 1)].isEmpty() ? &shadows_[size_t(h - 1)] : nullptr;
  }
  // The shadows of a text drawn at `at` (CSS pixels), the last first, as
  // browsers paint them under the text; a blurred one through a picture of
  // its own in device pixels.
  void DrawShadows(QPainter& p, const QFont& font, const QString& text, QPointF at, const QColor& textColor,
                   const QList<TTextShadow>& shadows) {
    const QFontMetricsF m(font);
    const QRectF ink = m.boundingRect(text).translated(at);
    for (qsizetype i = shadows.size() - 1; i >= 0; --i) {
      const TTextShadow& s = shadows[i];
      const QColor color = s.Color.isValid() ? s.Color : textColor;
      if (color.alpha() == 0) continue;
      if (s.Blur <= 0) {
        p.setPen(color);
        p.drawText(at + s.Offset, text);
        continue;
      }
      const QTransform world = p.worldTransform();
      const double scale = std::sqrt(std::abs(world.determinant()));
      const QRect device =
          world.mapRect(ink.translated(s.Offset).adjusted(-2 * s.Blur, -2 * s.Blur, 2 * s.Blur, 2 * s.Blur))
              .toAlignedRect();
      if (device.isEmpty() || qint64(device.width()) * device.height() > kMaxImagePixels / 4) continue;
      QImage layer(device.size(), QImage::Format_ARGB32_Premultiplied);
      layer.fill(Qt::transparent);
      {
        QPainter lp(&layer);
        lp.setRenderHint(QPainter::TextAntialiasing, true);
        lp.setTransform(world * QTransform::fromTranslate(-device.left(), -device.top()));
        lp.setFont(font);
        lp.setPen(color);
        lp.drawText(at + s.Offset, text);
      }
      BlurImage(layer, s.Blur * scale / 2);
      p.save();
      p.resetTransform();
      p.drawImage(device.topLeft(), layer);
      p.restore();
    }
  }
  int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont) override {
    const QFont* f = Font(hFont);
    if (!f) return 0;
    return int(std::lround(QFontMetricsF(*f).horizontalAdvance(QString::fromUtf8(text))));
  }
  void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr hFont,
                 litehtml::web_color color, const litehtml::position& pos) override {
    const QFont* f = Font(hFont);
    auto* p = reinterpret_cast<QPainter*>(hdc);
    if (!f || !p) return;
    p->setFont(*f);
    const QFontMetricsF m(*f);
    const int gap = int(std::lround(std::max(0.0, m.leading())));
    const QPointF at(pos.x, pos.y + pos.height - std::lround(m.descent()) - (gap - gap / 2));
    const QString words = QString::fromUtf8(text);
    if (const QList<TTextShadow>* shadows = Shadows(hFont)) DrawShadows(*p, *f, words, at, ToQColor(color), *shadows);
    p->setPen(ToQColor(color));
    p->drawText(at, words);
  }
  int pt_to_px(int pt) const override { return int(std::lround(pt * 96.0 / 72.0 * zoom_)); }
  int get_default_font_size() const override { return int(std::lround(16 * zoom_)); }
  const litehtml::tchar_t* get_default_font_name() const override { return "Times New Roman"; }
  void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override {
    QString t = QString::fromStdString(text);
    if (tt == litehtml::text_transform_uppercase) t = t.toUpper();
    if (tt == litehtml::text_transform_lowercase) t = t.toLower();
    if (tt == litehtml::text_transform_capitalize && !t.isEmpty()) t[0] = t[0].toUpper();
    text = t.toStdString();
  }

  // ---- pictures ----
  QString ResolveImage(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl) const {
    QString s = QString::fromUtf8(src ? src : "");
    if (s.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) return QUrl(s).toLocalFile();
    if (s.contains(QLatin1String("://")) || s.startsWith(QLatin1String("data:"))) return QString();
    s.replace(u'\\', u'/');
    if (QFileInfo(s).isRelative() && !base_.isEmpty()) s = base_ + QLatin1Char('/') + s;
    return s;
  }
  const QImage* Image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl) {
    const QString file = ResolveImage(src, baseurl);
    if (file.isEmpty()) return nullptr;
    auto it = images_.find(file);
    if (it == images_.end()) {
      QImage img;
      QImageReader reader(file);
      const QSize sz = reader.size();
      if (sz.isValid() && qint64(sz.width()) * sz.height() <= kMaxImagePixels) {
        reader.setAutoTransform(true);
        img = reader.read();
      }
      it = images_.insert(file, img);
    }
    return it->isNull() ? nullptr : &it.value();
  }
  void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool) override {
    Image(src, baseurl);
  }
  void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, litehtml::size& sz) override {
    const QImage* img = Image(src, baseurl);
    sz.width = img ? int(std::lround(img->width() * zoom_)) : 0;
    sz.height = img ? int(std::lround(img->height() * zoom_)) : 0;
  }

  // ---- painting ----
  static bool IsVisible(const litehtml::border& e) {
    return e.width > 0 && e.style != litehtml::border_style_none && e.style != litehtml::border_style_hidden;
  }
  static bool IsRounded(const litehtml::border_radiuses& b) {
    return b.top_left_x != 0 || b.top_right_x != 0 || b.bottom_left_x != 0 || b.bottom_right_x != 0;
  }
  static QPainterPath RoundedPath(const QRectF& r, const litehtml::border_radiuses& b) {
    QPainterPath path;
    if (!IsRounded(b)) {
      path.addRect(r);
      return path;
    }
    const double rad = std::max({b.top_left_x, b.top_right_x, b.bottom_left_x, b.bottom_right_x});
    path.addRoundedRect(r, rad, rad);
    return path;
  }
  void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override {
    auto* p = reinterpret_cast<QPainter*>(hdc);
    if (!p) return;
    const QRect clip = ToQRect(bg.clip_box);
    if (bg.color.alpha > 0) p->fillPath(RoundedPath(clip, bg.border_radius), ToQColor(bg.color));
    if (bg.image.empty()) return;
    const QImage* img = Image(bg.image.c_str(), bg.baseurl.c_str());
    if (!img || bg.image_size.width <= 0 || bg.image_size.height <= 0) return;
    // Tiles are drawn only where the page shows: a large box of small tiles
    // costs no more than the picture of the page.
    const QRect visible = clip.intersected(painted_);
    if (visible.isEmpty()) return;
    p->save();
    p->setClipRect(visible, Qt::IntersectClip);
    const QRect first(bg.position_x, bg.position_y, bg.image_size.width, bg.image_size.height);
    const bool rx =
        bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_x;
    const bool ry =
        bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_y;
    const qint64 x0 =
        rx ? first.x() - ((qint64(first.x()) - visible.left()) / first.width() + 1) * first.width() : first.x();
    const qint64 y0 =
        ry ? first.y() - ((qint64(first.y()) - visible.top()) / first.height() + 1) * first.height() : first.y();
    for (qint64 y = y0; y <= (ry ? visible.bottom() : first.y()); y += first.height())
      for (qint64 x = x0; x <= (rx ? visible.right() : first.x()); x += first.width())
        p->drawImage(QRect(int(x), int(y), first.width(), first.height()), *img);
    p->restore();
  }
  // Rounded corners: the ring between the rounded box and its inside, its
  // radius less the widest border, each side's part of it (up to the
  // diagonals of the corners) in that side's colour.
  static void DrawRoundedBorders(QPainter& p, const litehtml::borders& b, const QRect& r) {
    const QRectF outer(r);
    const QRectF inner = outer.adjusted(b.left.width, b.top.width, -b.right.width, -b.bottom.width);
    const double widest = std::max({b.left.width, b.top.width, b.right.width, b.bottom.width});
    const double radius =
        std::max({b.radius.top_left_x, b.radius.top_right_x, b.radius.bottom_left_x, b.radius.bottom_right_x});
    QPainterPath ring = RoundedPath(r, b.radius), hole;
    if (inner.isValid()) {
      const double rest = std::max(0.0, radius - widest);
      hole.addRoundedRect(inner, rest, rest);
    }
    ring = ring.subtracted(hole);
    const struct {
      const litehtml::border& side;
      QPolygonF part;
    } sides[] = {
        {b.top, QPolygonF({outer.topLeft(), outer.topRight(), inner.topRight(), inner.topLeft()})},
        {b.right, QPolygonF({outer.topRight(), outer.bottomRight(), inner.bottomRight(), inner.topRight()})},
        {b.bottom, QPolygonF({outer.bottomRight(), outer.bottomLeft(), inner.bottomLeft(), inner.bottomRight()})},
        {b.left, QPolygonF({outer.bottomLeft(), outer.topLeft(), inner.topLeft(), inner.bottomLeft()})},
    };
    for (const auto& side : sides) {
      if (!IsVisible(side.side)) continue;
      QPainterPath part;
      part.addPolygon(side.part);
      part.closeSubpath();
      p.fillPath(ring.intersected(part), ToQColor(side.side.color));
    }
  }
  void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& b, const litehtml::position& pos, bool) override {
    auto* p = reinterpret_cast<QPainter*>(hdc);
    if (!p) return;
    const QRect r = ToQRect(pos);
    if (IsRounded(b.radius)) {
      DrawRoundedBorders(*p, b, r);
      return;
    }
    if (IsVisible(b.top)) p->fillRect(QRect(r.left(), r.top(), r.width(), b.top.width), ToQColor(b.top.color));
    if (IsVisible(b.bottom))
      p->fillRect(QRect(r.left(), r.bottom() + 1 - b.bottom.width, r.width(), b.bottom.width),
                  ToQColor(b.bottom.color));
    if (IsVisible(b.left)) p->fillRect(QRect(r.left(), r.top(), b.left.width, r.height()), ToQColor(b.left.color));
    if (IsVisible(b.right))
      p->fillRect(QRect(r.right() + 1 - b.right.width, r.top(), b.right.width, r.height()), ToQColor(b.right.color));
  }
  void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override {
    auto* p = reinterpret_cast<QPainter*>(hdc);
    if (!p) return;
    const QRectF r = ToQRect(marker.pos);
    if (!marker.image.empty()) {
      if (const QImage* img = Image(marker.image.c_str(), marker.baseurl)) p->drawImage(r, *img);
      return;
    }
    const QColor c = ToQColor(marker.color);
    switch (marker.marker_type) {
      case litehtml::list_style_type_none:
        return;
      case litehtml::list_style_type_circle:
        p->setPen(QPen(c, 1));
        p->setBrush(Qt::NoBrush);
        p->drawEllipse(r);
        return;
      case litehtml::list_style_type_square:
        p->fillRect(r, c);
        return;
      case litehtml::list_style_type_disc:
        p->setPen(Qt::NoPen);
        p->setBrush(c);
        p->drawEllipse(r);
        return;
      default: {
        const QFont* f = Font(marker.font);
        if (!f) return;
        p->setFont(*f);
        p->setPen(c);
        const QString text = QString::number(marker.index) + QLatin1Char('.');
        const QFontMetricsF m(*f);
        p->drawText(QPointF(r.right() - m.horizontalAdvance(text), r.bottom()), text);
      }
    }
  }
  void set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool, bool) override {
    if (!painter_) return;
    painter_->save();
    painter_->setClipRect(ToQRect(pos), Qt::IntersectClip);
    ++clipDepth_;
  }
  void del_clip() override {
    if (!painter_ || clipDepth_ == 0) return;
    painter_->restore();
    --clipDepth_;
  }

  // ---- the page ----
  void get_client_rect(litehtml::position& client) const override {
    client = litehtml::position(0, 0, viewWidth_, viewHeight_);
  }
  void get_media_features(litehtml::media_features& media) const override {
    media.type = litehtml::media_type_screen;
    media.width = media.device_width = viewWidth_;
    media.height = media.device_height = viewHeight_;
    media.color = 8;
    media.monochrome = 0;
    media.color_index = 256;
    media.resolution = 96;
  }
  void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override {
    language = "en";
    culture.clear();
  }
  std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t* tag, const litehtml::string_map&,
                                                    const std::shared_ptr<litehtml::document>& doc) override {
    if (!tag) return nullptr;
    if (std::strcmp(tag, "font") == 0) return std::make_shared<FontElement>(doc);
    if (std::strcmp(tag, "body") == 0) return std::make_shared<StrutFreeBlock<litehtml::el_body>>(doc);
    if (std::strcmp(tag, "div") == 0) return std::make_shared<StrutFreeBlock<litehtml::el_div>>(doc);
    if (std::strcmp(tag, "p") == 0) return std::make_shared<StrutFreeBlock<litehtml::el_para>>(doc);
    if (std::strcmp(tag, "td") == 0 || std::strcmp(tag, "th") == 0)
      return std::make_shared<StrutFreeBlock<litehtml::el_td>>(doc);
    // The library's other elements of a kind of their own, and list items,
    // whose markers are sized by their own font.
    static const char* const kOwnKinds[] = {"br", "img",   "table", "link",   "title", "a",
                                            "tr", "style", "base",  "script", "html",  "li"};
    for (const char* kind : kOwnKinds)
      if (std::strcmp(tag, kind) == 0) return nullptr;
    return std::make_shared<StrutFreeBlock<litehtml::html_tag>>(doc);
  }
  void set_caption(const litehtml::tchar_t*) override {}
  void set_base_url(const litehtml::tchar_t*) override {}
  void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
  void on_anchor_click(const litehtml::tchar_t*, const litehtml::element::ptr&) override {}
  void set_cursor(const litehtml::tchar_t*) override {}
  // Outside stylesheets are never read.
  void import_css(litehtml::tstring& text, const litehtml::tstring&, litehtml::tstring&) override { text.clear(); }

 private:
  QString base_;
  double zoom_;
  litehtml::context context_;
  litehtml::document::ptr doc_;
  std::vector<QFont> fonts_;
  std::vector<QList<TTextShadow>> shadows_;  // by font handle; empty for a font without shadows
  QHash<QString, litehtml::uint_ptr> shadowedFonts_;
  QHash<QString, QImage> images_;
  QPainter* painter_ = nullptr;
  QRect painted_;  // the page's part that the image shows, in CSS pixels
  int clipDepth_ = 0;
  int viewWidth_ = 1;
  int viewHeight_ = 1;
  QByteArray utf8_;  // the document as the library reads it
};

HtmlPage::HtmlPage(const QString& html, const QString& baseFolder, double zoom)
    : container_(std::make_unique<Container>(baseFolder, zoom)) {
  container_->Load(html);
}

HtmlPage::~HtmlPage() = default;

bool HtmlPage::IsValid() const {
  return container_->Valid();
}
QSize HtmlPage::Layout(int width, int height) {
  return container_->Layout(width, height);
}
void HtmlPage::Paint(QImage& image, const QRectF& part) {
  container_->Paint(image, part.isEmpty() ? QRectF(QPointF(0, 0), QSizeF(image.size())) : part);
}

namespace {
// Cell counts stop growing here, far past any limit, so that sums of them
// cannot overflow.
constexpr qint64 kCellCeiling = qint64(1) << 60;

struct TNesting {
  int depth = 0;
  int costly = 0;
  qint64 tableCells = 0;  // the cells of every table grid together
};

bool IsNameChar(QChar c) {
  return c.isLetterOrNumber() || c == u'-' || c == u'_';
}

// The value of an attribute of a tag's text ("colspan=3", any case and
// quoting), or an empty text.
QStringView AttributeValue(QStringView tag, QLatin1String name) {
  for (qsizetype at = tag.indexOf(name, 0, Qt::CaseInsensitive); at >= 0;
       at = tag.indexOf(name, at + 1, Qt::CaseInsensitive)) {
    if (at > 0 && IsNameChar(tag[at - 1])) continue;
    qsizetype k = at + name.size();
    while (k < tag.size() && tag[k].isSpace()) ++k;
    if (k >= tag.size() || tag[k] != u'=') continue;
    ++k;
    while (k < tag.size() && tag[k].isSpace()) ++k;
    const QChar quote = k < tag.size() && (tag[k] == u'"' || tag[k] == u'\'') ? tag[k] : QChar();
    if (!quote.isNull()) ++k;
    qsizetype e = k;
    while (e < tag.size() && (quote.isNull() ? !tag[e].isSpace() && tag[e] != u'>' : tag[e] != quote)) ++e;
    return tag.mid(k, e - k);
  }
  return {};
}

// The leading whole number of a text as the library reads a span (0 when
// there is none), held to 1 .. kMaxSpan.
int SpanOf(QStringView value) {
  qint64 n = 0;
  qsizetype k = 0;
  while (k < value.size() && value[k].isSpace()) ++k;
  if (k < value.size() && value[k] == u'+') ++k;
  while (k < value.size() && value[k].isDigit() && n <= HtmlPage::kMaxSpan) n = n * 10 + value[k++].digitValue();
  return int(std::clamp<qint64>(n, 1, HtmlPage::kMaxSpan));
}

// A table being read: its rows and its cells' spans together.
struct TTableCount {
  qint64 rows = 0;
  qint64 spans = 0;
};

// Element nesting as a parser would build it, in one pass. "Costly" elements
// are laid out more than once per layout (tables, shrink-to-fit boxes,
// floats, positioned boxes), so their nesting multiplies the work; when a
// style sheet of the document can make any element such a box, every
// element counts as costly.
//
// A table's grid is its rows by its widest row; the widest row is at most
// all its cells' spans together, so rows x spans bounds the grid. When a
// style (sheet or attribute) makes elements table rows or cells, every
// element is counted as both, in one table.
TNesting MeasureNesting(const QString& html) {
  static const char* const kOpenEnded[] = {"p",   "li",    "dt",     "dd",    "option", "br",   "img",
                                           "hr",  "meta",  "link",   "input", "wbr",    "area", "base",
                                           "col", "embed", "source", "track", "param"};
  static const char* const kCostlyTags[] = {"table", "td", "th", "tr", "tbody", "thead", "tfoot", "caption"};
  static const char* const kCostlyStyles[] = {"inline-block", "float", "absolute",    "fixed",
                                              "table",        "flex",  "inline-table"};
  auto costlyText = [](QStringView text) {
    for (const char* c : kCostlyStyles)
      if (text.contains(QLatin1String(c), Qt::CaseInsensitive)) return true;
    return false;
  };
  bool everyElementCostly = false;
  bool everyElementACell = false;
  for (qsizetype i = html.indexOf(QLatin1String("<style"), 0, Qt::CaseInsensitive); i >= 0;
       i = html.indexOf(QLatin1String("<style"), i + 6, Qt::CaseInsensitive)) {
    const qsizetype end = html.indexOf(QLatin1String("</style"), i, Qt::CaseInsensitive);
    const QStringView sheet = QStringView(html).mid(i, (end < 0 ? html.size() : end) - i);
    everyElementCostly = everyElementCostly || costlyText(sheet);
    everyElementACell = everyElementACell || sheet.contains(QLatin1String("table-cell"), Qt::CaseInsensitive) ||
                        sheet.contains(QLatin1String("table-row"), Qt::CaseInsensitive);
    if (end < 0 || (everyElementCostly && everyElementACell)) break;
  }

  TNesting n;
  // The open elements: whether each is costly.
  std::vector<bool> open;
  std::vector<TTableCount> tables;
  qint64 elements = 0;
  auto closeTable = [&] {
    const TTableCount t = tables.back();
    tables.pop_back();
    n.tableCells = std::min(n.tableCells + SaturatingMul(std::max<qint64>(t.rows, 1), t.spans), kCellCeiling);
  };
  int costly = 0;
  const qsizetype size = html.size();
  for (qsizetype i = 0; i + 1 < size; ++i) {
    if (html[i] != u'<') continue;
    const bool closing = html[i + 1] == u'/';
    qsizetype j = i + (closing ? 2 : 1);
    const qsizetype nameStart = j;
    while (j < size && html[j].isLetterOrNumber()) ++j;
    if (j == nameStart) continue;
    const QString name = html.mid(nameStart, std::min<qsizetype>(j - nameStart, 8)).toLower();
    bool openEnded = false;
    for (const char* t : kOpenEnded) openEnded = openEnded || name == QLatin1String(t);
    // The rest of the tag: up to its ">" or the next "<".
    qsizetype k = j;
    while (k < size && html[k] != u'>' && html[k] != u'<') ++k;
    const QStringView tag = QStringView(html).mid(j, k - j);
    if (name == QLatin1String("table")) {
      if (closing && !tables.empty()) closeTable();
      if (!closing) tables.push_back({});
    } else if (!closing && !tables.empty() && name == QLatin1String("tr")) {
      ++tables.back().rows;
    } else if (!closing && !tables.empty() && (name == QLatin1String("td") || name == QLatin1String("th"))) {
      tables.back().rows = std::max<qint64>(tables.back().rows, 1);
      tables.back().spans += SpanOf(AttributeValue(tag, QLatin1String("colspan")));
    }
    if (!closing) ++elements;
    everyElementACell = everyElementACell || tag.contains(QLatin1String("table-cell"), Qt::CaseInsensitive) ||
                        tag.contains(QLatin1String("table-row"), Qt::CaseInsensitive);
    if (openEnded || (k < size && html[k] == u'>' && html[k - 1] == u'/')) continue;
    if (closing) {
      if (!open.empty()) {
        costly -= open.back() ? 1 : 0;
        open.pop_back();
      }
      continue;
    }
    bool isCostly = everyElementCostly || costlyText(tag);
    for (const char* t : kCostlyTags) isCostly = isCostly || name == QLatin1String(t);
    open.push_back(isCostly);
    costly += isCostly ? 1 : 0;
    n.depth = std::max(n.depth, int(open.size()));
    n.costly = std::max(n.costly, costly);
  }
  while (!tables.empty()) closeTable();
  if (everyElementACell) n.tableCells = std::min(n.tableCells + SaturatingMul(elements, elements), kCellCeiling);
  return n;
}

// A number of a style or attribute text at [start, end): a plain decimal
// with an optional exponent. False when none starts there.
bool NumberAt(QStringView text, qsizetype start, qsizetype& end) {
  qsizetype k = start;
  while (k < text.size() && text[k].isDigit()) ++k;
  if (k < text.size() && text[k] == u'.' && k + 1 < text.size() && text[k + 1].isDigit()) {
    ++k;
    while (k < text.size() && text[k].isDigit()) ++k;
  }
  if (k == start) return false;
  if (k + 1 < text.size() && (text[k] == u'e' || text[k] == u'E')) {
    qsizetype e = k + 1;
    if (e < text.size() && (text[e] == u'+' || text[e] == u'-')) ++e;
    if (e < text.size() && text[e].isDigit()) {
      while (e < text.size() && text[e].isDigit()) ++e;
      k = e;
    }
  }
  end = k;
  return true;
}

// Every number of a style text held to kMaxMarkupNumber, and every length
// in CSS pixels ("12px"; with `bare`, a number without unit too) times
// `scale`; names, hex colours and everything else are kept.
QString BoundedNumbers(QStringView text, double scale, bool bare) {
  QString out;
  out.reserve(text.size());
  for (qsizetype k = 0; k < text.size();) {
    const QChar c = text[k];
    if (c == u'#' || c.isLetter() || c == u'_') {
      qsizetype e = k + 1;
      while (e < text.size() && IsNameChar(text[e])) ++e;
      out += text.mid(k, e - k);
      k = e;
      continue;
    }
    qsizetype e = k;
    if ((c.isDigit() || c == u'.') && NumberAt(text, k, e)) {
      double v = text.mid(k, e - k).toDouble();
      const bool bounded = std::isfinite(v) && v <= HtmlPage::kMaxMarkupNumber;
      if (!bounded) v = HtmlPage::kMaxMarkupNumber;
      const bool pixels = text.mid(e).startsWith(QLatin1String("px"), Qt::CaseInsensitive) &&
                          (e + 2 >= text.size() || !IsNameChar(text[e + 2]));
      const bool unitless = e >= text.size() || !(IsNameChar(text[e]) || text[e] == u'%' || text[e] == u'.');
      // Whole device pixels: the library cuts a length's fraction off.
      if (scale != 1 && (pixels || (bare && unitless)))
        out += QString::number(std::round(v * scale), 'f', 0);
      else
        out += bounded ? text.mid(k, e - k).toString() : QString::number(HtmlPage::kMaxMarkupNumber);
      k = e;
      continue;
    }
    out += c;
    ++k;
  }
  return out;
}

// The character references of digits, signs, points and letters written as
// those characters: the parser reads "&#49;" as "1", so a number hidden that
// way is bounded too. Other references stay as written.
QString PlainNumberReferences(QStringView value) {
  if (!value.contains(u'&')) return value.toString();
  static const QRegularExpression reference(QStringLiteral("&#([xX][0-9A-Fa-f]{1,6}|[0-9]{1,7});?"));
  QString out;
  qsizetype done = 0;
  for (QRegularExpressionMatchIterator it = reference.globalMatch(value); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    const QString code = m.captured(1);
    bool ok = false;
    const uint c = code.startsWith(u'x', Qt::CaseInsensitive) ? code.mid(1).toUInt(&ok, 16) : code.toUInt(&ok, 10);
    if (!ok || c > 0x7F || !(QChar(c).isLetterOrNumber() || c == '.' || c == '+' || c == '-' || c == ' ')) continue;
    out += value.mid(done, m.capturedStart() - done);
    out += QChar(c);
    done = m.capturedEnd();
  }
  return out + value.mid(done).toString();
}

// The bounded form of an attribute's value, or the value itself; lengths
// times `scale`.
QString BoundedAttribute(QStringView name, QStringView value, double scale) {
  static const char* const kLengths[] = {"width", "height", "border", "cellspacing", "cellpadding", "hspace", "vspace"};
  static const char* const kNumbers[] = {"start", "size", "style"};
  if (name.compare(QLatin1String("colspan"), Qt::CaseInsensitive) == 0 ||
      name.compare(QLatin1String("rowspan"), Qt::CaseInsensitive) == 0)
    return QString::number(SpanOf(PlainNumberReferences(value)));
  for (const char* n : kLengths)
    if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
      return BoundedNumbers(PlainNumberReferences(value), scale, true);
  for (const char* n : kNumbers)
    if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
      return BoundedNumbers(PlainNumberReferences(value), scale, false);
  return value.toString();
}
}  // namespace

int HtmlPage::EstimateNesting(const QString& html) {
  return MeasureNesting(html).depth;
}

QString HtmlPage::RefusalReason(const QString& html) {
  if (html.size() > kMaxDocumentChars) return QStringLiteral("it is longer than %1 characters").arg(kMaxDocumentChars);
  const TNesting n = MeasureNesting(html);
  if (n.depth > kMaxNesting || n.costly > kMaxCostlyNesting) return QStringLiteral("it nests too deeply");
  if (n.tableCells > kMaxTableCells) return QStringLiteral("its tables have too many cells");
  return QString();
}

bool HtmlPage::Acceptable(const QString& html) {
  return RefusalReason(html).isEmpty();
}

QString HtmlPage::BoundedMarkup(const QString& html, double lengthScale) {
  QString out;
  out.reserve(html.size());
  const QStringView text(html);
  const qsizetype size = html.size();
  qsizetype done = 0;
  for (qsizetype i = html.indexOf(u'<'); i >= 0 && i + 1 < size; i = html.indexOf(u'<', i + 1)) {
    if (text.mid(i).startsWith(QLatin1String("<!--"))) {
      const qsizetype end = html.indexOf(QLatin1String("-->"), i + 4);
      if (end < 0) break;
      i = end + 2;
      continue;
    }
    qsizetype j = i + 1;
    while (j < size && html[j].isLetterOrNumber()) ++j;
    if (j == i + 1) continue;
    const bool styleSheet = text.mid(i + 1, j - i - 1).compare(QLatin1String("style"), Qt::CaseInsensitive) == 0;
    // The attributes: name, "=" and a quoted or bare value.
    qsizetype k = j;
    while (k < size && html[k] != u'>') {
      if (html[k].isSpace() || html[k] == u'/') {
        ++k;
        continue;
      }
      const qsizetype nameStart = k;
      while (k < size && !html[k].isSpace() && html[k] != u'=' && html[k] != u'>' && html[k] != u'/') ++k;
      if (k == nameStart) {
        ++k;
        continue;
      }
      const QStringView name = text.mid(nameStart, k - nameStart);
      qsizetype e = k;
      while (e < size && html[e].isSpace()) ++e;
      if (e >= size || html[e] != u'=') continue;
      ++e;
      while (e < size && html[e].isSpace()) ++e;
      const QChar quote = e < size && (html[e] == u'"' || html[e] == u'\'') ? html[e] : QChar();
      const qsizetype valueStart = quote.isNull() ? e : e + 1;
      qsizetype valueEnd = valueStart;
      while (valueEnd < size && (quote.isNull() ? !html[valueEnd].isSpace() && html[valueEnd] != u'>'
                                                : html[valueEnd] != quote))
        ++valueEnd;
      const QStringView value = text.mid(valueStart, valueEnd - valueStart);
      const QString bounded = BoundedAttribute(name, value, lengthScale);
      if (bounded != value) {
        out += text.mid(done, valueStart - done);
        out += bounded;
        done = valueEnd;
      }
      k = quote.isNull() || valueEnd >= size ? valueEnd : valueEnd + 1;
    }
    i = std::min(k, size - 1);
    if (styleSheet && k < size) {
      const qsizetype end = html.indexOf(QLatin1String("</style"), k, Qt::CaseInsensitive);
      const qsizetype sheetEnd = end < 0 ? size : end;
      out += text.mid(done, k + 1 - done);
      out += BoundedNumbers(text.mid(k + 1, sheetEnd - k - 1), lengthScale, false);
      done = sheetEnd;
      i = std::max<qsizetype>(sheetEnd - 1, i);
    }
  }
  out += text.mid(done);
  return out;
}
