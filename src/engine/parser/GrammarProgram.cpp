#include "engine/parser/GrammarProgram.h"

#include <QHash>

#include <mutex>

namespace zt {

namespace {

char16_t FoldAscii(char16_t c) {
  return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
}

// Index of the bracket that closes the one at AOpen, or -1. Brackets of the same kind nest; a
// bracket inside double quotes does not count.
int FindClosing(QStringView s, int AOpen, QChar AOpenChar, QChar ACloseChar) {
  int depth = 0;
  bool quoted = false;
  for (int i = AOpen; i < s.size(); ++i) {
    const QChar c = s[i];
    if (c == u'"') {
      quoted = !quoted;
    } else if (quoted) {
      continue;
    } else if (c == AOpenChar) {
      ++depth;
    } else if (c == ACloseChar && --depth == 0) {
      return i;
    }
  }
  return -1;
}

QChar ClosingOf(QChar AOpen) {
  switch (AOpen.unicode()) {
    case u'(':
      return u')';
    case u'[':
      return u']';
    case u'{':
      return u'}';
    default:
      return u'>';
  }
}

TGrammarElement MakeElement(TGrammarOp AOp, int APos, int AWidth, int32_t AArg = 0) {
  TGrammarElement e;
  e.Op = AOp;
  e.SyntaxPos = APos + 1;
  e.SyntaxEnd = APos + 1 + AWidth;
  e.Arg = AArg;
  return e;
}

TGrammarElement MakeLiteral(QChar c, int APos) {
  TGrammarElement e = MakeElement(TGrammarOp::Literal, APos, 1);
  e.Char = c.unicode();
  e.FoldedChar = FoldAscii(c.unicode());
  return e;
}

// The single-character element a notation character stands for, or a literal.
TGrammarElement SimpleElement(QStringView s, int APos) {
  switch (s[APos].unicode()) {
    case u'#':
      return MakeElement(TGrammarOp::Digit, APos, 1);
    case u'@':
      return MakeElement(TGrammarOp::IdLetter, APos, 1);
    case u'$':
      return MakeElement(TGrammarOp::StringLiteral, APos, 1);
    case u'%':
      return MakeElement(TGrammarOp::AnyChar, APos, 1);
    case u'~':
      return MakeElement(TGrammarOp::WordEnd, APos, 1);
    case u'&':
      if (APos + 1 < s.size() && s[APos + 1] >= u'0' && s[APos + 1] <= u'9') {
        return MakeElement(TGrammarOp::CustomLexeme, APos, 2, s[APos + 1].unicode() - u'0');
      }
      return MakeElement(TGrammarOp::AcceptChar, APos, 1);
    case u' ':
      if (APos + 1 < s.size() && s[APos + 1] == u'\\') {
        return MakeElement(TGrammarOp::LineBreakBlank, APos, 2);
      }
      if (APos + 1 < s.size() && s[APos + 1] == u'^') {
        return MakeElement(TGrammarOp::SameLineBlank, APos, 2);
      }
      return MakeElement(TGrammarOp::Blank, APos, 1);
    default:
      return MakeLiteral(s[APos], APos);
  }
}

bool IsGroupOpener(QChar c) {
  return c == u'(' || c == u'[' || c == u'{' || c == u'<';
}

// The cache key of a list of syntaxes: each one after its length and a colon, so that no two
// lists make the same key. A language's grammar is thousands of characters: the key is made in
// one allocation, and the lengths without a text of their own each.
QString ProgramKey(const std::vector<QString>& ASyntaxes) {
  constexpr qsizetype kLengthRoom = 21;  // the digits of any length and the colon
  qsizetype size = 0;
  for (const QString& syntax : ASyntaxes) size += syntax.size() + kLengthRoom;
  QString key;
  key.reserve(size);
  for (const QString& syntax : ASyntaxes) {
    char16_t digits[kLengthRoom];
    qsizetype n = kLengthRoom;
    digits[--n] = u':';
    auto length = static_cast<std::size_t>(syntax.size());
    do {
      digits[--n] = static_cast<char16_t>(u'0' + length % 10);
      length /= 10;
    } while (length != 0);
    key.append(reinterpret_cast<const QChar*>(digits + n), kLengthRoom - n);
    key.append(syntax);
  }
  return key;
}

}  // namespace

TGrammarProgram::TGrammarProgram(const std::vector<QString>& ASyntaxes) {
  // A syntax makes at most one element per character and a sequence per group, which takes two
  // characters at least: room for that up front saves copying the tables as they grow.
  std::size_t characters = 0;
  for (const QString& syntax : ASyntaxes) characters += static_cast<std::size_t>(syntax.size());
  FElements.reserve(characters);
  FSequences.reserve(characters / 2 + ASyntaxes.size() + 1);
  std::vector<TGrammarElement> scratch;
  scratch.reserve(64);
  FScratch = &scratch;
  FRuleSequences.reserve(ASyntaxes.size());
  for (const QString& syntax : ASyntaxes) FRuleSequences.push_back(CompileSequence(syntax, false));
  FStartSequence = FRuleSequences.empty() ? AddSequence(0, 0) : FRuleSequences.front();
  FScratch = nullptr;
}

// The elements from AFirst to the end of the scratch list become a sequence and leave the list.
int32_t TGrammarProgram::AddSequence(std::size_t AFirst, int32_t ASyntaxLength) {
  TGrammarSequence seq;
  seq.FirstElement = static_cast<int32_t>(FElements.size());
  seq.ElementCount = FScratch ? static_cast<int32_t>(FScratch->size() - AFirst) : 0;
  seq.SyntaxLength = ASyntaxLength;
  if (FScratch) {
    const auto first = FScratch->begin() + static_cast<std::ptrdiff_t>(AFirst);
    FElements.insert(FElements.end(), first, FScratch->end());
    FScratch->erase(first, FScratch->end());
  }
  FSequences.push_back(seq);
  return static_cast<int32_t>(FSequences.size()) - 1;
}

// A grammar fault ends the sequence: the matcher raises it when it gets there, and nothing
// after it can be reached. The sequence's elements gather at the end of one scratch list that
// the nested sequences use above them, so that compiling allocates nothing per sequence.
int32_t TGrammarProgram::CompileSequence(QStringView ASyntax, bool ASingleCharacter) {
  std::vector<TGrammarElement>& out = *FScratch;
  const std::size_t first = out.size();
  int pos = 0;
  while (pos < ASyntax.size()) {
    const QChar c = ASyntax[pos];
    if (ASingleCharacter) {
      out.push_back(MakeLiteral(c, pos++));
    } else if (c == u'"') {
      const int close = ASyntax.indexOf(u'"', pos + 1);
      if (close < 0) {
        out.push_back(MakeElement(TGrammarOp::Fault, pos, 1, gfLiteralNotTerminated));
        break;
      }
      const int32_t seq = CompileSequence(ASyntax.sliced(pos + 1, close - pos - 1), true);
      out.push_back(MakeElement(TGrammarOp::Quoted, pos, close - pos + 1, seq));
      pos = close + 1;
    } else if (IsGroupOpener(c)) {
      CompileGroup(ASyntax, pos, out);
      if (out.back().Op == TGrammarOp::Fault) break;
    } else {
      out.push_back(SimpleElement(ASyntax, pos));
      pos = out.back().SyntaxEnd - 1;
    }
  }
  return AddSequence(first, static_cast<int32_t>(ASyntax.size()));
}

void TGrammarProgram::CompileGroup(QStringView ASyntax, int32_t& APos,
                                   std::vector<TGrammarElement>& AOut) {
  const QChar open = ASyntax[APos];
  const int close = FindClosing(ASyntax, APos, open, ClosingOf(open));
  if (close < 0) {
    AOut.push_back(MakeElement(TGrammarOp::Fault, APos, 1, gfSubexpressionNotTerminated));
    return;
  }
  const QStringView content = ASyntax.sliced(APos + 1, close - APos - 1);
  if (content.isEmpty()) {
    AOut.push_back(MakeElement(TGrammarOp::Fault, APos, 1, gfSubexpressionEmpty));
    return;
  }
  TGrammarElement e = MakeElement(TGrammarOp::Option, APos, close - APos + 1);
  switch (open.unicode()) {
    case u'(':
      e.Op = TGrammarOp::Repetition;
      e.Arg = CompileSequence(content, false);
      break;
    case u'[':
      e.Op = TGrammarOp::Option;
      e.Arg = CompileSequence(content, false);
      break;
    case u'{':
      e.Op = TGrammarOp::Choice;
      e.Arg = CompileChoice(content, e.Count);
      break;
    default: {
      bool ok = false;
      const int rule = content.toInt(&ok);
      e.Op = TGrammarOp::Reference;
      e.Arg = ok ? rule : -1;
      break;
    }
  }
  AOut.push_back(e);
  APos = close + 1;
}

// Alternatives split at each bar outside double quotes and outside nested braces; parentheses
// and square brackets do not protect a bar.
int32_t TGrammarProgram::CompileChoice(QStringView AContent, int32_t& ACount) {
  std::vector<TGrammarAlternative> alternatives;
  int depth = 0;
  bool quoted = false;
  int start = 0;
  for (int i = 0; i <= AContent.size(); ++i) {
    const bool atEnd = i == AContent.size();
    const QChar c = atEnd ? QChar(u'|') : AContent[i];
    if (!atEnd && c == u'"') {
      quoted = !quoted;
    } else if (!atEnd && quoted) {
      continue;
    } else if (c == u'{') {
      ++depth;
    } else if (c == u'}') {
      --depth;
    } else if (c == u'|' && (depth == 0 || atEnd)) {
      TGrammarAlternative alt;
      alt.Offset = start;
      alt.Sequence = CompileSequence(AContent.sliced(start, i - start), false);
      alternatives.push_back(alt);
      start = i + 1;
    }
  }
  const auto first = static_cast<int32_t>(FAlternatives.size());
  FAlternatives.insert(FAlternatives.end(), alternatives.begin(), alternatives.end());
  ACount = static_cast<int32_t>(alternatives.size());
  return first;
}

std::shared_ptr<const TGrammarProgram> TGrammarProgram::Shared(
    const std::vector<QString>& ASyntaxes) {
  static std::mutex lock;
  static QHash<QString, std::weak_ptr<const TGrammarProgram>> cache;

  const QString key = ProgramKey(ASyntaxes);
  std::lock_guard<std::mutex> guard(lock);
  if (auto found = cache.value(key).lock()) return found;
  auto program = std::make_shared<const TGrammarProgram>(ASyntaxes);
  cache.removeIf([](const auto& entry) { return entry.value().expired(); });
  cache.insert(key, program);
  return program;
}

}  // namespace zt
