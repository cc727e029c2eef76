/*
 * Fills a form from its text and then supplies what the reader could not set. A handler name met
 * during reading goes through ReaderFindMethod and ReaderError, which together turn it into a line
 * of the form's saved events. When the reader reports the state as read, the form's ReadState
 * leads back to FormReadState, which binds those lines and applies most saved properties; the rest
 * follow after ReadRootComponent returns. FLastSearchedMethod carries the handler name from the
 * lookup to the error report.
 */
#include "engine/fmx/ScriptFormLoader.h"

#include "engine/compiler/Script.h"
#include "engine/events/EventBroker.h"
#include "engine/fmx/ScriptForm.h"
#include "engine/objects/ScriptBasedObject.h"
#include "engine/scripter/Scripter.h"
#include "engine/values/ScriptValues.h"
#include "platform/rtl/Rtti.h"
#include "platform/rtl/StrConvert.h"
#include "platform/rtl/TStrings.h"
#include "platform/rtl/TValue.h"
#include "platform/ui/FormReader.h"

namespace zt {

ZT_DEFINE_CLASS(TScriptFormLoader, TObject)

namespace {

bool IsIdentifierChar(QChar c) {
  return c.isLetterOrNumber() || c == QLatin1Char('_');
}

bool IsLateProperty(const QString& name) {
  return name.compare(QLatin1String("Position"), Qt::CaseInsensitive) == 0 ||
         name.compare(QLatin1String("BorderStyle"), Qt::CaseInsensitive) == 0;
}

// Finds a published property of the instance's class without regard to letter case; nullptr when
// there is none.
const TRttiProperty* PublishedProperty(TObject* instance, const QString& name) {
  for (const TRttiProperty* property : RttiTypeOf(instance->ClassType())->GetPublishedProperties())
    if (property->Name().compare(name, Qt::CaseInsensitive) == 0) return property;
  return nullptr;
}

}  // namespace

TScriptFormLoader::TScriptFormLoader(IScriptBasedForm& form) : FForm(form) {
  FForm.SetOnReadState(TNotifyEvent::Bind<&TScriptFormLoader::FormReadState>(this));
}

// The form would otherwise keep a handler that points at a freed loader.
TScriptFormLoader::~TScriptFormLoader() {
  FForm.SetOnReadState(nullptr);
}

void TScriptFormLoader::LoadFormResource(const QString& text, bool loadEvents) {
  TFormReader reader;
  FLastSearchedMethod.clear();
  // Without these hooks the read adds no lines to the saved events, but lines that the list
  // already holds are still bound in FormReadState.
  if (loadEvents) {
    reader.OnFindMethod = [this](const QString& name, TMethod& method) {
      return ReaderFindMethod(name, method);
    };
    reader.OnError = [this](const QString& message, bool& handled) {
      ReaderError(message, handled);
    };
  }
  TComponent* form = FForm.GetForm();
  reader.OnReadState = [form] {
    if (auto* scriptForm = ObjectAs<TScriptForm>(form)) scriptForm->ReadState();
  };
  reader.ReadRootComponent(form, text);
  // The other saved properties were applied earlier, from inside the read, by way of OnReadState.
  ApplySavedProps(true);
}

// A script form's class has no handler methods: every name looked up stays pending until the
// reader reports the event property it could not set.
bool TScriptFormLoader::ReaderFindMethod(const QString& name, TMethod&) {
  FLastSearchedMethod = name;
  return false;
}

// Takes component and event from the identifiers around the first point of the message. With
// "Button1Click" pending, a message that contains "Button1.OnClick" has its point after "Button1";
// the scan runs left and right from there and saves "Button1.OnClick=Button1Click". With no
// pending name or no point, `handled` is left as it came, so the error remains the reader's.
void TScriptFormLoader::ReaderError(const QString& message, bool& handled) {
  if (FLastSearchedMethod.isEmpty()) return;
  const qsizetype point = message.indexOf(QLatin1Char('.'));
  if (point < 0) return;
  qsizetype start = point;
  while (start > 0 && IsIdentifierChar(message[start - 1])) --start;
  qsizetype end = point + 1;
  // An identifier cannot begin with a digit, so in that case the event part stays empty.
  if (end < message.size() && !message[end].isDigit())
    while (end < message.size() && IsIdentifierChar(message[end])) ++end;
  const QString component = message.mid(start, point - start);
  const QString event = message.mid(point + 1, end - point - 1);
  FForm.GetSaveEvents()->Add(QStringLiteral("%1.%2=%3").arg(component, event, FLastSearchedMethod));
  // One lookup accounts for one error; a later error without a lookup of its own must not be taken
  // for a missing handler.
  FLastSearchedMethod.clear();
  handled = true;
}

void TScriptFormLoader::FormReadState(TObject*) {
  BindSavedEvents();
  ApplySavedProps(false);
}

TComponent* TScriptFormLoader::FindFormComponent(const QString& name) const {
  TComponent* form = FForm.GetForm();
  // The reader names the form's own events after the form, as it names a control's after the
  // control.
  if (name.compare(QLatin1String("SELF"), Qt::CaseInsensitive) == 0 ||
      (!name.isEmpty() && name.compare(form->Name(), Qt::CaseInsensitive) == 0))
    return form;
  return form->FindComponent(name);
}

void TScriptFormLoader::BindSavedEvents() {
  TvxScript* unit = FForm.GetRunScript();
  TStrings* lines = FForm.GetSaveEvents();
  // The line "Button1.OnClick=Go" has the name "Button1.OnClick" and the value "Go". A name
  // without a point is taken as a component with an empty event. Lines whose component is not
  // found are passed over, and no line is removed, so the list still holds them for a later read.
  for (int i = 0; i < lines->Count(); ++i) {
    const QString name = lines->Names(i);
    const qsizetype point = name.indexOf(QLatin1Char('.'));
    TComponent* target = FindFormComponent(point < 0 ? name : name.left(point));
    if (!target || !unit || !unit->Scripter()) continue;
    BindEvent(*target, point < 0 ? QString() : name.mid(point + 1), lines->ValueFromIndex(i),
              *unit);
  }
}

void TScriptFormLoader::BindEvent(TComponent& target, const QString& event, const QString& routine,
                                  TvxScript& unit) {
  TvxCustomScripter* scripter = unit.Scripter();
  // Without an event broker the event simply stays unbound.
  if (TvxScripterEventBroker* broker = scripter->EventBroker())
    broker->SetEvent(&target, event, routine, scripter, TvxEventPlacement::epReplaceCall, &unit);
}

// Runs twice per load of a script form, and each line is applied in just one of the passes:
// "Visible=False" when `late` is false, a "Position" line when it is true.
void TScriptFormLoader::ApplySavedProps(bool late) {
  TStrings* lines = FForm.GetSaveProps();
  TComponent* form = FForm.GetForm();
  for (int i = 0; i < lines->Count(); ++i) {
    const QString name = lines->Names(i);
    if (IsLateProperty(name) != late) continue;
    // A saved value of a property the form does not publish is skipped.
    if (const TRttiProperty* property = PublishedProperty(form, name))
      SetPropFromText(*property, lines->ValueFromIndex(i));
  }
}

// Converts the text by the kind of the property's type. For an object property the text is the
// name of a component to look up on the form; kinds without a case leave the property unchanged.
void TScriptFormLoader::SetPropFromText(const TRttiProperty& property, const QString& text) {
  TComponent* form = FForm.GetForm();
  const TRttiType* type = property.PropertyType();
  switch (type->TypeKind()) {
    case TTypeKind::tkInteger:
      return property.SetValue(form, TValue::FromOrdinal(type, StrToInt(text)));
    case TTypeKind::tkEnumeration:
      return property.SetValue(form, TValue::FromOrdinal(type, VariantToEnum(Variant(text), type)));
    case TTypeKind::tkFloat:
      return property.SetValue(form, TValue::FromFloat(type, StrToFloat(text)));
    case TTypeKind::tkString:
    case TTypeKind::tkLString:
    case TTypeKind::tkWString:
    case TTypeKind::tkUString:
      return property.SetValue(form, TValue::FromString(type, text));
    case TTypeKind::tkSet:
      return property.SetValue(form, TValue::FromOrdinal(type, TextToSetMask(text, type->AsSet())));
    case TTypeKind::tkClass:
      return property.SetValue(form, TValue::FromObject(form->FindComponent(text), type));
    case TTypeKind::tkVariant:
      return property.SetValue(form, TValue::FromVariantValue(Variant(text)));
    case TTypeKind::tkInt64:
      return property.SetValue(form, TValue::FromOrdinal(type, StrToInt64(text)));
    default:
      return;
  }
}

std::uint32_t TScriptFormLoader::TextToSetMask(const QString& text, const TRttiSetType* setType) {
  // The shortest text with an item in brackets has three characters, so "[]" ends here as the
  // empty set.
  if (text.size() < 3 || !setType) return 0;
  QString items = text;
  if (items.startsWith(QLatin1Char('['))) items.remove(0, 1);
  if (items.endsWith(QLatin1Char(']'))) items.chop(1);
  std::uint32_t mask = 0;
  // With elements a, b, c of ordinals 0, 1, 2, the text "[a,c]" gives 1 | 4 = 5. Masking with 31
  // keeps the shift within the 32 bits, as a larger shift would be undefined; an ordinal of -1
  // becomes 31.
  for (const QString& item : items.split(QLatin1Char(',')))
    mask |=
        1u << (static_cast<std::uint32_t>(VariantToEnum(Variant(item), setType->ElementType())) &
               31u);
  return mask;
}

}  // namespace zt
