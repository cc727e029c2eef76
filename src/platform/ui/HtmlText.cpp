/*
 * Hands the markup to a temporary QTextDocument each time it is painted or its plain text is asked
 * for; only the source text and the font are kept, and a change to either repaints.
 */
#include "platform/ui/HtmlText.h"

#include "platform/rtl/RttiBuilder.h"
#include "platform/ui/Canvas.h"

#include <QPainter>
#include <QTextDocument>

namespace zt {

ZT_DEFINE_CLASS(THTMLText, TControl)

THTMLText::THTMLText(TComponent* owner) : TControl(owner) {
  SetSize(200, 50);
  FFont.OnChanged = [this] { Repaint(); };
}

void THTMLText::SetText(const QString& text) {
  FText = text;
  Repaint();
}

QString THTMLText::PlainText() const {
  QTextDocument document;
  document.setHtml(FText);
  return document.toPlainText();
}

void THTMLText::Paint() {
  QPainter* painter = Canvas()->Painter();
  if (!painter) return;
  QTextDocument document;
  document.setDefaultFont(FFont.ToQFont());
  document.setDocumentMargin(2);
  // The width makes lines wrap at the control's edge; text that then runs below the bottom is cut
  // by the clip.
  document.setTextWidth(Width());
  // Markup only: pictures and style sheets named by the text are not fetched.
  document.setHtml(FText);
  // The painter belongs to the canvas, so the clip is undone for whatever is painted next.
  painter->save();
  painter->setClipRect(QRectF(0, 0, Width(), Height()));
  document.drawContents(painter, QRectF(0, 0, Width(), Height()));
  painter->restore();
}

ZT_RTTI_CLASS(THTMLText) {
  using C = THTMLText;
  b.Constructor<TComponent*>("Create", {"AOwner"});
  b.Public();
  b.Property("PlainText", &C::PlainText);
  b.Published();
  b.Property("Text", &C::Text, &C::SetText);
  b.Property("Font", &C::Font);
}

}  // namespace zt
