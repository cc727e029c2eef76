#include "platform/ui/Form.h"
#include "platform/ui/FormHarness.h"
#include "platform/ui/Image.h"
#include "platform/ui/PaintBox.h"
#include "platform/ui/Popup.h"
#include "platform/ui/Shapes.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

TEST(ShapesTest, EllipsesTakeHitsOnlyInsideTheirCurve) {
  TEllipse e(nullptr);
  e.SetSize(100, 50);
  EXPECT_TRUE(e.PointInObject({50, 25}));
  EXPECT_TRUE(e.PointInObject({99, 25}));
  EXPECT_FALSE(e.PointInObject({5, 5}));
}

TEST(ShapesTest, PathDataReadsBackAndStrokeStaysInside) {
  TForm form(nullptr);
  form.SetClientSize(100, 100);
  auto* path = new TPath(&form);
  path->SetParent(&form);
  path->SetBounds(10, 10, 80, 80);
  path->SetData("m0 0 h10 v10 z");
  EXPECT_EQ(path->Data(), "M0,0 L10,0 L10,10 Z");
  path->Fill()->SetColor(TAlphaColors::Red);
  path->Stroke()->SetKind(TBrushKind::None);
  const QImage image = form.RenderToImage();
  EXPECT_EQ(image.pixel(85, 15), 0xFFFF0000u);  // stretched over the whole control
  EXPECT_EQ(image.pixel(15, 85), 0xFFFFFFFFu);

  auto* rect = new TRectangle(&form);
  rect->SetParent(&form);
  rect->SetBounds(0, 0, 20, 20);
  rect->Fill()->SetKind(TBrushKind::None);
  rect->Stroke()->SetThickness(4);
  const QImage framed = form.RenderToImage();
  EXPECT_EQ(framed.pixel(0, 10), 0xFF000000u);  // the whole stroke is inside the bounds
  EXPECT_EQ(framed.pixel(21, 5), 0xFFFFFFFFu);
}

TEST(TextTest, AutoSizeTrimmingAndWrapping) {
  TText text(nullptr);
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
  ASSERT_EQ(text.DrawnLines().size(), 1);
  EXPECT_TRUE(text.DrawnLines()[0].endsWith(QChar(0x2026)));
  text.SetWordWrap(true);
  text.SetAutoSize(true);
  EXPECT_FLOAT_EQ(text.Width(), 40);  // wrapping keeps the width and grows the height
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
  EXPECT_EQ(image.PlacedRect(), (TRectF{0, 10, 40, 30}));
}

TEST(PaintBoxTest, DrawingOnTheLayerOutsideThePaintCycleShows) {
  TForm form(nullptr);
  form.SetClientSize(50, 50);
  auto* box = new TPaintBox(&form);
  box->SetParent(&form);
  box->SetBounds(0, 0, 50, 50);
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
  EXPECT_EQ(popup->AbsoluteRect(), (TRectF{50, 70, 170, 150}));
  TFormHarness ui(form);
  EXPECT_EQ(form.ObjectAtPoint({60, 80}), popup);
  ui.Click(250, 250);
  EXPECT_FALSE(popup->IsOpen());
  EXPECT_FALSE(popup->Visible());
  EXPECT_EQ(popup->Parent(), &form);
  EXPECT_EQ(closed, 1);
  popup->SetPlacement(TPlacement::RightCenter);
  EXPECT_EQ(popup->PlacedPosition(), (TPointF{150, 15}));
  popup->Popup();  // freed while open: no trace left
  delete popup;
  EXPECT_EQ(form.ObjectAtPoint({250, 250}), nullptr);
}

}  // namespace
}  // namespace zt

#include "platform/ui/UiClasses.h"

namespace zt {
namespace {

TEST(UiClassesTest, FrameworkClassesAreCreatedByName) {
  RegisterUiClasses();
  RegisterUiClasses();
  TForm owner(nullptr);
  for (const char* name :
       {"TRectangle", "trectangle", "TText", "TEdit", "TVertScrollBox", "TTimer"}) {
    TClass cls = GetClass(name);
    ASSERT_NE(cls, nullptr) << name;
    TObject* made = cls->Factory(&owner);
    EXPECT_TRUE(made->InheritsFrom(TFmxObject::StaticClass())) << name;
  }
  EXPECT_EQ(owner.ComponentCount(), 6);
}

}  // namespace
}  // namespace zt
