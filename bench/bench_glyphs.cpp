// One music glyph as the notation draws it: the font setting applied for
// the zoom, the mapping of the original character to its Bravura glyph
// (lookup, placement by scale and offset) and the drawing, on a 600-dpi
// A4 page image (printer resolution), drawn along the systems of the page,
// and on the recording canvas of the tests. Reports the time per glyph.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include <QGuiApplication>
#include <QImage>

#include "Zor_Lib/zor_SVG.h"
#include "platform/plat_Fonts.h"
#include "platform/plat_PainterCanvas.h"
#include "render/u_NoteFont.h"

namespace {

// Heads, rests, flags and a clef: the signs a page line draws most.
constexpr const char* kSigns[] = {"E", "D", "^", "_", "d", "G", "F", "c", "="};
constexpr int kSignCount = sizeof(kSigns) / sizeof(kSigns[0]);

void drawGlyphs(benchmark::State& state, TZor_Canvas& c, TRecord_Canvas* log, int systems)
{
    InitNoteFontMetrics(43, 115, 600, 2.0);   // page zoom at 600 dpi, note size 2
    c.ApplyFontSetting(MusicFontSetting);
    c.SetTextAlign(24);
    c.SetBkMode(1);
    int i = 0;
    for (auto _ : state) {
        // Left to right along the systems of a page, as a page line is drawn:
        // each sign on its staff position, a new system every 120 signs.
        const int x = 200 + (i % 120) * 37, y = 400 + ((i / 120) % systems) * 220 + (i * 7) % 80;
        c.TextOut(x, y, kSigns[i % kSignCount]);
        if (log && (i & 4095) == 4095)
            log->Clear();
        ++i;
    }
    state.counters["time_per_glyph"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A whole A4 page at 600 dpi (30 systems); and one system of it, whose
// lines stay in the processor's caches.
void glyphsOnImage(benchmark::State& state, int height, int systems)
{
    QImage image(4960, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    plat::PainterCanvas canvas(&image, 600, true);
    TPrinter_Canvas c(canvas);
    drawGlyphs(state, c, nullptr, systems);
}
void BM_MappedGlyphOnImage600(benchmark::State& state) { glyphsOnImage(state, 7016, 30); }
void BM_MappedGlyphOnImage600OneSystem(benchmark::State& state) { glyphsOnImage(state, 800, 1); }
BENCHMARK(BM_MappedGlyphOnImage600);
BENCHMARK(BM_MappedGlyphOnImage600OneSystem);

void BM_MappedGlyphOnRecordingCanvas(benchmark::State& state)
{
    plat::QtTextMeasurer measurer;
    TRecord_Canvas c(3, 600, &measurer);
    drawGlyphs(state, c, &c, 30);
}
BENCHMARK(BM_MappedGlyphOnRecordingCanvas);

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
