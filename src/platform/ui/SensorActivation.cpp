/*
 * Holds an on/off state and a sensor index that a handler may pick while switching on.
 */
#include "platform/ui/SensorActivation.h"

namespace zt {

TObject* TSensorActivation::ChosenSensor() const {
  if (!FActive || FChosen < 0 || FChosen >= int(FSensors.size())) return nullptr;
  return FSensors[std::size_t(FChosen)];
}

bool TSensorActivation::Switch(bool active, TObject* sender, const TSensorChoosingEvent& choosing) {
  if (FActive == active) return false;
  FActive = active;
  FChosen = -1;
  if (FActive) {
    int chosen = FSensors.empty() ? -1 : 0;
    if (choosing) choosing(sender, FSensors, chosen);
    // An index the handler sets out of range becomes -1, so no sensor is chosen.
    FChosen = chosen >= 0 && chosen < int(FSensors.size()) ? chosen : -1;
  }
  return true;
}

}  // namespace zt
