// The signed-in views and dialogs on their own: project list, profile, console, leave and
// join-code dialogs.
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/ScrollBox.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TextLayout.h"
#include "shell/AppsView.h"
#include "shell/DevConsolePanel.h"
#include "shell/ProfileView.h"
#include "shell/ProjectDialogs.h"
#include "shell/ProjectService.h"
#include "shell/ShellServiceFixture.h"
#include "shell/ShellUiProbe.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

using test::LabelTexts;
using test::WaitFor;

// The GUID is derived from the name, so projects with different names stay distinct. The default
// lastAccess of 0 stands for a project without a date.
TMemberProject Project(const QString& name, const QString& badge = {}, bool favorite = false,
                       bool recent = false, TDateTime lastAccess = 0) {
  TMemberProject p;
  p.ProjectName = name;
  p.FirmActivationCode = badge;
  p.ProjectGuid = name + QStringLiteral("-GUID");
  p.FirmGuid = QStringLiteral("FIRM");
  p.Favorite = favorite;
  p.Recent = recent;
  p.LastAccess = lastAccess;
  return p;
}

class AppsViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FForm = std::make_unique<TForm>();
    // At 700 the list has two columns, which the row and scroll tests rely on.
    FForm->SetClientSize(700, 760);
    FView = new TAppsView(FForm.get());
    FView->SetParent(FForm.get());
    FView->OnOpenProject = [this](const TAppEntry& entry) { FOpened << entry.Title; };
  }
  // Only the form is resized; the view has to follow by itself.
  void Resize(int width) { FForm->SetClientSize(width, 760); }
  const TAppTile& Tile(int index) const { return FView->Tiles()[static_cast<std::size_t>(index)]; }
  QStringList ShownInOrder() const {
    // Sorting by Y * 10000 + X gives reading order, row by row and then from left to right: a tile
    // at X 350, Y 0 has the key 350, one at X 0, Y 66 has 660000. This holds while X stays below
    // 10000. A shown tile must already be built, since its card is used without a check.
    std::vector<std::pair<float, QString>> shown;
    for (std::size_t i = 0; i < FView->Tiles().size(); ++i)
      if (FView->Tiles()[i].Shown)
        shown.push_back({FView->Tiles()[i].Card->Position()->Y() * 10000 +
                             FView->Tiles()[i].Card->Position()->X(),
                         FView->Entries()[i].Title});
    std::sort(shown.begin(), shown.end());
    QStringList titles;
    for (const auto& [key, title] : shown) titles << title;
    return titles;
  }

  std::unique_ptr<TForm> FForm;
  TAppsView* FView = nullptr;
  QStringList FOpened;
};

// The banner's title and text wrap on a narrow column and keep every line: the button and the
// banner's edge move down with them, and the search box below the banner.
TEST_F(AppsViewTest, TheBannerGrowsWithItsWrappedTexts) {
  FView->SetProjects({Project(QStringLiteral("Alpha"))});
  // The widths run from a column that wraps the texts to one that fits each on a single line.
  for (int width : {250, 400, 700, 1300}) {
    SCOPED_TRACE(width);
    Resize(width);
    ASSERT_TRUE(FView->Banner()->Visible());
    // The lower edge of the last text seen; the next item must start at or below it.
    float bottom = 0;
    for (TLabel* label : {FView->BannerTitle(), FView->BannerText()}) {
      // The text is measured again with the label's own font and width, wrapped and untrimmed, so
      // a label too low for its lines is found.
      const TTextBlock block = LayoutText(label->Text(), label->TextSettings()->Font()->ToQFont(),
                                          label->Width(), true, TTextTrimming::None);
      EXPECT_LE(block.Height(), label->Height()) << label->Text().toStdString();
      EXPECT_GE(label->Position()->Y(), bottom);
      bottom = label->Position()->Y() + label->Height();
    }
    EXPECT_GE(FView->BannerButton()->Position()->Y(), bottom);
    EXPECT_LE(FView->BannerButton()->Position()->Y() + FView->BannerButton()->Height(),
              FView->Banner()->Height());
    // The search field sits inside a box, and it is this box that lies beside the banner in the
    // page, so its position is the one compared.
    EXPECT_GE(FView->SearchEdit()->ParentControl()->Position()->Y(),
              FView->Banner()->Position()->Y() + FView->Banner()->Height());
  }
  Resize(1300);
  EXPECT_FLOAT_EQ(FView->Banner()->Height(), 122) << "one line each on a wide column";
}

TEST_F(AppsViewTest, EmptyListsShowTheEmptyStateWithoutBanner) {
  EXPECT_FALSE(FView->Banner()->Visible());
  EXPECT_TRUE(FView->EmptyState()->Visible());
  EXPECT_EQ(FView->CountLabel()->Text(), QStringLiteral("0 uygulama"));
  EXPECT_EQ(FView->EmptyText()->Text(), QStringLiteral("Henüz kayıtlı bir projen yok."));
  FView->ShowFavorites();
  // With no projects at all, the favourites page shows the general text and not the one about
  // missing favourites.
  EXPECT_EQ(FView->EmptyText()->Text(), QStringLiteral("Henüz kayıtlı bir projen yok."));
  EXPECT_EQ(FView->Headline()->Text(), QStringLiteral("Favoriler"));
}

TEST_F(AppsViewTest, AccentsFollowThePositionAndSearchFindsBadges) {
  std::vector<TMemberProject> list;
  for (int i = 0; i < 7; ++i) list.push_back(Project(QStringLiteral("P%1").arg(i)));
  // Only the badge of P2 contains the search text, so finding it proves that more than the title
  // is searched.
  list[2].FirmActivationCode = QStringLiteral("ACME1");
  FView->SetProjects(list);
  EXPECT_EQ(FView->Entries()[0].Accent, 0xFF3B82F6u);
  // The accent depends on the position alone, and the seventh entry has the first one's colour
  // again.
  EXPECT_EQ(FView->Entries()[6].Accent, 0xFF3B82F6u);
  EXPECT_EQ(FView->Entries()[1].Accent, 0xFF16A34Au);
  EXPECT_TRUE(FView->Banner()->Visible());
  EXPECT_EQ(FView->CountLabel()->Text(), QStringLiteral("7 uygulama"));

  // Lower-case input finds ACME1, so case is ignored. The banner is hidden while a search is
  // active.
  FView->SearchEdit()->SetText(QStringLiteral("acme"));
  EXPECT_EQ(ShownInOrder(), QStringList{QStringLiteral("P2")});
  EXPECT_FALSE(FView->Banner()->Visible());
  FView->SearchEdit()->SetText(QStringLiteral("   "));
  EXPECT_EQ(ShownInOrder().size(), 7);
  EXPECT_TRUE(FView->Banner()->Visible()) << "a query of spaces counts as empty";

  FView->ShowFavorites();
  // There are projects now but no favourites, so the favourites page uses its own text even with a
  // search typed in.
  FView->SearchEdit()->SetText(QStringLiteral("nothing"));
  EXPECT_EQ(FView->EmptyText()->Text(), QStringLiteral("Henüz favori projen yok."));
  FView->ShowApplications();
  EXPECT_TRUE(FView->SearchEdit()->Text().isEmpty()) << "a mode switch empties the search";
}

TEST_F(AppsViewTest, GridColumnsFollowTheWidth) {
  FView->SetProjects({Project("A"), Project("B"), Project("C"), Project("D"), Project("E")});
  struct {
    int Width;
    float TileWidth;
    // At 1300 the second tile starts at 297, a gap of 8 after a tile of 289. At 500 and 250 it
    // starts at 0, because a single column puts it below the first.
    float SecondX;
  } cases[] = {{1300, 289, 297}, {500, 468, 0}, {250, 240, 0}};
  for (const auto& c : cases) {
    Resize(c.Width);
    EXPECT_FLOAT_EQ(Tile(0).Card->Width(), c.TileWidth) << c.Width;
    EXPECT_FLOAT_EQ(Tile(1).Card->Position()->X(), c.SecondX) << c.Width;
  }
}

TEST_F(AppsViewTest, RecentModeOrdersNewestFirstWithTheExchangeOrder) {
  // The projects with equal dates fix the sorting method. Exchanging places when a later entry is
  // newer swaps R with P and gives R, Q, P, S; Q and P are equal and stay so. A stable sort would
  // give R, P, Q, S.
  FView->SetProjects({Project("P", {}, false, true, 1), Project("Q", {}, false, true, 1),
                      Project("R", {}, false, true, 2), Project("S", {}, false, true, 0)});
  FView->ShowRecent();
  EXPECT_EQ(ShownInOrder(), (QStringList{QStringLiteral("R"), QStringLiteral("Q"),
                                         QStringLiteral("P"), QStringLiteral("S")}));
  EXPECT_FLOAT_EQ(Tile(0).Card->Height(), 74);
  EXPECT_FALSE(Tile(3).When->Visible()) << "no time line without a date";
  // Without the time line the title gets a position of its own.
  EXPECT_FLOAT_EQ(Tile(3).Title->Position()->Y(), 18);
  EXPECT_TRUE(Tile(0).When->Visible());
}

TEST_F(AppsViewTest, ATapRightAfterAScrollDoesNothing) {
  auto now = std::chrono::steady_clock::now();
  // The clock reads the local variable by reference, so adding to it moves the view's time without
  // waiting.
  FView->SetClockForTesting([&now] { return now; });
  FView->SetProjects({Project("A")});
  // The scroll event is raised by hand and marks the moment from which the pause is counted.
  FView->Page()->OnViewportPositionChange(FView->Page());
  now += std::chrono::milliseconds(150);
  // 150 ms after the scroll the tap is still taken as part of it; at 250 ms the same tap opens the
  // project.
  Tile(0).Card->Click();
  EXPECT_TRUE(FOpened.isEmpty());
  now += std::chrono::milliseconds(100);
  Tile(0).Card->Click();
  EXPECT_EQ(FOpened, QStringList{QStringLiteral("A")});
}

TEST_F(AppsViewTest, AnOpenMenuPushesTheNextRowDown) {
  Resize(700);  // two columns
  FView->SetProjects({Project("A"), Project("B"), Project("C")});
  // Tile 2 is the first of the second row, so its top shows how far the open menu pushes that row.
  const float rowBefore = Tile(2).Card->Position()->Y();
  Tile(0).MoreButton->Click();
  EXPECT_EQ(FView->ExpandedIndex(), 0);
  EXPECT_FLOAT_EQ(Tile(2).Card->Position()->Y(), rowBefore + 58);
  EXPECT_TRUE(Tile(0).Panel->Visible());
  QStringList left;
  FView->OnLeaveProject = [&left](const TAppEntry& entry) { left << entry.Title; };
  Tile(0).LeaveButton->Click();
  EXPECT_EQ(left, QStringList{QStringLiteral("A")});
  // Choosing an action also closes the menu, and the row returns to its old place.
  EXPECT_EQ(FView->ExpandedIndex(), -1);
  EXPECT_FLOAT_EQ(Tile(2).Card->Position()->Y(), rowBefore);
}

// A long list has a place for every project but builds only the tiles near the viewport, and
// scrolling builds the ones that come and frees the ones that go.
TEST_F(AppsViewTest, ALongListBuildsOnlyTheTilesNearTheViewport) {
  constexpr int kCount = 600;
  std::vector<TMemberProject> list;
  for (int i = 0; i < kCount; ++i) list.push_back(Project(QStringLiteral("P%1").arg(i)));
  FView->SetProjects(list);
  // A tile without a card has a place in the list but no controls, so counting cards gives the
  // number of built tiles.
  auto built = [this] {
    int count = 0;
    for (const TAppTile& tile : FView->Tiles()) count += tile.Card ? 1 : 0;
    return count;
  };
  EXPECT_EQ(FView->CountLabel()->Text(), QStringLiteral("600 uygulama"));
  EXPECT_GT(built(), 10);
  // The upper limit leaves room for tiles kept around the viewport but is far below the 600 of a
  // full build.
  EXPECT_LT(built(), 120);
  ASSERT_NE(Tile(0).Card, nullptr);
  EXPECT_EQ(Tile(kCount - 1).Card, nullptr);
  // The page is as long as the whole grid: two columns of 300 rows, 66 apart.
  const float rowTop = Tile(2).Card->Position()->Y();
  // Tiles 0 and 2 lie in the same column of neighbouring rows, so their distance is one row step.
  const float rowStep = rowTop - Tile(0).Card->Position()->Y();
  EXPECT_FLOAT_EQ(rowStep, 66);
  // Tile 2 is in row 1 and the last tile in row 299, hence 298 steps between them. The page must
  // reach at least that far although the last card is not built.
  EXPECT_GE(FView->Page()->ContentBounds().Height(), rowTop + 298 * rowStep);

  // Asking for the very end of the content brings the last row into view whatever the height of
  // the viewport.
  FView->Page()->SetViewportPosition({0, FView->Page()->ContentBounds().Height()});
  ASSERT_NE(Tile(kCount - 1).Card, nullptr);
  EXPECT_FLOAT_EQ(Tile(kCount - 1).Card->Position()->Y(), rowTop + 298 * rowStep);
  EXPECT_EQ(Tile(0).Card, nullptr);
  EXPECT_LT(built(), 120);
  // This tap comes right after the scroll and is ignored. The clock is then moved an hour ahead,
  // so the next tap counts, and the list ends up with one entry.
  Tile(kCount - 1).Card->Click();
  FView->SetClockForTesting(
      [] { return std::chrono::steady_clock::now() + std::chrono::hours(1); });
  Tile(kCount - 1).Card->Click();
  EXPECT_EQ(FOpened, QStringList{QStringLiteral("P599")});

  // A search shows what it finds, built, wherever it lies in the list.
  FView->SearchEdit()->SetText(QStringLiteral("P42"));
  // Searching P42 finds eleven projects: P42 itself and P420 to P429. They come back in list
  // order, though the page was scrolled to the end before.
  EXPECT_EQ(ShownInOrder(),
            (QStringList{QStringLiteral("P42"), QStringLiteral("P420"), QStringLiteral("P421"),
                         QStringLiteral("P422"), QStringLiteral("P423"), QStringLiteral("P424"),
                         QStringLiteral("P425"), QStringLiteral("P426"), QStringLiteral("P427"),
                         QStringLiteral("P428"), QStringLiteral("P429")}));
}

TEST(ProfileViewTest, ShowsWhatItIsGivenAndKeepsItAcrossShowings) {
  TForm form;
  form.SetClientSize(700, 760);
  auto* view = new TProfileView(&form);
  view->SetParent(&form);
  view->SetEmail(QStringLiteral("  ayse@example.com "));
  // The address is shown exactly as given, but the initial is taken from the trimmed text in upper
  // case.
  EXPECT_EQ(view->EmailLabel()->Text(), QStringLiteral("  ayse@example.com "));
  EXPECT_EQ(view->InitialLabel()->Text(), QStringLiteral("A"));
  EXPECT_EQ(view->NameLabel()->Text(), QStringLiteral("Zentavo Kullanıcısı"));
  view->SetEmail(QStringLiteral("   "));
  // An address of spaces has no first letter, so the initial falls back to Z.
  EXPECT_EQ(view->InitialLabel()->Text(), QStringLiteral("Z"));

  // First name and surname win over the display name, and a missing one leaves no stray space. The
  // display name is used only when both are empty, and a fixed text when that is empty too.
  struct {
    const char* Display;
    const char* Name;
    const char* Surname;
    const char* Row;
  } names[] = {{"Ayşe", "", "", "Ayşe"},
               {"", "", "", "Belirtilmemiş"},
               {"", "", "Yılmaz", "Yılmaz"},
               {"x", "Ali", "Veli", "Ali Veli"}};
  for (const auto& n : names) {
    view->SetProfile(QString::fromUtf8(n.Display), {}, QString::fromUtf8(n.Name),
                     QString::fromUtf8(n.Surname), {}, {}, {}, {}, {});
    EXPECT_EQ(view->AccountValue(0)->Text(), QString::fromUtf8(n.Row));
  }
  EXPECT_EQ(view->AccountValue(1)->Text(), QStringLiteral("—"));
  view->SetProfile(QStringLiteral("Demo User"), {}, {}, {}, QStringLiteral(" U-1 "),
                   QStringLiteral("0"), {}, {}, {});
  // The identifier is trimmed for display, unlike the e-mail; an empty one is shown as a dash.
  EXPECT_EQ(view->AccountValue(1)->Text(), QStringLiteral("U-1"));
  EXPECT_FALSE(view->VerifiedPill()->Visible());
  // Showing the page again resets the e-mail; the name and the hidden pill stay.
  view->SetEmail(QStringLiteral("demo@zentavo.test"));
  view->RefreshLayout();
  EXPECT_EQ(view->NameLabel()->Text(), QStringLiteral("Demo User"));
  EXPECT_FALSE(view->VerifiedPill()->Visible());
  // The sixth argument controls the pill: "0" hid it above, and "1" brings it back.
  view->SetProfile({}, {}, {}, {}, {}, QStringLiteral("1"), {}, {}, {});
  EXPECT_TRUE(view->VerifiedPill()->Visible());
}

TEST(ProfileViewTest, ButtonIconsStayClearOfTheirCaptions) {
  TForm form;
  form.SetClientSize(700, 760);
  auto* view = new TProfileView(&form);
  view->SetParent(&form);
  view->RefreshLayout();
  for (TRectangle* button : {view->LogoutButton(), view->DeleteButton()}) {
    // The casts rely on the order of the button's children: the icon first, then the caption.
    auto* icon = static_cast<TControl*>(button->Child(0));
    auto* caption = static_cast<TLabel*>(button->Child(1));
    const float textWidth = LayoutText(caption->Text(), caption->TextSettings()->Font()->ToQFont(),
                                       0, false, TTextTrimming::None)
                                .Width;
    // The caption is centred in its label, so the visible text starts well inside it: a text of 80
    // in a label of 200 would start at 60. The icon has to end before that point.
    const float textLeft = (caption->Width() - textWidth) / 2;
    EXPECT_LE(icon->Position()->X() + icon->Width(), textLeft) << caption->Text().toStdString();
    EXPECT_GT(icon->Position()->X(), 0) << caption->Text().toStdString();
  }
}

TEST(DevConsoleTest, KeepsTheNewest500LinesAndCountsAll) {
  TForm form;
  auto* console = new TDevConsolePanel(&form);
  console->SetParent(&form);
  for (int i = 1; i <= 501; ++i) console->AddLine(QStringLiteral("line %1").arg(i));
  EXPECT_EQ(console->Lines().size(), 500);
  EXPECT_TRUE(console->Lines().first().endsWith(QStringLiteral("] line 2")));
  EXPECT_TRUE(console->Lines().last().endsWith(QStringLiteral("] line 501")));
  EXPECT_EQ(console->HandleLabel()->Text(), QStringLiteral("Konsol (501)"));
  EXPECT_EQ(console->SelectedIndex(), -1) << "a closed console selects nothing";

  console->SetExpanded(true);
  // Opening the console selects the newest line, the last of 500 at index 499.
  EXPECT_EQ(console->SelectedIndex(), 499);
  EXPECT_FLOAT_EQ(console->Height(), 250);
  console->ClearLines();
  EXPECT_TRUE(console->Lines().isEmpty());
  // Clearing also resets the total on the handle, but the console stays open.
  EXPECT_EQ(console->HandleLabel()->Text(), QStringLiteral("Konsol"));
  EXPECT_TRUE(console->Expanded());

  console->AddLine(QString());
  // An empty line is kept too: the time in brackets and one space, with nothing after it.
  EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\[\d\d:\d\d:\d\d\] $)"))
                  .match(console->Lines().first())
                  .hasMatch())
      << console->Lines().first().toStdString();
}

TEST(JoinCodeTest, ComposesTheCodeFromWhatTheEntryHas) {
  // Both parts are trimmed, and the hyphen appears only between two non-empty parts. A part made
  // of spaces counts as missing, so " " adds no hyphen to ABCDE.
  struct {
    const char* Firm;
    const char* Project;
    const char* Code;
  } cases[] = {{" ABCDE ", " XYZ12", "ABCDE-XYZ12"},
               {"", "XYZ12", "XYZ12"},
               {"ABCDE", " ", "ABCDE"},
               {"", "", ""}};
  for (const auto& c : cases) {
    TAppEntry entry;
    entry.Badge = QString::fromLatin1(c.Firm);
    entry.ProjectActivationCode = QString::fromLatin1(c.Project);
    EXPECT_EQ(ComposeJoinCode(entry), QString::fromLatin1(c.Code)) << c.Firm << "|" << c.Project;
  }
}

TEST(ActivationCodeDialogTest, OffersCopyOnlyWithACode) {
  TForm form;
  TActivationCodeDialog dialog(&form);
  TAppEntry entry;
  entry.Title = QStringLiteral("Stok");
  dialog.Show(entry);
  EXPECT_TRUE(dialog.IsOpen());
  // Without a code the button is not created at all, so callers have to expect a null pointer
  // here.
  EXPECT_EQ(dialog.CopyButton(), nullptr);
  EXPECT_TRUE(LabelTexts(dialog.Overlay())
                  .contains(QStringLiteral("Bu proje için aktivasyon kodu tanımlı değil")));
  // True means the dialog used the back key, here to close itself.
  EXPECT_TRUE(dialog.TryHardwareBack());
  EXPECT_FALSE(dialog.IsOpen());
  entry.Badge = QStringLiteral("ABCDE");
  entry.ProjectActivationCode = QStringLiteral("XYZ12");
  dialog.Show(entry);
  dialog.Show(TAppEntry{});  // an open dialog ignores another entry
  // The code still belongs to the first entry, since the second Show came while the dialog was
  // open.
  EXPECT_EQ(dialog.Code(), QStringLiteral("ABCDE-XYZ12"));
  dialog.CopyButton()->Click();
  // The button's label confirms the copy.
  EXPECT_EQ(dialog.CopyLabel()->Text(), QStringLiteral("Kopyalandı"));
}

class LeaveDialogTest : public test::TShellServiceTest {};

TEST_F(LeaveDialogTest, BusyBlocksEveryCloseUntilTheReply) {
  // The request needs a signed-in user, so this comes before any dialog is used.
  SignIn();
  TForm form;
  TLeaveProjectDialog dialog(&form);
  QStringList left;
  dialog.OnLeft = [&left](TObject*, const QString& message) { left << message; };
  TAppEntry entry;
  entry.Title = QStringLiteral("Task Board");
  entry.FirmGuid = QString::fromLatin1(stub::kDemoFirmGuid);
  // The service refuses a project the user doesn't belong to, which gives the error path.
  entry.ProjectGuid = QStringLiteral("NOT-A-MEMBER");
  dialog.Show(entry);
  dialog.SubmitButton()->Click();
  // Busy is set within the click itself, before any reply can arrive, so the attempts to close
  // below really meet a running request.
  EXPECT_TRUE(dialog.Busy());
  EXPECT_EQ(dialog.SubmitLabel()->Text(), QStringLiteral("Ayrılınıyor…"));
  dialog.SubmitButton()->Click();  // a second tap while busy is ignored
  // Neither the scrim nor the back key may close the dialog while the request runs.
  dialog.Scrim()->Click();
  EXPECT_FALSE(dialog.TryHardwareBack());
  EXPECT_TRUE(dialog.IsOpen());
  // The reply arrives through the event loop, so the test waits until the dialog is no longer
  // busy.
  ASSERT_TRUE(WaitFor([&dialog] { return !dialog.Busy(); }));
  EXPECT_TRUE(dialog.IsOpen()) << "an error keeps the dialog open";
  EXPECT_FALSE(dialog.ErrorLabel()->Text().isEmpty());
  EXPECT_EQ(dialog.SubmitLabel()->Text(), QStringLiteral("Ayrıl"));
  EXPECT_TRUE(left.isEmpty());

  // An open dialog ignores a new entry, so it is closed before the second project is shown.
  dialog.Close(&dialog);
  entry.ProjectGuid = QString::fromLatin1(stub::kTasksProjectGuid);
  dialog.Show(entry);
  dialog.SubmitButton()->Click();
  ASSERT_TRUE(WaitFor([&left] { return !left.isEmpty(); }));
  EXPECT_EQ(left, QStringList{QStringLiteral("Projeden ayrıldınız.")});
  // On success the dialog closes itself and passes the service's message to OnLeft.
  EXPECT_FALSE(dialog.IsOpen());
}

}  // namespace
}  // namespace zt
