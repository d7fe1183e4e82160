#include "foundation/u_DMBase.h"

#include <algorithm>
#include <climits>
#include <variant>

#include "foundation/u_AppServices.h"
#include "foundation/u_Const.h"
#include "foundation/u_Float.h"
#include "foundation/u_IniFile.h"
#include "foundation/u_PlatformGlue.h"
#include "foundation/u_StrCase.h"

namespace {

const QString kMain = QStringLiteral("main");
const QString kFormVis = QStringLiteral("form_vis");

// Defaults that depend on the system rather than on a fixed value.
constexpr int kDefaultNotWine = INT_MIN;
constexpr int kDefaultHtmlEngine = INT_MIN + 1;

struct TOptionRow {
  const char* key;
  std::variant<int TDMBase::*, bool TDMBase::*, QString TDMBase::*, THtmlEngine TDMBase::*> field;
  int def;  // integer and boolean defaults; texts default to empty
};

// Section "main" in reading order. The first three rows (the comment keys)
// are written by the configuration dialog only, so that a COMMENT directive
// of a script never reaches the settings file; the others are written back
// at every end of the program.
const TOptionRow kOptions[] = {
    {"def_rem", &TDMBase::CommentStyle, 1},
    {"cust_rem", &TDMBase::CustomComment, 0},
    {"inline_comment", &TDMBase::InlineComment, 1},
    {"checkver", &TDMBase::CheckVer, 0},
    {"writelog", &TDMBase::WriteLog, 0},
    {"autosave", &TDMBase::AutoSave, 1},
    {"autosavetabs", &TDMBase::AutoSaveTabs, 0},
    {"checkmatchpare", &TDMBase::CheckMatchParens, 1},
    {"pdf_jpeg", &TDMBase::PdfJpeg, 1},
    {"pdf_compress", &TDMBase::PdfCompress, 0},
    {"pdf_level", &TDMBase::PdfLevel, 2},
    {"pdf_open", &TDMBase::PdfOpen, 1},
    {"pdf_a", &TDMBase::PdfA, 0},
    {"pdf_author", &TDMBase::PdfAuthor, 0},
    {"no_show_script", &TDMBase::NoShowScript, 1},
    {"use_placeholders", &TDMBase::UsePlaceholders, 1},
    {"stop_errors", &TDMBase::StopErrors, 0},
    {"show_hint", &TDMBase::ShowHint, 1},
    {"fast_rotate", &TDMBase::FastRotate, kDefaultNotWine},
    {"enable_batch", &TDMBase::EnableBatch, 0},
    {"allow_outside_files", &TDMBase::AllowOutsideFiles, 0},
    {"card_count", &TDMBase::CardCount, 0},
    {"html_engine", &TDMBase::HtmlEngine, kDefaultHtmlEngine},
    {"html_engine_a", &TDMBase::HtmlEngineA, 0},
    {"html_shadow_old", &TDMBase::HtmlShadowOld, 0},
    {"html_imgmar_old", &TDMBase::HtmlImgMarOld, 0},
    {"cache_img", &TDMBase::CacheImg, 0},
    {"handle_size_vs", &TDMBase::HandleSizeVS, 3},
    {"handle_size_tb", &TDMBase::HandleSizeTB, 3},
    {"img_buttons", &TDMBase::ImgButtons, 1},
    {"flag_n_png", &TDMBase::FlagNPng, 1},
    {"flag_n_html", &TDMBase::FlagNHtml, 1},
    {"baserange_on", &TDMBase::BaseRangeOn, 1},
    {"random_seed", &TDMBase::RandomSeed, 0},
    {"reset_htmlx", &TDMBase::ResetHtmlX, 0},
    {"store_adjust", &TDMBase::StoreAdjust, 0},
    {"save_intermediate", &TDMBase::SaveIntermediate, 0},
    {"html_exp_single", &TDMBase::HtmlExpSingle, 1},
    {"html_no_2_font", &TDMBase::HtmlNo2Font, 1},
    {"frame_inception", &TDMBase::FrameInception, 2},
    {"font_multi_step", &TDMBase::FontMultiStep, 1},
    {"factorize_disp", &TDMBase::FactorizeDisp, 0},
    {"validate_if", &TDMBase::ValidateIf, 1},
};
constexpr int kFirstWrittenRow = 3;  // "checkver"

struct TVisualLetter {
  QChar letter;
  const char* key;
};
const TVisualLetter kVisualLetters[] = {
    {QLatin1Char('H'), "vis_show_hruler"},   {QLatin1Char('V'), "vis_show_vruler"},
    {QLatin1Char('G'), "vis_show_grid"},     {QLatin1Char('P'), "vis_snap_posi"},
    {QLatin1Char('S'), "vis_snap_size"},     {QLatin1Char('X'), "vis_snap_posi_all"},
    {QLatin1Char('Y'), "vis_snap_size_all"},
};
const QString kStepH = QStringLiteral("vis_steph_grid");
const QString kStepV = QStringLiteral("vis_stepv_grid");

TDMBase* programInstance = nullptr;

}  // namespace

TDMBase::TDMBase(TDMBaseMode mode) : mode_(mode) {
  FastRotate = !IsWine();
  if (mode_ == TDMBaseMode::Program) {
    ReadSettings();
  }
  BuildDirectiveIndex(DirectiveIndex);
  ResetMarkers();
  if (mode_ == TDMBaseMode::Program) {
    previous_ = programInstance;
    programInstance = this;
  }
}

TDMBase::~TDMBase() {
  if (mode_ != TDMBaseMode::Program) return;
  // The options are persisted here in every case, also with "/NOINISAVE",
  // which only keeps the main window's own settings from being written.
  WriteSettings();
  if (programInstance == this) programInstance = previous_;
}

THtmlEngine TDMBase::DefaultHtmlEngine() {
  if (SettingsFileExists()) return THtmlEngine::InternalOld;
  // There is no Explorer engine on this system: a first start takes the new
  // internal engine, as it always did where Explorer was unreliable.
  return THtmlEngine::InternalNew;
}

THtmlEngine TDMBase::HtmlEngineFromInt(int value) {
  return (value >= 0 && value <= 3) ? THtmlEngine(value) : THtmlEngine::InternalOld;
}

void TDMBase::ReadSettings() {
  storedAtStart_.clear();
  for (const auto& [key, value] : IniReadSection(SettingsFileName(), kMain)) {
    const QString lower = LowerCase(key);
    if (!storedAtStart_.contains(lower)) storedAtStart_.insert(lower, value);
  }
  for (const TOptionRow& row : kOptions) {
    const QString key = QLatin1String(row.key);
    int def = row.def;
    if (def == kDefaultNotWine) def = IsWine() ? 0 : 1;
    if (def == kDefaultHtmlEngine) def = int(DefaultHtmlEngine());
    if (auto p = std::get_if<int TDMBase::*>(&row.field)) {
      this->** p = ReadSetting(kMain, key, def);
    } else if (auto p = std::get_if<bool TDMBase::*>(&row.field)) {
      this->** p = ReadSettingBool(kMain, key, def != 0);
    } else if (auto p = std::get_if<QString TDMBase::*>(&row.field)) {
      this->** p = ReadSettingString(kMain, key, QString());
    } else if (std::holds_alternative<THtmlEngine TDMBase::*>(row.field)) {
      SetHtmlEngine(ReadSetting(kMain, key, def));
    }
  }
  cardCountAtStart_ = CardCount;
  runCardsAtStart_ = ProgramRunState().CardsBuilt;
  textsAtStart_.clear();
  for (const auto& [key, text] : OptionTexts()) textsAtStart_.insert(key, text);
}

TIniValues TDMBase::OptionTexts() const {
  TIniValues values;
  for (int i = kFirstWrittenRow; i < int(std::size(kOptions)); ++i) {
    const TOptionRow& row = kOptions[i];
    QString text;
    if (auto p = std::get_if<int TDMBase::*>(&row.field)) {
      text = IniIntText(this->**p);
    } else if (auto p = std::get_if<bool TDMBase::*>(&row.field)) {
      text = IniBoolText(this->**p);
    } else if (auto p = std::get_if<QString TDMBase::*>(&row.field)) {
      text = this->**p;
    } else if (auto p = std::get_if<THtmlEngine TDMBase::*>(&row.field)) {
      text = IniIntText(int(this->**p));
    }
    values.append({QLatin1String(row.key), text});
  }
  return values;
}

void TDMBase::WriteSettings() const {
  const TIniValues values = OptionTexts();
  // One locked update for all keys: a copy ending at the same moment sees
  // either all of them or none. What another program wrote since this one
  // read the file stays, unless this one changed the same option.
  UpdateSettings([&](TIniText& ini) {
    for (const auto& [key, text] : values) {
      QString stored;
      const bool inFile = ini.Find(kMain, key, stored);
      if (key == QLatin1String("card_count")) {
        int now = 0;
        if (!inFile || !IniParseInt(stored, now)) now = 0;
        const qint64 sum = qint64(now) + qint64(CardsBuiltEver()) - qint64(cardCountAtStart_);
        ini.Write(kMain, key, IniIntText(int(std::clamp<qint64>(sum, 0, INT_MAX))));
        continue;
      }
      // Changed here, missing from the file, or still the stored text this
      // program read differently (an invalid value is written as read).
      const auto read = storedAtStart_.constFind(key);
      const bool changed = textsAtStart_.value(key) != text;
      const bool asRead = read != storedAtStart_.constEnd() && *read == stored;
      if (changed || !inFile || (asRead && stored != text)) ini.Write(kMain, key, text);
    }
  });
}

int TDMBase::CardsBuiltEver() const {
  const qint64 sum = qint64(CardCount) + qint64(ProgramRunState().CardsBuilt) - qint64(runCardsAtStart_);
  return int(std::clamp<qint64>(sum, 0, INT_MAX));
}

void TDMBase::SetShowHint(bool on) {
  ShowHint = on;
  if (OnShowHintChanged) OnShowHintChanged(on);
}

bool TDMBase::IsCommentLine(const QString& line) const {
  switch (CommentStyle) {
    case 0:
      return line.startsWith(QLatin1Char('\''));
    case 1:
      return line.startsWith(QLatin1Char(';'));
    case 2:
      // A custom mark of several characters marks the lines that begin with
      // all of it; an empty one marks nothing.
      return !CustomComment.isEmpty() && line.startsWith(CustomComment);
    default:
      return false;
  }
}

QString TDMBase::CommentPrefix() const {
  switch (CommentStyle) {
    case 0:
      return QStringLiteral("'");
    case 1:
      return QStringLiteral(";");
    case 2:
      return CustomComment;
    default:
      return QString();
  }
}

QString TDMBase::InlineCommentMarker() const {
  return CommentPrefix().repeated(2);
}

void TDMBase::ResetMarkers() {
  CardNumberMark = QChar(167);
  FrameNumberMark = QChar(176);
  FrameNameMark = QChar(181);
  LineSplitMark = QChar(182);
}

QString TDMBase::MarkerString() const {
  return QString(CardNumberMark) + FrameNumberMark + FrameNameMark + LineSplitMark;
}

QString TDMBase::VisualEditorOptions() const {
  QString letters;
  for (const TVisualLetter& v : kVisualLetters) {
    if (ReadSettingBool(kFormVis, QLatin1String(v.key), false)) letters += v.letter;
  }
  return letters + QStringLiteral(", ") + FloatToStrG(ReadSettingFloat(kFormVis, kStepH, 10)) + QStringLiteral(", ") +
         FloatToStrG(ReadSettingFloat(kFormVis, kStepV, 10));
}

void TDMBase::SetVisualEditorOptions(const QString& text) {
  const QStringList items = SplitDelimited(text);
  TIniValues values;
  if (!items.isEmpty()) {
    const QString letters = UpperCase(items[0]);
    for (const TVisualLetter& v : kVisualLetters) {
      values.append({QLatin1String(v.key), IniBoolText(letters.contains(v.letter))});
    }
  }
  const QString* stepKeys[] = {&kStepH, &kStepV};
  for (int i = 1; i <= 2 && i < items.size(); ++i) {
    double step = 0;
    // Items that are not numbers leave the stored step alone.
    if (TryStrToFloat(items[i].trimmed(), step)) values.append({*stepKeys[i - 1], IniFloatText(step)});
  }
  if (!values.isEmpty()) ::WriteSettings(kFormVis, values);
}

TDMBase& DMBase() {
  if (programInstance) return *programInstance;
  static TDMBase defaults(TDMBaseMode::Detached);
  return defaults;
}

bool HasProgramDMBase() {
  return programInstance != nullptr;
}
