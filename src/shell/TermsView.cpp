/*
 * Shows one of three fixed Turkish texts (terms of use, privacy policy or marketing consent) with
 * a button that leads back. DocumentText turns the enum value into plain strings, and SetDocument
 * rebuilds the controls from them. The constructor loads the terms, so the view has content before
 * a caller picks a document. The button reaches the outside through OnBack.
 */
#include "shell/TermsView.h"

#include "platform/ui/ScrollBox.h"
#include "platform/ui/StdCtrls.h"

namespace zt {

ZT_DEFINE_CLASS(TTermsView, TAppView)

namespace {

struct TDocumentText {
  QString Title;
  QString Subtitle;
  std::vector<TSection> Sections;
};

void AddSection(std::vector<TSection>& sections, const QString& title, const QString& body) {
  sections.push_back({title, body});
}

// The switch has no default, so a new enum value without a case gives empty strings and no
// sections, leaving only the back button visible.
TDocumentText DocumentText(TTermsDocument document) {
  TDocumentText text;
  switch (document) {
    case TTermsDocument::tdTerms:
      text.Title = QStringLiteral("Kullanım Koşulları");
      text.Subtitle = QStringLiteral("Hizmeti kullanırken geçerli temel kurallar.");
      AddSection(text.Sections, QStringLiteral("Hesap sorumluluğu"),
                 QStringLiteral("Bilgilerinizi doğru tutun ve hesabınızı güvende tutun."));
      AddSection(text.Sections, QStringLiteral("Hizmet kullanımı"),
                 QStringLiteral("Hizmeti hukuka uygun kullanmayı ve diğer kullanıcıların "
                                "haklarına saygı göstermeyi kabul edersiniz."));
      AddSection(text.Sections, QStringLiteral("Hesap sonlandırma"),
                 QStringLiteral("Hesabınızı istediğiniz zaman kapatabilirsiniz."));
      break;
    case TTermsDocument::tdPrivacy:
      text.Title = QStringLiteral("Gizlilik Politikası");
      text.Subtitle = QStringLiteral("Kişisel verilerinizin nasıl işlendiğini inceleyin.");
      AddSection(text.Sections, QStringLiteral("Toplanan veriler"),
                 QStringLiteral("Hesap ve iletişim bilgileri hizmeti sunmak ve güvenliği "
                                "sağlamak için kullanılır."));
      AddSection(
          text.Sections, QStringLiteral("Veri güvenliği"),
          QStringLiteral("Veriler yetkisiz erişime karşı teknik ve idari tedbirlerle korunur."));
      AddSection(
          text.Sections, QStringLiteral("Haklarınız"),
          QStringLiteral("Verilerinize erişim, düzeltme ve silme talebinde bulunabilirsiniz."));
      break;
    case TTermsDocument::tdMarketing:
      text.Title = QStringLiteral("Elektronik İletişim İzni");
      text.Subtitle = QStringLiteral("Duyuru ve ürün haberleri için tercihlerinizi inceleyin.");
      AddSection(text.Sections, QStringLiteral("İletişim kapsamı"),
                 QStringLiteral("Yeni özellikler, ürün duyuruları ve kampanyalar hakkında "
                                "ileti gönderilebilir."));
      AddSection(text.Sections, QStringLiteral("İsteğe bağlı"),
                 QStringLiteral("Bu izin hesap oluşturmak için zorunlu değildir."));
      AddSection(text.Sections, QStringLiteral("İzni geri alma"),
                 QStringLiteral("Tercihinizi daha sonra hesap ayarlarından değiştirebilirsiniz."));
      break;
  }
  return text;
}

}  // namespace

TTermsView::TTermsView(TComponent* owner) : TAppView(owner) {
  SetDocument(TTermsDocument::tdTerms);
}

void TTermsView::SetDocument(TTermsDocument document) {
  // The old controls must go first, or a second call would stack a new set on top of them.
  // FSections and FBackButton are stale from here until they are assigned again below.
  DeleteChildren();
  const TDocumentText text = DocumentText(document);
  const float w = Width();
  CreateTextLabel(this, this, text.Title, TRectF::FromBounds(0, 0, w, 32), 20, AppColors::Ink, true,
                  TTextAlign::Leading);
  TLabel* subtitle = CreateTextLabel(this, this, text.Subtitle, TRectF::FromBounds(0, 34, w, 34),
                                     12, AppColors::Muted, false, TTextAlign::Leading);
  subtitle->SetWordWrap(true);

  FSections = new TVertScrollBox(this);
  FSections->SetParent(this);
  // The subtitle ends at 34 + 34 = 68, so the box starts 10 below it. It ends at 78 + 390 = 468,
  // which leaves 14 above the button at 482.
  FSections->SetBounds(0, 78, w, 390);
  FSections->SetShowScrollBars(false);
  for (std::size_t i = 0; i < text.Sections.size(); ++i) {
    // A section takes 28 for the title, 2 of gap and 66 for the body, 96 in all, so a step of 106
    // leaves 10 between sections. The third starts at 212 and ends at 308, inside the 390 of the
    // box; a fourth would end at 414 and need scrolling.
    const float top = 106.0f * static_cast<float>(i);
    CreateTextLabel(this, FSections, text.Sections[i].Title, TRectF::FromBounds(0, top, w, 28), 14,
                    AppColors::Ink, true, TTextAlign::Leading);
    TLabel* body = CreateTextLabel(this, FSections, text.Sections[i].Body,
                                   TRectF::FromBounds(0, top + 30, w, 66), 12, AppColors::Muted,
                                   false, TTextAlign::Leading);
    // Wrapped text has a fixed height of 66, and a longer body doesn't push the next section down.
    body->SetWordWrap(true);
  }
  // The parent is the view, not the scroll box, so the button stays in place while the sections
  // scroll.
  FBackButton = CreatePrimaryButton(this, this, QStringLiteral("Okudum, kayıt ekranına dön"),
                                    TRectF::FromBounds(0, 482, w, 54),
                                    TNotifyEvent::Bind<&TTermsView::BackClick>(this));
}

void TTermsView::BackClick(TObject*) {
  if (OnBack) OnBack(this);
}

}  // namespace zt
