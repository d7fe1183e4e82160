/*
 * Shows the help pages in a browser pane beside an index by family and a list of search hits.
 * Opening a page sets the browser's source to a relative URL; loadResource turns that back into a
 * page name and fetches its HTML. The sourceChanged signal then leads to PageChanged, which brings
 * the title and the index in line, also after a link, Back or Forward. ShowHelp leaves its caption
 * in caption_ before it opens the page, and PageChanged uses it up.
 */
#include "ui/u_frmHelp.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QImage>
#include <QKeySequence>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/u_FormPlacement.h"
#include "ui/u_HelpPages.h"

namespace {

const QString kPageSuffix = QStringLiteral(".md");

// The URL has no scheme, and that is how loadResource and doSetSource tell a help page from a
// picture or an outside address.
QUrl PageUrl(const QString& pageName) {
  return QUrl(pageName + kPageSuffix);
}

// Undoes PageUrl, also for a URL with folders or a fragment: "x/ROUNDRECT.md#top" gives
// "ROUNDRECT".
QString PageNameOf(const QUrl& url) {
  QString name = url.path().section(u'/', -1);
  if (name.endsWith(kPageSuffix, Qt::CaseInsensitive)) name.chop(kPageSuffix.size());
  return name;
}

}  // namespace

THelpBrowser::THelpBrowser(QWidget* parent) : QTextBrowser(parent) {
  setOpenExternalLinks(true);
}

QString THelpBrowser::PageName() const {
  return source().isEmpty() ? QString() : PageNameOf(source());
}

QVariant THelpBrowser::loadResource(int type, const QUrl& name) {
  if (type == QTextDocument::ImageResource && name.scheme() == QLatin1String("help-picture")) {
    const QImage picture = HelpPicture(name.path());
    return picture.isNull() ? QVariant() : QVariant(picture);
  }
  if (type == QTextDocument::HtmlResource && name.scheme().isEmpty()) {
    QString html;
    if (HelpPageText(PageNameOf(name), palette(), html)) return html;
    // A link to an unknown page ends here with a sentence instead of an empty view; the name is
    // escaped because it becomes part of the HTML.
    return QStringLiteral("<p>There is no help page <b>%1</b>.</p>").arg(PageNameOf(name).toHtmlEscaped());
  }
  return QTextBrowser::loadResource(type, name);
}

void THelpBrowser::doSetSource(const QUrl& name, QTextDocument::ResourceType type) {
  QTextBrowser::doSetSource(name, name.scheme().isEmpty() ? QTextDocument::HtmlResource : type);
}

void THelpBrowser::changeEvent(QEvent* event) {
  QTextBrowser::changeEvent(event);
  // reload() goes through loadResource again, which hands HelpPageText the new palette.
  if (event->type() == QEvent::PaletteChange && !source().isEmpty()) reload();
}

TfrmHelp::TfrmHelp(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Help"));
  setObjectName(QStringLiteral("frmHelp"));
  setWindowFlags(Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);

  page_ = new THelpBrowser(this);
  page_->setObjectName(QStringLiteral("helpPage"));

  back_ = new QAction(style()->standardIcon(QStyle::SP_ArrowBack), QStringLiteral("Back"), this);
  back_->setShortcut(QKeySequence::Back);
  back_->setToolTip(QStringLiteral("Back to the page shown before (%1)").arg(back_->shortcut().toString()));
  back_->setEnabled(false);
  connect(back_, &QAction::triggered, page_, &QTextBrowser::backward);
  forward_ = new QAction(style()->standardIcon(QStyle::SP_ArrowForward), QStringLiteral("Forward"), this);
  forward_->setShortcut(QKeySequence::Forward);
  forward_->setToolTip(QStringLiteral("Forward to the next page (%1)").arg(forward_->shortcut().toString()));
  forward_->setEnabled(false);
  connect(forward_, &QAction::triggered, page_, &QTextBrowser::forward);
  connect(page_, &QTextBrowser::backwardAvailable, back_, &QAction::setEnabled);
  connect(page_, &QTextBrowser::forwardAvailable, forward_, &QAction::setEnabled);
  connect(page_, &QTextBrowser::sourceChanged, this, &TfrmHelp::PageChanged);

  auto* find = new QAction(QStringLiteral("Search"), this);
  find->setShortcut(QKeySequence::Find);
  // The search action has no button in the toolbar, so it must be added to the window for its
  // shortcut to work.
  addAction(find);

  auto* bar = new QToolBar(this);
  bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  bar->addAction(back_);
  bar->addAction(forward_);

  search_ = new QLineEdit(this);
  search_->setObjectName(QStringLiteral("helpSearch"));
  search_->setPlaceholderText(QStringLiteral("Search the help"));
  search_->setClearButtonEnabled(true);
  connect(find, &QAction::triggered, search_, [this] {
    search_->setFocus();
    search_->selectAll();
  });
  connect(search_, &QLineEdit::textChanged, this, &TfrmHelp::Search);
  connect(search_, &QLineEdit::returnPressed, this, [this] {
    // Enter opens the first hit. Search empties the list when the text is blank, so Enter then
    // opens nothing.
    if (results_->count() > 0) OpenPage(results_->item(0)->data(Qt::UserRole).toString());
  });

  index_ = new QTreeWidget(this);
  index_->setObjectName(QStringLiteral("helpIndex"));
  index_->setHeaderHidden(true);
  connect(index_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
    // Family rows carry no name in UserRole, so activating one opens no page.
    const QString name = item->data(0, Qt::UserRole).toString();
    if (!name.isEmpty()) OpenPage(name);
  });
  connect(index_, &QTreeWidget::itemClicked, index_, &QTreeWidget::itemActivated);
  results_ = new QListWidget(this);
  results_->setObjectName(QStringLiteral("helpResults"));
  connect(results_, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { OpenPage(item->data(Qt::UserRole).toString()); });
  connect(results_, &QListWidget::itemClicked, results_, &QListWidget::itemActivated);
  side_ = new QStackedWidget(this);
  side_->addWidget(index_);
  side_->addWidget(results_);

  auto* left = new QWidget(this);
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  leftLayout->addWidget(search_);
  leftLayout->addWidget(side_);
  auto* split = new QSplitter(Qt::Horizontal, this);
  split->addWidget(left);
  split->addWidget(page_);
  split->setStretchFactor(1, 1);
  const int em = fontMetrics().horizontalAdvance(QLatin1Char('M'));
  split->setSizes({em * 14, em * 40});

  auto* close = new QPushButton(QStringLiteral("Close"), this);
  connect(close, &QPushButton::clicked, this, &QWidget::hide);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(close);

  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(bar);
  layout->addWidget(split, 1);
  layout->addLayout(buttons);
  FillIndex();
  // Wide enough for a page's parameter table beside the index, high enough
  // for its rows; never more than the screen holds.
  QSize size(em * 100, em * 64);
  // With an M of 10 pixels the wanted size is 1000 by 640; a screen with 1000 by 600 available
  // cuts that to 900 by 540.
  if (const QScreen* s = screen()) size = size.boundedTo(s->availableGeometry().size() * 9 / 10);
  RestoreFormPlacement(this, QStringLiteral("form_hlp"), size.width(), false, size.height());
}

TfrmHelp::~TfrmHelp() {
  // A window destroyed while visible is hidden by the base destructors, when this class's
  // hideEvent can no longer be called, so its placement is saved here.
  if (isVisible()) SaveFormPlacement(this, QStringLiteral("form_hlp"));
}

void TfrmHelp::hideEvent(QHideEvent* event) {
  SaveFormPlacement(this, QStringLiteral("form_hlp"));
  QDialog::hideEvent(event);
}

bool TfrmHelp::ShowHelp(const QString& keyword) {
  QString html;
  const QString name = HelpPageName(keyword);
  // The text is fetched just to learn whether the page exists; a failure returns before the title,
  // the page or the visibility has changed.
  if (!HelpPageText(name, palette(), html)) return false;
  // Set before OpenPage, because PageChanged runs inside that call and reads it: for "UNIT" the
  // page is UNITX but the title says "Help: UNIT".
  caption_ = keyword;
  OpenPage(name);
  show();
  raise();
  return true;
}

// Names are compared without case, so asking for "rectangle" while RECTANGLE is shown reads the
// page again and adds no history entry.
void TfrmHelp::OpenPage(const QString& pageName) {
  // A new page arrives through sourceChanged; the same page again is read
  // again (the same F1 after the pictures or the theme changed).
  if (page_->PageName().compare(pageName, Qt::CaseInsensitive) != 0) {
    page_->setSource(PageUrl(pageName), QTextDocument::HtmlResource);
    return;
  }
  page_->reload();
  PageChanged(page_->source());
}

void TfrmHelp::PageChanged(const QUrl& url) {
  // The browser tells of a new page before its history holds it: the name comes from the URL.
  const QString name = PageNameOf(url);
  setWindowTitle(QStringLiteral("Help: ") + (caption_.isEmpty() ? HelpPageTitle(name) : caption_));
  // Cleared after one use, so a page reached later by a link or Back gets its own title.
  caption_.clear();
  // The index opens at the page shown: its entry current, its group open.
  for (QTreeWidgetItemIterator it(index_); *it; ++it)
    if ((*it)->data(0, Qt::UserRole).toString().compare(name, Qt::CaseInsensitive) == 0) {
      if (QTreeWidgetItem* family = (*it)->parent()) family->setExpanded(true);
      index_->setCurrentItem(*it);
      index_->scrollToItem(*it);
      break;
    }
  QTextCursor c = page_->textCursor();
  c.movePosition(QTextCursor::Start);
  page_->setTextCursor(c);
  page_->ensureCursorVisible();
}

void TfrmHelp::Search(const QString& text) {
  results_->clear();
  if (text.trimmed().isEmpty()) {
    side_->setCurrentWidget(index_);
    return;
  }
  for (const QString& name : SearchHelpPages(text)) {
    auto* item = new QListWidgetItem(HelpPageTitle(name), results_);
    item->setData(Qt::UserRole, name);
  }
  side_->setCurrentWidget(results_);
}

// Groups are made when their first page turns up and are kept in a hash; they join the tree at the
// end, in the order of HelpFamilies, followed by families it does not list.
void TfrmHelp::FillIndex() {
  index_->clear();
  QStringList families = HelpFamilies();
  QHash<QString, QTreeWidgetItem*> groups;
  auto group = [&](const QString& family) {
    QTreeWidgetItem*& item = groups[family];
    if (!item) {
      item = new QTreeWidgetItem(QStringList(family.isEmpty() ? QStringLiteral("other keywords") : family));
      item->setFlags(Qt::ItemIsEnabled);
    }
    return item;
  };
  QStringList names = HelpPageNames();
  // By title; the basics open with their first page.
  const QString basics = HelpBasicsPage();
  std::sort(names.begin(), names.end(), [&basics](const QString& a, const QString& b) {
    // If exactly one of the two is the basics page, it sorts first. Otherwise the titles decide,
    // and equal names compare as not less, as std::sort requires.
    if ((a == basics) != (b == basics)) return a == basics;
    return HelpPageTitle(a).compare(HelpPageTitle(b), Qt::CaseInsensitive) < 0;
  });
  for (const QString& name : names) {
    const QString family = HelpPageFamily(name);
    // Each group needs its family in this list, since the last loop adds groups by walking it; a
    // group left out would neither show nor be owned by the tree.
    if (!families.contains(family)) families.append(family);
    auto* item = new QTreeWidgetItem(group(family), QStringList(HelpPageTitle(name)));
    item->setData(0, Qt::UserRole, name);
  }
  // A family without pages has no group, so value() gives null and no empty heading appears.
  for (const QString& family : families)
    if (QTreeWidgetItem* item = groups.value(family)) index_->addTopLevelItem(item);
}
