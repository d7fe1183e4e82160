#pragma once

#include <QChar>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>

#include "foundation/u_TStringListD.h"

// The HTML engine that renders HTMLTEXT when a script does not choose one.
enum class THtmlEngine : quint8 { InternalOld = 0, InternalNew = 1, Explorer = 2, Chrome = 3 };

enum class TDMBaseMode {
  // The program's own instance: reads section "main" of the settings file at
  // creation, writes it back at destruction, and is what DMBase() returns.
  Program,
  // Defaults only; never touches the settings file (tools and tests).
  Detached,
};

// The program-wide data module: the options of section "main" that the
// engine, the deck and the windows consult while they work, the script
// marker characters and the sorted directive index. What belongs to this run
// of the program alone (the command line's overrides, the cards built) is in
// TProgramRun. Fields are read directly and written through their setters.
class TDMBase {
 public:
  explicit TDMBase(TDMBaseMode mode = TDMBaseMode::Program);
  ~TDMBase();
  TDMBase(const TDMBase&) = delete;
  TDMBase& operator=(const TDMBase&) = delete;

  // Program options (section "main"; the member initialisers are the defaults).
  int CommentStyle = 1;  // 0 apostrophe, 1 semicolon, 2 custom
  QString CustomComment;
  bool InlineComment = true;
  bool CheckMatchParens = true;
  bool NoShowScript = true;
  bool UsePlaceholders = true;
  bool AutoSave = true;
  bool AutoSaveTabs = false;
  bool WriteLog = false;
  bool PdfOpen = true;
  bool PdfJpeg = true;
  bool PdfCompress = false;
  int PdfLevel = 2;
  bool CheckVer = false;
  bool PdfA = false;
  QString PdfAuthor;
  int EnableBatch = 0;
  // Validation may write files outside the deck's folder (downloads, saved
  // labels) without asking: off, so opening someone else's script is harmless.
  bool AllowOutsideFiles = false;
  bool StopErrors = false;
  bool ShowHint = true;
  bool FastRotate = true;
  QChar FrameNameMark;
  QChar CardNumberMark;
  QChar FrameNumberMark;
  QChar LineSplitMark;
  int CardCount = 0;  // "card_count": the cards built with the program; a build does not write it
  THtmlEngine HtmlEngine = THtmlEngine::InternalNew;
  int HtmlEngineA = 0;
  bool HtmlShadowOld = false;
  bool HtmlImgMarOld = false;
  bool CacheImg = false;
  int HandleSizeVS = 3;
  int HandleSizeTB = 3;
  bool ImgButtons = true;
  bool FlagNPng = true;
  bool FlagNHtml = true;
  bool ResetHtmlX = false;
  bool StoreAdjust = false;
  bool SaveIntermediate = false;
  bool HtmlExpSingle = true;
  bool HtmlNo2Font = true;
  int FrameInception = 2;
  bool BaseRangeOn = true;
  int RandomSeed = 0;
  int FontMultiStep = 1;
  bool FactorizeDisp = false;
  bool ValidateIf = true;
  // The directive names in ascending ordinal order; a name's 0-based position
  // is its directive number.
  TStringListEx DirectiveIndex;

  // Called by SetShowHint so the main window can show or hide its hint panel.
  std::function<void(bool)> OnShowHintChanged;

  // The default of "html_engine": a settings file without the key (an older
  // program wrote it) means the old internal engine; a first start uses the
  // new internal one.
  static THtmlEngine DefaultHtmlEngine();
  // Any stored value outside 0..3 counts as the old internal engine.
  static THtmlEngine HtmlEngineFromInt(int value);

  void SetCommentStyle(int style) { CommentStyle = style; }
  void SetCustomComment(const QString& text) { CustomComment = text; }
  void SetInlineComment(bool on) { InlineComment = on; }
  void SetCheckMatchParens(bool on) { CheckMatchParens = on; }
  void SetNoShowScript(bool on) { NoShowScript = on; }
  void SetUsePlaceholders(bool on) { UsePlaceholders = on; }
  void SetAutoSave(bool on) { AutoSave = on; }
  void SetAutoSaveTabs(bool on) { AutoSaveTabs = on; }
  void SetWriteLog(bool on) { WriteLog = on; }
  void SetPdfOpen(bool on) { PdfOpen = on; }
  void SetPdfJpeg(bool on) { PdfJpeg = on; }
  void SetPdfCompress(bool on) { PdfCompress = on; }
  void SetPdfLevel(int level) { PdfLevel = level; }
  void SetCheckVer(bool on) { CheckVer = on; }
  void SetPdfA(bool on) { PdfA = on; }
  void SetPdfAuthor(const QString& author) { PdfAuthor = author; }
  void SetEnableBatch(int mode) { EnableBatch = mode; }
  void SetStopErrors(bool on) { StopErrors = on; }
  bool GetShowHint() const { return ShowHint; }
  void SetShowHint(bool on);
  void SetFastRotate(bool on) { FastRotate = on; }
  void SetFrameNameMark(QChar c) { FrameNameMark = c; }
  void SetCardNumberMark(QChar c) { CardNumberMark = c; }
  void SetFrameNumberMark(QChar c) { FrameNumberMark = c; }
  void SetLineSplitMark(QChar c) { LineSplitMark = c; }
  void SetCardCount(int count) { CardCount = count; }
  // CardCount with the cards this process has built since the settings were
  // read (TProgramRun::CardsBuilt), which are added to the file's count at exit.
  int CardsBuiltEver() const;
  void SetHtmlEngine(THtmlEngine engine) { HtmlEngine = engine; }
  void SetHtmlEngine(int value) { HtmlEngine = HtmlEngineFromInt(value); }
  void SetHtmlEngineA(int value) { HtmlEngineA = value; }
  void SetHtmlShadowOld(bool on) { HtmlShadowOld = on; }
  void SetHtmlImgMarOld(bool on) { HtmlImgMarOld = on; }
  void SetCacheImg(bool on) { CacheImg = on; }
  void SetHandleSizeVS(int size) { HandleSizeVS = size; }
  void SetHandleSizeTB(int size) { HandleSizeTB = size; }
  void SetImgButtons(bool on) { ImgButtons = on; }
  void SetFlagNPng(bool on) { FlagNPng = on; }
  void SetFlagNHtml(bool on) { FlagNHtml = on; }
  void SetResetHtmlX(bool on) { ResetHtmlX = on; }
  void SetStoreAdjust(bool on) { StoreAdjust = on; }
  void SetSaveIntermediate(bool on) { SaveIntermediate = on; }
  void SetHtmlExpSingle(bool on) { HtmlExpSingle = on; }
  void SetHtmlNo2Font(bool on) { HtmlNo2Font = on; }
  void SetFrameInception(int depth) { FrameInception = depth; }
  void SetBaseRangeOn(bool on) { BaseRangeOn = on; }
  bool IsBaseRangeOn() const { return BaseRangeOn; }
  void SetRandomSeed(int seed) { RandomSeed = seed; }
  void SetFontMultiStep(int step) { FontMultiStep = step; }
  void SetFactorizeDisp(bool on) { FactorizeDisp = on; }
  void SetValidateIf(bool on) { ValidateIf = on; }

  // Comment marks of the current style: "'" (0), ";" (1) or the custom text (2).
  bool IsCommentLine(const QString& line) const;
  QString CommentPrefix() const;
  // The mark written twice; validation cuts an inline comment there when InlineComment is on.
  QString InlineCommentMarker() const;

  // Section sign, degree sign, micro sign and pilcrow.
  void ResetMarkers();
  // CardNumberMark, FrameNumberMark, FrameNameMark, LineSplitMark.
  QString MarkerString() const;

  // The visual editor's options of section "form_vis" as letters and the two
  // grid steps ("HVG, 10, 10"), and back.
  QString VisualEditorOptions() const;
  void SetVisualEditorOptions(const QString& text);

  TDMBaseMode Mode() const { return mode_; }

 private:
  void ReadSettings();
  void WriteSettings() const;
  // The written options as the settings file holds them, in file order.
  QList<QPair<QString, QString>> OptionTexts() const;

  TDMBaseMode mode_;
  TDMBase* previous_ = nullptr;
  // The options as the settings file held them when they were read (a key
  // missing there is missing here), by lower-case key; their texts as read,
  // and the card count read then. At exit only the options this program
  // changed are written (and those missing from the file), and the cards it
  // built are added to the count the file holds by then: programs ending
  // side by side (the copies of THREADS, a second window) keep each other's
  // changes and cards.
  QHash<QString, QString> storedAtStart_;
  QHash<QString, QString> textsAtStart_;
  int cardCountAtStart_ = 0;
  int runCardsAtStart_ = 0;  // TProgramRun::CardsBuilt when the settings were read
};

// The program's data module; before the program has made one (and in tools
// and tests that make none), an instance with the defaults that never touches
// the settings file.
TDMBase& DMBase();
bool HasProgramDMBase();
