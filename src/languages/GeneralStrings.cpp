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
  m->ReturnOutputArg(zt::Trim(Arg(m, 0)));
}

void TrimLeft(TvxVirtualMachine* m) {
  m->ReturnOutputArg(zt::TrimLeft(Arg(m, 0)));
}

void TrimRight(TvxVirtualMachine* m) {
  m->ReturnOutputArg(zt::TrimRight(Arg(m, 0)));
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
  QString s = Arg(m, 0);
  zt::Delete(s, m->GetInputArgAsInteger(1), m->GetInputArgAsInteger(2));
  m->SetInputArg(0, s);
}

void Insert(TvxVirtualMachine* m) {
  QString dest = Arg(m, 1);
  zt::Insert(Arg(m, 0), dest, m->GetInputArgAsInteger(2));
  m->SetInputArg(1, dest);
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
