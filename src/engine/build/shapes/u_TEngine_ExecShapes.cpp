// Shape, polygon, line and curve directives.
#include "engine/build/u_DispatchTable.h"
#include "engine/build/u_TEngine.h"

void RegisterShapeHandlers(TDispatchTable& table) {}
