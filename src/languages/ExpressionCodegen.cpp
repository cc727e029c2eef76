// Expressions: operands push one value each, operators are applied by precedence rank with the
// pending-operator stack, since the grammar lists operands and operators as a flat sequence.
#include "engine/parser/ParseTree.h"
#include "engine/parser/Parser.h"
#include "engine/parser/ParserComments.h"
#include "engine/scripter/Scripter.h"
#include "languages/LabelNames.h"
#include "languages/VxoPascalLanguage.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/StrConvert.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace zt {

namespace {

constexpr int kOperatorShift = 20;
constexpr std::int32_t kOperatorNumberMask = (1 << kOperatorShift) - 1;
// Expressions nest within expressions through parentheses, arguments and indexes; past this
// depth the unit reports an error instead of compiling on.
constexpr int kMaxExpressionDepth = 200;

char16_t LowerAscii(char16_t c) {
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

// A node's text up to its first remark, as StrTokenView gives it. An operator's text is short
// and seldom holds a character that could open a remark: when none of its characters can, the
// text is whole and no remark is searched for. A remark opener or a text beyond ASCII takes the
// full search, since case folding beyond ASCII may match an ASCII letter.
QStringView TextBeforeRemark(const TNoTerminalNode* node) {
  const QStringView token = node->InputTokenView();
  const TvxSyntaxParser* parser = node->vxSyntaxParser();
  if (!parser) return token;
  const TSyntaxComments* comments = parser->Comments();
  for (const QChar ch : token) {
    const char16_t c = ch.unicode();
    if (c >= 128) return node->StrTokenView();
    for (int k = 0; k < comments->Count(); ++k) {
      const QString& open = comments->Items(k)->OpenString;
      if (open.isEmpty()) continue;
      const char16_t first = open.front().unicode();
      if (first >= 128 || LowerAscii(first) == LowerAscii(c)) return node->StrTokenView();
    }
  }
  return token;
}

int RankOf(TInstruction op) {
  switch (op) {
    case inOperNE:
    case inOperGE:
    case inOperLE:
    case inOperEqual:
    case inOperGreater:
    case inOperLess:
      return 4;
    case inOperAdd:
    case inOperConcat:
    case inOperSub:
    case inOperOr:
    case inOperXor:
      return 3;
    case inOperMul:
    case inOperSlash:
    case inOperDiv:
    case inOperMod:
    case inOperAnd:
    case inOperShl:
    case inOperShr:
      return 2;
    case inOperExp:
    case inOperIs:
      return 1;
    default:
      return 0;
  }
}

std::int32_t PendingEntry(TInstruction op, std::int32_t number) {
  return (static_cast<std::int32_t>(op) << kOperatorShift) + (number & kOperatorNumberMask);
}

TInstruction PendingOpcode(std::int32_t entry) {
  return static_cast<TInstruction>(entry >> kOperatorShift);
}

void AppendCharCode(QString& result, QString& code, bool hex) {
  if (code.isEmpty()) return;
  bool ok = false;
  const qlonglong value = code.toLongLong(&ok, hex ? 16 : 10);
  if (ok && value >= 0)
    result += QChar(static_cast<char16_t>(value % 65536));
  else
    result += QLatin1Char('.');
  code.clear();
}

}  // namespace

TSimplifiedCode& TvxVXOPascalScript::Emit(TInstruction op) {
  TSimplifiedCode& code = EmitInstruction(op);
  code.vDebugInfo = ScanningPos();
  return code;
}

bool TvxVXOPascalScript::ShortEval() const {
  return Scripter() && Scripter()->ShortBooleanEval();
}

TInstruction TvxVXOPascalScript::OperatorOfText(const QString& text) const {
  const TLookupTables& tables = Tables();
  for (int i = 0; i < static_cast<int>(tables.OperatorTexts.size()); ++i)
    if (tables.OperatorTexts[i] == text) return static_cast<TInstruction>(inOperNE + i);
  return static_cast<TInstruction>(0);
}

// Every operator of every expression comes here: an ASCII text is raised to upper case while it
// is compared, in place; other texts are raised as a whole first.
TInstruction TvxVXOPascalScript::OperatorOfNode(TNoTerminalNode* node) const {
  const QStringView text = TextBeforeRemark(node).trimmed();
  if (!std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 128; }))
    return OperatorOfText(text.toString().toUpper());
  auto isUpperOf = [text](const QString& candidate) {
    if (candidate.size() != text.size()) return false;
    for (qsizetype j = 0; j < text.size(); ++j) {
      char16_t c = text[j].unicode();
      if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
      if (candidate[j].unicode() != c) return false;
    }
    return true;
  };
  const TLookupTables& tables = Tables();
  if (text.isEmpty()) {
    for (int i = 0; i < static_cast<int>(tables.OperatorTexts.size()); ++i)
      if (tables.OperatorTexts[i].isEmpty()) return static_cast<TInstruction>(inOperNE + i);
    return static_cast<TInstruction>(0);
  }
  // Only a text that begins with the upper case of the first character can be the one.
  char16_t first = text.front().unicode();
  if (first >= u'a' && first <= u'z') first = static_cast<char16_t>(first - 32);
  for (std::uint32_t candidates = tables.OperatorsByFirst[first]; candidates != 0;
       candidates &= candidates - 1) {
    const int i = std::countr_zero(candidates);
    if (isUpperOf(tables.OperatorTexts[static_cast<std::size_t>(i)]))
      return static_cast<TInstruction>(inOperNE + i);
  }
  return static_cast<TInstruction>(0);
}

void TvxVXOPascalScript::EmitPendingOperator(std::int32_t entry) {
  const TInstruction op = PendingOpcode(entry);
  Emit(op);
  if (ShortEval() && (op == inOperOr || op == inOperAnd))
    PlaceLabel(StatementLabel(kOperLabel, entry & kOperatorNumberMask));
}

void TvxVXOPascalScript::BeforeExpression(TNoTerminalNode*) {
  if (++Codegen().ExpressionDepth > kMaxExpressionDepth)
    ReportCompileError(QStringLiteral("Expression nested too deeply"), ScanningPos());
  PushCompileStackEmpty(stPendingOperators);
}

void TvxVXOPascalScript::AfterExpression(TNoTerminalNode*) {
  while (!PeekCompileStackIsNull(stPendingOperators))
    EmitPendingOperator(PopCompileStackAsInteger(stPendingOperators));
  PopCompileStack(stPendingOperators);
  --Codegen().ExpressionDepth;
}

void TvxVXOPascalScript::AfterUnary(TNoTerminalNode* node) {
  Codegen().CurrentOperator = ++Codegen().OperatorCount;
  const QString text = node->InputToken().trimmed();
  if (text == QLatin1String("-"))
    PushCompileStack(stPendingOperators, PendingEntry(inOperNeg, Codegen().CurrentOperator));
  else if (text != QLatin1String("+"))
    PushCompileStack(stPendingOperators, PendingEntry(inOperNot, Codegen().CurrentOperator));
}

void TvxVXOPascalScript::AfterOperator(TNoTerminalNode* node) {
  const TInstruction op = OperatorOfNode(node);
  Codegen().CurrentOperator = ++Codegen().OperatorCount;
  const int rank = RankOf(op);
  while (!PeekCompileStackIsNull(stPendingOperators) &&
         RankOf(PendingOpcode(PeekCompileStackAsInteger(stPendingOperators))) <= rank)
    EmitPendingOperator(PopCompileStackAsInteger(stPendingOperators));
  if (ShortEval() && (op == inOperOr || op == inOperAnd)) {
    Emit(op == inOperOr ? inTestIfTrue : inTestIfFalse);
    ReferenceLabel(StatementLabel(kOperLabel, Codegen().CurrentOperator));
  }
  PushCompileStack(stPendingOperators, PendingEntry(op, Codegen().CurrentOperator));
}

void TvxVXOPascalScript::AfterReal(TNoTerminalNode* node) {
  if (node->Nodes().Count() == 0) {
    // Anything but a few plain digits (signs, spaces, other bases, values that may not fit) is
    // converted as a whole.
    if (EmitShortDecimal(node)) return;
    const std::int64_t value = StrToInt64(node->InputToken());
    Emit(inPushInteger).valueInt64 = value;
    return;
  }
  const QString text = node->InputToken();
  bool ok = false;
  const double value = text.toDouble(&ok);
  if (!ok) throw EConvertError(QStringLiteral("Invalid number \"%1\"").arg(text));
  Emit(inPushDouble).vDouble = value;
}

// Most numbers are a few decimal digits: 18 of them always fit an Int64.
bool TvxVXOPascalScript::EmitShortDecimal(TNoTerminalNode* node) {
  const QStringView digits = node->InputTokenView();
  if (digits.isEmpty() || digits.size() > 18 ||
      !std::all_of(digits.begin(), digits.end(),
                   [](QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }))
    return false;
  std::int64_t value = 0;
  for (const QChar c : digits) value = value * 10 + (c.unicode() - u'0');
  Emit(inPushInteger).valueInt64 = value;
  return true;
}

std::int64_t TvxVXOPascalScript::HexLiteralValue(const QString& text, int prefixLength) {
  std::uint32_t accumulator = 0;
  for (int i = prefixLength; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    std::uint32_t digit = 0;
    if (c >= u'0' && c <= u'9')
      digit = c - u'0';
    else if (c >= u'a' && c <= u'f')
      digit = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F')
      digit = c - u'A' + 10;
    accumulator = (accumulator << 4) + digit;
  }
  return static_cast<std::int32_t>(accumulator);
}

void TvxVXOPascalScript::AfterHex(TNoTerminalNode* node) {
  Emit(inPushInteger).valueInt64 = HexLiteralValue(node->InputToken());
}

QString TvxVXOPascalScript::DecodeStringLiteral(const QString& text, QChar delimiter) {
  QString result;
  QString code;
  bool hex = false;
  bool quoted = false;
  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (quoted) {
      if (c == delimiter) {
        if (i + 1 < text.size() && text[i + 1] == delimiter) {
          result += delimiter;
          ++i;
        } else {
          quoted = false;
        }
      } else {
        result += c;
      }
      continue;
    }
    if (c == u'#' || c == u'$' || c == delimiter) {
      AppendCharCode(result, code, hex);
      if (c == u'#')
        hex = false;
      else if (c == u'$')
        hex = true;
      else
        quoted = true;
    } else {
      code += c;
    }
  }
  AppendCharCode(result, code, hex);
  return result;
}

void TvxVXOPascalScript::AfterString(TNoTerminalNode* node) {
  Emit(inPushString).vString =
      DecodeStringLiteral(node->InputToken(), Parser()->StringDelimitter());
}

void TvxVXOPascalScript::AfterVector(TNoTerminalNode* node) {
  Emit(inArrayOf).vInteger = node->Nodes().Count();
}

const QString& TvxVXOPascalScript::IdentifierText(QStringView token) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (const QChar c : token) hash = (hash ^ c.unicode()) * 0x100000001b3ull;
  constexpr std::size_t kBuckets = std::tuple_size_v<TRecentNames> / 2;
  QString* bucket = &(*FRecentNames)[((hash * 0x9E3779B97F4A7C15ull) >> 32) % kBuckets * 2];
  if (bucket[0] != token) {
    if (bucket[1] == token) {
      std::swap(bucket[0], bucket[1]);
    } else {
      bucket[1] = std::move(bucket[0]);
      bucket[0] = token.toString();
    }
  }
  return bucket[0];
}

void TvxVXOPascalScript::AfterId(TNoTerminalNode* node) {
  PushCompileStack(stIdentifierList, Variant(IdentifierText(node->InputTokenView())));
}

}  // namespace zt
