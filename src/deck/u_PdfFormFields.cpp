/*
 * Reads the form fields of a PDF through libqpdf, one entry for each field widget on each page.
 * ReadPdfFormFields walks the pages and takes font, size and text colour from the default
 * appearance, the background from the widget's "/MK" dictionary and the position from its "/Rect".
 * Values that are absent or malformed leave the entry's member as TPdfFormField set it. A failure
 * gives an empty list and a text in `error`.
 */
#include "deck/u_PdfFormFields.h"

#include <QFile>
#include <QStringList>
#include <algorithm>
#include <exception>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include "foundation/u_FileRead.h"
#include "foundation/u_Limits.h"
#include "foundation/u_Math.h"

namespace {

// Values outside 0..1 are clamped: 0.2 gives 51, 1.2 gives 255.
int Channel(double v) {
  return std::clamp(Round(v * 255), 0, 255);
}

// A colour of 1 (grey), 3 (RGB) or 4 (CMYK) components in 0..1.
bool ComponentsToColor(const QList<double>& c, TColor& color) {
  if (c.size() == 1) {
    color = RGBColor(Channel(c[0]), Channel(c[0]), Channel(c[0]));
  } else if (c.size() == 3) {
    color = RGBColor(Channel(c[0]), Channel(c[1]), Channel(c[2]));
  } else if (c.size() == 4) {
    // Black scales down what the other inks leave: 0, 1, 1, 0.2 gives k = 0.8 and the colour 204,
    // 0, 0.
    const double k = 1 - c[3];
    color = RGBColor(Channel((1 - c[0]) * k), Channel((1 - c[1]) * k), Channel((1 - c[2]) * k));
  } else {
    // Any other count, an empty array included, leaves `color` untouched.
    return false;
  }
  return true;
}

// "/Helv 12 Tf 0 0 1 rg": font resource, size and colour of a default appearance.
void ParseDefaultAppearance(const QString& da, QString& font, double& size, TColor& color) {
  // Operands come before their operator, so numbers are collected until one arrives. In the
  // example above, "Tf" finds the name "Helv" and 12, then "rg" finds 0, 0, 1 and gives blue.
  // Where an operator occurs twice, the later one wins.
  const QStringList tokens = da.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
  QList<double> operands;
  QString lastName;
  for (const QString& t : tokens) {
    bool number = false;
    const double v = t.toDouble(&number);
    if (number) {
      operands.append(v);
      continue;
    }
    if (t.startsWith(QLatin1Char('/'))) {
      lastName = t.mid(1);
      operands.clear();
      continue;
    }
    if (t == QLatin1String("Tf") && !operands.isEmpty()) {
      font = lastName;
      size = operands.last();
    } else if (t == QLatin1String("g") || t == QLatin1String("rg") || t == QLatin1String("k")) {
      ComponentsToColor(operands, color);
    }
    // Every operator uses up its operands, known or not, so that its numbers do not reach the next
    // one.
    operands.clear();
  }
}

QList<double> NumberArray(QPDFObjectHandle array) {
  QList<double> values;
  if (!array.isArray()) return values;
  for (int i = 0; i < array.getArrayNItems(); ++i) {
    QPDFObjectHandle item = array.getArrayItem(i);
    // Items that are not numbers are skipped, so the result can be shorter than the array; callers
    // go by its size.
    if (item.isNumber()) values.append(item.getNumericValue());
  }
  return values;
}

// Follows the resource name to the real font name, such as "Helv" to "Helvetica". When a step of
// the way is missing, the resource name itself is returned.
QString BaseFontName(QPDFFormFieldObjectHelper& field, const QString& resource) {
  QPDFObjectHandle resources = field.getDefaultResources();
  if (!resources.isDictionary() || !resources.hasKey("/Font")) return resource;
  QPDFObjectHandle fonts = resources.getKey("/Font");
  const std::string key = QByteArray('/' + resource.toUtf8()).toStdString();
  if (!fonts.isDictionary() || !fonts.hasKey(key)) return resource;
  QPDFObjectHandle font = fonts.getKey(key);
  if (!font.isDictionary() || !font.hasKey("/BaseFont") || !font.getKey("/BaseFont").isName()) return resource;
  // qpdf gives names with their leading "/", which mid(1) takes off.
  return QString::fromStdString(font.getKey("/BaseFont").getName()).mid(1);
}

}  // namespace

QList<TPdfFormField> ReadPdfFormFields(const QString& file, QString* error) {
  QList<TPdfFormField> fields;
  if (!QFile::exists(file)) {
    if (error) *error = QStringLiteral("file not found");
    return fields;
  }
  // libqpdf opens the file itself: a pipe or a device is refused first.
  const QString problem = OutsideFileProblem(file, MaxPdfFileBytes);
  if (!problem.isEmpty()) {
    if (error) *error = problem;
    return fields;
  }
  try {
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processFile(QFile::encodeName(file).constData());
    QPDFAcroFormDocumentHelper form(pdf);
    // A PDF without a form is no failure: the list is empty and `error` stays as it was.
    if (!form.hasAcroForm()) return fields;
    const std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
    for (size_t p = 0; p < pages.size(); ++p) {
      QPDFPageObjectHelper page = pages[p];
      // The page may inherit its box from a parent node, which getAttribute looks up; without one,
      // 612 by 792 points is assumed.
      const QPDFObjectHandle::Rectangle box = page.getAttribute("/MediaBox", false).isRectangle()
                                                  ? page.getAttribute("/MediaBox", false).getArrayAsRectangle()
                                                  : QPDFObjectHandle::Rectangle(0, 0, 612, 792);
      // A field with several widgets gives several entries under the same name.
      for (QPDFAnnotationObjectHelper widget : form.getWidgetAnnotationsForPage(page)) {
        QPDFFormFieldObjectHelper field = form.getFieldForAnnotation(widget);
        if (field.isNull()) continue;
        TPdfFormField f;
        f.Name = QString::fromStdString(field.getFullyQualifiedName());
        QString resource;
        ParseDefaultAppearance(QString::fromStdString(field.getDefaultAppearance()), resource, f.FontSize, f.FontColor);
        f.FontName = resource.isEmpty() ? QString() : BaseFontName(field, resource);
        QPDFObjectHandle mk = widget.getObjectHandle().getKey("/MK");
        if (mk.isDictionary() && mk.hasKey("/BG")) ComponentsToColor(NumberArray(mk.getKey("/BG")), f.FieldColor);
        const QList<double> r = NumberArray(widget.getObjectHandle().getKey("/Rect"));
        if (r.size() == 4) {
          // PDF measures upwards from the bottom, the entry downwards from the top of the page
          // box. In a box of 0, 0, 612, 792, a "/Rect" of 100, 700, 200, 720 gives Left 100, Right
          // 200, Top 72 and Bottom 92.
          f.Left = r[0] - box.llx;
          f.Right = r[2] - box.llx;
          f.Top = box.ury - r[3];
          f.Bottom = box.ury - r[1];
        }
        f.Page = int(p) + 1;
        f.Alignment = field.getQuadding();
        // The value 2 is the Required bit of a PDF field's flags.
        f.Required = (field.getFlags() & 2) != 0;
        f.CheckBox = field.isCheckbox();
        fields.append(f);
      }
    }
  } catch (const std::exception& e) {
    if (error) *error = QString::fromLocal8Bit(e.what());
    // Fields read before the exception are dropped, so a caller never gets part of a form.
    fields.clear();
  }
  return fields;
}
