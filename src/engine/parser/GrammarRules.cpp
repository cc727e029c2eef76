/*
 * Keeps an ordered list of grammar rules and the matcher program compiled from them. Grammar lines
 * are cut into name, flags and syntax, and references by name are then rewritten to rule indexes;
 * a built-in grammar arrives with both steps done. The program is a cache: a change of syntax
 * reaches the list through SyntaxChanged(), which drops it, and Program() compiles again on the
 * next request.
 */
#include "engine/parser/GrammarRules.h"

#include "engine/parser/GrammarProgram.h"
#include "engine/parser/GrammarTable.h"
#include "platform/rtl/PermanentText.h"

#include <QHash>

#include <iterator>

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

// The rule joins the list before its syntax is set, and SetSyntax() then drops the cached program
// through the collection, so no separate reset is needed here.
TNoTerminal* TNoTerminals::Add(const QString& AIdS, const QString& ASyntax) {
  FItems.push_back(std::make_unique<TNoTerminal>(this));
  ++FChanges;
  TNoTerminal* rule = FItems.back().get();
  rule->SetIdS(AIdS);
  rule->SetSyntaxText(ASyntax);
  rule->SetSyntax(ASyntax);
  return rule;
}

// An index outside the list is ignored and leaves both the change count and the cached program
// alone.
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

// "<Expr>R:<Term>" gives Name "Expr", Flags "R" and Syntax "<Term>". A part whose delimiters are
// absent or out of order stays empty.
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

// A rule name as the index table keys it: lower case. Names are ASCII in practice, which is
// lowered in place; anything else takes the general route.
void LowerName(QStringView AName, QString& AKey) {
  AKey.resize(AName.size());
  // AKey may still share its characters with a key just put in the hash; non-const data()
  // detaches, so the stored key is not overwritten.
  QChar* out = AKey.data();
  for (qsizetype i = 0; i < AName.size(); ++i) {
    const char16_t c = AName[i].unicode();
    if (c >= 0x80) {
      AKey = AName.toString().toLower();
      return;
    }
    out[i] = QChar(c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c);
  }
}

// Appends '<', the index in decimal and '>' in one go.
void AppendReference(QString& AOut, int AIndex) {
  // Filled from the end backwards. With a 32-bit int the longest text is 13 characters: two
  // brackets, a sign and ten digits.
  char16_t text[14];
  int n = static_cast<int>(std::size(text));
  text[--n] = u'>';
  auto magnitude = static_cast<unsigned>(AIndex);
  // Unsigned negation also holds for the lowest int, whose magnitude no int can represent.
  if (AIndex < 0) magnitude = 0u - magnitude;
  // The body runs at least once, so index 0 still yields "<0>".
  do {
    text[--n] = static_cast<char16_t>(u'0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (AIndex < 0) text[--n] = u'-';
  text[--n] = u'<';
  AOut.append(reinterpret_cast<const QChar*>(text + n),
              static_cast<qsizetype>(std::size(text)) - n);
}

// Rule references become '<' index '>'; text in double quotes is copied as it stands. The text
// between references is copied a run at a time.
QString RewriteReferences(const QString& ASyntax, const QHash<QString, int>& AIndexes,
                          QString& AKey) {
  QString out;
  out.reserve(ASyntax.size());
  const QChar* text = ASyntax.constData();
  const qsizetype size = ASyntax.size();
  bool quoted = false;
  qsizetype run = 0;  // start of the text not yet copied
  qsizetype i = 0;
  while (i < size) {
    const QChar c = text[i];
    if (c == u'"') quoted = !quoted;
    if (quoted || c != u'<') {
      ++i;
      continue;
    }
    out.append(text + run, i - run);
    qsizetype close = ASyntax.indexOf(u'>', i + 1);
    // An unclosed reference takes the rest of the syntax as its name.
    if (close < 0) close = size;
    LowerName(QStringView(text + i + 1, close - i - 1), AKey);
    // An unknown name becomes "<-1>".
    AppendReference(out, AIndexes.value(AKey, -1));
    i = close + 1;
    run = i;
  }
  // After an unclosed reference run is size + 1, so the test must be less-than.
  if (run < size) out.append(text + run, size - run);
  return out;
}

}  // namespace

void TNoTerminals::LoadFromStrings(const QStringList& List) {
  FItems.clear();
  ++FChanges;
  FItems.reserve(static_cast<std::size_t>(List.size()));
  QHash<QString, int> indexes;
  indexes.reserve(List.size());
  QString key;
  for (const QString& text : List) {
    const TGrammarLine line = SplitGrammarLine(text);
    TNoTerminal* rule = Add(line.Name, line.Syntax);
    rule->ReverseScanning = line.Flags.contains(u'R');
    LowerName(line.Name, key);
    if (!indexes.contains(key)) indexes.insert(key, Count() - 1);
  }
  // A second pass, because a rule may refer to one further down: "<A>:<B>" followed by "<B>:x"
  // gives rule 0 the syntax "<1>".
  for (auto& rule : FItems) rule->SetSyntax(RewriteReferences(rule->SyntaxText(), indexes, key));
  // Needed for an empty list, where no SetSyntax() call has dropped the old program.
  SyntaxChanged();
}

void TNoTerminals::LoadRules(const TBuiltGrammar& AGrammar) {
  FItems.clear();
  ++FChanges;
  FItems.reserve(AGrammar.RuleCount());
  for (std::size_t i = 0; i < AGrammar.RuleCount(); ++i) {
    const TGrammarRule source = AGrammar.Rule(i);
    TNoTerminal* rule = Add(StaticText(source.Name), StaticText(source.SyntaxText));
    rule->ReverseScanning = source.ReverseScanning;
    // Replaces the as-written syntax that Add() stored. It also resets FProgram, so the ready-made
    // program can only be set after the loop.
    rule->SetSyntax(StaticText(source.Syntax));
  }
  // Owned by no one: the program of a built-in grammar lives as long as the process.
  FProgram = std::shared_ptr<const TGrammarProgram>(std::shared_ptr<const TGrammarProgram>(),
                                                    AGrammar.Program);
}

std::shared_ptr<const TGrammarProgram> TNoTerminals::Program() {
  if (!FProgram) {
    std::vector<QString> syntaxes;
    syntaxes.reserve(FItems.size());
    // Taken in list order, so that position matches the indexes inside the references.
    for (const auto& rule : FItems) syntaxes.push_back(rule->Syntax());
    FProgram = TGrammarProgram::Shared(syntaxes);
  }
  return FProgram;
}

}  // namespace zt
