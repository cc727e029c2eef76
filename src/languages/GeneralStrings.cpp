#include "engine/machine/VirtualMachine.h"
#include "engine/values/ScriptValues.h"
#include "languages/GeneralRoutines.h"
#include "platform/rtl/CharacterText.h"
#include "platform/rtl/StrUtils.h"

#include <utility>

namespace zt::general {

namespace {

QString Arg(TvxVirtualMachine* m, int index) {
  return m->GetInputArgAsString(index);
}

// The text of the variable passed as argument `index`, to be changed and written back. A variable
// that holds its text alone lets go of it first, so that the change is made in place rather than
// in a copy; a text shared (with an array's element it was read from, say) is copied by the change
// in any case. Any other argument is read as a copy (writing it back raises).
QString TakeVariableText(TvxVirtualMachine* m, int index) {
  const Variant& value = m->GetInputArgRef(index);
  const bool alone =
      m->InputArgIsRef(index) && value.IsWideString() && value.AsWideStringUnchecked().isDetached();
  QString text = Arg(m, index);
  if (alone) m->SetInputArg(index, Variant());
  return text;
}

}  // namespace

// A text argument pushed for the call becomes the result, changed in place when nothing else
// holds it (a text just built, as in UpperCase('a' + s)); any other is read where it lies.
void UpperCase(TvxVirtualMachine* m) {
  QString text;
  if (m->TakeInputArgText(0, text)) {
    m->ReturnOutputArg(zt::UpperCase(std::move(text)));
    return;
  }
  QString scratch;
  m->ReturnOutputArg(zt::UpperCase(m->GetInputArgText(0, scratch)));
}

void LowerCase(TvxVirtualMachine* m) {
  QString text;
  if (m->TakeInputArgText(0, text)) {
    m->ReturnOutputArg(zt::LowerCase(std::move(text)));
    return;
  }
  QString scratch;
  m->ReturnOutputArg(zt::LowerCase(m->GetInputArgText(0, scratch)));
}

void CompareStr(TvxVirtualMachine* m) {
  m->ReturnOutputArg(zt::CompareStr(Arg(m, 0), Arg(m, 1)));
}

void CompareText(TvxVirtualMachine* m) {
  m->ReturnOutputArg(zt::CompareText(Arg(m, 0), Arg(m, 1)));
}

void AnsiUpperCase(TvxVirtualMachine* m) {
  m->ReturnOutputArg(zt::AnsiUpperCase(Arg(m, 0)));
}

void AnsiLowerCase(TvxVirtualMachine* m) {
  m->ReturnOutputArg(zt::AnsiLowerCase(Arg(m, 0)));
}

void AnsiCompareStr(TvxVirtualMachine* m) {
  m->ReturnOutputArg(zt::AnsiCompareStr(Arg(m, 0), Arg(m, 1)));
}

void AnsiCompareText(TvxVirtualMachine* m) {
  m->ReturnOutputArg(zt::AnsiCompareText(Arg(m, 0), Arg(m, 1)));
}

void Trim(TvxVirtualMachine* m) {
  QString scratch;
  m->ReturnOutputArg(zt::Trim(m->GetInputArgText(0, scratch)));
}

void TrimLeft(TvxVirtualMachine* m) {
  QString scratch;
  m->ReturnOutputArg(zt::TrimLeft(m->GetInputArgText(0, scratch)));
}

void TrimRight(TvxVirtualMachine* m) {
  QString scratch;
  m->ReturnOutputArg(zt::TrimRight(m->GetInputArgText(0, scratch)));
}

void IsValidIdent(TvxVirtualMachine* m) {
  m->ReturnOutputArg(zt::IsValidIdent(Arg(m, 0)));
}

void Copy(TvxVirtualMachine* m) {
  QString scratch;
  const QString& s = m->GetInputArgText(0, scratch);
  const int index = m->GetInputArgAsInteger(1);
  if (m->InputArgCount() < 3)
    m->ReturnOutputArg(zt::Copy(s, index));
  else
    m->ReturnOutputArg(zt::Copy(s, index, m->GetInputArgAsInteger(2)));
}

void Delete(TvxVirtualMachine* m) {
  const int index = m->GetInputArgAsInteger(1);
  const int count = m->GetInputArgAsInteger(2);
  QString s = TakeVariableText(m, 0);
  zt::Delete(s, index, count);
  m->SetInputArg(0, Variant(std::move(s)));
}

// The text inserted is read before the variable's is taken: it may be that very variable.
void Insert(TvxVirtualMachine* m) {
  const QString source = Arg(m, 0);
  const int index = m->GetInputArgAsInteger(2);
  QString dest = TakeVariableText(m, 1);
  zt::Insert(source, dest, index);
  m->SetInputArg(1, Variant(std::move(dest)));
}

void Pos(TvxVirtualMachine* m) {
  QString scratchSub, scratchText;
  m->ReturnOutputArg(
      zt::Pos(m->GetInputArgText(0, scratchSub), m->GetInputArgText(1, scratchText)));
}

void Length(TvxVirtualMachine* m) {
  m->ReturnOutputArg(VarLength(m->GetInputArgRef(0)));
}

void VarToStr(TvxVirtualMachine* m) {
  m->ReturnOutputArg(Arg(m, 0));
}

void Chr(TvxVirtualMachine* m) {
  const auto code = static_cast<char16_t>(m->GetInputArgAsInteger(0) & 0xFFFF);
  m->ReturnOutputArg(CharacterText(code));
}

// The argument is read where it lies: a text's first code unit needs no copy of the text.
void Ord(TvxVirtualMachine* m) {
  const Variant& value = m->GetInputArgRef(0);
  std::int64_t result = 0;
  if (value.IsWideString()) {
    const QString& text = value.AsWideStringUnchecked();
    result = text.isEmpty() ? 0 : text.at(0).unicode();
  } else if (VariantIsOrdinal(value)) {
    result = VariantToInt64(value);
  } else if (VariantIsString(value)) {
    const QString text = VariantToString(value);
    result = text.isEmpty() ? 0 : text.at(0).unicode();
  }
  m->ReturnOutputArg(Variant::FromInt64(result));
}

}  // namespace zt::general
