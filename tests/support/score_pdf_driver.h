#pragma once
// A score drawn page by page, as the page view will draw it, for the tests
// and the benchmarks: the song's main score layout is built, bound to a
// page view at zoom 1 and laid out system by system in flow mode; systems
// are stacked on A4 pages between the margins, "yToNextSys" apart; every
// page starts a new page of the output, resets the line state and draws
// its systems with DrawPageLine. No titles or page texts.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Zor_Lib/zor_SVG.h"
#include "layout/u_BarInfoColl.h"
#include "layout/u_PageLine.h"
#include "layout/u_PrintSection.h"
#include "layout/u_ScoreData.h"
#include "model/u_TapeO.h"
#include "render/u_NoteFont.h"
#include "render/u_ScoreBase.h"

namespace scoredraw {

inline constexpr int A4Width = 4961, A4Height = 7016;

struct TDrawnScore {
    int Pages = 0;
    int Systems = 0;
    // Per system: the page (0-based) and its top in page units.
    std::vector<std::pair<int, int>> Places;
};

// Lays the song out and draws it on canvas; newPage is called before every
// page but the first (the output's own page break). pixelsPerInch: the
// output's font resolution (600 for PDF, 96 for a screen bitmap); zoom:
// device units per page unit.
inline TDrawnScore drawScore(TTapeSong& song, TZor_Canvas& canvas, const std::function<void()>& newPage,
                             int pixelsPerInch = 600, double zoom = 1.0)
{
    TDrawnScore out;
    TScoreData* layout = song.BuildScoreLayout(false);
    if (!layout || layout->PrintTracks().Count() == 0)
        return out;
    TScoreBase view;
    view.BindSong(song, *layout, svk::Page, 0);
    view.PageWidth = A4Width;
    view.PageHeight = A4Height;
    view.PrepareLayout();
    view.Scale = layout->PrintSection->NotSize * zoom;
    // The note drawing takes its glyph zoom from Zoom: output units per
    // layout unit, as the staff lines take Scale.
    view.Zoom = view.Scale;
    InitNoteFontMetrics(43, 115, pixelsPerInch, view.Scale);
    TStateCanvas measure(1, 96, nullptr);
    view.SetCanvas(&measure);

    std::vector<std::unique_ptr<TPageLineObject>> systems;
    std::int32_t first = 1;
    while (first <= view.PrintedBarCount) {
        systems.push_back(std::make_unique<TPageLineObject>(first, 0, std::make_unique<TBarInfoColl>(false),
                                                            layout->PrintTracks(), nullptr, 0, 0, 600, 1.0));
        TPageLineObject& s = *systems.back();
        view.FillPageLine(canvas, first, view.PrintedBarCount, s, nullptr, 0, true, false);
        if (s.BarCount() == 0) {
            systems.pop_back();
            break;
        }
        first += s.BarCount();
    }

    const TPrintSectionData& section = *layout->PrintSection;
    const int top = section.SpaceTop;
    const int bottom = A4Height - section.SpaceBottom;
    int y = top;
    int page = 0;
    view.ResetLineState();
    for (auto& s : systems) {
        const int height = static_cast<int>(s->Height * view.Scale);
        if (y > top && y + height > bottom) {
            ++page;
            y = top;
            newPage();
            view.ResetLineState();
        }
        s->Top = y;
        view.DrawPageLine(canvas, static_cast<int>(layout->LM * zoom), nullptr, *s, false, false, y == top,
                          30000, 0);
        out.Places.emplace_back(page, y);
        y += height + section.yToNextSys;
        ++out.Systems;
    }
    out.Pages = systems.empty() ? 0 : page + 1;
    return out;
}

} // namespace scoredraw
