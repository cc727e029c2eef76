// What hostile replies make the views lay out: a 1 MB message without a space on a word-wrapped
// label, painted once, and the project list with 5,000 and 100,000 projects (built, laid out and
// painted).
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"
#include "shell/AppsView.h"
#include "shell/ProjectService.h"

#include <benchmark/benchmark.h>
#include <QApplication>

#include <cstdlib>
#include <memory>

namespace {

using namespace zt;

// The form and label are rebuilt in each iteration, so no layout from an earlier turn can be
// reused and the full wrapping cost is measured.
void BM_PaintUnbrokenMessage1MB(benchmark::State& state) {
  const QString message(1024 * 1024, u'x');
  for (auto _ : state) {
    TForm form(nullptr);
    form.SetClientSize(400, 300);
    // The form is passed as owner, so there is no delete here; the parent, set separately, is what
    // places the label on the form.
    auto* label = new TLabel(&form);
    label->SetParent(&form);
    label->SetBounds(10, 10, 380, 280);
    label->SetWordWrap(true);
    label->SetText(message);
    QImage image = form.RenderToImage();
    benchmark::DoNotOptimize(image.bits());
  }
}
BENCHMARK(BM_PaintUnbrokenMessage1MB)->Unit(benchmark::kMillisecond);

// Names and project GUIDs are unique, while one firm holds the whole list. Every seventh project
// from 0 on is a favorite, 715 of 5,000, so the view gets both kinds.
std::vector<TMemberProject> Projects(int count) {
  std::vector<TMemberProject> projects;
  projects.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    TMemberProject p;
    p.ProjectName = QStringLiteral("Project %1").arg(i);
    p.ProjectGuid = QStringLiteral("GUID-%1").arg(i);
    p.FirmGuid = QStringLiteral("FIRM");
    p.Favorite = i % 7 == 0;
    projects.push_back(p);
  }
  return projects;
}

// The list is generated once, outside the loop; building the form and view, handing over the
// projects and painting are timed.
void BM_ShowProjectList(benchmark::State& state) {
  const std::vector<TMemberProject> projects = Projects(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    TForm form(nullptr);
    form.SetClientSize(1300, 760);
    auto* view = new TAppsView(&form);
    view->SetParent(&form);
    view->SetProjects(projects);
    QImage image = form.RenderToImage();
    benchmark::DoNotOptimize(image.bits());
  }
}
BENCHMARK(BM_ShowProjectList)->Arg(5000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The last argument 0 keeps a value already set in the environment, so a real display can still
  // be chosen. It must run before QApplication, which picks its platform plugin when constructed.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
