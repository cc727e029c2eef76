/*
 * Exercises several small framework objects: the multi-resolution pictures of an image, path data,
 * a form's live child list, touch gestures, style books and the orientation sensor. Each test
 * builds its own objects and drives them through their public methods, so no state passes from one
 * to the next. Where drawing matters, the form is rendered to a picture and one pixel is read
 * back.
 */
#include "platform/rtl/Exception.h"
#include "platform/rtl/TStringList.h"
#include "platform/ui/FmxChildrenList.h"
#include "platform/ui/Form.h"
#include "platform/ui/Image.h"
#include "platform/ui/OrientationSensor.h"
#include "platform/ui/PathData.h"
#include "platform/ui/StyleBook.h"
#include "platform/ui/TouchManager.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

namespace zt {
namespace {

TEST(MultiResBitmapTest, TheImageShowsTheNearestFilledScale) {
  TForm form(nullptr);
  form.SetClientSize(40, 40);
  auto* image = new TImage(&form);
  image->SetParent(&form);
  image->SetBounds(0, 0, 40, 40);
  image->SetWrapMode(TImageWrapMode::Stretch);
  TMultiResBitmap* pictures = image->MultiResBitmap();
  EXPECT_EQ(image->ShownBitmap(), nullptr);
  // Asking for scale 2 creates its entry, which is why Count() is 2 after the single Add() below.
  pictures->Bitmaps(2)->SetSize(4, 4);
  pictures->Bitmaps(2)->Clear(0xFF0000FF);
  pictures->Add();  // scale 1, empty: not shown
  EXPECT_EQ(pictures->Count(), 2);
  // The last argument decides whether an empty bitmap may be returned: the scale 1 item exists but
  // has no pixels, so false gives null and true gives the item. The image itself skips it and
  // shows the scale 2 picture.
  EXPECT_EQ(pictures->ItemByScale(1, true, false), nullptr);
  EXPECT_EQ(pictures->ItemByScale(1, true, true), pictures->Items(1));
  EXPECT_EQ(image->ShownBitmap(), pictures->Items(0)->Bitmap());
  EXPECT_EQ(form.RenderToImage().pixel(20, 20), 0xFF0000FFu);

  image->Bitmap()->SetSize(2, 2);
  image->Bitmap()->Clear(0xFF00FF00);
  EXPECT_EQ(form.RenderToImage().pixel(20, 20), 0xFF00FF00u) << "Bitmap comes first";
  // Deleting index 0 moves the scale 1 item down to index 0. Index 5 is outside the list and
  // changes nothing, so one item is left.
  pictures->Delete(0);
  pictures->Delete(5);
  EXPECT_EQ(pictures->Count(), 1);
  delete pictures->Items(0);  // a script may free an item itself
  EXPECT_EQ(pictures->Count(), 0);
}

TEST(PathDataObjectTest, BuildsMovesAndReadsBackAPath) {
  TPathData path;
  path.LineTo({10, 10});  // drawing from nothing starts at the point
  path.LineTo({30, 10});
  path.CurveTo({30, 20}, {20, 30}, {10, 30});
  path.ClosePath();
  // The seven points are a move and a line from the first LineTo, one from the second, three from
  // the curve and one from the close.
  EXPECT_EQ(path.Count(), 7);
  EXPECT_EQ(ParsePathData(path.Data()), path.Points()) << path.Data().toStdString();
  const TRectF bounds = path.GetBounds();
  EXPECT_FLOAT_EQ(bounds.Left, 10);
  EXPECT_FLOAT_EQ(bounds.Bottom, 30);
  // The order counts: the right edge at 30 moves to 20 and then doubles to 40, whereas scaling
  // first would give 60 and then 50.
  path.Translate(-10, -10);
  path.Scale(2, 2);
  EXPECT_FLOAT_EQ(path.GetBounds().Right, 40);
  EXPECT_EQ(path.Points().back().Point, (TPointF{0, 0})) << "the close point moved too";
  path.FitToRect({0, 0, 4, 4});
  EXPECT_FLOAT_EQ(path.GetBounds().Right, 4);

  path.SetData("M0,0 L5,5 Z");
  EXPECT_EQ(path.Count(), 3);
  TPathData copy;
  copy.Assign(&path);
  EXPECT_EQ(copy.Data(), path.Data());
  path.Clear();
  EXPECT_TRUE(path.IsEmpty());
}

TEST(FmxChildrenListTest, ReadsTheCurrentChildren) {
  TForm form(nullptr);
  // The list is fetched before the form has children and is not fetched again, so the counts below
  // prove that it reads the form's current state and is no snapshot.
  TFmxChildrenList* children = form.ChildrenList();
  auto* a = new TImage(&form);
  a->SetParent(&form);
  auto* b = new TImage(&form);
  b->SetParent(&form);
  EXPECT_EQ(children->Count(), 2);
  EXPECT_EQ(children->Items(1), b);
  EXPECT_EQ(children->IndexOf(a), 0);
  delete a;
  EXPECT_EQ(children->Count(), 1);
  EXPECT_EQ(children->IndexOf(a), -1);
  EXPECT_THROW(children->Items(1), EListError);
  EXPECT_EQ(form.ChildrenList(), children);
}

TEST(TouchManagerTest, GesturesAreAddedByOrdinal) {
  TTouchManager touch;
  // Ordinals 0, 1 and 6 give zoom, pan and double tap. 7 and -1 name no gesture and are skipped
  // without an error.
  for (int ordinal : {0, 6, 1, 7, -1}) touch.AddInteractiveGesture(ordinal);
  EXPECT_EQ(touch.InteractiveGestures(),
            (TInteractiveGestures{TInteractiveGesture::Zoom, TInteractiveGesture::Pan,
                                  TInteractiveGesture::DoubleTap}));
  TForm form(nullptr);
  auto* image = new TImage(&form);
  // A control has a touch manager of its own, not the form's, and repeated calls return the same
  // one.
  EXPECT_NE(image->Touch(), form.Touch());
  EXPECT_EQ(image->Touch(), image->Touch());
}

TEST(StyleBookTest, HoldsTheStyleTextOfAFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath("dark.style");
  TStyleBook book(nullptr);
  EXPECT_TRUE(book.IsEmpty());
  book.Resource()->Add("object TStyleContainer");
  book.Resource()->Add("end");
  book.SaveToFile(file);
  TStyleBook other(nullptr);
  // Setting the file name also loads the file, so the two lines saved above appear without a call
  // to LoadFromFile. An empty name clears the text again.
  other.SetFileName(file);
  EXPECT_EQ(other.Resource()->Count(), 2);
  EXPECT_EQ(other.FileName(), file);
  other.SetFileName({});
  EXPECT_TRUE(other.IsEmpty());
  EXPECT_THROW(other.LoadFromFile(dir.filePath("missing.style")), Exception);
}

TEST(OrientationSensorTest, ASensorReadsNothingUntilItReports) {
  TOrientationSensor component(nullptr);
  component.SetActive(true);
  EXPECT_EQ(component.Sensor(), nullptr) << "the desktop offers no orientation sensor";

  // The state goes from Added to NoData on Start() and to Ready with the first Report(). Until
  // then the readings are 0.
  TCustomOrientationSensor sensor;
  EXPECT_EQ(sensor.State(), TSensorState::Added);
  EXPECT_TRUE(sensor.Start());
  EXPECT_EQ(sensor.State(), TSensorState::NoData);
  EXPECT_DOUBLE_EQ(sensor.TiltX(), 0);
  int changes = 0;
  sensor.OnDataChanged = [&](TObject*) { ++changes; };
  // The first triple holds the tilt and the second the heading, each in X, Y, Z order, so TiltY is
  // 20 and HeadingZ is 3.
  sensor.Report({10, 20, 30}, {1, 2, 3}, {});
  EXPECT_EQ(sensor.State(), TSensorState::Ready);
  EXPECT_DOUBLE_EQ(sensor.TiltY(), 20);
  EXPECT_DOUBLE_EQ(sensor.HeadingZ(), 3);
  EXPECT_EQ(changes, 1);
}

}  // namespace
}  // namespace zt
