/*
 * Grows and shrinks the list of remark delimiters; entries are allocated one by one, so returned
 * pointers survive later additions.
 */
#include "engine/parser/ParserComments.h"

namespace zt {

TSyntaxComment* TSyntaxComments::Add() {
  FItems.push_back(std::make_unique<TSyntaxComment>(this));
  return FItems.back().get();
}

TSyntaxComment* TSyntaxComments::Add(const QString& AOpenString, const QString& ACloseString) {
  TSyntaxComment* item = Add();
  item->OpenString = AOpenString;
  item->CloseString = ACloseString;
  return item;
}

void TSyntaxComments::Delete(int i) {
  // An index out of range is ignored; erasing frees the entry and moves later ones down an index.
  if (i >= 0 && i < Count()) FItems.erase(FItems.begin() + i);
}

}  // namespace zt
