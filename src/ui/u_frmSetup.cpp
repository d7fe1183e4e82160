/*
 * Turns the options table into a tabbed dialog and passes the values in and out as text under
 * their option keys. The constructor builds the pages, which fills controls_, and then loads the
 * table's defaults. SetValue and Value translate between text and controls, with colours kept as
 * numbers in colors_ because a swatch can't hold one. Controls that depend on others are brought
 * up to date in one place, after a value is set or the user edits. Work outside the dialog goes
 * through the optional services. The rest shows shortcut codes for pressed keys and swaps comment
 * marks in a text.
 */
#include "ui/u_frmSetup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QVBoxLayout>
#include <climits>

#include "foundation/u_AppServices.h"
#include "foundation/u_Function_Color.h"
#include "foundation/u_IniFile.h"
#include "ui/u_EditorSchemes.h"

namespace {

// Indexed by the position chosen in "def_rem": 0 and 1 pick from here, and 2 stands for the user's
// own character. The order must match the choices in the options table.
const char* const kCommentChars[] = {"'", ";"};

QLabel* NoteLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  QFont f = label->font();
  f.setItalic(true);
  label->setFont(f);
  return label;
}

}  // namespace

// services_ has to be in place before the pages are built, because AddExtras already asks it for
// default programs while laying out the path options.
TfrmSetup::TfrmSetup(TSetupServices services, QWidget* parent) : QDialog(parent), services_(std::move(services)) {
  setWindowTitle(QStringLiteral("Configuration"));
  setObjectName(QStringLiteral("frmSetup"));
  auto* layout = new QVBoxLayout(this);
  pages_ = new QTabWidget(this);
  for (const QString& tab : SetupTabs()) pages_->addTab(BuildPage(tab), tab);
  pages_->setCurrentIndex(0);
  layout->addWidget(pages_);

  auto* bar = new QHBoxLayout;
  auto button = [this, bar](const QString& caption) {
    auto* b = new QPushButton(caption, this);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter would then press
    // whichever has the focus. Switched off here, Enter is left to OK, the one default button.
    b->setAutoDefault(false);
    bar->addWidget(b);
    buttons_.append(b);
    return b;
  };
  QPushButton* cancel = button(QStringLiteral("Cancel"));
  QPushButton* saveKeys = button(QStringLiteral("Save keys"));
  QPushButton* testKeys = button(QStringLiteral("Test keys"));
  QPushButton* saveVersion = button(QStringLiteral("Save version"));
  saveVersion->setVisible(false);
  bar->addStretch();
  QPushButton* ok = button(QStringLiteral("OK"));
  ok->setDefault(true);
  layout->addLayout(bar);

  connect(cancel, &QPushButton::clicked, this, [this] {
    confirmed_ = false;
    reject();
  });
  connect(ok, &QPushButton::clicked, this, &TfrmSetup::Confirm);
  connect(saveKeys, &QPushButton::clicked, this, [this] {
    if (services_.SaveKeys) services_.SaveKeys();
  });
  connect(testKeys, &QPushButton::clicked, this, [this] {
    // The window lives on the stack of this click, so RunModal must not return before the window
    // is closed.
    TfrmTestKeys keys(this);
    if (services_.RunModal)
      services_.RunModal(keys);
    else
      keys.exec();
  });

  // An empty set makes each option fall back to its table default, so the dialog holds usable
  // values before the caller supplies the stored ones. It has to follow the page building, as
  // SetValue ignores keys without a control.
  SetValues(TSetupValues());
  // Never taller or wider than the screen holds: the pages scroll.
  QSize size(780, 700);
  // The limit is nine tenths of the free screen area. On 1366 x 768 that is 1229 x 691, so the
  // height drops from 700 to 691 and the width stays at 780.
  if (const QScreen* shown = screen()) size = size.boundedTo(shown->availableGeometry().size() * 9 / 10);
  resize(size);
}

// Collects the table rows of one tab, then gives each a control by its kind, followed by its notes
// and extra buttons. The scroll area is returned without a parent; addTab in the constructor takes
// it over.
QWidget* TfrmSetup::BuildPage(const QString& tab) {
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* page = new QWidget;
  // These point into the table itself, which therefore has to stay in place while the page is
  // built.
  std::vector<const TSetupOptionRow*> rows;
  for (const TSetupOptionRow& row : SetupOptionRows())
    if (tab == QLatin1String(row.Tab)) rows.push_back(&row);
  // The long list of check boxes of "Interface" goes in two columns.
  const size_t split = tab == QLatin1String("Interface") ? (rows.size() + 1) / 2 : rows.size();
  auto* columns = new QHBoxLayout(page);
  auto* grid = new QGridLayout;
  grid->setColumnStretch(1, 1);
  columns->addLayout(grid, 1);
  // The next free row of the current grid. Each kind below may use more than one row, so it must
  // be advanced past all of them before the next option.
  int line = 0;
  for (size_t index = 0; index < rows.size(); ++index) {
    const TSetupOptionRow& row = *rows[index];
    // With 7 rows the split is 4: rows 0 to 3 go left and 4 to 6 right. On the other pages the
    // split equals the row count, so this is not reached and one column remains.
    if (index == split) {
      // An empty stretching row below the last option takes up the spare height; otherwise the
      // options would spread out over the column.
      grid->setRowStretch(grid->rowCount(), 1);
      grid = new QGridLayout;
      grid->setColumnStretch(1, 1);
      columns->addLayout(grid, 1);
      line = 0;
    }
    const QString key = QString::fromLatin1(row.Key);
    QString caption = QString::fromUtf8(row.Caption);
    caption.replace(QStringLiteral("&&"), QStringLiteral("&"));
    // The temporary folder is named as it is on this system.
    if (key == QLatin1String("usetemp"))
      caption =
          QStringLiteral("Use the temporary folder (") + TempFolder() + QStringLiteral(") for HTML/RTF work files");
    // Options that mean nothing on this system keep their value but are not shown.
    const bool hidden = key == QLatin1String("fast_rotate") || key == QLatin1String("html_engine_a");
    // Remembered so that a hidden option can hide exactly the widgets it adds from here on.
    const int placedBefore = grid->count();
    QWidget* control = nullptr;
    switch (row.Kind) {
      case TSetupKind::Bool: {
        // A check box carries its own caption and so spans both columns; the other kinds put a
        // separate label in front of or above the control.
        auto* box = new QCheckBox(caption, page);
        grid->addWidget(box, line, 0, 1, 2);
        control = box;
        break;
      }
      case TSetupKind::Int: {
        auto* spin = new QSpinBox(page);
        // Both limits at 0 mean that the table sets none, so the whole int range is open. With
        // real limits the spin box pulls a value outside them to the nearer one.
        if (row.Min == 0 && row.Max == 0)
          spin->setRange(INT_MIN, INT_MAX);
        else
          spin->setRange(row.Min, row.Max);
        spin->setMaximumWidth(110);
        grid->addWidget(new QLabel(caption, page), line, 0);
        grid->addWidget(spin, line, 1, Qt::AlignLeft);
        control = spin;
        break;
      }
      case TSetupKind::Choice: {
        auto* combo = new QComboBox(page);
        // The stored value is the position in this list: "A|B|C" gives 0, 1 and 2. Reordering the
        // choices in the table would change the meaning of values already saved.
        combo->addItems(QString::fromUtf8(row.Choices).split(QLatin1Char('|')));
        combo->setMinimumWidth(260);
        grid->addWidget(new QLabel(caption, page), line, 0);
        grid->addWidget(combo, line, 1, Qt::AlignLeft);
        control = combo;
        break;
      }
      case TSetupKind::Char: {
        auto* edit = new QLineEdit(page);
        edit->setMaximumWidth(40);
        grid->addWidget(new QLabel(caption, page), line, 0);
        grid->addWidget(edit, line, 1, Qt::AlignLeft);
        control = edit;
        break;
      }
      case TSetupKind::Path: {
        // The edit goes on the next line with its buttons (AddExtras).
        auto* edit = new QLineEdit(page);
        grid->addWidget(new QLabel(caption, page), line, 0, 1, 2);
        control = edit;
        break;
      }
      // The edit goes under its caption, hence the extra step. line then stands on the edit's row,
      // and the common increment after the switch moves past it.
      case TSetupKind::Command: {
        auto* edit = new QPlainTextEdit(page);
        edit->setFixedHeight(84);
        grid->addWidget(new QLabel(caption, page), line, 0, 1, 2);
        ++line;
        grid->addWidget(edit, line, 0, 1, 2);
        control = edit;
        break;
      }
      case TSetupKind::Color: {
        auto* swatch = new QLabel(page);
        swatch->setFixedSize(48, 20);
        swatch->setFrameShape(QFrame::Box);
        // Without this the label would not paint its palette's Window colour, which is how
        // SetColor shows the colour.
        swatch->setAutoFillBackground(true);
        auto* choose = new QPushButton(QStringLiteral("Choose..."), page);
        choose->setAutoDefault(false);
        // These buttons share one caption, so they are kept by option key and reached through
        // ColorButton.
        colorButtons_.insert(key, choose);
        connect(choose, &QPushButton::clicked, this, [this, key] { ChooseColor(key); });
        auto* cell = new QHBoxLayout;
        cell->addWidget(swatch);
        cell->addWidget(choose);
        cell->addStretch();
        grid->addWidget(new QLabel(caption, page), line, 0);
        grid->addLayout(cell, line, 1);
        control = swatch;
        break;
      }
    }
    control->setObjectName(key);
    // Registered before the test for hidden options, so that SetValue and Value reach those as
    // well and a stored value survives a round through the dialog.
    controls_.insert(key, control);
    if (hidden) {
      // Items before placedBefore belong to earlier options and stay visible. The continue below
      // also passes over the note and the extras.
      for (int i = placedBefore; i < grid->count(); ++i)
        if (QWidget* w = grid->itemAt(i)->widget()) w->hide();
      line = grid->rowCount();
      continue;
    }
    // One text serves two ends: if it is not empty, the option is disabled and the text is shown
    // beneath it as the reason. The pointer itself must not be null.
    if (*row.Disabled) {
      control->setEnabled(false);
      ++line;
      grid->addWidget(NoteLabel(QString::fromUtf8(row.Disabled), page), line, 0, 1, 2);
    }
    ++line;
    AddExtras(row, control, grid, line);
    // AddExtras gets line by value, so the rows it used are not seen here. The grid's own row
    // count gives the next free row.
    line = grid->rowCount();
  }
  grid->setRowStretch(grid->rowCount(), 1);
  scroll->setWidget(page);
  return scroll;
}

// The buttons and notes that sit beside particular options.
void TfrmSetup::AddExtras(const TSetupOptionRow& row, QWidget* control, QGridLayout* grid, int line) {
  // New buttons get the control's page as parent, so they scroll and are destroyed with it.
  QWidget* page = control->parentWidget();
  const QString key = QString::fromLatin1(row.Key);
  auto add = [this, page](const QString& caption) {
    auto* b = new QPushButton(caption, page);
    b->setAutoDefault(false);
    buttons_.append(b);
    return b;
  };
  // line is captured by reference, so repeated calls fill successive rows. The stretch at the end
  // keeps the widgets to the left at their natural width.
  auto row2 = [grid, &line](std::initializer_list<QWidget*> widgets) {
    auto* h = new QHBoxLayout;
    for (QWidget* w : widgets) h->addWidget(w);
    h->addStretch();
    grid->addLayout(h, line++, 0, 1, 2);
  };
  // Particular keys are tested before the general kinds. A path option given a branch of its own
  // up here would miss the Path branch, which is what puts its edit into the grid.
  if (key == QLatin1String("dbtype")) {
    grid->addWidget(NoteLabel(QStringLiteral("If you change this setting, you must restart the program"), page), line,
                    0, 1, 2);
  } else if (key == QLatin1String("def_ext")) {
    QPushButton* reg = add(QStringLiteral("Register extension"));
    connect(reg, &QPushButton::clicked, this, [this] {
      if (services_.RegisterExtension) services_.RegisterExtension();
    });
    row2({reg});
    // SetValue refreshes the dependent controls itself; this connection covers a change made by
    // the user. The cast relies on the table giving this key the Choice kind.
    connect(static_cast<QComboBox*>(control), &QComboBox::currentIndexChanged, this, [this] { UpdateDependents(); });
  } else if (key == QLatin1String("def_rem")) {
    connect(static_cast<QComboBox*>(control), &QComboBox::currentIndexChanged, this, [this] { UpdateDependents(); });
  } else if (key == QLatin1String("cust_rem")) {
    connect(static_cast<QLineEdit*>(control), &QLineEdit::textChanged, this, [this] { UpdateDependents(); });
  } else if (key == QLatin1String("inline_comment")) {
    QPushButton* toSemi = add(QStringLiteral("Convert ' to ;"));
    QPushButton* toApos = add(QStringLiteral("Convert ; to '"));
    for (QPushButton* b : {toSemi, toApos})
      b->setToolTip(QStringLiteral("Using these characters the comments are color-coded"));
    connect(toSemi, &QPushButton::clicked, this, [this] {
      if (services_.ConvertComments) services_.ConvertComments(QLatin1Char('\''), QLatin1Char(';'));
    });
    connect(toApos, &QPushButton::clicked, this, [this] {
      if (services_.ConvertComments) services_.ConvertComments(QLatin1Char(';'), QLatin1Char('\''));
    });
    row2({toSemi, toApos});
  } else if (key == QLatin1String("html_engine_a")) {
    // The embedded browser of the original system does not exist here.
    QPushButton* ie = add(QStringLiteral("Enable Internet Explorer 11 for HTMLTEXT"));
    QPushButton* verify = add(QStringLiteral("Verify"));
    ie->setEnabled(false);
    verify->setEnabled(false);
    row2({ie, verify});
    grid->addWidget(NoteLabel(QStringLiteral("There is no system browser to emulate on this system."), page), line, 0,
                    1, 2);
  } else if (key == QLatin1String("font_multi_step")) {
    control->setToolTip(QStringLiteral("In HTMLFONTSTEP directive"));
  } else if (key == QLatin1String("autosave")) {
    connect(static_cast<QCheckBox*>(control), &QCheckBox::toggled, this, [this] { UpdateDependents(); });
  } else if (key == QLatin1String("data_preview")) {
    QPushButton* def = add(QStringLiteral("Default"));
    def->setObjectName(QStringLiteral("btnPreviewDefault"));
    connect(def, &QPushButton::clicked, this, [this] {
      if (services_.DefaultPreviewWidths) services_.DefaultPreviewWidths();
    });
    row2({def});
  } else if (key == QLatin1String("hints_enabled")) {
    QPushButton* reset = add(QStringLiteral("Reset"));
    connect(reset, &QPushButton::clicked, this, [this] {
      // Without an Ask service the question can't be put, and the hints are left as they are.
      if (services_.Ask && services_.Ask(QStringLiteral("Do you want to set all the hints as not viewed?")) &&
          services_.ResetHints)
        services_.ResetHints();
    });
    row2({reset});
  } else if (row.Kind == TSetupKind::Path) {
    auto* edit = static_cast<QLineEdit*>(control);
    // Left empty, the setting runs the program the system has: the field names it.
    QString inUse;
    // The lookup happens once, while the page is built, and only feeds the placeholder. The
    // field's text stays empty, so Value returns an empty text and not the program found.
    if (key == QLatin1String("pdf_convert_exe"))
      inUse = QStandardPaths::findExecutable(QStringLiteral("gs"));
    else if (key == QLatin1String("inkscape_exe"))
      inUse = QStandardPaths::findExecutable(QStringLiteral("inkscape"));
    else if (key == QLatin1String("chrome_exe") && services_.DefaultChrome)
      inUse = services_.DefaultChrome();
    else if (key == QLatin1String("editor_rtf") && services_.DefaultRtfEditor)
      inUse = services_.DefaultRtfEditor();
    edit->setPlaceholderText(inUse.isEmpty() ? QStringLiteral("(not installed)") : inUse);
    QList<QWidget*> widgets;
    if (key == QLatin1String("editor_rtf") || key == QLatin1String("chrome_exe")) {
      QPushButton* def = add(QStringLiteral("Set Default"));
      def->setObjectName(key + QStringLiteral("_default"));
      connect(def, &QPushButton::clicked, this, [this, edit, key] {
        // The default is asked for anew on each click. An empty answer empties the field, and the
        // placeholder shows again.
        const auto& lookup = key == QLatin1String("editor_rtf") ? services_.DefaultRtfEditor : services_.DefaultChrome;
        if (lookup) edit->setText(lookup());
      });
      widgets.append(def);
    }
    QPushButton* browse = add(QStringLiteral("Browse..."));
    browse->setObjectName(key + QStringLiteral("_browse"));
    connect(browse, &QPushButton::clicked, this, [this, edit] {
      if (!services_.OpenExe) return;
      const QString chosen = services_.OpenExe(edit->text());
      // An empty name means that nothing was chosen, and the current path is kept.
      if (!chosen.isEmpty()) edit->setText(chosen);
    });
    widgets.append(browse);
    auto* h = new QHBoxLayout;
    h->addWidget(edit, 1);
    for (QWidget* w : widgets) h->addWidget(w);
    grid->addLayout(h, line++, 0, 1, 2);
    if (key == QLatin1String("chrome_exe")) {
      // Headless Chrome comes from the system's packages here.
      row2({NoteLabel(QStringLiteral("Chromium comes with the system's \"chromium\" package."), page)});
    }
  } else if (row.Kind == TSetupKind::Command) {
    auto* edit = static_cast<QPlainTextEdit*>(control);
    QPushButton* def = add(QStringLiteral("Set Default"));
    def->setObjectName(key + QStringLiteral("_default"));
    // The text is copied into the click handler, which therefore doesn't depend on the row once
    // this call has ended.
    const QString text = QString::fromUtf8(row.Default);
    connect(def, &QPushButton::clicked, this, [edit, text] { edit->setPlainText(text); });
    row2({def});
  } else if (key == QLatin1String("color_copy_bgg")) {
    QPushButton* def = add(QStringLiteral("Default"));
    // Several buttons are captioned "Default"; the object name is what tells them apart when
    // Button searches.
    def->setObjectName(QStringLiteral("btnColorDefault"));
    QPushButton* rev = add(QStringLiteral("Reverse"));
    connect(def, &QPushButton::clicked, this, &TfrmSetup::DefaultColors);
    connect(rev, &QPushButton::clicked, this, &TfrmSetup::ReverseColors);
    row2({def, rev});
  } else if (key == QLatin1String("button_size")) {
    QPushButton* def = add(QStringLiteral("Default"));
    def->setObjectName(QStringLiteral("btnSizeDefault"));
    connect(def, &QPushButton::clicked, this, &TfrmSetup::DefaultSizes);
    row2({def});
  }
}

// Matches the visible caption or the object name and returns the first hit in the order of
// creation, or null. For a caption used more than once, ask by object name.
QPushButton* TfrmSetup::Button(const QString& caption) const {
  for (QPushButton* b : buttons_)
    if (b->text() == caption || b->objectName() == caption) return b;
  for (QPushButton* b : colorButtons_)
    if (b->objectName() == caption) return b;
  return nullptr;
}

// Takes the value as settings text. A key that has no table row or no control is ignored, and text
// that is no number is handled by each kind in its own way.
void TfrmSetup::SetValue(const QString& key, const QString& value) {
  const TSetupOptionRow* row = FindSetupOption(key);
  QWidget* control = controls_.value(key);
  if (!row || !control) return;
  int n = 0;
  const bool isInt = IniParseInt(value, n);
  switch (row->Kind) {
    case TSetupKind::Bool:
      // A number other than 0 checks the box. Text that is not a number unchecks it and does not
      // bring back the table default, unlike the Int and Color kinds.
      static_cast<QCheckBox*>(control)->setChecked(isInt && n != 0);
      break;
    case TSetupKind::Int:
      static_cast<QSpinBox*>(control)->setValue(isInt ? n : QString::fromUtf8(row->Default).toInt());
      break;
    case TSetupKind::Choice: {
      auto* combo = static_cast<QComboBox*>(control);
      // A stored value outside the list shows the first item.
      combo->setCurrentIndex(isInt && n >= 0 && n < combo->count() ? n : 0);
      break;
    }
    case TSetupKind::Char:
    case TSetupKind::Path:
      static_cast<QLineEdit*>(control)->setText(value);
      break;
    case TSetupKind::Command:
      static_cast<QPlainTextEdit*>(control)->setPlainText(value);
      break;
    case TSetupKind::Color:
      SetColor(key, isInt ? n : QString::fromUtf8(row->Default).toInt());
      break;
  }
  // Called directly because Qt sends no change signal when a control already had the value, and
  // not all controls are connected.
  UpdateDependents();
}

// The counterpart of SetValue, though the text may differ from what was set: a choice of 9 in a
// list of three comes back as index 0. An unknown key gives an empty text, just as an empty field
// does.
QString TfrmSetup::Value(const QString& key) const {
  const TSetupOptionRow* row = FindSetupOption(key);
  QWidget* control = controls_.value(key);
  if (!row || !control) return QString();
  switch (row->Kind) {
    case TSetupKind::Bool:
      return IniBoolText(static_cast<QCheckBox*>(control)->isChecked());
    case TSetupKind::Int:
      return IniIntText(static_cast<QSpinBox*>(control)->value());
    case TSetupKind::Choice:
      return IniIntText(static_cast<QComboBox*>(control)->currentIndex());
    case TSetupKind::Char:
    case TSetupKind::Path:
      return static_cast<QLineEdit*>(control)->text();
    case TSetupKind::Command:
      return static_cast<QPlainTextEdit*>(control)->toPlainText();
    case TSetupKind::Color:
      return IniIntText(colors_.value(key));
  }
  return QString();
}

// Walks the table and not the given values: a key missing from them resets its option to the
// default, and a key the table doesn't know is ignored.
void TfrmSetup::SetValues(const TSetupValues& values) {
  for (const TSetupOptionRow& row : SetupOptionRows()) {
    const QString key = QString::fromLatin1(row.Key);
    SetValue(key, values.value(key, QString::fromUtf8(row.Default)));
  }
}

// The result has an entry for each table row, including hidden and disabled options, so the caller
// gets a complete set.
TSetupValues TfrmSetup::Values() const {
  TSetupValues values;
  for (const TSetupOptionRow& row : SetupOptionRows()) {
    const QString key = QString::fromLatin1(row.Key);
    values.insert(key, Value(key));
  }
  return values;
}

// Relies on the table having "inline_comment" as a check box; the pointer is used without a test.
QString TfrmSetup::InlineCaption() const {
  return static_cast<QCheckBox*>(controls_.value(QStringLiteral("inline_comment")))->text();
}

// Derives captions, visibility and enabled states from the current controls alone, so it can be
// called at any time and repeatedly. Each part runs only if the controls it needs exist.
void TfrmSetup::UpdateDependents() {
  auto* style = qobject_cast<QComboBox*>(controls_.value(QStringLiteral("def_rem")));
  auto* custom = qobject_cast<QLineEdit*>(controls_.value(QStringLiteral("cust_rem")));
  auto* inlineBox = qobject_cast<QCheckBox*>(controls_.value(QStringLiteral("inline_comment")));
  if (style && custom && inlineBox) {
    const int s = style->currentIndex();
    custom->setEnabled(s == 2);
    QString mark = QStringLiteral("?");
    if (s == 0 || s == 1)
      mark = QString::fromLatin1(kCommentChars[s]);
    else if (s == 2 && !custom->text().isEmpty())
      mark = custom->text().left(1);
    else if (s == 2)
      mark.clear();
    inlineBox->setText(QStringLiteral("Use in-line comment marked by ") + mark + mark);
  }
  auto* ext = qobject_cast<QComboBox*>(controls_.value(QStringLiteral("def_ext")));
  // The button is found by its caption, so the text here must stay the same as the one AddExtras
  // gives it.
  if (QPushButton* reg = Button(QStringLiteral("Register extension")); reg && ext)
    reg->setVisible(ext->currentIndex() == 1);
  auto* autosave = qobject_cast<QCheckBox*>(controls_.value(QStringLiteral("autosave")));
  if (QWidget* tabs = controls_.value(QStringLiteral("autosavetabs")); tabs && autosave)
    tabs->setEnabled(autosave->isChecked());
}

// colors_ keeps the number unchanged, while the swatch uses only its low 24 bits. A stored -1 is
// painted as 0xFFFFFF, white, and remains -1 in colors_.
void TfrmSetup::SetColor(const QString& key, int color) {
  colors_.insert(key, color);
  if (QWidget* swatch = controls_.value(key)) {
    QPalette p = swatch->palette();
    p.setColor(QPalette::Window, QColor::fromRgb(ColorToQRgb(TColor(quint32(color) & 0xFFFFFFu))));
    swatch->setPalette(p);
    swatch->setToolTip(ColorToHtml(TColor(quint32(color) & 0xFFFFFFu)));
  }
}

// The picker works with HTML colour text and colors_ with numbers, so the colour is converted on
// the way out and back. An empty answer means cancelled and changes nothing.
void TfrmSetup::ChooseColor(const QString& key) {
  if (!services_.PickColor) return;
  const QString chosen = services_.PickColor(ColorToHtml(TColor(quint32(colors_.value(key)) & 0xFFFFFFu)));
  if (!chosen.isEmpty()) SetColor(key, int(HtmlToColor(chosen).value));
}

// Goes by the kind in the table and so resets each colour option, whereas ReverseColors sets just
// those the scheme lists.
void TfrmSetup::DefaultColors() {
  for (const TSetupOptionRow& row : SetupOptionRows())
    if (row.Kind == TSetupKind::Color) SetColor(QString::fromLatin1(row.Key), QString::fromUtf8(row.Default).toInt());
}

void TfrmSetup::ReverseColors() {
  // Light text on a dark background, or back: the other scheme, whose colours
  // all read well (the complement of each colour does not: blue on white
  // becomes yellow, and a dark blue on white a dark blue on black). "Copy to
  // BGG" is not an editor colour and is not in the schemes.
  const bool dark = IsDarkColor(TColor(quint32(colors_.value(QStringLiteral("color_back")))));
  // The brightness of the current background decides the direction. Colours picked by hand are
  // overwritten, so a second Reverse gives the scheme's colours and not the earlier ones.
  for (const TEditorSchemeColor& c : EditorScheme(!dark)) SetColor(QString::fromLatin1(c.Key), int(c.Color.value));
}

// These sizes are written here, apart from the defaults in the options table; a change to one does
// not reach the other.
void TfrmSetup::DefaultSizes() {
  SetValue(QStringLiteral("font_size"), QStringLiteral("10"));
  SetValue(QStringLiteral("button_size"), QStringLiteral("8"));
}

void TfrmSetup::Confirm() {
  auto* custom = static_cast<QLineEdit*>(controls_.value(QStringLiteral("cust_rem")));
  // Style 2 is the custom one. Returning here leaves the dialog open and confirmed_ untouched;
  // without a Message service this happens silently.
  if (Value(QStringLiteral("def_rem")) == QLatin1String("2") && custom->text().isEmpty()) {
    if (services_.Message) services_.Message(QStringLiteral("You must choose a character for custom comment char"));
    return;
  }
  // The field accepts longer text, so it is cut here whatever the style: #! becomes #.
  if (custom->text().size() > 1) custom->setText(custom->text().left(1));
  // Set before accept, which emits the accepted signal, so that a slot asking Confirmed already
  // gets true.
  confirmed_ = true;
  accept();
}

// ---------------------------------------------------------------------------
// Key test window

int VirtualKeyOf(int qtKey) {
  // For these ranges Qt's key values and the Windows codes are both the ASCII codes, so no
  // translation is needed.
  if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)) return qtKey;
  // The function keys are consecutive in both numberings: F5 gives 0x70 + 4 = 0x74.
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 0x70 + (qtKey - Qt::Key_F1);
  static const QHash<int, int> table = {
      {Qt::Key_Backspace, 0x08},  {Qt::Key_Tab, 0x09},         {Qt::Key_Return, 0x0D},    {Qt::Key_Enter, 0x0D},
      {Qt::Key_Shift, 0x10},      {Qt::Key_Control, 0x11},     {Qt::Key_Alt, 0x12},       {Qt::Key_Pause, 0x13},
      {Qt::Key_CapsLock, 0x14},   {Qt::Key_Escape, 0x1B},      {Qt::Key_Space, 0x20},     {Qt::Key_PageUp, 0x21},
      {Qt::Key_PageDown, 0x22},   {Qt::Key_End, 0x23},         {Qt::Key_Home, 0x24},      {Qt::Key_Left, 0x25},
      {Qt::Key_Up, 0x26},         {Qt::Key_Right, 0x27},       {Qt::Key_Down, 0x28},      {Qt::Key_Print, 0x2C},
      {Qt::Key_Insert, 0x2D},     {Qt::Key_Delete, 0x2E},      {Qt::Key_Semicolon, 0xBA}, {Qt::Key_Equal, 0xBB},
      {Qt::Key_Comma, 0xBC},      {Qt::Key_Minus, 0xBD},       {Qt::Key_Period, 0xBE},    {Qt::Key_Slash, 0xBF},
      {Qt::Key_QuoteLeft, 0xC0},  {Qt::Key_BracketLeft, 0xDB}, {Qt::Key_Backslash, 0xDC}, {Qt::Key_BracketRight, 0xDD},
      {Qt::Key_Apostrophe, 0xDE},
  };
  return table.value(qtKey, 0);
}

// The key code fits in the low 8 bits and each modifier adds a higher bit of its own, so the sum
// can be taken apart again. Ctrl+Shift+S is 83 + 8192 + 16384 = 24659. For a key without a code
// only the modifiers' part remains.
int ShortcutCodeOf(int qtKey, Qt::KeyboardModifiers modifiers) {
  int code = VirtualKeyOf(qtKey);
  if (modifiers & Qt::ShiftModifier) code += 8192;
  if (modifiers & Qt::ControlModifier) code += 16384;
  if (modifiers & Qt::AltModifier) code += 32768;
  return code;
}

TfrmTestKeys::TfrmTestKeys(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Test keys"));
  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Press a key (or a combination of keys)"), this), 0, 0);
  result_ = new QLabel(this);
  result_->setMinimumWidth(120);
  layout->addWidget(result_, 1, 0);
  auto* close = new QPushButton(QStringLiteral("Close"), this);
  // If the button could take the focus, it would receive the key presses first, and Space would
  // press it instead of showing its code.
  close->setFocusPolicy(Qt::NoFocus);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(close, 0, 1, 2, 1);
  // Must come after the layout is filled, since the size hint is computed from its contents.
  setFixedSize(sizeHint().expandedTo(QSize(278, 55)));
}

QString TfrmTestKeys::ResultText() const {
  return result_->text();
}

// The base class is deliberately not called: QDialog would close on Escape and press a button on
// Enter, whereas here both show their codes. The window is closed with its button.
void TfrmTestKeys::keyPressEvent(QKeyEvent* event) {
  result_->setText(QStringLiteral("Code: ") + QString::number(ShortcutCodeOf(event->key(), event->modifiers())));
  event->accept();
}

// The first key released clears the display, even if other keys of the combination are still held
// down.
void TfrmTestKeys::keyReleaseEvent(QKeyEvent* event) {
  result_->clear();
  event->accept();
}

QString ConvertCommentMarks(const QString& text, QChar from, QChar to, bool* changed) {
  QStringList lines = text.split(QLatin1Char('\n'));
  bool any = false;
  for (QString& line : lines) {
    // The trimmed copy serves only for the test, so indentation and a carriage return at the end
    // are kept. With ' to ; the line "  'don't" becomes "  ;don't", while "x = 1 'note" stays as
    // it is.
    if (!line.trimmed().startsWith(from)) continue;
    // The index can't be -1, since the test above found the mark as the first character after the
    // blanks; that is also why the first occurrence is the right one.
    line[line.indexOf(from)] = to;
    any = true;
  }
  // A caller that doesn't care may pass null. Otherwise the flag is written in both cases and
  // needs no initial value.
  if (changed) *changed = any;
  // The split keeps empty lines, so joining restores blank lines and a final line break exactly.
  return lines.join(QLatin1Char('\n'));
}
