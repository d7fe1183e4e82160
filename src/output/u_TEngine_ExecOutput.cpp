// Output directives that act during the build: SAVE, CMYK, PNGCOMP, PLYVANE.
#include "engine/build/u_DispatchTable.h"
#include "engine/build/u_TEngine.h"

void RegisterOutputHandlers(TDispatchTable& table) {}
