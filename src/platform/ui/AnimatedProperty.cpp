/*
 * Turns a dotted property path into a set of getter and setter functions that animations call on
 * each step. The path is split into lower-case parts and offered to one probe after another,
 * according to the target's run-time class. A probe that does not know the path returns false and
 * leaves the output alone, so the next can try. Run-time type information comes after the built-in
 * probes, and the installed resolver is the last resort. The functions hold raw pointers and are
 * usable only while the objects behind them live.
 */
#include "platform/ui/AnimatedProperty.h"

#include "platform/rtl/Rtti.h"
#include "platform/ui/Control.h"
#include "platform/ui/Effects.h"
#include "platform/ui/Form.h"
#include "platform/ui/Shapes.h"
#include "platform/ui/Text.h"

#include <cmath>

namespace zt {

namespace {

// A local static is built on first use, so a resolver can be installed even during static
// initialisation. Until then it is an empty function, which tests as false.
TAnimatedPropertyResolver& Fallback() {
  static TAnimatedPropertyResolver resolver;
  return resolver;
}

// Only the float pair is filled, so IsColor stays false and a colour animation refuses the
// property.
TAnimatedProperty Float(std::function<double()> get, std::function<void(double)> set) {
  TAnimatedProperty p;
  p.GetFloat = std::move(get);
  p.SetFloat = std::move(set);
  return p;
}

TAnimatedProperty Color(std::function<TAlphaColor()> get, std::function<void(TAlphaColor)> set) {
  TAnimatedProperty p;
  p.GetColor = std::move(get);
  p.SetColor = std::move(set);
  return p;
}

// The side must already be in lower case, as FindAnimatedProperty delivers it.
bool BoundsProperty(TBounds* b, const QString& side, TAnimatedProperty& out) {
  if (side == "left")
    out = Float([b] { return b->Left(); }, [b](double v) { b->SetLeft(float(v)); });
  else if (side == "top")
    out = Float([b] { return b->Top(); }, [b](double v) { b->SetTop(float(v)); });
  else if (side == "right")
    out = Float([b] { return b->Right(); }, [b](double v) { b->SetRight(float(v)); });
  else if (side == "bottom")
    out = Float([b] { return b->Bottom(); }, [b](double v) { b->SetBottom(float(v)); });
  else
    return false;
  return true;
}

// Serves both Position and Scale, since each is reached through a TPosition with X and Y.
bool PositionProperty(TPosition* p, const QString& axis, TAnimatedProperty& out) {
  if (axis == "x")
    out = Float([p] { return p->X(); }, [p](double v) { p->SetX(float(v)); });
  else if (axis == "y")
    out = Float([p] { return p->Y(); }, [p](double v) { p->SetY(float(v)); });
  else
    return false;
  return true;
}

bool BrushProperty(TBrush* b, const QString& name, TAnimatedProperty& out) {
  if (name == "color") {
    out = Color([b] { return b->Color(); }, [b](TAlphaColor c) { b->SetColor(c); });
    return true;
  }
  // Thickness exists on stroke brushes alone, so "stroke.thickness" can resolve while the same
  // name on a plain brush fails.
  if (auto* s = dynamic_cast<TStrokeBrush*>(b); s && name == "thickness") {
    out = Float([s] { return s->Thickness(); }, [s](double v) { s->SetThickness(float(v)); });
    return true;
  }
  return false;
}

// Reads parts[0] unchecked; FindAnimatedProperty has already rejected an empty path.
bool ControlProperty(TControl* c, const QStringList& parts, TAnimatedProperty& out) {
  const QString& head = parts[0];
  if (parts.size() == 1) {
    if (head == "opacity")
      out = Float([c] { return c->Opacity(); }, [c](double v) { c->SetOpacity(float(v)); });
    else if (head == "width")
      out = Float([c] { return c->Width(); }, [c](double v) { c->SetWidth(float(v)); });
    else if (head == "height")
      out = Float([c] { return c->Height(); }, [c](double v) { c->SetHeight(float(v)); });
    else if (head == "rotationangle")
      out = Float([c] { return c->RotationAngle(); },
                  [c](double v) { c->SetRotationAngle(float(v)); });
    else
      return false;
    return true;
  }
  // The names below are groups that need exactly one member after them, as in "position.x"; deeper
  // paths are left to the later lookups.
  if (parts.size() != 2) return false;
  if (head == "position") return PositionProperty(c->Position(), parts[1], out);
  if (head == "scale") return PositionProperty(c->Scale(), parts[1], out);
  if (head == "margins") return BoundsProperty(c->Margins(), parts[1], out);
  if (head == "padding") return BoundsProperty(c->Padding(), parts[1], out);
  return false;
}

bool ShapeProperty(TShape* s, const QStringList& parts, TAnimatedProperty& out) {
  if (parts.size() == 2 && parts[0] == "fill") return BrushProperty(s->Fill(), parts[1], out);
  if (parts.size() == 2 && parts[0] == "stroke") return BrushProperty(s->Stroke(), parts[1], out);
  // Returning false for an unknown single name, such as "width" on a rectangle, is not the end of
  // the search: the caller goes on to the general control properties.
  if (auto* r = dynamic_cast<TRectangle*>(s); r && parts.size() == 1) {
    if (parts[0] == "xradius")
      out = Float([r] { return r->XRadius(); }, [r](double v) { r->SetXRadius(float(v)); });
    else if (parts[0] == "yradius")
      out = Float([r] { return r->YRadius(); }, [r](double v) { r->SetYRadius(float(v)); });
    else
      return false;
    return true;
  }
  if (auto* a = dynamic_cast<TArc*>(s); a && parts.size() == 1) {
    if (parts[0] == "startangle")
      out = Float([a] { return a->StartAngle(); }, [a](double v) { a->SetStartAngle(float(v)); });
    else if (parts[0] == "endangle")
      out = Float([a] { return a->EndAngle(); }, [a](double v) { a->SetEndAngle(float(v)); });
    else
      return false;
    return true;
  }
  return false;
}

bool TextProperty(TText* t, const QStringList& parts, TAnimatedProperty& out) {
  // Joining the parts again lets paths of different depth be compared in one step, so the short
  // and the long spelling share one pair of accessors.
  const QString path = parts.join('.');
  if (path == "color" || path == "textsettings.fontcolor") {
    out = Color([t] { return t->Color(); }, [t](TAlphaColor c) { t->SetColor(c); });
    return true;
  }
  if (path == "font.size" || path == "textsettings.font.size") {
    // The font is fetched from the text on each call instead of being captured, so the accessors
    // do not depend on one font object staying in place.
    out = Float([t] { return t->Font()->Size(); }, [t](double v) { t->Font()->SetSize(float(v)); });
    return true;
  }
  return false;
}

bool ShadowProperty(TShadowEffect* e, const QString& name, TAnimatedProperty& out) {
  if (name == "opacity")
    out = Float([e] { return e->Opacity(); }, [e](double v) { e->SetOpacity(float(v)); });
  else if (name == "distance")
    out = Float([e] { return e->Distance(); }, [e](double v) { e->SetDistance(float(v)); });
  else if (name == "softness")
    out = Float([e] { return e->Softness(); }, [e](double v) { e->SetSoftness(float(v)); });
  else if (name == "direction")
    out = Float([e] { return e->Direction(); }, [e](double v) { e->SetDirection(float(v)); });
  else if (name == "shadowcolor")
    out = Color([e] { return e->ShadowColor(); }, [e](TAlphaColor c) { e->SetShadowColor(c); });
  else
    return false;
  return true;
}

// Any other float or integer property that the run-time type information knows; integers also
// serve colour animations (colours are 32-bit numbers).
bool RttiAnimatedProperty(TObject* target, const QString& path, TAnimatedProperty& out) {
  const TRttiPropertyPath found = FindPropertyPath(target, path);
  const TRttiProperty* prop = found.Property;
  // An animation reads the start value and writes the steps, so a property lacking either
  // direction is refused.
  if (!prop || !prop->IsReadable() || !prop->IsWritable()) return false;
  // The accessors keep the instance found now. If an object in the middle of the path is replaced
  // later, they go on using the earlier one until the path is resolved again.
  TObject* instance = found.Instance;
  const TRttiType* type = prop->PropertyType();
  switch (type->TypeKind()) {
    case TTypeKind::tkFloat:
      out = Float([=] { return prop->GetValue(instance).AsDouble(); },
                  [=](double v) { prop->SetValue(instance, TValue::FromFloat(type, v)); });
      return true;
    case TTypeKind::tkInteger:
    case TTypeKind::tkInt64:
      // Steps are rounded to the nearest whole number, halves away from zero: 2.6 is written as 3
      // and -2.5 as -3. Plain truncation would reach the stop value late.
      out = Float(
          [=] { return double(prop->GetValue(instance).AsInt64()); },
          [=](double v) { prop->SetValue(instance, TValue::FromOrdinal(type, std::llround(v))); });
      // Filling the second pair makes both IsFloat and IsColor true. The cast keeps the low 32
      // bits, so a signed -1 reads as the colour 0xFFFFFFFF.
      out.GetColor = [=] { return TAlphaColor(prop->GetValue(instance).AsInt64()); };
      out.SetColor = [=](TAlphaColor c) { prop->SetValue(instance, TValue::FromOrdinal(type, c)); };
      return true;
    default:
      return false;
  }
}

}  // namespace

bool FindAnimatedProperty(TObject* target, const QString& path, TAnimatedProperty& out) {
  if (!target) return false;
  // " Position.X " becomes "position" and "x", the form the built-in probes compare against.
  const QStringList parts = path.trimmed().toLower().split('.');
  // Splitting an empty string still yields one empty part, so testing the list alone would not
  // catch an empty path.
  if (parts.isEmpty() || parts[0].isEmpty()) return false;
  // The specific classes are asked before TControl, so their own names win over the general ones.
  // Each condition holds only when the cast and the probe both succeed; otherwise the search
  // continues.
  if (auto* text = dynamic_cast<TText*>(target); text && TextProperty(text, parts, out))
    return true;
  if (auto* shape = dynamic_cast<TShape*>(target); shape && ShapeProperty(shape, parts, out))
    return true;
  if (auto* c = dynamic_cast<TControl*>(target); c && ControlProperty(c, parts, out)) return true;
  if (auto* e = dynamic_cast<TShadowEffect*>(target);
      e && parts.size() == 1 && ShadowProperty(e, parts[0], out))
    return true;
  if (auto* f = dynamic_cast<TCustomForm*>(target); f && parts.size() == 2 && parts[0] == "fill")
    if (BrushProperty(f->Fill(), parts[1], out)) return true;
  // This lookup and the resolver below receive the path as the caller wrote it, not the trimmed
  // lower-case parts.
  if (RttiAnimatedProperty(target, path, out)) return true;
  if (auto& resolver = Fallback()) return resolver(target, path, out);
  return false;
}

void SetAnimatedPropertyResolver(TAnimatedPropertyResolver resolver) {
  // There is one slot: a new resolver replaces the earlier one, and an empty function removes it.
  Fallback() = std::move(resolver);
}

}  // namespace zt
