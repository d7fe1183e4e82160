/*
 * Shows traces that others store beforehand: a setter puts a text into an array, and RefreshValues
 * copies the array into the read-only pages, so a new text stays unseen until the next refresh. A
 * refresh follows a toggle of the check box and a show that the program itself caused. The
 * position is carried from hide to show in hiddenAt_, and between lifetimes of the window by the
 * placement helpers in constructor and destructor. Whatever concerns the deck or the main window
 * goes through hooks_, and a hook is tested before it is called.
 */
#include "ui/u_frmLog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QVBoxLayout>

#include "foundation/u_Float.h"
#include "foundation/u_Paths.h"
#include "foundation/IUiHost.h"
#include "ui/u_FormPlacement.h"
#include "ui/u_ZipFiles.h"

namespace {

const QString kLogPlacementSection = QStringLiteral("form_log");

}  // namespace

TfrmLog::TfrmLog(TfrmLogHooks hooks, QWidget* parent)
    : QWidget(parent, Qt::Window), hooks_(std::move(hooks)) {
  setWindowTitle(QStringLiteral("Log"));
  tabs_ = new QTabWidget(this);
  static const char* const captions[PageCount] = {"COUNTER", "IF", "LABELRANGE", "COLORS",
                                                  "HTMLKEY", "Files", "Seed numbers"};
  // The index serves as TPage value, caption index and tab index at once, so the captions must
  // stay in the order of the enum.
  for (int i = 0; i < PageCount; ++i) {
    auto* page = new QPlainTextEdit(tabs_);
    page->setReadOnly(true);
    page->setLineWrapMode(QPlainTextEdit::NoWrap);
    page->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    page->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    pages_[i] = page;
    tabs_->addTab(page, QString::fromLatin1(captions[i]));
  }
  tabs_->setCurrentIndex(0);

  chkCurrentCard_ = new QCheckBox(QStringLiteral("Show only current card"), this);
  btnZip_ = new QPushButton(QStringLiteral("Zip"), this);
  auto* bar = new QHBoxLayout;
  bar->addWidget(chkCurrentCard_);
  bar->addStretch(1);
  bar->addWidget(btnZip_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_, 1);
  layout->addLayout(bar);

  connect(chkCurrentCard_, &QCheckBox::toggled, this, [this] { RefreshValues(); });
  connect(btnZip_, &QPushButton::clicked, this, [this] { ZipScript(); });

  RestoreFormPlacement(this, kLogPlacementSection, 640, false, 480);
  // Taken after the placement is restored: the first showEvent moves the window to hiddenAt_, and
  // a default QPoint would send it to 0, 0.
  hiddenAt_ = pos();
}

TfrmLog::~TfrmLog() {
  SaveFormPlacement(this, kLogPlacementSection);
}

// For card 12 the line "12) A=3" is kept, since the text before the first ")" parses as 12. A line
// without ")" or with anything but a number before it is dropped.
QString TfrmLog::LinesOfCard(const QString& text, int card) {
  static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
  QStringList kept;
  for (const QString& line : text.split(lineBreak)) {
    const int bracket = int(line.indexOf(QLatin1Char(')')));
    int number = 0;
    if (bracket >= 0 && TryStrToInt(line.left(bracket), number) && number == card) kept.append(line);
  }
  return kept.join(QLatin1Char('\n'));
}

void TfrmLog::RefreshValues() {
  const bool onlyCurrent = chkCurrentCard_->isChecked();
  const int card = onlyCurrent && hooks_.CurrentCard ? hooks_.CurrentCard() : 0;
  // texts_ has no slot for pgSeeds, so the loop must stop before it. The seeds are fetched from
  // their hook at each refresh, and without that hook their page keeps what it showed.
  for (int i = 0; i < pgSeeds; ++i) {
    const bool filtered = onlyCurrent && (i == pgCounter || i == pgIf);
    pages_[i]->setPlainText(filtered ? LinesOfCard(texts_[i], card) : texts_[i]);
  }
  if (hooks_.SeedLines) pages_[pgSeeds]->setPlainText(hooks_.SeedLines().join(QLatin1Char('\n')));
}

QString TfrmLog::PageText(TPage page) const {
  return page >= 0 && page < PageCount ? pages_[page]->toPlainText() : QString();
}

void TfrmLog::ZipScript() {
  const QString script = hooks_.ScriptFileName ? hooks_.ScriptFileName() : QString();
  if (script.isEmpty()) {
    UiHost().ShowMessage(QStringLiteral("Before you can create the zip file you need to save the current script."));
    return;
  }
  QStringList files = hooks_.UsedFiles ? hooks_.UsedFiles() : QStringList();
  // The script goes first unless the used files already name it in exactly the same spelling,
  // which keeps it from being packed twice.
  if (!files.contains(script)) files.prepend(script);
  if (hooks_.ShowZipProgress) hooks_.ShowZipProgress(true);
  const QString archive = ChangeFileExt(script, QStringLiteral(".zip"));
  QString error;
  const bool saved = ZipFilesFlat(archive, files, nullptr, &error);
  // Hidden before the result is looked at, so the meters go away after a failure too.
  if (hooks_.ShowZipProgress) hooks_.ShowZipProgress(false);
  if (saved) {
    UiHost().ShowMessage(QStringLiteral("Zip file saved as <") + archive + QLatin1Char('>'));
  } else {
    UiHost().ShowMessage(QStringLiteral("Cannot write the zip file <") + archive + QStringLiteral(">: ") + error,
                         TUiMessageKind::Error);
  }
}

void TfrmLog::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) {
    // Only a window of its own has a place to return to; in a dock the dock keeps it.
    if (isWindow()) move(hiddenAt_);
    RefreshValues();
  }
}

void TfrmLog::hideEvent(QHideEvent* event) {
  // A spontaneous hide comes from the window system, as when the window is minimised, and must not
  // replace the remembered place.
  if (!event->spontaneous() && isWindow()) hiddenAt_ = pos();
  QWidget::hideEvent(event);
}

void TfrmLog::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  if (hooks_.CloseRequested) hooks_.CloseRequested();
}
