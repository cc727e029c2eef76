#pragma once

#include "components/NativeLayoutWrappers.h"

namespace zt {

class TFloatAnimation;

// A side menu over the page: a shade covering everything, and a white bar at one side whose
// scroll box takes the menu entries. The script drives the bar's animation itself.
class TZtMenuFrame : public TZtLayout {
  ZT_CLASS(TZtMenuFrame, TZtLayout)
 public:
  explicit TZtMenuFrame(TComponent* AOwner = nullptr);

  int ZtMenuPosition() const { return FZtMenuPosition; }
  // 0 puts the bar at the right, anything else at the left.
  void SetZtMenuPosition(int Value);
  void Show();
  void CloseMenuBar();
  // Framework objects go into the bar's scroll box; anything else is ignored.
  void AddNewObjectToMenu(TObject* AObject);

  TztRectangle* RecBlankSpace = nullptr;
  TztRectangle* MenuBar = nullptr;
  TZtVertScrollBox* VertScrollBox = nullptr;
  TFloatAnimation* MenuAnimation = nullptr;

 private:
  int FZtMenuPosition = 1;
};

}  // namespace zt
