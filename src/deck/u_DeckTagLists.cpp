#include "deck/u_DeckTagLists.h"

#include "deck/u_TDeck.h"

QString TodoListText(const TDeck& deck) {
  return deck.TodoList.ToQStringList().join(QStringLiteral("\r\n"));
}

QString TagListText(const TDeck& deck) {
  return deck.CardListText();
}
