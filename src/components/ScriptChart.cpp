/*
 * Fills a single series of points from JSON text, a dataset or a fixed sample, and draws it as
 * bars, a line or a pie. Each load replaces the series through ReplaceSeries, adds the points, and
 * ends in FinishLoad, which applies the chart type and title and asks for a repaint. Paint then
 * picks the drawing routine by the series' kind; the geometry methods compute rectangles, points
 * and slices from the same points, one entry for each point, so an index means the same point in
 * geometry, colour and legend. The loaders read the value and label names when they run, so those
 * must be set beforehand.
 */
#include "components/ScriptChart.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatFloat.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/JsonReader.h"
#include "platform/rtl/JsonValue.h"
#include "platform/rtl/RttiBuilder.h"
#include "platform/rtl/StrConvert.h"
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace zt {

ZT_DEFINE_CLASS(TUIPackChartSerie, TObject)
ZT_DEFINE_CLASS(TUIPackChartSeries, TObject)

int TUIPackChartSeries::Count() const {
  // A list built without a chart reads as empty. The chart pointer is borrowed: the chart owns the
  // list, not the other way round.
  return FChart ? FChart->SeriesCount() : 0;
}

TUIPackChartSerie* TUIPackChartSeries::Items(int AIndex) const {
  return FChart ? FChart->Series(AIndex) : nullptr;
}
ZT_DEFINE_CLASS(TZtChart, TControl)

namespace {

// Equal to clAzure in the table of ColorByName, so the result alone does not tell an unknown name
// from that one.
constexpr TAlphaColor kUnknownColor = 0xFFF0FFFF;
constexpr float kTitleHeight = 24;
// Strip at the right edge that PlotRect leaves free and PaintLegend fills; both must use the same
// width.
constexpr float kLegendWidth = 110;
constexpr float kPlotMargin = 8;
// Part of a point's slot that its bar covers; the other 0.4 is split evenly between its two sides.
constexpr float kBarShare = 0.6f;

// Colours of points that name none, in turn.
constexpr TAlphaColor kSeriesPalette[] = {0xFF4A7EBB, 0xFFBE4B48, 0xFF98B954, 0xFF7D60A0,
                                          0xFF46AAC5, 0xFFF79646, 0xFF2C4D75, 0xFF772C2A};

const QString kJsonInvalid = QStringLiteral(u"ztLoadDataFromJSONStr: geçersiz JSON verisi.");
const QString kJsonRoot =
    QStringLiteral(u"ztLoadDataFromJSONStr: kök değer bir dizi veya data dizisi olmalıdır.");
const QString kJsonNoNumber =
    QStringLiteral(u"ztLoadDataFromJSONStr: sayısal değer alanı bulunamadı.");
// The item number in this message counts from 0, whereas the default labels count from 1.
const QString kJsonNotNumeric =
    QStringLiteral(u"ztLoadDataFromJSONStr: \"%1\" alanı sayısal değil (öğe %2).");
const QString kJsonUnsupported =
    QStringLiteral(u"ztLoadDataFromJSONStr: desteklenmeyen öğe türü (öğe %1).");
const QString kDatasetClosed =
    QStringLiteral(u"ztLoadDataFromDataset: açık bir dataset gereklidir.");
const QString kDatasetNoNumber =
    QStringLiteral(u"ztLoadDataFromDataset: sayısal değer alanı bulunamadı.");
const QString kScaleMode = QStringLiteral(u"SetInteractionScaleMode: geçersiz ölçekleme modu: %1");

bool IsPieLike(TZtChartType type) {
  return type == TZtChartType::ztCPie || type == TZtChartType::ztCSizedPie;
}

// Decides which column can be picked automatically as the value; a field found by its configured
// name is not tested against this list.
bool IsNumericField(TFieldType type) {
  switch (type) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
    case TFieldType::ftAutoInc:
    case TFieldType::ftLargeint:
    case TFieldType::ftFMTBcd:
    case TFieldType::ftLongWord:
    case TFieldType::ftShortint:
    case TFieldType::ftByte:
    case TFieldType::ftExtended:
    case TFieldType::ftSingle:
      return true;
    default:
      return false;
  }
}

// The array of items: the root itself, or the member "data" of a root object.
TJSONArray* ItemArray(TJSONValue* root) {
  if (auto* array = dynamic_cast<TJSONArray*>(root)) return array;
  if (auto* object = dynamic_cast<TJSONObject*>(root))
    return dynamic_cast<TJSONArray*>(object->GetValue(QStringLiteral("data")));
  // A root that is neither array nor object ends here; an object whose "data" is no array gives
  // nullptr above. The caller turns both into the same error.
  return nullptr;
}

// Name of the first member holding a JSON number, or empty if there is none. Numbers written as
// strings are passed over: {"a":"5","b":7} gives "b".
QString FirstNumberMember(const TJSONObject& object) {
  for (int i = 0; i < object.Count(); ++i)
    if (dynamic_cast<TJSONNumber*>(object.Pairs(i)->JsonValue())) return object.Pairs(i)->Name();
  return {};
}

// Re-enables the dataset's controls however the loop ends.
class TControlsDisabled {
 public:
  explicit TControlsDisabled(TDataSet* dataSet) : FDataSet(dataSet) { FDataSet->DisableControls(); }
  ~TControlsDisabled() { FDataSet->EnableControls(); }
  // A copy would enable the controls a second time when destroyed and upset the pairing with
  // DisableControls.
  TControlsDisabled(const TControlsDisabled&) = delete;
  TControlsDisabled& operator=(const TControlsDisabled&) = delete;

 private:
  TDataSet* FDataSet;
};

}  // namespace

TZtChart::TZtChart(TComponent* AOwner)
    : TControl(AOwner), FSeriesList(std::make_unique<TUIPackChartSeries>(this)) {}

TZtChart::~TZtChart() = default;

// An index outside the series gives nullptr, which PointColor relies on when nothing has been
// loaded.
TUIPackChartSerie* TZtChart::Series(int AIndex) const {
  if (AIndex < 0 || AIndex >= SeriesCount()) return nullptr;
  return FSeries[std::size_t(AIndex)].get();
}

// Looks the name up without regard to case, so CLRED is red. The text is not trimmed, and any name
// outside the table, a hex code included, gives kUnknownColor.
TAlphaColor TZtChart::ColorByName(const QString& AName) {
  static const std::pair<const char16_t*, TAlphaColor> kColors[] = {
      {u"clGreen", 0xFF008000},  {u"clRed", 0xFFFF0000},         {u"clYellow", 0xFFFFFF00},
      {u"clBlue", 0xFF0000FF},   {u"clYellowGreen", 0xFF9ACD32}, {u"clAzure", 0xFFF0FFFF},
      {u"clTomato", 0xFFFF6347}, {u"clPurple", 0xFF800080},      {u"clPink", 0xFFFFC0CB},
      {u"clGold", 0xFFFFD700},   {u"clPeru", 0xFFCD853F},        {u"clOrange", 0xFFFFA500},
  };
  for (const auto& [name, color] : kColors)
    if (AName.compare(QString::fromUtf16(name), Qt::CaseInsensitive) == 0) return color;
  return kUnknownColor;
}

// The only place that adds a series, so the chart holds none or one. The old series is destroyed
// here, and pointers obtained earlier from Series or Items end with it.
TUIPackChartSerie* TZtChart::ReplaceSeries() {
  FSeries.clear();
  FSeries.push_back(std::make_unique<TUIPackChartSerie>());
  return FSeries.back().get();
}

void TZtChart::SetChartType(TZtChartType Value) {
  FChartType = Value;
  ApplyChartType();
  Repaint();
}

// Gives the legend to exactly one side: a pie shows the series' legend with a row per slice, other
// types show the chart's own legend with a single row. Without a series only the chart's flag is
// set, and the next load does the rest.
void TZtChart::ApplyChartType() {
  const bool pieLike = IsPieLike(FChartType);
  for (auto& series : FSeries) {
    // Converts by position, so TZtChartType and TZtSeriesKind must list their members in the same
    // order; a value added to one needs its partner at the same place in the other.
    series->Kind = TZtSeriesKind(int(FChartType));
    series->LegendVisible = pieLike;
  }
  FLegendVisible = !pieLike;
}

void TZtChart::FinishLoad() {
  ApplyChartType();
  // Paint draws this copy, so a ChartTitle set after a load shows from the next load on.
  FTitle = FChartTitle;
  Repaint();
}

void TZtChart::InitSample() {
  struct TSamplePoint {
    const char* Label;
    double Value;
  };
  static constexpr TSamplePoint kSample[] = {
      {"A", 12}, {"B", 19}, {"C", 7}, {"D", 15}, {"E", 10},
  };
  TUIPackChartSerie* series = ReplaceSeries();
  series->LegendText = FChartItemText;
  series->ValueLabelsVisible = true;
  for (const TSamplePoint& sample : kSample) {
    TZtChartPoint point;
    point.Value = sample.Value;
    point.Label = QString::fromLatin1(sample.Label);
    point.LegendText = point.Label;
    series->Points.push_back(point);
  }
  FinishLoad();
}

void TZtChart::ztLoadDataFromJSONStr(const QString& AJSON) {
  // The items used below live inside this tree, so it has to stay alive until the loop is done.
  const std::unique_ptr<TJSONValue> root = ParseJson(AJSON);
  if (!root) throw EConvertError(kJsonInvalid);
  TJSONArray* items = ItemArray(root.get());
  // Both checks come before ReplaceSeries, so text that is no JSON or has no item array leaves the
  // present chart as it was.
  if (!items) throw EConvertError(kJsonRoot);

  TUIPackChartSerie* series = ReplaceSeries();
  series->LegendText = FChartItemText;
  series->ValueLabelsVisible = true;
  // A failure part way keeps the points read so far, with the series set up as after a load.
  struct TFinish {
    TZtChart* Chart;
    ~TFinish() { Chart->FinishLoad(); }
  } finish{this};

  // Not const, because an empty name is filled in by the first object that is read.
  QString valueName = FChartItemsValue.trimmed();
  const QString labelName = FXAxisText.trimmed();
  const TFormatSettings invariant;
  for (int i = 0; i < items->Count(); ++i) {
    TJSONValue* item = items->Items(i);
    TZtChartPoint point;
    // The position serves as label unless the object has the label member: [3, 5] gives the labels
    // "1" and "2".
    point.Label = QString::number(i + 1);
    QString colorName;
    if (auto* number = dynamic_cast<TJSONNumber*>(item)) {
      point.Value = number->AsDouble();
    } else if (auto* object = dynamic_cast<TJSONObject*>(item)) {
      // A name found this way holds for all later items. With [{"a":1},{"b":2}] the first item
      // sets "a", and the second raises because it has no "a", leaving a chart of one point.
      if (valueName.isEmpty()) valueName = FirstNumberMember(*object);
      if (valueName.isEmpty()) throw EConvertError(kJsonNoNumber);
      TJSONValue* value = object->GetValue(valueName);
      if (!value || !TryStrToFloat(value->Value(), point.Value, invariant))
        throw EConvertError(kJsonNotNumeric.arg(valueName).arg(i));
      if (!labelName.isEmpty())
        if (TJSONValue* label = object->GetValue(labelName)) point.Label = label->Value();
      if (TJSONValue* color = object->GetValue(QStringLiteral("color"))) colorName = color->Value();
    } else {
      // Strings, booleans, nulls and nested arrays end up here; only numbers and objects can be
      // points.
      throw EConvertError(kJsonUnsupported.arg(i));
    }
    point.LegendText = point.Label;
    // Without a colour name HasColor stays false and PointColor uses the palette. A name that is
    // given but unknown still counts as a colour of its own.
    if (!colorName.isEmpty()) {
      point.HasColor = true;
      point.Color = ColorByName(colorName);
    }
    series->Points.push_back(std::move(point));
  }
}

void TZtChart::ztLoadDataFromDataset(TDataSet* ASource) {
  if (!ASource || !ASource->Active()) throw EArgumentException(kDatasetClosed);
  // Optional: without a field of this name every point takes its palette colour.
  TField* colorField = ASource->FindField(QStringLiteral("color"));
  const QString valueName = FChartItemsValue.trimmed();
  const QString labelName = FXAxisText.trimmed();
  TField* valueField = valueName.isEmpty() ? nullptr : ASource->FindField(valueName);
  TField* labelField = labelName.isEmpty() ? nullptr : ASource->FindField(labelName);
  // Runs only when no field was found by name. A configured name that the dataset lacks therefore
  // falls back to the first numeric field, while the JSON loader raises in that case.
  for (int i = 0; !valueField && i < ASource->FieldCount(); ++i)
    if (IsNumericField(ASource->Fields(i)->DataType())) valueField = ASource->Fields(i);
  // The last check before the old series is dropped; up to here a failure leaves the chart
  // unchanged.
  if (!valueField) throw EArgumentException(kDatasetNoNumber);

  TUIPackChartSerie* series = ReplaceSeries();
  // The field's own label is used only when ChartItemText was blanked, since that property starts
  // with a text.
  series->LegendText =
      FChartItemText.trimmed().isEmpty() ? valueField->DisplayLabel() : FChartItemText;
  // As in the JSON load, this finishes the chart on return and on an exception alike, so records
  // read before a failure stay visible.
  struct TFinish {
    TZtChart* Chart;
    ~TFinish() { Chart->FinishLoad(); }
  } finish{this};

  // Declared after finish and so destroyed before it: the dataset's controls are enabled again
  // before FinishLoad runs.
  TControlsDisabled disabled(ASource);
  int recordNumber = 0;
  for (ASource->First(); !ASource->Eof(); ASource->Next()) {
    // Counted before the null test, so labels keep the record's position: values 4, null, 6 give
    // two points labelled "1" and "3".
    ++recordNumber;
    if (valueField->IsNull()) continue;
    TZtChartPoint point;
    point.Value = valueField->AsFloat();
    point.Label = labelField ? labelField->AsString() : QString::number(recordNumber);
    point.LegendText = point.Label;
    if (colorField && !colorField->IsNull()) {
      point.HasColor = true;
      point.Color = ColorByName(colorField->AsString());
    }
    series->Points.push_back(std::move(point));
  }
}

void TZtChart::SetInteractionPanning(bool AState) {
  FPanning = AState;
}

void TZtChart::SetInteractionScaleMode(int AType) {
  // Checked before the assignment, so a refused mode leaves the previous one in force.
  if (AType < 0 || AType > 2) throw EArgumentOutOfRangeException(kScaleMode.arg(AType));
  FScaleMode = AType;
}

// Area for bars, line or pie: the control less the title strip, the legend strip if either legend
// shows, and a margin all round. A 400 by 300 bar chart gives left 8, top 32, right 282, bottom
// 292.
TRectF TZtChart::PlotRect() const {
  TRectF r = LocalRect();
  r.Top += kTitleHeight;
  if (FLegendVisible || (!FSeries.empty() && FSeries.front()->LegendVisible))
    r.Right -= kLegendWidth;
  r = r.Inset({kPlotMargin, kPlotMargin, kPlotMargin, kPlotMargin});
  // A control smaller than its strips would give a negative size; the area shrinks to zero width
  // or height instead.
  if (r.Right < r.Left) r.Right = r.Left;
  if (r.Bottom < r.Top) r.Bottom = r.Top;
  return r;
}

// Starts from 0, so an empty series or one without positive values gives 0. Callers test for that
// before they divide.
double TZtChart::LargestValue() const {
  double largest = 0;
  if (!FSeries.empty())
    for (const auto& p : FSeries.front()->Points) largest = std::max(largest, p.Value);
  return largest;
}

// Splits the plot into equal slots and scales heights to the largest value. For a plot 300 wide
// and 200 high with the values 5, 10 and 0, slots are 100 wide, bars are 60 wide starting 20 into
// their slot, and heights are 100, 200 and 0. The flat bar stays in the list to keep indexes in
// step with the points.
std::vector<TRectF> TZtChart::BarRects() const {
  std::vector<TRectF> bars;
  // Also keeps the slot width below from being divided by zero points.
  if (FSeries.empty() || FSeries.front()->Points.empty()) return bars;
  const auto& points = FSeries.front()->Points;
  const TRectF plot = PlotRect();
  const float slot = plot.Width() / float(points.size());
  const double largest = LargestValue();
  for (std::size_t i = 0; i < points.size(); ++i) {
    // Bars grow from the axis; values at or below zero stand as no bar.
    const double share = largest > 0 ? std::max(0.0, points[i].Value) / largest : 0;
    const float height = float(share * plot.Height());
    const float left = plot.Left + slot * float(i) + slot * (1 - kBarShare) / 2;
    bars.push_back({left, plot.Bottom - height, left + slot * kBarShare, plot.Bottom});
  }
  return bars;
}

// Joins the middle of each bar's top edge, so line and bars share one scale, and values below zero
// lie on the axis. A bar from 20 to 80 puts its point at 50.
std::vector<TPointF> TZtChart::LinePoints() const {
  std::vector<TPointF> line;
  for (const TRectF& bar : BarRects()) line.push_back({(bar.Left + bar.Right) / 2, bar.Top});
  return line;
}

// Sweep follows a value's share of the total. Values 1 and 3 give a slice from -90 sweeping 90
// degrees, then one from 0 sweeping 270. As a sized pie the first also shrinks to a third of the
// radius, 1 against the largest value 3. Negative values count as zero and keep an empty slice, so
// that later slices retain their index and colour.
std::vector<TZtPieSlice> TZtChart::PieSlices() const {
  std::vector<TZtPieSlice> slices;
  if (FSeries.empty()) return slices;
  const auto& points = FSeries.front()->Points;
  double total = 0;
  for (const auto& p : points) total += std::max(0.0, p.Value);
  const double largest = LargestValue();
  const bool sized = FSeries.front()->Kind == TZtSeriesKind::skSizedPie;
  // From twelve o'clock, clockwise.
  float start = -90;
  for (const auto& p : points) {
    const double value = std::max(0.0, p.Value);
    TZtPieSlice slice;
    slice.StartAngle = start;
    slice.SweepAngle = total > 0 ? float(value / total * 360) : 0;
    slice.RadiusFactor = sized && largest > 0 ? float(value / largest) : 1;
    slices.push_back(slice);
    start += slice.SweepAngle;
  }
  return slices;
}

TAlphaColor TZtChart::PointColor(int AIndex) const {
  const TUIPackChartSerie* series = Series(0);
  if (series && AIndex >= 0 && AIndex < series->PointCount() &&
      series->Points[std::size_t(AIndex)].HasColor)
    return series->Points[std::size_t(AIndex)].Color;
  // The palette repeats after its eight entries, so point 8 has the colour of point 0. A negative
  // index is treated as 0.
  return kSeriesPalette[std::size_t(std::max(AIndex, 0)) % std::size(kSeriesPalette)];
}

void TZtChart::Paint() {
  TCanvas* canvas = Canvas();
  if (!canvas) return;
  const float opacity = AbsoluteOpacity();
  canvas->Fill()->SetKind(TBrushKind::Solid);
  canvas->Fill()->SetColor(TAlphaColors::Black);
  canvas->FillText(TRectF::FromBounds(0, 0, Width(), kTitleHeight), FTitle, false, opacity,
                   TTextAlign::Center, TTextAlign::Center);
  // The title appears even without data. The routines below take the first series without a check,
  // so this return has to stay ahead of them.
  if (FSeries.empty()) return;
  switch (FSeries.front()->Kind) {
    case TZtSeriesKind::skLine:
      PaintLine(canvas);
      break;
    case TZtSeriesKind::skPie:
    case TZtSeriesKind::skSizedPie:
      PaintPie(canvas);
      break;
    default:
      PaintBars(canvas);
      break;
  }
  PaintLegend(canvas);
}

void TZtChart::PaintBars(TCanvas* canvas) {
  const std::vector<TRectF> bars = BarRects();
  const auto& points = FSeries.front()->Points;
  for (std::size_t i = 0; i < bars.size(); ++i) {
    canvas->Fill()->SetKind(TBrushKind::Solid);
    canvas->Fill()->SetColor(PointColor(int(i)));
    canvas->FillRect(bars[i], 0, 0, kAllCorners, AbsoluteOpacity());
    if (FSeries.front()->ValueLabelsVisible) {
      // Text is drawn with the same fill brush as the bar, so the colour has to be changed here
      // and set again for the next bar.
      canvas->Fill()->SetColor(TAlphaColors::Black);
      // The label box reaches 20 beyond the bar on both sides, giving narrow bars room for their
      // number, and the text sits at its bottom, right above the bar.
      canvas->FillText(TRectF{bars[i].Left - 20, bars[i].Top - 16, bars[i].Right + 20, bars[i].Top},
                       FormatFloat(FValueFormat, points[i].Value), false, AbsoluteOpacity(),
                       TTextAlign::Center, TTextAlign::Trailing);
    }
  }
}

void TZtChart::PaintLine(TCanvas* canvas) {
  const std::vector<TPointF> line = LinePoints();
  canvas->Stroke()->SetKind(TBrushKind::Solid);
  // The whole line takes the colour of the first point; colours of later points do not show in
  // this type.
  canvas->Stroke()->SetColor(PointColor(0));
  canvas->Stroke()->SetThickness(2);
  // Starts at the second point because each step draws the segment leading to it; a single point
  // draws nothing.
  for (std::size_t i = 1; i < line.size(); ++i)
    canvas->DrawLine(line[i - 1], line[i], AbsoluteOpacity());
}

void TZtChart::PaintPie(TCanvas* canvas) {
  const TRectF plot = PlotRect();
  const TPointF centre{(plot.Left + plot.Right) / 2, (plot.Top + plot.Bottom) / 2};
  // Half the shorter side keeps the full circle inside the plot: an area of 274 by 260 gives a
  // radius of 130.
  const float radius = std::min(plot.Width(), plot.Height()) / 2;
  const std::vector<TZtPieSlice> slices = PieSlices();
  for (std::size_t i = 0; i < slices.size(); ++i) {
    const float r = radius * slices[i].RadiusFactor;
    canvas->Fill()->SetKind(TBrushKind::Solid);
    canvas->Fill()->SetColor(PointColor(int(i)));
    canvas->FillArc(centre, {r, r}, slices[i].StartAngle, slices[i].SweepAngle, AbsoluteOpacity());
  }
}

// Draws rows of a 10 by 10 colour square and a text 16 high. The offset of 3 centres the square on
// its text, and pie rows follow each other every 18. The first row starts at 32, level with the
// top of the plot.
void TZtChart::PaintLegend(TCanvas* canvas) {
  const TUIPackChartSerie& series = *FSeries.front();
  const float left = Width() - kLegendWidth;
  float top = kTitleHeight + kPlotMargin;
  canvas->Fill()->SetKind(TBrushKind::Solid);
  if (series.LegendVisible) {
    // A pie's legend names every slice.
    for (int i = 0; i < series.PointCount(); ++i, top += 18) {
      canvas->Fill()->SetColor(PointColor(i));
      canvas->FillRect(TRectF::FromBounds(left, top + 3, 10, 10), 0, 0, kAllCorners, 1);
      canvas->Fill()->SetColor(TAlphaColors::Black);
      canvas->FillText(TRectF::FromBounds(left + 14, top, kLegendWidth - 14, 16),
                       series.Points[std::size_t(i)].LegendText, false, 1, TTextAlign::Leading,
                       TTextAlign::Center);
    }
  } else if (FLegendVisible) {
    // One row stands for the whole series, with the first point's colour as its mark even when
    // bars have colours of their own.
    canvas->Fill()->SetColor(PointColor(0));
    canvas->FillRect(TRectF::FromBounds(left, top + 3, 10, 10), 0, 0, kAllCorners, 1);
    canvas->Fill()->SetColor(TAlphaColors::Black);
    canvas->FillText(TRectF::FromBounds(left + 14, top, kLegendWidth - 14, 16), series.LegendText,
                     false, 1, TTextAlign::Leading, TTextAlign::Center);
  }
}

ZT_RTTI_CLASS(TUIPackChartSerie) {
  using C = TUIPackChartSerie;
  b.Public();
  b.Property("Kind", &C::Kind);
  b.Property("LegendText", &C::LegendText);
  b.Property("LegendVisible", &C::LegendVisible);
  b.Property("ValueLabelsVisible", &C::ValueLabelsVisible);
  b.Property("PointCount", &C::PointCount);
}

ZT_RTTI_CLASS(TUIPackChartSeries) {
  using C = TUIPackChartSeries;
  b.Public();
  b.Property("Count", &C::Count);
  // The null setter leaves the items read-only; scripts change a series through its own
  // properties.
  b.IndexedProperty("Items", &C::Items, nullptr, true, {"Index"});
}

ZT_RTTI_CLASS(TZtChart) {
  using C = TZtChart;
  b.Method("ztLoadDataFromJSONStr", &C::ztLoadDataFromJSONStr, {"AJSON"});
  b.Method("ztLoadDataFromDataset", &C::ztLoadDataFromDataset, {"ASource"});
  b.Method("SetInteractionPanning", &C::SetInteractionPanning, {"AState"});
  b.Method("SetInteractionScaleMode", &C::SetInteractionScaleMode, {"AType"});
  b.Public();
  // Scripts see the list object under the name Series and reach a single series through its Items.
  b.Property("Series", &C::SeriesList);
  b.Published();
  PublishZtTags(b);
  b.Property("XAxisText", &C::XAxisText, &C::SetXAxisText);
  b.Property("ChartItemsValue", &C::ChartItemsValue, &C::SetChartItemsValue);
  b.Property("ChartItemText", &C::ChartItemText, &C::SetChartItemText);
  b.Property("ChartTitle", &C::ChartTitle, &C::SetChartTitle);
  // Has to match the initial value of FChartType, because a default in the Delphi manner marks the
  // value that need not be stored.
  b.Property("ChartType", &C::ChartType, &C::SetChartType).Default(TZtChartType::ztCBar);
  b.Property("XValuesAngle", &C::XValuesAngle, &C::SetXValuesAngle);
  b.Property("FormatLabel", &C::FormatLabel, &C::SetFormatLabel);
}

}  // namespace zt
