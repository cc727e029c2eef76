#pragma once

#include "platform/rtl/TComponent.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Events.h"
#include "platform/ui/Form.h"
#include "platform/ui/Geometry.h"

#include <QString>
#include <cstdint>
#include <memory>

class QObject;

namespace zt {

class TvxVirtualMachine;
class TZtFormEventState;

// A message event as the MQTT components raise it (sender, topic, payload, sender's client id).
using TZtMessageEvent = TEvent<void(TObject* ASender, const QString& ATopic,
                                    const QString& APayload, const QString& ASenderClientID)>;

// One binding made by a script's AddNewEvent: a small component owned by the form that stands in
// an object's event. When the event fires it writes the event's details into the form's event
// state and then runs the script routine (or inline code) on the machine of the unit that bound
// it. Binding the same event again replaces the handler; the earlier slot stays with the form.
class TZtScriptEventSlot : public TComponent {
  ZT_CLASS(TZtScriptEventSlot, TComponent)
 public:
  TZtScriptEventSlot(TComponent* AOwner, TvxVirtualMachine* AMachine, TForm* AForm,
                     const QString& AProcName, bool AIsGridRowClick, TObject* ABoundControl);
  ~TZtScriptEventSlot() override;

  // Handlers, one per event signature.
  void Notify(TObject* Sender);
  void NotifyMouseMove(TObject* Sender, TShiftState Shift, float X, float Y);
  void NotifyMouseButtonEvent(TObject* Sender, TMouseButton Button, TShiftState Shift, float X,
                              float Y);
  void NotifyKeyEvent(TObject* Sender, std::uint16_t& Key, QChar& KeyChar, TShiftState Shift);
  void NotifyFormClose(TObject* Sender, TCloseAction& Action);
  void NotifyFormCloseQuery(TObject* Sender, bool& CanClose);
  void NotifyMQTTMessage(TObject* ASender, const QString& ATopic, const QString& APayload,
                         const QString& ASenderClientID);
  void NotifyVirtualKeyboard(TObject* Sender, bool KeyboardVisible, const TRectF& Bounds);
  void NotifyCellClick(TObject* Column, int Row);
  void NotifyGesture(TObject* Sender, const TGestureEventInfo& EventInfo, bool& Handled);
  void NotifyItemClick(TObject* Sender, TObject* Item);
  void NotifyQRCode(TObject* Sender, TBitmap* Bitmap);
  void NotifySensorChoosing(TObject* Sender, const std::vector<TObject*>& Sensors,
                            int& ChoseSensorIndex);
  void NotifyWebBeforeNavigate(TObject* Sender, TWebBeforeNavigateParams& Params);
  void NotifyWebNavigateComplete(TObject* Sender, TWebNavigateCompleteParams& Params);

  // Application events: 17 runs the slot when the application went to the background, 18 when
  // it is about to terminate.
  void StartApplicationEventNotifications(int AEventKind);

 private:
  TZtFormEventState* State() const;
  void InvokeScriptProc(TObject* Sender, int ACol, int ARow);
  void RunInlineCode(const QString& ACode);
  void StopApplicationEventNotifications();

  TvxVirtualMachine* FMachine;
  TForm* FForm;
  QString FProcName;
  bool FIsGridRowClick;
  TObject* FBoundControl;
  int FApplicationEventKind = 0;
  std::unique_ptr<QObject> FApplicationEvents;
};

}  // namespace zt
