#pragma once

#include "components/NativeWrappers.h"
#include "platform/rtl/RttiDeclare.h"
#include "platform/ui/AlphaColor.h"
#include "platform/ui/Control.h"

#include <memory>
#include <vector>

namespace zt {

class TDataSet;

ZT_ENUM(TZtChartType, ztCLine, ztCBar, ztCPie, ztCSizedPie)
ZT_ENUM(TZtSeriesKind, skLine, skBar, skPie, skSizedPie)

struct TZtChartPoint {
  double Value = 0;
  QString Label;
  QString LegendText;
  bool HasColor = false;
  TAlphaColor Color = 0;
};

// One series of labelled, individually coloured points.
class TUIPackChartSerie : public TObject {
  ZT_CLASS(TUIPackChartSerie, TObject)
 public:
  TZtSeriesKind Kind = TZtSeriesKind::skBar;
  QString LegendText;
  bool LegendVisible = false;
  bool ValueLabelsVisible = false;
  std::vector<TZtChartPoint> Points;

  int PointCount() const { return int(Points.size()); }
};

class TZtChart;

// The chart's series as one object scripts count and index.
class TUIPackChartSeries : public TObject {
  ZT_CLASS(TUIPackChartSeries, TObject)
 public:
  explicit TUIPackChartSeries(const TZtChart* AChart = nullptr) : FChart(AChart) {}
  int Count() const;
  // nil outside the series.
  TUIPackChartSerie* Items(int AIndex) const;

 private:
  const TZtChart* FChart;
};

// A pie slice in degrees, clockwise from the positive X axis (the canvas's convention), and the
// share of the full radius it is drawn with.
struct TZtPieSlice {
  float StartAngle = 0;
  float SweepAngle = 0;
  float RadiusFactor = 1;
};

// The chart scripts create: one series filled from a JSON text or an open dataset, drawn as
// line, bars, pie or sized pie with its title and legend on our canvas.
class TZtChart : public TControl {
  ZT_CLASS(TZtChart, TControl)
  ZT_NATIVE_TAGS
 public:
  explicit TZtChart(TComponent* AOwner = nullptr);
  ~TZtChart() override;

  void ztLoadDataFromJSONStr(const QString& AJSON);
  void ztLoadDataFromDataset(TDataSet* ASource);
  // Replaces the series by a small fixed sample, so that a chart shows something before the
  // script has data for it (a designer preview).
  void InitSample();
  void SetInteractionPanning(bool AState);
  void SetInteractionScaleMode(int AType);

  const QString& XAxisText() const { return FXAxisText; }
  void SetXAxisText(const QString& Value) { FXAxisText = Value; }
  const QString& ChartItemsValue() const { return FChartItemsValue; }
  void SetChartItemsValue(const QString& Value) { FChartItemsValue = Value; }
  const QString& ChartItemText() const { return FChartItemText; }
  void SetChartItemText(const QString& Value) { FChartItemText = Value; }
  const QString& ChartTitle() const { return FChartTitle; }
  void SetChartTitle(const QString& Value) { FChartTitle = Value; }
  TZtChartType ChartType() const { return FChartType; }
  void SetChartType(TZtChartType Value);
  double XValuesAngle() const { return FXValuesAngle; }
  void SetXValuesAngle(double Value) { FXValuesAngle = Value; }
  const QString& FormatLabel() const { return FFormatLabel; }
  void SetFormatLabel(const QString& Value) { FFormatLabel = Value; }

  int SeriesCount() const { return int(FSeries.size()); }
  TUIPackChartSerie* Series(int AIndex) const;
  TUIPackChartSeries* SeriesList() const { return FSeriesList.get(); }
  const QString& Title() const { return FTitle; }
  bool LegendVisible() const { return FLegendVisible; }
  bool Panning() const { return FPanning; }
  int ScaleMode() const { return FScaleMode; }
  // How values are written on the points.
  const QString& ValueFormat() const { return FValueFormat; }
  static TAlphaColor ColorByName(const QString& AName);

  // Drawing geometry for the first series, in local coordinates.
  TRectF PlotRect() const;
  std::vector<TRectF> BarRects() const;
  std::vector<TPointF> LinePoints() const;
  std::vector<TZtPieSlice> PieSlices() const;
  TAlphaColor PointColor(int AIndex) const;

 protected:
  void Paint() override;

 private:
  TUIPackChartSerie* ReplaceSeries();
  void ApplyChartType();
  void FinishLoad();
  double LargestValue() const;
  void PaintBars(TCanvas* canvas);
  void PaintLine(TCanvas* canvas);
  void PaintPie(TCanvas* canvas);
  void PaintLegend(TCanvas* canvas);

  QString FXAxisText;
  QString FChartItemsValue;
  QString FChartItemText = QStringLiteral("Chart Item Text");
  QString FChartTitle = QStringLiteral("Chart Title");
  TZtChartType FChartType = TZtChartType::ztCBar;
  double FXValuesAngle = 0;
  QString FFormatLabel;

  std::vector<std::unique_ptr<TUIPackChartSerie>> FSeries;
  std::unique_ptr<TUIPackChartSeries> FSeriesList;
  QString FTitle;
  bool FLegendVisible = true;
  bool FPanning = false;
  int FScaleMode = 0;
  QString FValueFormat = QStringLiteral("#0.0");
};

}  // namespace zt
