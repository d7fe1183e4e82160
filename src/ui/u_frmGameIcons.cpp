/*
 * Lets the user pick a glyph of an icon font and builds the script lines that insert it.
 * LoadIconList() makes sure that the glyph list file exists, fetching and converting a preview
 * page if it can, and then fills three parallel lists that share their row numbers with the list
 * widget. Filtering, the preview and Confirm() all rely on those shared row numbers. File
 * fetching, fonts, questions and messages go through callbacks that the owner sets, and an unset
 * callback is skipped or counts as a refusal.
 */
#include "ui/u_frmGameIcons.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>

#include "foundation/u_AppServices.h"
#include "foundation/u_Encoding.h"
#include "foundation/u_PlatformGlue.h"
#include "foundation/u_TStringListD.h"

namespace {

const QString kQ = QStringLiteral("\"");
constexpr int kIconListLimit = 100000;  // glyph lines read from the list file

// Returns the text between `marker` and an end mark. The ends are tried in the order given and not
// by their position, and the result is empty when the marker or every end is missing.
QString After(const QString& line, const QString& marker, const QStringList& ends) {
  const qsizetype at = line.indexOf(marker);
  if (at < 0) return QString();
  const QString rest = line.mid(at + marker.size());
  for (const QString& end : ends) {
    const qsizetype stop = rest.indexOf(end);
    if (stop >= 0) return rest.left(stop);
  }
  return QString();
}

TStringListD Fields(const QString& line) {
  TStringListD fields;
  fields.SetCommaText(line);
  return fields;
}

}  // namespace

QStringList ConvertIconPreviewPage(const QString& html) {
  const QStringList lines = html.split(QLatin1Char('\n'));
  QStringList out;
  const QString point = QStringLiteral("<input class=") + kQ + QStringLiteral("point") + kQ;
  const QString klass = QStringLiteral("<input class=") + kQ + QStringLiteral("class") + kQ;
  // Starts at 1 because a glyph takes two lines: the "class" input with its name, directly
  // followed by the "point" input with its code.
  for (qsizetype i = 1; i < lines.size(); ++i) {
    if (!lines[i].contains(point) || !lines[i - 1].contains(klass)) continue;
    const QString code =
        After(lines[i], QStringLiteral("value=") + kQ + QStringLiteral("&amp;#x"), {QStringLiteral(";")});
    // The name stops at an underscore if there is one, otherwise at the closing quote:
    // ".icon-sword_2" gives "sword".
    QString name =
        After(lines[i - 1], QStringLiteral("value=") + kQ + QStringLiteral(".icon-"), {QStringLiteral("_"), kQ});
    if (code.isEmpty() || name.isEmpty()) continue;
    // Name "sword" and code "e9a8" give HTMLKEY=,(sword),"&#xe9a8;",gameicons, the four fields
    // that ParseIconLine() expects.
    out.append(QStringLiteral("HTMLKEY=,(") + name + QStringLiteral("),") + kQ + QStringLiteral("&#x") + code +
               QLatin1Char(';') + kQ + QStringLiteral(",gameicons"));
  }
  return out;
}

bool ParseIconLine(const QString& line, QString& name, QString& code) {
  const TStringListD f = Fields(line);
  // Leaves `name` and `code` untouched on failure, so callers must look at the result before using
  // them.
  if (f.Count() < 4) return false;
  name = f[1];
  if (name.startsWith(QLatin1Char('(')) && name.endsWith(QLatin1Char(')'))) name = name.mid(1, name.size() - 2);
  code = f[2];
  return true;
}

// Runs the converter and the line parser over arbitrary bytes and drops what they return; only
// their getting through the input matters.
int FuzzIconList(const uint8_t* data, size_t size) {
  const QString text = DecodeText(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
  QString name, code;
  for (const QString& line : ConvertIconPreviewPage(text)) ParseIconLine(line, name, code);
  for (const QString& line : text.split(QLatin1Char('\n'))) ParseIconLine(line, name, code);
  return 0;
}

TfrmGameIcons::TfrmGameIcons(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Insert icon font character"));
  setObjectName(QStringLiteral("frmGameIcons"));
  auto* grid = new QGridLayout(this);
  filter_ = new QLineEdit(this);
  filter_->setPlaceholderText(QStringLiteral("Filter"));
  filter_->setClearButtonEnabled(true);
  list_ = new QListWidget(this);
  list_->setMinimumWidth(220);
  view_ = new QTextBrowser(this);
  view_->setMinimumSize(260, 220);
  grid->addWidget(filter_, 0, 0);
  grid->addWidget(list_, 1, 0, 2, 1);
  grid->addWidget(view_, 0, 1, 2, 1);
  auto button = [this](const QString& caption) {
    auto* b = new QPushButton(caption, this);
    // Without this, Enter could press whichever button has the focus; Confirm is made the default
    // further down.
    b->setAutoDefault(false);
    buttons_.append(b);
    return b;
  };
  QPushButton* del = button(QStringLiteral("Delete icon font"));
  grid->addWidget(del, 2, 1, Qt::AlignRight);
  auto* bar = new QHBoxLayout;
  QPushButton* cancel = button(QStringLiteral("Cancel"));
  auto_ = new QCheckBox(QStringLiteral("Use automatic code"), this);
  fontLine_ = new QCheckBox(QStringLiteral("Add a HTMLFONT line"), this);
  QPushButton* color = button(QStringLiteral("Font color"));
  QPushButton* confirm = button(QStringLiteral("Confirm"));
  confirm->setDefault(true);
  color->setEnabled(false);
  bar->addWidget(cancel);
  bar->addWidget(auto_);
  bar->addWidget(fontLine_);
  bar->addWidget(color);
  bar->addStretch();
  bar->addWidget(confirm);
  grid->addLayout(bar, 3, 0, 1, 2);
  grid->setColumnStretch(1, 1);

  connect(filter_, &QLineEdit::textChanged, this, &TfrmGameIcons::ApplyFilter);
  connect(list_, &QListWidget::currentItemChanged, this, &TfrmGameIcons::ShowGlyph);
  // The colour is only written into the HTMLFONT line, so its button follows that check box.
  connect(fontLine_, &QCheckBox::toggled, color, &QPushButton::setEnabled);
  connect(color, &QPushButton::clicked, this, &TfrmGameIcons::ChooseFontColor);
  connect(del, &QPushButton::clicked, this, &TfrmGameIcons::DeleteFont);
  connect(confirm, &QPushButton::clicked, this, &TfrmGameIcons::Confirm);
  connect(cancel, &QPushButton::clicked, this, [this] {
    result_.clear();
    reject();
  });
}

QString TfrmGameIcons::IconListFile() {
  return AppDataFolder() + QStringLiteral("gameicons.txt");
}

QPushButton* TfrmGameIcons::Button(const QString& caption) const {
  for (QPushButton* b : buttons_)
    if (b->text() == caption) return b;
  return nullptr;
}

QString TfrmGameIcons::IconFontInstallText() {
  const QString data = QDir::toNativeSeparators(AppDataFolder());
  return QStringLiteral("To install the font yourself, put its TrueType file, named starting with \"") +
         QLatin1String(kIconFontPrefix) + QStringLiteral("\", in ") + data +
         QStringLiteral(" (or its \"fonts\" folder) and its glyph list as \"gameicons.txt\" in ") + data +
         QStringLiteral(", then start the program again.");
}

// An existing list file is simply read, with no question and no fetch. Otherwise the package is
// fetched and its preview page converted into that file. The family name given by the caller is
// replaced when LoadFont reports one.
bool TfrmGameIcons::LoadIconList(const QString& familyName, bool ask) {
  result_.clear();
  family_ = familyName;
  const QString file = IconListFile();
  bool go = true;
  if (!QFile::exists(file)) {
    // Nothing to fetch with: a question whose Yes does nothing is not asked.
    go = FetchPackage &&
         (!ask || (Ask && Ask(QStringLiteral("GameIcons Font file not found, do you want to download it?"))));
    QString font, preview;
    if (go && FetchPackage && FetchPackage(font, preview)) {
      if (QFile::exists(font)) {
        if (LoadFont) {
          const QString family = LoadFont(font);
          if (!family.isEmpty()) family_ = family;
        }
        QString html;
        if (ReadTextFile(preview, html)) {
          TTextFormat format;
          WriteTextFileAtomic(file, ConvertIconPreviewPage(html).join(QLatin1Char('\n')) + QLatin1Char('\n'), format);
        }
      }
      // The page is only needed for the conversion, so it goes even when the font file was not
      // there.
      QFile::remove(preview);
    }
  }
  // The file itself decides about success, which covers a refusal, a failed fetch and a list that
  // could not be written.
  if (!QFile::exists(file)) {
    // Declined, or the download failed: either way the user is told how to
    // put the font in place by hand.
    if (Message)
      Message(QStringLiteral("Unable to download GameIcons Font file, unable to continue.\n\n") +
              IconFontInstallText());
    loaded_ = false;
    return false;
  }
  ReadList();
  loaded_ = true;
  return true;
}

void TfrmGameIcons::ReadList() {
  QString text;
  ReadTextFile(IconListFile(), text);
  SetIconLines(text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")), Qt::SkipEmptyParts));
}

// Rebuilds lines_, names_ and codes_ together. A line that does not parse is left out of all
// three, so that one row number fits each of them and the list widget.
void TfrmGameIcons::SetIconLines(const QStringList& lines) {
  lines_.clear();
  names_.clear();
  codes_.clear();
  for (const QString& line : lines) {
    // Counts accepted glyphs and not lines, so unreadable lines do not use up the limit.
    if (names_.size() >= kIconListLimit) break;
    QString name, code;
    if (!ParseIconLine(line, name, code)) continue;
    lines_.append(line);
    names_.append(name);
    codes_.append(code);
  }
  list_->clear();
  list_->addItems(names_);
  // New items start out visible, so a filter still in the box has to be applied again.
  if (!filter_->text().isEmpty()) ApplyFilter();
}

QString TfrmGameIcons::IconCodeForKey(const QString& key) const {
  if (key.size() < 2) return QString();
  // The first and last characters are dropped without a look at them: "(sword)" searches for
  // "sword". The match is exact and case-sensitive, and the first of several equal names wins.
  const qsizetype i = names_.indexOf(key.mid(1, key.size() - 2));
  return i >= 0 ? codes_[i] : QString();
}

void TfrmGameIcons::ApplyFilter() {
  const QString filter = filter_->text();
  for (int i = 0; i < list_->count(); ++i)
    list_->item(i)->setHidden(!filter.isEmpty() && !list_->item(i)->text().contains(filter, Qt::CaseInsensitive));
}

void TfrmGameIcons::ShowGlyph() {
  const int row = list_->currentRow();
  if (row < 0 || row >= codes_.size()) {
    view_->clear();
    return;
  }
  // The code goes in unescaped on purpose: "&#xe9a8;" is a character reference that the browser
  // turns into the glyph.
  view_->setHtml(QStringLiteral("<html><body><p style=") + kQ + QStringLiteral("font-family:'") + family_ +
                 QStringLiteral("'; font-size:128px") + kQ + QLatin1Char('>') + codes_[row] +
                 QStringLiteral("</p></body></html>"));
}

void TfrmGameIcons::Confirm() {
  const int row = list_->currentRow();
  // A row can be current without being selected, and then it does not count as a choice: the
  // dialog is accepted with result_ as it was, which is empty after LoadIconList().
  if (row >= 0 && row < lines_.size() && list_->currentItem()->isSelected()) {
    // An HTMLFONT line without a font name declares nothing: the picker
    // stays open so that the user can load the font or leave the line out.
    if (fontLine_->isChecked() && family_.trimmed().isEmpty()) {
      if (Message)
        Message(
            QStringLiteral("No icon font is loaded, so the HTMLFONT line has no font to name: load the icon "
                           "font first, or uncheck \"Add a HTMLFONT line\"."));
      return;
    }
    QString text;
    if (fontLine_->isChecked())
      text = QStringLiteral("HTMLFONT=gameicons,") + family_ + QStringLiteral(",16,,") + fontColor_ + QLatin1Char('\n');
    QString line = lines_[row];
    if (auto_->isChecked()) {
      TStringListD f = Fields(line);
      QStringList parts = f.ToQStringList();
      // Index 2 exists because SetIconLines() only keeps lines of four or more fields.
      // HTMLKEY=,(sword),"&#xe9a8;",gameicons becomes HTMLKEY=,(sword),gameicons_auto,gameicons.
      parts[2] = QStringLiteral("gameicons_auto");
      line = parts.join(QLatin1Char(','));
    }
    result_ = text + line + QLatin1Char('\n');
  }
  accept();
}

void TfrmGameIcons::ChooseFontColor() {
  if (!PickColor) return;
  const QString chosen = PickColor(fontColor_);
  // An empty answer from the picker keeps the old colour.
  if (!chosen.isEmpty()) fontColor_ = chosen;
}

void TfrmGameIcons::DeleteFont() {
  const QString font = FontFile ? FontFile() : QString();
  if (font.isEmpty()) {
    if (Message) Message(QStringLiteral("Icon font not found."));
    return;
  }
  // Without an Ask callback nothing is deleted.
  if (!Ask || !Ask(QStringLiteral("Are you sure?"))) return;
  // The font is unloaded before its file is removed, as a file still in use may refuse deletion.
  // The glyph list goes with it, so the next LoadIconList() starts from a missing file.
  if (UnloadFont) UnloadFont();
  QFile::remove(font);
  QFile::remove(IconListFile());
  loaded_ = false;
  reject();
}
