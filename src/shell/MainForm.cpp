#include "shell/MainForm.h"

#include "shell/ShellOverlays.h"

namespace zt {

ZT_DEFINE_CLASS(TFrmMain, TForm)

TFrmMain* FrmMain = nullptr;

namespace {
constexpr TAlphaColor kWindowFill = 0xFFF4F7FB;
}

TFrmMain::TFrmMain(TComponent* owner) : TForm(owner) {
  FrmMain = this;
  FormCreate();
}

TFrmMain::~TFrmMain() {
  if (FrmMain == this) FrmMain = nullptr;
}

void TFrmMain::FormCreate() {
  SetCaption(QStringLiteral("Zentavo"));
  SetClientSize(707, 760);
  SetPosition(TFormPosition::ScreenCenter);
  Fill()->SetKind(TBrushKind::Solid);
  Fill()->SetColor(kWindowFill);
  FOverlays = new TShellOverlays(this);
}

void TFrmMain::ShowRuntimeError(const QString& AFriendlyMessage, const QString& ATechnicalDetail,
                                const QString& APosition) {
  FOverlays->ShowRuntimeError(AFriendlyMessage, ATechnicalDetail, APosition);
}

}  // namespace zt
