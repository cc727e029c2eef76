#include "engine/parser/GrammarRules.h"

#include "engine/parser/GrammarProgram.h"

#include <QHash>

namespace zt {

void TNoTerminal::SetSyntax(const QString& Value) {
  FSyntax = Value;
  if (FCollection) FCollection->SyntaxChanged();
}

void TNoTerminal::AssignNodeScanningEvents(TNodeScanProc AOnBeforeNodeScan,
                                           TNodeScanProc AOnAfterNodeScan) {
  OnBeforeNodeScan = std::move(AOnBeforeNodeScan);
  OnAfterNodeScan = std::move(AOnAfterNodeScan);
}

int TNoTerminal::Index() const {
  if (!FCollection) return -1;
  for (int i = 0; i < FCollection->Count(); ++i) {
    if (FCollection->Items(i) == this) return i;
  }
  return -1;
}

TNoTerminals::TNoTerminals() = default;
TNoTerminals::~TNoTerminals() = default;

TNoTerminal* TNoTerminals::Add(const QString& AIdS, const QString& ASyntax) {
  FItems.push_back(std::make_unique<TNoTerminal>(this));
  ++FChanges;
  TNoTerminal* rule = FItems.back().get();
  rule->SetIdS(AIdS);
  rule->SetSyntaxText(ASyntax);
  rule->SetSyntax(ASyntax);
  return rule;
}

void TNoTerminals::Delete(int i) {
  if (i < 0 || i >= Count()) return;
  FItems.erase(FItems.begin() + i);
  ++FChanges;
  SyntaxChanged();
}

void TNoTerminals::Clear() {
  FItems.clear();
  ++FChanges;
  SyntaxChanged();
}

int TNoTerminals::IndexOf(const QString& IdS) const {
  for (int i = 0; i < Count(); ++i) {
    if (FItems[static_cast<size_t>(i)]->IdS().compare(IdS, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

TGrammarLine SplitGrammarLine(const QString& ALine) {
  TGrammarLine line;
  const int open = ALine.indexOf(u'<');
  const int close = ALine.indexOf(u'>');
  const int colon = ALine.indexOf(u':');
  if (open >= 0 && close > open) line.Name = ALine.mid(open + 1, close - open - 1);
  if (close >= 0 && colon > close) line.Flags = ALine.mid(close + 1, colon - close - 1);
  if (colon >= 0) line.Syntax = ALine.mid(colon + 1);
  return line;
}

namespace {

// Rule references become '<' index '>'; text in double quotes is copied as it stands.
QString RewriteReferences(const QString& ASyntax, const QHash<QString, int>& AIndexes) {
  QString out;
  out.reserve(ASyntax.size());
  bool quoted = false;
  int i = 0;
  while (i < ASyntax.size()) {
    const QChar c = ASyntax[i];
    if (c == u'"') quoted = !quoted;
    if (quoted || c != u'<') {
      out += c;
      ++i;
      continue;
    }
    int close = ASyntax.indexOf(u'>', i + 1);
    if (close < 0) close = ASyntax.size();
    const QString name = ASyntax.mid(i + 1, close - i - 1).toLower();
    out += u'<';
    out += QString::number(AIndexes.value(name, -1));
    out += u'>';
    i = close + 1;
  }
  return out;
}

}  // namespace

void TNoTerminals::LoadFromStrings(const QStringList& List) {
  FItems.clear();
  ++FChanges;
  QHash<QString, int> indexes;
  for (const QString& text : List) {
    const TGrammarLine line = SplitGrammarLine(text);
    TNoTerminal* rule = Add(line.Name, line.Syntax);
    rule->ReverseScanning = line.Flags.contains(u'R');
    const QString key = line.Name.toLower();
    if (!indexes.contains(key)) indexes.insert(key, Count() - 1);
  }
  for (auto& rule : FItems) rule->SetSyntax(RewriteReferences(rule->SyntaxText(), indexes));
  SyntaxChanged();
}

std::shared_ptr<const TGrammarProgram> TNoTerminals::Program() {
  if (!FProgram) {
    std::vector<QString> syntaxes;
    syntaxes.reserve(FItems.size());
    for (const auto& rule : FItems) syntaxes.push_back(rule->Syntax());
    FProgram = TGrammarProgram::Shared(syntaxes);
  }
  return FProgram;
}

}  // namespace zt
