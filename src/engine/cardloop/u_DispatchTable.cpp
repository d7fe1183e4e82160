/*
 * Keeps the handlers in a vector parallel to the sorted directive index, so one position serves
 * both, and an unknown keyword's -1 ends as a null handler.
 */
#include "engine/cardloop/u_DispatchTable.h"

#include "foundation/u_Const.h"

TDispatchTable::TDispatchTable() {
  BuildDirectiveIndex(index_);
  // The index must be filled first, as its count fixes the number of slots.
  handlers_.resize(size_t(index_.Count()));
}

const TDispatchTable& TDispatchTable::Standard() {
  // Initialised on first use, and once even when threads race.
  static const TDispatchTable table = [] {
    TDispatchTable t;
    RegisterStateHandlers(t);
    RegisterShapeHandlers(t);
    RegisterProceduralHandlers(t);
    RegisterTextHandlers(t);
    RegisterImageHandlers(t);
    RegisterOutputHandlers(t);
    RegisterLayerHandlers(t);
    RegisterColorHandlers(t);
    RegisterIconHandlers(t);
    RegisterPatternHandlers(t);
    RegisterVectorHandlers(t);
    RegisterHtmlHandlers(t);
    return t;
  }();
  return table;
}

bool TDispatchTable::Register(const QString& keyword, TExecHandler handler) {
  const int position = Position(keyword);
  if (position < 0) return false;
  // Registering a keyword again replaces its earlier handler.
  handlers_[size_t(position)] = std::move(handler);
  return true;
}

int TDispatchTable::Position(const QString& keyword) const {
  return DirectivePosition(index_, keyword);
}

const TExecHandler* TDispatchTable::Handler(int position) const {
  // An empty slot also gives null, since calling an empty std::function throws.
  if (position < 0 || position >= int(handlers_.size()) || !handlers_[size_t(position)]) return nullptr;
  return &handlers_[size_t(position)];
}
