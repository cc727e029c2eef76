#include "engine/compiler/Script.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/scripter/Scripter.h"
#include "engine/values/ClassRegistry.h"
#include "engine/values/DefaultInstances.h"
#include "engine/values/EngineErrors.h"
#include "engine/values/ScriptValues.h"
#include "languages/DispatchObjects.h"
#include "languages/GeneralRoutines.h"
#include "platform/rtl/Exception.h"

#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace zt {

namespace general {

void Beep(TvxVirtualMachine*) {
  std::fputc('\a', stderr);
  std::fflush(stderr);
}

void ShowMessage(TvxVirtualMachine* m) {
  m->ShowMessage(m->GetInputArgAsString(0));
}

void InputQuery(TvxVirtualMachine* m) {
  QString value = m->GetInputArgAsString(2);
  const bool confirmed = m->InputQuery(m->GetInputArgAsString(0), m->GetInputArgAsString(1), value);
  m->ReturnOutputArg(confirmed);
  m->SetInputArg(2, value);
}

void Raise(TvxVirtualMachine* m) {
  RaiseRuntimeError(m->GetInputArgAsString(0));
}

// No system registry of automation servers here: the host registers the class strings.
void CreateOleObject(TvxVirtualMachine* m) {
  m->ReturnOutputArg(zt::CreateOleObject(m->GetInputArgAsString(0)));
}

void GetActiveOleObject(TvxVirtualMachine* m) {
  m->ReturnOutputArg(zt::GetActiveOleObject(m->GetInputArgAsString(0)));
}

void Machine(TvxVirtualMachine* m) {
  m->ReturnOutputArg(ObjectToVariant(m));
}

void Scripter(TvxVirtualMachine* m) {
  m->ReturnOutputArg(ObjectToVariant(m->Scripter()));
}

// An answer, never an error: "if Assigned(o) then o.Free" is how scripts guard a reference
// that may be stale, so a freed object (or a number that names no live object) is not assigned.
void Assigned(TvxVirtualMachine* m) {
  bool assigned = false;
  try {
    assigned = VariantToObject(m->GetInputArg(0)) != nullptr;
  } catch (const Exception&) {
    // No live object there, or a value that reads as no reference at all (an array, a text
    // that is no number).
  }
  m->ReturnOutputArg(assigned);
}

// Native nesting levels one interpreted text is worth (see Interpret): at most 1000 / 50 = 20
// interpreted texts inside each other, whose compiles and runs fit the native stack with room
// to spare even in a sanitized build.
constexpr int kInterpretNestingWeight = 50;
// Interpreted texts running inside each other on this thread.
thread_local int InterpretDepth = 0;

// The text runs inside the running machine, in the frame of the routine that calls Interpret:
// it sees that routine's variables and the unit's globals and routines, and what it assigns to
// them stays assigned.
void Interpret(TvxVirtualMachine* m) {
  QString text = m->GetInputArgAsString(0);
  // Interpreted text that interprets text (a script running a copy of itself) nests natively
  // through the compiler and the run loops of every level. Each level counts as many run levels
  // of the calling machine, so such a chain ends in "Stack overflow" like a runaway recursion.
  if (m->DebugStackLevel() + (InterpretDepth + 1) * kInterpretNestingWeight >=
      TvxVirtualMachine::kMaxRunDepth)
    throw Exception(QStringLiteral("Stack overflow"));
  struct TDepth {
    TDepth() { ++InterpretDepth; }
    ~TDepth() { --InterpretDepth; }
    TDepth(const TDepth&) = delete;
    TDepth& operator=(const TDepth&) = delete;
  } depth;
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  m->InProcessExecute(text);
}

void Chdir(TvxVirtualMachine* m) {
  const QByteArray path = m->GetInputArgAsString(0).toUtf8();
  if (::chdir(path.constData()) != 0)
    throw EInOutError(QString::fromLocal8Bit(std::strerror(errno)));
}

void LastExceptionMessage(TvxVirtualMachine* m) {
  m->ReturnOutputArg(m->LastExceptionMessage());
}

void LastExceptionHelpContext(TvxVirtualMachine* m) {
  m->ReturnOutputArg(m->LastExceptionHelpContext());
}

void LastExceptionClassName(TvxVirtualMachine* m) {
  m->ReturnOutputArg(m->LastExceptionClassName());
}

void LastExceptionLine(TvxVirtualMachine* m) {
  m->ReturnOutputArg(m->LastExceptionLine());
}

void LastExceptionCol(TvxVirtualMachine* m) {
  m->ReturnOutputArg(m->LastExceptionCol());
}

void ObjectCreate(TvxVirtualMachine* m) {
  TvxClass* entry = m->CurrentClass();
  TClass hostClass = entry ? entry->ClassRef : nullptr;
  // Only a class's own virtual constructor builds a complete object; an abstract class (or a
  // class without one) is refused rather than handed out half made.
  if (!hostClass || hostClass->IsAbstract())
    RaiseRuntimeError(QStringLiteral("Cannot create an instance of class %1")
                          .arg(entry ? entry->Name : QStringLiteral("nil")));
  m->ReturnOutputArg(ObjectToVariant(hostClass->Factory(nullptr)));
}

void ObjectFree(TvxVirtualMachine* m) {
  TObject* object = m->CurrentObject();
  if (!object) return;
  // Freeing goes through the live-object table, and never frees the engine objects the running
  // script stands on: either would leave the process with dangling memory instead of an error.
  if (!IsLiveObject(object)) RaiseRuntimeError(QStringLiteral("Invalid object reference"));
  TvxCustomScripter* scripter = m->Scripter();
  const bool engineObject = object == m || object == scripter || object == m->Script() ||
                            (scripter && scripter->DefaultInstances().IndexOfInstance(object) >= 0);
  if (engineObject)
    RaiseRuntimeError(QStringLiteral("Cannot free an object the running script depends on"));
  TObject::Free(object);
}

}  // namespace general
}  // namespace zt
