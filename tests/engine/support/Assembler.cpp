/*
 * Turns a line-based listing into instructions appended to a code list. Each line is split into
 * tokens, leading labels are noted with the index of the next instruction, and operands are stored
 * by position or by key. References to labels are queued and filled in after the last line, so
 * jumps may point forward. An error throws with its line number, and the caller's list then keeps
 * the instructions added so far.
 */
#include "engine/support/Assembler.h"

#include "platform/rtl/Exception.h"

#include <QHash>
#include <QStringList>
#include <initializer_list>
#include <map>
#include <vector>

namespace zt::test {

namespace {

// Operand slots. Int and Double fill valueInt64 and vDouble; Target and Target2 accept only
// labels, whose indexes end up in vInteger and vInteger2.
enum class F {
  vInteger,
  vInteger1,
  vInteger2,
  vInteger3,
  vByte,
  vSmallInt,
  vString,
  vString2,
  Int,
  Double,
  Target,
  Target2
};

// Gives the slots that bare operands fill, from left to right. For inVarTest, the operands 1 2
// @done set vInteger2 to 1, vByte to 2 and vInteger to the index of done.
std::vector<F> Positional(TInstruction op) {
  switch (op) {
    case inPrepare:
      return {F::vString, F::vInteger};
    case inPushInteger:
      return {F::Int};
    case inPushDouble:
      return {F::Double};
    case inPushString:
      return {F::vString};
    case inPushConst:
      return {F::vByte};
    case inPushClass:
    case inCastClass:
      return {F::vString, F::vInteger};
    case inStoreIdxVar:
    case inStoreIdxVarRef:
    case inPushIdxVar:
    case inStoreGlobalIdxVar:
    case inPushGlobalIdxVar:
      return {F::vInteger, F::vByte};
    case inStoreVarInteger:
    case inStoreVarRefInteger:
      return {F::vInteger, F::Int};
    case inStoreVarDouble:
    case inStoreVarRefDouble:
      return {F::vInteger, F::Double};
    case inStoreVarString:
    case inStoreVarRefString:
      return {F::vInteger, F::vString};
    case inStoreVarConst:
    case inStoreVarRefConst:
      return {F::vInteger, F::vByte};
    case inCopyVar:
    case inCopyVarRef:
    case inCopyGlobalVar:
      return {F::vInteger, F::vInteger2};
    case inJumpIfFalse:
    case inJumpIfTrue:
    case inJump:
    case inTestIfFalse:
    case inTestIfTrue:
      return {F::Target};
    case inVarTest:
      return {F::vInteger2, F::vByte, F::Target};
    case inVarTestInteger:
    case inVarTestVar:
      return {F::vInteger2, F::vInteger3, F::vByte, F::Target};
    case inVarTestDouble:
      return {F::vInteger1, F::Double, F::vByte, F::Target};
    case inVarTestString:
      return {F::vInteger2, F::vString, F::vByte, F::Target};
    case inCall:
      return {F::Target, F::vByte};
    case inTryFinally:
    case inTryExcept:
      return {F::Target, F::Target2};
    case inCallProc:
    case inCallClassProc:
      return {F::vString2, F::vString, F::vByte};
    case inRet:
    case inExecFun:
    case inBreakPoint:
    case inAbort:
    case inDuplicate:
    case inDuplicate2:
    case inSwap2:
    case inInitArray:
      return {};
    default:
      // Relies on the operator opcodes lying together in the enum, from inOperNE to inOperNot. An
      // opcode without a case of its own takes one integer.
      if (op >= inOperNE && op <= inOperNot) return {};
      return {F::vInteger};
  }
}

// Names accepted on the left of key=value. The target slots have none, but vInteger=5 on a jump
// stores the index 5 directly.
const std::map<QString, F>& Keys() {
  static const std::map<QString, F> keys{
      {"vInteger", F::vInteger},   {"vInteger1", F::vInteger1}, {"vInteger2", F::vInteger2},
      {"vInteger3", F::vInteger3}, {"vByte", F::vByte},         {"vSmallInt", F::vSmallInt},
      {"vString", F::vString},     {"vString2", F::vString2},   {"int", F::Int},
      {"double", F::Double}};
  return keys;
}

[[noreturn]] void Fail(int line, const QString& what) {
  throw Exception(QStringLiteral("Assembler line %1: %2").arg(line).arg(what));
}

// Splits at white space outside quotes and keeps the quotes, so that later steps can tell a string
// from a key or label. A // starts a remark only where a token would begin; inside a string or in
// mid-token it is text.
QStringList Tokenize(const QString& text, int line) {
  QStringList tokens;
  int i = 0;
  while (i < text.size()) {
    if (text[i].isSpace()) {
      ++i;
      continue;
    }
    if (text.mid(i, 2) == QLatin1String("//")) break;
    QString token;
    bool inQuote = false;
    while (i < text.size() && (inQuote || !text[i].isSpace())) {
      QChar c = text[i++];
      if (c == '\'') {
        // A doubled quote does not end the string. Both characters are kept here, and Unquote
        // later turns 'it''s' into it's.
        if (inQuote && i < text.size() && text[i] == '\'') {
          token += QLatin1String("''");
          ++i;
          continue;
        }
        inQuote = !inQuote;
      }
      token += c;
    }
    if (inQuote) Fail(line, QStringLiteral("unterminated string"));
    tokens << token;
  }
  return tokens;
}

QString Unquote(const QString& token) {
  if (token.size() >= 2 && token.startsWith('\'') && token.endsWith('\''))
    return token.mid(1, token.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
  return token;
}

struct TFixup {
  int Instruction;
  F Field;
  QString Label;
  int Line;
};

qint64 ToInt(const QString& token, int line) {
  bool ok = false;
  // Base 0 follows the C prefixes: 0x10 is 16 and 010 is 8.
  qint64 v = token.toLongLong(&ok, 0);
  if (!ok) Fail(line, QStringLiteral("not an integer: ") + token);
  return v;
}

void SetField(TSimplifiedCode& c, F field, const QString& token, int line, int index,
              std::vector<TFixup>& fixups) {
  if (token.startsWith('@')) {
    fixups.push_back({index, field, token.mid(1), line});
    // A call takes the label as its name if it has none yet; a vString= later on the line still
    // replaces it.
    if (c.OpCode == inCall && c.vString.isEmpty()) c.vString = token.mid(1);
    return;
  }
  switch (field) {
    case F::vInteger:
      c.vInteger = static_cast<std::int32_t>(ToInt(token, line));
      break;
    case F::vInteger1:
      c.vInteger1 = static_cast<std::int32_t>(ToInt(token, line));
      break;
    case F::vInteger2:
      c.vInteger2 = static_cast<std::int32_t>(ToInt(token, line));
      break;
    case F::vInteger3:
      c.vInteger3 = static_cast<std::int32_t>(ToInt(token, line));
      break;
    case F::vByte:
      c.vByte = static_cast<std::uint8_t>(ToInt(token, line));
      break;
    case F::vSmallInt:
      c.vSmallInt = static_cast<std::int16_t>(ToInt(token, line));
      break;
    case F::vString:
      c.vString = Unquote(token);
      // These opcodes also carry the string's length, counted in UTF-16 units after the quotes are
      // removed: 'abc' gives 3.
      if (c.OpCode == inStoreVarString || c.OpCode == inStoreVarRefString ||
          c.OpCode == inVarTestString)
        c.vInteger3 = static_cast<std::int32_t>(c.vString.size());
      break;
    case F::vString2:
      c.vString2 = Unquote(token);
      break;
    case F::Int:
      c.valueInt64 = ToInt(token, line);
      break;
    case F::Double: {
      bool ok = false;
      c.vDouble = token.toDouble(&ok);
      if (!ok) Fail(line, QStringLiteral("not a number: ") + token);
      break;
    }
    case F::Target:
    case F::Target2:
      Fail(line, QStringLiteral("expected a label: ") + token);
  }
}

// Has to run before the operands are stored, so that an operand for the same field overrides the
// value set here.
void ApplyDefaults(TSimplifiedCode& c) {
  if (c.OpCode == inPushClass || c.OpCode == inCastClass || c.OpCode == inCallProc) c.vInteger = -1;
  if (c.OpCode == inCallProc || c.OpCode == inCallClassProc) c.vSmallInt = 1;
}

}  // namespace

void Assemble(TCodeList& code, const QString& text) {
  QHash<QString, int> labels;
  std::vector<TFixup> fixups;
  const QStringList lines = text.split('\n');
  for (int lineNo = 1; lineNo <= lines.size(); ++lineNo) {
    QStringList tokens = Tokenize(lines[lineNo - 1], lineNo);
    // Several labels may share a line, and a label alone on its line belongs to the next
    // instruction; at the end of the text it gets the index one past the last. Taking the index
    // from code.Count() keeps it right when the list already holds instructions.
    while (!tokens.isEmpty() && tokens.first().endsWith(':') && !tokens.first().startsWith('\'')) {
      QString label = tokens.takeFirst().chopped(1);
      if (labels.contains(label)) Fail(lineNo, QStringLiteral("label defined twice: ") + label);
      labels.insert(label, code.Count());
    }
    if (tokens.isEmpty()) continue;
    TInstruction op;
    if (!InstructionByName(tokens.first(), op))
      Fail(lineNo, QStringLiteral("unknown opcode: ") + tokens.first());
    const int index = code.Count();
    TSimplifiedCode& c = code.Add(op);
    c.vDebugInfo = PackSourcePosition(lineNo, 1);
    ApplyDefaults(c);
    const std::vector<F> positional = Positional(op);
    std::size_t next = 0;
    for (int t = 1; t < tokens.size(); ++t) {
      const QString& token = tokens[t];
      // Without the test for a quote, a string such as 'a=b' would be split at its equals sign.
      const int eq = token.startsWith('\'') ? -1 : token.indexOf('=');
      if (eq > 0) {
        const QString key = token.left(eq);
        const QString value = token.mid(eq + 1);
        if (key == QLatin1String("pos")) {
          const QStringList rc = value.split(':');
          if (rc.size() != 2) Fail(lineNo, QStringLiteral("pos=row:col expected"));
          c.vDebugInfo = PackSourcePosition(static_cast<int>(ToInt(rc[0], lineNo)),
                                            static_cast<int>(ToInt(rc[1], lineNo)));
        } else if (key == QLatin1String("uint")) {
          c.valueUInt64 = value.toULongLong();
          c.vByte = 1;
        } else if (key == QLatin1String("vSave2")) {
          c.vSave2 = static_cast<std::uint64_t>(ToInt(value, lineNo));
        } else if (auto it = Keys().find(key); it != Keys().end()) {
          SetField(c, it->second, value, lineNo, index, fixups);
        } else {
          Fail(lineNo, QStringLiteral("unknown key: ") + key);
        }
        continue;
      }
      // Keyed operands do not use up a slot: with slots vInteger and vInteger2, the operands
      // vInteger2=4 1 put 4 in the second and 1 in the first. Too few operands are accepted, and
      // the fields left out keep their defaults.
      if (next >= positional.size()) Fail(lineNo, QStringLiteral("too many operands"));
      SetField(c, positional[next++], token, lineNo, index, fixups);
    }
  }
  for (const TFixup& f : fixups) {
    auto it = labels.find(f.Label);
    if (it == labels.end()) Fail(f.Line, QStringLiteral("unknown label: ") + f.Label);
    TSimplifiedCode& c = code[f.Instruction];
    // A label in any other slot goes to vInteger, so a try instruction with two labels gets one
    // index in each field.
    if (f.Field == F::Target2 || f.Field == F::vInteger2)
      c.vInteger2 = *it;
    else
      c.vInteger = *it;
  }
}

TCodeList Assembled(const QString& text) {
  TCodeList code;
  Assemble(code, text);
  return code;
}

}  // namespace zt::test
