/*
 * Registers the types of the header with names, parameter names and visibility. Each registration
 * body works through the builder b in order, and a call such as Published() sets the visibility of
 * the entries that follow it. The tests compare lists of names, so the order of the lines here is
 * part of what they expect.
 */
#include "RttiTestTypes.h"

#include "platform/rtl/RttiBuilder.h"

namespace zt::rttitest {

ZT_DEFINE_CLASS(TShapeBase, TObject)
ZT_RTTI_CLASS(TShapeBase) {
  b.Method("Swap", &TShapeBase::Swap, {"A", "B"});
  b.Method("Instances", &TShapeBase::Instances);
  b.Method("Describe", &TShapeBase::Describe);
  b.Constructor();
  b.Published();
  b.Property("Name", &TShapeBase::GetName, &TShapeBase::SetName);
  // Bound straight to the member without a getter or setter; the private field entry below exposes
  // the same FTag.
  b.Property("Tag", &TShapeBase::FTag).Default(0);
  b.Private();
  b.Field("FTag", &TShapeBase::FTag);
}

ZT_DEFINE_CLASS(TBox, TShapeBase)
ZT_RTTI_CLASS(TBox) {
  // Add has two forms, so the signature has to be spelled out to pick one of them.
  b.Overload<int(int, int)>("Add", &TBox::Add, {"A", "B"});
  b.Overload<int(int, int, int)>("Add", &TBox::Add, {"A", "B", "C"});
  // The word out marks the second parameter as one that is only written; a plain int& is shown as
  // var, as in TResizeEvent.
  b.Method("TryParse", &TBox::TryParse, {"Text", "out Value"});
  b.Method("Scale", &TBox::Scale, {"Value", "Factor", "Count"});
  b.Method("Describe", &TBox::Describe);
  b.Method("Changed", &TBox::Changed);
  b.Method("HandleClick", &TBox::HandleClick, {"Sender"});
  b.Constructor<int, QString>("CreateSized", {"AWidth", "AName"});
  // The flag true makes Items the default indexed property; Cells passes false and has no setter.
  b.IndexedProperty("Items", &TBox::GetItem, &TBox::SetItem, true, {"Index"});
  b.IndexedProperty("Cells", &TBox::GetCell, nullptr, false, {"Row", "Column"});
  b.Published();
  b.Property("Count", &TBox::Count);
  b.Property("Width", &TBox::Width, &TBox::SetWidth);
  b.Property("Color", &TBox::Color).Default(TColorKind::ckRed);
  b.Property("Colors", &TBox::Colors);
  b.Property("Origin", &TBox::Origin);
  b.Property("Values", &TBox::Values);
  b.Property("Data", &TBox::Data);
  // Gives the double the type TDateTime instead of that of a plain float.
  b.Property("Created", &TBox::Created).AsDateTime();
  b.Property("Child", &TBox::GetChild, &TBox::SetChild);
  b.Property("Visible", &TBox::FVisible).Default(true);
  b.Event("OnChange", &TBox::OnChange);
  b.Event("OnClick", &TBox::OnClick);
  b.Event("OnResize", &TBox::OnResize);
  b.Public();
  b.Property("ConstChild", &TBox::ConstChild);
  // A computed property: the lambda takes the place of a getter, and with no setter the property
  // is read-only.
  b.Property("WidthText", [](TBox& box) { return QString::number(box.Width()); });
}

ZT_RTTI_RECORD(TPoint2) {
  b.Field("X", &TPoint2::X);
  b.Field("Y", &TPoint2::Y);
  b.Method("Len", &TPoint2::Len);
  b.Method("Offset", &TPoint2::Offset, {"DX", "DY"});
  b.Method("Make", &TPoint2::Make, {"AX", "AY"});
  b.Constructor<int, int>("Create", {"AX", "AY"});
}

// Supplies the parameter names, which a C++ function type does not carry, for the signature text.
ZT_RTTI_EVENT_TYPE(TResizeEvent, "Sender", "Width")

ZT_DEFINE_CLASS(TMisregistered, TObject)
ZT_RTTI_CLASS(TMisregistered) {
  b.Method("Fine", &TMisregistered::Add, {"A", "B"});
  b.Method("Add", &TMisregistered::Add, {"A", "B", "C"});
}

}  // namespace zt::rttitest
