/*
 * Draws a text in the control's bounds and, with automatic sizing, fits the bounds to the text.
 * Text and settings changes share one handler that measures first and repaints second. Measuring
 * and DrawnLines go through LayoutText, while Paint hands the text and settings to the canvas.
 */
#include "platform/ui/Text.h"

#include "platform/rtl/RttiBuilder.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/TextLayout.h"

#include <cmath>

namespace zt {

ZT_DEFINE_CLASS(TText, TControl)

TText::TText(TComponent* owner) : TControl(owner) {
  SetSize(100, 20);
  FSettings.SetHorzAlign(TTextAlign::Center);
  FSettings.SetVertAlign(TTextAlign::Center);
  FSettings.OnChanged = [this] { SettingsChanged(); };
}

void TText::SetText(const QString& text) {
  if (text == FText) return;
  FText = text;
  SettingsChanged();
}

void TText::SetAutoSize(bool a) {
  if (a == FAutoSize) return;
  FAutoSize = a;
  AdjustSize();
}

void TText::SettingsChanged() {
  AdjustSize();
  Repaint();
}

void TText::Resize() {
  TControl::Resize();
  // Without wrapping, the width has no say in the line breaks, so the measured size would be the
  // same.
  if (FSettings.WordWrap()) AdjustSize();
}

void TText::AdjustSize() {
  // Setting the size below can come back here through Resize; the flag ends that recursion.
  if (!FAutoSize || FAdjusting) return;
  FAdjusting = true;
  const bool wrap = FSettings.WordWrap();
  // No height limit is passed, so lines beyond the present height are counted too. An empty text
  // still yields one empty line, so the control keeps one line's height.
  const TTextBlock block =
      LayoutText(FText, FSettings.Font()->ToQFont(), wrap ? Width() : 0, wrap, TTextTrimming::None);
  // Rounded up so the last line is not short of room: 42.6 becomes 43.
  const float h = std::ceil(block.Height());
  if (wrap)
    SetHeight(h);
  else
    SetSize(std::ceil(block.Width), h);
  FAdjusting = false;
}

QStringList TText::DrawnLines() const {
  const TRectF r = LocalRect();
  // The height limit drops lines that do not fit, but one is kept: height 20 with lines of 14
  // gives one line.
  const TTextBlock block = LayoutText(FText, FSettings.Font()->ToQFont(), r.Width(),
                                      FSettings.WordWrap(), FSettings.Trimming(), r.Height());
  QStringList out;
  for (const auto& l : block.Lines) out << l.Text;
  return out;
}

void TText::Paint() {
  TCanvas* c = Canvas();
  c->Font()->Assign(*FSettings.Font());
  c->Fill()->SetKind(TBrushKind::Solid);
  c->Fill()->SetColor(FSettings.FontColor());
  c->FillText(LocalRect(), FText, FSettings.WordWrap(), 1, FSettings.HorzAlign(),
              FSettings.VertAlign(), FSettings.Trimming());
}

ZT_RTTI_CLASS(TText) {
  b.Published();
  b.Property("Text", &TText::Text, &TText::SetText);
  b.Property("TextSettings", [](TText& t) { return t.TextSettings(); });
  b.Property("Font", [](TText& t) { return t.Font(); });
  b.Property("Color", &TText::Color, &TText::SetColor);
  b.Property("HorzTextAlign", &TText::HorzTextAlign, &TText::SetHorzTextAlign);
  b.Property("VertTextAlign", &TText::VertTextAlign, &TText::SetVertTextAlign);
  b.Property("WordWrap", &TText::WordWrap, &TText::SetWordWrap);
  b.Property("Trimming", &TText::Trimming, &TText::SetTrimming);
  b.Property("AutoSize", &TText::AutoSize, &TText::SetAutoSize);
}

}  // namespace zt
