#pragma once

#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"

#include <QFont>
#include <QString>
#include <limits>
#include <vector>

namespace zt {

struct TTextLine {
  QString Text;
  float Width = 0;
};

// Text broken into the lines that are drawn, with the block's size.
struct TTextBlock {
  std::vector<TTextLine> Lines;
  float LineHeight = 0;
  float Ascent = 0;
  float Width = 0;  // widest line
  float Height() const { return LineHeight * float(Lines.size()); }
};

// The most characters of one text that are ever laid out or drawn. Qt lays out a line without
// spaces in far worse than linear time (a 1 MB server message froze the window for minutes), and
// nobody reads more than this in a label or a message box; a view that shows a text which may be
// longer offers the whole of it another way (the error card's copy button).
inline constexpr qsizetype kMaxLaidOutChars = 4000;

// The text itself when it is short enough, else its first kMaxLaidOutChars characters (never
// half a surrogate pair) and an ellipsis.
QString CapLaidOutText(const QString& text);

// Breaks `text` (capped as above) at its line breaks and, with word wrap, at `maxWidth`. Lines that
// do not fit into `maxHeight` are dropped. With trimming, a line that is cut (too wide, or followed
// by dropped lines) ends in an ellipsis, after a whole character or a whole word.
TTextBlock LayoutText(const QString& text, const QFont& font, float maxWidth, bool wordWrap,
                      TTextTrimming trimming,
                      float maxHeight = std::numeric_limits<float>::infinity());

// Where a block sits in a rectangle with the given alignments; the top-left of each line.
std::vector<TPointF> PlaceTextLines(const TTextBlock& block, const TRectF& rect, TTextAlign horz,
                                    TTextAlign vert);

}  // namespace zt
