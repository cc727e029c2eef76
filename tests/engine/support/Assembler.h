#pragma once

#include "engine/machine/SimplifiedCode.h"

#include <QString>

namespace zt::test {

// Builds instruction lists from text, for testing the machine before (and besides) the compiler.
// One instruction per line:
//
//   [label:] OpName operand operand ... key=value ...   // comment
//
// Opcode names are those of the opcode table, with or without the "in" prefix. Bare operands fill
// the opcode's usual fields in order (see kPositional in the source: PushInteger 5, StoreVarInteger
// 0 5, JumpIfFalse @end, Prepare 'main' 2, VarTestInteger 0 3 1 @case3, Call @f 2 ...). A token
// @name is a label reference, resolved to an instruction index; 'text' is a string ('' for a
// quote). Keys set any field: vInteger= vInteger1= vInteger2= vInteger3= vByte= vSmallInt= vString=
// vString2= int= uint= double= vSave2= pos=row:col. Every instruction's source position defaults to
// its line number in the text (row) and column 1, so error texts name the line.
// Throws zt::Exception with the line number on malformed input.
void Assemble(TCodeList& code, const QString& text);

// Convenience: a fresh list.
TCodeList Assembled(const QString& text);

}  // namespace zt::test
