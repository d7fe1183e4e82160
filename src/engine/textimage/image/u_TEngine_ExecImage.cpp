// Image settings and the IMAGE directive.
#include "engine/build/u_DispatchTable.h"
#include "engine/build/u_TEngine.h"

void RegisterImageHandlers(TDispatchTable& table) {}
