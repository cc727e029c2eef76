// The user profile panel that slides in from the right when a script form's menu is pressed.
#include "platform/rtl/MainThreadQueue.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Shapes.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Text.h"
#include "runtime/ScriptFormChrome.h"
#include "runtime/ZentavoRttiBridge.h"

namespace zt {

namespace {

constexpr float kPanelWidth = 280;

// Only the letters a to z change, as everywhere the platform upper-cases names.
QString AsciiUpperInitial(const QString& AName) {
  // An empty name gives the null character, which the last line turns into an empty string. For
  // "ali" the result is "A", while a name starting with "ş" keeps that letter.
  QChar first = AName.isEmpty() ? QChar() : AName.front();
  if (first >= u'a' && first <= u'z') first = QChar(first.unicode() - u'a' + u'A');
  return first.isNull() ? QString() : QString(first);
}

// ABounds carries left, top, width and height, in the order SetBounds takes them, not a right and
// bottom edge. {16, 152, 248, 26} is thus 248 wide and leaves 16 free on both sides of the 280
// wide panel.
TText* AddPanelText(TFmxObject* AParent, const TRectF& ABounds, const QString& AText, float ASize) {
  auto* text = new TText(AParent);
  text->SetParent(AParent);
  text->SetBounds(ABounds.Left, ABounds.Top, ABounds.Right, ABounds.Bottom);
  text->SetHitTest(false);
  text->SetText(AText);
  text->Font()->SetSize(ASize);
  text->SetHorzTextAlign(TTextAlign::Center);
  return text;
}

// The coordinates are fixed for a panel of kPanelWidth and must be changed with it. The close
// button ends at 230 + 40 = 270, 10 short of the edge, and the avatar is centred, as 104 + 72 +
// 104 = 280. The controls are owned by the panel or by the avatar inside it, so deleting the
// backdrop frees them all.
void BuildPanelContent(TRectangle* APanel, const QString& AShownName, const QString& AUserGuid) {
  auto* close = new TButton(APanel);
  close->SetParent(APanel);
  close->SetBounds(230, 10, 40, 40);
  close->SetText(QStringLiteral("X"));
  close->SetCursor(crHandPoint);
  close->OnClick = &TZentavoRttiBridge::UserProfilePanelDismissProc;

  auto* avatar = new TRectangle(APanel);
  avatar->SetParent(APanel);
  avatar->SetBounds(104, 70, 72, 72);
  // A radius of half the 72 side turns the square into a circle.
  avatar->SetXRadius(36);
  avatar->SetYRadius(36);
  avatar->Fill()->SetKind(TBrushKind::Solid);
  avatar->Fill()->SetColor(0xFF6C5CE7);
  avatar->Stroke()->SetKind(TBrushKind::None);
  avatar->SetHitTest(false);

  auto* initial = new TText(avatar);
  initial->SetParent(avatar);
  initial->SetAlign(TAlignLayout::Client);
  initial->SetHitTest(false);
  initial->SetText(AsciiUpperInitial(AShownName));
  initial->Font()->SetSize(28);
  initial->SetColor(0xFFFFFFFF);
  initial->SetHorzTextAlign(TTextAlign::Center);
  initial->SetVertTextAlign(TTextAlign::Center);

  auto* name = AddPanelText(APanel, {16, 152, 248, 26}, AShownName, 16);
  name->Font()->SetStyle(TFontStyles{TFontStyle::fsBold});
  auto* caption = AddPanelText(APanel, {16, 182, 248, 18}, QStringLiteral("Kullanıcı GUID"), 10.5f);
  caption->SetColor(0xFF808080);
  auto* identifier = AddPanelText(APanel, {16, 202, 248, 34}, AUserGuid, 10.5f);
  identifier->SetWordWrap(true);
}

}  // namespace

void TZentavoRttiBridge::ShowUserProfilePanel(TForm* AForm, const QString& ADisplayName,
                                              const QString& AUserGuid) {
  if (!AForm) return;
  // A panel still open is removed first, so that the new backdrop can take its name and two never
  // lie on top of each other. Deleting null does nothing when there is none.
  delete AForm->FindComponent(chrome::kProfileBackdrop);
  QString shownName = ADisplayName.trimmed();
  // Replaced before the content is built, so the avatar has an initial even when the name was
  // blank.
  if (shownName.isEmpty()) shownName = QStringLiteral("Kullanıcı");
  const float clientWidth = static_cast<float>(AForm->ClientWidth());

  auto* backdrop = new TRectangle(AForm);
  backdrop->SetName(chrome::kProfileBackdrop);
  backdrop->SetParent(AForm);
  backdrop->SetAlign(TAlignLayout::Contents);
  backdrop->Fill()->SetKind(TBrushKind::Solid);
  // The leading 59 is the alpha: black at about 35 percent, which dims the form without hiding it.
  backdrop->Fill()->SetColor(0x59000000);
  backdrop->Stroke()->SetKind(TBrushKind::None);
  backdrop->OnClick = &TZentavoRttiBridge::UserProfilePanelDismissProc;
  backdrop->BringToFront();

  auto* panel = new TRectangle(backdrop);
  panel->SetParent(backdrop);
  panel->SetAlign(TAlignLayout::None);
  // The panel starts just outside the right edge and is not aligned, so the animation can move it.
  // On a client width of 707 it slides from 707 to 707 - 280 = 427.
  panel->SetBounds(clientWidth, 0, kPanelWidth, static_cast<float>(AForm->ClientHeight()));
  panel->Fill()->SetKind(TBrushKind::Solid);
  panel->Fill()->SetColor(0xFFFFFFFF);
  panel->Stroke()->SetKind(TBrushKind::None);
  panel->SetXRadius(0);
  panel->SetYRadius(0);
  BuildPanelContent(panel, shownName, AUserGuid);

  TAnimator::AnimateFloat(panel, QStringLiteral("Position.X"), clientWidth - kPanelWidth, 0.22);
}

void TZentavoRttiBridge::UserProfilePanelDismissProc(TObject* Sender) {
  // Climbs from the clicked control to the backdrop: a click on the backdrop matches at once, one
  // on the close button passes the panel first. If no backdrop is found, nothing happens.
  for (auto* object = ObjectAs<TFmxObject>(Sender); object; object = object->Parent()) {
    if (object->Name().compare(chrome::kProfileBackdrop, Qt::CaseInsensitive) != 0) continue;
    // The click that dismisses the panel comes from a control inside it: the panel goes once that
    // click is done, never under the handler still running on it.
    const auto address = reinterpret_cast<std::uintptr_t>(static_cast<TObject*>(object));
    // The address is looked up again when the queued call runs, because the backdrop may be gone
    // by then, for instance after a second click or after ShowUserProfilePanel replaced it.
    QueueToMainThread([address] { delete FindLiveObject(address, TFmxObject::StaticClass()); });
    return;
  }
}

}  // namespace zt
