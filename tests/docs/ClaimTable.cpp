/*
 * Runs a deck script inside the test process and reads the outcome from the program-wide virtual
 * table. The constructor sends the log, the UI host and the engine's build events to the object's
 * own members; a build then fills the table, and the lookups search it. Host and table are shared
 * by the whole process, so two such objects alive at once would disturb each other.
 */
#include "ClaimTable.h"

#include <algorithm>

#include "TestSupport.h"
#include "deck/u_DMData.h"
#include "foundation/IUiHost.h"

TClaimTable::TClaimTable() {
  log.SetLines(&shown);
  host.SetLog(&log);
  SetUiHost(&host);
  engine.SetBuildEvents(&events);
  ProgramTable().Options = TTableOptions{};
}

// The table lets go of its objects and its deck before the members, `deck` among them, are
// destroyed, and the UI host is unset because it points into this object.
TClaimTable::~TClaimTable() {
  ProgramTable().ClearObjects();
  ProgramTable().SetDeck(nullptr);
  ProgramTable().ClearDeckInfos();
  ProgramTable().ClearTokenInfos();
  ProgramTable().ClearDrawInfos();
  ProgramTable().Options = TTableOptions{};
  SetUiHost(nullptr);
}

bool TClaimTable::Build(const QString& script, const QString& scratch) {
  shown.ClearLines();
  const QString folder = plyvane::test::FreshScratchFolder(scratch);
  deck = TDeck::CreateNew(std::make_unique<TDMData>(1, QString(), TDMDataSettings{}));
  deck->SetFileName(folder + QStringLiteral("/deck.voz"));
  deck->SetWorkFolder(folder + u'/');
  engine.ValidateDeck(*deck, script);
  if (deck->Validated) engine.BuildDeck(*deck);
  return deck->Validated;
}

void TClaimTable::LayTable(int width, int height) {
  ProgramTable().SetViewSize(width, height);
  ProgramTable().PrepareTable();
}

bool TClaimTable::Logged(const QString& part) const {
  const QStringList lines = shown.Lines();
  return std::any_of(lines.begin(), lines.end(), [&](const QString& line) { return line.contains(part); });
}

std::string TClaimTable::Log() const {
  return shown.Lines().join(u'\n').toStdString();
}

TTableObject* TClaimTable::Named(const QString& name) {
  // A token with the same name is passed over, since the kind must match too.
  for (const auto& o : ProgramTable().Objects())
    if (o->Kind == TTableKind::Deck && o->Name == name) return o.get();
  return nullptr;
}

TTableObject* TClaimTable::Object(const QString& text) {
  for (const auto& o : ProgramTable().Objects())
    if (o->Text == text || o->Name == text) return o.get();
  return nullptr;
}
