#pragma once

// State the deck keeps of its own and a build lends it in its place for the
// while the build runs (TDrawingScope): Current() is the lent one while it
// is lent, the deck's own otherwise.
template <typename T>
class TLendable {
 public:
  TLendable() = default;
  TLendable(const TLendable&) = delete;
  TLendable& operator=(const TLendable&) = delete;

  T& Current() { return *current_; }
  const T& Current() const { return *current_; }
  T& Own() { return own_; }
  const T& Own() const { return own_; }
  // Lends `lent` in place of the own; null: the own again.
  void Lend(T* lent) { current_ = lent ? lent : &own_; }

 private:
  T own_{};
  T* current_ = &own_;
};
