// A build that asks the window directly: UiHost() in a comment is no call.
void Planted(TDeck& deck) {
  /* a comment
     over two lines */
  UiHost().ProcessMessages();
  if (deck.Host()) deck.Host()->AddSavedFile("x");
}
