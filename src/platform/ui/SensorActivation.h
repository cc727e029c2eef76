#pragma once

#include "platform/ui/ControlEvents.h"

#include <vector>

namespace zt {

class TObject;

// The activation the framework's sensor components share: switching on offers the platform's
// sensors to the choosing event, which may pick one by index (the first by default); switching off
// forgets the choice.
class TSensorActivation {
 public:
  bool Active() const { return FActive; }
  // The sensors the platform offers; the chosen one's index, -1 for none.
  const std::vector<TObject*>& Sensors() const { return FSensors; }
  int Chosen() const { return FChosen; }
  // The chosen sensor while active, nullptr for none.
  TObject* ChosenSensor() const;

  // Gives false when `active` is the state already, and then does nothing.
  bool Switch(bool active, TObject* sender, const TSensorChoosingEvent& choosing);

 private:
  bool FActive = false;
  int FChosen = -1;
  std::vector<TObject*> FSensors;
};

}  // namespace zt
