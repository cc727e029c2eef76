#pragma once

#include <QChar>
#include <QString>

#include <cstdint>
#include <functional>

namespace zt {

class TObject;
class TvxSyntaxParser;
class TNoTerminalNode;
class TInclude;

// Outcome of matching a syntax against the input. The order is fixed: grammars and front-ends
// compare these values.
enum TSyntaxResult : uint8_t {
  srNotDefined,  // still matching
  srCorrect,     // matched, and the input was used up
  srIncomplete,  // the input ended before the syntax was matched
  srOverFlow,    // matched, and input remains
  srIncorrect,   // the input does not match
};

// Result of a match. Positions are 1-based indexes into UTF-16 text.
struct TParsingResults {
  TSyntaxResult Result = srNotDefined;
  // The character that would have continued a partly typed token when the input ended inside it.
  QChar Suggestion = QChar(0);
  int32_t InputPos = 0;
  int32_t SyntaxPos = 0;
  int32_t NoTerminalIndex = 0;
  // Furthest input position at which a match that was not srCorrect ended: where a syntax error
  // is reported.
  int32_t MaxInputPos = 0;
  TSyntaxResult LastResult = srNotDefined;
  // The source nests deeper than the matcher goes (see kMaxMatchDepth): the error at MaxInputPos is
  // that depth, not a mismatch.
  bool NestingTooDeep = false;
};

// Handlers bound to grammar rules by the language front-ends.
using TNodeScanProc = std::function<void(TNoTerminalNode* Node)>;
using TAcceptNodeProc = std::function<bool(TNoTerminalNode* Node)>;
using TAcceptCharProc = std::function<bool(TNoTerminalNode* Node, int32_t ACurrentPos)>;
using TNodeStringChangeProc = std::function<QString(TNoTerminalNode* Node)>;

// Parser events.
using TExtractRemarkEvent =
    std::function<void(TvxSyntaxParser* AParser, int32_t AStartPos, int32_t AFinalPos)>;
using TNodeNotifyEvent = std::function<void(TNoTerminalNode* Node)>;
using TRefuseInputEvent = std::function<void(TInclude* AInclude, int32_t AInputPos)>;
using TIncludeInputEvent = std::function<void(TvxSyntaxParser* AParser, const QString& AName,
                                              QString& AInputBuffer, TObject*& AInfoObject)>;

}  // namespace zt
