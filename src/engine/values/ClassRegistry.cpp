/*
 * Keeps the registry of classes, properties and methods that scripts can use. AddHostClass makes
 * an entry for a host class, and LinkAncestor registers the parent class and copies the ancestor's
 * members into the entry; members stored in an ancestor later are passed down by StoreProp and
 * StoreProc. UpdateObjectInfo resolves the class of a member on first need, and an entry defined
 * that way keeps a reference to the member, from which CheckLoaded can define it again. TvxClasses
 * owns the entries and finds them through a name index that is rebuilt when marked stale.
 */
#include "engine/values/ClassRegistry.h"

#include "engine/values/DefaultInstances.h"
#include "engine/values/EngineErrors.h"
#include "engine/values/InternalObject.h"
#include "engine/values/NameRules.h"
#include "engine/values/ScriptValues.h"
#include "engine/values/ScripterLibrary.h"
#include "engine/values/ScripterServices.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/PermanentText.h"
#include "platform/rtl/Rtti.h"

#include <algorithm>
#include <type_traits>

namespace zt {

ZT_DEFINE_CLASS(TvxClass, TObject)

namespace {

QString LibraryUnderRegistration(const TvxScripterServices* scripter) {
  return scripter ? scripter->LibraryNameUnderRegistration() : QString();
}

// A routine whose receiver was `from` now runs on `to` (members copied between entries keep
// routines bound to themselves or to their host component).
TGenericProc Rebound(TGenericProc proc, const void* from, void* to) {
  if (proc.Data == from) proc.Data = to;
  return proc;
}

}  // namespace

// ---- members ----------------------------------------------------------------------------------

template <class T>
int TvxMembers<T>::IndexOf(const QString& name) const {
  // Names that match without regard to case have the same length: most members are passed over
  // on that alone, which matters while a library defines its routines one by one, each looked
  // up first among those defined before it.
  const qsizetype size = name.size();
  // Runs from the end, so of several members with one name the one added last is found. AddProp
  // and AddProc can make such duplicates.
  for (int i = Count() - 1; i >= 0; --i) {
    const QString& own = FItems[static_cast<std::size_t>(i)]->Name;
    if (own.size() == size && SameText(own, name)) return i;
  }
  return -1;
}

template <class T>
T* TvxMembers<T>::ByName(const QString& name) const {
  const int i = IndexOf(name);
  return i >= 0 ? Items(i) : nullptr;
}

template <class T>
T* TvxMembers<T>::ClassMemberByName(const QString& name) const {
  // Goes from the end as IndexOf does, but steps over instance members, so a class member is found
  // even when an instance member of the same name was added after it.
  for (int i = Count() - 1; i >= 0; --i) {
    T* item = Items(i);
    bool isClassMember;
    // The flag is named differently in the two member types; if constexpr compiles just the branch
    // that fits T.
    if constexpr (std::is_same_v<T, TvxProperty>)
      isClassMember = item->IsClassProp;
    else
      isClassMember = item->IsClassMethod;
    if (isClassMember && SameText(item->Name, name)) return item;
  }
  return nullptr;
}

namespace {

// Finds an item recorded earlier by index and name. With trustIndex the index alone decides and
// the name is not compared; without it the name must match, and the index tells where the search
// starts.
template <class TList>
auto FindStoredIn(const TList& list, int count, int index, const QString& name, bool trustIndex)
    -> decltype(list[0]) {
  if (index >= 0 && index < count && (trustIndex || SameText(list[index]->Name, name)))
    return list[index];
  // A trusted index outside the list gives null instead of a search. An empty list must leave here
  // too, as the clamp below would otherwise get an upper bound of -1, under its lower one.
  if (trustIndex || count <= 0) return nullptr;
  // An index beyond the list (a stream from another registry, or a damaged one) starts the
  // search at the nearer end: walking out from the index itself would step through every number
  // up to it.
  const int start = std::clamp(index, 0, count - 1);
  // An index inside the list had its item tested above, so the start needs a test only when the
  // clamp moved it.
  if (start != index && SameText(list[start]->Name, name)) return list[start];
  // Walks outwards, the higher neighbour first. Index 2 in a list of 6 tries 2, then 3, 1, 4, 0
  // and 5. Index 9 in a list of 3 starts at 2 and goes on to 1 and 0. The loop ends once both
  // sides have left the list.
  for (int d = 1; start - d >= 0 || start + d < count; ++d) {
    if (start + d < count && SameText(list[start + d]->Name, name)) return list[start + d];
    if (start - d >= 0 && SameText(list[start - d]->Name, name)) return list[start - d];
  }
  return nullptr;
}

}  // namespace

template <class T>
T* TvxMembers<T>::FindStored(int index, const QString& name, bool trustIndex) const {
  return FindStoredIn(*this, Count(), index, name, trustIndex);
}

// Compares addresses, not names, so members that share a name each get their own index.
template <class T>
int TvxMembers<T>::IndexOfItem(const T* item) const {
  for (int i = 0; i < Count(); ++i)
    if (FItems[static_cast<std::size_t>(i)].get() == item) return i;
  return -1;
}

// The list takes ownership. The pointer returned stays good while the list grows, because the
// vector moves the unique_ptrs and not the members.
template <class T>
T* TvxMembers<T>::Append(std::unique_ptr<T> item) {
  FItems.push_back(std::move(item));
  NoteClassRegistryChange();
  return FItems.back().get();
}

// Destroys the member, so the pointer passed in is dead afterwards, and the members behind it move
// down by one index.
template <class T>
void TvxMembers<T>::Remove(T* item) {
  auto it = std::find_if(FItems.begin(), FItems.end(), [&](auto& p) { return p.get() == item; });
  if (it != FItems.end()) FItems.erase(it);
  NoteClassRegistryChange();
}

// The template bodies stand in this source file, so other units can link only against the
// instances made here; a further member type would need its own line.
template class TvxMembers<TvxProperty>;
template class TvxMembers<TvxMethod>;

// ---- properties -------------------------------------------------------------------------------

int TvxProperty::Index() const {
  return FOwner ? FOwner->Properties.IndexOfItem(this) : -1;
}

void TvxProperty::Assign(const TvxProperty& source) {
  Name = source.Name;
  DataType = source.DataType;
  // A getter bound to the source property is bound to this one, and one bound to the source's
  // component to this one's. Without that, a copy in a descendant would go on calling the
  // ancestor's property, even after that is destroyed.
  Getter = Rebound(Rebound(source.Getter, &source, this), source.Scripter, Scripter);
  Setter = Rebound(Rebound(source.Setter, &source, this), source.Scripter, Scripter);
  FPropertyClass = source.FPropertyClass;
  FVirtualClass = source.FVirtualClass;
  PropInfo = source.PropInfo;
  PropType = source.PropType;
  Value = source.Value;
  IsClassProp = source.IsClassProp;
  IndexCount = source.IndexCount;
}

// Resolves the class behind this property. Only object and variant properties have an answer; the
// other kinds give null.
TvxClass* TvxProperty::UpdateObjectInfo() {
  TvxClass* result = nullptr;
  if (DataType == TvxTypeKind::tkClass) {
    if (FVirtualClass) {
      // An answer found earlier, UndefinedClass included, is returned without asking the registry
      // again.
      result = FVirtualClass;
    } else if (!FPropertyClass || (Scripter && Scripter->DeferObjectResolution())) {
      result = UndefinedClass();
    } else if (TvxClasses* registry = FOwner ? FOwner->Collection() : nullptr) {
      // TestCheckLoaded returns true only when it had to define the class just now. Then this
      // property is noted as the element that brought the class in; a class already defined gets
      // no such note.
      if (registry->TestCheckLoaded(FPropertyClass, result, FPropertyClassName))
        result->SetImplicitElement(this);
    }
  } else if (DataType == TvxTypeKind::tkVariant) {
    result = UndefinedClass();
  }
  FVirtualClass = result;
  return result;
}

// Descendants got their copies while the property was still being stored, before its accessors and
// value were known, so these are pushed down afterwards. The accessors are passed on as they are
// and stay bound to the property they were made for.
void TvxProperty::AssignStoredValue(TGenericProc getter, TGenericProc setter,
                                    const Variant& value) {
  Getter = getter;
  Setter = setter;
  Value = value;
  if (!FOwner) return;
  for (TvxClass* descendant : FOwner->FDescendants)
    if (TvxProperty* own = descendant->PropertyByName(Name))
      own->AssignStoredValue(getter, setter, value);
}

// ---- methods ----------------------------------------------------------------------------------

void TvxMethod::SetArgCount(int count) {
  // A negative count is taken as zero. Growing or shrinking keeps the definitions of the arguments
  // that remain.
  ArgDefs.resize(static_cast<std::size_t>(std::max(0, count)));
}

int TvxMethod::Index() const {
  return FOwner ? FOwner->Methods.IndexOfItem(this) : -1;
}

void TvxMethod::Assign(const TvxMethod& source) {
  Name = source.Name;
  // The same rebinding as in TvxProperty::Assign, so the copy calls its own component and not the
  // source's.
  Proc = Rebound(Rebound(source.Proc, source.Scripter, Scripter), &source, this);
  ResultDataType = source.ResultDataType;
  ResultType = source.ResultType;
  ArgDefs = source.ArgDefs;
  DefArgCount = source.DefArgCount;
  Code = source.Code;
  FResultClass = source.FResultClass;
  FResultVirtualClass = source.FResultVirtualClass;
  IsClassMethod = source.IsClassMethod;
  ByRefArgMask = source.ByRefArgMask;
}

// The counterpart of TvxProperty::UpdateObjectInfo for the class of the result: a kept answer
// first, then UndefinedClass when there is no class or resolution is deferred, then the registry.
TvxClass* TvxMethod::UpdateObjectInfo() {
  TvxClass* result = nullptr;
  if (ResultDataType == TvxTypeKind::tkClass) {
    if (FResultVirtualClass) {
      result = FResultVirtualClass;
    } else if (!FResultClass || (Scripter && Scripter->DeferObjectResolution())) {
      result = UndefinedClass();
    } else if (TvxClasses* registry = FOwner ? FOwner->Collection() : nullptr) {
      if (registry->TestCheckLoaded(FResultClass, result, FResultClassName))
        result->SetImplicitElement(this);
    }
  } else if (ResultDataType == TvxTypeKind::tkVariant) {
    result = UndefinedClass();
  }
  FResultVirtualClass = result;
  return result;
}

namespace {

// A view's indexOf of one character goes through Qt's general substring search, several times
// the cost of a plain scan over text as short as a parameter hint.
qsizetype IndexOfChar(QStringView text, char16_t c) {
  const char16_t* begin = text.utf16();
  const char16_t* end = begin + text.size();
  const char16_t* found = std::find(begin, end, c);
  return found == end ? -1 : found - begin;
}

// A part of a hint text. A hint of the program's own constant characters (a library's table, a
// literal) stays in place for the whole run, and its parts read it where it stands.
QString HintPart(QStringView part, bool inPlace) {
  // fromRawData neither copies nor owns the characters, so it is used only for text that outlives
  // the definition; other hints are copied, as their text may go once the call returns.
  if (!inPlace || part.isEmpty()) return part.toString();
  return QString::fromRawData(part.data(), part.size());
}

}  // namespace

// Read through views of the hint text: only the parts kept are copied, and none of a constant
// text. Libraries give a hint for each of their routines while a scripter is made, so this runs
// many times at every start.
void TvxMethod::UpdateParameterHints(const QString& hints) {
  const bool inPlace = IsUncountedText(hints);
  QStringView rest = QStringView(hints).trimmed();
  // Ends with whichever runs out first: hints beyond the argument count are ignored, and arguments
  // without a hint keep the definition they had. ArgDefs must have its size before this call,
  // which is why StoreProc sets the argument count first.
  for (std::size_t i = 0; !rest.isEmpty() && i < ArgDefs.size(); ++i) {
    QStringView hint;
    const qsizetype semicolon = IndexOfChar(rest, u';');
    if (semicolon >= 0) {
      hint = rest.left(semicolon);
      rest = rest.mid(semicolon + 1);
    } else {
      hint = rest;
      rest = {};
    }
    TvxDataDef& def = ArgDefs[i];
    // The default value is cut off before the type is looked for, so a colon inside it does no
    // harm: "Sep:string=a:b" gives the default "a:b", then the type "string" and the name "Sep".
    const qsizetype equals = IndexOfChar(hint, u'=');
    def.DefaultValueText =
        equals >= 0 ? HintPart(hint.mid(equals + 1).trimmed(), inPlace) : QString();
    if (equals >= 0) hint = hint.left(equals);
    const qsizetype colon = IndexOfChar(hint, u':');
    // A hint without a colon clears the type name, as one without an equals sign clears the
    // default above, so nothing is left from an earlier set of hints.
    def.DataTypeName = colon >= 0 ? HintPart(hint.mid(colon + 1).trimmed(), inPlace) : QString();
    if (colon >= 0) hint = hint.left(colon);
    def.Name = HintPart(hint.trimmed(), inPlace);
  }
}

void TvxMethod::SetVarArgs(std::initializer_list<int> indexes) {
  SetVarArgs(std::vector<int>(indexes));
}

// Marks the arguments at these indexes as passed by reference, here and in the descendants' copies
// of the method. The arguments must be defined already, as an index outside the count throws.
void TvxMethod::SetVarArgs(const std::vector<int>& indexes) {
  ByRefArgMask = 0;
  for (int k : indexes) {
    if (k < 0 || k >= ArgCount())
      throw EListError(QStringLiteral("List index out of bounds (%1)").arg(k));
    ArgDefs[static_cast<std::size_t>(k)].Modifier = TvxArgumentModifier::moVar;
    // Indexes 0 and 3 give 1 + 8 = 9. The remainder keeps the shift below the 32 bits of the
    // constant, so index 32 shares bit 0 with index 0; IsByRefArg reads the modifier and can tell
    // them apart.
    ByRefArgMask |= 1u << (k % 32);
  }
  if (!FOwner) return;
  for (TvxClass* descendant : FOwner->FDescendants) {
    TvxMethod* own = descendant->MethodByName(Name);
    // A descendant's method with another argument count is not a plain copy of this one, and the
    // indexes might lie outside its arguments, so it is left alone.
    if (own && own->ArgCount() == ArgCount()) own->SetVarArgs(indexes);
  }
}

bool TvxMethod::IsByRefArg(int index) const {
  return index >= 0 && index < ArgCount() &&
         ArgDefs[static_cast<std::size_t>(index)].Modifier == TvxArgumentModifier::moVar;
}

// Takes the most exact source first: the type information, then the stored class name, then a
// general name for the kind. Kinds without such a name give an empty text.
QString TvxMethod::ResultTypeName() const {
  if (ResultType) return static_cast<const TRttiType*>(ResultType)->Name();
  if (!FResultClassName.isEmpty()) return FResultClassName;
  switch (ResultDataType) {
    case TvxTypeKind::tkInteger:
    case TvxTypeKind::tkInt64:
      return QStringLiteral("Integer");
    case TvxTypeKind::tkFloat:
      return QStringLiteral("Double");
    case TvxTypeKind::tkString:
    case TvxTypeKind::tkLString:
    case TvxTypeKind::tkWString:
    case TvxTypeKind::tkUString:
      return QStringLiteral("string");
    default:
      return {};
  }
}

bool TvxMethod::ReturnsLibrary() const {
  return FResultClass && FResultClass->InheritsFrom(TvxScripterLibrary::StaticClass());
}

// Falls back in steps as ResultTypeName does, but ends with the declared type of the published
// property; without that the text is empty.
QString TvxProperty::PropTypeName() const {
  if (PropType) return static_cast<const TRttiType*>(PropType)->Name();
  if (!FPropertyClassName.isEmpty()) return FPropertyClassName;
  if (PropInfo) {
    if (const TRttiType* type = static_cast<const TRttiProperty*>(PropInfo)->PropertyType())
      return type->Name();
  }
  return {};
}

// ---- entries ----------------------------------------------------------------------------------

TvxClass::TvxClass(TvxClasses* collection) : FCollection(collection) {}

// The entry takes itself out of the lists that point to it, its relatives' and the registry's
// implicit entries, or they would be left with a dead pointer.
TvxClass::~TvxClass() {
  DetachFromRelatives();
  if (FCollection) std::erase(FCollection->FImplicitEntries, this);
}

// Cuts the links in both directions. Descendants keep the members copied into them and merely lose
// their ancestor.
void TvxClass::DetachFromRelatives() {
  for (TvxClass* descendant : FDescendants) {
    descendant->Ancestor = nullptr;
    std::erase(descendant->FListedUnder, this);
  }
  FDescendants.clear();
  if (Ancestor) {
    UnlistFrom(Ancestor);
    Ancestor = nullptr;
  }
}

// FDescendants of the ancestor and FListedUnder of this entry mirror each other and must change
// together. False means the entry was listed there already, which tells LinkAncestor that the
// members have been copied.
bool TvxClass::ListUnder(TvxClass* ancestor) {
  if (std::find(FListedUnder.begin(), FListedUnder.end(), ancestor) != FListedUnder.end())
    return false;
  ancestor->FDescendants.push_back(this);
  FListedUnder.push_back(ancestor);
  return true;
}

namespace {

// Removes `entry`, listed once, from `list`; the last one takes its place, as the order of an
// entry's descendants means nothing. The scopes of all units are listed under one ancestor, and
// the unit that goes is most often one of the first or the last made: the search runs in from
// both ends.
void EraseFromEnds(std::vector<TvxClass*>& list, const TvxClass* entry) {
  // Each round tests one item from either end. In A, B, C, D, E the search for D tests A and E,
  // then B and D; E moves into D's place and the list becomes A, B, C, E. With an odd count both
  // ends meet on the middle item, which is still tested.
  for (std::size_t front = 0, back = list.size(); front < back; ++front) {
    --back;
    const std::size_t at = list[front] == entry ? front : back;
    if (list[at] != entry) continue;
    list[at] = list.back();
    list.pop_back();
    return;
  }
}

}  // namespace

void TvxClass::UnlistFrom(TvxClass* ancestor) {
  EraseFromEnds(ancestor->FDescendants, this);
  std::erase(FListedUnder, ancestor);
}

void TvxClass::SetName(const QString& name) {
  // An entry in a registry has to be renamed through it, because the registry's name index must
  // follow; an entry without one has no index to keep.
  if (FCollection) {
    FCollection->Rename(*this, name);
  } else {
    FName = name;
    NoteClassRegistryChange();
  }
}

TvxScripterServices* TvxClass::Scripter() const {
  return FCollection ? FCollection->Scripter() : nullptr;
}

int TvxClass::Index() const {
  return FCollection ? FCollection->IndexOfItem(this) : -1;
}

bool TvxClass::IsInternalClass() const {
  return ClassRef && ClassRef->InheritsFrom(TvxInternalObject::StaticClass());
}

bool TvxClass::IsLibraryClass() const {
  return ClassRef && ClassRef->InheritsFrom(TvxScripterLibrary::StaticClass());
}

TvxProperty* TvxClass::ClassPropertyByName(const QString& name) const {
  return Properties.ClassMemberByName(name);
}

TvxMethod* TvxClass::ClassMethodByName(const QString& name) const {
  return Methods.ClassMemberByName(name);
}

void TvxClass::RemoveProperty(const QString& name) {
  if (TvxProperty* p = PropertyByName(name)) {
    // Cleared first, as the removal destroys the property and would leave DefaultProperty pointing
    // at it.
    if (DefaultProperty == p) DefaultProperty = nullptr;
    Properties.Remove(p);
  }
}

// Tries this entry's own name first, then climbs the ancestors; null means the name is not in the
// chain.
TvxClass* TvxClass::CastFromString(const QString& className) {
  for (TvxClass* entry = this; entry; entry = entry->Ancestor)
    if (SameText(entry->Name, className)) return entry;
  return nullptr;
}

bool TvxClass::IsDefaultInstance() const {
  const TvxScripterServices* scripter = Scripter();
  if (!scripter) return false;
  const TvxObjects& instances = scripter->DefaultInstances();
  for (int i = 0; i < instances.Count(); ++i)
    if (instances[i]->vxClass() == this) return true;
  return false;
}

namespace {
// Records both positions and names of the class, the member and the member's owner. CheckLoaded
// can then start at the recorded position and still find the member by name if the order has
// changed.
template <class TMember>
std::unique_ptr<TvxClassRef> ImplicitRefTo(const TvxClass& entry, TMember* element, bool isMethod) {
  auto ref = std::make_unique<TvxClassRef>();
  ref->ClassIndex = entry.Index();
  ref->ElementIndex = element->Index();
  ref->ElementIsMethod = isMethod;
  ref->ClassName = entry.Name;
  ref->ElementName = element->Name;
  if (TvxClass* owner = element->vxClass()) {
    ref->ElementClassIndex = owner->Index();
    ref->ElementClassName = owner->Name;
  }
  return ref;
}
}  // namespace

void TvxClass::SetImplicitElement(TvxProperty* value) {
  if (!value) throw EAssertionFailed(QStringLiteral("Assertion failure"));
  NoteImplicit(ImplicitRefTo(*this, value, false));
}

void TvxClass::SetImplicitElement(TvxMethod* value) {
  if (!value) throw EAssertionFailed(QStringLiteral("Assertion failure"));
  NoteImplicit(ImplicitRefTo(*this, value, true));
}

// Takes ownership of the reference and replaces an earlier one. The entry is listed in
// FImplicitEntries once, however often it is noted.
void TvxClass::NoteImplicit(std::unique_ptr<TvxClassRef> ref) {
  FImplicitClassRef = std::move(ref);
  if (!FCollection) return;
  auto& implicit = FCollection->FImplicitEntries;
  if (std::find(implicit.begin(), implicit.end(), this) == implicit.end()) implicit.push_back(this);
}

// Passes the default property down as each descendant's own property of that name, never as the
// ancestor's. A descendant without that property gets null, and the descent ends there.
void TvxClass::SetDefaultProperty(TvxProperty* value) {
  DefaultProperty = value;
  if (!value || !PassesMembersOn()) return;
  for (TvxClass* descendant : FDescendants) {
    // A default the descendant already has is kept, and nothing is passed on below it.
    if (descendant->DefaultProperty || descendant->IsInternalClass() ||
        descendant->IsLibraryClass())
      continue;
    descendant->SetDefaultProperty(descendant->PropertyByName(value->Name));
  }
}

// Finds the ancestor by name, lists this entry under it and copies the ancestor's members into
// this entry's own lists.
void TvxClass::LinkAncestor(const QString& ancestorName) {
  // The parent class is registered first, since the lookup by name on the next line finds only
  // what is in the registry.
  if (FCollection && ClassRef && ClassRef->Parent) FCollection->AddHostClass(ClassRef->Parent);
  Ancestor = FCollection ? FCollection->ClassByName(ancestorName) : nullptr;
  // A name that leads back to this entry is refused: as its own ancestor it would keep the loop in
  // CastFromString from ending.
  if (!Ancestor || Ancestor == this) {
    Ancestor = nullptr;
    return;
  }
  // Linking a second time under the same ancestor stops here, or all its members would be appended
  // once more.
  if (!ListUnder(Ancestor)) return;
  // Entries of internal classes get the link but no copies, unless they are library classes too.
  if (!IsInternalClass() || IsLibraryClass()) {
    for (const auto& method : Ancestor->Methods) {
      TvxMethod* copy = Methods.Append(std::make_unique<TvxMethod>(this, Scripter()));
      copy->Assign(*method);
      ApplyLibContext(copy->LibContext);
    }
    for (const auto& property : Ancestor->Properties) {
      // Properties with PropInfo are not copied; AddHostClass calls AddPublishedPropertiesOf for
      // the entry's own host class after the link is made.
      if (property->PropInfo) continue;
      TvxProperty* copy = Properties.Append(std::make_unique<TvxProperty>(this, Scripter()));
      copy->Assign(*property);
      ApplyLibContext(copy->LibContext);
    }
  }
  // Done after the copying, because the default must be this entry's own copy, looked up by name.
  if (Ancestor->DefaultProperty)
    SetDefaultProperty(PropertyByName(Ancestor->DefaultProperty->Name));
}

// Fills in only an empty context, so a member defined again keeps the library it was first noted
// under.
void TvxClass::ApplyLibContext(QString& context) const {
  if (context.isEmpty()) context = LibraryUnderRegistration(Scripter());
}

// An entry without a host class, or one for an internal or library class, keeps the members it is
// given later to itself.
bool TvxClass::PassesMembersOn() const {
  return ClassRef && !IsInternalClass() && !IsLibraryClass();
}

// Stores one property for all the Add and Define variants. With append a new one is made even if
// the name is taken; otherwise the property found by name is overwritten in place, so pointers to
// it stay good.
TvxProperty* TvxClass::StoreProp(bool append, const QString& name, TvxTypeKind dataType,
                                 TGenericProc getter, TGenericProc setter, TClass propertyClass,
                                 bool isClassProp, int indexCount) {
  TvxProperty* p = append ? nullptr : PropertyByName(name);
  if (!p) p = Properties.Append(std::make_unique<TvxProperty>(this, Scripter()));
  p->Name = name;
  p->DataType = dataType;
  p->Getter = getter;
  p->Setter = setter;
  p->FPropertyClass = propertyClass;
  p->IsClassProp = isClassProp;
  p->IndexCount = indexCount;
  ApplyLibContext(p->LibContext);
  if (PassesMembersOn()) {
    // Walks a copy of the list, so the loop does not depend on the list staying unchanged during
    // the recursive calls.
    for (TvxClass* descendant : std::vector<TvxClass*>(FDescendants)) {
      // A descendant that has the name keeps its own property, and the branch below it is not
      // visited. Properties that already came down as copies are therefore not updated here;
      // AssignStoredValue does that for stored values.
      if (descendant->PropertyByName(name) || descendant->IsInternalClass() ||
          descendant->IsLibraryClass())
        continue;
      descendant->StoreProp(append, name, dataType, getter, setter, propertyClass, isClassProp,
                            indexCount);
    }
  }
  return p;
}

// The counterpart of StoreProp for methods, with the same meaning of append and the same way down
// to the descendants.
TvxMethod* TvxClass::StoreProc(bool append, const QString& name, const void* code, int argCount,
                               TvxTypeKind resultDataType, TGenericProc proc, TClass resultClass,
                               bool isClassMethod, int defArgCount, const QString* parameterHints) {
  TvxMethod* m = append ? nullptr : MethodByName(name);
  if (!m) m = Methods.Append(std::make_unique<TvxMethod>(this, Scripter()));
  m->Name = name;
  m->Code = code;
  // Must come before the hints are read, as UpdateParameterHints fills only the arguments that
  // exist.
  m->SetArgCount(argCount);
  m->DefArgCount = defArgCount;
  m->ResultDataType = resultDataType;
  m->Proc = proc;
  m->FResultClass = resultClass;
  m->IsClassMethod = isClassMethod;
  // Null means the caller gave no hints at all, as AddProc does; an empty text from SetProc
  // changes no argument either.
  if (parameterHints) m->UpdateParameterHints(*parameterHints);
  ApplyLibContext(m->LibContext);
  if (PassesMembersOn()) {
    for (TvxClass* descendant : std::vector<TvxClass*>(FDescendants)) {
      if (descendant->MethodByName(name) || descendant->IsInternalClass() ||
          descendant->IsLibraryClass())
        continue;
      descendant->StoreProc(append, name, code, argCount, resultDataType, proc, resultClass,
                            isClassMethod, defArgCount, parameterHints);
    }
  }
  return m;
}

// Appends without looking for the name, so an earlier property of the same name stays in the list,
// hidden from lookups by name.
TvxProperty* TvxClass::AddProp(const QString& name, TvxTypeKind dataType, TGenericProc getter,
                               TGenericProc setter, TClass propertyClass, bool isClassProp,
                               int indexCount) {
  return StoreProp(true, name, dataType, getter, setter, propertyClass, isClassProp, indexCount);
}

// Reuses the property of that name if there is one, so a repeated registration replaces the
// definition instead of adding another.
TvxProperty* TvxClass::SetProp(const QString& name, TvxTypeKind dataType, TGenericProc getter,
                               TGenericProc setter, TClass propertyClass, bool isClassProp,
                               int indexCount) {
  return StoreProp(false, name, dataType, getter, setter, propertyClass, isClassProp, indexCount);
}

TvxProperty* TvxClass::AddIntegerProp(const QString& name, TGenericProc getter, TGenericProc setter,
                                      bool isClassProp) {
  return SetProp(name, TvxTypeKind::tkInteger, getter, setter, nullptr, isClassProp);
}

TvxProperty* TvxClass::AddStringProp(const QString& name, TGenericProc getter, TGenericProc setter,
                                     bool isClassProp) {
  return SetProp(name, TvxTypeKind::tkLString, getter, setter, nullptr, isClassProp);
}

// Booleans are stored under the integer kind, so the kind alone does not tell them from integers.
TvxProperty* TvxClass::AddBooleanProp(const QString& name, TGenericProc getter, TGenericProc setter,
                                      bool isClassProp) {
  return SetProp(name, TvxTypeKind::tkInteger, getter, setter, nullptr, isClassProp);
}

TvxProperty* TvxClass::AddFloatProp(const QString& name, TGenericProc getter, TGenericProc setter,
                                    bool isClassProp) {
  return SetProp(name, TvxTypeKind::tkFloat, getter, setter, nullptr, isClassProp);
}

TvxProperty* TvxClass::AddVariantProp(const QString& name, TGenericProc getter, TGenericProc setter,
                                      bool isClassProp) {
  return SetProp(name, TvxTypeKind::tkVariant, getter, setter, nullptr, isClassProp);
}

TvxProperty* TvxClass::AddObjectProp(const QString& name, TGenericProc getter, TGenericProc setter,
                                     TClass propertyClass, bool isClassProp) {
  return SetProp(name, TvxTypeKind::tkClass, getter, setter, propertyClass, isClassProp);
}

namespace {
// A variant without accessors or class is what a call with nothing filled in amounts to. The
// Define calls then return null and store nothing, so their callers must expect null; SetProp has
// no such test, which AddConstant needs.
bool DefinesNothing(TvxTypeKind dataType, TMachineProc getter, TMachineProc setter,
                    TClass propertyClass) {
  return dataType == TvxTypeKind::tkVariant && !getter.Assigned() && !setter.Assigned() &&
         !propertyClass;
}
}  // namespace

TvxProperty* TvxClass::DefineProp(const QString& name, TvxTypeKind dataType, TMachineProc getter,
                                  TMachineProc setter, TClass propertyClass, bool isClassProp,
                                  int indexCount) {
  if (DefinesNothing(dataType, getter, setter, propertyClass)) return nullptr;
  return SetProp(name, dataType, getter, setter, propertyClass, isClassProp, indexCount);
}

TvxProperty* TvxClass::DefineNewProp(const QString& name, TvxTypeKind dataType, TMachineProc getter,
                                     TMachineProc setter, TClass propertyClass, bool isClassProp,
                                     int indexCount) {
  if (DefinesNothing(dataType, getter, setter, propertyClass)) return nullptr;
  return AddProp(name, dataType, getter, setter, propertyClass, isClassProp, indexCount);
}

TvxProperty* TvxClass::DefineIntegerProp(const QString& name, TMachineProc getter,
                                         TMachineProc setter, bool isClassProp) {
  return DefineProp(name, TvxTypeKind::tkInteger, getter, setter, nullptr, isClassProp);
}

TvxProperty* TvxClass::DefineStringProp(const QString& name, TMachineProc getter,
                                        TMachineProc setter, bool isClassProp) {
  return DefineProp(name, TvxTypeKind::tkLString, getter, setter, nullptr, isClassProp);
}

TvxProperty* TvxClass::DefineBooleanProp(const QString& name, TMachineProc getter,
                                         TMachineProc setter, bool isClassProp) {
  return DefineProp(name, TvxTypeKind::tkInteger, getter, setter, nullptr, isClassProp);
}

TvxProperty* TvxClass::DefineFloatProp(const QString& name, TMachineProc getter,
                                       TMachineProc setter, bool isClassProp) {
  return DefineProp(name, TvxTypeKind::tkFloat, getter, setter, nullptr, isClassProp);
}

TvxProperty* TvxClass::DefineVariantProp(const QString& name, TMachineProc getter,
                                         TMachineProc setter, bool isClassProp) {
  return DefineProp(name, TvxTypeKind::tkVariant, getter, setter, nullptr, isClassProp);
}

TvxProperty* TvxClass::DefineObjectProp(const QString& name, TMachineProc getter,
                                        TMachineProc setter, TClass propertyClass,
                                        bool isClassProp) {
  return DefineProp(name, TvxTypeKind::tkClass, getter, setter, propertyClass, isClassProp);
}

// Always adds a further method, so several with one name can stand side by side, for example with
// different argument counts.
TvxMethod* TvxClass::AddProc(const QString& name, const void* code, int argCount,
                             TvxTypeKind resultDataType, TGenericProc proc, TClass resultClass,
                             bool isClassMethod, int defArgCount) {
  return StoreProc(true, name, code, argCount, resultDataType, proc, resultClass, isClassMethod,
                   defArgCount, nullptr);
}

// Replaces the method of that name in place, or adds it when there is none, and reads the
// parameter hints.
TvxMethod* TvxClass::SetProc(const QString& name, const void* code, int argCount,
                             TvxTypeKind resultDataType, TGenericProc proc, TClass resultClass,
                             bool isClassMethod, int defArgCount, const QString& parameterHints) {
  return StoreProc(false, name, code, argCount, resultDataType, proc, resultClass, isClassMethod,
                   defArgCount, &parameterHints);
}

TvxMethod* TvxClass::AddMethod(const QString& name, int argCount, TvxTypeKind resultDataType,
                               TClass resultClass, TGenericProc proc, bool isClassMethod,
                               int defArgCount) {
  return AddProc(name, nullptr, argCount, resultDataType, proc, resultClass, isClassMethod,
                 defArgCount);
}

TvxMethod* TvxClass::DefineNewMethod(const QString& name, int argCount, TvxTypeKind resultDataType,
                                     TClass resultClass, TMachineProc proc, bool isClassMethod,
                                     int defArgCount) {
  return AddProc(name, nullptr, argCount, resultDataType, proc, resultClass, isClassMethod,
                 defArgCount);
}

TvxMethod* TvxClass::DefineMethod(const QString& name, int argCount, TvxTypeKind resultDataType,
                                  TClass resultClass, TMachineProc proc, bool isClassMethod,
                                  int defArgCount, const QString& parameterHints) {
  return SetProc(name, nullptr, argCount, resultDataType, proc, resultClass, isClassMethod,
                 defArgCount, parameterHints);
}

TvxProperty* TvxClass::AddConstant(const QString& name, const Variant& value) {
  // Stored without accessors at first: the getter has to be bound to the property, which exists
  // only after this call. Without a setter the value cannot be assigned through one.
  TvxProperty* p = SetProp(name, TvxTypeKind::tkVariant, {}, {});
  p->AssignStoredValue(TMachineProc::Of<&TvxProperty::GetStoredValue>(p), {}, value);
  return p;
}

namespace {
// Shared by the AddVariable overloads, which differ just in the accessor pair for the type of the
// variable.
template <auto Get, auto Set, class T>
TvxProperty* AddVariableWith(TvxClass& entry, const QString& name, T& variable) {
  try {
    TvxProperty* p = entry.SetProp(name, TvxTypeKind::tkVariant, {}, {});
    // Value holds the address of the host's variable, not its contents, so the variable must
    // outlive the property and must not move.
    p->AssignStoredValue(
        TMachineProc::Of<Get>(p), TMachineProc::Of<Set>(p),
        Variant::FromInt64(static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(&variable))));
    return p;
  } catch (const Exception&) {
    RaiseDefinitionError(QStringLiteral("Variable is unassigned or not a variant"));
  }
}
}  // namespace

TvxProperty* TvxClass::AddVariable(const QString& name, Variant& variable) {
  return AddVariableWith<&TvxProperty::GetVariantVariable, &TvxProperty::SetVariantVariable>(
      *this, name, variable);
}

TvxProperty* TvxClass::AddVariable(const QString& name, double& variable) {
  return AddVariableWith<&TvxProperty::GetDoubleVariable, &TvxProperty::SetDoubleVariable>(
      *this, name, variable);
}

TvxProperty* TvxClass::AddVariable(const QString& name, float& variable) {
  return AddVariableWith<&TvxProperty::GetSingleVariable, &TvxProperty::SetSingleVariable>(
      *this, name, variable);
}

TvxProperty* TvxClass::AddVariable(const QString& name, QString& variable) {
  return AddVariableWith<&TvxProperty::GetStringVariable, &TvxProperty::SetStringVariable>(
      *this, name, variable);
}

TvxProperty* TvxClass::AddVariable(const QString& name, std::int32_t& variable) {
  return AddVariableWith<&TvxProperty::GetIntegerVariable, &TvxProperty::SetIntegerVariable>(
      *this, name, variable);
}

TvxProperty* TvxClass::AddVariable(const QString& name, bool& variable) {
  return AddVariableWith<&TvxProperty::GetBooleanVariable, &TvxProperty::SetBooleanVariable>(
      *this, name, variable);
}

TvxProperty* TvxClass::AddObject(const QString& name, TObject* object) {
  return AddNativeObjectProp(name, object);
}

// The class of the property is the actual class of the object at this moment. A null object is
// refused, since its class could not be asked.
TvxProperty* TvxClass::AddNativeObjectProp(const QString& name, TObject* object) {
  if (!object) RaiseDefinitionError(QStringLiteral("Object '%1' is not assigned").arg(name));
  TvxProperty* p = SetProp(name, TvxTypeKind::tkClass, {}, {}, object->ClassType());
  p->AssignStoredValue(TMachineProc::Of<&TvxProperty::GetStoredValue>(p), {},
                       ObjectToVariant(object));
  return p;
}

// ---- registry ---------------------------------------------------------------------------------

TvxClasses::~TvxClasses() {
  // The entries are destroyed one by one here in the body, while the other members still live:
  // each entry's destructor reaches into FImplicitEntries and into the lists of its relatives.
  FNameIndexStale = true;
  while (!FItems.empty()) FItems.pop_back();
  NoteClassRegistryChange();
}

// Has to agree with TNameEqual: names that count as equal must give the same hash, or the map
// would miss them. Letters a to z are therefore raised to capitals first, f (102) becoming F (70).
std::size_t TvxClasses::TNameHash::operator()(const QString& name) const noexcept {
  std::size_t hash = 14695981039346656037ull;
  for (const QChar c : name) {
    char16_t unit = c.unicode();
    if (unit >= u'a' && unit <= u'z') unit = char16_t(unit - 32);
    hash = (hash ^ unit) * 1099511628211ull;
  }
  return hash;
}

bool TvxClasses::TNameEqual::operator()(const QString& a, const QString& b) const {
  return SameText(a, b);
}

// Maps each name to the first entry that bears it, as try_emplace leaves an existing key alone.
// This is the reverse of the member lists, where the last one wins. Vacant places get no name in
// the index.
void TvxClasses::RebuildNameIndex() const {
  FFirstIndexOfName.clear();
  FFirstIndexOfName.reserve(FItems.size());
  for (int i = 0; i < Count(); ++i)
    if (!FItems[static_cast<std::size_t>(i)]->FVacant)
      FFirstIndexOfName.try_emplace(FItems[static_cast<std::size_t>(i)]->Name, i);
  FNameIndexStale = false;
}

void TvxClasses::Rename(TvxClass& entry, const QString& name) {
  // A change of case alone leaves the index valid, as its keys are compared without regard to
  // case.
  const bool sameKey = SameText(entry.FName, name);
  const int last = Count() - 1;
  if (!sameKey && !FNameIndexStale && last >= 0 && FItems.back().get() == &entry) {
    // The usual case: an entry named just after it was added. Being the last, no entry after
    // it can take over its old name.
    const auto old = FFirstIndexOfName.find(entry.FName);
    // The old name may belong to an earlier entry, whose place in the index must stay.
    if (old != FFirstIndexOfName.end() && old->second == last) FFirstIndexOfName.erase(old);
    FFirstIndexOfName.try_emplace(name, last);
  } else if (!sameKey) {
    // A rename in the middle can uncover a later entry with the old name or come before one with
    // the new name; the index is left to be rebuilt.
    FNameIndexStale = true;
  }
  entry.FName = name;
  NoteClassRegistryChange();
}

int TvxClasses::IndexOf(const QString& name) const {
  // Rebuilt at the first lookup after a change, so a row of renames or removals costs one rebuild.
  if (FNameIndexStale) RebuildNameIndex();
  const auto found = FFirstIndexOfName.find(name);
  return found != FFirstIndexOfName.end() ? found->second : -1;
}

// Reads the hint from the item itself, so the item must still be alive even if it is not in this
// registry.
int TvxClasses::IndexOfItem(const TvxClass* item) const {
  if (!item) return -1;
  const int hint = item->FIndexHint;
  // The hint can be out of date after a removal, so it counts only if the item really stands
  // there. Otherwise the list is searched and the hint corrected.
  if (hint >= 0 && hint < Count() && FItems[static_cast<std::size_t>(hint)].get() == item)
    return hint;
  for (int i = 0; i < Count(); ++i) {
    if (FItems[static_cast<std::size_t>(i)].get() == item) {
      item->FIndexHint = i;
      return i;
    }
  }
  return -1;
}

TvxClass* TvxClasses::ClassByName(const QString& name) const {
  const int i = IndexOf(name);
  return i >= 0 ? Items(i) : nullptr;
}

TvxClass* TvxClasses::FindStored(int index, const QString& name, bool trustIndex) const {
  return FindStoredIn(*this, Count(), index, name, trustIndex);
}

TvxClass* TvxClasses::Add() {
  FItems.push_back(std::make_unique<TvxClass>(this));
  FItems.back()->FIndexHint = Count() - 1;
  // The new entry is unnamed and indexed under the empty name, where Rename finds and replaces it.
  if (!FNameIndexStale) FFirstIndexOfName.try_emplace(QString(), Count() - 1);
  NoteClassRegistryChange();
  return FItems.back().get();
}

// An entry from a vacant place comes back named, a new one from Add without a name; AddHostClass
// sets the name in both cases.
TvxClass* TvxClasses::AddNamed(const QString& name) {
  // Places left by unit scopes are used again for unit scopes only; other classes go to the end.
  if (FVacantSlots.empty() || !NamesUnitScope(name)) return Add();
  while (!FVacantSlots.empty()) {
    const int index = FVacantSlots.back();
    FVacantSlots.pop_back();
    // FVacantSlots can list places that were cut off the end since, or that are filled again; such
    // a place is dropped and the next one tried.
    if (index >= Count() || !FItems[static_cast<std::size_t>(index)]->FVacant) continue;
    TvxClass* entry = FItems[static_cast<std::size_t>(index)].get();
    entry->FVacant = false;
    entry->FName = name;
    if (!FNameIndexStale) FFirstIndexOfName.try_emplace(name, index);
    NoteClassRegistryChange();
    return entry;
  }
  return Add();
}

// Destroys the entry without moving the others, so their indexes and the name index stay valid and
// no rebuild is needed.
void TvxClasses::RemoveUnitScope(TvxClass* entry) {
  const int index = IndexOfItem(entry);
  if (index < 0) return;
  if (!FNameIndexStale) {
    const auto named = FFirstIndexOfName.find(entry->Name);
    if (named != FFirstIndexOfName.end() && named->second == index) FFirstIndexOfName.erase(named);
  }
  // Vacant places left at the end go too, though FVacantSlots still lists them. With entries 0 to
  // 3 and 2 vacant, removing 3 leaves two entries; AddNamed later finds 2 beyond the end and drops
  // it.
  if (index == Count() - 1) {
    FItems.pop_back();
    while (!FItems.empty() && FItems.back()->FVacant) FItems.pop_back();
  } else {
    // A fresh entry holds the place, not the gone one emptied: whatever still names the gone
    // class (a script's class reference) finds it no longer alive.
    auto vacant = std::make_unique<TvxClass>(this);
    vacant->FVacant = true;
    vacant->FIndexHint = index;
    FItems[static_cast<std::size_t>(index)] = std::move(vacant);
    FVacantSlots.push_back(index);
  }
  NoteClassRegistryChange();
}

void TvxClasses::Remove(TvxClass* entry) {
  auto it = std::find_if(FItems.begin(), FItems.end(), [&](auto& p) { return p.get() == entry; });
  if (it != FItems.end()) {
    // The entries behind it move down, so the positions in the name index no longer hold; their
    // index hints are checked when used.
    FItems.erase(it);
    FNameIndexStale = true;
  }
  NoteClassRegistryChange();
}

// Returns the entry for a host class, making and filling it if needed. A null class gives null,
// and an entry that already has its class is returned without being filled again.
TvxClass* TvxClasses::AddHostClass(TClass hostClass, const QString& className) {
  if (!hostClass) return nullptr;
  TRegistration registration(*this);
  const QString name = className.isEmpty() ? hostClass->Name : className;
  const int index = IndexOf(name);
  TvxClass* entry = index >= 0 ? Items(index) : AddNamed(name);
  // At registration level 1 the library is noted afresh even for a known entry; at other levels a
  // library already noted is kept.
  if (entry->LibContext.isEmpty() || FRegLevel == 1)
    entry->LibContext = LibraryUnderRegistration(FScripter);
  if (entry->ClassRef) return entry;
  entry->SetName(name);
  // Set before the ancestor is linked: LinkAncestor reads it to register the parent and to tell
  // internal classes apart, and a nested call for the same name returns early because of it.
  entry->ClassRef = hostClass;
  NoteClassRegistryChange();
  if (!SameText(name, hostClass->Name)) {
    // Under another name the entry becomes a descendant of the class's own entry: TButton
    // registered as TMyButton gets TButton as ancestor. That entry must be made here, as
    // LinkAncestor registers just the parent of the class.
    AddHostClass(hostClass);
    entry->AncestorName = hostClass->Name;
    entry->LinkAncestor(entry->AncestorName);
  } else if (hostClass->Parent) {
    entry->AncestorName = hostClass->Parent->Name;
    if (!entry->AncestorName.isEmpty()) entry->LinkAncestor(entry->AncestorName);
  }
  AddPublishedPropertiesOf(*entry, hostClass);
  return entry;
}

TvxClass* TvxClasses::AutoDefineClass(TClass hostClass, const QString& className) {
  return AddHostClass(hostClass, className);
}

// Gives the entry in current and returns true only if the class had to be defined now. False
// therefore covers two cases: the class was there already, or it could not be defined and current
// is null.
bool TvxClasses::TestCheckLoaded(TClass hostClass, TvxClass*& current, const QString& className) {
  const QString name = className.isEmpty() && hostClass ? hostClass->Name : className;
  TvxClass* found = ClassByName(name);
  // An entry known by name but without a host class counts as not loaded; AddHostClass then fills
  // that same entry.
  if (!found || !found->ClassRef) {
    current = AutoDefineClass(hostClass, name);
    return current != nullptr;
  }
  current = found;
  return false;
}

// The listed entries are asked again, so one that is no longer implicit is not counted.
int TvxClasses::ImplicitClassCount() const {
  return static_cast<int>(std::count_if(FImplicitEntries.begin(), FImplicitEntries.end(),
                                        [](const TvxClass* e) { return e->IsImplicit(); }));
}

// Puts the entries in the order of their place in the registry, whatever the order in which they
// were noted.
std::vector<const TvxClass*> TvxClasses::ImplicitClasses() const {
  std::vector<std::pair<int, const TvxClass*>> ordered;
  for (const TvxClass* entry : FImplicitEntries)
    if (entry->IsImplicit()) ordered.emplace_back(IndexOfItem(entry), entry);
  std::sort(ordered.begin(), ordered.end());
  std::vector<const TvxClass*> result;
  result.reserve(ordered.size());
  for (const auto& [index, entry] : ordered) result.push_back(entry);
  return result;
}

// The prefix has 17 characters, so the class name made of the prefix alone does not count; at
// least one more character must follow.
bool NamesUnitScope(const QString& className) {
  return className.size() > 17 && NameKey(className).startsWith(QLatin1String("TVXINTERNALOBJECT"));
}

// Defines a class again from the member that first brought it in: finds the member's owner, then
// the member, and defines the member's class.
void TvxClassRef::CheckLoaded(TvxClasses& classes, TvxClass* unitScope) const {
  try {
    // The scope of a unit is taken from the caller and not looked up, so the recorded name need
    // not match it. Other owners are searched from their recorded index, with the name deciding.
    TvxClass* owner = NamesUnitScope(ElementClassName)
                          ? unitScope
                          : classes.FindStored(ElementClassIndex, ElementClassName, false);
    if (!owner)
      throw Exception(QStringLiteral("Error in loaded compiled code: Class \"%1\" not registered")
                          .arg(ElementClassName));
    if (ElementIsMethod) {
      TvxMethod* method = owner->Methods.FindStored(ElementIndex, ElementName, false);
      if (!method)
        throw Exception(
            QStringLiteral("Error in loaded compiled code: Method \"%1.%2\" not registered")
                .arg(ElementClassName, ElementName));
      classes.AutoDefineClass(method->FResultClass, method->FResultClassName);
    } else {
      TvxProperty* property = owner->Properties.FindStored(ElementIndex, ElementName, false);
      if (!property)
        throw Exception(
            QStringLiteral("Error in loaded compiled code: Property \"%1.%2\" not registered")
                .arg(ElementClassName, ElementName));
      classes.AutoDefineClass(property->FPropertyClass, property->FPropertyClassName);
    }
  } catch (const Exception& e) {
    // The messages thrown above end up here as well, so a caller sees one internal error with the
    // cause after the heading.
    RaiseInternalError(QStringLiteral("Error loading implicit class reference.\r\n") + e.Message());
  }
}

// One shared entry stands for a class that is not known. It belongs to no registry, so its Index
// is -1 and its Scripter null.
TvxClass* UndefinedClass() {
  static TvxClass undefined(nullptr);
  return &undefined;
}

}  // namespace zt
