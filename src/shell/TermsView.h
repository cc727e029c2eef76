#pragma once

#include "platform/rtl/NotifyEvent.h"
#include "shell/AppUi.h"

#include <vector>

namespace zt {

class TVertScrollBox;

enum class TTermsDocument { tdTerms, tdPrivacy, tdMarketing };

// One heading of a legal text with its paragraph.
struct TSection {
  QString Title;
  QString Body;
};

// One of the short legal texts built into the program, with a button back to registration.
class TTermsView : public TAppView {
  ZT_CLASS(TTermsView, TAppView)
 public:
  explicit TTermsView(TComponent* owner = nullptr);

  // Builds the view anew for the document; nothing of the previous one remains.
  void SetDocument(TTermsDocument document);

  TNotifyEvent OnBack;

  TVertScrollBox* Sections() const { return FSections; }
  TRectangle* BackButton() const { return FBackButton; }

 private:
  void BackClick(TObject* sender);

  TVertScrollBox* FSections = nullptr;
  TRectangle* FBackButton = nullptr;
};

}  // namespace zt
