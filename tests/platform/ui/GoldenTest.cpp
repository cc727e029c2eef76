/*
 * Renders a composed form and compares it with a stored picture, so that a change in how shapes,
 * text, gradients, shadows or alignment are painted shows up as differing pixels. ComposedForm
 * builds the scene, TFormHarness renders it and ExpectLooksLikeGolden either compares the result
 * or, in update mode, stores it as the new reference. A second test checks the tolerance of the
 * comparison itself on plain images.
 */
#include "platform/ui/Edit.h"
#include "platform/ui/Effects.h"
#include "platform/ui/Form.h"
#include "platform/ui/FormHarness.h"
#include "platform/ui/Shapes.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>

namespace zt {
namespace {

// Golden pictures live next to this file. Set ZT_UPDATE_GOLDEN=1 to write them anew.
QString GoldenPath(const QString& name) {
  // The folder comes from the source path known at compile time, so the source tree must be
  // reachable at that path when the tests run.
  return QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("golden/") + name);
}

// The ASSERT macros return from this function only, which must therefore be void, and the calling
// test carries on after them. In update mode nothing is compared, so a pass then says nothing
// about the picture.
void ExpectLooksLikeGolden(const QImage& actual, const QString& name) {
  const QString path = GoldenPath(name);
  if (qEnvironmentVariableIsSet("ZT_UPDATE_GOLDEN")) {
    ASSERT_TRUE(actual.save(path, "PNG"));
    return;
  }
  QImage golden(path);
  ASSERT_FALSE(golden.isNull()) << "missing golden picture " << path.toStdString();
  double different = 0;
  const bool match = ImagesMatch(actual, golden, 48, 0.01, &different);
  // The picture is saved before the failure is reported, since the message points to it. A later
  // mismatch under the same name overwrites it.
  if (!match) actual.save(QDir::temp().filePath(name), "PNG");
  EXPECT_TRUE(match) << name.toStdString() << ": " << different * 100
                     << "% of pixels differ; actual picture in " << QDir::tempPath().toStdString();
}

// The parent is passed as the constructor argument too, and the position is relative to it: a
// header at 0, 0 in a card at 20, 20 starts at 20, 20 on the form.
template <class T>
T* Add(TFmxObject* parent, float x, float y, float w, float h) {
  auto* c = new T(parent);
  c->SetParent(parent);
  c->SetBounds(x, y, w, h);
  return c;
}

void Style(TText* t, float size, TAlphaColor color, bool bold = false) {
  // A named family keeps the text from following the default font of the machine, which would
  // change its shapes and line breaks.
  t->Font()->SetFamily("DejaVu Sans");
  t->Font()->SetSize(size);
  if (bold) t->Font()->SetStyle({TFontStyle::fsBold});
  t->SetColor(color);
  t->SetHitTest(false);
}

// A card with a shadow and a gradient header, a long title cut with an ellipsis, a path icon and
// an edit, under an overlay with a scrim and a small dialog card.
std::unique_ptr<TForm> ComposedForm() {
  auto form = std::make_unique<TForm>(nullptr);
  form->SetClientSize(360, 260);
  form->Fill()->SetKind(TBrushKind::Solid);
  form->Fill()->SetColor(0xFFF1F4F9);

  auto* card = Add<TRectangle>(form.get(), 20, 20, 320, 200);
  card->Fill()->SetColor(TAlphaColors::White);
  card->Stroke()->SetColor(0xFFEBEFF6);
  card->SetXRadius(16);
  card->SetYRadius(16);
  auto* shadow = new TShadowEffect(card);
  shadow->SetParent(card);
  shadow->SetShadowColor(0xFF0A1B3A);
  shadow->SetDirection(90);
  shadow->SetDistance(6);
  shadow->SetSoftness(0.4f);
  shadow->SetOpacity(0.25f);

  auto* header = Add<TRectangle>(card, 0, 0, 320, 56);
  // Only the top corners are rounded, with the card's own radius of 16, so the header follows the
  // card's outline above and ends in a straight edge below.
  header->SetCorners({TCorner::TopLeft, TCorner::TopRight});
  header->SetXRadius(16);
  header->SetYRadius(16);
  header->Stroke()->SetKind(TBrushKind::None);
  header->Fill()->SetKind(TBrushKind::Gradient);
  header->Fill()->Gradient()->SetColor(0xFF1D4ED8);
  header->Fill()->Gradient()->SetColor1(0xFF60A5FA);
  header->Fill()->Gradient()->SetStopPosition({1, 1});

  auto* icon = Add<TPath>(header, 16, 14, 28, 28);
  icon->SetData("M12,2 L15,9 L22,9 L16.5,13.5 L18.5,21 L12,16.5 L5.5,21 L7.5,13.5 L2,9 L9,9 Z");
  // The star covers 20 by 19 units. Fit keeps its proportions, so the width sets the scale of 1.4
  // and the icon becomes 28 by 26.6.
  icon->SetWrapMode(TPathWrapMode::Fit);
  icon->Fill()->SetColor(TAlphaColors::White);
  icon->Stroke()->SetKind(TBrushKind::None);

  auto* title = Add<TText>(header, 56, 0, 250, 56);
  Style(title, 17, TAlphaColors::White, true);
  title->SetHorzTextAlign(TTextAlign::Leading);
  title->SetTrimming(TTextTrimming::Character);
  title->SetText("A rather long project title that does not fit");

  auto* body = Add<TText>(card, 16, 68, 288, 60);
  Style(body, 13, 0xFF6F7B84);
  body->SetHorzTextAlign(TTextAlign::Leading);
  body->SetVertTextAlign(TTextAlign::Leading);
  body->SetWordWrap(true);
  body->SetText("Cards wrap their text over several lines and keep it inside the card.");

  auto* edit = Add<TEdit>(card, 16, 140, 288, 32);
  edit->Font()->SetFamily("DejaVu Sans");
  edit->Font()->SetSize(13);
  edit->SetText("typed text");

  // The overlay is added after the card, so it is painted over it. Contents stretches it over the
  // whole form.
  auto* overlay = new TLayout(form.get());
  overlay->SetParent(form.get());
  overlay->SetAlign(TAlignLayout::Contents);
  // The size of 10 by 10 does not last: the Client alignment below stretches the scrim over the
  // overlay.
  auto* scrim = Add<TRectangle>(overlay, 0, 0, 10, 10);
  scrim->SetAlign(TAlignLayout::Client);
  scrim->Fill()->SetColor(0x730A1B3A);
  scrim->Stroke()->SetKind(TBrushKind::None);
  auto* dialog = Add<TRectangle>(overlay, 0, 0, 200, 60);
  // Centred in 360 by 260, the 200 by 60 dialog covers 80 to 280 across and 100 to 160 down.
  dialog->SetAlign(TAlignLayout::Center);
  dialog->SetXRadius(20);
  dialog->SetYRadius(20);
  dialog->Fill()->SetColor(0xFFFCFDFF);
  dialog->Stroke()->SetColor(0xFFE4EAF3);
  auto* caption = Add<TText>(dialog, 0, 0, 200, 60);
  caption->SetAlign(TAlignLayout::Client);
  Style(caption, 13.5f, 0xFF17212B, true);
  caption->SetText("Loading projects");
  return form;
}

TEST(GoldenTest, ComposedForm) {
  auto form = ComposedForm();
  const QImage image = TFormHarness(*form).Render();
  // Independent of the golden file: the scrim darkens the background, the dialog stays light.
  const QColor corner = image.pixelColor(2, 2);
  EXPECT_LT(corner.red(), 0xF1);
  EXPECT_GT(image.pixelColor(180, 112).red(), 240);
  ExpectLooksLikeGolden(image, "composed_form.png");
}

TEST(GoldenTest, ComparisonToleratesSmallDifferencesOnly) {
  QImage a(100, 100, QImage::Format_ARGB32);
  a.fill(Qt::white);
  QImage b = a;
  b.setPixelColor(1, 1, Qt::black);  // 0.01% of the pixels
  EXPECT_TRUE(ImagesMatch(a, b));
  for (int x = 0; x < 100; ++x) b.setPixelColor(x, 5, Qt::black);  // 1.01%
  // The default limit thus lies between 1 and 101 differing pixels in 10000. Pictures of different
  // size do not match at all.
  EXPECT_FALSE(ImagesMatch(a, b));
  EXPECT_FALSE(ImagesMatch(a, a.scaled(50, 50)));
}

}  // namespace
}  // namespace zt
