#pragma once

#include "platform/rtl/TPersistent.h"
#include "platform/ui/AlphaColor.h"
#include "platform/ui/Shapes.h"

#include <QString>
#include <cstdint>
#include <deque>

namespace zt {

class TAnimation;
class TCustomForm;

// One requested toast.
struct TZtToastEntry {
  QString Text;
  QString Title;
  QString Position = QStringLiteral("bottom");
  std::int32_t DurationMs = 2800;
  TAlphaColor Background = 0;
  TAlphaColor TextColor = 0xFFFFFFFF;
  QString Icon;
  TAlphaColor IconColor = 0;
  float Radius = 16.0f;
  bool Dismissible = true;
  QString OnPress;
  bool ShowIcon = false;
};

// The script object "Toast": short notification cards over the active form, one at a time, the
// rest waiting in call order.
class TZtToast : public TPersistent {
  ZT_CLASS(TZtToast, TPersistent)
 public:
  // AForcedType, when not empty, wins over the options' "type".
  void Show(const QString& AMessage, const QString& AOptionsJson, const QString& AForcedType);
  void Dismiss();
};

// The per-form container of the card. Touches outside the card go through to the controls below.
class TZtToastHost : public TLayout {
  ZT_CLASS(TZtToastHost, TLayout)
 public:
  using TLayout::TLayout;
  TControl* ObjectAtPoint(TPointF absolute) override;

 protected:
  void Resize() override;
};

// One toast on screen.
class TZtToastCard : public TRectangle {
  ZT_CLASS(TZtToastCard, TRectangle)
 public:
  TZtToastCard(TComponent* AOwner, const TZtToastEntry& AEntry);
  ~TZtToastCard() override;

  const TZtToastEntry& Entry() const { return FEntry; }
  float RestY() const { return FRestY; }
  bool Closing() const { return FClosing; }
  // Starts the fade-out once; the card frees itself when it ends.
  void StartClosing();
  void Layout();

 protected:
  void Click() override;

 private:
  TZtToastEntry FEntry;
  // The time on screen runs on the animator's clock, like the fades, so a card's whole life
  // follows one clock (which tests step).
  TAnimation* FTimer = nullptr;
  bool FClosing = false;
  float FRestY = 0;
};

TZtToastEntry ParseToastOptions(const QString& AMessage, const QString& AOptionsJson,
                                const QString& AForcedType);
// "#RRGGBB", "#AARRGGBB", a decimal or "$" hexadecimal integer; ADefault when unreadable.
TAlphaColor ParseToastColor(const QString& AText, TAlphaColor ADefault);
TAlphaColor ToastTypeColor(const QString& AType);
QString ToastTypeIcon(const QString& AType);

// Process-wide state of the toasts (main thread only).
std::deque<TZtToastEntry>& ToastQueue();
TZtToastCard* CurrentToastCard();
void ShowNextToast();

}  // namespace zt
