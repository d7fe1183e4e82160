// The main window's part of the linked data and the outside tools: the link
// pass's timer and work files, and files dropped on the window. The actions
// themselves live in TMainLinkActions (u_MainLinkActions.cpp).
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "ui/u_MainLinkActions.h"
#include "ui/u_frmMain.h"

void TfrmMain::SetLinkTimer(bool on) {
  if (linkActions_) linkActions_->SetLinkTimer(on);
}

void TfrmMain::RememberCachedSheet(const QString& file) {
  if (linkActions_) linkActions_->AddTempLinkFile(file);
}

void TfrmMain::SetRowEditorFile(const QString& file, const QString& sheet) {
  if (linkActions_ && linkActions_->SetDirectEditSource) linkActions_->SetDirectEditSource(file, sheet);
}

void TfrmMain::SetRowEditorMultiField(const QString& field) {
  if (linkActions_ && linkActions_->SetDirectEditMultiField) linkActions_->SetDirectEditMultiField(field);
}

void TfrmMain::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls() && !busy_) event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent* event) {
  QStringList files;
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) files.append(url.toLocalFile());
  if (files.isEmpty() || busy_) return;
  event->acceptProposedAction();
  linkActions_->DropFiles(files);
}
