/*
 * Supplies members and matching registration helpers for wrapper classes. A class expands a macro
 * in its body to gain fields and accessors, then calls the template for the same subject from its
 * RTTI block to expose them by name. The two must go together: the templates take addresses such
 * as &C::Left, so calling one for a class that lacks the members does not compile. Some of the
 * macros end in a private section, so a class must open its own public section afterwards.
 */
#pragma once

#include "platform/rtl/RttiBuilder.h"

#include <QString>

// What the script wrappers of plain framework controls share: two free tags that scripts use as
// storage (the program never reads them), and position shortcuts for the older scripts that set
// Left and Top directly.

#define ZT_NATIVE_TAGS                     \
 public:                                   \
  int ZtTagInt() const {                   \
    return FZtTagInt;                      \
  }                                        \
  void SetZtTagInt(int Value) {            \
    FZtTagInt = Value;                     \
  }                                        \
  const QString& ZtTagStr() const {        \
    return FZtTagStr;                      \
  }                                        \
  void SetZtTagStr(const QString& Value) { \
    FZtTagStr = Value;                     \
  }                                        \
                                           \
 private:                                  \
  int FZtTagInt = 0;                       \
  QString FZtTagStr;

// Keeps no fields: each accessor goes straight to the control's Position object, so a move made
// elsewhere shows up here too. ztSetPosition takes whole numbers and sets both coordinates with
// one SetPoint call.
#define ZT_NATIVE_POSITION                                 \
 public:                                                   \
  float Left() const {                                     \
    return Position()->X();                                \
  }                                                        \
  void SetLeft(float Value) {                              \
    Position()->SetX(Value);                               \
  }                                                        \
  float Top() const {                                      \
    return Position()->Y();                                \
  }                                                        \
  void SetTop(float Value) {                               \
    Position()->SetY(Value);                               \
  }                                                        \
  void ztSetPosition(int PosLeft, int PosTop) {            \
    Position()->SetPoint({float(PosLeft), float(PosTop)}); \
  }

// ZtTag and MvTag are two names of one script tag: a write to either sets both.
#define ZT_NATIVE_NAMED_TAG             \
 public:                                \
  const QString& ZtTag() const {        \
    return FZtTag;                      \
  }                                     \
  const QString& MvTag() const {        \
    return FMvTag;                      \
  }                                     \
  void SetZtTag(const QString& Value) { \
    FZtTag = FMvTag = Value;            \
  }                                     \
                                        \
 private:                               \
  QString FZtTag;                       \
  QString FMvTag;

namespace zt {

template <class C>
void PublishZtTags(TRttiClassBuilder<C>& b) {
  // The default matches the field's initial 0, so the two must change together.
  b.Property("ZtTagInt", &C::ZtTagInt, &C::SetZtTagInt).Default(0);
  b.Property("ZtTagStr", &C::ZtTagStr, &C::SetZtTagStr);
}

template <class C>
void PublishZtPosition(TRttiClassBuilder<C>& b) {
  b.Property("Left", &C::Left, &C::SetLeft);
  b.Property("Top", &C::Top, &C::SetTop);
  b.Method("ztSetPosition", &C::ztSetPosition, {"PosLeft", "PosTop"});
}

template <class C>
void PublishZtNamedTag(TRttiClassBuilder<C>& b) {
  b.Property("ZtTag", &C::ZtTag, &C::SetZtTag);
  // Uses the ZtTag setter, since the macro defines no separate one for MvTag; that is what keeps
  // the two fields equal.
  b.Property("MvTag", &C::MvTag, &C::SetZtTag);
}

}  // namespace zt
