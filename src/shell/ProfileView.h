#pragma once

#include "platform/rtl/NotifyEvent.h"
#include "platform/ui/Shapes.h"

#include <QString>
#include <array>

namespace zt {

class TLabel;
class TRectangle;
class TVertScrollBox;

// The signed-in user's profile page: a gradient card with the initial, name, e-mail and
// verification pill, the account and preferences cards, sign-out and delete-account buttons and
// the version line. It only shows values and reports the two buttons.
class TProfileView : public TLayout {
  ZT_CLASS(TProfileView, TLayout)
 public:
  explicit TProfileView(TComponent* AOwner = nullptr);

  void SetEmail(const QString& AEmail);
  void SetProfile(const QString& ADisplayName, const QString& AUserName, const QString& AName,
                  const QString& ASurname, const QString& AUserCode, const QString& AMemberStatus,
                  const QString& AMemberPoint, const QString& ABiography, const QString& AWebsite);
  void SetUpdateAvailable(const QString& ANewVersion, const QString& AUrl);
  void RefreshLayout();

  TNotifyEvent OnLogout;
  TNotifyEvent OnDeleteAccount;

  TLabel* InitialLabel() const { return FInitial; }
  TLabel* NameLabel() const { return FNameLine; }
  TLabel* EmailLabel() const { return FEmailLine; }
  TRectangle* VerifiedPill() const { return FPill; }
  TLabel* AccountValue(int AIndex) const {
    return FAccountValues[static_cast<std::size_t>(AIndex)];
  }
  TRectangle* LogoutButton() const { return FLogoutButton; }
  TRectangle* DeleteButton() const { return FDeleteButton; }
  TLabel* VersionLabel() const { return FVersionLine; }
  const QString& UpdateUrl() const { return FUpdateUrl; }

 protected:
  void Resize() override;

 private:
  void Build();
  void BuildHero();
  TRectangle* BuildInfoCard(const QString& title, TLabel*& titleLabel);
  TLabel* AddInfoRow(TRectangle* card, int icon, const QString& title, const QString& value,
                     bool divider);
  void BuildButtons();
  void LayoutPass();
  void ShowName();
  void LogoutClick(TObject* Sender);
  void DeleteClick(TObject* Sender);
  void VersionClick(TObject* Sender);

  TRectangle* FBar = nullptr;
  TLabel* FBarTitle = nullptr;
  TVertScrollBox* FPage = nullptr;
  TLayout* FColumn = nullptr;
  TRectangle* FHero = nullptr;
  TRectangle* FAvatar = nullptr;
  TLabel* FInitial = nullptr;
  TLabel* FNameLine = nullptr;
  TLabel* FEmailLine = nullptr;
  TRectangle* FPill = nullptr;
  TLabel* FAccountTitle = nullptr;
  TRectangle* FAccountCard = nullptr;
  TLabel* FPrefsTitle = nullptr;
  TRectangle* FPrefsCard = nullptr;
  TRectangle* FLogoutButton = nullptr;
  TRectangle* FDeleteButton = nullptr;
  TLabel* FVersionLine = nullptr;
  std::array<TLabel*, 2> FAccountValues{};
  QString FUpdateUrl;
  // Kept across showings: the main window resets the e-mail each time it shows the page, and the
  // name and the pill must not fall back to their defaults then.
  QString FDisplayName;
  bool FVerified = true;
};

}  // namespace zt
