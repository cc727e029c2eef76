#include "platform/ui/TextLayout.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <cmath>

namespace zt {

namespace {

const QString kEllipsis = QStringLiteral("\u2026");

// Lines of one paragraph broken at `width`.
QStringList WrapParagraph(const QString& paragraph, const QFont& font, float width) {
  if (paragraph.isEmpty()) return {QString()};
  QStringList lines;
  QTextLayout layout(paragraph, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  while (true) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(std::max(width, 1.0f));
    lines << paragraph.mid(line.textStart(), line.textLength()).trimmed();
  }
  layout.endLayout();
  return lines;
}

// The longest prefix of `line` that fits into `width` with an ellipsis after it, found by halving:
// cutting a character at a time measured the whole line again for each one.
qsizetype FittingPrefix(const QString& line, const QFontMetricsF& fm, float width) {
  qsizetype fits = 0;
  qsizetype tooLong = line.size() + 1;
  while (tooLong - fits > 1) {
    const qsizetype middle = fits + (tooLong - fits) / 2;
    if (fm.horizontalAdvance(line.left(middle) + kEllipsis) <= width)
      fits = middle;
    else
      tooLong = middle;
  }
  return fits;
}

QString TrimToWidth(const QString& line, const QFontMetricsF& fm, float width,
                    TTextTrimming trimming, bool forceEllipsis) {
  if (!forceEllipsis && fm.horizontalAdvance(line) <= width) return line;
  // Cutting starts one character past what fits, so that the rules below (a whole word, or a
  // whole character) give what they gave when they started from the whole line.
  QString base = line.left(FittingPrefix(line, fm, width) + 1);
  while (!base.isEmpty()) {
    const QString candidate = base + kEllipsis;
    if (fm.horizontalAdvance(candidate) <= width) return candidate;
    if (trimming == TTextTrimming::Word) {
      const qsizetype space = base.trimmed().lastIndexOf(' ');
      base = space > 0 ? base.left(space).trimmed() : base.left(base.size() - 1);
    } else {
      base.chop(1);
    }
  }
  return kEllipsis;
}

}  // namespace

QString CapLaidOutText(const QString& text) {
  if (text.size() <= kMaxLaidOutChars) return text;
  qsizetype keep = kMaxLaidOutChars;
  if (text[keep - 1].isHighSurrogate()) --keep;
  return text.left(keep) + kEllipsis;
}

TTextBlock LayoutText(const QString& text, const QFont& font, float maxWidth, bool wordWrap,
                      TTextTrimming trimming, float maxHeight) {
  const QFontMetricsF fm(font);
  TTextBlock block;
  block.LineHeight = float(fm.height());
  block.Ascent = float(fm.ascent());

  QStringList lines;
  QString normalized = CapLaidOutText(text);
  normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace('\r', '\n');
  for (const QString& paragraph : normalized.split('\n')) {
    if (wordWrap)
      lines << WrapParagraph(paragraph, font, maxWidth);
    else
      lines << paragraph;
  }

  qsizetype fitting = lines.size();
  if (std::isfinite(maxHeight) && block.LineHeight > 0) {
    // At least one line is always kept, so a short box still shows the start of its text.
    const qsizetype room = std::max<qsizetype>(1, qsizetype(maxHeight / block.LineHeight + 1e-3));
    fitting = std::min(fitting, room);
  }
  for (qsizetype i = 0; i < fitting; ++i) {
    QString line = lines[i];
    if (trimming != TTextTrimming::None) {
      const bool cutBelow = i == fitting - 1 && fitting < lines.size();
      line = TrimToWidth(line, fm, maxWidth, trimming, cutBelow);
    }
    const float w = float(fm.horizontalAdvance(line));
    block.Lines.push_back({line, w});
    block.Width = std::max(block.Width, w);
  }
  return block;
}

std::vector<TPointF> PlaceTextLines(const TTextBlock& block, const TRectF& rect, TTextAlign horz,
                                    TTextAlign vert) {
  auto offset = [](TTextAlign a, float room, float size) {
    switch (a) {
      case TTextAlign::Leading:
        return 0.0f;
      case TTextAlign::Trailing:
        return room - size;
      default:
        return (room - size) / 2;
    }
  };
  std::vector<TPointF> out;
  float y = rect.Top + offset(vert, rect.Height(), block.Height());
  for (const auto& line : block.Lines) {
    out.push_back({rect.Left + offset(horz, rect.Width(), line.Width), y});
    y += block.LineHeight;
  }
  return out;
}

}  // namespace zt
