// Font and text directives.
#include "engine/cardloop/u_DispatchTable.h"
#include "engine/cardloop/u_TEngine.h"

// Enters each directive in the table under the macro matching its handler's parameters: A has
// bitmap and ignoreRange, B lacks the bitmap, G lacks ignoreRange.
void RegisterTextHandlers(TDispatchTable& table) {
  PV_REGISTER_G(table, FONT);
  PV_REGISTER_A(table, FONTRANGE);
  PV_REGISTER_B(table, FONTALIAS);
  PV_REGISTER_B(table, TEXTLIMIT);
  PV_REGISTER_B(table, TYPOGRAPHY);
  PV_REGISTER_A(table, TEXT);
  PV_REGISTER_A(table, TEXTFONT);
}
