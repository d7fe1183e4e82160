// Script-state, pen, brush and placement directives.
#include "engine/build/u_DispatchTable.h"
#include "engine/build/u_TEngine.h"

void RegisterStateHandlers(TDispatchTable& table) {}
