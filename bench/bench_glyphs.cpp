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
#include "layout/u_BarNotes.h"
#include "render/u_BeamGlyphs.h"
#include "layout/u_NoteFont.h"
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

using MixedCalls = void (*)(TZor_Canvas& c, double z, int pageWidth, int pageHeight);

// A mix of routine calls, iteration by iteration, on an A4 bitmap at 96 dpi
// and page zoom (note size 2 at page zoom 0.16), and on the pages of a PDF
// document at 600 dpi (note size 2, one page unit per dot).
void routinesOnBitmap96(benchmark::State& state, MixedCalls draw)
{
    benchpages::onBitmap96(state, kRoutineCalls, draw);
}

void routinesOnPdf600(benchmark::State& state, MixedCalls draw, const char* path)
{
    benchpages::onPdf600(state, path, kRoutineCalls, draw);
}

void BM_GlyphRoutinesBitmap96(benchmark::State& state) { routinesOnBitmap96(state, drawMixedGlyphs); }
BENCHMARK(BM_GlyphRoutinesBitmap96)->Unit(benchmark::kMillisecond);

void BM_GlyphRoutinesPdf600(benchmark::State& state)
{
    routinesOnPdf600(state, drawMixedGlyphs, "/tmp/bench_glyph_routines.pdf");
}
BENCHMARK(BM_GlyphRoutinesPdf600)->Unit(benchmark::kMillisecond);

// Stems, flags, beams and ledger lines as a page draws them: 10,000 mixed
// calls per iteration (unbeamed stems with flags up and down, beamed groups
// of four eighths, sixteenths or mixed thirty-seconds, ledger lines above
// and below, tablature stems and beams) along the systems of an A4 page.
void drawMixedStems(TZor_Canvas& c, double z, int pageWidth, int pageHeight)
{
    const int columns = std::max(1, static_cast<int>((pageWidth - 600 * z) / (60 * z)));
    const int systems = std::max(1, static_cast<int>((pageHeight - 300 * z) / (220 * z)));
    static const int kGroupSteps[3][4] = {{30, 32, 34, 36}, {40, 38, 37, 35}, {33, 33, 33, 33}};
    static const int kGroupCodes[3][4] = {{13, 13, 13, 13}, {19, 19, 19, 19}, {19, 22, 22, 19}};
    static const int kGroupConnections[3][4] = {{1, 3, 3, 5}, {7, 12, 12, 14}, {7, 16, 20, 14}};
    TLedgerRecord above = EmptyLedgerRecord, below = EmptyLedgerRecord;
    above[ledger::State] = below[ledger::State] = 1;
    above[ledger::Steps] = 42;
    below[ledger::Steps] = 26;
    for (int i = 0; i < kRoutineCalls; ++i) {
        const int column = i % columns, system = (i / columns) % systems;
        const int x = static_cast<int>((200 + 60 * column) * z), y = static_cast<int>((150 + 220 * system) * z);
        switch (i % 6) {
        case 0:
        case 1: {
            const int step = 29 + i % 11;
            TBeamGroupRecord r = EmptyBeamGroupRecord;
            r.NoteCount = 1;
            r.highStep(1) = r.lowStep(1) = step;
            r.x(1) = x;
            r.dir(1) = step < 34 ? 1 : 2;
            r.valueCode(1) = static_cast<std::uint8_t>(i % 4 == 0 ? 13 : (i % 4 == 1 ? 19 : 22));
            SetStemEnds(r, 1, y, 370, z, 70);
            DrawStemAndFlag(c, r, 1, false, plat::clBlack, z, z);
            break;
        }
        case 2: {
            const int g = (i / 6) % 3;
            TBeamGroupRecord r = EmptyBeamGroupRecord;
            r.NoteCount = 4;
            for (int p = 1; p <= 4; ++p) {
                r.highStep(p) = r.lowStep(p) = kGroupSteps[g][p - 1];
                r.x(p) = x + static_cast<int>((p - 1) * 40 * z);
                r.kind(p) = bgk::Note;
                r.valueCode(p) = static_cast<std::uint8_t>(kGroupCodes[g][p - 1]);
                r.connection(p) = static_cast<std::uint8_t>(kGroupConnections[g][p - 1]);
                r.ShortestCode = std::max<int>(r.ShortestCode, kGroupCodes[g][p - 1]);
            }
            AnalyseBeamGroup(r, 0, 9, 0, false, nullptr);
            DrawBeamsAndStems(c, y, r, 0, z, plat::clBlack, false, false, 5);
            break;
        }
        case 3: DrawLedgerLines(c, x, y, above, true, 0, z, plat::clBlack); break;
        case 4: DrawLedgerLines(c, x, y, below, false, 0, z, plat::clBlack); break;
        default: DrawTabStem(c, x, y, i % 12 == 5 ? 1 : 0, 1, 6, i % 24 == 5 ? 19 : 13, true, z, plat::clBlack); break;
        }
    }
}

void BM_StemBeamRoutinesBitmap96(benchmark::State& state) { routinesOnBitmap96(state, drawMixedStems); }
BENCHMARK(BM_StemBeamRoutinesBitmap96)->Unit(benchmark::kMillisecond);

void BM_StemBeamRoutinesPdf600(benchmark::State& state)
{
    routinesOnPdf600(state, drawMixedStems, "/tmp/bench_stem_beam_routines.pdf");
}
BENCHMARK(BM_StemBeamRoutinesPdf600)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return benchpages::runOffscreen(argc, argv); }
