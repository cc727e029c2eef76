/*
 * Applies a parsed form tree to live components in three stages: properties and children in one
 * recursive pass, then references between components, then the end of the loading state. FFixups
 * holds the references that must wait until the tree is built. FLoaded remembers which components
 * entered the loading state, so that FinishLoading can bring them out even when reading fails.
 * Problems go through Fault, which either throws or returns so that the caller skips that piece.
 * All this state sits in members, so one reader handles one form at a time.
 */
#include "platform/ui/FormReader.h"

#include "platform/rtl/Rtti.h"
#include "platform/rtl/TCollection.h"
#include "platform/rtl/TComponent.h"
#include "platform/rtl/TStrings.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/FmxObject.h"

#include <QRegularExpression>

namespace zt {

namespace {

using V = TFormValue::TKind;

// Colour names the framework writes for alpha colours, besides "x" and eight hex digits.
bool AlphaColorFromIdent(const QString& ident, std::int64_t& out) {
  // The eight digits are alpha, red, green and blue: xFF1E90FF gives the same value as Dodgerblue.
  // Going through an unsigned 32-bit number keeps the result positive.
  static const QRegularExpression hex(QStringLiteral("^[xX]([0-9A-Fa-f]{8})$"));
  if (auto m = hex.match(ident); m.hasMatch()) {
    out = std::int64_t(m.captured(1).toUInt(nullptr, 16));
    return true;
  }
  struct TNamed {
    const char* Name;
    std::uint32_t Color;
  };
  static const TNamed kNames[] = {
      {"Null", 0x00000000},       {"Black", 0xFF000000},      {"White", 0xFFFFFFFF},
      {"Red", 0xFFFF0000},        {"Green", 0xFF008000},      {"Blue", 0xFF0000FF},
      {"Gray", 0xFF808080},       {"Lightgray", 0xFFD3D3D3},  {"Silver", 0xFFC0C0C0},
      {"Yellow", 0xFFFFFF00},     {"Orange", 0xFFFFA500},     {"Purple", 0xFF800080},
      {"Whitesmoke", 0xFFF5F5F5}, {"Dodgerblue", 0xFF1E90FF}, {"Navy", 0xFF000080},
      {"Darkgray", 0xFFA9A9A9},   {"Lime", 0xFF00FF00},       {"Aqua", 0xFF00FFFF},
      {"Fuchsia", 0xFFFF00FF},    {"Maroon", 0xFF800000},     {"Teal", 0xFF008080},
      {"Olive", 0xFF808000},
  };
  QString name = ident;
  if (name.startsWith(QLatin1String("cla"), Qt::CaseInsensitive)) name = name.mid(3);
  for (const auto& n : kNames)
    if (name.compare(QLatin1String(n.Name), Qt::CaseInsensitive) == 0) {
      out = n.Color;
      return true;
    }
  return false;
}

QString Invalid() {
  return QStringLiteral("Invalid property value");
}

}  // namespace

void TFormReader::ReadRootComponent(TComponent* root, const QString& text) {
  ReadRootComponent(root, ParseFormText(text));
}

void TFormReader::ReadRootComponent(TComponent* root, const TFormObject& tree) {
  FRoot = root;
  FLoaded.clear();
  FFixups.clear();
  // A name that differs only in case is left as it is. This runs before the root enters the
  // loading state, so a throw here leaves nothing for FinishLoading to do.
  if (!tree.Name.isEmpty() && root->Name().compare(tree.Name, Qt::CaseInsensitive) != 0) {
    try {
      root->SetName(tree.Name);
    } catch (const Exception& e) {
      Fault(tree.Name, QStringLiteral("Name"), e.Message(), tree.Line);
    }
  }
  try {
    ReadObject(root, tree);
    // References are set before Loaded runs, so Loaded can already use them.
    ResolveFixups();
    if (OnReadState) OnReadState();
  } catch (...) {
    // What was read so far leaves the loading state, so that it lays out and can be freed.
    FinishLoading();
    throw;
  }
  FinishLoading();
}

void TFormReader::FinishLoading() {
  // Taken out of the member first, so a Loaded that starts another read cannot change the list
  // being walked. A parent comes before its children, and components that an earlier Loaded freed
  // are skipped.
  const std::vector<TComponent*> loaded = std::move(FLoaded);
  FLoaded.clear();
  for (auto* c : loaded)
    if (IsLiveObject(c)) c->Loaded();
}

void TFormReader::Fault(const QString& ownerName, const QString& path, const QString& message,
                        int line) {
  QString where = ownerName;
  if (!path.isEmpty()) where += (where.isEmpty() ? QString() : QStringLiteral(".")) + path;
  const QString text =
      QStringLiteral("Error reading %1: %2 on line %3").arg(where, message).arg(line);
  // A handled fault returns normally, so the caller must itself return or go on to the next piece.
  bool handled = false;
  if (OnError) OnError(text, handled);
  if (!handled) throw EReadError(text);
}

void TFormReader::ReadObject(TComponent* component, const TFormObject& obj) {
  component->Loading();
  FLoaded.push_back(component);
  // Taken before the properties are set, so faults keep naming the component the same way even if
  // a property changes its name.
  const QString name = component->Name();
  for (const auto& p : obj.Properties) ReadProperty(component, name, p);
  ReadChildren(component, obj);
}

void TFormReader::ReadChildren(TComponent* parent, const TFormObject& obj) {
  for (const auto& childText : obj.Children) {
    TComponent* child = nullptr;
    // A plain object is always created; the other two kinds are created only when the root has no
    // component of that name.
    if (childText.Kind != TFormObject::TKind::Object && !childText.Name.isEmpty())
      child = FRoot->FindComponent(childText.Name);  // inherited: the ancestor made it
    if (!child) {
      const TClass cls = GetClass(childText.ClassName);
      // The ancestry test makes the static_cast below valid. When the fault is handled, the object
      // is skipped with everything nested in it.
      if (!cls || !cls->Factory || !cls->InheritsFrom(TComponent::StaticClass())) {
        Fault(childText.Name, QString(),
              QStringLiteral("Class %1 not found").arg(childText.ClassName), childText.Line);
        continue;
      }
      child = static_cast<TComponent*>(cls->Factory(FRoot));
      try {
        child->SetName(childText.Name);
      } catch (const Exception& e) {
        // Deleted first because Fault may throw.
        delete child;
        Fault(childText.Name, QStringLiteral("Name"), e.Message(), childText.Line);
        continue;
      }
    }
    // The parent is set before the child's properties are read, and only when both are TFmxObject;
    // other components get no parent here.
    auto* fmxChild = dynamic_cast<TFmxObject*>(child);
    auto* fmxParent = dynamic_cast<TFmxObject*>(parent);
    if (fmxChild && fmxParent) fmxChild->SetParent(fmxParent);
    ReadObject(child, childText);
  }
}

void TFormReader::ReadProperty(TObject* instance, const QString& ownerName,
                               const TFormProperty& p) {
  try {
    SetProperty(instance, ownerName, p.Name, p.Value, p.Line);
  } catch (const EReadError&) {
    // Already a complete message from Fault, perhaps for a property of a collection item; wrapping
    // it again would repeat the prefix.
    throw;
  } catch (const Exception& e) {
    Fault(ownerName, p.Name, e.Message(), p.Line);
  }
}

void TFormReader::SetProperty(TObject* instance, const QString& ownerName, const QString& path,
                              const TFormValue& value, int line) {
  // Pseudo-properties the original streams itself: string list lines and bitmap data.
  const qsizetype dot = path.lastIndexOf('.');
  // For Lines.Strings, head is Lines, last is Strings and the holder is the object that Lines
  // returns. Without a dot the instance itself is the holder.
  const QString head = dot < 0 ? QString() : path.left(dot);
  const QString last = dot < 0 ? path : path.mid(dot + 1);
  TObject* holder = instance;
  if (!head.isEmpty()) {
    const TRttiPropertyPath up = FindPropertyPath(instance, head);
    holder = up.Property ? up.Property->GetValue(up.Instance).AsObject() : nullptr;
  }
  if (auto* strings = dynamic_cast<TStrings*>(holder);
      strings && last.compare(QLatin1String("Strings"), Qt::CaseInsensitive) == 0) {
    if (value.Kind != V::List) return Fault(ownerName, path, Invalid(), line);
    strings->BeginUpdate();
    strings->Clear();
    for (const auto& item : value.Items) strings->Add(item.Text);
    strings->EndUpdate();
    return;
  }
  // The last name in the path is not checked: binary data for a bitmap goes to it whole.
  if (auto* bitmap = dynamic_cast<TBitmap*>(holder); bitmap && value.Kind == V::Binary) {
    bitmap->LoadFromBytes(value.Binary);
    return;
  }

  const TRttiPropertyPath target = FindPropertyPath(instance, path);
  if (!target.Property)
    return Fault(ownerName, path, QStringLiteral("Property %1 does not exist").arg(last), line);
  const TRttiProperty* prop = target.Property;
  const TRttiType* type = prop->PropertyType();
  TValue v;
  switch (type->TypeKind()) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkInt64: {
      std::int64_t n = value.Integer;
      if (value.Kind == V::Identifier && !AlphaColorFromIdent(value.Text, n))
        return Fault(ownerName, path, Invalid(), line);
      if (value.Kind != V::Integer && value.Kind != V::Identifier)
        return Fault(ownerName, path, Invalid(), line);
      v = TValue::FromOrdinal(type, n);
      break;
    }
    case TTypeKind::tkEnumeration: {
      const auto* e = static_cast<const TRttiEnumerationType*>(type);
      // Other kinds of value become -1 and fail the range check. With three names the valid
      // ordinals are 0 to 2.
      const int ordinal = value.Kind == V::Identifier ? e->GetValue(value.Text)
                          : value.Kind == V::Integer  ? int(value.Integer)
                                                      : -1;
      if (ordinal < 0 || ordinal >= e->Names().size())
        return Fault(ownerName, path, Invalid(), line);
      v = TValue::FromOrdinal(type, ordinal);
      break;
    }
    case TTypeKind::tkFloat:
      // A whole number may be written without a point, so Width = 100 arrives as an integer and
      // becomes 100.0.
      if (value.Kind == V::Integer)
        v = TValue::FromFloat(type, double(value.Integer));
      else if (value.Kind == V::Float)
        v = TValue::FromFloat(type, value.Float);
      else
        return Fault(ownerName, path, Invalid(), line);
      break;
    case TTypeKind::tkString:
    case TTypeKind::tkLString:
    case TTypeKind::tkWString:
    case TTypeKind::tkUString:
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar:
      if (value.Kind != V::String) return Fault(ownerName, path, Invalid(), line);
      v = TValue::FromString(type, value.Text);
      break;
    case TTypeKind::tkSet: {
      if (value.Kind != V::Set) return Fault(ownerName, path, Invalid(), line);
      const auto* s = static_cast<const TRttiSetType*>(type);
      // [akLeft, akTop] is passed as the text akLeft,akTop, which the set type turns into one
      // ordinal.
      v = TValue::FromOrdinal(type, std::int64_t(s->StringToSet(value.SetItems.join(','))));
      break;
    }
    case TTypeKind::tkMethod: {
      if (value.Kind != V::Identifier) return Fault(ownerName, path, Invalid(), line);
      TMethod method;
      if (!OnFindMethod || !OnFindMethod(value.Text, method))
        return Fault(ownerName, path, Invalid(), line);
      v = TValue::FromMethod(static_cast<const TRttiMethodType*>(type), method);
      break;
    }
    case TTypeKind::tkClass: {
      if (value.Kind == V::Identifier) {
        // A reference to a component that may come later in the text.
        FFixups.push_back({target.Instance, last, value.Text, ownerName, line});
        return;
      }
      if (value.Kind == V::Collection) {
        auto* collection = dynamic_cast<TCollection*>(prop->GetValue(target.Instance).AsObject());
        if (!collection) return Fault(ownerName, path, Invalid(), line);
        // The existing collection is refilled, not replaced. Faults in items carry the component's
        // name, and a handled fault in one property does not stop the others.
        collection->Clear();
        for (const auto& itemProps : value.CollectionItems) {
          TCollectionItem* item = collection->Add();
          for (const auto& p : itemProps) ReadProperty(item, ownerName, p);
        }
        return;
      }
      return Fault(ownerName, path, Invalid(), line);
    }
    case TTypeKind::tkVariant:
      v = value.Kind == V::Integer ? TValue(value.Integer)
          : value.Kind == V::Float ? TValue(value.Float)
                                   : TValue(value.Text);
      break;
    default:
      return Fault(ownerName, path, Invalid(), line);
  }
  // An exception from the setter is turned into a fault by ReadProperty.
  prop->SetValue(target.Instance, v);
}

void TFormReader::ResolveFixups() {
  for (const auto& f : FFixups) {
    // A setter or hook may have freed the object since the reference was recorded.
    if (!IsLiveObject(f.Instance)) continue;
    // A reference may name the root itself, which is tested before the search below it.
    TComponent* found = f.ComponentName.compare(FRoot->Name(), Qt::CaseInsensitive) == 0
                            ? FRoot
                            : FRoot->FindComponent(f.ComponentName);
    // The word nil wins over a component of that name. A name that is not found also passes null
    // to the setter.
    if (f.ComponentName.compare(QLatin1String("nil"), Qt::CaseInsensitive) == 0) found = nullptr;
    try {
      const TRttiPropertyPath target = FindPropertyPath(f.Instance, f.Path);
      if (!target.Property) {
        Fault(f.Owner, f.Path, QStringLiteral("Property %1 does not exist").arg(f.Path), f.Line);
        continue;
      }
      target.Property->SetValue(target.Instance, TValue::FromObject(found));
    } catch (const EReadError&) {
      throw;
    } catch (const Exception& e) {
      Fault(f.Owner, f.Path, e.Message(), f.Line);
    }
  }
  FFixups.clear();
}

}  // namespace zt
