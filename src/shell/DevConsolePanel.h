#pragma once

#include "platform/ui/Shapes.h"
#include "shell/ShellProjectSession.h"

#include <QString>

namespace zt {

class TLabel;
class TRectangle;
class TVertScrollBox;

// The collapsible log console along the bottom of the window while a project runs: a dark handle
// with the line count, a clear button, and below it the newest 500 time-stamped lines.
class TDevConsolePanel : public TLayout {
  ZT_CLASS(TDevConsolePanel, TLayout)
 public:
  static constexpr int kMaxLines = 500;
  static constexpr float kHandleHeight = 30;
  static constexpr float kBodyHeight = 220;
  static constexpr float kLineHeight = 22;

  explicit TDevConsolePanel(TComponent* AOwner = nullptr);

  void AddLine(const QString& AMessage);
  void ClearLines();
  bool Expanded() const { return FExpanded; }
  void SetExpanded(bool AExpanded);
  int LineCount() const { return FLineCount; }
  // The kept lines, oldest first.
  QStringList Lines() const;
  // The newest line while the console is open and has lines; else -1.
  int SelectedIndex() const { return FSelected; }

  TRectangle* Handle() const { return FHandle; }
  TLabel* HandleLabel() const { return FHandleLabel; }
  TLabel* Chevron() const { return FChevron; }
  TRectangle* ClearButton() const { return FClearButton; }
  TRectangle* Body() const { return FBody; }

 protected:
  void Resize() override;

 private:
  void Build();
  void HandleClick(TObject* Sender);
  void ClearClick(TObject* Sender);
  void UpdateCaption();
  void RestackLines();
  void SelectLast();

  TRectangle* FHandle = nullptr;
  TLabel* FHandleLabel = nullptr;
  TLabel* FChevron = nullptr;
  TRectangle* FClearButton = nullptr;
  TRectangle* FBody = nullptr;
  TVertScrollBox* FList = nullptr;
  std::vector<TLabel*> FItems;
  bool FExpanded = false;
  int FLineCount = 0;
  int FSelected = -1;
};

// The project session's console: a panel on the host window, freed with this handle (or with
// the window, whichever comes first).
std::unique_ptr<IDevConsole> CreateDevConsole(TCustomForm* AHost);

}  // namespace zt
