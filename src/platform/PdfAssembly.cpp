#include "platform/PdfAssembly.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QStringList>
#include <QTemporaryFile>
#include <algorithm>
#include <exception>
#include <qpdf/Pl_Discard.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/u_Encoding.h"
#include "foundation/u_FileRead.h"
#include "foundation/u_Limits.h"
#include "foundation/u_StrCase.h"
#include "platform/FinishedFile.h"

namespace {

using QOH = QPDFObjectHandle;

std::string Local(const QString& file) {
  return QFile::encodeName(file).toStdString();
}

QString ErrorText(const std::exception& e) {
  return QString::fromLocal8Bit(e.what());
}

void SetError(QString* error, const QString& text) {
  if (error) *error = text;
}

// libqpdf opens the file itself: a pipe or a device is refused first, with
// the reason as the exception's text.
std::shared_ptr<QPDF> OpenPdf(const QString& file) {
  const QString problem = OutsideFileProblem(file, MaxPdfFileBytes);
  if (!problem.isEmpty()) throw std::runtime_error(problem.toStdString());
  auto pdf = std::make_shared<QPDF>();
  pdf->setSuppressWarnings(true);
  const std::string name = Local(file);
  pdf->processFile(name.c_str());
  return pdf;
}

// Writes the document to a temporary file beside `file`, then renames it
// into place.
bool WritePdf(QPDF& pdf, const QString& file, QString* error) {
  QString refusal;
  std::unique_ptr<QTemporaryFile> temp = TempFileBeside(file, &refusal);
  if (!temp) {
    SetError(error, refusal.isEmpty() ? QStringLiteral("Unable to create <") + file + u'>' : refusal);
    return false;
  }
  temp->close();
  try {
    // The writer keeps the name's pointer until it has written.
    const std::string name = Local(temp->fileName());
    QPDFWriter writer(pdf, name.c_str());
    writer.write();
  } catch (const std::exception& e) {
    SetError(error, ErrorText(e));
    return false;
  }
  QString why;
  if (!CompleteOnDisk(temp->fileName(), &why)) {
    SetError(error, QStringLiteral("Unable to create <") + file + QStringLiteral(">: ") + why);
    return false;
  }
  QString readRefusal;
  if (!CommitTempFile(*temp, file, &readRefusal)) {
    SetError(error, readRefusal.isEmpty() ? QStringLiteral("Unable to create <") + file + u'>' : readRefusal);
    return false;
  }
  return true;
}

// The page's own or inherited /Rotate, in 0, 90, 180, 270.
int PageRotation(QPDFPageObjectHelper& page) {
  QOH rotate = page.getAttribute("/Rotate", false);
  const int r = rotate.isInteger() ? rotate.getIntValueAsInt() : 0;
  return ((r % 360) + 360) % 360 / 90 * 90;
}

}  // namespace

// ---- Merging ----

struct TPdfMerge::TImpl {
  QPDF target;
  // Sources stay open until the target is written: copied pages read their
  // streams from them.
  QHash<QString, std::shared_ptr<QPDF>> sources;
  int pages = 0;

  TImpl() {
    target.setSuppressWarnings(true);
    target.emptyPDF();
  }

  std::shared_ptr<QPDF> Source(const QString& file, QString* error) {
    const QString key = QFileInfo(file).absoluteFilePath();
    auto it = sources.find(key);
    if (it != sources.end()) return *it;
    if (sources.size() >= kMaxPdfMergeSources) {
      SetError(error, QStringLiteral("Too many PDF files in one merge (at most %1)").arg(kMaxPdfMergeSources));
      return nullptr;
    }
    if (!QFileInfo(file).isFile()) {
      SetError(error, QStringLiteral("Missing PDF file <") + file + u'>');
      return nullptr;
    }
    try {
      std::shared_ptr<QPDF> pdf = OpenPdf(file);
      // Attributes a page inherits from its page tree travel with it.
      pdf->pushInheritedAttributesToPage();
      sources.insert(key, pdf);
      return pdf;
    } catch (const std::exception& e) {
      SetError(error, QStringLiteral("Unable to read <") + file + QStringLiteral(">: ") + ErrorText(e));
      return nullptr;
    }
  }
};

TPdfMerge::TPdfMerge() : d_(std::make_unique<TImpl>()) {}
TPdfMerge::~TPdfMerge() = default;

int TPdfMerge::SourcePageCount(const QString& file, QString* error) {
  std::shared_ptr<QPDF> pdf = d_->Source(file, error);
  if (!pdf) return -1;
  try {
    return int(pdf->getAllPages().size());
  } catch (const std::exception& e) {
    SetError(error, QStringLiteral("Unable to read <") + file + QStringLiteral(">: ") + ErrorText(e));
    return -1;
  }
}

bool TPdfMerge::Append(const QString& file, const QList<int>& pages, int quarterTurns, QString* error) {
  std::shared_ptr<QPDF> pdf = d_->Source(file, error);
  if (!pdf) return false;
  if (d_->pages + pages.size() > kMaxPdfMergePages) {
    SetError(error, QStringLiteral("Too many pages in one merge (at most %1)").arg(kMaxPdfMergePages));
    return false;
  }
  try {
    const std::vector<QOH>& all = pdf->getAllPages();
    for (int n : pages) {
      if (n < 1 || n > int(all.size())) {
        SetError(error, QStringLiteral("No page %1 in <").arg(n) + file + u'>');
        return false;
      }
    }
    for (int n : pages) {
      QPDFPageObjectHelper sourcePage(all[size_t(n - 1)]);
      const int rotation = PageRotation(sourcePage);
      // A page appended twice becomes two page objects (qpdf copies it), so
      // each gets its own turn, counted from the source page's rotation.
      d_->target.addPage(all[size_t(n - 1)], false);
      ++d_->pages;
      // Always written: a copy of a page appended before carries that
      // page's turn.
      QOH added = d_->target.getAllPages().back();
      added.replaceKey("/Rotate", QOH::newInteger((rotation + 90 * (((quarterTurns % 4) + 4) % 4)) % 360));
    }
    return true;
  } catch (const std::exception& e) {
    SetError(error, QStringLiteral("Unable to read <") + file + QStringLiteral(">: ") + ErrorText(e));
    return false;
  }
}

int TPdfMerge::PageCount() const {
  return d_->pages;
}

bool TPdfMerge::Save(const QString& file, QString* error) {
  if (d_->pages == 0) {
    SetError(error, QStringLiteral("No pages to write to <") + file + u'>');
    return false;
  }
  return WritePdf(d_->target, file, error);
}

// ---- Form fields ----

namespace {

// The standard font nearest to a font name, and its resource name.
struct TStdFont {
  const char* resource;
  const char* baseFont;
  const char* family;  // a metric-compatible installed family to measure with
};

TStdFont StandardFont(const QString& name) {
  const QString n = UpperCase(name);
  if (n.contains(QLatin1String("COURIER")) || n.contains(QLatin1String("MONO")))
    return {"Cour", "Courier", "Liberation Mono"};
  if (n.contains(QLatin1String("TIMES")) || (n.contains(QLatin1String("SERIF")) && !n.contains(QLatin1String("SANS"))))
    return {"TiRo", "Times-Roman", "Liberation Serif"};
  return {"Helv", "Helvetica", "Liberation Sans"};
}

std::string Num(double v) {
  return QString::number(v, 'f', 3).toStdString();
}

std::string ColorOperands(TColor c) {
  return Num(GetRValue(c) / 255.0) + " " + Num(GetGValue(c) / 255.0) + " " + Num(GetBValue(c) / 255.0);
}

// Width of a text in points in the font's metric-compatible family; a rough
// half em per character when no font system is running.
double TextWidth(const QString& text, const TStdFont& font, double size) {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return text.size() * size * 0.5;
  QFont f(QString::fromLatin1(font.family));
  f.setPixelSize(100);
  return QFontMetricsF(f).horizontalAdvance(text) * size / 100;
}

// A PDF string literal of the text in the font's WinAnsi encoding.
std::string StringLiteral(const QString& text) {
  const QByteArray bytes = EncodeWindows1252(text);
  return QOH::newString(bytes.toStdString()).unparse();
}

QOH FontDict(QPDF& pdf, const TStdFont& font) {
  QOH dict = QOH::newDictionary();
  dict.replaceKey("/Type", QOH::newName("/Font"));
  dict.replaceKey("/Subtype", QOH::newName("/Type1"));
  dict.replaceKey("/BaseFont", QOH::newName(std::string("/") + font.baseFont));
  if (std::string(font.baseFont) != "ZapfDingbats") dict.replaceKey("/Encoding", QOH::newName("/WinAnsiEncoding"));
  return pdf.makeIndirectObject(dict);
}

// An appearance drawn in a w x h box as the page is shown; on a turned page
// its matrix turns it back against the page's turn, so that it reads upright.
QOH FormXObject(QPDF& pdf, double w, double h, const std::string& content, QOH resources, int rotation) {
  QOH stream = QOH::newStream(&pdf, content);
  QOH dict = stream.getDict();
  dict.replaceKey("/Type", QOH::newName("/XObject"));
  dict.replaceKey("/Subtype", QOH::newName("/Form"));
  if (rotation != 0) {
    const int c = rotation == 180 ? -1 : 0, sn = rotation == 90 ? 1 : rotation == 270 ? -1 : 0;
    dict.replaceKey("/Matrix", QOH::newArray(std::vector<QOH>{QOH::newInteger(c), QOH::newInteger(sn),
                                                              QOH::newInteger(-sn), QOH::newInteger(c),
                                                              QOH::newInteger(0), QOH::newInteger(0)}));
  }
  dict.replaceKey("/BBox", QOH::newArray(std::vector<QOH>{QOH::newReal(0, 0), QOH::newReal(0, 0), QOH::newReal(w, 3),
                                                          QOH::newReal(h, 3)}));
  dict.replaceKey("/Resources", resources);
  return stream;
}

std::string Background(const TPdfFieldSpec& f, double w, double h) {
  if (f.Transparent) return std::string();
  return ColorOperands(f.BackColor) + " rg 0 0 " + Num(w) + " " + Num(h) + " re f\n";
}

// The text field's normal appearance: its value in its font, one line per
// line of the value when multiline, aligned in the box and clipped to it.
std::string TextAppearance(const TPdfFieldSpec& f, const TStdFont& font, double w, double h) {
  const double size = f.FontSize > 0 ? f.FontSize : 10;
  std::string s = "/Tx BMC\nq\n" + Background(f, w, h);
  s += "0 0 " + Num(w) + " " + Num(h) + " re W n\nBT\n/" + std::string(font.resource) + " " + Num(size) + " Tf\n" +
       ColorOperands(f.FontColor) + " rg\n";
  QStringList lines = f.Multiline ? f.Value.split(QLatin1Char('\n')) : QStringList{QString(f.Value).remove(u'\n')};
  const double leading = size * 1.15;
  // The first baseline: the middle of a single line, the top of several.
  double y = f.Multiline ? h - 2 - size * 0.8 : (h - size * 0.7) / 2;
  const int maxLines = std::max(1, int(h / leading) + 1);
  if (lines.size() > maxLines) lines = lines.mid(0, maxLines);
  for (const QString& line : lines) {
    const double tw = TextWidth(line, font, size);
    double x = 2;
    if (f.Alignment == 1) x = (w - tw) / 2;
    if (f.Alignment == 2) x = w - 2 - tw;
    s += "1 0 0 1 " + Num(x) + " " + Num(y) + " Tm " + StringLiteral(line) + " Tj\n";
    y -= leading;
  }
  s += "ET\nQ\nEMC\n";
  return s;
}

// The check box's "on" appearance: a tick drawn as a stroked path in the
// font colour, so that no symbol font is needed.
std::string CheckAppearance(const TPdfFieldSpec& f, double w, double h, bool ticked) {
  std::string s = "q\n" + Background(f, w, h);
  if (ticked) {
    const double lw = std::max(0.5, std::min(w, h) / 10);
    s += ColorOperands(f.FontColor) + " RG " + Num(lw) + " w 1 J 1 j\n" + Num(w * 0.2) + " " + Num(h * 0.5) + " m " +
         Num(w * 0.42) + " " + Num(h * 0.25) + " l " + Num(w * 0.8) + " " + Num(h * 0.78) + " l S\n";
  }
  s += "Q\n";
  return s;
}

bool IsTicked(const QString& value) {
  const QString v = UpperCase(value.trimmed());
  return !(v.isEmpty() || v == QLatin1String("0") || v == QLatin1String("OFF") || v == QLatin1String("FALSE") ||
           v == QLatin1String("NO"));
}

// The document's form dictionary with its field list and default resources.
QOH AcroForm(QPDF& pdf) {
  QOH root = pdf.getRoot();
  QOH form = root.getKey("/AcroForm");
  if (!form.isDictionary()) {
    form = pdf.makeIndirectObject(QOH::newDictionary());
    root.replaceKey("/AcroForm", form);
  }
  if (!form.getKey("/Fields").isArray()) form.replaceKey("/Fields", QOH::newArray());
  QOH dr = form.getKey("/DR");
  if (!dr.isDictionary()) {
    dr = QOH::newDictionary();
    form.replaceKey("/DR", dr);
  }
  if (!dr.getKey("/Font").isDictionary()) dr.replaceKey("/Font", QOH::newDictionary());
  if (!form.hasKey("/DA")) form.replaceKey("/DA", QOH::newString("/Helv 0 Tf 0 g"));
  return form;
}

void AddField(QPDF& pdf, QOH form, QOH page, const TPdfFieldSpec& f, QHash<QString, QOH>& fonts) {
  QPDFPageObjectHelper helper(page);
  // The visible page box: where a field's corner from the top left lies.
  const QPDFObjectHandle::Rectangle box = helper.getCropBox(false, true).getArrayAsRectangle();
  const double w = std::max(1.0, f.Width), h = std::max(1.0, f.Height);
  // The box is given on the page as it is shown: on a page turned clockwise
  // the shown top left corner is another corner of the page's own space, and
  // the shown axes run along other sides.
  const int rotation = PageRotation(helper);
  const double l = f.Left, t = f.Top;
  double llx = box.llx + l, lly = box.ury - t - h, urx = llx + w, ury = box.ury - t;
  if (rotation == 90) {
    llx = box.llx + t, urx = llx + h, lly = box.lly + l, ury = lly + w;
  } else if (rotation == 180) {
    urx = box.urx - l, llx = urx - w, lly = box.lly + t, ury = lly + h;
  } else if (rotation == 270) {
    urx = box.urx - t, llx = urx - h, ury = box.ury - l, lly = ury - w;
  }

  const TStdFont font = StandardFont(f.FontName);
  const QString fontKey = QString::fromLatin1(font.resource);
  if (!fonts.contains(fontKey)) {
    QOH drFonts = form.getKey("/DR").getKey("/Font");
    QOH existing = drFonts.getKey(std::string("/") + font.resource);
    QOH dict = existing.isDictionary() ? existing : FontDict(pdf, font);
    drFonts.replaceKey(std::string("/") + font.resource, dict);
    fonts.insert(fontKey, dict);
  }
  QOH fontResources = QOH::newDictionary();
  fontResources.replaceKey(std::string("/") + font.resource, fonts.value(fontKey));
  QOH resources = QOH::newDictionary();
  resources.replaceKey("/Font", fontResources);

  const double size = f.FontSize > 0 ? f.FontSize : 10;
  QOH field = QOH::newDictionary();
  field.replaceKey("/Type", QOH::newName("/Annot"));
  field.replaceKey("/Subtype", QOH::newName("/Widget"));
  field.replaceKey("/T", QOH::newUnicodeString(f.Name.toStdString()));
  field.replaceKey("/Rect", QOH::newArray(std::vector<QOH>{QOH::newReal(llx, 3), QOH::newReal(lly, 3),
                                                           QOH::newReal(urx, 3), QOH::newReal(ury, 3)}));
  field.replaceKey("/F", QOH::newInteger(4));  // printed
  field.replaceKey("/P", page);
  // Appended piece by piece: GCC 12 warns of an overflow that cannot happen
  // where a literal is put before a temporary string.
  std::string appearance = std::string("/") + font.resource;
  appearance += ' ';
  appearance += Num(size);
  appearance += " Tf ";
  appearance += ColorOperands(f.FontColor);
  appearance += " rg";
  field.replaceKey("/DA", QOH::newString(appearance));
  QOH border = QOH::newDictionary();
  border.replaceKey("/W", QOH::newInteger(0));
  field.replaceKey("/BS", border);
  QOH mk = QOH::newDictionary();
  if (rotation != 0) mk.replaceKey("/R", QOH::newInteger(rotation));
  if (!f.Transparent)
    mk.replaceKey("/BG", QOH::newArray(std::vector<QOH>{QOH::newReal(GetRValue(f.BackColor) / 255.0, 3),
                                                        QOH::newReal(GetGValue(f.BackColor) / 255.0, 3),
                                                        QOH::newReal(GetBValue(f.BackColor) / 255.0, 3)}));
  QOH ap = QOH::newDictionary();
  if (f.CheckBox) {
    const bool ticked = IsTicked(f.Value);
    field.replaceKey("/FT", QOH::newName("/Btn"));
    field.replaceKey("/V", QOH::newName(ticked ? "/Yes" : "/Off"));
    field.replaceKey("/AS", QOH::newName(ticked ? "/Yes" : "/Off"));
    mk.replaceKey("/CA", QOH::newString("4"));
    QOH states = QOH::newDictionary();
    states.replaceKey("/Yes", FormXObject(pdf, w, h, CheckAppearance(f, w, h, true), QOH::newDictionary(), rotation));
    states.replaceKey("/Off", FormXObject(pdf, w, h, CheckAppearance(f, w, h, false), QOH::newDictionary(), rotation));
    ap.replaceKey("/N", states);
  } else {
    field.replaceKey("/FT", QOH::newName("/Tx"));
    field.replaceKey("/V", QOH::newUnicodeString(f.Value.toStdString()));
    field.replaceKey("/Q", QOH::newInteger(std::clamp(f.Alignment, 0, 2)));
    if (f.Multiline) field.replaceKey("/Ff", QOH::newInteger(4096));
    ap.replaceKey("/N", FormXObject(pdf, w, h, TextAppearance(f, font, w, h), resources, rotation));
  }
  field.replaceKey("/MK", mk);
  field.replaceKey("/AP", ap);
  QOH indirect = pdf.makeIndirectObject(field);

  QOH annots = page.getKey("/Annots");
  if (!annots.isArray()) {
    annots = QOH::newArray();
    page.replaceKey("/Annots", annots);
  }
  annots.appendItem(indirect);
  form.getKey("/Fields").appendItem(indirect);
}

}  // namespace

bool AddPdfFormFields(const QString& source, const QString& result, const QList<TPdfFieldSpec>& fields,
                      QString* error) {
  if (fields.size() > kMaxPdfFormFields) {
    SetError(error, QStringLiteral("Too many form fields for <") + result + u'>');
    return false;
  }
  std::shared_ptr<QPDF> pdf;
  try {
    pdf = OpenPdf(source);
    const std::vector<QOH>& pages = pdf->getAllPages();
    if (pages.empty()) {
      SetError(error, QStringLiteral("No page in <") + source + u'>');
      return false;
    }
    QOH form = AcroForm(*pdf);
    QHash<QString, QOH> fonts;
    for (const TPdfFieldSpec& f : fields) {
      const int page = std::clamp(f.Page, 1, int(pages.size()));
      AddField(*pdf, form, pages[size_t(page - 1)], f, fonts);
    }
  } catch (const std::exception& e) {
    SetError(error, QStringLiteral("Unable to read <") + source + QStringLiteral(">: ") + ErrorText(e));
    return false;
  }
  return WritePdf(*pdf, result, error);
}

int FuzzPdfAssembly(const uint8_t* data, size_t size) {
  try {
    QPDF source;
    source.setSuppressWarnings(true);
    source.processMemoryFile("fuzz.pdf", reinterpret_cast<const char*>(data), size);
    source.pushInheritedAttributesToPage();
    const std::vector<QOH>& pages = source.getAllPages();
    if (pages.empty() || pages.size() > 1000) return 0;
    QPDF target;
    target.setSuppressWarnings(true);
    target.emptyPDF();
    for (const QOH& page : pages) {
      QPDFPageObjectHelper helper(page);
      const int rotation = PageRotation(helper);
      target.addPage(page, false);
      QOH added = target.getAllPages().back();
      added.replaceKey("/Rotate", QOH::newInteger((rotation + 90) % 360));
    }
    QOH form = AcroForm(source);
    QHash<QString, QOH> fonts;
    TPdfFieldSpec text;
    text.Name = QStringLiteral("field1");
    text.Value = QStringLiteral("a\nb");
    text.Multiline = true;
    text.Width = 50;
    text.Height = 20;
    AddField(source, form, pages.front(), text, fonts);
    TPdfFieldSpec box = text;
    box.Name = QStringLiteral("field2");
    box.CheckBox = true;
    AddField(source, form, pages.back(), box, fonts);
    for (QPDF* pdf : {&target, &source}) {
      Pl_Discard discard;
      QPDFWriter writer(*pdf);
      writer.setOutputPipeline(&discard);
      writer.write();
    }
  } catch (const std::exception&) {
  }
  return 0;
}
