#pragma once
// Shared by the glyph routine benchmarks: a run of drawing calls along the
// systems of an A4 page, into a 96-dpi bitmap at page zoom (z 0.32, note
// size 2 at page zoom 0.16) or into a 600-dpi PDF page (z 2, one page unit
// per dot), with the music fonts set for the output.

#include <benchmark/benchmark.h>

#include <functional>

#include "Zor_Lib/zor_SVG.h"
#include "layout/u_Spacing.h"
#include "platform/plat_Bitmap.h"
#include "platform/plat_Documents.h"
#include "layout/u_NoteFont.h"

namespace benchpages {

// draw (canvas, zoom, page width, page height): one iteration's calls.
using PageDraw = std::function<void(TZor_Canvas&, double, int, int)>;

inline void onBitmap96(benchmark::State& state, int calls, const PageDraw& draw)
{
    resetSpacingState();
    const double z = 0.32;
    plat::Bitmap bitmap(794, 1123);
    TBitmap_Canvas c(bitmap);
    InitNoteFontMetrics(43, 115, 96, z);
    for (auto _ : state)
        draw(c, z, bitmap.Width(), bitmap.Height());
    state.counters["calls"] = calls;
}

// A new page after every iteration, outside the timing.
inline void onPdf600(benchmark::State& state, const char* file, int calls, const PageDraw& draw)
{
    resetSpacingState();
    const double z = 2.0;
    plat::PdfDocument doc(file, 4961, 7016);
    if (!doc.BeginDoc()) {
        state.SkipWithError("cannot write the PDF file");
        return;
    }
    TPDF_Canvas c(doc);
    InitNoteFontMetrics(43, 115, plat::PdfDocument::Resolution, z);
    for (auto _ : state) {
        draw(c, z, 4961, 7016);
        state.PauseTiming();
        doc.NewPage();
        state.ResumeTiming();
    }
    (void)doc.EndDoc();
    state.counters["calls"] = calls;
}

} // namespace benchpages
