#pragma once

#include "platform/rtl/TPersistent.h"
#include "platform/ui/Geometry.h"

#include <QString>
#include <vector>

class QPainterPath;

namespace zt {

enum class TPathPointKind { MoveTo, LineTo, CurveTo, Close };

// One entry of a path. A cubic curve is three consecutive CurveTo entries: two control points,
// then the end point, as the original keeps them.
struct TPathPoint {
  TPathPointKind Kind = TPathPointKind::MoveTo;
  TPointF Point;

  friend bool operator==(const TPathPoint&, const TPathPoint&) = default;
};

using TPathPoints = std::vector<TPathPoint>;

// Reads path data text (M, L, H, V, C, S, Q, T, Z in absolute upper-case and relative lower-case
// forms; numbers separated by blanks, commas or signs). Reading stops quietly at the first thing
// it cannot read and keeps what came before: a bad icon then draws partly instead of failing the
// form that shows it.
TPathPoints ParsePathData(const QString& text);
// The canonical text of a path (absolute commands), as the Data property reads back.
QString PathDataText(const TPathPoints& points);
// Bounds of all points, control points included. Empty for an empty path.
TRectF PathBounds(const TPathPoints& points);
// The path moved and scaled so that `from` maps onto `to`.
TPathPoints MapPath(const TPathPoints& points, const TRectF& from, const TRectF& to);
void AppendToPainterPath(const TPathPoints& points, QPainterPath& out);

// A path as an object: built point by point or read from path data text, and drawn by a canvas.
class TPathData : public TPersistent {
  ZT_CLASS(TPathData, TPersistent)
 public:
  TPathData() = default;

  // The path data text (absolute commands); setting it reads the text as ParsePathData does.
  QString Data() const { return PathDataText(FPoints); }
  void SetData(const QString& AText) { FPoints = ParsePathData(AText); }
  const TPathPoints& Points() const { return FPoints; }
  int Count() const { return int(FPoints.size()); }
  bool IsEmpty() const { return FPoints.empty(); }
  void Clear() { FPoints.clear(); }
  void MoveTo(const TPointF& APoint);
  // Drawing on from nothing starts at the point.
  void LineTo(const TPointF& APoint);
  void CurveTo(const TPointF& AControlPoint1, const TPointF& AControlPoint2,
               const TPointF& AEndPoint);
  void ClosePath();
  TRectF GetBounds() const { return PathBounds(FPoints); }
  void Translate(float ADx, float ADy);
  void Scale(float AScaleX, float AScaleY);
  // Moved and scaled so that the path's bounds fill the rectangle.
  void FitToRect(const TRectF& ARect);
  void Assign(TPersistent* ASource) override;

 private:
  void StartIfEmpty(const TPointF& APoint);

  TPathPoints FPoints;
};

}  // namespace zt
