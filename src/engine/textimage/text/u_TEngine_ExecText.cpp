// Font and text directives.
#include "engine/build/u_DispatchTable.h"
#include "engine/build/u_TEngine.h"

void RegisterTextHandlers(TDispatchTable& table) {}
