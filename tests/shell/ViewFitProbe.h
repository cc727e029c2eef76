#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ScrollBox.h"
#include "platform/ui/Shapes.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"

#include <QFontMetricsF>
#include <QRectF>
#include <QStringList>
#include <QTransform>
#include <vector>

namespace zt::test {

// What a person would see as broken on a screen, found from the controls' geometry: a control
// cut off at the window's edge (or by a box that clips it), a text that does not fit its label
// (too wide, or lines dropped for want of height), a text hidden under a surface painted after it,
// and texts or controls that lie over each other.
// Each problem is one line naming the control by its text or class.
class TViewFitProbe {
 public:
  explicit TViewFitProbe(QRectF window) : FWindow(window) {}

  // Looks at `root` and everything visible below it.
  void Examine(const TControl* root) {
    if (Shown(root)) Walk(root, FWindow, false);
  }

  // The problems found in everything examined so far, overlaps included.
  QStringList Problems() const {
    QStringList problems = FProblems;
    for (std::size_t i = 0; i < FPieces.size(); ++i)
      for (std::size_t j = i + 1; j < FPieces.size(); ++j)
        if (Overlap(FPieces[i], FPieces[j]))
          problems << QStringLiteral("%1 lies over %2").arg(FPieces[i].Name, FPieces[j].Name);
    for (const TPiece& text : FPieces) {
      if (!text.IsText) continue;
      for (const TPiece& surface : FSurfaces)
        if (surface.Order > text.Order && Overlap(text, surface))
          problems << QStringLiteral("%1 is hidden under %2").arg(text.Name, surface.Name);
    }
    return problems;
  }

 private:
  // Something a person reads or presses: a text's ink or a control that answers a click.
  struct TPiece {
    const TControl* Control;
    QRectF Area;
    QString Name;
    int Order = 0;  // in painting order
    bool IsText = false;
    // The scrolling box it moves with (none: it stays where it is); what scrolls passes under
    // what does not, so only pieces that move together can lie over each other.
    const TControl* Scroller = nullptr;
  };

  static constexpr double kSlack = 0.75;  // sub-pixel rounding of fonts and layout
  // Neighbours that share a sliver this thin (a click area reaching two pixels into the field it
  // sits at the end of) show nothing a person could see.
  static constexpr double kSliver = 2.5;

  static bool Shown(const TControl* control) {
    return control->Visible() && control->Opacity() > 0.05f && control->Width() > 0 &&
           control->Height() > 0;
  }

  static QRectF Absolute(const TControl* control, const QRectF& local) {
    return control->AbsoluteMatrix().mapRect(local);
  }

  static QString NameOf(const TControl* control) {
    if (auto* text = dynamic_cast<const TText*>(control))
      return QStringLiteral("text \"%1\"").arg(text->Text().left(40));
    if (auto* button = dynamic_cast<const TButton*>(control))
      return QStringLiteral("button \"%1\"").arg(button->Text());
    if (auto* edit = dynamic_cast<const TEdit*>(control))
      return QStringLiteral("edit \"%1\"").arg(edit->TextPrompt());
    return control->ClassName();
  }

  // The control and where it lies on the screen.
  static QString Describe(const TControl* control, const QRectF& area) {
    return QStringLiteral("%1 at (%2, %3, %4 x %5)")
        .arg(NameOf(control))
        .arg(area.x())
        .arg(area.y())
        .arg(area.width())
        .arg(area.height());
  }

  static bool Contains(const QRectF& outer, const QRectF& inner) {
    return inner.left() >= outer.left() - kSlack && inner.right() <= outer.right() + kSlack &&
           inner.top() >= outer.top() - kSlack && inner.bottom() <= outer.bottom() + kSlack;
  }

  static bool IsAncestor(const TControl* ancestor, const TControl* control) {
    for (const TControl* up = control->ParentControl(); up; up = up->ParentControl())
      if (up == ancestor) return true;
    return false;
  }

  static bool Overlap(const TPiece& a, const TPiece& b) {
    if (a.Scroller != b.Scroller) return false;
    if (IsAncestor(a.Control, b.Control) || IsAncestor(b.Control, a.Control)) return false;
    const QRectF common = a.Area.intersected(b.Area);
    return common.width() > kSliver && common.height() > kSliver;
  }

  // The lines a text takes at its width, with nothing dropped, placed as the text draws them.
  static QRectF TextInk(const TText* text, TTextBlock& block) {
    const TTextSettings& settings = *const_cast<TText*>(text)->TextSettings();
    block = LayoutText(text->Text(), const_cast<TText*>(text)->Font()->ToQFont(), text->Width(),
                       text->WordWrap(), TTextTrimming::None);
    const TRectF local = text->LocalRect();
    const std::vector<TPointF> starts =
        PlaceTextLines(block, local, settings.HorzAlign(), settings.VertAlign());
    QRectF ink;
    for (std::size_t i = 0; i < starts.size(); ++i)
      ink |= QRectF(starts[i].X, starts[i].Y, block.Lines[i].Width, block.LineHeight);
    return ink;
  }

  void ExamineText(const TText* text, const QRectF& clip, bool scrolled) {
    if (text->Text().trimmed().isEmpty()) return;
    TTextBlock block;
    const QRectF ink = TextInk(text, block);
    // A trimmed text ends in an ellipsis where it is cut: a cut the text was made to take.
    if (text->Trimming() == TTextTrimming::None) {
      for (const TTextLine& line : block.Lines)
        if (line.Width > text->Width() + kSlack)
          FProblems << QStringLiteral("%1 is %2 wide in %3")
                           .arg(NameOf(text))
                           .arg(line.Width)
                           .arg(text->Width());
      if (text->DrawnLines().size() < qsizetype(block.Lines.size()))
        FProblems << QStringLiteral("%1 needs %2 lines, has room for %3")
                         .arg(NameOf(text))
                         .arg(block.Lines.size())
                         .arg(text->DrawnLines().size());
    }
    const QRectF area =
        Absolute(text, text->Trimming() == TTextTrimming::None
                           ? ink
                           : ink.intersected(QRectF(0, 0, text->Width(), text->Height())));
    CheckInside(text, area, clip, scrolled);
    FPieces.push_back({text, area, Describe(text, area), FOrder, true, FScroller});
  }

  void ExamineButton(const TButton* button, const QRectF& clip, bool scrolled) {
    const QFontMetricsF metrics(const_cast<TButton*>(button)->TextSettings()->Font()->ToQFont());
    const double width = metrics.horizontalAdvance(button->Text());
    if (width > button->Width() + kSlack)
      FProblems << QStringLiteral("%1 is %2 wide in %3")
                       .arg(NameOf(button))
                       .arg(width)
                       .arg(button->Width());
    const QRectF area = Absolute(button, {0, 0, button->Width(), button->Height()});
    CheckInside(button, area, clip, scrolled);
    FPieces.push_back({button, area, Describe(button, area), FOrder, false, FScroller});
  }

  void ExamineEdit(const TEdit* edit, const QRectF& clip, bool scrolled) {
    const QFontMetricsF metrics(const_cast<TEdit*>(edit)->Font()->ToQFont());
    const QString shown = edit->Text().isEmpty() ? edit->TextPrompt() : edit->Text();
    // Qt's line edit keeps two pixels on each side of its text.
    const double room = edit->Width() - 4;
    if (!edit->Password() && metrics.horizontalAdvance(shown) > room + kSlack)
      FProblems << QStringLiteral("%1 shows \"%2\", %3 wide in %4")
                       .arg(NameOf(edit), shown)
                       .arg(metrics.horizontalAdvance(shown))
                       .arg(room);
    const QRectF area = Absolute(edit, {0, 0, edit->Width(), edit->Height()});
    CheckInside(edit, area, clip, scrolled);
    FPieces.push_back({edit, area, Describe(edit, area), FOrder, false, FScroller});
  }

  // Inside the window, or inside the box that clips it; a scrolling box only across its scroll.
  void CheckInside(const TControl* control, const QRectF& area, const QRectF& clip, bool scrolled) {
    QRectF room = clip;
    if (scrolled) room.setTop(-1e9), room.setBottom(1e9);
    if (!Contains(room, area))
      FProblems << QStringLiteral("%1 is cut at the edge of (%2, %3, %4 x %5)")
                       .arg(Describe(control, area))
                       .arg(clip.x())
                       .arg(clip.y())
                       .arg(clip.width())
                       .arg(clip.height());
  }

  // Painted over what lies below it: a shape with a fill that hides.
  static bool IsSurface(const TControl* control) {
    auto* shape = dynamic_cast<const TShape*>(control);
    if (!shape || control->AbsoluteOpacity() < 0.5f) return false;
    const TBrush* fill = const_cast<TShape*>(shape)->Fill();
    return fill->Kind() != TBrushKind::None &&
           (fill->Kind() != TBrushKind::Solid || (fill->Color() >> 24) >= 0x80);
  }

  void Walk(const TControl* control, QRectF clip, bool scrolled) {
    ++FOrder;
    const QRectF area = Absolute(control, {0, 0, control->Width(), control->Height()});
    if (auto* text = dynamic_cast<const TText*>(control)) {
      ExamineText(text, clip, scrolled);
    } else if (auto* button = dynamic_cast<const TButton*>(control)) {
      ExamineButton(button, clip, scrolled);
    } else if (auto* edit = dynamic_cast<const TEdit*>(control)) {
      ExamineEdit(edit, clip, scrolled);
    } else if (control->OnClick && control->HitTest() &&
               area.width() * area.height() < 0.5 * FWindow.width() * FWindow.height()) {
      // Something pressed (a drawn button, a tile); a backdrop as large as the window is none.
      CheckInside(control, area, clip, scrolled);
      FPieces.push_back({control, area, Describe(control, area), FOrder, false, FScroller});
    }
    if (IsSurface(control))
      FSurfaces.push_back({control, area, Describe(control, area), FOrder, false, FScroller});
    const TControl* outerScroller = FScroller;
    if (auto* box = dynamic_cast<const TCustomScrollBox*>(control)) {
      clip = area.intersected(clip);
      scrolled = box->Directions() == TScrollDirections::Vertical;
      FScroller = box;
    } else if (control->ClipChildren()) {
      // A box that clips inside a scrolling one may lie anywhere along the scroll.
      if (scrolled) clip.setTop(-1e9), clip.setBottom(1e9);
      clip = area.intersected(clip);
      scrolled = false;
    }
    for (int i = 0; i < control->ControlsCount(); ++i) {
      const TControl* child = control->Controls(i);
      if (Shown(child)) Walk(child, clip, scrolled);
    }
    FScroller = outerScroller;
  }

  QRectF FWindow;
  QStringList FProblems;
  std::vector<TPiece> FPieces;
  std::vector<TPiece> FSurfaces;
  int FOrder = 0;
  const TControl* FScroller = nullptr;
};

}  // namespace zt::test
