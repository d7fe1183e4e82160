#pragma once

#include <QDialog>
#include <QTextBrowser>

class QAction;
class QLineEdit;
class QListWidget;
class QStackedWidget;
class QTreeWidget;

// The help window's page view: pages are addressed as "NAME.md" (so that the
// pages' own links "[ROUNDRECT](ROUNDRECT.md)" open in the same view) and
// example pictures as "help-picture:NAME_N.png".
class THelpBrowser : public QTextBrowser {
  Q_OBJECT
 public:
  explicit THelpBrowser(QWidget* parent = nullptr);
  // The page name of the page shown ("RECTANGLE"); empty before the first.
  QString PageName() const;
  QVariant loadResource(int type, const QUrl& name) override;

 protected:
  // Pages are HTML whatever their ".md" name says (the browser would read them as Markdown).
  void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;
  // A page's colours come from the palette: a new theme draws it again.
  void changeEvent(QEvent* event) override;
};

// The keyword help window: the help pages with their links, Back and
// Forward, a search over all pages and an index by family; shown without
// being modal; "Close" and Escape hide it.
class TfrmHelp : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmHelp(QWidget* parent = nullptr);
  ~TfrmHelp() override;
  // Shows a keyword's page ("UNIT" and "END" have "UNITX" and "ENDX") with
  // the caption "Help: " + keyword. False (and the window unchanged) when the
  // keyword has no page.
  bool ShowHelp(const QString& keyword);
  THelpBrowser* Page() const { return page_; }
  QLineEdit* SearchBox() const { return search_; }
  QListWidget* Results() const { return results_; }
  QTreeWidget* Index() const { return index_; }
  QAction* BackAction() const { return back_; }
  QAction* ForwardAction() const { return forward_; }

 protected:
  // The size and place are kept each time the window is hidden.
  void hideEvent(QHideEvent* event) override;

 private:
  void OpenPage(const QString& pageName);
  void PageChanged(const QUrl& url);
  void Search(const QString& text);
  void FillIndex();

  THelpBrowser* page_ = nullptr;
  QLineEdit* search_ = nullptr;
  QListWidget* results_ = nullptr;
  QTreeWidget* index_ = nullptr;
  QStackedWidget* side_ = nullptr;
  QAction* back_ = nullptr;
  QAction* forward_ = nullptr;
  QString caption_;  // the caption ShowHelp asked for, taken when its page shows
};
