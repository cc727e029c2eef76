/*
 * Exercises a range of wrapped controls on one form that each test gets afresh. Most tests set
 * properties and read back the result; clicks are made by calling the control directly or through
 * a form harness, with coordinates worked out from row and column sizes. Controls that finish work
 * later, such as the syntax memo and the media player, need the event loop to run before their
 * state is read. Two helpers build a small GIF and a wave file in memory, which the tests write to
 * a temporary directory.
 */
#include "components/GifTestBuilder.h"
#include "components/NativeContainerWrappers.h"
#include "components/NativeControlWrappers.h"
#include "components/NativeMediaWrappers.h"

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/TStringList.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Form.h"
#include "platform/ui/FormHarness.h"
#include "platform/ui/StdCtrls.h"
#include "support/PumpEvents.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtEndian>
#include <chrono>

namespace zt {
namespace {

// Two 4x4 frames, red then blue, 100 ms each, looping.
QByteArray TwoFrameGif() {
  // Each pixel holds a palette index: 1 is red and 2 is blue. MinCodeSize is 2 because four
  // colours need two bits. Netscape(0) asks for endless looping, and the delay of 10 is in
  // hundredths of a second, which gives the 100 ms.
  test::TGifTestImage frame;
  frame.Width = 4;
  frame.Height = 4;
  frame.MinCodeSize = 2;
  frame.Indices.assign(16, 1);
  test::TGifBuilder builder(4, 4, {0x000000, 0xFF0000, 0x0000FF, 0xFFFFFF});
  builder.Netscape(0).GraphicControl(1, 10).Image(frame);
  frame.Indices.assign(16, 2);
  builder.GraphicControl(1, 10).Image(frame);
  return builder.Trailer().Bytes();
}

class NativeControlWrappersTest : public testing::Test {
 protected:
  std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);

  void SetUp() override { Form->SetClientSize(400, 300); }
  // Runs queued events while the controls still exist, before the form takes them down.
  void TearDown() override {
    QCoreApplication::processEvents();
    Form.reset();
  }

  // The form owns the control even when another parent is given, so the tests need not delete what
  // they get from here.
  template <class T>
  T* Add(TFmxObject* parent = nullptr) {
    auto* control = new T(Form.get());
    control->SetParent(parent ? parent : Form.get());
    return control;
  }
};

TEST_F(NativeControlWrappersTest, ComboBoxValuesRunBesideTheItems) {
  auto* combo = Add<TztComboBox>();
  combo->AddItem("Ankara", "06");
  combo->AddItem("Izmir", "35");
  combo->AddItem("Bursa", "");
  EXPECT_EQ(combo->GetItemIndex(0), "Ankara");
  EXPECT_EQ(combo->GetValueIndex(1), "35");
  EXPECT_EQ(combo->ValueByIndex(2), "");
  for (int outside : {-1, 3, 100}) {
    EXPECT_EQ(combo->ValueByIndex(outside), "");
    EXPECT_EQ(combo->GetItemIndex(outside), "");
  }
  int changes = 0;
  combo->OnChange = [&changes](TObject*) { ++changes; };
  combo->SetItemIndex(1);
  EXPECT_EQ(combo->Text(), "Izmir");
  combo->Clear();
  EXPECT_EQ(combo->ItemIndex(), -1);
  EXPECT_EQ(combo->Count(), 0);
  EXPECT_EQ(combo->Values()->Count(), 0);
  EXPECT_EQ(changes, 2);
}

TEST_F(NativeControlWrappersTest, ComboBoxOpensItsListAndAClickedRowIsChosen) {
  Form->Show();
  auto* combo = Add<TztComboBox>();
  combo->SetBounds(10, 10, 150, 30);
  for (const char* item : {"one", "two", "three"}) combo->AddItem(item, "");
  TFormHarness harness(*Form);
  harness.Click(combo);
  ASSERT_TRUE(combo->DroppedDown());
  // Rows are 24 high below the face; the second row is "two".
  harness.Click(20, 40 + 2 + 24 + 12);
  QCoreApplication::processEvents();
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(combo->Text(), "two");
}

TEST_F(NativeControlWrappersTest, NumberBoxButtonsStepAndHoldToTheRange) {
  auto* box = Add<TZtNumberBox>();
  box->SetValueType(TNumValueType::Float);
  box->SetMax(10);
  // With a zero increment the buttons step by 1. From 9.5 up would be 10.5 and is held at 10, 9.5
  // down gives 8.5, and another step down would be 7.5 and is held at the minimum of 8.
  box->SetHorzIncrement(0);
  box->SetValue(9.5);
  ASSERT_NE(box->BtnIncrease(), nullptr);
  EXPECT_EQ(box->BtnIncrease()->Text(), "+");
  EXPECT_EQ(box->BtnIncrease()->Tag(), 1);
  EXPECT_EQ(box->BtnDecrease()->Tag(), -1);
  EXPECT_EQ(box->BtnDecrease()->Align(), TAlignLayout::Left);
  EXPECT_EQ(box->BtnIncrease()->Align(), TAlignLayout::MostRight);
  box->BtnIncrease()->Click();
  EXPECT_DOUBLE_EQ(box->Value(), 10);
  box->SetValue(9.5);
  box->BtnDecrease()->Click();
  EXPECT_DOUBLE_EQ(box->Value(), 8.5);
  box->SetMin(8);
  box->BtnDecrease()->Click();
  EXPECT_DOUBLE_EQ(box->Value(), 8);
  EXPECT_EQ(box->KeyboardType(), TVirtualKeyboardType::NumberPad);
}

TEST_F(NativeControlWrappersTest, NumberBoxReadsWhatIsTypedWhenEditingEnds) {
  auto* box = Add<TZtNumberBox>();
  box->SetMax(50);
  auto* line = qobject_cast<QLineEdit*>(box->Editor());
  ASSERT_NE(line, nullptr);
  line->setText("75");
  // Setting the text in code does not emit this signal, so it is raised by hand, as leaving the
  // field would do. The number is taken at that point: 75 is cut to the maximum of 50, and "abc"
  // falls back to the last good value.
  QMetaObject::invokeMethod(line, "editingFinished");
  EXPECT_DOUBLE_EQ(box->Value(), 50);
  EXPECT_EQ(box->Text(), "50");
  line->setText("abc");
  QMetaObject::invokeMethod(line, "editingFinished");
  EXPECT_EQ(box->Text(), "50");
}

TEST_F(NativeControlWrappersTest, FlowLayoutTextsTakeNamesAndAliases) {
  auto* flow = Add<TZtFlowLayout>();
  struct Case {
    const char* Text;
    TFlowJustify Justify;
  };
  for (const Case& c :
       {Case{" full ", TFlowJustify::Justify}, Case{"justify", TFlowJustify::Justify},
        Case{"C", TFlowJustify::Center}, Case{"RIGHT", TFlowJustify::Right},
        Case{"l", TFlowJustify::Left}, Case{"Justified", TFlowJustify::Justify}}) {
    flow->SetJustifyText(c.Text);
    EXPECT_EQ(flow->Justify(), c.Justify) << c.Text;
  }
  EXPECT_EQ(flow->JustifyText(), "Justify");
  try {
    flow->SetJustifyText(" middle ");
    FAIL() << "no exception";
  } catch (const EArgumentException& e) {
    EXPECT_EQ(e.Message(),
              "Invalid Justify value \"middle\". Use Left, Right, Center, or Justify (aliases: "
              "L/R/C, Full/Justified).");
  }
  EXPECT_EQ(flow->Justify(), TFlowJustify::Justify);
  // Blanks inside the name are accepted too, and reading back gives the canonical name rather than
  // what was written.
  flow->SetFlowDirectionText("right to left");
  EXPECT_EQ(flow->FlowDirectionText(), "RightToLeft");
  flow->SetFlowDirectionText("LTR");
  EXPECT_EQ(flow->FlowDirection(), TFlowDirection::LeftToRight);
  EXPECT_THROW(flow->SetFlowDirectionText("up"), EArgumentException);
  EXPECT_THROW(flow->SetJustifyLastLineText("x"), EArgumentException);
}

TEST_F(NativeControlWrappersTest, FlowLayoutWrapsItsChildrenAndTakesTheirHeight) {
  auto* flow = Add<TZtFlowLayout>();
  flow->SetBounds(0, 0, 100, 30);
  flow->Padding()->SetRect({0, 0, 0, 4});
  std::vector<TControl*> items;
  for (int i = 0; i < 3; ++i) {
    auto* item = Add<TRectangle>(flow);
    item->SetSize(40, 20);
    items.push_back(item);
  }
  // Two items of 40 fit the width of 100; a third would need 120 and starts a new line at y 20.
  // The height becomes two lines of 20 plus the bottom padding of 4, replacing the 30 set above.
  flow->Realign();
  EXPECT_EQ(items[0]->Position()->Point(), (TPointF{0, 0}));
  EXPECT_EQ(items[1]->Position()->Point(), (TPointF{40, 0}));
  EXPECT_EQ(items[2]->Position()->Point(), (TPointF{0, 20}));
  EXPECT_FLOAT_EQ(flow->Height(), 44);
}

TEST_F(NativeControlWrappersTest, GridLayoutPlacesItsItemsInCells) {
  auto* grid = Add<TZTGridLayout>();
  grid->SetBounds(0, 0, 100, 100);
  grid->SetItemWidth(50);
  grid->SetItemHeight(30);
  std::vector<TControl*> items;
  for (int i = 0; i < 3; ++i) items.push_back(Add<TRectangle>(grid));
  // Cells 50 wide give two columns in a width of 100, so the third item opens the second row at y
  // 30.
  grid->Realign();
  EXPECT_EQ(items[1]->BoundsRect(), (TRectF{50, 0, 100, 30}));
  EXPECT_EQ(items[2]->BoundsRect(), (TRectF{0, 30, 50, 60}));
}

TEST_F(NativeControlWrappersTest, StringGridCellsAndClicks) {
  Form->Show();
  auto* grid = Add<TztStringGrid>();
  grid->SetBounds(0, 0, 300, 200);
  grid->SetColumnCount(3);
  grid->SetRowCount(2);
  grid->SetCells(1, 1, "b1");
  EXPECT_EQ(grid->GetCellValue(1, 1), "b1");
  for (auto [c, r] : {std::pair{-1, 0}, std::pair{3, 0}, std::pair{0, 2}, std::pair{0, -1}})
    EXPECT_EQ(grid->GetCellValue(c, r), "") << c << "," << r;
  grid->SetCells(5, 5, "ignored");
  EXPECT_EQ(grid->PresentationName(), "Grid-style");
  // -2 means that the handler has not run, since -1 already stands for a click without a column.
  int clickedCol = -2, clickedRow = -2;
  grid->OnCellClick = [&](TObject* column, int row) {
    auto* col = ObjectAs<TColumn>(column);
    clickedCol = col ? col->Index() : -1;
    clickedRow = row;
  };
  TFormHarness harness(*Form);
  // Columns are 64 wide under a 24 high header.
  harness.Click(64 + 10, 24 + 24 + 5);
  EXPECT_EQ(clickedCol, 1);
  EXPECT_EQ(clickedRow, 1);
  EXPECT_EQ(grid->Row(), 1);
  EXPECT_EQ(grid->Col(), 1);
}

TEST_F(NativeControlWrappersTest, PageControlPagesCarryTheirTabCaptions) {
  auto* pages = Add<TZtPageControl>();
  EXPECT_FLOAT_EQ(pages->TabTopMargin(), 15);
  EXPECT_FLOAT_EQ(pages->TabTextSpacing(), 20);
  auto* first = dynamic_cast<TZtPageControlContainer*>(pages->AddContainer());
  auto* second = dynamic_cast<TZtPageControlContainer*>(pages->AddContainer());
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  first->SetText("Genel");
  second->SetText("Detay");
  EXPECT_EQ(pages->TabCaption(1), "Detay");
  EXPECT_EQ(second->Text(), "Detay");
  EXPECT_TRUE(first->Visible());
  EXPECT_FALSE(second->Visible());
  int changes = 0;
  pages->OnChange = [&changes](TObject*) { ++changes; };
  pages->SetActivePageIndex(1);
  EXPECT_TRUE(second->Visible());
  EXPECT_EQ(changes, 1);
  // A page outside a page control has no tab.
  TZtPageControlContainer loose(nullptr);
  loose.SetText("x");
  EXPECT_EQ(loose.Text(), "");
  // Removing the first page moves the second from index 1 to 0, and its caption has to move along
  // with it.
  delete first;
  EXPECT_EQ(pages->PageCount(), 1);
  EXPECT_EQ(second->Text(), "Detay");
}

TEST_F(NativeControlWrappersTest, PageControlTabsFollowTheirLayout) {
  auto* pages = Add<TZtPageControl>();
  pages->AddContainer();
  pages->AddContainer();
  pages->TabLayout()->SetLeftMargin(12);
  pages->TabLayout()->SetTabSpacing(9);
  EXPECT_FLOAT_EQ(pages->TabRect(0).Left, 12);
  EXPECT_FLOAT_EQ(pages->TabRect(1).Left - pages->TabRect(0).Right, 9);
  pages->TabLayout()->SetTabSpacing(-5);
  EXPECT_FLOAT_EQ(pages->TabLayout()->TabSpacing(), 0);
  // A click on the second tab, where it now sits, shows its page.
  const TRectF second = pages->TabRect(1);
  pages->MouseDown(TMouseButton::mbLeft, {}, second.Left + 2, second.Top + 2);
  EXPECT_EQ(pages->ActivePageIndex(), 1);
}

TEST_F(NativeControlWrappersTest, CheckAndRadioControlsAndTheSwitch) {
  auto* check = Add<TZtCheckBox>();
  check->Click();
  EXPECT_TRUE(check->IsChecked());
  check->Click();
  EXPECT_FALSE(check->IsChecked());
  auto* a = Add<TZtRadioButton>();
  auto* b = Add<TZtRadioButton>();
  auto* other = Add<TZtRadioButton>();
  other->SetGroupName("other");
  // a and b share the default group, so clicking b clears a. The third button has its own group
  // name and keeps its check.
  a->Click();
  other->Click();
  b->Click();
  EXPECT_FALSE(a->IsChecked());
  EXPECT_TRUE(b->IsChecked());
  EXPECT_TRUE(other->IsChecked());
  auto* toggle = Add<TztSwitch>();
  int switched = 0;
  toggle->OnSwitch = [&switched](TObject*) { ++switched; };
  toggle->Click();
  EXPECT_TRUE(toggle->IsChecked());
  EXPECT_EQ(switched, 1);
  EXPECT_EQ(toggle->PresentationName(), "Switch-style");
}

TEST_F(NativeControlWrappersTest, ExpanderFoldsToItsHeader) {
  auto* expander = Add<TZtExpander>();
  expander->SetBounds(0, 0, 200, 150);
  expander->SetIsExpanded(false);
  EXPECT_FLOAT_EQ(expander->Height(), TExpander::kHeaderHeight);
  expander->SetIsExpanded(true);
  EXPECT_FLOAT_EQ(expander->Height(), 150);
}

TEST_F(NativeControlWrappersTest, DateEditKeepsTheDatePart) {
  auto* edit = Add<TZtDateEdit>();
  // A date-time counts days and holds the time as a fraction: 13:30 is 0.5625 of a day. The edit
  // must drop that fraction to equal the plain date.
  edit->SetDate(EncodeDateTime(2024, 2, 29, 13, 30, 0, 0));
  EXPECT_DOUBLE_EQ(edit->Date(), EncodeDate(2024, 2, 29));
  EXPECT_FALSE(edit->DateStr().isEmpty());
}

TEST_F(NativeControlWrappersTest, SyntaxMemoColoursKeywordsStringsAndComments) {
  auto* memo = Add<TZtSyntaxMemo>();
  memo->SetText("begin\n  s := 'text'; // note\n  { open\n still }\nend.");
  EXPECT_EQ(memo->Lines()->Count(), 5);
  // The colours are read only after pending events have run. CharColor takes line and then column,
  // both from 0, and gives 0 for text without a colour of its own.
  QCoreApplication::processEvents();
  const TAlphaColor keyword = memo->CharColor(0, 0);
  EXPECT_NE(keyword, 0u);
  EXPECT_EQ(memo->CharColor(4, 0), keyword);
  const TAlphaColor string = memo->CharColor(1, 8);
  const TAlphaColor comment = memo->CharColor(1, 16);
  EXPECT_NE(string, 0u);
  EXPECT_NE(comment, 0u);
  EXPECT_NE(string, keyword);
  EXPECT_NE(comment, string);
  // The comment opened on line 2 goes on into line 3.
  EXPECT_EQ(memo->CharColor(3, 1), comment);
  EXPECT_EQ(memo->CharColor(1, 2), 0u);
}

TEST_F(NativeControlWrappersTest, QRCodeEncodesItsTextAndOffersABitmap) {
  auto* code = Add<TZtQRCodeGenerator>();
  EXPECT_EQ(code->ModuleCount(), 0);
  int offered = 0;
  int bitmapSide = 0;
  code->OnGetQRCode = [&](TObject*, TBitmap* bitmap) {
    ++offered;
    bitmapSide = bitmap->Width();
  };
  // The last letter takes two bytes in UTF-8, which brings the text to 26 bytes, the most that
  // version 2 holds at the medium level in byte mode. A longer text would need a larger code and
  // change the numbers below.
  code->SetText("https://zentavo.example/ç");
  // Version 2 (25 modules) holds this text at the medium level.
  EXPECT_EQ(code->ModuleCount(), 25);
  // Finder patterns sit in three corners.
  EXPECT_TRUE(code->Module(0, 0));
  EXPECT_TRUE(code->Module(24, 0));
  EXPECT_TRUE(code->Module(0, 24));
  EXPECT_FALSE(code->Module(7, 7));
  EXPECT_EQ(offered, 1);
  // 25 modules plus a margin of two on each side, at 4 pixels a module: 29 * 4 = 116.
  EXPECT_EQ(bitmapSide, (25 + 2 * 2) * 4);
  code->SetText("");
  EXPECT_EQ(code->ModuleCount(), 0);
}

TEST_F(NativeControlWrappersTest, AnimatedImagePlaysAGifAndReportsItsState) {
  QTemporaryDir dir;
  const QString path = dir.filePath("spin.gif");
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(TwoFrameGif());
  }
  auto* image = Add<TZTAnimatedImage>();
  EXPECT_THROW(image->LoadFromFile(dir.filePath("none.gif")), EFileNotFoundException);
  image->LoadFromFile(path);
  EXPECT_EQ(image->FrameCount(), 2);
  EXPECT_TRUE(image->RunningAnimation());
  EXPECT_FALSE(image->FixedProgress());
  // FixedProgress is the opposite of a running animation. Loading has started playback by itself,
  // and switching the animation off leaves the picture at whatever progress is set.
  image->SetAnimationEnabled(false);
  EXPECT_TRUE(image->FixedProgress());
  EXPECT_FALSE(image->RunningAnimation());
  image->SetProgress(1);
  EXPECT_DOUBLE_EQ(image->Progress(), 1);
}

TEST_F(NativeControlWrappersTest, HtmlTextRadioGroupAndMediaPlayer) {
  auto* html = Add<TZtHTMLText>();
  html->SetText("<b>Kalın</b> ve <i>eğik</i>");
  EXPECT_EQ(html->PlainText(), "Kalın ve eğik");
  auto* group = Add<TZtRadioGroup>();
  group->SetBounds(0, 0, 180, 100);
  group->Items()->Add("A");
  group->Items()->Add("B");
  const TRectF second = group->ItemRect(1);
  group->MouseDown(TMouseButton::mbLeft, {}, second.Left + 4, (second.Top + second.Bottom) / 2);
  EXPECT_EQ(group->ItemIndex(), 1);
  auto* player = new TZtMediaPlayer(Form.get());
  EXPECT_EQ(player->State(), TMediaState::Unavailable);
  // The file need not exist: a name alone moves the state from Unavailable to Stopped, and Clear
  // takes it back.
  player->SetFileName("/nonexistent/sound.mp3");
  EXPECT_EQ(player->State(), TMediaState::Stopped);
  player->Clear();
  EXPECT_EQ(player->State(), TMediaState::Unavailable);
  EXPECT_TRUE(player->FileName().isEmpty());
}

// A wave file of the given length: 8 kHz, mono, 16-bit silence.
QByteArray SilentWave(int AMilliseconds) {
  // Multiplying before dividing keeps parts of a second, but the 32-bit product wraps above 536870
  // ms. For 1500 ms this gives 12000 samples and 24000 bytes.
  const quint32 samples = 8000u * quint32(AMilliseconds) / 1000u;
  const quint32 data = samples * 2;
  QByteArray wave;
  const auto u32 = [&wave](quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    wave.append(b, 4);
  };
  const auto u16 = [&wave](quint16 v) {
    char b[2];
    qToLittleEndian(v, b);
    wave.append(b, 2);
  };
  wave.append("RIFF");
  // The RIFF size counts what follows this field: 36 bytes of headers and then the samples.
  u32(36 + data);
  wave.append("WAVEfmt ");
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(8000);
  // Bytes per second, 8000 samples of 2 bytes. The next two fields are the bytes per sample and
  // the bits per sample, and all of them have to agree.
  u32(16000);
  u16(2);
  u16(16);
  wave.append("data");
  u32(data);
  wave.append(QByteArray(int(data), '\0'));
  return wave;
}

TEST_F(NativeControlWrappersTest, MediaPlayerReadsARealSoundFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("tone.wav");
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(SilentWave(1500));
  }
  auto* player = new TZtMediaPlayer(Form.get());
  player->SetFileName(path);
  // The engine may still be reading the file when SetFileName returns, so events are pumped until
  // the length is known, for 20 seconds at the longest.
  ASSERT_TRUE(
      test::PumpUntil([player] { return player->Duration() > 0; }, std::chrono::seconds(20)))
      << "the media engine reads the file's length";
  EXPECT_NEAR(player->Duration(), 1.5, 0.05);
  player->SetCurrentTime(0.5);
  // The result is not checked here; if the position does not arrive in time, the next line fails
  // and shows the actual value.
  test::PumpUntil([player] { return player->CurrentTime() > 0.4; }, std::chrono::seconds(5));
  EXPECT_NEAR(player->CurrentTime(), 0.5, 0.05);
}

}  // namespace
}  // namespace zt
