#pragma once

#include "components/ProVisualControl.h"

#include <cstdint>
#include <memory>

namespace zt {

class TPath;
class TPopup;
class TStringList;
class TText;

// A drop-down list drawn by the control itself: items with a parallel list of values, a chevron,
// and a popup of rows rebuilt on every opening. The border shows error, focus and hover.
class TZTProComboBox : public TZtProVisualControl {
  ZT_CLASS(TZTProComboBox, TZtProVisualControl)
 public:
  explicit TZTProComboBox(TComponent* AOwner = nullptr);
  ~TZTProComboBox() override;

  void AddItem(const QString& AText, const QString& AValue);
  QString ValueByIndex(int AIndex) const;
  QString ItemByIndex(int AIndex) const;
  int ItemIndex() const { return FItemIndex; }
  // Any integer is kept; one outside the items shows no text.
  void SetItemIndex(int Value);
  QString Text() const { return ItemByIndex(FItemIndex); }
  // Tab (without Shift) moves the focus there.
  void SetNextFocus(TControl* AControl) { FNextFocus = AControl; }

  TNotifyEvent OnChange;

  void Click() override;
  void MouseEnter() override;
  void MouseLeave() override;
  void DoEnter() override;
  void DoExit() override;
  void KeyDown(std::uint16_t& key, QChar& keyChar, TShiftState shift) override;

  TPopup* Popup() const { return FPopup; }
  TRectangle* ListPanel() const { return FListPanel; }
  TText* ValueText() const { return FValueText; }

 protected:
  void ApplySettingsToContent() override;
  void UpdateBorderState() override;

 private:
  void RebuildRows();
  void RowClick(TObject* Sender);
  void UpdateComboBorder();

  std::unique_ptr<TStringList> FItems;
  std::unique_ptr<TStringList> FValues;
  int FItemIndex = -1;
  TText* FValueText = nullptr;
  TPath* FChevron = nullptr;
  TPopup* FPopup = nullptr;
  TRectangle* FListPanel = nullptr;
  bool FComboHovered = false;
  TControl* FNextFocus = nullptr;
  // Queued work finds the control by its address; the serial tells it from a newer control
  // that took the address of a freed one.
  std::uint64_t FSerial;
};

}  // namespace zt
