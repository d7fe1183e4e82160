// The input as a sheet layout file (PAGE=layout): read, then laid out on a
// page whose drawing commands are all visited.
#include <memory>

#include "FuzzSupport.h"
#include "deck/u_SheetLayout.h"
#include "output/u_PageLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartQt();
  auto sheet = std::make_shared<TSheetLayout>();
  if (!LoadSheetLayout(FuzzWriteFile(QStringLiteral("sheet.yaml"), data, size), *sheet, nullptr)) return 0;
  TPageSetup setup;
  setup.Sheet = sheet;
  TPageLayout layout;
  if (!layout.SetupLayout(setup).Ok) return 0;
  const TPagePlan plan = layout.Paginate(CardNumbers(2 * layout.CardsPerPage() + 1));
  for (int page = 1; page <= plan.PageCount(); page += 2)
    layout.VisitPageCommands(plan, page, {}, [](const TPageCommand&) {});
  return 0;
}
