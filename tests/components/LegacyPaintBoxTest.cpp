/*
 * Drives a paint box with mouse events sent through its form and checks the result pixel by pixel.
 * Tool, colours and thickness are set on the box first, then a press, moves and a release draw,
 * and the finished drawing is read back as a bitmap copy. That copy leaves out a shape still being
 * dragged, which only the rendered form shows. Further tests cover stamps, thumbnails, loading and
 * saving, and resizing.
 */
#include "components/LegacyPaintBox.h"

#include "platform/rtl/TMemoryStream.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Font.h"
#include "platform/ui/Form.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

namespace zt {
namespace {

constexpr TAlphaColor kWhite = TAlphaColors::White;
constexpr TAlphaColor kBlack = TAlphaColors::Black;
constexpr TAlphaColor kPaintRed = TAlphaColors::Red;
constexpr TAlphaColor kBlue = TAlphaColors::Blue;

class LegacyPaintBoxTest : public testing::Test {
 protected:
  std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
  TztPaintBox* Box = nullptr;

  void SetUp() override {
    Form->SetClientSize(200, 150);
    Box = new TztPaintBox(Form.get());
  }

  std::unique_ptr<TBitmap> Drawing() {
    auto copy = std::make_unique<TBitmap>();
    Box->SaveToBitmap(copy.get());
    return copy;
  }
  // Takes a fresh copy of the whole drawing on each call, so it sees the latest state but is
  // costly in a loop over pixels; such a loop should hold one Drawing() instead.
  TAlphaColor At(int x, int y) { return Drawing()->Pixel(x, y); }

  // Coordinates are the form's. The box fills the client area from its top left corner, so they
  // are the drawing's as well.
  void Press(float x, float y) { Form->MouseDown(TMouseButton::mbLeft, {}, x, y); }
  void Move(float x, float y) { Form->MouseMove({TShiftStateItem::ssLeft}, x, y); }
  void Release(float x, float y) { Form->MouseUp(TMouseButton::mbLeft, {}, x, y); }
  void Drag(TPointF from, TPointF to) {
    Press(from.X, from.Y);
    Move((from.X + to.X) / 2, (from.Y + to.Y) / 2);
    Move(to.X, to.Y);
    Release(to.X, to.Y);
  }
};

TEST_F(LegacyPaintBoxTest, StartsAsAWhiteDrawingFillingItsOwner) {
  EXPECT_EQ(Box->Parent(), Form.get());
  EXPECT_EQ(Box->Width(), 200);
  EXPECT_EQ(Box->Height(), 150);
  const auto drawing = Drawing();
  EXPECT_EQ(drawing->Width(), 200);
  EXPECT_EQ(drawing->Height(), 150);
  EXPECT_EQ(drawing->Pixel(0, 0), kWhite);
  EXPECT_EQ(drawing->Pixel(199, 149), kWhite);
  EXPECT_EQ(Box->FuncDraw, fdPen);
  EXPECT_EQ(Box->Thickness(), 1);
  EXPECT_EQ(Box->ForegroundColor(), kBlack);
  EXPECT_EQ(Box->BackgroundColor(), kWhite);
}

TEST_F(LegacyPaintBoxTest, PenLeavesADotOnAClickAndAStrokeOnADrag) {
  Box->SetThickness(6);
  Press(50, 50);
  Release(50, 50);
  EXPECT_EQ(At(50, 50), kBlack);
  EXPECT_EQ(At(51, 51), kBlack);
  // With thickness 6 the dot reaches about 3 pixels from its centre, and x 57 is 7 away.
  EXPECT_EQ(At(57, 50), kWhite);

  Box->SetForegroundColor(kPaintRed);
  Press(20, 100);
  Move(60, 100);
  Move(120, 100);
  EXPECT_EQ(At(90, 100), kPaintRed) << "a freehand stroke lands while the mouse moves";
  Release(120, 100);
  EXPECT_EQ(At(40, 100), kPaintRed);
  EXPECT_EQ(At(40, 106), kWhite);
}

TEST_F(LegacyPaintBoxTest, ShapesLandOnReleaseFilledUnlessNoFill) {
  Box->SetThickness(2);
  Box->SetBackgroundColor(kBlue);
  struct Case {
    TFunctionDraw tool;
    bool noFill;
    TAlphaColor centre, edgeMiddle, corner;
  };
  // The drag spans (40,40) to (160,120), so its centre is (100,80). The ellipse touches the middle
  // of the left edge but misses the corner, while the line runs through corner and centre and
  // misses the edge middle. A polyline drag leaves nothing.
  const Case cases[] = {
      {fdRectangle, false, kBlue, kBlack, kBlack}, {fdRectangle, true, kWhite, kBlack, kBlack},
      {fdEllipse, false, kBlue, kBlack, kWhite},   {fdEllipse, true, kWhite, kBlack, kWhite},
      {fdLine, false, kBlack, kWhite, kBlack},     {fdPolyLine, false, kWhite, kWhite, kWhite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.tool) * 10 + int(c.noFill));
    // Wipes the shape of the previous case, which would otherwise show through an unfilled one.
    Box->FillColor(kWhite);
    Box->FuncDraw = c.tool;
    Box->SetNoFill(c.noFill);
    Press(40, 40);
    Move(100, 80);
    Move(160, 120);
    EXPECT_EQ(At(100, 80), kWhite) << "only a preview while dragging";
    Release(160, 120);
    EXPECT_EQ(At(100, 80), c.centre);
    EXPECT_EQ(At(40, 80), c.edgeMiddle);
    EXPECT_EQ(At(40, 40), c.corner);
  }
}

TEST_F(LegacyPaintBoxTest, FillAndStampTools) {
  Box->FuncDraw = fdFillBgr;
  Box->SetBackgroundColor(kPaintRed);
  Press(10, 10);
  Release(10, 10);
  EXPECT_EQ(At(0, 0), kPaintRed);
  EXPECT_EQ(At(199, 149), kPaintRed);

  // A 10 by 10 stamp centred on (50,50) covers 45 to 54 in both directions, so 44 and 55 are the
  // first pixels outside.
  TBitmap stamp(10, 10);
  stamp.Clear(kBlue);
  Box->SetBitmapStamp(&stamp);
  stamp.Clear(kBlack);
  // Passing null keeps the stamp already set: the click below still paints blue.
  Box->SetBitmapStamp(nullptr);
  Box->FuncDraw = fdBitmapStamp;
  Press(50, 50);
  Release(50, 50);
  EXPECT_EQ(At(45, 45), kBlue) << "the stamp is a copy taken when set";
  EXPECT_EQ(At(54, 54), kBlue);
  EXPECT_EQ(At(44, 50), kPaintRed);
  EXPECT_EQ(At(55, 50), kPaintRed);

  Box->StampBitmap(150, 100, &stamp);
  EXPECT_EQ(At(150, 100), kBlack);
  EXPECT_EQ(At(156, 100), kPaintRed);
}

TEST_F(LegacyPaintBoxTest, TheScreenShowsTheDraggedShapeOverTheDrawing) {
  // The bitmap is static so that the returned pointer stays valid after the lambda ends. It covers
  // 5 to 14, which includes (8,8).
  Box->StampBitmap(10, 10, [] {
    static TBitmap mark(10, 10);
    mark.Clear(kPaintRed);
    return &mark;
  }());
  Box->FuncDraw = fdRectangle;
  Box->SetBackgroundColor(kBlue);
  Press(40, 40);
  Move(160, 120);
  const QImage screen = Form->RenderToImage();
  EXPECT_EQ(FromQColor(screen.pixelColor(100, 80)), kBlue);
  EXPECT_EQ(FromQColor(screen.pixelColor(8, 8)), kPaintRed);
  EXPECT_EQ(At(100, 80), kWhite);
}

TEST_F(LegacyPaintBoxTest, ScriptMouseLeaveDropsTheDraggedShape) {
  Box->FuncDraw = fdRectangle;
  Box->SetBackgroundColor(kBlue);
  Press(40, 40);
  Move(100, 100);
  // Ends the drag without a release, so the move that follows must not put the shape into the
  // drawing.
  Box->ScriptMouseLeave();
  Move(120, 120);
  EXPECT_EQ(At(70, 70), kWhite);
  EXPECT_EQ(At(40, 70), kWhite);
}

TEST_F(LegacyPaintBoxTest, StampTextIsCentredAboveAndLeftOfThePoint) {
  Form->SetClientSize(800, 400);
  ASSERT_EQ(Drawing()->Width(), 800);
  TFont font;
  font.SetSize(24);
  Box->SetForegroundColor(kPaintRed);
  Box->StampText(600, 300, &font, "");
  Box->StampText(600, 300, &font, "HHHHHH");
  const auto drawing = Drawing();
  // The bounds start inside out, so the first coloured pixel sets all four. If nothing was drawn,
  // right stays -1 and the assertion below catches it.
  int left = 800, right = -1, top = 400, bottom = -1;
  for (int y = 0; y < drawing->Height(); ++y)
    for (int x = 0; x < drawing->Width(); ++x)
      if (drawing->Pixel(x, y) != kWhite) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  ASSERT_GE(right, 0);
  // The text's centre lies 25 pixels left of 600 and 20 above 300, with some room for the shape of
  // the glyphs.
  EXPECT_NEAR((left + right) / 2.0, 575, 3);
  EXPECT_NEAR((top + bottom) / 2.0, 280, 4);
}

TEST_F(LegacyPaintBoxTest, SaveToBitmapMakesThumbnailsOnlyForSizedTargets) {
  TBitmap unsized;
  Box->SaveToBitmap(&unsized, 100, 100);
  EXPECT_TRUE(unsized.IsEmpty());

  // The 200 by 150 drawing keeps its proportions: the smaller of 100/200 and 100/150 is 0.5,
  // giving 100 by 75. For 100 by 30 the smaller ratio is 0.2, giving 40 by 30.
  TBitmap thumb(1, 1);
  Box->SaveToBitmap(&thumb, 100, 100);
  EXPECT_EQ(thumb.Width(), 100);
  EXPECT_EQ(thumb.Height(), 75);
  Box->SaveToBitmap(&thumb, 100, 30);
  EXPECT_EQ(thumb.Width(), 40);
  EXPECT_EQ(thumb.Height(), 30);
}

TEST_F(LegacyPaintBoxTest, FilesAndStreamsRoundTrip) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  Box->FillColor(kPaintRed);
  const QString png = dir.filePath("drawing->png");
  Box->SaveToFile(png);
  Box->FillColor(kWhite);
  Box->LoadFromFile(png);
  EXPECT_EQ(At(100, 75), kPaintRed);

  TMemoryStream jpeg;
  Box->SaveToJPEGStream(&jpeg);
  ASSERT_GT(jpeg.Size(), 2);
  EXPECT_EQ(QByteArray(jpeg.Memory(), 2), QByteArray("\xFF\xD8"));
  Box->FillColor(kWhite);
  jpeg.SetPosition(0);
  Box->LoadFromStream(&jpeg);
  const TAlphaColor fromJpeg = At(100, 75);
  EXPECT_GT(RedOf(fromJpeg), 240);
  EXPECT_LT(GreenOf(fromJpeg), 16);

  TMemoryStream plain;
  Box->SaveToStream(&plain);
  EXPECT_EQ(QByteArray(plain.Memory(), 4), QByteArray("\x89PNG"));

  TBitmap small(20, 20);
  small.Clear(kBlue);
  // The small bitmap lands unscaled in the top left corner and the rest keeps its red; a low blue
  // part at (20,20) rules out both blue and white.
  Box->LoadFromBitmap(&small);
  EXPECT_EQ(At(19, 19), kBlue);
  EXPECT_LT(BlueOf(At(20, 20)), 16);
}

TEST_F(LegacyPaintBoxTest, AFileThatIsNoPictureRaisesAndKeepsTheDrawing) {
  QTemporaryDir dir;
  const QString bad = dir.filePath("bad.png");
  QFile file(bad);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not a picture");
  file.close();
  Box->FillColor(kBlue);
  try {
    Box->LoadFromFile(bad);
    FAIL() << "no exception";
  } catch (const EBitmapLoadingFailed& e) {
    EXPECT_EQ(e.Message(), "Loading bitmap failed (" + bad + ")");
  }
  TMemoryStream junk;
  junk.WriteBuffer("junk", 4);
  junk.SetPosition(0);
  EXPECT_THROW(Box->LoadFromStream(&junk), EBitmapLoadingFailed);
  // A loader that cleared the drawing before decoding the new picture would fail here.
  EXPECT_EQ(At(100, 75), kBlue);
}

TEST_F(LegacyPaintBoxTest, ResizeStretchesTheDrawingOverTheNewSize) {
  Box->FillColor(kBlue);
  Box->StampBitmap(50, 75, [] {
    static TBitmap left(100, 150);
    left.Clear(kPaintRed);
    return &left;
  }());
  // The width doubles and the height stays, so the colour border moves from x 100 to 200. Pixel
  // 150 comes from 75, which was red, and 250 from 125, which was blue.
  Form->SetClientSize(400, 150);
  EXPECT_EQ(Drawing()->Width(), 400);
  EXPECT_EQ(At(150, 75), kPaintRed);
  EXPECT_EQ(At(250, 75), kBlue);
}

}  // namespace
}  // namespace zt
