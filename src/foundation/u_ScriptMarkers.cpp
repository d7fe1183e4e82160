/*
 * Builds the single marker set on first use, with default marks.
 */
#include "u_ScriptMarkers.h"

TScriptMarkers& ScriptMarkers() {
  static TScriptMarkers markers;
  return markers;
}
