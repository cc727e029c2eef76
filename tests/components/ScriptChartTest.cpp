/*
 * Feeds a chart JSON text or a table, then checks the single series it builds and the geometry
 * derived from it. The checks follow the data's path: loading turns items or rows into labelled
 * points, the chart type decides the series kind and where the legend shows, and the bar, line and
 * pie shapes come from the point values. Rejected input is checked by exception class and exact
 * message, and in places by what the chart still holds afterwards. The tests build their own
 * charts, so they do not depend on each other's order.
 */
#include "components/ScriptChart.h"

#include "platform/data/Field.h"
#include "platform/data/MemTable.h"
#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>
#include <optional>
#include <tuple>

namespace zt {
namespace {

struct TPointExpect {
  QString label;
  double value;
};

// A failed ASSERT leaves only this helper, and the calling test goes on. The count is compared
// first because the loop indexes Points by the expected size.
void ExpectPoints(const TZtChart& chart, const std::vector<TPointExpect>& expected) {
  ASSERT_EQ(chart.SeriesCount(), 1);
  const TUIPackChartSerie* series = chart.Series(0);
  ASSERT_EQ(series->PointCount(), int(expected.size()));
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(series->Points[i].Label, expected[i].label);
    EXPECT_EQ(series->Points[i].LegendText, expected[i].label);
    EXPECT_DOUBLE_EQ(series->Points[i].Value, expected[i].value);
  }
}

// The message an action raises, with the exception's class checked.
template <class E, class F>
QString MessageOf(F&& action) {
  // An exception of another class is not caught here; it reaches gtest and fails the test.
  try {
    action();
  } catch (const E& e) {
    return e.Message();
  }
  // No expected message has this text, so an action that raises nothing fails the caller's
  // comparison.
  return "(nothing raised)";
}

TEST(ScriptChart, StartsWithItsScriptDefaults) {
  TZtChart chart;
  EXPECT_EQ(chart.ChartItemText(), "Chart Item Text");
  EXPECT_EQ(chart.ChartTitle(), "Chart Title");
  EXPECT_EQ(chart.ChartType(), TZtChartType::ztCBar);
  EXPECT_EQ(chart.ValueFormat(), "#0.0");
  EXPECT_EQ(chart.SeriesCount(), 0);
}

TEST(ScriptChart, NumbersGivePointsLabelledByPosition) {
  TZtChart chart;
  chart.SetChartTitle("Sales");
  chart.ztLoadDataFromJSONStr("[5, 7.5, 2]");
  ExpectPoints(chart, {{"1", 5}, {"2", 7.5}, {"3", 2}});
  const TUIPackChartSerie* series = chart.Series(0);
  EXPECT_EQ(series->LegendText, "Chart Item Text");
  EXPECT_EQ(series->Kind, TZtSeriesKind::skBar);
  EXPECT_TRUE(series->ValueLabelsVisible);
  EXPECT_EQ(chart.Title(), "Sales");

  // A second load replaces the earlier points instead of adding to them, and an empty array still
  // leaves one series, with no points.
  chart.ztLoadDataFromJSONStr("[]");
  ExpectPoints(chart, {});
  EXPECT_EQ(chart.Series(0)->LegendText, "Chart Item Text");
}

TEST(ScriptChart, ObjectsFindTheirValueMemberAndLabel) {
  TZtChart chart;
  // The blanks around the name must not matter: the labels below still come from the "name"
  // member.
  chart.SetXAxisText(" name ");
  chart.ztLoadDataFromJSONStr(
      R"({"data": [{"name": "A", "id": "x", "v": 3}, {"v": "4", "name": "B", "w": 9}]})");
  // The first item has "v" as its numeric member, so the second item gives 4, converted from the
  // text "4", and its "w" of 9 is ignored.
  ExpectPoints(chart, {{"A", 3}, {"B", 4}});

  // A named value member wins over "v", which comes first in the item. With the axis text empty
  // again, the label goes back to the position.
  chart.SetChartItemsValue("w");
  chart.SetXAxisText("");
  chart.ztLoadDataFromJSONStr(R"([{"v": 1, "w": "12.5"}])");
  ExpectPoints(chart, {{"1", 12.5}});
}

TEST(ScriptChart, JsonFailuresNameTheProblem) {
  struct Case {
    QString json;
    QString message;
  };
  // Item numbers in the messages count from 0, unlike the point labels, which count from 1. The
  // value member is settled by the first item, so {"w": 2} fails for lacking "v", and "3,5" fails
  // because a decimal comma is not accepted.
  const Case cases[] = {
      {"[1,", "ztLoadDataFromJSONStr: geçersiz JSON verisi."},
      {R"({"rows": []})", "ztLoadDataFromJSONStr: kök değer bir dizi veya data dizisi olmalıdır."},
      {R"("text")", "ztLoadDataFromJSONStr: kök değer bir dizi veya data dizisi olmalıdır."},
      {R"([{"name": "A"}])", "ztLoadDataFromJSONStr: sayısal değer alanı bulunamadı."},
      {R"([{"v": 1}, {"v": "3,5"}])", "ztLoadDataFromJSONStr: \"v\" alanı sayısal değil (öğe 1)."},
      {R"([{"v": 1}, {"w": 2}])", "ztLoadDataFromJSONStr: \"v\" alanı sayısal değil (öğe 1)."},
      {R"([1, true])", "ztLoadDataFromJSONStr: desteklenmeyen öğe türü (öğe 1)."},
  };
  for (const Case& c : cases) {
    TZtChart chart;
    EXPECT_EQ(MessageOf<EConvertError>([&] { chart.ztLoadDataFromJSONStr(c.json); }), c.message)
        << c.json.toStdString();
  }
  // The points before the failure stay.
  TZtChart chart;
  // Points are added while the items are read, so the 2 is already in the series when the null
  // raises.
  EXPECT_THROW(chart.ztLoadDataFromJSONStr(R"([2, null])"), EConvertError);
  ExpectPoints(chart, {{"1", 2}});
  EXPECT_EQ(chart.Title(), "Chart Title");
}

TEST(ScriptChart, ColourNamesAnyCaseAndUnknownAzure) {
  TZtChart chart;
  chart.ztLoadDataFromJSONStr(R"([{"v": 1, "color": "clred"}, {"v": 2, "color": "navy"},
                                  {"v": 3, "color": "CLPERU"}, {"v": 4}])");
  const auto& points = chart.Series(0)->Points;
  // Colours are alpha, red, green, blue from the high byte down. "navy" lacks the "cl" prefix and
  // counts as unknown, which gives azure, while an item with no colour member gets no colour at
  // all.
  EXPECT_EQ(points[0].Color, TAlphaColor(0xFFFF0000));
  EXPECT_EQ(points[1].Color, TAlphaColor(0xFFF0FFFF));
  EXPECT_EQ(points[2].Color, TAlphaColor(0xFFCD853F));
  EXPECT_FALSE(points[3].HasColor);
  EXPECT_EQ(chart.PointColor(0), TAlphaColor(0xFFFF0000));
}

TEST(ScriptChart, ChartTypeMovesTheLegend) {
  TZtChart chart;
  chart.ztLoadDataFromJSONStr("[1, 2]");
  EXPECT_TRUE(chart.LegendVisible());
  EXPECT_FALSE(chart.Series(0)->LegendVisible);
  // The new type reaches the series that is already loaded, without another load. The legend is
  // shown by either the chart or the series, not both.
  for (TZtChartType pieLike : {TZtChartType::ztCPie, TZtChartType::ztCSizedPie}) {
    chart.SetChartType(pieLike);
    EXPECT_FALSE(chart.LegendVisible());
    EXPECT_TRUE(chart.Series(0)->LegendVisible);
    // Comparing as integers relies on both enums giving the pie kinds the same ordinals.
    EXPECT_EQ(int(chart.Series(0)->Kind), int(pieLike));
  }
  chart.SetChartType(TZtChartType::ztCLine);
  EXPECT_TRUE(chart.LegendVisible());
  EXPECT_EQ(chart.Series(0)->Kind, TZtSeriesKind::skLine);
}

TEST(ScriptChart, DatasetTakesTheFirstNumericFieldAndSkipsNulls) {
  TMemTable table;
  table.FieldDefs().Add("NAME", TFieldType::ftString, 20);
  table.FieldDefs().Add("AMOUNT", TFieldType::ftCurrency, 0);
  table.FieldDefs().Add("color", TFieldType::ftString, 20);
  table.CreateDataSet();
  const std::vector<std::tuple<QString, std::optional<double>, QString>> rows{
      {"A", 3.5, "clBlue"}, {"B", std::nullopt, ""}, {"C", 4.0, ""}};
  for (const auto& [name, amount, color] : rows) {
    table.Append();
    table.Fields(0)->SetAsString(name);
    if (amount)
      table.Fields(1)->SetAsFloat(*amount);
    else
      table.Fields(1)->Clear();
    // Rows without a colour leave the field unset, which must end as a point with HasColor false.
    if (!color.isEmpty()) table.Fields(2)->SetAsString(color);
    table.Post();
  }

  TZtChart chart;
  // A blank item text makes the legend fall back to the name of the value field, "AMOUNT".
  chart.SetChartItemText("  ");
  chart.SetChartType(TZtChartType::ztCPie);
  chart.ztLoadDataFromDataset(&table);
  // Row B has a null amount and yields no point, but it still counts for the position, so C is
  // labelled "3" and not "2".
  ExpectPoints(chart, {{"1", 3.5}, {"3", 4}});
  EXPECT_EQ(chart.Series(0)->LegendText, "AMOUNT");
  EXPECT_EQ(chart.Series(0)->Kind, TZtSeriesKind::skPie);
  EXPECT_EQ(chart.Series(0)->Points[0].Color, TAlphaColor(0xFF0000FF));
  EXPECT_FALSE(chart.Series(0)->Points[1].HasColor);

  chart.SetXAxisText("NAME");
  chart.SetChartItemText("Total");
  chart.ztLoadDataFromDataset(&table);
  ExpectPoints(chart, {{"A", 3.5}, {"C", 4}});
  EXPECT_EQ(chart.Series(0)->LegendText, "Total");
}

TEST(ScriptChart, DatasetFailures) {
  TZtChart chart;
  TMemTable closed;
  const QString closedMessage = "ztLoadDataFromDataset: açık bir dataset gereklidir.";
  EXPECT_EQ(MessageOf<EArgumentException>([&] { chart.ztLoadDataFromDataset(nullptr); }),
            closedMessage);
  EXPECT_EQ(MessageOf<EArgumentException>([&] { chart.ztLoadDataFromDataset(&closed); }),
            closedMessage);
  // This table is open but has only a text field, so the failure is about the missing numeric
  // field and not about the dataset's state.
  TMemTable texts;
  texts.FieldDefs().Add("NAME", TFieldType::ftString, 20);
  texts.CreateDataSet();
  EXPECT_EQ(MessageOf<EArgumentException>([&] { chart.ztLoadDataFromDataset(&texts); }),
            "ztLoadDataFromDataset: sayısal değer alanı bulunamadı.");
}

TEST(ScriptChart, ScaleModeTakesOnlyItsThreeValues) {
  TZtChart chart;
  chart.SetInteractionScaleMode(2);
  EXPECT_EQ(chart.ScaleMode(), 2);
  EXPECT_EQ(MessageOf<EArgumentOutOfRangeException>([&] { chart.SetInteractionScaleMode(3); }),
            "SetInteractionScaleMode: geçersiz ölçekleme modu: 3");
  // The rejected 3 must leave the earlier mode in place.
  EXPECT_EQ(chart.ScaleMode(), 2);
}

TEST(ScriptChart, BarHeightsFollowTheValues) {
  TZtChart chart;
  chart.SetSize(300, 200);
  chart.ztLoadDataFromJSONStr("[10, 5, -2]");
  const TRectF plot = chart.PlotRect();
  const std::vector<TRectF> bars = chart.BarRects();
  ASSERT_EQ(bars.size(), 3u);
  // The largest value, 10, fills the plot height, so 5 gets half of it. The negative value gets a
  // bar of no height instead of one below the base line.
  EXPECT_FLOAT_EQ(bars[0].Height(), plot.Height());
  EXPECT_FLOAT_EQ(bars[1].Height(), plot.Height() / 2);
  EXPECT_FLOAT_EQ(bars[2].Height(), 0);
  for (const TRectF& bar : bars) EXPECT_FLOAT_EQ(bar.Bottom, plot.Bottom);
  EXPECT_LT(bars[0].Right, bars[1].Left);
  EXPECT_FLOAT_EQ(chart.LinePoints()[1].Y, plot.Bottom - plot.Height() / 2);
}

TEST(ScriptChart, PieAnglesShareTheCircle) {
  TZtChart chart;
  chart.ztLoadDataFromJSONStr("[1, 3]");
  chart.SetChartType(TZtChartType::ztCPie);
  std::vector<TZtPieSlice> slices = chart.PieSlices();
  ASSERT_EQ(slices.size(), 2u);
  // The values add up to 4, so 1 takes 360 * 1 / 4 = 90 degrees starting at -90, and 3 takes the
  // other 270 starting at 0.
  EXPECT_FLOAT_EQ(slices[0].StartAngle, -90);
  EXPECT_FLOAT_EQ(slices[0].SweepAngle, 90);
  EXPECT_FLOAT_EQ(slices[1].StartAngle, 0);
  EXPECT_FLOAT_EQ(slices[1].SweepAngle, 270);
  EXPECT_FLOAT_EQ(slices[0].RadiusFactor, 1);

  chart.SetChartType(TZtChartType::ztCSizedPie);
  // The slices are a copy, so they are fetched again after the type changes. The radius now
  // follows value / largest value, 1 / 3 and 3 / 3.
  slices = chart.PieSlices();
  EXPECT_FLOAT_EQ(slices[0].RadiusFactor, 1.0f / 3);
  EXPECT_FLOAT_EQ(slices[1].RadiusFactor, 1);
}

}  // namespace
}  // namespace zt
