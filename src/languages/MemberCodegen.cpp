// Member chains: every name in a body is resolved at compile time, in one fixed order, against
// variables, routines, with-objects, default instances and the class registry; an object whose
// class is known only at run time gets late-bound calls.
#include "engine/compiler/SymbolInfo.h"
#include "engine/parser/ParseTree.h"
#include "engine/parser/Parser.h"
#include "engine/scripter/Scripter.h"
#include "engine/values/ClassRegistry.h"
#include "languages/VxoPascalLanguage.h"

namespace zt {

// Working record for one name of a chain. SolveMemberAccess fills the context, ResolveElement sets
// Kind with the pointer that belongs to it, and the Emit methods read both. With ekProperty or
// ekMethod a null Property or Method is a valid state: it means the member is looked up by name at
// run time.
struct TvxVXOPascalScript::TElement {
  TNoTerminalNode* Node = nullptr;
  TNoTerminalNode* ElementNode = nullptr;
  TElementContext Context;
  TElementKind Kind = ekNone;
  TvxVariableInfo* Variable = nullptr;
  TvxRoutineInfo* Routine = nullptr;
  TvxProperty* Property = nullptr;
  TvxMethod* Method = nullptr;
  TvxClass* Class = nullptr;
  // Says where a call finds its object. -1 stands for the object supplied by the chain or by a
  // preceding inWithObject; 0 and above index the scripter's default instances; -2 and below index
  // this language object's own list as -2 - i, so its entry 0 is -2 and its entry 3 is -5.
  int Instance = -1;
  // The element is compiled as a value for the next element or the default property.
  bool ValueFlag = false;
  // Set by ApplyDefaultProperty. EmitMethodCall takes a non-null value as permission for indexes
  // and assignment after a method call, since these then belong to the property.
  TvxProperty* DefaultProperty = nullptr;

  const QString& Name() const { return Context.ElementName; }
  // An assignment target with nothing after the name except possibly indexes. Such a name is not
  // matched against script routines, and it may be declared implicitly.
  bool PlainTarget() const {
    return Context.Operation == doWrite && !Context.HasArgList && !Context.HasSubNode;
  }
};

namespace {

TNoTerminalNode* MemberChildOfRule(TNoTerminalNode* node, int rule) {
  // A null result covers both a missing node and a missing rule, so callers can treat either as an
  // absent list.
  if (!node) return nullptr;
  const int i = node->Nodes().IndexOf(rule);
  return i < 0 ? nullptr : node->Nodes().Items(i);
}

}  // namespace

// ---- argument and index context ---------------------------------------------------------------

void TvxVXOPascalScript::BeforeArgList(TNoTerminalNode* node) {
  // Sets aside the candidates of the enclosing list: in f(a, g(b)) the push of a must not be
  // settled by the signature of g. This happens for an empty list too, and AfterArgList pops it
  // equally without a condition.
  Codegen().PushVarListStack.push_back(std::move(Codegen().PushVarList));
  Codegen().PushVarList.clear();
  // AfterArgList tests the same count. Changing one condition without the other would unbalance
  // the three context stacks.
  if (node->Nodes().Count() > 0) {
    Codegen().ClassContext.push_back(Codegen().CurrentClass);
    Codegen().ClassRefContext.push_back(Codegen().IsClassReference);
    Codegen().MaskContext.push_back(Codegen().ByRefArgMask);
    Codegen().ByRefArgMask = 0;
  }
}

void TvxVXOPascalScript::AfterArgList(TNoTerminalNode* node) {
  if (node->Nodes().Count() > 0) {
    // The mask of the finished list is kept for the call about to be emitted, before the enclosing
    // list gets its own mask back. An empty list leaves the old value, which is not consulted
    // because the checks loop over zero arguments.
    Codegen().LastByRefArgMask = Codegen().ByRefArgMask;
    Codegen().ByRefArgMask = Codegen().MaskContext.back();
    Codegen().MaskContext.pop_back();
    // Names inside the arguments have changed the current class; the call itself still belongs to
    // the object in front of its name.
    Codegen().IsClassReference = Codegen().ClassRefContext.back();
    Codegen().ClassRefContext.pop_back();
    Codegen().CurrentClass = Codegen().ClassContext.back();
    Codegen().ClassContext.pop_back();
  }
  // Must precede the restore below, which overwrites PushVarList. The moved line numbers are what
  // ResolveByRefArguments later patches.
  Codegen().LastPushVarList = std::move(Codegen().PushVarList);
  Codegen().PushVarList = std::move(Codegen().PushVarListStack.back());
  Codegen().PushVarListStack.pop_back();
}

void TvxVXOPascalScript::BeforeIndexing(TNoTerminalNode* node) {
  if (node->Nodes().Count() == 0) return;
  Codegen().ClassContext.push_back(Codegen().CurrentClass);
  Codegen().ClassRefContext.push_back(Codegen().IsClassReference);
  // Index expressions are compiled between the arguments and the call, and names in them pass
  // through SolveMemberAccess, which clears LastPushVarList. Without this copy the call would lose
  // track of its by-reference candidates.
  Codegen().IndexPushVarContext.push_back(Codegen().LastPushVarList);
}

void TvxVXOPascalScript::AfterIndexing(TNoTerminalNode* node) {
  if (node->Nodes().Count() == 0) return;
  Codegen().LastPushVarList = std::move(Codegen().IndexPushVarContext.back());
  Codegen().IndexPushVarContext.pop_back();
  Codegen().IsClassReference = Codegen().ClassRefContext.back();
  Codegen().ClassRefContext.pop_back();
  Codegen().CurrentClass = Codegen().ClassContext.back();
  Codegen().ClassContext.pop_back();
}

// ---- resolution -------------------------------------------------------------------------------

namespace {
constexpr int kMaxCallArguments = 254;
}  // namespace

// Compiles one name of a chain once its arguments and indexes have been compiled: gather the
// context, resolve the name, emit its code, and leave the resulting class in
// Codegen().CurrentClass for the next name. In "a.b := 1" the name a has a following element, so
// it is read and sets the class; b then finds its property in that class and emits the write.
void TvxVXOPascalScript::SolveMemberAccess(TNoTerminalNode* node, TDataOperation operation) {
  TElement e;
  e.Node = node;
  e.ElementNode = node->ParentNode();
  TNoTerminalNode* argList = MemberChildOfRule(e.ElementNode, Rules().ArgList);
  TNoTerminalNode* indexing = MemberChildOfRule(e.ElementNode, Rules().Indexing);
  TElementContext& c = e.Context;
  c.ElementName = PopCompileStackAsString(stIdentifierList);
  c.ArgCount = argList ? argList->Nodes().Count() : 0;
  c.IdxCount = indexing ? indexing->Nodes().Count() : 0;
  // Calls and indexed accesses keep their count in one byte of the instruction, and 255 marks a
  // property write: a longer list would be cut to its low 8 bits and leave the stack unbalanced.
  if (c.ArgCount > kMaxCallArguments || c.IdxCount > kMaxCallArguments) {
    ReportCompileError(QStringLiteral("Too many arguments or indexes: at most %1 are allowed")
                           .arg(kMaxCallArguments),
                       ScanningPos());
    return;
  }
  // Empty parentheses count as a list although ArgCount is 0, so a name written with them is not
  // taken for a variable or a property.
  c.HasArgList = c.ArgCount > 0 || (argList && argList->TokenLenght() > 0 &&
                                    !argList->InputTokenView().trimmed().isEmpty());
  TNoTerminalNode* grandparent = e.ElementNode ? e.ElementNode->ParentNode() : nullptr;
  // A following element is nested in the one before it, so a parent of the same rule means that
  // this name continues a chain.
  c.HasUpnode = grandparent && grandparent->NoTerminalIndex() == e.ElementNode->NoTerminalIndex();
  // The code node is the last child when the chain ends here; any other last child is the next
  // element.
  c.HasSubNode =
      e.ElementNode && e.ElementNode->Nodes().Items(e.ElementNode->Nodes().Count() - 1) != node;
  c.Operation = operation;
  c.IsNewClause = e.ElementNode && e.ElementNode->NoTerminalIndex() == Rules().NewCall;
  // The first name starts without a class, so nothing left over from an earlier chain can affect
  // it. Later names depend on the value their predecessor left.
  if (!c.HasUpnode) {
    Codegen().CurrentClass = nullptr;
    Codegen().IsClassReference = false;
  }
  c.CurrentClass = Codegen().CurrentClass;

  bool resolved = ResolveElement(e);
  if (!resolved) {
    // The context is passed on before the name is given up. When RepeatChecking is set, resolution
    // runs once more, and since c refers to e.Context, changes made to it take part in the retry.
    DoUnknownElement(c);
    if (c.RepeatChecking) resolved = ResolveElement(e);
  }
  if (!resolved) {
    // Implicit declaration is limited to an assignment target that starts a chain, and to scripts
    // without the explicit option. Reading an unknown name is still an error.
    const bool explicitOnly = Scripter() && Scripter()->OptionExplicit();
    if (!explicitOnly && e.PlainTarget() && !c.HasUpnode) {
      e.Variable = DeclareScriptVariable(c.ElementName, -1, TvxArgumentModifier::moNone, false,
                                         node->ParentNode()->InputInitialPos());
      e.Kind = e.Variable ? ekVariable : ekNone;
    }
  }
  if (e.Kind == ekNone) {
    if (c.IsNewClause)
      ReportCompileError(QStringLiteral("Unknown class or create method not found in class: '%1'")
                             .arg(c.ElementName),
                         ScanningPos());
    else
      ReportUnknownElement(e);
    // The recorded pushes belong to this failed call and must not be patched by the signature of a
    // later one.
    Codegen().LastPushVarList.clear();
    return;
  }

  bool defaultApplies = false;
  if (e.Kind == ekVariable || e.Kind == ekProperty || e.Kind == ekMethod)
    defaultApplies = ApplyDefaultProperty(e);
  // A value is needed even inside an assignment when something follows: in "list[0] := x" with a
  // default property, list is read and the property is written.
  e.ValueFlag = c.HasSubNode || defaultApplies;

  switch (e.Kind) {
    case ekVariable:
      EmitVariableAccess(e);
      break;
    case ekProperty:
      EmitPropertyAccess(e, e.Property, c.IdxCount, e.Instance);
      break;
    case ekMethod:
      EmitMethodCall(e);
      break;
    case ekRoutine:
      EmitRoutineCall(e);
      break;
    case ekClassRef:
      // A class name followed by a member emits nothing itself; the member's call carries the
      // class index. Standing alone, the name is pushed as a value.
      if (c.HasSubNode) {
        Codegen().CurrentClass = e.Class;
        Codegen().IsClassReference = true;
      } else {
        TSimplifiedCode& code = Emit(inPushClass);
        code.vInteger = e.Class->Index();
        code.vString = c.ElementName;
      }
      break;
    case ekCast:
      // A cast emits no instruction of its own; it changes the class in which the next name is
      // looked up.
      Codegen().CurrentClass = e.Class;
      break;
    default:
      break;
  }
  Codegen().LastPushVarList.clear();

  if (defaultApplies) {
    TvxProperty* defaultProperty = e.DefaultProperty;
    // Pairs with the inSaveStackValue from ApplyDefaultProperty and must use the same count. For a
    // global list and "list[2] := x", with a default property of one index, the order is
    // inSaveStackValue 1, inPushGlobalVar, inLoadStackValue 1, then inCallProc with vByte 255 and
    // vInteger1 1.
    Emit(inLoadStackValue).vInteger = defaultProperty->IndexCount;
    TElement d = e;
    // The copy describes the default property as the last step: it is a value just when another
    // element follows, otherwise it takes the operation of the whole chain.
    d.ValueFlag = c.HasSubNode;
    d.Context.ElementName = defaultProperty->Name;
    Codegen().IsClassReference = false;
    EmitPropertyAccess(d, defaultProperty, defaultProperty->IndexCount, -1);
  }
}

// The first match wins, so the order of the steps defines which names hide others. A success may
// already have emitted code, as with inWithObject or the special names, so the method must not be
// run again after it has returned true.
bool TvxVXOPascalScript::ResolveElement(TElement& e) {
  if (e.Context.IsNewClause) return ResolveNewClause(e);
  const TElementContext& c = e.Context;
  const QString& name = c.ElementName;
  // 1. Variable.
  if (!c.HasArgList && !c.HasUpnode) {
    // Locals of the current routine hide globals of the same name.
    TvxVariableInfo* variable = FCurrentRoutine ? FCurrentRoutine->VariableByName(name) : nullptr;
    if (!variable) variable = ScriptInfo()->Globals().FindByName(name);
    if (variable) {
      e.Kind = ekVariable;
      e.Variable = variable;
      return true;
    }
  }
  // 2. Script routine.
  if (!c.HasUpnode && !e.PlainTarget()) {
    if (TvxRoutineInfo* routine = ScriptInfo()->RoutineByName(name)) {
      e.Kind = ekRoutine;
      e.Routine = routine;
      return true;
    }
  }
  // 3 and 4. Properties, then methods, of the with-objects, innermost first.
  if (!Codegen().CurrentClass && !c.HasUpnode) {
    // The kind of member is the outer loop: a property of an outer with-object is preferred to a
    // method of the same name in an inner one. With an argument list, the property pass is
    // skipped.
    for (const bool wantProperty : {true, false}) {
      if (wantProperty && c.HasArgList) continue;
      for (auto it = Codegen().WithVars.rbegin(); it != Codegen().WithVars.rend(); ++it) {
        TvxVariableInfo* with = *it;
        TvxClass* cls = with->DeclaredClass;
        // A with-variable declared without a class (silent compilation) has no members.
        if (!cls) continue;
        TvxProperty* property = wantProperty ? cls->PropertyByName(name) : nullptr;
        TvxMethod* method = wantProperty ? nullptr : cls->MethodByName(name);
        if (!property && !method) continue;
        // Emitted during resolution so that it comes directly before the member's call. Setting
        // the class here makes the emitters treat the name as a member of that object.
        TSimplifiedCode& code = Emit(inWithObject);
        code.vInteger = with->VarIndex();
        code.vString = with->VarName;
        Codegen().CurrentClass = cls;
        e.Instance = -1;
        e.Kind = property ? ekProperty : ekMethod;
        e.Property = property;
        e.Method = method;
        return true;
      }
    }
  }
  // 5 and 6. Properties and methods: default instances, late binding, or the current class.
  if (!Codegen().CurrentClass) {
    // A name that continues a chain whose predecessor left no class is not searched for among
    // default instances; it ends in the "Object required" message.
    if (!c.HasUpnode) {
      TvxProperty* property = nullptr;
      TvxMethod* method = nullptr;
      if (!c.HasArgList) {
        int i = DefaultInstances().FindInstanceByPropertyName(name, property);
        if (i >= 0) {
          // Entries of this language object are tried before those of the scripter; the negative
          // numbering lets the same field tell the two lists apart.
          e.Kind = ekProperty, e.Property = property, e.Instance = -2 - i;
          return true;
        }
        i = Scripter()->DefaultInstances().FindInstanceByPropertyName(name, property);
        if (i >= 0) {
          e.Kind = ekProperty, e.Property = property, e.Instance = i;
          return true;
        }
      }
      int i = DefaultInstances().FindInstanceByMethodName(name, method);
      if (i >= 0) {
        e.Kind = ekMethod, e.Method = method, e.Instance = -2 - i;
        return true;
      }
      i = Scripter()->DefaultInstances().FindInstanceByMethodName(name, method);
      if (i >= 0) {
        e.Kind = ekMethod, e.Method = method, e.Instance = i;
        return true;
      }
    }
  } else if (Codegen().CurrentClass == UndefinedClass()) {
    // With the undefined class the name is accepted without a lookup, and Property and Method stay
    // null as the sign for a late-bound call. The syntax decides the kind: x.Foo is a property,
    // x.Foo(1) and x.Foo() are methods.
    e.Kind = c.HasArgList ? ekMethod : ekProperty;
    e.Instance = -1;
    return true;
  } else {
    if (!c.HasArgList) {
      // After a class name, class members are searched; after an object, the ordinary lookup
      // applies.
      TvxProperty* property = Codegen().IsClassReference
                                  ? Codegen().CurrentClass->ClassPropertyByName(name)
                                  : Codegen().CurrentClass->PropertyByName(name);
      if (property) {
        e.Kind = ekProperty, e.Property = property, e.Instance = -1;
        return true;
      }
    }
    TvxMethod* method = Codegen().IsClassReference ? Codegen().CurrentClass->ClassMethodByName(name)
                                                   : Codegen().CurrentClass->MethodByName(name);
    if (method) {
      e.Kind = ekMethod, e.Method = method, e.Instance = -1;
      return true;
    }
  }
  // 7 and 8. Class reference and class cast.
  if (!c.HasUpnode) {
    // A bare class name cannot be assigned to or executed, but it can lead to a member. A cast is
    // a class name with exactly one argument.
    const bool reference = !c.HasArgList && (c.HasSubNode || c.Operation == doRead);
    const bool cast = c.HasArgList && c.ArgCount == 1;
    if (reference || cast) {
      const int index = Scripter()->Classes().IndexOf(name);
      if (index >= 0) {
        e.Kind = reference ? ekClassRef : ekCast;
        e.Class = Scripter()->Classes().Items(index);
        return true;
      }
    }
  }
  // 9. Special names.
  if (!c.HasArgList && !c.HasSubNode && c.Operation != doWrite) {
    // Tried last, so a variable or routine named like one of these words takes precedence. Its
    // code is emitted here, which is why ekSpecial needs no case in SolveMemberAccess.
    if (SolveSpecialIdentifier(name.toUpper(), c.Operation)) {
      e.Kind = ekSpecial;
      return true;
    }
  }
  return false;
}

// "new" and a class name: the class method Create of that class, whose result is the new object.
bool TvxVXOPascalScript::ResolveNewClause(TElement& e) {
  // Returning false for an unknown class or a missing Create keeps the class name in the context,
  // where the error message needs it.
  const int index = Scripter()->Classes().IndexOf(e.Context.ElementName);
  if (index < 0) return false;
  TvxClass* cls = Scripter()->Classes().Items(index);
  TvxMethod* create = cls->ClassMethodByName(QStringLiteral("Create"));
  if (!create) return false;
  // Sets up the state that a written class name with a following element would have left, so
  // EmitMethodCall chooses inCallClassProc and applies its usual argument checks.
  Codegen().CurrentClass = cls;
  Codegen().IsClassReference = true;
  e.Context.ElementName = create->Name;
  e.Kind = ekMethod;
  e.Method = create;
  e.Instance = -1;
  return true;
}

// `names` spell the machine's constants True, False, Null, Unassigned and nil, in that order.
bool TvxVXOPascalScript::EmitScriptConstant(const QStringList& names, const QString& upperName) {
  // The position in the list becomes the operand: NULL at index 2 is emitted with vByte 2. A
  // reordered list would compile to different constants. The spellings must be upper case, because
  // the name arrives in upper case and is compared exactly.
  const int index = names.indexOf(upperName);
  if (index < 0) return false;
  TSimplifiedCode& code = Emit(inPushConst);
  code.vByte = static_cast<std::uint8_t>(index);
  code.vString = upperName;
  return true;
}

bool TvxVXOPascalScript::SolveSpecialIdentifier(const QString& upperName,
                                                TDataOperation operation) {
  if (operation == doRead) {
    static const QStringList constants = {QStringLiteral("TRUE"), QStringLiteral("FALSE"),
                                          QStringLiteral("NULL"), QStringLiteral("UNASSIGNED"),
                                          QStringLiteral("NIL")};
    return EmitScriptConstant(constants, upperName);
  }
  // The remaining words are statements, so used as a value they stay unknown. NOTHING is accepted
  // and emits no code.
  if (operation != doExec) return false;
  if (upperName == QLatin1String("EXIT")) {
    EmitExit();
  } else if (upperName == QLatin1String("BREAK")) {
    EmitBreakOrContinue(true);
  } else if (upperName == QLatin1String("CONTINUE")) {
    EmitBreakOrContinue(false);
  } else if (upperName == QLatin1String("ABORT")) {
    Emit(inAbort);
  } else if (upperName != QLatin1String("NOTHING")) {
    return false;
  }
  return true;
}

void TvxVXOPascalScript::ReportUnknownElement(const TElement& e) {
  // Within a chain the current class tells two failures apart: with a class the member is missing
  // from it, without one there is no object to search.
  const TElementContext& c = e.Context;
  QString message;
  if (c.HasUpnode) {
    if (c.HasArgList)
      message = Codegen().CurrentClass
                    ? QStringLiteral("Unknown member method: '%1'")
                    : QStringLiteral("Object required to access member method: '%1'");
    else
      message = Codegen().CurrentClass ? QStringLiteral("Unknown member identifier: '%1'")
                                       : QStringLiteral("Object required to access member: '%1'");
  } else {
    message = c.HasArgList ? QStringLiteral("Unknown method or routine: '%1'")
                           : QStringLiteral("Unknown identifier or variable is not declared: '%1'");
  }
  ReportCompileError(message.arg(c.ElementName), ScanningPos());
}

// Decides whether the written indexes belong to the default property of the element's object. If
// so, it emits the instruction that sets them aside, takes them off IdxCount, and records the
// property for the second access in SolveMemberAccess. It must run before the element's own code
// is emitted.
bool TvxVXOPascalScript::ApplyDefaultProperty(TElement& e) {
  TElementContext& c = e.Context;
  if (c.IdxCount == 0) return false;
  TvxClass* owner = nullptr;
  if (e.Kind == ekVariable) {
    owner = e.Variable->DeclaredClass;
  } else if (e.Kind == ekProperty && e.Property && e.Property->DataType == TvxTypeKind::tkClass) {
    // A property that takes all the written indexes itself passes none on. With one index of its
    // own and two written, one remains for the default property of its object.
    owner = e.Property->IndexCount >= c.IdxCount ? nullptr : e.Property->UpdateObjectInfo();
  } else if (e.Kind == ekMethod && e.Method) {
    owner = e.Method->UpdateObjectInfo();
  }
  if (!owner || !owner->DefaultProperty) return false;
  e.DefaultProperty = owner->DefaultProperty;
  const int count = e.DefaultProperty->IndexCount;
  TSimplifiedCode* last = LastInstruction();
  // The with-object hand-over must stay directly before the call it serves.
  if (last && last->OpCode == inWithObject) {
    // Detaching and relinking yields the order inSaveStackValue, inWithObject, call.
    TDetachedInstruction with = UnlinkLastInstruction();
    Emit(inSaveStackValue).vInteger = count;
    RelinkInstruction(std::move(with));
  } else {
    Emit(inSaveStackValue).vInteger = count;
  }
  // What remains is for the element itself: v[3] with a one-index default property leaves 0, so v
  // is pushed as a plain variable.
  c.IdxCount -= count;
  return true;
}

// ---- code of each kind ------------------------------------------------------------------------

bool TvxVXOPascalScript::ArgumentPosition(TNoTerminalNode* elementNode, int& argPos) const {
  // Recognizes an element that forms a whole argument. In f(x) the expression has the single child
  // x and the position is 0; in f(x + 1) it has three children and x cannot be passed by
  // reference. argPos is left untouched when the result is false.
  TNoTerminalNode* expression = elementNode ? elementNode->ParentNode() : nullptr;
  if (!expression || expression->NoTerminalIndex() != Rules().Expression ||
      expression->Nodes().Count() != 1)
    return false;
  TNoTerminalNode* argList = expression->ParentNode();
  if (!argList || argList->NoTerminalIndex() != Rules().ArgList) return false;
  for (int i = 0; i < argList->Nodes().Count(); ++i)
    if (argList->Nodes().Items(i) == expression) {
      argPos = i;
      return true;
    }
  return false;
}

namespace {

// A chain of one plain name: no arguments, indexes, cast or following element.
bool IsPlainName(TNoTerminalNode* element, int codeRule) {
  // The four parts are the name, argument list, indexes and code node. The text of the argument
  // list is tested as well as its children, so a name with empty parentheses is refused. A
  // following element would take the place of the code node.
  if (!element || element->Nodes().Count() != 4) return false;
  TNoTerminalNodes& parts = element->Nodes();
  return parts.Items(1)->Nodes().Count() == 0 && parts.Items(1)->InputToken().trimmed().isEmpty() &&
         parts.Items(2)->Nodes().Count() == 0 && parts.Items(3)->NoTerminalIndex() == codeRule &&
         parts.Items(3)->Nodes().Count() == 0;
}

}  // namespace

// The operand v of the assignment "v := v + e" or Basic's "v = v & e" (e a single operand that is
// not a number). The addition or concatenation then appends in place to v's text instead of copying
// it, which keeps a loop that builds a text piece by piece linear. Any other use of v inside e is
// evaluated before the addition, so it still sees the old value.
bool TvxVXOPascalScript::IsSelfAppend(const TElement& e) const {
  TNoTerminalNode* expression = e.ElementNode ? e.ElementNode->ParentNode() : nullptr;
  const TFrontEndRules& rules = Rules();
  if (!expression || expression->NoTerminalIndex() != rules.Expression) return false;
  TNoTerminalNodes& operands = expression->Nodes();
  // Exactly three children with this element first: "v + a + b" and "e + v" do not qualify.
  if (operands.Count() != 3 || operands.Items(0) != e.ElementNode) return false;
  if (operands.Items(1)->NoTerminalIndex() != rules.Operator) return false;
  const int rightRule = operands.Items(2)->NoTerminalIndex();
  if (rightRule == rules.Real || rightRule == rules.Hex || rightRule == rules.Operator)
    return false;
  // The shape of the tree is told first: reading the operator's text looks for remarks in it.
  TNoTerminalNode* assign = expression->ParentNode();
  if (!assign || assign->NoTerminalIndex() != rules.Assign || assign->Nodes().Count() != 2)
    return false;
  const QStringView op = operands.Items(1)->StrTokenView().trimmed();
  if (op != QLatin1String("+") && op != QLatin1String("&")) return false;
  TNoTerminalNode* target = assign->Nodes().Items(0);
  if (!IsPlainName(target, rules.DataRefCode) || !IsPlainName(e.ElementNode, rules.DataValCode))
    return false;
  // Names are compared without regard to case, so "S := s + x" qualifies.
  return target->Nodes().Items(0)->InputToken().compare(e.Name(), Qt::CaseInsensitive) == 0;
}

void TvxVXOPascalScript::EmitVariableAccess(TElement& e) {
  const TElementContext& c = e.Context;
  TvxVariableInfo* v = e.Variable;
  if (e.ValueFlag || c.Operation == doRead) {
    int argPos = -1;
    // The called routine is not resolved until after its arguments, so a lone variable is first
    // pushed by reference, with its position. The recorded line lets ResolveByRefArguments turn it
    // into a value push, and the mask bit proves to the call that this argument is a variable.
    const bool byRefCandidate = c.Operation == doRead && !e.ValueFlag && c.IdxCount == 0 &&
                                ArgumentPosition(e.ElementNode, argPos);
    TSimplifiedCode* code;
    if (byRefCandidate) {
      code = &Emit(v->Global ? inPushGlobalVarByRef : inPushVarByRef);
      code->vInteger2 = argPos;
      Codegen().PushVarList.push_back(CodeLine());
      Codegen().ByRefArgMask |= 1 << (argPos % 32);
    } else if (c.IdxCount == 0 && IsSelfAppend(e)) {
      // This push is not recorded in PushVarList, so no later call turns it back into a value
      // push.
      code = &Emit(v->Global ? inPushGlobalVarByRef : inPushVarByRef);
    } else if (c.IdxCount == 0) {
      code = &Emit(v->Global ? inPushGlobalVar : inPushVar);
    } else {
      code = &Emit(v->Global ? inPushGlobalIdxVar : inPushIdxVar);
      // The cast keeps the whole count because SolveMemberAccess has refused lists longer than
      // 254.
      code->vByte = static_cast<std::uint8_t>(c.IdxCount);
    }
    code->vInteger = v->VarIndex();
    code->vString = v->VarName;
    // Without a declared class, or when the scripter defers resolution, a following member is
    // compiled as a late-bound call and not checked here.
    const bool late = (Scripter() && Scripter()->DeferObjectResolution()) || !v->DeclaredClass;
    Codegen().CurrentClass = late ? UndefinedClass() : v->DeclaredClass;
    return;
  }
  // Reached just when nothing follows and no default property applies; "v.Run" reads v and leaves
  // the execution to Run.
  if (c.Operation == doExec) {
    ReportCompileError(
        QStringLiteral("Variable '%1' cannot be called as a function or routine").arg(v->VarName),
        ScanningPos());
    return;
  }
  if (c.Operation != doWrite) return;
  if (c.IdxCount == 0) {
    EmitStoreVariable(v, false);
    return;
  }
  // An indexed store into a var parameter has its own instruction, distinct from the one for other
  // locals.
  const TInstruction op = v->Global                                   ? inStoreGlobalIdxVar
                          : v->Modifier == TvxArgumentModifier::moVar ? inStoreIdxVarRef
                                                                      : inStoreIdxVar;
  TSimplifiedCode& code = Emit(op);
  code.vInteger = v->VarIndex();
  code.vByte = static_cast<std::uint8_t>(c.IdxCount);
  code.vString = v->VarName;
}

void TvxVXOPascalScript::EmitPropertyAccess(TElement& e, TvxProperty* property, int indexCount,
                                            int instance) {
  const TElementContext& c = e.Context;
  const QString& name = c.ElementName;
  const bool undefined = Codegen().CurrentClass == UndefinedClass();
  bool emitted = false;
  // The getter is used for reads and also for a write further along the chain: "a.Font.Size := 8"
  // reads Font and writes Size.
  if (e.ValueFlag || c.Operation != doWrite) {
    if (!e.ValueFlag && (c.Operation == doExec || c.Operation == doAddr) && !undefined) {
      ReportCompileError(QStringLiteral("Property '%1' cannot be called as a method").arg(name),
                         ScanningPos());
    } else if (property) {
      if (!property->Getter.Code) {
        ReportCompileError(FScheme.PropertyNotReadableText.arg(name), ScanningPos());
      } else if (property->IndexCount != indexCount) {
        ReportCompileError(
            QStringLiteral("Invalid array indexing for property '%1'. Expected %2 dimensions")
                .arg(name)
                .arg(property->IndexCount),
            ScanningPos());
      } else {
        TSimplifiedCode& code = Emit(Codegen().IsClassReference ? inCallClassProc : inCallProc);
        // The operand depends on the instruction: a class call carries the class index, an object
        // call the instance number described in TElement.
        code.vInteger = Codegen().IsClassReference ? property->vxClass()->Index() : instance;
        code.vByte = 0;
        EncodeGetterRef(property, code);
        code.vString = name;
        code.vInteger1 = indexCount;
        Codegen().CurrentClass = property->UpdateObjectInfo();
        emitted = true;
      }
    } else {
      TSimplifiedCode& code = Emit(inCallProc);
      code.vInteger = instance;
      code.vByte = 0;
      EncodeGetterRef(nullptr, code);
      code.vString = name;
      // A late-bound name used as a statement may be a method written without parentheses, so it
      // gets the same vSmallInt mark as EmitMethodCall sets. No result is pushed for it below.
      if (c.Operation == doExec && !e.ValueFlag)
        code.vSmallInt = 1;
      else
        code.vInteger1 = indexCount;
      Codegen().CurrentClass = UndefinedClass();
      emitted = true;
    }
  } else if (!property) {
    TSimplifiedCode& code = Emit(inCallProc);
    code.vInteger = instance;
    // On inCallProc, 255 marks a property write, which is why an argument count must stay below
    // it. The class form further down uses 1 for a write and 0 for a read.
    code.vByte = 255;
    EncodeSetterRef(nullptr, code);
    code.vString = name;
    code.vInteger1 = indexCount;
  } else if (!property->Setter.Code) {
    ReportCompileError(QStringLiteral("Property '%1' cannot be written").arg(name), ScanningPos());
  } else if (property->IndexCount != indexCount) {
    ReportCompileError(
        QStringLiteral("Invalid array indexing for property '%1'. Expected %2 dimensions")
            .arg(name)
            .arg(property->IndexCount),
        ScanningPos());
  } else {
    TSimplifiedCode& code = Emit(Codegen().IsClassReference ? inCallClassProc : inCallProc);
    code.vInteger = Codegen().IsClassReference ? property->vxClass()->Index() : instance;
    code.vByte = Codegen().IsClassReference ? 1 : 255;
    EncodeSetterRef(property, code);
    code.vString = name;
    code.vInteger1 = indexCount;
  }
  // Pushes the result when a getter call was really emitted and its value is wanted. After a
  // reported error there is no call whose result could be pushed.
  if (emitted && (e.ValueFlag || c.Operation == doRead)) Emit(inPushOutput);
  // A class reference covers one member; what follows works on the value that member returned.
  Codegen().IsClassReference = false;
}

void TvxVXOPascalScript::EmitMethodCall(TElement& e) {
  const TElementContext& c = e.Context;
  const QString& name = c.ElementName;
  TvxMethod* method = e.Method;
  const bool needValue = e.ValueFlag || c.Operation == doRead;
  const bool defaultApplies = e.DefaultProperty != nullptr;
  auto report = [&](const QString& message, int pos = -1) {
    ReportCompileError(message, pos < 0 ? ScanningPos() : pos);
  };
  bool emitted = false;
  if (method) {
    // Trailing defaults lower the minimum: 4 parameters with 1 default accept 3 or 4 arguments.
    const int minimum = method->ArgCount() - method->DefArgCount;
    if (method->ResultDataType == TvxTypeKind::tkNone && needValue) {
      report(QStringLiteral("Method '%1' not result any value").arg(name));
    } else if (c.HasSubNode && method->ResultDataType != TvxTypeKind::tkClass &&
               method->ResultDataType != TvxTypeKind::tkVariant) {
      report(QStringLiteral("Method '%1' not result an object").arg(name));
    } else if (!method->Proc.Code) {
      report(QStringLiteral("Method '%1' was not defined").arg(name));
    } else if (c.Operation == doWrite && !c.HasSubNode && !defaultApplies) {
      report(QStringLiteral("Assign to method '%1' is not allowed").arg(name));
    } else if (c.ArgCount < minimum) {
      if (method->DefArgCount > 0)
        report(QStringLiteral("Not enough actual parameters for method '%1'. Expected %2 to %3 "
                              "parameters")
                   .arg(name)
                   .arg(minimum)
                   .arg(method->ArgCount()));
      else
        report(QStringLiteral("Not enough actual parameters for method '%1'. Expected %2 "
                              "parameters")
                   .arg(name)
                   .arg(method->ArgCount()));
    } else if (c.ArgCount > method->ArgCount()) {
      report(QStringLiteral("Too many parameters for method '%1'. Expected %2 parameters")
                 .arg(name)
                 .arg(method->ArgCount()));
    } else {
      int missing = -1;
      // A by-reference parameter needs its bit in the mask of the finished list. For the second
      // parameter that is bit 1, value 2; f(a, b + 1) leaves it clear, and the error points at
      // that argument.
      for (int i = 0; i < c.ArgCount && missing < 0; ++i)
        if (method->IsByRefArg(i) && !(Codegen().LastByRefArgMask & (1 << (i % 32)))) missing = i;
      if (missing >= 0) {
        TNoTerminalNode* argList = MemberChildOfRule(e.ElementNode, Rules().ArgList);
        report(QStringLiteral("Method '%1' expects variable reference").arg(name),
               argList->Nodes().Items(missing)->InputInitialPos());
      } else {
        // With the signature known, the provisional pushes get their final instruction before the
        // call is added.
        ResolveByRefArguments(method, nullptr);
        TSimplifiedCode& code = Emit(Codegen().IsClassReference ? inCallClassProc : inCallProc);
        code.vInteger = Codegen().IsClassReference ? method->vxClass()->Index() : e.Instance;
        code.vByte = static_cast<std::uint8_t>(c.ArgCount);
        code.vSmallInt = 1;
        EncodeMethodRef(method, code);
        code.vString = name;
        Codegen().CurrentClass = method->UpdateObjectInfo();
        emitted = true;
      }
    }
  } else if (e.PlainTarget()) {
    report(QStringLiteral("Assign to method '%1' is not allowed").arg(name));
  } else {
    // A late-bound call has no signature to consult. ResolveByRefArguments is not run, so plain
    // variables stay pushed by reference and keep their argument position in vInteger2.
    TSimplifiedCode& code = Emit(inCallProc);
    code.vInteger = e.Instance;
    code.vByte = static_cast<std::uint8_t>(c.ArgCount);
    code.vSmallInt = 1;
    EncodeMethodRef(nullptr, code);
    code.vString = name;
    Codegen().CurrentClass = UndefinedClass();
    emitted = true;
  }
  if (c.IdxCount > 0 && !defaultApplies)
    report(QStringLiteral("Method indexation as an array is not supported"));
  // A call used as a statement emits no push, so its result does not stay on the stack.
  if (emitted && (c.HasSubNode || c.Operation == doRead || defaultApplies)) Emit(inPushOutput);
  Codegen().IsClassReference = false;
}

void TvxVXOPascalScript::EmitRoutineCall(TElement& e) {
  const TElementContext& c = e.Context;
  const QString& name = c.ElementName;
  TvxRoutineInfo* routine = e.Routine;
  // "f(1) := x" is refused, while "f(1).Size := x" reads the result of f and goes on.
  if (c.Operation == doWrite && c.HasArgList && !c.HasSubNode) {
    ReportCompileError(QStringLiteral("Assign to routine '%1' is not allowed").arg(name),
                       ScanningPos());
    return;
  }
  // Script routines have no default parameters here: the count must match exactly, unlike the
  // range that host methods accept.
  if (c.ArgCount < routine->ArgCount) {
    ReportCompileError(
        QStringLiteral("Not enough actual parameters for subroutine '%1'. Expected %2 parameters")
            .arg(name)
            .arg(routine->ArgCount),
        ScanningPos());
    return;
  }
  if (c.ArgCount > routine->ArgCount) {
    ReportCompileError(
        QStringLiteral("Too many parameters for subroutine '%1'. Expected %2 parameters")
            .arg(name)
            .arg(routine->ArgCount),
        ScanningPos());
    return;
  }
  for (int i = 0; i < c.ArgCount; ++i) {
    // Checked before anything is patched or emitted, so a refused call leaves its argument pushes
    // as they were.
    if (routine->IsByRefArg(i) && !(Codegen().LastByRefArgMask & (1 << (i % 32)))) {
      TNoTerminalNode* argList = MemberChildOfRule(e.ElementNode, Rules().ArgList);
      ReportCompileError(QStringLiteral("Subroutine '%1' expects variable reference").arg(name),
                         argList->Nodes().Items(i)->InputInitialPos());
      return;
    }
  }
  // A procedure leaves nothing in the result slot: its "value" would be whatever the call before
  // it left there. Refused as for host methods that return nothing.
  if ((c.HasSubNode || c.Operation == doRead) && !routine->IsFunction) {
    ReportCompileError(QStringLiteral("Method '%1' not result any value").arg(name), ScanningPos());
    return;
  }
  ResolveByRefArguments(nullptr, routine);
  TSimplifiedCode& code = Emit(inCall);
  code.vByte = static_cast<std::uint8_t>(c.ArgCount);
  code.vString = name;
  ReferenceLabel(name);
  if (c.IdxCount > 0) {
    ReportCompileError(QStringLiteral("Call indexation as an array is not supported"),
                       ScanningPos());
    return;
  }
  if (c.HasSubNode || c.Operation == doRead) Emit(inPushOutput);
}

void TvxVXOPascalScript::ResolveByRefArguments(const TvxMethod* method,
                                               const TvxRoutineInfo* routine) {
  // Settles the provisional pushes of the finished argument list against one signature, a host
  // method's or a script routine's; the caller passes null for the other. For f(a, b) with just
  // the second parameter by reference, the push of a becomes a value push and that of b stays.
  for (const int line : Codegen().LastPushVarList) {
    TSimplifiedCode& code = Code()[line];
    const int position = code.vInteger2;
    bool byRef = false;
    if (method) {
      byRef = method->IsByRefArg(position);
    } else if (routine && position < routine->ArgCount) {
      byRef = routine->Variables().Items(position)->Modifier == TvxArgumentModifier::moVar;
    }
    if (!byRef) code.OpCode = code.OpCode == inPushGlobalVarByRef ? inPushGlobalVar : inPushVar;
    // The position served just this decision and is cleared from the finished instruction.
    code.vInteger2 = 0;
  }
}

void TvxVXOPascalScript::AfterAsClass(TNoTerminalNode* node) {
  const QString name = node->InputToken();
  // The cast needs a value in front of it whose class is known or explicitly undefined; a null
  // class means there is no object.
  if (!Codegen().CurrentClass) {
    ReportCompileError(QStringLiteral("Object required to cast to '%1'").arg(name), ScanningPos());
    return;
  }
  const int index = Scripter()->Classes().IndexOf(name);
  TSimplifiedCode& code = Emit(inCastClass);
  code.vInteger = index;
  code.vString = name;
  // An unregistered class name is not an error at this point: the instruction carries index -1
  // along with the name, and the members after it are late-bound.
  Codegen().CurrentClass = index >= 0 ? Scripter()->Classes().Items(index) : UndefinedClass();
}

}  // namespace zt
