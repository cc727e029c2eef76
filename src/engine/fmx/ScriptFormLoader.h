#pragma once

#include "platform/rtl/TObject.h"

#include <QString>
#include <cstdint>

namespace zt {

class IScriptBasedForm;
class TComponent;
class TRttiProperty;
class TRttiSetType;
class TvxScript;
struct TMethod;

// Reads a form text into a script form. Event properties that name handlers the form class does
// not have become saved event bindings (Component.Event=Routine), bound to the script routines
// of those names once the form's state is read; saved property values are applied then too,
// Position and BorderStyle last, after the whole text.
class TScriptFormLoader : public TObject {
  ZT_CLASS(TScriptFormLoader, TObject)
 public:
  explicit TScriptFormLoader(IScriptBasedForm& form);
  ~TScriptFormLoader() override;

  void LoadFormResource(const QString& text, bool loadEvents);

  // "[a,b]" as a set mask of `setType`: items are names of the element type exactly as written;
  // one that names nothing sets bit 31. A text shorter than three characters is the empty set.
  static std::uint32_t TextToSetMask(const QString& text, const TRttiSetType* setType);

 private:
  void FormReadState(TObject* sender);
  void BindSavedEvents();
  void ApplySavedProps(bool late);
  void SetPropFromText(const TRttiProperty& property, const QString& text);
  TComponent* FindFormComponent(const QString& name) const;
  void BindEvent(TComponent& target, const QString& event, const QString& routine, TvxScript& unit);
  bool ReaderFindMethod(const QString& name, TMethod& method);
  void ReaderError(const QString& message, bool& handled);

  IScriptBasedForm& FForm;
  QString FLastSearchedMethod;
};

}  // namespace zt
