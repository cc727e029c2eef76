// Handlers of the instructions that call script and host routines, reach objects late-bound,
// check class casts and run try blocks.
#include "engine/machine/ExternalDispatch.h"
#include "engine/machine/MachineUnit.h"
#include "engine/machine/ScriptFieldSites.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/values/ClassRegistry.h"
#include "engine/values/EngineErrors.h"
#include "engine/values/RecordWrapper.h"
#include "engine/values/ScriptValues.h"
#include "engine/values/ScripterServices.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/LiveObjectRemovals.h"

#include <algorithm>

namespace zt {

namespace {

// The ways of each set of the late-bound accesses' findings by object (see LateBoundMembersOf).
constexpr std::size_t kLateBoundWays = 4;

}  // namespace

void TvxVirtualMachine::DoCall(TSimplifiedCode& c) {
  TSimplifiedCode* prepare = c.Target();
  if (!prepare || prepare->OpCode != inPrepare)
    RuntimeError(
        QStringLiteral("Invalid subroutine call. Entry point should be a \"Prepare\" instruction"));
  if (NestingDepth() >= kMaxRunDepth || NativeStackBelow(FStackFloor)) RaiseStackOverflow();
  FCurrentInstruction = prepare;
  FOutputBase = FStackTop + prepare->vInteger;
  RunInstructions(c.vByte);
  Pop(c.vByte);
}

void TvxVirtualMachine::TakeStackInstance(const Variant& instance) {
  // Interfaces (automation objects, record wrappers held as interfaces) convert to nil and are
  // reached through FCurrentOleObject. A number that names no live object is refused here: the
  // conversion raises rather than handing the routine a forged object.
  if (!instance.IsInt64() || instance.AsInt64Unchecked() == 0) {
    FCurrentObject = VariantToObject(instance);
    return;
  }
  const std::int64_t address = instance.AsInt64Unchecked();
  const std::uint64_t serial = instance.ObjectSerial();
  const std::uint64_t removals = LiveObjectRemovalsInline();
  // A set of two places, the last found first: a loop that calls members of a few objects in
  // turn keeps them all, also when two of them fall in one set. The set comes from the object's
  // serial number, which a program gives the same objects in every run, rather than from its
  // address, which differs from run to run, so that which objects share a set (and how fast such
  // a loop runs) does not change by chance. (A reference without a serial is placed by its
  // address, mixed first, since objects of one size lie at strides of many words.)
  // The set is the product's top bits, which spread keys at any steady stride (objects made one
  // after another, a few serial numbers apart) most evenly; lower bits of it bunch some strides.
  const std::uint64_t key = serial != 0 ? serial : static_cast<std::uint64_t>(address) >> 4;
  static_assert(std::tuple_size_v<decltype(FRecentInstances)> == 8, "four sets of two");
  const std::size_t set = (key * 0x9E3779B97F4A7C15u >> 62) * 2;
  TInstanceCache& recent = FRecentInstances[set];
  TInstanceCache& other = FRecentInstances[set + 1];
  auto isFound = [&](const TInstanceCache& kept) {
    return kept.Object && kept.Address == address && kept.Serial == serial &&
           kept.Removals == removals;
  };
  if (isFound(recent)) {
    FCurrentObject = recent.Object;
  } else if (isFound(other)) {
    FCurrentObject = other.Object;
    std::swap(recent, other);
  } else {
    FCurrentObject = VariantToObject(instance);
    other = recent;
    recent = {address, serial, removals, FCurrentObject};
  }
  FInstanceCache = {address, serial, removals, FCurrentObject};
}

void TvxVirtualMachine::RaiseMissingRoutine(const TSimplifiedCode& c) {
  if (c.vSmallInt == 1) RuntimeError(QStringLiteral("Method '%1' was not defined").arg(c.vString));
  if (c.vByte == 255 || c.vSave2 % 4 == 2)
    RuntimeError(QStringLiteral("Property '%1' cannot be written").arg(c.vString));
  RuntimeError(QStringLiteral("Property '%1' cannot be readed").arg(c.vString));
}

// ---- try blocks -------------------------------------------------------------------------------

namespace {

// Nesting levels a finally part may add on the way out of a depth error: enough to call a
// clean-up routine that has a try statement of its own, too few for a routine that recurses in
// its finally part ("try P finally P end") to start the whole recursion again at every level,
// which doubles the work per level and never ends; such a finally part now costs a few calls
// per level.
constexpr int kFinallyDepthReserve = 2;

// The run went too deep ("Stack overflow"), raised here or reported by an inner frame. Kept out
// of the try statement's handler, whose frame is on the native stack once per nesting level.
[[gnu::noinline]] bool IsDepthError(const Exception& e) {
  static const QString kText = QStringLiteral("Stack overflow");
  if (const auto* reported = dynamic_cast<const EvxScripterRuntime*>(&e))
    return reported->OriginalMessage().contains(kText + QStringLiteral(" when evaluating"));
  return e.Message() == kText;
}

}  // namespace

void TvxVirtualMachine::DoTryFinally(TSimplifiedCode& c) {
  TSimplifiedCode* const finallyPart = c.Target();
  TSimplifiedCode* const after = c.vPointer2;
  // A block inside another one gives the outer block's bound back when it ends, so that a paused
  // machine still sees where the outer part stops.
  TSimplifiedCode* const outerStop = FStopInstruction;
  const TNesting nesting(*this);
  const int stackTop = FStackTop;
  auto runFinallyPart = [&] {
    FNextInstruction = FCurrentInstruction = finallyPart;
    FStopInstruction = after;
    RunLoop(after, nullptr);
    FStopInstruction = outerStop;
  };
  // On the way out of an error the finally part runs once and the error goes on, with the
  // position of the instruction that raised it. After a depth error the part runs as if close
  // to the deepest nesting, with kFinallyDepthReserve levels of its own. A halted run ends
  // without running any more instructions, finally parts included: otherwise a finally part
  // that calls routines (or loops) would keep a stopped script running.
  auto runFinallyPartOnError = [&](bool depthError) __attribute__((noinline)) {
    FStopInstruction = outerStop;
    FStackTop = stackTop;
    if (FHalted) return;
    TSimplifiedCode* const failed = FCurrentInstruction;
    const int depth = FNestingDepth;
    if (depthError)
      FNestingDepth = std::max(depth, kMaxRunDepth - kFinallyDepthReserve - FInlineCount);
    try {
      runFinallyPart();
    } catch (...) {
      FNestingDepth = depth;
      FStopInstruction = outerStop;
      throw;  // the finally part's own error replaces the first one
    }
    FNestingDepth = depth;
    FCurrentInstruction = failed;
  };
  FCurrentInstruction = FNextInstruction;
  FStopInstruction = finallyPart;
  try {
    RunLoop(finallyPart, nullptr);
  } catch (const Exception& e) {
    const bool depthError = IsDepthError(e);
    RecordException(e, true);
    runFinallyPartOnError(depthError);
    throw;
  } catch (...) {
    runFinallyPartOnError(false);
    throw;
  }
  FStopInstruction = outerStop;
  const bool exited = FCurrentInstruction == nullptr;
  FLastExceptionMessage.clear();
  FLastExceptionClassName.clear();
  FLastExceptionHelpContext = 0;
  FLastExceptionLine = 0;
  FLastExceptionCol = 0;
  if (!FHalted) runFinallyPart();
  if (exited) FNextInstruction = nullptr;
}

void TvxVirtualMachine::DoTryExcept(TSimplifiedCode& c) {
  TSimplifiedCode* const exceptPart = c.Target();
  TSimplifiedCode* const after = c.vPointer2;
  TSimplifiedCode* const outerStop = FStopInstruction;
  const TNesting nesting(*this);
  const int stackTop = FStackTop;
  ++FInTryExcept;
  FCurrentInstruction = FNextInstruction;
  FStopInstruction = exceptPart;
  bool failed = false;
  try {
    RunLoop(exceptPart, after);
  } catch (const Exception& e) {
    failed = true;
    --FInTryExcept;
    RecordException(e, true);
  } catch (...) {
    --FInTryExcept;
    FStopInstruction = outerStop;
    throw;
  }
  if (failed) {
    FStackTop = stackTop;
    if (StopsBeforeExceptPart()) {
      FStopInstruction = outerStop;
      return;
    }
    // The except part runs outside the handler above, so that an error it raises simply
    // replaces the first one.
    FNextInstruction = FCurrentInstruction = exceptPart;
    FStopInstruction = after;
    RunLoop(after, nullptr);
    FStopInstruction = outerStop;
    return;
  }
  --FInTryExcept;
  FStopInstruction = outerStop;
  FNextInstruction = FCurrentInstruction == nullptr ? nullptr : after;
}

// ---- objects ----------------------------------------------------------------------------------

void TvxVirtualMachine::DoCastClass(TSimplifiedCode& c) {
  auto* entry = static_cast<TvxClass*>(c.vPointer);
  if (!entry) {
    entry = FScripter ? FScripter->ClassByName(c.vString) : nullptr;
    if (!entry)
      FUnit->RuntimeError(
          QStringLiteral("Invalid type cast. Class '%1' is not valid").arg(c.vString) +
          FUnit->SourcePositionText(&c));
    c.vPointer = entry;
  }
  TObject* object = VariantToObject(Top().Deref());
  if (!object)
    FUnit->RuntimeError(QStringLiteral("Invalid object to type cast (nil)") +
                        FUnit->SourcePositionText(&c));
  if (!entry->ClassRef || !object->InheritsFrom(entry->ClassRef))
    FUnit->RuntimeError(QStringLiteral("Object is not of expected class '%1'").arg(entry->Name) +
                        FUnit->SourcePositionText(&c));
}

void TvxVirtualMachine::DoWithObject(TSimplifiedCode& c) {
  TObject* object = VariantToObject(Local(c.vInteger).Deref());
  TSimplifiedCode* next = c.Next;
  if (!next) return;
  // Without an object the following call would take a stack value as its instance.
  if (!object) {
    const bool method = next->OpCode == inCallProc && next->vSmallInt == 1;
    RuntimeError((method ? QStringLiteral("Object or Record required to access method: '%1'")
                         : QStringLiteral("Object or Record required to access property: '%1'"))
                     .arg(next->vString) +
                 (FScript ? FUnit->SourcePositionText(next) : QString()));
  }
  next->vPointer = object;
}

// ---- late-bound access ------------------------------------------------------------------------

// Inline: every late-bound access asks it first, and the answer is one test.
inline bool TvxVirtualMachine::TakeLateBoundInstance() {
  return FCurrentObject != nullptr;
}

TvxClass* TvxVirtualMachine::LateBoundClassOf(TObject* object, const QString& scriptClassName) {
  if (scriptClassName.isEmpty()) {
    TvxClass* known = FScripter->ClassByName(object->ClassName());
    if (known && known->ClassRef) return known;
  }
  return FScripter->Classes().AutoDefineClass(object->ClassType(), scriptClassName);
}

TvxVirtualMachine::TLateBoundMembers TvxVirtualMachine::LateBoundMembersOf(TObject* object) {
  const TSimplifiedCode* const c = FCurrentInstruction;
  const QString& name = c->vString;
  auto membersOf = [&](TvxClass* entry) {
    return TLateBoundMembers{entry, entry ? entry->PropertyByName(name) : nullptr,
                             entry ? entry->MethodByName(name) : nullptr};
  };
  if (!FScripter) return {};
  const std::uint64_t serial = object->ObjectSerial();
  // Placed by site and object, four to a set, so that sites that meet a few objects in turn keep
  // them all (with two, three of them falling in one set took each other's place in turn).
  const std::uintptr_t mixed = ((reinterpret_cast<std::uintptr_t>(c) >> 4) ^ serial) * 0x9E3779B1u;
  const std::size_t set =
      (mixed >> 16) % (FPastStack.LateBoundObjects.size() / kLateBoundWays) * kLateBoundWays;
  auto isMet = [&](const TLateBoundObject& kept) {
    return kept.Site == c && kept.Serial == serial &&
           kept.Generation == ClassRegistryGeneration() &&
           kept.Name.constData() == name.constData() && kept.Name.size() == name.size();
  };
  for (std::size_t way = set; way < set + kLateBoundWays; ++way)
    if (isMet(FPastStack.LateBoundObjects[way])) return FPastStack.LateBoundObjects[way].Members;
  // What follows may write the caches: the machine clears them as it goes.
  FLateBoundMet = true;
  const TClass hostClass = object->ClassType();
  const QString& scriptClassName = ScriptClassNameOf(object);
  auto remember = [&](const TLateBoundMembers& members) {
    // Objects of script classes are not kept one by one: their own methods and fields are kept
    // at the sites that reach them (for every object of a class), and what else is reached of
    // them (Free, mostly) meets a new object each time, whose place cost more to write than the
    // site's finding, which its class's objects share, costs to look up.
    if (!scriptClassName.isEmpty() || !ScriptClassLasts(object, scriptClassName)) return;
    // The one met longest ago (the set's last) makes room at the front.
    std::rotate(
        FPastStack.LateBoundObjects.begin() + static_cast<std::ptrdiff_t>(set),
        FPastStack.LateBoundObjects.begin() + static_cast<std::ptrdiff_t>(set + kLateBoundWays - 1),
        FPastStack.LateBoundObjects.begin() + static_cast<std::ptrdiff_t>(set + kLateBoundWays));
    TLateBoundObject& met = FPastStack.LateBoundObjects[set];
    if (met.Name.constData() != name.constData() || met.Name.size() != name.size()) met.Name = name;
    met.Site = c;
    met.Serial = serial;
    met.Generation = ClassRegistryGeneration();
    met.Members = members;
  };
  const auto key = reinterpret_cast<std::uintptr_t>(c) ^
                   (reinterpret_cast<std::uintptr_t>(hostClass) >> 4) ^
                   (static_cast<std::uintptr_t>(scriptClassName.size()) << 3);
  const std::size_t sites = ((key >> 3) ^ (key >> 9)) % (FPastStack.LateBoundSites.size() / 2) * 2;
  const std::uint32_t generation = ClassRegistryGeneration();
  auto matches = [&](const TLateBoundSite& kept) {
    return kept.Site == c && kept.Generation == generation && kept.HostClass == hostClass &&
           kept.Name.constData() == name.constData() && kept.Name.size() == name.size() &&
           ((kept.ScriptClassName.constData() == scriptClassName.constData() &&
             kept.ScriptClassName.size() == scriptClassName.size()) ||
            kept.ScriptClassName == scriptClassName);
  };
  if (matches(FPastStack.LateBoundSites[sites])) {
    remember(FPastStack.LateBoundSites[sites].Members);
    return FPastStack.LateBoundSites[sites].Members;
  }
  if (matches(FPastStack.LateBoundSites[sites + 1])) {
    std::swap(FPastStack.LateBoundSites[sites], FPastStack.LateBoundSites[sites + 1]);
    remember(FPastStack.LateBoundSites[sites].Members);
    return FPastStack.LateBoundSites[sites].Members;
  }
  // A record's entry is its record type's, which the class of its wrapper does not tell.
  if (auto* wrapper = ObjectAs<TGenericRecordWrapper>(object))
    return membersOf(FScripter->Classes().AutoDefineClass(hostClass, wrapper->RecordTypeName()));
  const TLateBoundMembers found = membersOf(LateBoundClassOf(object, scriptClassName));
  // Kept with the registry's state after the look-up, which may have defined the class. Until the
  // registry changes it would give the same entry again; only its restamping of the entry's
  // library context, which nothing reads, is left to the first access.
  std::swap(FPastStack.LateBoundSites[sites], FPastStack.LateBoundSites[sites + 1]);
  FPastStack.LateBoundSites[sites] = {
      c, name, hostClass, scriptClassName, ClassRegistryGeneration(), found};
  remember(found);
  return found;
}

void TvxVirtualMachine::LateBoundError(const QString& format) {
  const QString name = FCurrentInstruction ? FCurrentInstruction->vString : QString();
  RuntimeError(format.arg(name) +
               (FScript ? FUnit->SourcePositionText(FCurrentInstruction) : QString()));
}

void TvxVirtualMachine::ReadMemberLateBound(TvxVirtualMachine*) {
  if (!TakeLateBoundInstance()) return ReadLateBoundWithoutInstance();
  // A known field first: any other site misses it in a comparison or two, less than the look-up
  // of a known method that a field's site would pay first otherwise.
  if (!AccessKnownScriptField(*this, false) && !CallKnownScriptMethod()) ReadLateBoundByName();
}

void TvxVirtualMachine::ReadLateBoundWithoutInstance() {
  if (DispatchLateBound(*this, TLateBoundAccess::Read)) return;
  LateBoundError(QStringLiteral("Object or Record required to access property: '%1'"));
}

void TvxVirtualMachine::ReadLateBoundByName() {
  if (CallKnownClassMethod()) return;
  const TLateBoundMembers members = LateBoundMembersOf(FCurrentObject);
  if (TvxProperty* property = members.Property) {
    if (FCurrentInstruction->vSmallInt == 1)
      LateBoundError(QStringLiteral("Property '%1' cannot be called as a method"));
    if (!property->Getter.Assigned())
      LateBoundError(QStringLiteral("Property '%1' cannot be readed"));
    property->Getter(this);
    if (FCurrentInstruction->vInteger1 > property->IndexCount)
      IndexLateBoundResult(property->IndexCount, FCurrentInstruction->vInteger1);
  } else if (TvxMethod* method = members.Method) {
    if (!method->Proc.Assigned()) LateBoundError(QStringLiteral("Method '%1' was not defined"));
    const TScriptMethodCall call = BeginScriptMethodCall();
    method->Proc(this);
    RememberScriptMethod(call);
  } else {
    LateBoundError(QStringLiteral("Unknown property or method: '%1'"));
  }
}

// The indexes a read gave beyond those its property takes select in the value the property gave,
// as they do after a compiled read of a class known beforehand: an element of an array, a
// character of a text, or what an object's default property gives ("LV.Items[0]"). The
// indexes lie from the array index base on and the result slot right above them.
void TvxVirtualMachine::IndexLateBoundResult(int usedIndexes, int givenIndexes) {
  const Variant value = OutputSlot().Deref();
  Variant element = ReadIndexed(value, FCurrentArrayIndexBase, usedIndexes + 1, givenIndexes);
  OutputSlot() = std::move(element);
}

void TvxVirtualMachine::WriteMemberLateBound(TvxVirtualMachine*) {
  if (!TakeLateBoundInstance()) {
    if (DispatchLateBound(*this, TLateBoundAccess::Write)) return;
    LateBoundError(QStringLiteral("Object or Record required to access property: '%1'"));
  }
  if (AccessKnownScriptField(*this, true)) return;
  const TLateBoundMembers members = LateBoundMembersOf(FCurrentObject);
  if (TvxProperty* property = members.Property) {
    if (!property->Setter.Assigned())
      LateBoundError(QStringLiteral("Property '%1' cannot be written"));
    property->Setter(this);
  } else if (members.Method) {
    LateBoundError(QStringLiteral("Assign to method '%1' is not allowed"));
  } else {
    LateBoundError(QStringLiteral("Unknown property: '%1'"));
  }
}

void TvxVirtualMachine::CallMethodLateBound(TvxVirtualMachine*) {
  if (!TakeLateBoundInstance()) return CallLateBoundWithoutInstance();
  if (!CallKnownScriptMethod()) CallLateBoundByName();
}

void TvxVirtualMachine::CallLateBoundWithoutInstance() {
  if (DispatchLateBound(*this, TLateBoundAccess::Call)) return;
  LateBoundError(QStringLiteral("Object or Record required to access method: '%1'"));
}

void TvxVirtualMachine::CallLateBoundByName() {
  if (CallKnownClassMethod()) return;
  // A record's methods are found under its record type, as when they are read without
  // parentheses; the wrapper class alone has none of them.
  const QString& name = FCurrentInstruction->vString;
  TvxMethod* method = LateBoundMembersOf(FCurrentObject).Method;
  if (!method) LateBoundError(QStringLiteral("Unknown method: '%1'"));
  if (!method->Proc.Assigned()) LateBoundError(QStringLiteral("Method '%1' was not defined"));
  const int passed = InputArgCount();
  const int most = method->ArgCount();
  const int least = most - method->DefArgCount;
  auto position = [&] {
    return FScript ? FUnit->SourcePositionText(FCurrentInstruction) : QString();
  };
  if (passed < least) {
    if (method->DefArgCount > 0)
      RuntimeError(QStringLiteral("Not enough actual parameters for method '%1'. Expected %2 to "
                                  "%3 parameters")
                       .arg(name)
                       .arg(least)
                       .arg(most) +
                   position());
    RuntimeError(
        QStringLiteral("Not enough actual parameters for method '%1'. Expected %2 parameters")
            .arg(name)
            .arg(most) +
        position());
  }
  if (passed > most)
    RuntimeError(QStringLiteral("Too many parameters for method '%1'. Expected %2 parameters")
                     .arg(name)
                     .arg(most) +
                 position());
  const TScriptMethodCall call = BeginScriptMethodCall();
  method->Proc(this);
  RememberScriptMethod(call);
}

}  // namespace zt
