/*
 * Turns path data text into a flat list of points and back, and measures, maps and draws such
 * lists. TPathReader consumes the text from left to right and resolves relative, shorthand and
 * quadratic forms as it goes, so the resulting list holds just absolute moves, lines, cubic curves
 * and closings. The free functions work on that list, and TPathData wraps one list and builds on
 * them. Code that walks the list must treat three consecutive CurveTo entries as one curve.
 */
#include "platform/ui/PathData.h"

#include "platform/rtl/RttiBuilder.h"

#include <QPainterPath>

#include <optional>

namespace zt {

namespace {

using K = TPathPointKind;

// A one-pass reader. FPos is the cursor, FCurrent the pen position, FStart the start of the open
// figure and FLastControl the control point that a following S or T mirrors. Each drawing step
// must keep these in step with the points it adds.
class TPathReader {
 public:
  explicit TPathReader(const QString& text) : FText(text) {}

  // A command letter stays in force for the numbers after it, so "M0,0 10,0 10,10" gives one move
  // and two lines. Each pass reads either a letter with its arguments or one more set of
  // arguments.
  TPathPoints Read() {
    QChar command;
    while (true) {
      SkipSeparators();
      if (AtEnd()) break;
      const QChar c = FText[FPos];
      if (c.isLetter()) {
        command = c;
        ++FPos;
        // Z takes no numbers, so it is finished here and never reaches ReadCommand.
        if (command.toUpper() == 'Z') {
          ClosePath();
          continue;
        }
      } else if (command.isNull() || command.toUpper() == 'Z') {
        break;  // numbers without a command
      }
      // ReadCommand adds points only once all its arguments are read, so a broken command leaves
      // no partial curve behind.
      if (!ReadCommand(command)) break;
      // After a move, further coordinate pairs are lines.
      if (command == 'M') command = 'L';
      if (command == 'm') command = 'l';
    }
    return std::move(FPoints);
  }

 private:
  bool AtEnd() const { return FPos >= FText.size(); }

  void SkipSeparators() {
    while (!AtEnd() && (FText[FPos].isSpace() || FText[FPos] == ',')) ++FPos;
  }

  // Reads one number and stops where it can no longer continue, which lets numbers touch: "10-5"
  // gives 10 and -5, and "1.5.5" gives 1.5 and .5. Without digits the cursor goes back to where
  // the number began.
  std::optional<float> Number() {
    SkipSeparators();
    const qsizetype start = FPos;
    if (!AtEnd() && (FText[FPos] == '-' || FText[FPos] == '+')) ++FPos;
    bool digits = false, dot = false;
    while (!AtEnd()) {
      const QChar c = FText[FPos];
      // QChar::isDigit also accepts digits of other scripts, hence the ASCII check.
      if (c.isDigit() && c.unicode() < 128) {
        digits = true;
      } else if (c == '.' && !dot) {
        dot = true;
      } else {
        break;
      }
      ++FPos;
    }
    if (!digits) {
      FPos = start;
      return std::nullopt;
    }
    // An exponent counts only if a digit follows it, after an optional sign. Otherwise the cursor
    // stays on the "e", which is then met as a command letter.
    if (!AtEnd() && (FText[FPos] == 'e' || FText[FPos] == 'E')) {
      qsizetype e = FPos + 1;
      if (e < FText.size() && (FText[e] == '-' || FText[e] == '+')) ++e;
      if (e < FText.size() && FText[e].isDigit()) {
        FPos = e;
        while (!AtEnd() && FText[FPos].isDigit()) ++FPos;
      }
    }
    bool ok = false;
    const float v = FText.mid(start, FPos - start).toFloat(&ok);
    if (!ok) return std::nullopt;
    return v;
  }

  // Relative points are measured from FCurrent, which does not move until the whole command is
  // read. All three points of a "c" therefore share the same origin.
  std::optional<TPointF> Point(bool relative) {
    auto x = Number();
    if (!x) return std::nullopt;
    auto y = Number();
    if (!y) return std::nullopt;
    return relative ? TPointF{FCurrent.X + *x, FCurrent.Y + *y} : TPointF{*x, *y};
  }

  void Add(K kind, TPointF p) { FPoints.push_back({kind, p}); }

  void MoveTo(TPointF p) {
    Add(K::MoveTo, p);
    FCurrent = FStart = FLastControl = p;
  }
  void LineTo(TPointF p) {
    Add(K::LineTo, p);
    FCurrent = FLastControl = p;
  }
  void CurveTo(TPointF c1, TPointF c2, TPointF end) {
    Add(K::CurveTo, c1);
    Add(K::CurveTo, c2);
    Add(K::CurveTo, end);
    FLastControl = c2;
    FCurrent = end;
  }
  // From (0,0) with control (3,3) and end (6,0), the cubic controls become (2,2) and (4,2).
  void QuadTo(TPointF c, TPointF end) {
    // A quadratic curve is the cubic with controls two thirds of the way to its control point.
    const TPointF c1{FCurrent.X + 2.0f / 3 * (c.X - FCurrent.X),
                     FCurrent.Y + 2.0f / 3 * (c.Y - FCurrent.Y)};
    const TPointF c2{end.X + 2.0f / 3 * (c.X - end.X), end.Y + 2.0f / 3 * (c.Y - end.Y)};
    CurveTo(c1, c2, end);
    // CurveTo has just stored the cubic control. T must mirror the quadratic one, so it is put
    // back: in the example above the next T gets (9,-3).
    FLastControl = c;
  }
  void ClosePath() {
    if (FPoints.empty()) return;
    Add(K::Close, FStart);
    // The pen returns to the figure's start, so a relative command after Z is measured from there.
    FCurrent = FLastControl = FStart;
  }
  // Mirrors the last control point through the pen position. After a move, line or closing both
  // are equal, and the result is the pen position itself.
  TPointF Reflected() const {
    return {2 * FCurrent.X - FLastControl.X, 2 * FCurrent.Y - FLastControl.Y};
  }

  bool ReadCommand(QChar command) {
    const bool rel = command.isLower();
    switch (command.toUpper().unicode()) {
      case 'M':
        if (auto p = Point(rel)) return MoveTo(*p), true;
        return false;
      case 'L':
        if (auto p = Point(rel)) return LineTo(*p), true;
        return false;
      case 'H':
        if (auto x = Number()) return LineTo({rel ? FCurrent.X + *x : *x, FCurrent.Y}), true;
        return false;
      case 'V':
        if (auto y = Number()) return LineTo({FCurrent.X, rel ? FCurrent.Y + *y : *y}), true;
        return false;
      case 'C': {
        // Each point is read only if the one before it succeeded, so checking the last one covers
        // all three.
        auto c1 = Point(rel), c2 = c1 ? Point(rel) : std::nullopt,
             e = c2 ? Point(rel) : std::nullopt;
        if (!e) return false;
        CurveTo(*c1, *c2, *e);
        return true;
      }
      case 'S': {
        auto c2 = Point(rel), e = c2 ? Point(rel) : std::nullopt;
        if (!e) return false;
        CurveTo(Reflected(), *c2, *e);
        return true;
      }
      case 'Q': {
        auto c = Point(rel), e = c ? Point(rel) : std::nullopt;
        if (!e) return false;
        QuadTo(*c, *e);
        return true;
      }
      case 'T': {
        auto e = Point(rel);
        if (!e) return false;
        QuadTo(Reflected(), *e);
        return true;
      }
      default:
        return false;
    }
  }

  // Held by reference: the text must outlive the reader.
  const QString& FText;
  qsizetype FPos = 0;
  TPathPoints FPoints;
  TPointF FCurrent, FStart, FLastControl;
};

QString Pair(TPointF p) {
  return QStringLiteral("%1,%2").arg(p.X).arg(p.Y);
}

}  // namespace

TPathPoints ParsePathData(const QString& text) {
  return TPathReader(text).Read();
}

// Writes what the list holds, not the text it was read from: "M1,2 h3" comes back as "M1,2 L4,2",
// and a quadratic curve comes back as C.
QString PathDataText(const TPathPoints& points) {
  QStringList parts;
  for (size_t i = 0; i < points.size(); ++i) {
    const auto& p = points[i];
    switch (p.Kind) {
      case K::MoveTo:
        parts << QStringLiteral("M") + Pair(p.Point);
        break;
      case K::LineTo:
        parts << QStringLiteral("L") + Pair(p.Point);
        break;
      case K::CurveTo:
        // A curve needs two more entries after this one; an incomplete one at the end is left out.
        // The extra step of 2 skips the entries just used.
        if (i + 2 < points.size()) {
          parts << QStringLiteral("C") + Pair(p.Point) + ' ' + Pair(points[i + 1].Point) + ' ' +
                       Pair(points[i + 2].Point);
          i += 2;
        }
        break;
      case K::Close:
        parts << QStringLiteral("Z");
        break;
    }
  }
  return parts.join(' ');
}

TRectF PathBounds(const TPathPoints& points) {
  if (points.empty()) return {};
  // Starting from the first point rather than from zeros keeps the origin out of the bounds of a
  // path that lies elsewhere.
  TRectF r{points[0].Point.X, points[0].Point.Y, points[0].Point.X, points[0].Point.Y};
  for (const auto& p : points) {
    r.Left = std::min(r.Left, p.Point.X);
    r.Top = std::min(r.Top, p.Point.Y);
    r.Right = std::max(r.Right, p.Point.X);
    r.Bottom = std::max(r.Bottom, p.Point.Y);
  }
  return r;
}

TPathPoints MapPath(const TPathPoints& points, const TRectF& from, const TRectF& to) {
  // A flat side has no extent to divide by, so it keeps scale 1 and is only moved. Otherwise,
  // mapping 0..10 onto 20..40 gives a factor of 2 and takes 5 to 30.
  const float sx = from.Width() > 0 ? to.Width() / from.Width() : 1;
  const float sy = from.Height() > 0 ? to.Height() / from.Height() : 1;
  TPathPoints out = points;
  for (auto& p : out)
    p.Point = {to.Left + (p.Point.X - from.Left) * sx, to.Top + (p.Point.Y - from.Top) * sy};
  return out;
}

void AppendToPainterPath(const TPathPoints& points, QPainterPath& out) {
  for (size_t i = 0; i < points.size(); ++i) {
    const auto& p = points[i];
    switch (p.Kind) {
      case K::MoveTo:
        out.moveTo(p.Point.X, p.Point.Y);
        break;
      case K::LineTo:
        out.lineTo(p.Point.X, p.Point.Y);
        break;
      case K::CurveTo:
        if (i + 2 < points.size()) {
          const auto& c2 = points[i + 1].Point;
          const auto& e = points[i + 2].Point;
          out.cubicTo(p.Point.X, p.Point.Y, c2.X, c2.Y, e.X, e.Y);
          i += 2;
        }
        break;
      case K::Close:
        // Qt finds the start of the subpath itself, so the stored point is not needed.
        out.closeSubpath();
        break;
    }
  }
}

ZT_DEFINE_CLASS(TPathData, TPersistent)

void TPathData::StartIfEmpty(const TPointF& APoint) {
  if (FPoints.empty()) FPoints.push_back({TPathPointKind::MoveTo, APoint});
}

void TPathData::MoveTo(const TPointF& APoint) {
  FPoints.push_back({TPathPointKind::MoveTo, APoint});
}

void TPathData::LineTo(const TPointF& APoint) {
  StartIfEmpty(APoint);
  FPoints.push_back({TPathPointKind::LineTo, APoint});
}

void TPathData::CurveTo(const TPointF& AControlPoint1, const TPointF& AControlPoint2,
                        const TPointF& AEndPoint) {
  // With no point yet, the first control point also serves as the start of the curve.
  StartIfEmpty(AControlPoint1);
  FPoints.push_back({TPathPointKind::CurveTo, AControlPoint1});
  FPoints.push_back({TPathPointKind::CurveTo, AControlPoint2});
  FPoints.push_back({TPathPointKind::CurveTo, AEndPoint});
}

void TPathData::ClosePath() {
  if (FPoints.empty()) return;
  // The closing entry carries the start of its figure, as read path text has it.
  TPointF start = FPoints.front().Point;
  for (const TPathPoint& point : FPoints)
    if (point.Kind == TPathPointKind::MoveTo) start = point.Point;
  FPoints.push_back({TPathPointKind::Close, start});
}

// A closing entry holds its figure's start point, which moves with the figure.
void TPathData::Translate(float ADx, float ADy) {
  for (TPathPoint& point : FPoints) point.Point = {point.Point.X + ADx, point.Point.Y + ADy};
}

// Scales about the origin, so a path away from it also shifts: x from 10 to 20 becomes 20 to 40 at
// factor 2.
void TPathData::Scale(float AScaleX, float AScaleY) {
  for (TPathPoint& point : FPoints)
    point.Point = {point.Point.X * AScaleX, point.Point.Y * AScaleY};
}

void TPathData::FitToRect(const TRectF& ARect) {
  if (FPoints.empty()) return;
  FPoints = MapPath(FPoints, GetBounds(), ARect);
}

void TPathData::Assign(TPersistent* ASource) {
  // Copies the points from another path; any other source is left to the base class.
  if (auto* other = ObjectAs<TPathData>(ASource)) {
    FPoints = other->FPoints;
    return;
  }
  TPersistent::Assign(ASource);
}

ZT_RTTI_CLASS(TPathData) {
  using C = TPathData;
  b.Method("Clear", &C::Clear);
  b.Method("MoveTo", &C::MoveTo, {"P"});
  b.Method("LineTo", &C::LineTo, {"P"});
  b.Method("CurveTo", &C::CurveTo, {"ControlPoint1", "ControlPoint2", "EndPoint"});
  b.Method("ClosePath", &C::ClosePath);
  b.Method("GetBounds", &C::GetBounds);
  b.Method("Translate", &C::Translate, {"Dx", "Dy"});
  b.Method("Scale", &C::Scale, {"ScaleX", "ScaleY"});
  b.Method("FitToRect", &C::FitToRect, {"ARect"});
  b.Method("IsEmpty", &C::IsEmpty);
  b.Public();
  b.Property("Count", &C::Count);
  b.Published();
  b.Property("Data", &C::Data, &C::SetData);
}

}  // namespace zt
