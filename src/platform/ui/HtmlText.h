#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/Font.h"

#include <QString>

namespace zt {

// A text with HTML markup (bold, italics, colours, lists, links, tables), laid out by Qt's rich
// text document across the control's width.
class THTMLText : public TControl {
  ZT_CLASS(THTMLText, TControl)
 public:
  explicit THTMLText(TComponent* owner = nullptr);

  const QString& Text() const { return FText; }
  void SetText(const QString& text);
  TFont* Font() { return &FFont; }
  // The text without its markup.
  QString PlainText() const;

 protected:
  void Paint() override;

 private:
  QString FText;
  TFont FFont;
};

}  // namespace zt
