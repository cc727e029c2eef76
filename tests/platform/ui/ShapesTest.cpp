/*
 * Checks shapes, text, images, a paint box, popups and the creation of controls by class name. The
 * tests read back computed rectangles and lines, ask which object lies at a point, or render a
 * form to an image and look at single pixels. The address reuse test for popups runs in two
 * processes: the parent starts this same program again with an environment variable set, and the
 * child does the actual check.
 */
#include "platform/ui/Form.h"
#include "platform/ui/FormHarness.h"
#include "platform/ui/Image.h"
#include "platform/ui/PaintBox.h"
#include "platform/ui/Popup.h"
#include "platform/ui/Shapes.h"
#include "platform/ui/Text.h"

#include "platform/rtl/TObject.h"
#include "support/PumpEvents.h"

#include <gtest/gtest.h>
#include <QProcess>
#include <memory>
#include <utility>
#include <vector>

namespace zt {
namespace {

TEST(ShapesTest, EllipsesTakeHitsOnlyInsideTheirCurve) {
  TEllipse e(nullptr);
  e.SetSize(100, 50);
  EXPECT_TRUE(e.PointInObject({50, 25}));
  EXPECT_TRUE(e.PointInObject({99, 25}));
  // Relative to the centre (50,25) with radii 50 and 25, this gives 0.9² + 0.8² = 1.45, more than
  // 1 and so outside, though the point is within the bounding box.
  EXPECT_FALSE(e.PointInObject({5, 5}));
}

TEST(ShapesTest, PathDataReadsBackAndStrokeStaysInside) {
  TForm form(nullptr);
  form.SetClientSize(100, 100);
  auto* path = new TPath(&form);
  path->SetParent(&form);
  path->SetBounds(10, 10, 80, 80);
  path->SetData("m0 0 h10 v10 z");
  // The text is not kept as typed: it comes back with absolute commands, and h and v turned into
  // L.
  EXPECT_EQ(path->Data(), "M0,0 L10,0 L10,10 Z");
  path->Fill()->SetColor(TAlphaColors::Red);
  path->Stroke()->SetKind(TBrushKind::None);
  const QImage image = form.RenderToImage();
  // The 10 by 10 triangle grows to 80 by 80 with corners (10,10), (90,10) and (90,90). This pixel
  // is above its diagonal, and (15,85) is below it.
  EXPECT_EQ(image.pixel(85, 15), 0xFFFF0000u);  // stretched over the whole control
  EXPECT_EQ(image.pixel(15, 85), 0xFFFFFFFFu);

  auto* rect = new TRectangle(&form);
  rect->SetParent(&form);
  rect->SetBounds(0, 0, 20, 20);
  rect->Fill()->SetKind(TBrushKind::None);
  rect->Stroke()->SetThickness(4);
  const QImage framed = form.RenderToImage();
  EXPECT_EQ(framed.pixel(0, 10), 0xFF000000u);  // the whole stroke is inside the bounds
  // The path starts at y 10, so colour at (21,5) could only come from a stroke spilling over the
  // rectangle's right edge at 20.
  EXPECT_EQ(framed.pixel(21, 5), 0xFFFFFFFFu);
}

TEST(TextTest, AutoSizeTrimmingAndWrapping) {
  TText text(nullptr);
  // The width limits below hold for this family and size only.
  text.Font()->SetFamily("DejaVu Sans");
  text.Font()->SetSize(12);
  text.SetText("Hello world");
  text.SetAutoSize(true);
  const float oneLine = text.Height();
  EXPECT_GT(text.Width(), 50);
  EXPECT_LT(text.Width(), 90);
  text.SetAutoSize(false);
  text.SetWidth(40);
  text.SetTrimming(TTextTrimming::Character);
  // The text needs more than 50 and now gets 40, so it is cut and ends in an ellipsis character.
  ASSERT_EQ(text.DrawnLines().size(), 1);
  EXPECT_TRUE(text.DrawnLines()[0].endsWith(QChar(0x2026)));
  text.SetWordWrap(true);
  text.SetAutoSize(true);
  EXPECT_FLOAT_EQ(text.Width(), 40);  // wrapping keeps the width and grows the height
  // Two lines are expected, with one unit of slack in the height.
  EXPECT_GE(text.Height(), 2 * oneLine - 1);
  EXPECT_EQ(text.DrawnLines(), (QStringList{"Hello", "world"}));
}

TEST(ImageTest, WrapModesPlaceTheBitmap) {
  TImage image(nullptr);
  image.SetSize(100, 50);
  image.Bitmap()->SetSize(20, 10);
  struct Case {
    TImageWrapMode Mode;
    TRectF Expected;
  };
  // Fit scales the 20 by 10 bitmap by 5, which fills the control exactly because both have the
  // same proportions. Center leaves (100 - 20) / 2 = 40 at the sides and (50 - 10) / 2 = 20 above.
  // Place gives the same result for a bitmap smaller than the control.
  const Case cases[] = {
      {TImageWrapMode::Original, {0, 0, 20, 10}}, {TImageWrapMode::Stretch, {0, 0, 100, 50}},
      {TImageWrapMode::Fit, {0, 0, 100, 50}},     {TImageWrapMode::Center, {40, 20, 60, 30}},
      {TImageWrapMode::Place, {40, 20, 60, 30}},
  };
  for (const auto& c : cases) {
    image.SetWrapMode(c.Mode);
    EXPECT_EQ(image.PlacedRect(), c.Expected) << int(c.Mode);
  }
  image.SetSize(40, 40);
  image.SetWrapMode(TImageWrapMode::Fit);
  // The width limits the scale to 40 / 20 = 2, so the picture is 20 high and is centred with 10
  // above and below.
  EXPECT_EQ(image.PlacedRect(), (TRectF{0, 10, 40, 30}));
}

TEST(PaintBoxTest, DrawingOnTheLayerOutsideThePaintCycleShows) {
  TForm form(nullptr);
  form.SetClientSize(50, 50);
  auto* box = new TPaintBox(&form);
  box->SetParent(&form);
  box->SetBounds(0, 0, 50, 50);
  // Runs before any rendering, so the drawing has to be kept until the form paints. The paint
  // handler set below draws nothing itself and only notes that it was given a canvas.
  box->DrawOnLayer([](TCanvas* c) {
    c->Fill()->SetColor(TAlphaColors::Blue);
    c->FillEllipse({10, 10, 40, 40}, 1);
  });
  bool painted = false;
  box->OnPaint = [&](TObject*, TCanvas* c, const TRectF&) { painted = c != nullptr; };
  const QImage image = form.RenderToImage();
  EXPECT_TRUE(painted);
  EXPECT_EQ(image.pixel(25, 25), 0xFF0000FFu);
  EXPECT_EQ(image.pixel(2, 2), 0xFFFFFFFFu);
}

TEST(PopupTest, OpensAtItsTargetAndClosesOnAClickElsewhere) {
  TForm form(nullptr);
  form.SetClientSize(300, 300);
  auto* button = new TRectangle(&form);
  button->SetParent(&form);
  button->SetBounds(50, 40, 100, 30);
  auto* popup = new TPopup(&form);
  popup->SetParent(&form);
  popup->SetSize(120, 80);
  popup->SetPlacementTarget(button);
  int closed = 0;
  popup->OnClosePopup = [&](TObject*) { ++closed; };
  popup->Popup();
  EXPECT_TRUE(popup->IsOpen());
  EXPECT_TRUE(popup->Visible());
  // Without a placement set, the popup opens under its target: left edge 50, top 40 + 30 = 70.
  EXPECT_EQ(popup->AbsoluteRect(), (TRectF{50, 70, 170, 150}));
  TFormHarness ui(form);
  EXPECT_EQ(form.ObjectAtPoint({60, 80}), popup);
  ui.Click(250, 250);
  EXPECT_FALSE(popup->IsOpen());
  EXPECT_FALSE(popup->Visible());
  // While open, the popup hangs under a backdrop instead of the form; closing must put it back
  // under its former parent.
  EXPECT_EQ(popup->Parent(), &form);
  EXPECT_EQ(closed, 1);
  popup->SetPlacement(TPlacement::RightCenter);
  // The x is the target's right edge, 50 + 100. The y centres 80 on the target's middle at 55, so
  // 55 - 40 = 15.
  EXPECT_EQ(popup->PlacedPosition(), (TPointF{150, 15}));
  popup->Popup();  // freed while open: no trace left
  delete popup;
  // A backdrop left behind would still take this hit, since nothing else lies at that point.
  EXPECT_EQ(form.ObjectAtPoint({250, 250}), nullptr);
}

// Layouts of several sizes, so that one of them fits the freed backdrop's allocation.
template <int N>
class TPaddedLayout : public TLayout {
 public:
  TPaddedLayout() : TLayout(nullptr) {}

 private:
  // The extra byte keeps the array from having zero length when N is 0.
  [[maybe_unused]] char FPad[N + 1] = {};
};

// Appends one layout for each N in the sequence. With 0 to 11 the padding parameter runs from 0 to
// 88 in steps of 8.
template <int... N>
void AllocateLayouts(std::vector<std::unique_ptr<TLayout>>& into,
                     std::integer_sequence<int, N...>) {
  (into.push_back(std::make_unique<TPaddedLayout<N * 8>>()), ...);
}

// The backdrop of a closed popup is freed on a later turn. When its form frees it first and
// another layout is then built at the same address, that later turn must leave the newcomer alone.
void ClosedPopupsFormGoesAndItsAddressIsReused() {
  auto form = std::make_unique<TForm>(nullptr);
  auto* popup = new TPopup(form.get());
  popup->SetParent(form.get());
  popup->Popup();
  ASSERT_TRUE(popup->IsOpen());
  // Kept as a plain address: after the form is gone it is only compared and looked up, never
  // dereferenced.
  const void* backdrop = popup->Parent();
  // Closing has to come before the form is destroyed, since it is what queues the later free that
  // this check is about.
  popup->ClosePopup();
  form.reset();
  ASSERT_FALSE(IsLiveObject(backdrop));

  std::vector<std::unique_ptr<TLayout>> layouts;
  TLayout* newcomer = nullptr;
  // Layouts from earlier rounds stay allocated, so each round has to take other memory until the
  // wanted address turns up or 2000 rounds have passed.
  for (int round = 0; round < 2000 && !newcomer; ++round) {
    AllocateLayouts(layouts, std::make_integer_sequence<int, 12>());
    for (const auto& layout : layouts)
      if (layout.get() == backdrop) newcomer = layout.get();
  }
  if (!newcomer) GTEST_SKIP() << "the allocator did not hand the address out again";
  // The condition never holds, so events are processed for the full 50 ms and the queued free gets
  // its turn.
  test::PumpUntil([] { return false; }, std::chrono::milliseconds(50));
  EXPECT_TRUE(IsLiveObject(newcomer)) << "the deferred free took another object";
  // Freeing the newcomer again would be a double free if the deferred free had taken it.
  if (!IsLiveObject(newcomer))
    for (auto& layout : layouts)
      if (layout.get() == newcomer) (void)layout.release();
}

TEST(PopupTest, TheDeferredBackdropFreeNeverTakesAnotherObjectAtItsAddress) {
  // Marks the child process. It must return here, or it would start a child of its own and so on
  // without end.
  if (qEnvironmentVariableIsSet("ZT_POPUP_REUSE_CHILD")) {
    ClosedPopupsFormGoesAndItsAddressIsReused();
    return;
  }
  // The checked build holds freed memory back from reuse; a child run without that hold makes
  // the allocator hand the backdrop's address out again.
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("ZT_POPUP_REUSE_CHILD"), QStringLiteral("1"));
  const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
  // Options already set are kept and joined with a colon. Ours come last because the sanitizer
  // lets a later setting override an earlier one.
  env.insert(QStringLiteral("ASAN_OPTIONS"),
             (asan.isEmpty() ? QString() : asan + QLatin1Char(':')) +
                 QStringLiteral("quarantine_size_mb=0:thread_local_quarantine_size_kb=0"));
  // Lets the child run on a machine without a display.
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  // The filter is built from the running test's own name, so the child runs this test alone and a
  // rename needs no change here.
  child.start(
      QCoreApplication::applicationFilePath(),
      {QStringLiteral("--gtest_filter=PopupTest.") +
       QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name())});
  // Also fails if the child could not be started.
  ASSERT_TRUE(child.waitForFinished(120000));
  const QByteArray output = child.readAll();
  // The exit code means something only after a normal exit, so a crash is looked for first. The
  // child's output is attached to either failure.
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
  EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
  // A skipped test still exits with 0, so the skip can only be seen in the output and is passed on
  // from there.
  if (output.contains("[  SKIPPED ]")) GTEST_SKIP() << "the allocator did not reuse the address";
}

}  // namespace
}  // namespace zt

#include "platform/ui/UiClasses.h"

namespace zt {
namespace {

TEST(UiClassesTest, FrameworkClassesAreCreatedByName) {
  RegisterUiClasses();
  // A second registration must do no harm, as several callers may each ask for it.
  RegisterUiClasses();
  TForm owner(nullptr);
  // The lower-case spelling shows that the lookup ignores case.
  for (const char* name :
       {"TRectangle", "trectangle", "TText", "TEdit", "TVertScrollBox", "TTimer"}) {
    TClass cls = GetClass(name);
    ASSERT_NE(cls, nullptr) << name;
    TObject* made = cls->Factory(&owner);
    EXPECT_TRUE(made->InheritsFrom(TFmxObject::StaticClass())) << name;
  }
  // Each factory call hands the new object to the owner, so six names give six components, which
  // the form frees.
  EXPECT_EQ(owner.ComponentCount(), 6);
}

}  // namespace
}  // namespace zt
