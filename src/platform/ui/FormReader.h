#pragma once

#include "platform/rtl/Exception.h"
#include "platform/rtl/RttiEvent.h"
#include "platform/ui/FormText.h"

#include <functional>
#include <vector>

namespace zt {

class TComponent;
class TObject;

// Builds a component tree from form text: the root takes the text's top object's properties;
// nested objects are created by registered class name, owned by the root and parented to the
// object they are nested in; properties are set through the run-time type information.
// Faults name the component, the property and the line: "Error reading Button1.Caption:
// Invalid property value on line 7". Without an error hook they raise EReadError; a hook may
// mark one handled and reading goes on.
class TFormReader {
 public:
  // Finds the handler that an event property names; false when there is none.
  std::function<bool(const QString& name, TMethod& method)> OnFindMethod;
  // Sees every fault first; set `handled` to go on reading.
  std::function<void(const QString& message, bool& handled)> OnError;
  // Runs once the root's properties and children are read, before Loaded.
  std::function<void()> OnReadState;

  void ReadRootComponent(TComponent* root, const QString& text);
  void ReadRootComponent(TComponent* root, const TFormObject& tree);

 private:
  struct TFixup {
    TObject* Instance;
    QString Path;
    QString ComponentName;
    QString Owner;
    int Line;
  };

  void ReadObject(TComponent* component, const TFormObject& obj);
  void ReadChildren(TComponent* parent, const TFormObject& obj);
  void ReadProperty(TObject* instance, const QString& ownerName, const TFormProperty& p);
  void SetProperty(TObject* instance, const QString& ownerName, const QString& path,
                   const TFormValue& value, int line);
  void Fault(const QString& ownerName, const QString& path, const QString& message, int line);
  void ResolveFixups();
  void FinishLoading();

  TComponent* FRoot = nullptr;
  std::vector<TComponent*> FLoaded;
  std::vector<TFixup> FFixups;
};

}  // namespace zt
