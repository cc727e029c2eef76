/*
 * Checks the two views that show documents: one builds its texts itself, the other hands an
 * address to the web opener. The terms view is rebuilt for each document and compared by its
 * children, so leftovers of an earlier build are noticed. The web view runs against a replaced
 * opener whose result the test controls, which covers both the opened and the failed page. Both
 * views report going back through OnBack with themselves as the sender.
 */
#include "platform/ui/Form.h"
#include "platform/ui/ScrollBox.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/WebBrowser.h"
#include "shell/TermsView.h"
#include "shell/WebLinkView.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

// Only direct children count, in child order, so the paragraphs inside the scroll box do not
// appear in the result.
QStringList TextsOf(TFmxObject* parent) {
  QStringList texts;
  for (int i = 0; i < parent->ChildrenCount(); ++i)
    if (auto* label = dynamic_cast<TLabel*>(parent->Child(i))) texts << label->Text();
  return texts;
}

TEST(TermsViewTest, EachDocumentIsBuiltFromScratch) {
  const struct {
    TTermsDocument Document;
    QStringList Texts;
    QString LastParagraph;
  } documents[] = {
      {TTermsDocument::tdTerms,
       {"Kullanım Koşulları", "Hizmeti kullanırken geçerli temel kurallar."},
       "Hesabınızı istediğiniz zaman kapatabilirsiniz."},
      {TTermsDocument::tdPrivacy,
       {"Gizlilik Politikası", "Kişisel verilerinizin nasıl işlendiğini inceleyin."},
       "Verilerinize erişim, düzeltme ve silme talebinde bulunabilirsiniz."},
      {TTermsDocument::tdMarketing,
       {"Elektronik İletişim İzni", "Duyuru ve ürün haberleri için tercihlerinizi inceleyin."},
       "Tercihinizi daha sonra hesap ayarlarından değiştirebilirsiniz."},
  };
  // One view serves all the documents, so each build also has to clear away the document before
  // it.
  TTermsView view(nullptr);
  for (const auto& d : documents) {
    view.SetDocument(d.Document);
    view.SetDocument(d.Document);  // twice: nothing of the first build remains
    // Title, subtitle, scroll box and button.
    ASSERT_EQ(view.ChildrenCount(), 4);
    EXPECT_EQ(TextsOf(&view), d.Texts);
    TControl* content = view.Sections()->Content();
    // The count is asserted first because the last paragraph is then fetched by its index, 5.
    ASSERT_EQ(content->ChildrenCount(), 6);
    auto* last = dynamic_cast<TLabel*>(content->Child(5));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->Text(), d.LastParagraph);
    EXPECT_FLOAT_EQ(last->BoundsRect().Bottom, 308);
    // The button's position is the same for the three documents, whatever the length of their
    // texts.
    EXPECT_FLOAT_EQ(view.BackButton()->Position()->Y(), 482);
  }
  TObject* sender = nullptr;
  view.OnBack = TNotifyEvent([&sender](TObject* s) { sender = s; });
  view.BackButton()->Click();
  EXPECT_EQ(sender, &view);
}

class WebLinkViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetWebLinkOpener([this](const QString& url) {
      FOpened << url;
      // FOpens is read at the time of the call, so a test can make the next page fail by changing
      // it.
      return FOpens;
    });
    FView.OnStatus = TAppStatusEvent([this](TObject*, const QString& text, bool isError) {
      FReports << text;
      // This view's reports are expected to be errors only; a page that opens reports nothing.
      EXPECT_TRUE(isError);
    });
  }
  // The opener holds a pointer to this fixture and must not outlive it.
  void TearDown() override { SetWebLinkOpener({}); }

  TWebLinkView FView{nullptr};
  QStringList FOpened;
  QStringList FReports;
  bool FOpens = true;
};

TEST_F(WebLinkViewTest, OpenShowsTheTitleAndHandsThePageOn) {
  EXPECT_FALSE(FView.Browser()->Visible());
  FView.Open(QStringLiteral("Kullanım Koşulları"),
             QStringLiteral("https://zentavo.test/terms-of-service.html"));
  EXPECT_EQ(FView.Title()->Text(), QStringLiteral("Kullanım Koşulları"));
  EXPECT_TRUE(FView.Browser()->Visible());
  EXPECT_EQ(FView.Url(), QStringLiteral("https://zentavo.test/terms-of-service.html"));
  EXPECT_EQ(FOpened, QStringList{"https://zentavo.test/terms-of-service.html"});
  EXPECT_TRUE(FReports.isEmpty());

  FOpens = false;
  // A page that fails to open still changes the title and adds exactly one report.
  FView.Open(QStringLiteral("Gizlilik"), QStringLiteral("https://zentavo.test/x"));
  EXPECT_EQ(FReports, QStringList{"Sayfa açılamadı. Bağlantınızı kontrol edin."});
  EXPECT_EQ(FView.Title()->Text(), QStringLiteral("Gizlilik"));
}

TEST_F(WebLinkViewTest, BackBlanksThePageAndGoesBack) {
  int backs = 0;
  FView.OnBack = TNotifyEvent([&](TObject* sender) {
    EXPECT_EQ(sender, &FView);
    ++backs;
  });
  FView.DeactivateBrowser();  // idle: only hidden
  // With no page opened there is nothing to blank, so the address stays empty instead of becoming
  // about:blank.
  EXPECT_TRUE(FView.Browser()->URL().isEmpty());
  EXPECT_FALSE(FView.Browser()->Visible());

  FView.Open(QStringLiteral("T"), QStringLiteral("https://zentavo.test/privacy-policy.html"));
  FView.BackArea()->Click();
  // Leaving an opened page loads a blank one, so the old document does not stay in the hidden
  // browser.
  EXPECT_EQ(FView.Browser()->URL(), QStringLiteral("about:blank"));
  EXPECT_FALSE(FView.Browser()->Visible());
  EXPECT_EQ(backs, 1);
}

}  // namespace
}  // namespace zt
