// The glyph routines of what stands beside heads and stems, as a page draws
// them: 10,000 mixed calls per iteration (articulations, tremolos, fret
// numbers, short ties, slurs, tuplet brackets) along the systems of an A4
// page, into a 96-dpi bitmap at page zoom (z 0.32) and into a 600-dpi PDF
// page (z 2). The bitmap run is repeated for each routine alone (argument
// 0 articulations, 1 tremolo bars, 2 fret numbers with a grace number, 3
// short ties, 4 slurs, 5 tuplet brackets; -1 the mix).
#include <benchmark/benchmark.h>

#include <algorithm>

#include "bench/bench_glyph_pages.h"
#include "bench/bench_offscreen.h"
#include "model/u_NotenAttribute.h"
#include "layout/u_BarNotes.h"
#include "render/u_BeamGlyphs.h"
#include "render/u_MarkGlyphs.h"
#include "layout/u_NoteFont.h"

namespace {

constexpr int kRoutineCalls = 10000;

void drawMixedMarks(TZor_Canvas& c, double z, int pageWidth, int pageHeight, int only)
{
    TNotenAttribut attr;
    attr.Vor = 10;
    TNoteItem item(64, 0, 0, 0, 8, 1, 0, 0);
    item.NoteAttr = &attr;
    TBogenAttribut stored;
    const auto bow = TRuntimeBogen::CreateFrom(stored);
    TBowControlPoints points{};
    TBeamGroupRecord r = EmptyBeamGroupRecord;
    r.NoteCount = 3;
    const int columns = std::max(1, static_cast<int>((pageWidth - 600 * z) / (40 * z)));
    const int systems = std::max(1, static_cast<int>((pageHeight - 300 * z) / (220 * z)));
    for (int i = 0; i < kRoutineCalls; ++i) {
        const int column = i % columns, system = (i / columns) % systems;
        const int x = static_cast<int>((200 + 40 * column) * z), y = static_cast<int>((150 + 220 * system) * z);
        for (int p = 1; p <= 3; ++p) {
            r.x(p) = x + static_cast<int>(60 * (p - 1) * z);
            r.kind(p) = bgk::Note;
            r.highStep(p) = r.lowStep(p) = 30 + (i + p) % 9;
            r.dir(p) = static_cast<std::uint8_t>(1 + i % 2);
            SetStemEnds(r, p, y, 370, z, 70);
        }
        switch (only >= 0 ? only : i % 6) {
        case 0: DrawArticulation(c, y, r, 1, false, 1 + i % 17, 0, plat::clBlack, z, false); break;
        case 1: DrawArticulation(c, y, r, 2, false, 18 + i % 5, 0, plat::clBlack, z, false); break;
        case 2: {
            int width = 0, harmonic = 0;
            DrawTabNote(c, x, y, i % 24, i % 6, 5, 8, z, width, harmonic, item, "Arial", 24, plat::clBlack, 0);
            break;
        }
        case 3: {
            TShortTieRecord tie;
            tie.Side = static_cast<std::uint8_t>(i % 2);
            tie.X = x;
            DrawShortTie(c, tie, y, x + static_cast<int>(80 * z), 33, 1 + i % 2, 0, false, z, plat::clBlack, false,
                         false, 0, false);
            break;
        }
        case 4:
            bow->StartX = x;
            bow->StartY = y;
            bow->StartValue = 32;
            bow->Side = static_cast<std::uint8_t>(1 + i % 2);
            bow->EndX = x + static_cast<int>(300 * z);
            bow->EndY = y;
            bow->EndValue = 35;
            bow->RunValue1 = 1 + i % 2;
            DrawBowFromLayout(c, *bow, 0, z, z, plat::clBlack, false, points);
            break;
        default: DrawTupletBracket(c, y, y + static_cast<int>(80 * z), r, 1, 3, false, 0, z, "Times New Roman", 0);
        }
    }
}

void BM_MarkRoutinesBitmap96(benchmark::State& state)
{
    const int only = static_cast<int>(state.range(0));
    benchpages::onBitmap96(state, kRoutineCalls,
                           [only](TZor_Canvas& c, double z, int w, int h) { drawMixedMarks(c, z, w, h, only); });
}
BENCHMARK(BM_MarkRoutinesBitmap96)->DenseRange(-1, 5)->Unit(benchmark::kMillisecond);

void BM_MarkRoutinesPdf600(benchmark::State& state)
{
    benchpages::onPdf600(state, "/tmp/bench_mark_routines.pdf", kRoutineCalls,
                         [](TZor_Canvas& c, double z, int w, int h) { drawMixedMarks(c, z, w, h, -1); });
}
BENCHMARK(BM_MarkRoutinesPdf600)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return benchpages::runOffscreen(argc, argv); }
