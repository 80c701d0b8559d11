// One music glyph as the notation draws it: the font setting applied for
// the zoom, the mapping of the original character to its Bravura glyph
// (lookup, placement by scale and offset) and the drawing, on a 600-dpi
// A4 page image (printer resolution), drawn along the systems of the page,
// and on the recording canvas of the tests. Reports the time per glyph.
#include <benchmark/benchmark.h>

#include <algorithm>

#include <QImage>

#include "Zor_Lib/zor_SVG.h"
#include "bench/bench_glyph_pages.h"
#include "bench/bench_offscreen.h"
#include "layout/u_Spacing.h"
#include "platform/plat_Bitmap.h"
#include "platform/plat_Documents.h"
#include "platform/plat_Fonts.h"
#include "platform/plat_PainterCanvas.h"
#include "render/u_BarNotes.h"
#include "render/u_NoteFont.h"
#include "render/u_NoteGlyphs.h"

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

// The glyph routines as a page draws them: 10,000 mixed calls per
// iteration (heads with accidentals and dots, rests, clefs, key
// signatures) along the systems of an A4 page, into a 96-dpi bitmap at page
// zoom (z 0.32) and into a 600-dpi PDF page (z 2).
constexpr int kRoutineCalls = 10000;

void drawMixedGlyphs(TZor_Canvas& c, double z, int pageWidth, int pageHeight)
{
    TNoteItem sharp(61, 0, 0, 0, 6, 0, 1, 0), flat(58, 0, 0, 0, 8, 0, 2, 0), plain(60, 0, 0, 0, 13, 0, 0, 0),
        natural(65, 0, 0, 0, 3, 0, 3, 0);
    TNoteItem* heads[] = {&sharp, &flat, &plain, &natural};
    const int columns = std::max(1, static_cast<int>((pageWidth - 400 * z) / (40 * z)));
    const int systems = std::max(1, static_cast<int>((pageHeight - 300 * z) / (220 * z)));
    for (int i = 0; i < kRoutineCalls; ++i) {
        const int column = i % columns, system = (i / columns) % systems;
        const int x = static_cast<int>((200 + 40 * column) * z), y = static_cast<int>((150 + 220 * system) * z);
        switch (i % 8) {
        case 0: case 2: case 4: case 6: {
            TNoteItem& h = *heads[(i / 2) % 4];
            h.Step = static_cast<std::uint8_t>(29 + i % 11);
            DrawNoteHead(c, x, y, 0, false, false, z, false, false, nullptr, nullptr, plat::clBlack, 1, 0, h.ValueCode,
                         h);
            break;
        }
        case 1: DrawRest(c, x, y, 8, x + static_cast<int>(40 * z), plat::clBlack, 0, 0, 0, z, false, false); break;
        case 3: DrawRest(c, x, y, 13, x + static_cast<int>(40 * z), plat::clBlack, 0, 0, 0, z, false, false); break;
        case 5: DrawClef(c, x, y, true, i % 16 == 5 ? 2 : 0, false, 1, 0, false, 80, z, plat::clBlack, false); break;
        default: DrawKeySignature(c, x, y, i % 16 == 7 ? 11 : 10, 0, z, plat::clBlack, false); break;
        }
    }
}

void BM_GlyphRoutinesBitmap96(benchmark::State& state)
{
    benchpages::onBitmap96(state, kRoutineCalls, drawMixedGlyphs);
}
BENCHMARK(BM_GlyphRoutinesBitmap96)->Unit(benchmark::kMillisecond);

void BM_GlyphRoutinesPdf600(benchmark::State& state)
{
    benchpages::onPdf600(state, "/tmp/bench_glyph_routines.pdf", kRoutineCalls, drawMixedGlyphs);
}
BENCHMARK(BM_GlyphRoutinesPdf600)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return benchpages::runOffscreen(argc, argv); }
