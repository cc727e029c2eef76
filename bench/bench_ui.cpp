// Building a 500-control form and painting it the first time.
#include "platform/ui/Form.h"
#include "platform/ui/Shapes.h"
#include "platform/ui/Text.h"

#include <benchmark/benchmark.h>
#include <QApplication>

#include <cstdlib>

namespace {

using namespace zt;

// 50 rows of a card with a label and eight small shapes: 500 controls in all.
TForm* BuildForm() {
  auto* form = new TForm(nullptr);
  form->SetClientSize(800, 600);
  form->BeginUpdate();
  for (int row = 0; row < 50; ++row) {
    auto* card = new TRectangle(form);
    card->SetParent(form);
    // Fifty cards of height 40 take 2000, against a client height of 600, so the rows run past the
    // bottom edge.
    card->SetAlign(TAlignLayout::Top);
    card->SetHeight(40);
    card->SetXRadius(8);
    card->SetYRadius(8);
    auto* label = new TText(form);
    label->SetParent(card);
    label->SetAlign(TAlignLayout::Left);
    label->SetWidth(200);
    label->SetText(QStringLiteral("Row %1 with some text").arg(row));
    for (int i = 0; i < 8; ++i) {
      auto* dot = new TCircle(form);
      dot->SetParent(card);
      // The dots start at x = 220, 20 clear of the label, and step by 40; the last spans 500 to
      // 530.
      dot->SetBounds(220 + i * 40.0f, 5, 30, 30);
    }
  }
  form->EndUpdate();
  return form;
}

void BM_BuildForm500(benchmark::State& state) {
  for (auto _ : state) {
    // The form is destroyed at the end of each pass, so its teardown is timed too.
    std::unique_ptr<TForm> form(BuildForm());
    benchmark::DoNotOptimize(form.get());
  }
}
BENCHMARK(BM_BuildForm500)->Unit(benchmark::kMillisecond);

void BM_BuildAndFirstPaint500(benchmark::State& state) {
  for (auto _ : state) {
    std::unique_ptr<TForm> form(BuildForm());
    // A new form each pass keeps this a first paint; the time beyond BM_BuildForm500 is roughly
    // the painting.
    QImage image = form->RenderToImage();
    benchmark::DoNotOptimize(image.bits());
  }
}
BENCHMARK(BM_BuildAndFirstPaint500)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Must come before QApplication, which picks its platform while being constructed; the final 0
  // keeps a value already set.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
