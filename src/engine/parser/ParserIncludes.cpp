#include "engine/parser/ParserIncludes.h"

namespace zt {

TInclude* TIncludes::Add() {
  FItems.push_back(std::make_unique<TInclude>(this));
  return FItems.back().get();
}

int TIncludes::IndexOf(const QString& AName) const {
  for (int i = 0; i < Count(); ++i) {
    if (FItems[static_cast<size_t>(i)]->Name.compare(AName, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

TInclude* TIncludes::FindByName(const QString& AName) const {
  int i = IndexOf(AName);
  return i < 0 ? nullptr : Items(i);
}

}  // namespace zt
