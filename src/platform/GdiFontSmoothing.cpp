/*
 * A relaxed atomic flag: threads may share it, but it orders no other memory.
 */
#include "platform/GdiFontSmoothing.h"

#include <atomic>

namespace {
std::atomic<bool> g_fontSmoothing{true};
}

bool GetFontSmoothing() {
  return g_fontSmoothing.load(std::memory_order_relaxed);
}

void SetFontSmoothing(bool on) {
  g_fontSmoothing.store(on, std::memory_order_relaxed);
}
