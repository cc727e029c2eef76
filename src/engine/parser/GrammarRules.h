#pragma once

#include "engine/parser/ParserTypes.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

namespace zt {

class TGrammarProgram;
class TNoTerminals;
struct TBuiltGrammar;

// One grammar rule. Its index in the rule list is its line number in the grammar; front-ends
// bind their handlers by that index.
class TNoTerminal {
 public:
  explicit TNoTerminal(TNoTerminals* ACollection) : FCollection(ACollection) {}

  const QString& IdS() const { return FIdS; }
  void SetIdS(const QString& Value) { FIdS = Value; }
  // The compiled syntax: rule references replaced by their indexes.
  const QString& Syntax() const { return FSyntax; }
  void SetSyntax(const QString& Value);
  // The syntax as written in the grammar line.
  const QString& SyntaxText() const { return FSyntaxText; }
  void SetSyntaxText(const QString& Value) { FSyntaxText = Value; }

  TNodeScanProc OnBeforeNodeScan;
  TNodeScanProc OnAfterNodeScan;
  TAcceptNodeProc OnAcceptNode;
  TAcceptCharProc OnAcceptCharacter;
  TNodeStringChangeProc OnNodeStringChange;
  bool ReverseScanning = false;
  // What OnAcceptNode reads besides its node's text and subtree: the rule indexes of this many
  // nodes above it (0 to 2), or -1 when it may read anything else. A failed attempt whose accept
  // handlers read at most two nodes up is remembered for the rest of the parse, so that text
  // the matcher backtracks over again and again is matched once.
  int32_t AcceptNodeReach = -1;
  // What OnAcceptNode's answers depend on besides that (a keyword list, say): parsers of one
  // grammar whose handlers have the same scope share the matches worked out where a handler was
  // asked. nullptr: such matches are made afresh each time.
  const void* AcceptNodeScope = nullptr;

  // How a front-end attaches its code generator to a rule.
  void AssignNodeScanningEvents(TNodeScanProc AOnBeforeNodeScan, TNodeScanProc AOnAfterNodeScan);

  TNoTerminals* Collection() const { return FCollection; }
  int Index() const;

 private:
  TNoTerminals* FCollection;
  QString FIdS;
  QString FSyntax;
  QString FSyntaxText;
};

class TNoTerminals {
 public:
  TNoTerminals();
  ~TNoTerminals();

  // Adds a rule whose syntax is stored as given (no reference rewriting).
  TNoTerminal* Add(const QString& AIdS, const QString& ASyntax);
  void Delete(int i);
  void Clear();
  // Case-insensitive; the first rule of a name wins; -1 when none.
  int IndexOf(const QString& IdS) const;
  // Replaces all rules by those of the grammar lines.
  void LoadFromStrings(const QStringList& List);
  // Replaces all rules by the grammar's, cut and rewritten when the program was built; their
  // texts and the program are read where they stand.
  void LoadRules(const TBuiltGrammar& AGrammar);

  int Count() const { return static_cast<int>(FItems.size()); }
  TNoTerminal* Items(int i) const { return FItems.at(static_cast<size_t>(i)).get(); }
  // nullptr where i lies outside the list.
  TNoTerminal* ItemOrNull(int i) const {
    const auto at = static_cast<size_t>(i);
    return at < FItems.size() ? FItems[at].get() : nullptr;
  }
  // Counts the rules added and removed: a rule looked up by index stays the rule of that index
  // while the count is the same.
  uint32_t Changes() const { return FChanges; }
  TNoTerminal* operator[](int i) const { return Items(i); }

  // The compiled matcher program for the current syntaxes; compiled when a syntax changed since
  // the last call, and shared with every other rule list holding the same syntaxes.
  std::shared_ptr<const TGrammarProgram> Program();
  void SyntaxChanged() { FProgram.reset(); }

 private:
  std::vector<std::unique_ptr<TNoTerminal>> FItems;
  std::shared_ptr<const TGrammarProgram> FProgram;
  uint32_t FChanges = 0;
};

// Binds a front-end's members (or nullptr for none) as a rule's scan handlers. The member is
// part of the handler's type, so that each call goes straight to it and the handler holds only
// the object, in place rather than allocated.
template <auto Member, class TScript>
TNodeScanProc MemberScanHandler(TScript* AScript) {
  if constexpr (std::is_null_pointer_v<decltype(Member)>)
    return {};
  else
    return [AScript](TNoTerminalNode* ANode) { (AScript->*Member)(ANode); };
}

template <auto Before, auto After, class TScript>
void BindScanHandlers(TNoTerminal* ARule, TScript* AScript) {
  ARule->AssignNodeScanningEvents(MemberScanHandler<Before>(AScript),
                                  MemberScanHandler<After>(AScript));
}

// Cuts one grammar line into rule name, flags and syntax: the name lies between the first '<'
// and the first '>', the flags between that '>' and the first colon, the syntax after it.
struct TGrammarLine {
  QString Name;
  QString Flags;
  QString Syntax;
};
TGrammarLine SplitGrammarLine(const QString& ALine);

}  // namespace zt
