#pragma once

#include <QString>

namespace zt {

class TObject;

// What the form runtime needs of the legacy basis form, whose class lives with the script
// components above this layer: its two chrome modes and its own stack of shown forms. The
// runtime finds it on a form by a dynamic cast.
class IZtLegacyBasisForm {
 public:
  // Full top bar (true) or only a floating back button (false).
  virtual bool ztTopBarVolume() const = 0;
  virtual void SetztTopBarVolume(bool AValue) = 0;
  virtual QString ztStatusBarStyle() const = 0;
  virtual void SetztStatusBarStyle(const QString& AValue) = 0;
  virtual void ApplyVolumeChrome() = 0;
  virtual void ApplyStatusBarStyle() = 0;
  // A show puts the form on the legacy stack; a modal run makes its back button close it.
  virtual void PushLegacyForm() = 0;
  virtual void MarkModalRun() = 0;

 protected:
  ~IZtLegacyBasisForm() = default;
};

inline IZtLegacyBasisForm* AsLegacyBasisForm(TObject* AObject) {
  return dynamic_cast<IZtLegacyBasisForm*>(AObject);
}

}  // namespace zt
