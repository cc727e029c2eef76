/*
 * Checks the list control from adding records to layout, filtering, selection and loading from a
 * dataset. A record becomes a plain card or, while a designer panel is attached, a template card
 * that copies the panel's bound controls; filtering and selection work on both kinds. The
 * fixture's list is 400 wide with 12 of padding on each side, so the expected rectangles start
 * from an inner width of 376. Card rectangles are relative to the items host, not to the list.
 */
#include "components/ProImage.h"
#include "components/ProItems.h"
#include "components/ProLabel.h"
#include "components/ProListCard.h"
#include "components/ProListView.h"
#include "components/ProListViewDesignerPanel.h"
#include "components/ProTestSupport.h"

#include "platform/data/Field.h"
#include "platform/data/MemTable.h"
#include "platform/ui/FormHarness.h"
#include "platform/ui/ScrollBox.h"
#include "platform/ui/Text.h"

namespace zt::protest {
namespace {

class ProListViewTest : public ProControlTest {
 protected:
  void SetUp() override {
    ProControlTest::SetUp();
    List = Make<TZtProListView>();
    List->SetBounds(0, 0, 400, 300);
  }
  // Fills a record with known values, so a test can tell which slot a later read came from. The
  // item is a local that dies on return, so tests that read records later depend on the list
  // holding its own copy.
  void AddRecord(const QString& caption, const QString& guid = {}) {
    TZtProItems item;
    item.ZtCaption = caption;
    item.ZtText = caption + " detail";
    item.ZtText1 = "badge";
    item.ZtText6 = "six";
    item.ZtImageSource1 = "pic.png";
    item.RECORD_GUID = guid;
    List->ztAddItem(&item);
  }
  // Builds a panel with three bound controls. The second argument of AddPanelObject picks the
  // record's slot: 0 is the caption, 7 is ZtText6 and 8 is ZtImageSource1. The order of the calls
  // matters too, because the dataset test reaches the controls through Bindings()[0] and
  // Bindings()[2].
  TZtProListViewDesignerPanel* MakeDesigner() {
    auto* panel = Make<TZtProListViewDesignerPanel>();
    panel->SetSize(150, 60);
    auto* title = new TZtProLabel(Form.get());
    title->SetBounds(4, 5, 100, 20);
    title->ProSettings()->SetFontColor(0xFF00AA00);
    panel->AddPanelObject(title, 0);
    auto* extra = new TZtProLabel(Form.get());
    panel->AddPanelObject(extra, 7);
    auto* picture = new TZtProImage(Form.get());
    picture->SetAlign(TAlignLayout::Left);
    // Narrower than the panel's height of 60, which is why the copied picture is expected to widen
    // to 60.
    picture->SetWidth(40);
    panel->AddPanelObject(picture, 8);
    return panel;
  }
  TZtProListView* List = nullptr;
};

TEST_F(ProListViewTest, DefaultListRowsFillTheWidthAtTheMinimumHeight) {
  for (const char* c : {"Ali", "Veli", "Ayşe"}) List->AddItem(c, "detay", "", 0xFF3366CC);
  ASSERT_EQ(List->Cards().size(), 3u);
  EXPECT_EQ(List->ScrollBox()->Padding()->Rect(), (TRectF{12, 12, 12, 12}));
  EXPECT_EQ(List->Cards()[0]->BoundsRect(), (TRectF{0, 0, 376, 72}));
  // Rows are 72 high with a gap of 12, so the tops are 0, 84 and 168. The host is 3 * 72 + 2 * 12
  // + 12 = 252 high, which puts its bottom at 264.
  EXPECT_EQ(List->Cards()[1]->BoundsRect(), (TRectF{0, 84, 376, 156}));
  EXPECT_EQ(List->ItemsHost()->BoundsRect(), (TRectF{12, 12, 388, 12 + 3 * 84 - 12 + 12}));

  TZtProListCard* card = List->Cards()[0];
  EXPECT_TRUE(card->Accent->Visible());
  EXPECT_EQ(card->Accent->BoundsRect(), (TRectF{12, 12, 15, 60}));
  // The 42-pixel avatar is centred in the row: (72 - 42) / 2 = 15. The title starts 16 after it
  // and ends 92 short of the card's right edge, though no badge is shown.
  EXPECT_EQ(card->Avatar->BoundsRect(), (TRectF{24, 15, 66, 57}));
  EXPECT_EQ(card->TitleText->BoundsRect(), (TRectF{82, 13, 82 + 202, 36}));
  EXPECT_FALSE(card->Badge->Visible()) << "no badge text, no badge";
  EXPECT_EQ(card->AvatarText->Text(), "A");
}

TEST_F(ProListViewTest, TileLayoutsCentreTheirColumns) {
  for (TZtListViewType type : {TZtListViewType::lvIcon, TZtListViewType::lvWaterFall}) {
    List->ClearList();
    List->ListSettings()->SetViewType(type);
    List->ListSettings()->SetColCount(3);
    List->ListSettings()->SetItemWidth(180);
    for (int i = 0; i < 4; ++i) List->AddItem("Kart", "", "Yeni", 0xFF3366CC);
    // Three tiles of 180 with two gaps need 564, more than 376, so they shrink to (376 - 24) / 3,
    // about 117.3. A tile height of 132 plus the gap of 12 puts the second row at 144.
    const float colW = (376.0f - 24) / 3;
    const TRectF first = List->Cards()[0]->BoundsRect();
    EXPECT_FLOAT_EQ(first.Width(), colW);
    EXPECT_FLOAT_EQ(first.Height(), 132);
    EXPECT_FLOAT_EQ(List->Cards()[1]->BoundsRect().Left, colW + 12);
    EXPECT_FLOAT_EQ(List->Cards()[3]->BoundsRect().Top, 144) << "fourth card on the second row";
    TZtProListCard* card = List->Cards()[0];
    EXPECT_FALSE(card->Accent->Visible());
    EXPECT_TRUE(card->Badge->Visible());
    EXPECT_FLOAT_EQ(card->Badge->BoundsRect().Left, colW - 74);
  }
  // Runs on the waterfall list that the loop left behind. Now 3 * 60 + 24 = 204 fits, so the tiles
  // keep their width and the row starts at (376 - 204) / 2 = 86. The setting must lay out the
  // existing cards at once.
  List->ListSettings()->SetItemWidth(60);
  EXPECT_FLOAT_EQ(List->Cards()[0]->BoundsRect().Left, (376.0f - (180 + 24)) / 2)
      << "narrow tiles are centred";
}

TEST_F(ProListViewTest, FilterHidesCardsAndTellsWhenNothingMatches) {
  EXPECT_TRUE(List->EmptyState()->Visible());
  EXPECT_EQ(List->EmptyState()->Text(), "") << "an empty list shows no text";
  List->AddItem("Kalem", "Mavi", "", 0xFF3366CC);
  List->AddItem("Defter", "Çizgili", "", 0xFF3366CC);
  EXPECT_FALSE(List->EmptyState()->Visible());
  // The filter text is trimmed and matched without regard to case: "al" occurs in "Kalem" but
  // nowhere in the second record.
  List->Filter("  AL ");
  EXPECT_TRUE(List->Cards()[0]->Visible());
  EXPECT_FALSE(List->Cards()[1]->Visible());
  EXPECT_EQ(List->Cards()[0]->BoundsRect().Top, 0);
  List->Filter("xyz");
  EXPECT_TRUE(List->EmptyState()->Visible());
  EXPECT_EQ(List->EmptyState()->Text(), "Eşleşen kayıt bulunamadı");
  List->Filter("");
  EXPECT_TRUE(List->Cards()[1]->Visible());
  EXPECT_FALSE(List->EmptyState()->Visible());
}

TEST_F(ProListViewTest, SelectionFollowsClicksAndFallsBackToTheFirstRecord) {
  EXPECT_EQ(List->ztSelectedItem(), nullptr);
  EXPECT_EQ(List->ztSelectedItemData(0), "");
  AddRecord("Bir", "guid-1");
  AddRecord("İki", "guid-2");
  // Nothing has been clicked yet, so the first record stands in as the selected one.
  EXPECT_EQ(List->ztSelectedItem(), List->Items()[0]);
  EXPECT_EQ(List->ztSelectedItemData(10), "guid-1");
  EXPECT_EQ(List->ztSelectedItemData(8), "") << "image sources are not item data";
  EXPECT_EQ(List->ztSelectedItemData(7), "six");
  // AddRecord gives no accent colour, so the card takes the list's border colour.
  EXPECT_EQ(List->Cards()[1]->AccentColor, List->ListSettings()->BorderColor());

  int clicks = 0;
  List->OnItemClick = [&](TObject* sender) {
    EXPECT_EQ(sender, List);
    ++clicks;
  };
  TFormHarness(*Form).Click(List->Cards()[1]);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(List->SelectedItemIndex(), 1);
  EXPECT_EQ(List->ztSelectedItemData(0), "İki");

  // Hides the selected card, as "İki" does not contain "bir"; the index refers to the records, not
  // to the visible cards.
  List->Filter("bir");
  EXPECT_EQ(List->SelectedItemIndex(), 1) << "filtering keeps the selection";
  List->ClearList();
  EXPECT_EQ(List->SelectedItemIndex(), -1);
  EXPECT_TRUE(List->Cards().empty());
  EXPECT_TRUE(List->Items().empty());
}

TEST_F(ProListViewTest, ListTypeIsHorizontalOrVertical) {
  // "horizontal" is recognised in either case and stored in lower case; the other texts, the empty
  // one included, become "vertical".
  for (const auto& [given, stored] :
       std::vector<std::pair<QString, QString>>{{"Horizontal", "horizontal"},
                                                {"HORIZONTAL", "horizontal"},
                                                {"yatay", "vertical"},
                                                {"", "vertical"}}) {
    List->SetListType(given);
    EXPECT_EQ(List->ListType(), stored) << given.toStdString();
  }
  List->SetListType("horizontal");
  for (int i = 0; i < 3; ++i) List->AddItem("Kart", "", "", 0xFF3366CC);
  // Cards are 180 wide here, so the second starts at 180 + 12 = 192, and the host is 3 * 180 + 2 *
  // 12 + 12 = 576 wide.
  EXPECT_EQ(List->Cards()[1]->BoundsRect(), (TRectF{192, 0, 372, 72}));
  EXPECT_EQ(List->ItemsHost()->Width(), 3 * 180 + 2 * 12 + 12);
}

TEST_F(ProListViewTest, DesignerCardsCopyTheBoundControlsPerRecord) {
  TZtProListViewDesignerPanel* panel = MakeDesigner();
  List->SetDesignerPanel(panel);
  EXPECT_FALSE(panel->Visible());
  AddRecord("Elma", "g1");
  AddRecord("Armut", "g2");
  ASSERT_EQ(List->TemplateCards().size(), 2u);
  EXPECT_TRUE(List->Cards().empty());
  TRectangle* card = List->TemplateCards()[0];
  // The search text joins the bound text values in lower case, each after a space. The picture's
  // source is left out.
  EXPECT_EQ(card->TagString(), " elma six");

  auto* title = dynamic_cast<TZtProLabel*>(card->Child(0));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->Text(), "Elma");
  EXPECT_EQ(title->Position()->Point(), (TPointF{4, 5}));
  EXPECT_EQ(title->ProSettings()->FontColor(), 0xFF00AA00u);
  // A copied label takes no hits itself, so a click on it can reach the card and select the
  // record.
  EXPECT_FALSE(title->HitTest());
  TZtProImage* picture = nullptr;
  for (auto* child : card->Children())
    if (auto* image = dynamic_cast<TZtProImage*>(child)) picture = image;
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Width(), 60) << "a narrow side picture takes the panel's height";
  EXPECT_EQ(picture->ProSettings()->PictureSource(), "pic.png");

  // Vertical designer list: one full-width column of ItemHeight rows.
  EXPECT_EQ(card->BoundsRect(), (TRectF{0, 0, 376, 64}));
  // One row of 64 plus the gap of 12.
  EXPECT_EQ(List->TemplateCards()[1]->BoundsRect().Top, 76);

  List->Filter("armut");
  // The pointer is held across the Filter call, so filtering must hide template cards rather than
  // rebuild them.
  EXPECT_FALSE(card->Visible());
  EXPECT_EQ(List->TemplateCards()[1]->BoundsRect().Top, 0);
  TFormHarness(*Form).Click(List->TemplateCards()[1]);
  EXPECT_EQ(List->ztSelectedItemData(10), "g2");

  delete panel;
  EXPECT_EQ(List->DesignerPanel(), nullptr) << "the list hears when its panel goes";
  AddRecord("Kiraz");
  // Only the new record counts here; the two earlier ones are not turned into plain cards.
  EXPECT_EQ(List->Cards().size(), 1u) << "without a panel a record becomes a plain card";
}

TEST_F(ProListViewTest, HorizontalDesignerListFillsColumnsTopDown) {
  List->SetHeight(300);
  List->ListSettings()->SetItemHeight(80);
  List->SetListType("horizontal");
  List->SetDesignerPanel(MakeDesigner());
  for (int i = 0; i < 7; ++i) AddRecord(QString("Kayıt %1").arg(i));
  // The padding leaves 300 - 24 = 276 for rows. Three cards take 3 * 80 + 2 * 12 = 264 and a
  // fourth would need 356, so seven cards make columns of 3, 3 and 1, starting at 0, 192 and 384.
  const auto& cards = List->TemplateCards();
  EXPECT_EQ(cards[0]->BoundsRect(), (TRectF{0, 0, 180, 80}));
  EXPECT_EQ(cards[2]->BoundsRect(), (TRectF{0, 184, 180, 264}));
  EXPECT_EQ(cards[3]->BoundsRect(), (TRectF{192, 0, 372, 80})) << "three cards per column";
  EXPECT_EQ(cards[6]->BoundsRect().Left, 384);
  EXPECT_EQ(List->ItemsHost()->Width(), std::max(376.0f, 3 * 180 + 2 * 12 + 12.0f));
}

TEST_F(ProListViewTest, DatasetRowsBecomeRecordsByPositionAndByBoundName) {
  TMemTable table;
  for (const char* name : {"Ad", "Aciklama", "Etiket", "RECORD_GUID", "Resim"})
    table.FieldDefs().Add(name, TFieldType::ftString, 40);
  table.CreateDataSet();
  const auto row = [&](QStringList values) {
    table.Append();
    for (int i = 0; i < values.size(); ++i) table.Fields(i)->SetAsString(values[i]);
    table.Post();
  };
  row({"Elma", "Kırmızı", "Meyve", "g-1", "elma.png"});
  row({"Pırasa", "Yeşil", "Sebze", "g-2", "pirasa.png"});
  AddRecord("eski");

  List->ztLoadProListViewDataFromDataset(&table);
  ASSERT_EQ(List->Items().size(), 2u) << "the list is cleared first";
  const TZtProItems* first = List->Items()[0];
  EXPECT_EQ(first->ZtCaption, "Elma");
  EXPECT_EQ(first->ZtText, "Kırmızı");
  // The fourth column is the GUID, so its value lands in ZtText2 by position as well as in
  // RECORD_GUID by name.
  EXPECT_EQ(first->ZtText2, "g-1") << "the first eight fields by position";
  EXPECT_EQ(first->RECORD_GUID, "g-1");
  EXPECT_EQ(List->Cards().size(), 2u);

  TZtProListViewDesignerPanel* panel = MakeDesigner();
  // Naming a bound control after a column sends that column to the control's slot: Resim goes to
  // slot 8, and Etiket to slot 0, where it replaces the value from Ad.
  panel->Bindings()[2].Control->SetName("Resim");
  panel->Bindings()[0].Control->SetName("Etiket");
  List->SetDesignerPanel(panel);
  List->ztLoadProListViewDataFromDataset(&table);
  ASSERT_EQ(List->TemplateCards().size(), 2u);
  EXPECT_EQ(List->Items()[1]->ZtImageSource1, "pirasa.png");
  EXPECT_EQ(List->Items()[1]->ZtCaption, "Sebze") << "a bound name overrides the position";
  // The table has five columns, so slot 7 stays empty and the search text ends in a bare space.
  EXPECT_EQ(List->TemplateCards()[1]->TagString(), " sebze ");

  TMemTable noGuid;
  noGuid.FieldDefs().Add("Ad", TFieldType::ftString, 10);
  noGuid.CreateDataSet();
  noGuid.Append();
  noGuid.Fields(0)->SetAsString("Tek");
  noGuid.Post();
  List->SetDesignerPanel(nullptr);
  List->ztLoadProListViewDataFromDataset(&noGuid);
  ASSERT_EQ(List->Items().size(), 1u);
  EXPECT_EQ(List->Items()[0]->RECORD_GUID, "");
  noGuid.Close();
  List->ztLoadProListViewDataFromDataset(&noGuid);
  EXPECT_TRUE(List->Items().empty()) << "a closed dataset only clears the list";
}

TEST(ProListCardTest, TintsAndInitials) {
  // The result is opaque even when the input is not. The second argument moves each channel c
  // towards 255 by (255 - c) * amount / 255, rounded down: for 0x0A and 112 that is 245 * 112 /
  // 255 = 107, giving 117.
  EXPECT_EQ(ProTint(0x80000000, 0), 0xFF000000u);
  EXPECT_EQ(ProTint(0xFF000000, 255), 0xFFFFFFFFu);
  EXPECT_EQ(ProTint(0xFF0A1428, 112),
            0xFF0A1428u + ((245 * 112 / 255) << 16) + ((235 * 112 / 255) << 8) + (215 * 112 / 255));
  struct Case {
    const char* Caption;
    const char* Initials;
  };
  // After trimming, the initials are the first character and the one after the first space, so a
  // double space gives "A ". Plain a and v are raised to upper case here, while ç and ş stay as
  // they are.
  for (const Case& c : {Case{"  ali veli ", "AV"}, Case{"ali", "A"}, Case{"ali ", "A"},
                        Case{"", ""}, Case{"çağrı şen", "çş"}, Case{"a  b", "A "}})
    EXPECT_EQ(ProInitials(QString::fromUtf8(c.Caption)), QString::fromUtf8(c.Initials))
        << c.Caption;
}

}  // namespace
}  // namespace zt::protest
