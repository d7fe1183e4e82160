#pragma once

#include <QDialog>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <functional>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextBrowser;

// "gameicons.txt" lines made from the icon font's preview page: one
// "HTMLKEY=,(name),"&#xcode;",gameicons" line per glyph found; lines of other
// glyphs are skipped.
QStringList ConvertIconPreviewPage(const QString& html);
// The name (its parentheses removed) and code text of one glyph line; false
// for a line of fewer than four fields.
bool ParseIconLine(const QString& line, QString& name, QString& code);
// Fuzz entry point: a preview page and a glyph list from the same bytes.
int FuzzIconList(const uint8_t* data, size_t size);

// The icon-font picker: a filterable list of the glyphs of an outside icon
// font; the result is an HTMLKEY line for the chosen glyph, optionally after
// an HTMLFONT line that declares the font.
class TfrmGameIcons : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmGameIcons(QWidget* parent = nullptr);

  // The glyph list's file in the data folder.
  static QString IconListFile();
  // How to put the icon font in place by hand, after a refused or failed download.
  static QString IconFontInstallText();

  // Asks (when `ask`) and fetches the font package when the list is missing.
  // False, with the failure message, when the list is not available.
  bool LoadIconList(const QString& familyName, bool ask);
  bool Loaded() const { return loaded_; }
  // The code text of the glyph named by a key written as "(" name ")"; empty when none.
  QString IconCodeForKey(const QString& key) const;

  // Fetches the package and leaves the font and the preview page in the data
  // folder: (font file, preview page) or false. The program has no address
  // to fetch it from and leaves it unset (tests set it): then the picker
  // asks nothing and says how to put the font in place by hand.
  std::function<bool(QString& fontFile, QString& previewPage)> FetchPackage;
  // Loads a font file and gives its family name.
  std::function<QString(const QString& fontFile)> LoadFont;
  // The main window's icon font file (empty: none) and its unloading.
  std::function<QString()> FontFile;
  std::function<void()> UnloadFont;
  std::function<bool(const QString& question)> Ask;
  std::function<void(const QString& text)> Message;
  std::function<QString(const QString& color)> PickColor;

  // The glyph list from lines in the format of "gameicons.txt".
  void SetIconLines(const QStringList& lines);

  QString Result() const { return result_; }
  QString FontColor() const { return fontColor_; }
  QStringList Names() const { return names_; }
  void Confirm();
  void ChooseFontColor();
  void DeleteFont();

  QLineEdit* Filter() const { return filter_; }
  QListWidget* List() const { return list_; }
  QTextBrowser* View() const { return view_; }
  QCheckBox* AutomaticCode() const { return auto_; }
  QCheckBox* AddFontLine() const { return fontLine_; }
  QPushButton* Button(const QString& caption) const;

 private:
  void ReadList();
  void ApplyFilter();
  void ShowGlyph();

  QStringList lines_, names_, codes_;
  QString family_;
  QString result_;
  QString fontColor_ = QStringLiteral("#000000");
  bool loaded_ = false;
  QLineEdit* filter_ = nullptr;
  QListWidget* list_ = nullptr;
  QTextBrowser* view_ = nullptr;
  QCheckBox* auto_ = nullptr;
  QCheckBox* fontLine_ = nullptr;
  QList<QPushButton*> buttons_;
};
