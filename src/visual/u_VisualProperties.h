#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QWidget>

class QLabel;
class QTableView;
class TfrmVisual;
enum class TTextStyleField;

// The field of a tool's line (0-based, as the properties panel counts them)
// that holds its flag letters; -1 for a tool whose line has none.
int VisualFlagsField(int type);

// The properties of the selected objects as a table model: one row a
// property, column 0 its caption, column 1 its value. The rows are the
// parameters of the current object's line in line order (range, data, x, y,
// width, height, colours, the directive's other parameters, as the line
// writes them, a text's alignments always) and, for texts, the style the
// FONT line above sets (family, size, colour, bold, italic, underline,
// transparent box) and, for pictures, a check row for the flag that keeps
// their proportions. With several objects of one kind selected a row shows the
// value they share (empty when they differ) and an edit applies to all of
// them as one undo step. Setting a value changes only that field.
//
// The model reads the window's document (its block and selection) and is
// renewed when they change; it keeps no copy of an object.
class TVisualPropertiesModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit TVisualPropertiesModel(TfrmVisual& window, QObject* parent = nullptr);

  // What a row stands for.
  struct TRow {
    int Field = -1;  // a parameter field of the line (0-based), or -1
    int Style = -1;  // a TTextStyleField, or -1
    QString Caption;
    int Extra = 0;  // the parameter table's TWizExtra of a field
    QString Value;
    bool Shared = true;
    QStringList Choices;  // the values a field offers in a list (alignments)
    QChar Letter;         // a flag letter of the field, shown as a check box
  };

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // The rows again from the document.
  void Refresh();
  const TRow* Row(int row) const;
  int RowOfField(int field) const;
  int RowOfStyle(TTextStyleField field) const;
  // The title of the selection ("TEXT", "RECTANGLE (2 objects)", "Nothing selected").
  QString Title() const { return title_; }
  // A value given to the selected objects, one undo step.
  bool ApplyField(int field, const QString& value);
  bool ApplyStyle(TTextStyleField field, const QString& value);
  // A flag letter set or cleared in a field, the field's other letters kept.
  bool ApplyFlag(int field, QChar letter, bool on);

 private:
  QList<int> Objects() const;

  TfrmVisual& w_;
  QList<TRow> rows_;
  QString title_;
  bool applying_ = false;
};

// The editors of the properties: a font box for families, a list of the
// alignments, a colour edit with its pickers, a line edit for the rest.
class TVisualPropertiesDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  explicit TVisualPropertiesDelegate(TfrmVisual& window, QObject* parent = nullptr);
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

 private:
  TfrmVisual& w_;
};

// The properties panel of the visual editor, beside the card: the title of
// the selection over a table view of TVisualPropertiesModel.
class TVisualProperties : public QWidget {
  Q_OBJECT
 public:
  explicit TVisualProperties(TfrmVisual& window);

  void Refresh();
  TVisualPropertiesModel* Model() const { return model_; }
  QTableView* View() const { return view_; }
  QLabel* Title() const { return title_; }
  // The caption and the shown value of a parameter field's row; empty when
  // the panel shows no such field.
  QString FieldCaption(int field) const;
  QString FieldText(int field) const;
  void ApplyField(int field, const QString& value);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TfrmVisual& w_;
  TVisualPropertiesModel* model_ = nullptr;
  QTableView* view_ = nullptr;
  QLabel* title_ = nullptr;
};
