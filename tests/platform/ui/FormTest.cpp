/*
 * Tests a form as the centre of its controls: it lays them out, routes mouse and keys to them,
 * tracks focus and hover, closes or runs modally, and renders. Most input goes through a harness
 * or straight to the form; the exception test sends real Qt events to show what happens at that
 * boundary. Controls are owned by the form or by another control, so tests create them without
 * deleting them, except where deletion is what they check. The active form and the exception
 * handler belong to the application object shared by the tests.
 */
#include "platform/ui/Application.h"
#include "platform/ui/Effects.h"
#include "platform/ui/Form.h"
#include "platform/ui/FormHarness.h"
#include "platform/ui/Shapes.h"
#include "platform/ui/Text.h"
#include "platform/ui/Timer.h"

#include <gtest/gtest.h>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QTimer>

namespace zt {
namespace {

using A = TAlignLayout;

// Makes parent both the owner and the visual parent. SetParent() comes last, so the control joins
// the layout with its size and alignment already set; an alignment may then replace the given
// bounds.
template <class T>
T* Add(TFmxObject* parent, float x, float y, float w, float h, A align = A::None) {
  auto* c = new T(parent);
  c->SetBounds(x, y, w, h);
  c->SetAlign(align);
  c->SetParent(parent);
  return c;
}

// Ui refers to the form, so the form is declared first and destroyed last.
class FormTest : public testing::Test {
 protected:
  std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
  TFormHarness Ui{*Form};

  void SetUp() override { Form->SetClientSize(400, 300); }
};

// With padding 10 in 400 x 300 the header spans 10 to 390 and ends at 10 + 50 = 60, where the body
// starts. Contents ignores the padding and covers the whole client area. Between BeginUpdate() and
// EndUpdate() the new size is stored but the body keeps its old bounds.
TEST_F(FormTest, FormIsTheAlignRootOfItsControls) {
  Form->Padding()->SetRect({10, 10, 10, 10});
  auto* header = Add<TLayout>(Form.get(), 0, 0, 10, 50, A::Top);
  auto* body = Add<TLayout>(Form.get(), 0, 0, 10, 10, A::Client);
  auto* overlay = Add<TLayout>(Form.get(), 0, 0, 10, 10, A::Contents);
  EXPECT_EQ(header->BoundsRect(), (TRectF{10, 10, 390, 60}));
  EXPECT_EQ(body->BoundsRect(), (TRectF{10, 60, 390, 290}));
  EXPECT_EQ(overlay->BoundsRect(), (TRectF{0, 0, 400, 300}));
  Form->SetClientSize(500, 200);
  EXPECT_EQ(body->BoundsRect(), (TRectF{10, 60, 490, 190}));
  Form->BeginUpdate();
  Form->SetClientSize(300, 100);
  EXPECT_EQ(body->BoundsRect(), (TRectF{10, 60, 490, 190}));
  Form->EndUpdate();
  EXPECT_EQ(body->BoundsRect(), (TRectF{10, 60, 290, 90}));
}

TEST_F(FormTest, ClicksReachTheControlUnderThePointer) {
  auto* card = Add<TRectangle>(Form.get(), 0, 0, 200, 200);
  auto* glass = Add<TLayout>(card, 0, 0, 200, 200);
  glass->SetHitTest(false);
  auto* button = Add<TRectangle>(glass, 20, 20, 50, 30);
  int cardClicks = 0, buttonClicks = 0, formDowns = 0;
  card->OnClick = [&](TObject*) { ++cardClicks; };
  button->OnClick = [&](TObject* sender) {
    EXPECT_EQ(sender, button);
    ++buttonClicks;
  };
  // Counts presses that hit no control. A press on a control does not reach this handler, so one
  // of the three clicks below counts.
  Form->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, float, float) { ++formDowns; };
  Ui.Click(button);
  Ui.Click(100, 100);  // through the glass
  Ui.Click(300, 250);  // nothing there
  EXPECT_EQ(buttonClicks, 1);
  EXPECT_EQ(cardClicks, 1);
  EXPECT_EQ(formDowns, 1);

  // Pressed on the button, released elsewhere: no click, and the button saw the release.
  bool released = false;
  button->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, float x, float) {
    released = true;
    EXPECT_FLOAT_EQ(x, 130);  // in the button's coordinates
  };
  // The pressed control keeps the mouse until release: x arrives as 150 - 20 = 130 although the
  // pointer is over the card by then. The card gets no click either, since the press was not on
  // it.
  Form->MouseDown(TMouseButton::mbLeft, {}, 30, 30);
  Form->MouseUp(TMouseButton::mbLeft, {}, 150, 150);
  EXPECT_TRUE(released);
  EXPECT_EQ(buttonClicks, 1);
  EXPECT_EQ(cardClicks, 1);

  // The right click lands at x = 10 within the button, which would fail the check for 130.
  button->OnMouseUp = nullptr;
  Ui.Click(30, 30, TMouseButton::mbRight);
  EXPECT_EQ(buttonClicks, 1);  // only the left button clicks
}

// The second move stays within a and logs nothing new. On the way to b, the leave comes before the
// enter.
TEST_F(FormTest, EnterAndLeaveFollowThePointer) {
  auto* a = Add<TRectangle>(Form.get(), 0, 0, 100, 100);
  auto* b = Add<TRectangle>(Form.get(), 100, 0, 100, 100);
  QStringList log;
  a->OnMouseEnter = [&](TObject*) { log << "enter a"; };
  a->OnMouseLeave = [&](TObject*) { log << "leave a"; };
  b->OnMouseEnter = [&](TObject*) { log << "enter b"; };
  Ui.MoveTo(10, 10);
  Ui.MoveTo(20, 20);
  Ui.MoveTo(150, 10);
  EXPECT_EQ(log, (QStringList{"enter a", "leave a", "enter b"}));
  EXPECT_TRUE(b->IsMouseOver());
  EXPECT_FALSE(a->IsMouseOver());
}

// The form has to drop its references to the control as it is freed in the middle of a click. The
// last move would reach it again if the form still held it as hovered.
TEST_F(FormTest, AHandlerMayFreeItsOwnControl) {
  auto* doomed = Add<TRectangle>(Form.get(), 0, 0, 100, 100);
  doomed->SetCanFocus(true);
  doomed->OnMouseUp = [&](TObject* sender, TMouseButton, TShiftState, float, float) {
    delete sender;
  };
  Ui.Click(50, 50);
  EXPECT_EQ(Form->ChildrenCount(), 0);
  EXPECT_EQ(Form->Focused(), nullptr);
  EXPECT_EQ(Form->Hovered(), nullptr);
  Ui.MoveTo(60, 60);
}

TEST_F(FormTest, KeysGoToTheFocusedControlAndTabMovesInTabOrder) {
  auto* first = Add<TRectangle>(Form.get(), 0, 0, 50, 50);
  auto* second = Add<TRectangle>(Form.get(), 60, 0, 50, 50);
  auto* third = Add<TRectangle>(Form.get(), 120, 0, 50, 50);
  auto* passive = Add<TRectangle>(Form.get(), 180, 0, 50, 50);
  for (auto* c : {first, second, third}) c->SetCanFocus(true);
  // The order differs from the order of creation: second, third, first.
  first->SetTabOrder(2);
  second->SetTabOrder(0);
  third->SetTabOrder(1);
  QStringList log;
  second->OnExit = [&](TObject*) { log << "exit second"; };
  third->OnEnter = [&](TObject*) { log << "enter third"; };
  third->OnKeyDown = [&](TObject*, std::uint16_t& key, QChar&, TShiftState) {
    log << QString("third key %1").arg(key);
  };
  Form->OnKeyDown = [&](TObject*, std::uint16_t& key, QChar&, TShiftState) {
    log << QString("form key %1").arg(key);
  };

  Ui.Click(passive);  // cannot take focus
  EXPECT_EQ(Form->Focused(), nullptr);
  Ui.Click(second);
  EXPECT_EQ(Form->Focused(), second);
  Ui.Press(vk::Tab);
  EXPECT_EQ(Form->Focused(), third);
  Ui.Press(vk::Return);
  // Return goes to the control first and then to the form. The Tab before it logged no key, as it
  // was used up by moving the focus.
  EXPECT_EQ(log, (QStringList{"exit second", "enter third", "third key 13", "form key 13"}));
  Ui.Press(vk::Tab);
  EXPECT_EQ(Form->Focused(), first);
  Ui.Press(vk::Tab);
  EXPECT_EQ(Form->Focused(), second);  // wraps
  // Shift reverses the direction, and stepping back from the first in order wraps to the last.
  Ui.Press(vk::Tab, {}, TShiftState{TShiftStateItem::ssShift});
  EXPECT_EQ(Form->Focused(), first);

  Form->SetKeyPreview(true);
  Form->OnKeyDown = [&](TObject*, std::uint16_t& key, QChar&, TShiftState) {
    log << "preview";
    key = 0;  // swallowed before the control sees it
  };
  Form->SetFocused(third);
  // Cleared after the focus change, because entering third writes an entry too.
  log.clear();
  Ui.Press(vk::Return);
  EXPECT_EQ(log, (QStringList{"preview"}));

  third->SetVisible(false);  // hiding the focused control takes the focus away
  EXPECT_EQ(Form->Focused(), nullptr);
}

// Close() asks OnCloseQuery first; a refusal leaves the form visible. OnClose then chooses the
// action: caNone keeps the form open, caHide hides it. caFree waits until messages are processed,
// so the form is still alive when Close() returns.
TEST_F(FormTest, CloseAsksAndActsAsTheHandlersSay) {
  bool allow = false;
  TCloseAction action = TCloseAction::caHide;
  Form->OnCloseQuery = [&](TObject*, bool& canClose) { canClose = allow; };
  Form->OnClose = [&](TObject*, TCloseAction& a) { a = action; };
  Form->Show();
  Form->Close();
  EXPECT_TRUE(Form->Visible());
  allow = true;
  action = TCloseAction::caNone;
  Form->Close();
  EXPECT_TRUE(Form->Visible());
  action = TCloseAction::caHide;
  Form->Close();
  EXPECT_FALSE(Form->Visible());

  auto* freed = new TForm(nullptr);
  freed->OnClose = [](TObject*, TCloseAction& a) { a = TCloseAction::caFree; };
  freed->Show();
  freed->Close();
  EXPECT_TRUE(IsLiveObject(freed));  // not inside its own handler
  Application().ProcessMessages();
  EXPECT_FALSE(IsLiveObject(freed));
}

TEST_F(FormTest, ShowModalReturnsTheResult) {
  // ShowModal() blocks, so the result must be queued beforehand and set from within its event
  // loop.
  QTimer::singleShot(0, [this] { Form->SetModalResult(mrOk); });
  EXPECT_EQ(Form->ShowModal(), mrOk);
  EXPECT_FALSE(Form->Visible());

  int queries = 0;
  // The first query sees 1 and refuses, so mrYes is dropped and the form stays modal. The second
  // sees 2 and accepts mrNo.
  Form->OnCloseQuery = [&](TObject*, bool& canClose) { canClose = ++queries > 1; };
  QTimer::singleShot(0, [this] { Form->SetModalResult(mrYes); });
  QTimer::singleShot(5, [this] { Form->SetModalResult(mrNo); });
  EXPECT_EQ(Form->ShowModal(), mrNo);  // the first result was refused
  EXPECT_EQ(queries, 2);
}

// Hiding the active form hands the role back to the form shown before it, and to none when no form
// is visible.
TEST_F(FormTest, TheActiveFormIsTheLastShownThatIsVisible) {
  TForm second(nullptr);
  Form->Show();
  second.Show();
  EXPECT_EQ(Application().ActiveForm(), &second);
  second.Hide();
  EXPECT_EQ(Application().ActiveForm(), Form.get());
  Form->Hide();
  EXPECT_EQ(Application().ActiveForm(), nullptr);
  // The window system's report that a window became active can arrive after it was hidden.
  Form->WindowActivated(true);
  EXPECT_EQ(Application().ActiveForm(), nullptr);
}

TEST_F(FormTest, ExceptionsInHandlersReachTheApplicationNotQt) {
  QStringList caught;
  Application().OnException = [&](TObject*, Exception* e) { caught << e->Message(); };
  auto* button = Add<TRectangle>(Form.get(), 0, 0, 100, 100);
  button->OnClick = [](TObject*) { throw EConvertError("bad click"); };
  Form->Show();
  // QGraphicsView takes mouse input through its viewport, so the events are sent there and pass
  // through Qt's own dispatch.
  QWidget* viewport = Form->View()->viewport();
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(50, 50),
                    viewport->mapToGlobal(QPointF(50, 50)), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(50, 50),
                      viewport->mapToGlobal(QPointF(50, 50)), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(viewport, &press);
  QApplication::sendEvent(viewport, &release);

  TTimer timer(nullptr);
  // An exception from the standard library also reaches the handler as an Exception with its
  // message kept.
  timer.SetOnTimer([](TObject*) { throw std::runtime_error("tick failed"); });
  timer.Timer();
  // The handler captures a local list and must not stay on the shared application object.
  Application().OnException = nullptr;
  EXPECT_EQ(caught, (QStringList{"bad click", "tick failed"}));
}

TEST_F(FormTest, RendersFillShapesOpacityAndShadow) {
  Form->Fill()->SetKind(TBrushKind::Solid);
  Form->Fill()->SetColor(0xFFEEEEEE);
  auto* card = Add<TRectangle>(Form.get(), 100, 50, 200, 100);
  card->Fill()->SetColor(0xFF2060C0);
  card->Stroke()->SetKind(TBrushKind::None);
  auto* shadow = new TShadowEffect(card);
  shadow->SetParent(card);
  // Direction 90 points down. The card ends at y = 150 and the shadow at 160, so 155 is shadow and
  // 165 is background. Softness 0 gives a hard edge, which allows exact colours.
  shadow->SetDirection(90);
  shadow->SetDistance(10);
  shadow->SetSoftness(0);
  shadow->SetOpacity(1);
  auto* faded = Add<TRectangle>(Form.get(), 10, 200, 50, 50);
  faded->Fill()->SetColor(TAlphaColors::Black);
  faded->Stroke()->SetKind(TBrushKind::None);
  faded->SetOpacity(0.5f);

  const QImage image = Ui.Render();
  EXPECT_EQ(image.size(), QSize(400, 300));
  EXPECT_EQ(image.pixel(5, 5), 0xFFEEEEEEu);
  EXPECT_EQ(image.pixel(200, 100), 0xFF2060C0u);
  EXPECT_EQ(image.pixel(200, 155), 0xFF000000u);  // shadow below the card
  EXPECT_EQ(image.pixel(200, 165), 0xFFEEEEEEu);
  // Black at half opacity over 0xEE leaves half of 238, about 119.
  EXPECT_NEAR(qRed(image.pixel(30, 220)), 0xEE / 2, 2);

  // Deleting the effect is enough to remove the shadow from the next rendering.
  delete shadow;
  EXPECT_EQ(Ui.Render().pixel(200, 155), 0xFFEEEEEEu);
}

// Opening and closing many forms frees every object they made.
TEST(FormLifetimeTest, ManyFormsLeaveNothingBehind) {
  const std::size_t before = LiveObjectCount();
  for (int f = 0; f < 1000; ++f) {
    auto* form = new TForm(nullptr);
    for (int i = 0; i < 100; ++i) {
      auto* c = new TRectangle(form);
      // Every tenth rectangle goes on the form and the nine after it go into that one, so owner
      // and parent differ for most of them. Each must still be freed exactly once.
      c->SetParent(i % 10 == 0 ? static_cast<TFmxObject*>(form) : form->Children().back());
    }
    form->Show();
    form->Close();
    // Relies on Close() leaving the form alive.
    delete form;
  }
  EXPECT_EQ(LiveObjectCount(), before);
}

}  // namespace
}  // namespace zt

namespace zt {
namespace {

// What is drawn on the form's own canvas between BeginScene() and EndScene() is kept for later
// rendering. Red covers the whole form, so green at x = 75 proves that the control is painted over
// it, and red at x = 25 that the drawing survived.
TEST(FormCanvasTest, DrawingOnTheFormOutsidePaintShowsUnderTheControls) {
  TForm form(nullptr);
  form.SetClientSize(100, 100);
  auto* cover = new TRectangle(&form);
  cover->SetParent(&form);
  cover->SetBounds(50, 0, 50, 100);
  cover->Fill()->SetColor(TAlphaColors::Green);
  cover->Stroke()->SetKind(TBrushKind::None);
  TCanvas* canvas = form.Canvas();
  ASSERT_TRUE(canvas->BeginScene());
  canvas->Fill()->SetColor(TAlphaColors::Red);
  canvas->FillRect({0, 0, 100, 100}, 0, 0, kAllCorners, 1);
  canvas->EndScene();
  const QImage image = form.RenderToImage();
  EXPECT_EQ(image.pixel(25, 50), 0xFFFF0000u);
  EXPECT_EQ(image.pixel(75, 50), 0xFF008000u);
}

}  // namespace
}  // namespace zt
