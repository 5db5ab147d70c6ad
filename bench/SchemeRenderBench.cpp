#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "bench/SchemeFixture.h"
#include "scheme/render/GifWriter.h"
#include "scheme/render/SchemeFrame.h"
#include "scheme/render/SchemePainter.h"
#include "scheme/render/SchemePictures.h"

namespace zrx {
namespace {

// One frame as the window paints it at 800 × 800: the plan already scaled to the canvas
// (the window keeps it so), then 1,000 trajectories of 76 points.
void BM_SchemeFrame800(benchmark::State& state) {
  TProject project;
  bench::FillScheme(project, 250, 4);
  QImage plan(2000, 2000, QImage::Format_RGB32);
  plan.fill(Qt::darkGray);
  scheme::TSchemeCanvas canvas(project.Scheme());
  scheme::UseLabelFont(canvas);
  canvas.SetSide(800);
  const QImage scaled = plan.scaled(800, 800, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  QImage frame(800, 800, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter p(&frame);
    scheme::TSchemePainter(canvas).Paint(p, scaled);
  }
}
BENCHMARK(BM_SchemeFrame800)->Unit(benchmark::kMillisecond);

// The same scheme as the window paints it while one trajectory is moved by the keys: the
// layer under the selected object is kept, only the selected one is drawn again.
void BM_SchemeFrame800Moving(benchmark::State& state) {
  TProject project;
  bench::FillScheme(project, 250, 4);
  scheme::TSchemeCanvas canvas(project.Scheme());
  scheme::UseLabelFont(canvas);
  canvas.SetSide(800);
  QImage scaled(800, 800, QImage::Format_RGB32);
  scaled.fill(Qt::darkGray);
  canvas.Select(project.Scheme().Object(0, 0));
  QImage frame(800, 800, QImage::Format_ARGB32_Premultiplied);
  scheme::TSchemeFrame painter;
  int step = 0;
  for (auto _ : state) {
    canvas.KeyDown(++step % 2 ? scheme::TCanvasKey::Right : scheme::TCanvasKey::Left, {});
    QPainter p(&frame);
    painter.Paint(p, canvas, scaled);
  }
  state.counters["layer redraws"] = painter.LayerRedraws();
}
BENCHMARK(BM_SchemeFrame800Moving)->Unit(benchmark::kMillisecond);

// The report's plan picture of a project of 32 directions with its GIF.
void BM_SchemeReportPicture(benchmark::State& state) {
  TProject project;
  bench::FillScheme(project, 32, 2);
  for (auto _ : state) benchmark::DoNotOptimize(scheme::EncodeGif(scheme::RenderScheme(project, nullptr, 200)));
}
BENCHMARK(BM_SchemeReportPicture)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zrx

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
