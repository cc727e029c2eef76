#pragma once

#include "engine/compiler/Labels.h"
#include "platform/rtl/StrConvert.h"

#include <QString>

namespace zt {

// Code generation names a label for nearly every statement that jumps: a fixed prefix and a
// number, written straight into one string instead of through a concatenation of temporaries.
inline void AppendLabelNumber(QString& AText, int ANumber) {
  TDecimalBuffer buffer;
  AText += DecimalText(ANumber, buffer);
}

inline QString NumberedLabel(QLatin1String APrefix, int ANumber) {
  QString text;
  text.reserve(APrefix.size() + 12);
  text += APrefix;
  AppendLabelNumber(text, ANumber);
  return text;
}

inline QString NumberedLabel(const char* APrefix, int ANumber) {
  return NumberedLabel(QLatin1String(APrefix), ANumber);
}

// The families of the labels statements jump to, numbered by the statement (and, for a case
// branch or a continued exit, by its place in the statement).
inline constexpr TLabelKind kElseLabel{1, "@Else"};
inline constexpr TLabelKind kEndIfLabel{2, "@EndIf"};
inline constexpr TLabelKind kWhileLoopLabel{3, "@WhileLoop"};
inline constexpr TLabelKind kEndWhileLabel{4, "@EndWhile"};
inline constexpr TLabelKind kRepeatLoopLabel{5, "@RepeatLoop"};
inline constexpr TLabelKind kRepeatTestLabel{6, "@RepeatTest"};
inline constexpr TLabelKind kEndRepeatLabel{7, "@EndRepeat"};
inline constexpr TLabelKind kForLoopLabel{8, "@ForLoop"};
inline constexpr TLabelKind kForStepLabel{9, "@ForStep"};
inline constexpr TLabelKind kEndForLabel{10, "@EndFor"};
inline constexpr TLabelKind kCaseBranchLabel{11, "@Case", "Branch"};
inline constexpr TLabelKind kCaseMatchLabel{12, "@Case", "Match"};
inline constexpr TLabelKind kEndCaseLabel{13, "@EndCase"};
inline constexpr TLabelKind kTryPartLabel{14, "@TryPart"};
inline constexpr TLabelKind kTryEndLabel{15, "@TryEnd"};
inline constexpr TLabelKind kTryLeaveLabel{16, "@TryLeave", "_"};
inline constexpr TLabelKind kEndSubLabel{17, "@EndSub"};
inline constexpr TLabelKind kOperLabel{18, "@Oper"};

inline TNumberedLabel StatementLabel(const TLabelKind& AKind, int AFirst, int ASecond = -1) {
  return {&AKind, AFirst, ASecond};
}

}  // namespace zt
