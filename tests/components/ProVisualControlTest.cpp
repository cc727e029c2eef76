/*
 * Drives the Pro visual control and its descendants on a form with a manual clock and checks that
 * changes to a style object reach the control's brushes, caption, shadow and layout. The tests
 * write through ProSettings and then read the parts the control owns; a border colour is animated,
 * so it is final only after Settle or enough Steps, unless animations are off. A second fixture
 * serves pictures from a loopback server and follows LoadPictureSource through web addresses,
 * local files and project assets.
 */
#include "components/ProLabel.h"
#include "components/ProListViewDesignerPanel.h"
#include "components/ProPanel.h"
#include "components/ProPictureSource.h"
#include "components/ProTestSupport.h"
#include "components/ProVisualControl.h"

#include "platform/net/LoopbackServer.h"
#include "platform/rtl/Rtti.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Effects.h"
#include "platform/ui/Text.h"
#include "runtime/AppConfig.h"
#include "runtime/AppSession.h"
#include "runtime/AssetManager.h"
#include "runtime/CurrentProject.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace zt::protest {
namespace {

using ProVisualControlTest = ProControlTest;

TEST_F(ProVisualControlTest, FreshControlIsBareAndABorderColourGivesAStrokeAndAWhiteFill) {
  auto* control = Make<TZtProVisualControl>();
  EXPECT_EQ(control->Fill()->Kind(), TBrushKind::None);
  EXPECT_EQ(control->Stroke()->Kind(), TBrushKind::None);
  EXPECT_EQ(control->XRadius(), 0);
  EXPECT_TRUE(control->AnimationsEnabled());

  control->ProSettings()->SetBorderColor(0xFF336699);
  Settle();
  EXPECT_EQ(control->Stroke()->Kind(), TBrushKind::Solid);
  // Only the colour was set, not BorderWidth, and the stroke still comes out one unit thick.
  EXPECT_EQ(control->Stroke()->Thickness(), 1);
  EXPECT_EQ(control->Stroke()->Color(), 0xFF336699u);
  EXPECT_EQ(control->Fill()->Kind(), TBrushKind::Solid);
  EXPECT_EQ(control->Fill()->Color(), TAlphaColors::White);
}

TEST_F(ProVisualControlTest, CornerRadiusComesFromTheRoundPairWhileIsRound) {
  auto* control = Make<TZtProVisualControl>();
  TZtProSettings* s = control->ProSettings();
  s->SetCornerRadius(7);
  EXPECT_EQ(control->XRadius(), 7);
  // Nothing here sets IsRound by name: writing the round pair is enough to make it decide the
  // radius.
  s->SetRoundWidth(4);
  s->SetRoundHeight(10);
  // A width of 4 and a height of 10 give 10 for both radii, so the pair is not mapped one to one
  // to X and Y.
  EXPECT_EQ(control->XRadius(), 10);
  EXPECT_EQ(control->YRadius(), 10);
  s->SetCornerRadius(2);
  EXPECT_EQ(control->XRadius(), 10) << "CornerRadius is ignored while IsRound";
}

TEST_F(ProVisualControlTest, ErrorStateShowsARedMessageUnderTheControl) {
  auto* control = Make<TZtProVisualControl>();
  control->SetSize(100, 30);
  control->SetHasError(true);
  EXPECT_EQ(control->ErrorCaption(), nullptr) << "no message without a text";

  control->SetErrorText("x");
  TText* caption = control->ErrorCaption();
  ASSERT_NE(caption, nullptr);
  EXPECT_TRUE(caption->Visible());
  EXPECT_EQ(caption->Text(), "x");
  // For a control of 100 by 30 the caption is inset by 2 on each side (2 to 98), starts 1 below
  // the bottom edge (31) and is 14 high (45). It therefore lies outside the control's own bounds.
  EXPECT_EQ(caption->BoundsRect(), (TRectF{2, 31, 98, 45}));
  EXPECT_EQ(caption->Color(), 0xFFEF4444u);
  EXPECT_FLOAT_EQ(caption->Font()->Size(), 10.5f);

  // The caption is hidden and not destroyed, so the pointer taken above can still be used.
  control->SetHasError(false);
  EXPECT_FALSE(caption->Visible());
}

TEST_F(ProVisualControlTest, BorderTurnsRedOverATenthOfASecondOrAtOnceWithoutAnimations) {
  auto* control = Make<TZtProVisualControl>();
  control->ProSettings()->SetBorderColor(0xFF202020);
  // The border must have reached its start colour first, or the halfway check below would compare
  // with a colour still in motion.
  Settle();
  control->SetHasError(true);
  // The change takes 0.1 s: 0.06 falls inside it, and 0.06 + 0.07 = 0.13 is past its end.
  Step(0.06);
  const TAlphaColor halfway = control->Stroke()->Color();
  EXPECT_NE(halfway, 0xFF202020u);
  EXPECT_NE(halfway, 0xFFEF4444u);
  Step(0.07);
  EXPECT_EQ(control->Stroke()->Color(), 0xFFEF4444u);

  control->SetAnimationsEnabled(false);
  // The clock is not stepped after this, so the colour can only be right if it is set directly.
  control->SetHasError(false);
  EXPECT_EQ(control->Stroke()->Color(), 0xFF202020u) << "no animation: at once";
}

TEST_F(ProVisualControlTest, AssignedStyleIsCopiedNotAdopted) {
  auto* control = Make<TZtProVisualControl>();
  // The style lives on the stack and dies before the control, which the fixture destroys later; a
  // control that kept the pointer would be left with a dangling one.
  TZtProSettings mine;
  mine.SetBackgroundColor(0xFF102030);
  control->SetztProSettings(&mine);
  EXPECT_EQ(control->Fill()->Color(), 0xFF102030u);
  mine.SetBackgroundColor(0xFFFFAA00);
  EXPECT_EQ(control->Fill()->Color(), 0xFF102030u);
  EXPECT_NE(control->ProSettings(), &mine);

  // Writing through the type information copies the same way.
  const TRttiProperty* p =
      RttiTypeOf(TZtProVisualControl::StaticClass())->GetProperty("ztProSettings");
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(p->IsStored());
  // The cast makes the value hold a plain TObject reference. The style has changed since the first
  // assignment, so the new fill colour proves that a second copy took place.
  p->SetValue(control, TValue(static_cast<TObject*>(&mine)));
  EXPECT_EQ(control->Fill()->Color(), 0xFFFFAA00u);
}

TEST_F(ProVisualControlTest, ShadowFollowsTheStyleAndStaysTheLastChild) {
  auto* control = Make<TZtProVisualControl>();
  // The shadow object exists from the start and is only switched on and off, so one pointer serves
  // the whole test.
  TShadowEffect* shadow = control->Shadow();
  EXPECT_FALSE(shadow->Enabled());
  control->ProSettings()->SetShadowEnabled(true);
  control->ProSettings()->SetShadowDistance(6);
  EXPECT_TRUE(shadow->Enabled());
  EXPECT_EQ(shadow->Distance(), 6);
  EXPECT_EQ(shadow->Direction(), 90);

  // A child added later would normally go to the end of the list; the shadow has to stay behind
  // it.
  auto* child = new TRectangle(control);
  child->SetParent(control);
  EXPECT_EQ(control->Children().back(), shadow);
}

TEST_F(ProVisualControlTest, LeftTopAndPositionAreThePlace) {
  auto* control = Make<TZtProVisualControl>();
  control->ztSetPosition(12, 34);
  EXPECT_EQ(control->Position()->Point(), (TPointF{12, 34}));
  // Left changes X alone. Top still reads 34, the value given through ztSetPosition, so these are
  // views of one place and not separate copies.
  control->SetLeft(5);
  EXPECT_EQ(control->Left(), 5);
  EXPECT_EQ(control->Top(), 34);
}

TEST_F(ProVisualControlTest, StretchedSizeReadsAsTheLaidOutSizeWhileUpdating) {
  auto* parent = Make<TLayout>();
  parent->SetSize(300, 200);
  parent->Padding()->SetRect({10, 10, 10, 10});
  // Layout is held back until EndUpdate, so the sizes read in between are worked out from the
  // parent. Client: 300 - 2*10 padding - 2*5 margins = 270 wide and 200 - 20 - 10 = 170 high. The
  // top control has no margins and gets 300 - 20 = 280.
  parent->BeginUpdate();
  auto* control = new TZtProVisualControl(Form.get());
  control->SetParent(parent);
  control->Margins()->SetRect({5, 5, 5, 5});
  control->SetAlign(TAlignLayout::Client);
  EXPECT_EQ(control->Width(), 270);
  EXPECT_EQ(control->Height(), 170);
  auto* top = new TZtProVisualControl(Form.get());
  top->SetParent(parent);
  top->SetSize(50, 40);
  top->SetAlign(TAlignLayout::Top);
  EXPECT_EQ(top->Width(), 280);
  EXPECT_EQ(top->Height(), 40) << "a top-aligned control keeps its own height";
  parent->EndUpdate();
  // The top-aligned sibling takes height from the client area but no width, so 270 still holds.
  EXPECT_EQ(control->Width(), 270) << "after the layout the real size";
}

TEST_F(ProVisualControlTest, FontWeightOfTheStyleChoosesBoldOrAWeightClass) {
  struct Case {
    int Weight;
    bool Bold;
    TFontWeight Expected;
  };
  // 0 and 1 act as a switch for the bold style and leave the weight class at Regular. Larger
  // numbers choose a class and leave the style alone; 750, between the classes 700 and 800, comes
  // out as the lower one, Bold.
  for (const Case& c :
       {Case{0, false, TFontWeight::Regular}, Case{1, true, TFontWeight::Regular},
        Case{600, false, TFontWeight::Semibold}, Case{100, false, TFontWeight::Thin},
        Case{900, false, TFontWeight::Black}, Case{750, false, TFontWeight::Bold}}) {
    // A new label for each case, so that no earlier weight can influence the result.
    auto* label = Make<TZtProLabel>();
    label->ProSettings()->SetFontWeight(c.Weight);
    TFont* font = label->CaptionText()->Font();
    EXPECT_EQ(font->Style().Contains(TFontStyle::fsBold), c.Bold) << c.Weight;
    EXPECT_EQ(font->Weight(), c.Expected) << c.Weight;
  }
}

TEST_F(ProVisualControlTest, LabelCopiesTextAndStyleToItsCaption) {
  auto* label = Make<TZtProLabel>();
  EXPECT_EQ(label->Width(), 200);
  EXPECT_EQ(label->Height(), 25);
  EXPECT_FALSE(label->HitTest());
  label->SetText("Merhaba");
  EXPECT_EQ(label->CaptionText()->Text(), "Merhaba");
  EXPECT_EQ(label->CaptionText()->HorzTextAlign(), TTextAlign::Center);
  label->ProSettings()->SetFontHorzAlign(TZtFontAlign::faTrailing);
  label->ProSettings()->SetFontVertAlign(TZtFontAlign::faLeading);
  label->ProSettings()->SetFontColor(0xFF123456);
  label->ProSettings()->SetWordWrap(true);
  TText* caption = label->CaptionText();
  EXPECT_EQ(caption->HorzTextAlign(), TTextAlign::Trailing);
  EXPECT_EQ(caption->VertTextAlign(), TTextAlign::Leading);
  EXPECT_EQ(caption->Color(), 0xFF123456u);
  EXPECT_TRUE(caption->WordWrap());

  label->ProSettings()->SetAutoSize(true);
  EXPECT_TRUE(caption->AutoSize());
  label->SetAlign(TAlignLayout::Top);
  // Changing the alignment does not touch the style, so the style is applied again by hand to let
  // the caption take the alignment into account.
  label->ApplySettings();
  EXPECT_FALSE(caption->AutoSize()) << "a stretched label keeps its caption's size";
}

TEST_F(ProVisualControlTest, PanelShownAgainReturnsBelowItsTopAlignedSiblings) {
  auto* host = Make<TLayout>();
  host->SetSize(300, 400);
  for (float h : {40.0f, 60.0f}) {
    auto* sibling = new TZtProPanel(Form.get());
    sibling->SetParent(host);
    sibling->SetHeight(h);
    sibling->SetAlign(TAlignLayout::Top);
  }
  auto* panel = new TZtProPanel(Form.get());
  panel->SetParent(host);
  panel->SetHeight(20);
  panel->SetAlign(TAlignLayout::Top);
  panel->Margins()->SetTop(3);
  panel->SetVisible(false);
  // The hidden panel is put at the very top, so the position read after showing it can only be one
  // that was worked out anew.
  panel->Position()->SetY(0);

  auto* inner = new TRectangle(Form.get());
  inner->SetParent(panel);
  inner->SetHeight(50);
  inner->SetAlign(TAlignLayout::Top);
  panel->SetVisible(true);
  EXPECT_EQ(panel->Height(), 50) << "grows to hold its top-aligned children";
  // 40 + 60 for the siblings above, plus the panel's own top margin of 3.
  EXPECT_EQ(panel->Position()->Y(), 103);
}

TEST_F(ProVisualControlTest, DesignerPanelBindsControlsOnly) {
  auto* panel = Make<TZtProListViewDesignerPanel>();
  auto* label = new TZtProLabel(Form.get());
  auto* effect = new TShadowEffect(Form.get());
  panel->AddPanelObject(label, 3);
  panel->AddPanelObject(effect, 4);
  // A null object is ignored. The effect above does become a child of the panel, but it is no
  // control and so gets no binding.
  panel->AddPanelObject(nullptr, 5);
  EXPECT_EQ(label->Parent(), panel);
  EXPECT_FALSE(label->HitTest());
  EXPECT_EQ(effect->Parent(), panel);
  ASSERT_EQ(panel->Bindings().size(), 1u);
  EXPECT_EQ(panel->Bindings()[0].Control, label);
  // The index is the number passed in, not the position in the list, which is 0.
  EXPECT_EQ(panel->Bindings()[0].FieldIndex, 3);
}

class ProPictureSourceTest : public testing::Test {
 protected:
  void SetUp() override {
    Server.Server().Get("/pic.png", [](const httplib::Request&, httplib::Response& res) {
      const QByteArray png = PngBytes(4, 3);
      res.set_content(png.toStdString(), "image/png");
    });
    // The body is a valid picture, so a refusal can only come from the status 201.
    Server.Server().Get("/created.png", [](const httplib::Request&, httplib::Response& res) {
      res.status = 201;
      res.set_content(PngBytes(4, 3).toStdString(), "image/png");
    });
    // The opposite case: the status is 200, but the bytes do not decode.
    Server.Server().Get("/junk", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("not a picture", "text/plain");
    });
    Server.Start();
  }
  test::TLoopbackServer Server;
  TBitmap Bitmap;
};

TEST_F(ProPictureSourceTest, WebAddressesAreDownloadedAndOnlyStatus200Loads) {
  // Blanks around the address and a scheme in capitals must not keep it from being recognised as a
  // web address.
  const QString url = Server.Url("/pic.png").replace("http://", "  HTTP://") + "  ";
  EXPECT_TRUE(LoadPictureSource(url, {}, &Bitmap));
  EXPECT_EQ(Bitmap.Width(), 4);
  EXPECT_EQ(Bitmap.Height(), 3);

  TBitmap other;
  // Three ways to fail: a path with no route (404), a status other than 200, and content that is
  // no picture. Each gives false and leaves the bitmap empty.
  for (const char* path : {"/missing.png", "/created.png", "/junk"}) {
    EXPECT_FALSE(LoadPictureSource(Server.Url(path), {}, &other)) << path;
    EXPECT_TRUE(other.IsEmpty()) << path;
  }
  // No server is expected on this port: a failed connection gives false as well, not an exception.
  EXPECT_FALSE(DownloadBitmap("http://127.0.0.1:1/none.png", &other));
}

TEST_F(ProPictureSourceTest, FilesAreFoundBesideTheBaseFolderAndBadInputGivesFalse) {
  QTemporaryDir dir;
  QFile file(dir.filePath("logo.png"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(PngBytes(7, 5));
  // Closing writes out the buffered bytes; until then the loader could find an incomplete file.
  file.close();

  EXPECT_TRUE(LoadPictureSource(" logo.png ", dir.path(), &Bitmap));
  EXPECT_EQ(Bitmap.Width(), 7);
  TBitmap rooted;
  // A full path is used as it is, and the base folder plays no part.
  EXPECT_TRUE(LoadPictureSource(dir.filePath("logo.png"), "/elsewhere", &rooted));
  EXPECT_EQ(rooted.Height(), 5);

  TBitmap none;
  EXPECT_FALSE(LoadPictureSource("absent.png", dir.path(), &none)) << "an unknown asset";
  EXPECT_FALSE(LoadPictureSource("   ", dir.path(), &none));
  EXPECT_FALSE(LoadPictureSource("logo.png", dir.path(), nullptr));
  EXPECT_TRUE(none.IsEmpty());

  QFile broken(dir.filePath("broken.png"));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("no picture");
  broken.close();
  // The same kind of content from the web, /junk above, only gives false.
  EXPECT_THROW(LoadPictureSource("broken.png", dir.path(), &none), EBitmapLoadingFailed)
      << "a local file that does not decode is the caller's error, not a missing picture";
}

TEST_F(ProPictureSourceTest, BareNamesThatAreNoFileAreLookedUpInTheProjectsAssets) {
  // The asset list names one picture whose address is the fixture's own picture route, so a hit
  // causes a second request that fetches the image.
  Server.Server().Post(
      "/services/Assets/GetAssets", [&](const httplib::Request&, httplib::Response& res) {
        const QString reply =
            QStringLiteral(R"({"status":true,"data":[{"name":"logo.png","url":"%1"}]})")
                .arg(Server.Url("/pic.png"));
        res.set_content(reply.toStdString(), "application/json");
      });
  SetApiBaseUrlForTesting(Server.Url("/services/"));
  SetSessionToken("token-1");
  SetCurrentProjectProvider([] { return TCurrentProject{"FIRM", "PROJECT", {}}; });
  // A list cached by an earlier test would otherwise answer without asking this server.
  ResetAssetCache();

  // The folder has no files, so the name cannot be found on disk and the lookup goes on to the
  // assets.
  QTemporaryDir empty;
  EXPECT_TRUE(LoadPictureSource("logo.png", empty.path(), &Bitmap));
  EXPECT_EQ(Bitmap.Width(), 4);
  TBitmap other;
  EXPECT_FALSE(LoadPictureSource("other.png", empty.path(), &other));

  // The asset cache, the project provider and the session outlive the test, so they are cleared
  // for whichever test runs next.
  ResetAssetCache();
  SetCurrentProjectProvider({});
  ClearSession();
}

TEST(ProTypeInformationTest, BaseControlPublishesItsScriptProperties) {
  const TRttiInstanceType* type = RttiTypeOf(TZtProVisualControl::StaticClass());
  QStringList published;
  for (const auto* p : type->GetPublishedProperties()) published << p->Name();
  for (const char* name : {"ProSettings", "ztProSettings", "ztTagInt", "ztTagStr",
                           "AnimationsEnabled", "HasError", "ErrorText", "Left", "Top", "Fill"})
    EXPECT_TRUE(published.contains(name)) << name;
  // CreateInstance is given no owner or form, so the label must be able to exist without either.
  std::unique_ptr<TObject> made(RttiTypeOf(TZtProLabel::StaticClass())->CreateInstance());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->ClassType(), TZtProLabel::StaticClass());
}

}  // namespace
}  // namespace zt::protest
