/*
 * Lays out the children of one parent in passes over the same vector. Edge-aligned children go
 * first, each taking a strip from a shared remaining rectangle. The filling, centring and fitting
 * kinds are then placed inside what remains without reducing it, so they may overlap each other.
 * Contents and Scale children come last and work from the parent's full size. A child's current
 * width and height are input as well as output, so a new run starts from the bounds the last one
 * left.
 */
#include "platform/ui/AlignEngine.h"

#include <algorithm>

namespace zt {

namespace {

using A = TAlignLayout;

float NonNegative(float v) {
  return std::max(v, 0.0f);
}

TRectF Sized(float x, float y, float w, float h) {
  return TRectF::FromBounds(x, y, NonNegative(w), NonNegative(h));
}

// Places an edge-aligned child against one side of `room` and takes its extent from `room`.
void TakeEdge(TAlignChild& c, TRectF& room) {
  // The size is copied out before Bounds is overwritten. The spans may turn negative when earlier
  // children have used up the room; Sized turns those into zero.
  const TRectF& m = c.Margins;
  const float w = c.Bounds.Width(), h = c.Bounds.Height();
  const float spanW = room.Width() - m.Left - m.Right;
  const float spanH = room.Height() - m.Top - m.Bottom;
  switch (c.Align) {
    case A::Top:
    case A::MostTop:
      c.Bounds = Sized(room.Left + m.Left, room.Top + m.Top, spanW, h);
      // With room.Top at 0, a height of 20 and margins of 5 above and below, the child sits at 5
      // and the next one starts from 30.
      room.Top += h + m.Top + m.Bottom;
      break;
    case A::Bottom:
    case A::MostBottom:
      c.Bounds = Sized(room.Left + m.Left, room.Bottom - m.Bottom - h, spanW, h);
      room.Bottom -= h + m.Top + m.Bottom;
      break;
    case A::Left:
    case A::MostLeft:
      c.Bounds = Sized(room.Left + m.Left, room.Top + m.Top, w, spanH);
      room.Left += w + m.Left + m.Right;
      break;
    case A::Right:
    case A::MostRight:
      c.Bounds = Sized(room.Right - m.Right - w, room.Top + m.Top, w, spanH);
      room.Right -= w + m.Left + m.Right;
      break;
    default:
      break;
  }
}

// The largest rectangle of the child's proportions inside `area`; horizontal placement by `align`.
TRectF FitInto(const TRectF& area, float w, float h, A align) {
  // An empty child or area has no usable ratio, and a zero width or height would divide by zero,
  // so the child keeps its size at the area's corner.
  if (w <= 0 || h <= 0 || area.Width() <= 0 || area.Height() <= 0)
    return Sized(area.Left, area.Top, w, h);
  // The smaller ratio wins so that both sides fit: a 100x50 child in a 200x200 area gets 2, not 4,
  // and becomes 200x100 with 50 free above and below.
  const float ratio = std::min(area.Width() / w, area.Height() / h);
  const float fw = w * ratio, fh = h * ratio;
  float x = area.Left + (area.Width() - fw) / 2;
  if (align == A::FitLeft) x = area.Left;
  if (align == A::FitRight) x = area.Right - fw;
  return Sized(x, area.Top + (area.Height() - fh) / 2, fw, fh);
}

void PlaceInRoom(TAlignChild& c, const TRectF& room) {
  const TRectF area = room.Inset(c.Margins);
  const float x = c.Bounds.Left, y = c.Bounds.Top;
  const float w = c.Bounds.Width(), h = c.Bounds.Height();
  const float centreX = area.Left + (area.Width() - w) / 2;
  const float centreY = area.Top + (area.Height() - h) / 2;
  switch (c.Align) {
    case A::Client:
      c.Bounds = Sized(area.Left, area.Top, area.Width(), area.Height());
      break;
    case A::Center:
      c.Bounds = Sized(centreX, centreY, w, h);
      break;
    case A::VertCenter:
      c.Bounds = Sized(area.Left, centreY, area.Width(), h);
      break;
    case A::HorzCenter:
      c.Bounds = Sized(centreX, area.Top, w, area.Height());
      break;
    case A::Horizontal:
      c.Bounds = Sized(area.Left, y, area.Width(), h);
      break;
    case A::Vertical:
      c.Bounds = Sized(x, area.Top, w, area.Height());
      break;
    case A::Fit:
    case A::FitLeft:
    case A::FitRight:
      c.Bounds = FitInto(area, w, h, c.Align);
      break;
    default:
      break;
  }
}

// Scale keeps the child's share of the parent: the share is taken once, then applied to every
// new parent size.
void PlaceScaled(TAlignChild& c, TSizeF parent) {
  // Returning here also keeps a ratio from being recorded against an empty parent.
  if (parent.Width <= 0 || parent.Height <= 0) return;
  // A child from 50 to 100 in a parent 200 wide records 0.25 and 0.5, and lands at 100 to 200 when
  // the parent is 400 wide. Working from the stored ratio keeps rounding from building up over
  // many resizes.
  if (!c.HasScaleRatio) {
    c.ScaleRatio = {c.Bounds.Left / parent.Width, c.Bounds.Top / parent.Height,
                    c.Bounds.Right / parent.Width, c.Bounds.Bottom / parent.Height};
    c.HasScaleRatio = true;
  }
  const TRectF& r = c.ScaleRatio;
  c.Bounds = {r.Left * parent.Width, r.Top * parent.Height, r.Right * parent.Width,
              r.Bottom * parent.Height};
}

// The order decides who owns the corners: Top and Bottom run before Left and Right, so they span
// the full width and the side children fit between them.
constexpr A kEdgeOrder[] = {A::MostTop, A::MostBottom, A::MostLeft, A::MostRight,
                            A::Top,     A::Bottom,     A::Left,     A::Right};
constexpr A kRoomOrder[] = {A::Client, A::Horizontal, A::Vertical, A::HorzCenter, A::VertCenter,
                            A::Center, A::Fit,        A::FitLeft,  A::FitRight};

}  // namespace

void AlignChildren(const TAlignFrame& parent, std::vector<TAlignChild>& children) {
  const TRectF whole{0, 0, parent.Size.Width, parent.Size.Height};
  TRectF room = whole.Inset(parent.Padding);
  for (A kind : kEdgeOrder)
    for (auto& c : children)
      if (c.Visible && c.Align == kind) TakeEdge(c, room);
  for (A kind : kRoomOrder)
    for (auto& c : children)
      if (c.Visible && c.Align == kind) PlaceInRoom(c, room);
  for (auto& c : children) {
    if (!c.Visible) continue;
    if (c.Align == A::Contents) {
      const TRectF area = whole.Inset(c.Margins);
      c.Bounds = Sized(area.Left, area.Top, area.Width(), area.Height());
    } else if (c.Align == A::Scale) {
      PlaceScaled(c, parent.Size);
    }
  }
}

}  // namespace zt
