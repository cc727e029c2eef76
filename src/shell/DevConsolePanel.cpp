/*
 * Shows a running project's log lines in a panel at the bottom of the window, and wraps that panel
 * in an IDevConsole handle. CreateDevConsole makes both; the handle forwards lines to the panel
 * for as long as it is alive. AddLine appends a label, trims the oldest, restacks the rest and
 * updates the caption. The handle strip toggles SetExpanded, which changes the panel's height
 * between the strip alone and strip plus body.
 */
#include "shell/DevConsolePanel.h"

#include "platform/ui/Form.h"
#include "platform/ui/ScrollBox.h"
#include "platform/ui/StdCtrls.h"
#include "shell/AppUi.h"

#include <QTime>

namespace zt {

ZT_DEFINE_CLASS(TDevConsolePanel, TLayout)

namespace {

constexpr TAlphaColor kHandleFill = 0xFF0A1B3A;
constexpr TAlphaColor kChevronColor = 0xFFAFCBFA;
constexpr TAlphaColor kClearFill = 0xFF173A70;
constexpr TAlphaColor kBodyFill = 0xFF14213D;
constexpr TAlphaColor kLineColor = 0xFFCBD5E1;

TRectangle* SolidRect(TComponent* owner, TFmxObject* parent, TAlphaColor fill) {
  auto* rect = new TRectangle(owner);
  rect->SetParent(parent);
  rect->Fill()->SetKind(TBrushKind::Solid);
  rect->Fill()->SetColor(fill);
  rect->Stroke()->SetKind(TBrushKind::None);
  return rect;
}

TLabel* PlainLabel(TComponent* owner, TFmxObject* parent, const QString& text, float size,
                   TAlphaColor color, TTextAlign align) {
  auto* label = new TLabel(owner);
  label->SetParent(parent);
  // Labels let taps through, so the chevron, the caption and the clear button's text do not block
  // the click handlers of the rectangles they lie on.
  label->SetHitTest(false);
  label->SetWordWrap(false);
  label->Font()->SetSize(size);
  label->SetColor(color);
  label->SetHorzTextAlign(align);
  label->SetVertTextAlign(TTextAlign::Center);
  label->SetText(text);
  return label;
}

// The console of a running project, as the shell's project session holds it. The window may be
// torn down first; then the lines have nowhere to go.
class TDevConsoleHandle : public IDevConsole {
 public:
  explicit TDevConsoleHandle(TDevConsolePanel* panel) : FPanel(panel) {}
  ~TDevConsoleHandle() override {
    // The panel has no owner but is a child of the window, so either side may free it first. The
    // liveness check prevents a second delete when the window went first.
    if (IsLiveObject(FPanel)) delete FPanel;
  }
  void AddLine(const QString& line) override {
    if (IsLiveObject(FPanel)) FPanel->AddLine(line);
  }
  void BringToFront() override {
    if (IsLiveObject(FPanel)) FPanel->BringToFront();
  }

 private:
  TDevConsolePanel* FPanel;
};

}  // namespace

TDevConsolePanel::TDevConsolePanel(TComponent* AOwner) : TLayout(AOwner) {
  Build();
}

void TDevConsolePanel::Build() {
  SetAlign(TAlignLayout::Bottom);
  SetHeight(kHandleHeight);
  // The panel itself takes no taps; the strip and the clear button inside it handle theirs.
  SetHitTest(false);

  FHandle = SolidRect(this, this, kHandleFill);
  FHandle->SetAlign(TAlignLayout::Top);
  FHandle->SetHeight(kHandleHeight);
  FHandle->SetCursor(crHandPoint);
  FHandle->OnClick = TNotifyEvent::Bind<&TDevConsolePanel::HandleClick>(this);

  FChevron = PlainLabel(this, FHandle, QStringLiteral("▲"), 12, kChevronColor, TTextAlign::Center);
  FChevron->SetAlign(TAlignLayout::Left);
  FChevron->SetWidth(30);

  FClearButton = SolidRect(this, FHandle, kClearFill);
  FClearButton->SetAlign(TAlignLayout::Right);
  FClearButton->SetWidth(70);
  FClearButton->Margins()->SetRect({0, 4, 6, 4});
  FClearButton->SetXRadius(6);
  FClearButton->SetYRadius(6);
  FClearButton->SetCursor(crHandPoint);
  FClearButton->OnClick = TNotifyEvent::Bind<&TDevConsolePanel::ClearClick>(this);
  PlainLabel(this, FClearButton, QStringLiteral("Temizle"), 11, kChevronColor, TTextAlign::Center)
      ->SetAlign(TAlignLayout::Client);

  FHandleLabel = PlainLabel(this, FHandle, QStringLiteral("Konsol"), 12.5f, AppColors::White,
                            TTextAlign::Leading);
  FHandleLabel->SetAlign(TAlignLayout::Client);
  FHandleLabel->Margins()->SetRect({4, 0, 0, 0});

  FBody = SolidRect(this, this, kBodyFill);
  FBody->SetAlign(TAlignLayout::Bottom);
  // The console starts collapsed: the body has no height and is hidden, matching FExpanded being
  // false and the panel being only as high as its strip.
  FBody->SetHeight(0);
  FBody->SetVisible(false);
  FList = new TVertScrollBox(this);
  FList->SetParent(FBody);
  FList->SetAlign(TAlignLayout::Client);
  FList->SetShowScrollBars(false);
}

void TDevConsolePanel::AddLine(const QString& AMessage) {
  const QString stamp = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
  TLabel* item = PlainLabel(this, FList, u'[' + stamp + QStringLiteral("] ") + AMessage, 11.5f,
                            kLineColor, TTextAlign::Leading);
  item->SetTrimming(TTextTrimming::Character);
  FItems.push_back(item);
  // Counts lines since the last clear, not lines kept. After 501 additions the caption shows 501
  // while FItems holds 500.
  ++FLineCount;
  // One at a time, right after each insertion: the list never grows past its bound.
  while (static_cast<int>(FItems.size()) > kMaxLines) {
    // The label is deleted before its pointer leaves the vector; RestackLines then moves the
    // remaining ones up to close the gap.
    delete FItems.front();
    FItems.erase(FItems.begin());
  }
  RestackLines();
  // A collapsed console does not scroll here; SetExpanded jumps to the newest line when it opens.
  if (FExpanded && !FItems.empty()) SelectLast();
  UpdateCaption();
}

void TDevConsolePanel::ClearLines() {
  for (TLabel* item : FItems) delete item;
  FItems.clear();
  // Clearing also restarts the count, so the caption goes back to the plain title without a
  // number.
  FLineCount = 0;
  FSelected = -1;
  RestackLines();
  UpdateCaption();
}

QStringList TDevConsolePanel::Lines() const {
  QStringList lines;
  for (const TLabel* item : FItems) lines << item->Text();
  return lines;
}

void TDevConsolePanel::SetExpanded(bool AExpanded) {
  if (FExpanded == AExpanded) return;
  FExpanded = AExpanded;
  if (FExpanded) {
    FBody->SetVisible(true);
    FBody->SetHeight(kBodyHeight);
    // The panel must grow along with the body: 30 for the strip plus 220 makes 250. SelectLast
    // runs after this, once the body has its height.
    SetHeight(kHandleHeight + kBodyHeight);
    if (!FItems.empty()) SelectLast();
  } else {
    FBody->SetHeight(0);
    FBody->SetVisible(false);
    SetHeight(kHandleHeight);
  }
  UpdateCaption();
}

void TDevConsolePanel::Resize() {
  TLayout::Resize();
  // Setting the height in Build can bring a resize before the list exists, hence the null check.
  if (FList) RestackLines();
}

void TDevConsolePanel::HandleClick(TObject*) {
  SetExpanded(!FExpanded);
}

void TDevConsolePanel::ClearClick(TObject*) {
  ClearLines();
}

void TDevConsolePanel::UpdateCaption() {
  FHandleLabel->SetText(FLineCount == 0 ? QStringLiteral("Konsol")
                                        : QStringLiteral("Konsol (%1)").arg(FLineCount));
  FChevron->SetText(FExpanded ? QStringLiteral("▼") : QStringLiteral("▲"));
}

void TDevConsolePanel::RestackLines() {
  // Before the panel has a width, lines are laid out for 400, which gives labels 384 wide with a
  // margin of 8 on either side. A later Resize lays them out again.
  const float width = Width() > 0 ? Width() : 400;
  float y = 0;
  for (TLabel* item : FItems) {
    item->SetBounds(8, y, width - 16, kLineHeight);
    y += kLineHeight;
  }
  // The scroll box has to take in the new line bounds before SelectLast sets a position based on
  // them.
  FList->UpdateContent();
}

void TDevConsolePanel::SelectLast() {
  FSelected = static_cast<int>(FItems.size()) - 1;
  // Selecting the newest line scrolls it into view.
  const float bottom = static_cast<float>(FItems.size()) * kLineHeight;
  // Aligns the last line with the bottom of the body. Fifteen lines take 330, so the view moves to
  // 110; ten lines or fewer fit in 220 and the position stays 0.
  FList->SetViewportPosition({0, std::max(0.f, bottom - kBodyHeight)});
}

std::unique_ptr<IDevConsole> CreateDevConsole(TCustomForm* AHost) {
  // No owner is given, since the returned handle is responsible for deleting the panel; the parent
  // only places it in the window.
  auto* panel = new TDevConsolePanel(nullptr);
  panel->SetParent(AHost);
  panel->BringToFront();
  return std::make_unique<TDevConsoleHandle>(panel);
}

}  // namespace zt
