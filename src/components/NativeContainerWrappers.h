#pragma once

#include "components/NativeWrappers.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Layouts.h"
#include "platform/ui/PageControl.h"

namespace zt {

// A string grid with plain fields a script's cell drawing reads and writes.
class TztStringGrid : public TStringGrid {
  ZT_CLASS(TztStringGrid, TStringGrid)
  ZT_NATIVE_TAGS
 public:
  explicit TztStringGrid(TComponent* AOwner = nullptr) : TStringGrid(AOwner) {}

  // Empty when either index is outside the grid.
  QString GetCellValue(int ACol, int ARow) const { return Cells(ACol, ARow); }
  QString PresentationName() const override { return QStringLiteral("Grid-style"); }

  int ColorControlColID = 0;
  QString ColorControlCellValue;
  bool ZTUseDefaultDrawCell = false;
  int SelectedRow = 0;
};

// A flow layout that grows or shrinks to the height of its content, with its enumerations also
// readable and writable as text.
class TZtFlowLayout : public TFlowLayout {
  ZT_CLASS(TZtFlowLayout, TFlowLayout)
  ZT_NATIVE_TAGS
 public:
  explicit TZtFlowLayout(TComponent* AOwner = nullptr) : TFlowLayout(AOwner) {}

  QString FlowDirectionText() const;
  // Raises EArgumentException for a text that names no direction.
  void SetFlowDirectionText(const QString& Value);
  QString JustifyText() const;
  void SetJustifyText(const QString& Value);
  QString JustifyLastLineText() const;
  void SetJustifyLastLineText(const QString& Value);

  void Realign() override;

 protected:
  void Resize() override;

 private:
  void FitHeight();
  bool FFitting = false;
};

class TZTGridLayout : public TGridLayout {
  ZT_CLASS(TZTGridLayout, TGridLayout)
  ZT_NATIVE_TAGS
 public:
  explicit TZTGridLayout(TComponent* AOwner = nullptr) : TGridLayout(AOwner) {}
};

class TZtScaledLayout : public TScaledLayout {
  ZT_CLASS(TZtScaledLayout, TScaledLayout)
  ZT_NATIVE_TAGS
 public:
  explicit TZtScaledLayout(TComponent* AOwner = nullptr) : TScaledLayout(AOwner) {}
};

class TZtPageControlContainer : public TPageControlContainer {
  ZT_CLASS(TZtPageControlContainer, TPageControlContainer)
  ZT_NATIVE_TAGS
 public:
  explicit TZtPageControlContainer(TComponent* AOwner = nullptr) : TPageControlContainer(AOwner) {}
  // The caption of this page's tab; empty (ignored on writing) outside a script page control.
  QString Text() const;
  void SetText(const QString& Value);
};

class TZtPageControl : public TUIPackPageControl {
  ZT_CLASS(TZtPageControl, TUIPackPageControl)
  ZT_NATIVE_TAGS
 public:
  explicit TZtPageControl(TComponent* AOwner = nullptr);

 protected:
  TPageControlContainer* NewContainer() override;
};

}  // namespace zt
