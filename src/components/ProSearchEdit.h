#pragma once

#include "components/ProEdit.h"

namespace zt {

class TLayout;
class TPath;
class TZtProListView;

// A Pro edit with a magnifier, a highlight for focus and hover, and live filtering of a Pro list
// view while the user types.
class TZtProSearchEdit : public TZtProEdit {
  ZT_CLASS(TZtProSearchEdit, TZtProEdit)
 public:
  explicit TZtProSearchEdit(TComponent* AOwner = nullptr);
  ~TZtProSearchEdit() override;

  // Kept for scripts; the desktop has no barcode reader to start.
  bool ztBarcodeReader() const { return FBarcodeReader; }
  void SetztBarcodeReader(bool Value) { FBarcodeReader = Value; }
  TZtProListView* TargetListView() const { return FTargetListView; }
  // Filters the list at once with the current text.
  void SetTargetListView(TZtProListView* Value);
  TPath* SearchIcon() const { return FSearchIcon; }
  void SetSearchIcon(TPath* Value) { FSearchIcon = Value; }

  void ApplySettings() override;
  void MouseEnter() override;
  void MouseLeave() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  void UpdateBorderState() override;
  void EditChange(TObject* Sender) override;
  void EditChangeTracking(TObject* Sender) override;

 private:
  void SearchEnter(TObject* Sender);
  void SearchExit(TObject* Sender);
  void SetHovered(bool Value);
  void RefreshHighlight();
  void FilterTarget();

  TLayout* FSearchIconSlot = nullptr;
  TPath* FSearchIcon = nullptr;
  bool FBarcodeReader = false;
  TZtProListView* FTargetListView = nullptr;
  bool FSearchHovered = false;
  bool FSearchFocused = false;
};

}  // namespace zt
