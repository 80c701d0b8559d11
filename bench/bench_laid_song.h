#pragma once
// Shared by the notation view benchmarks: a generated song (song_generator.h)
// bound to a page view over its score layout (register 0), laid out into
// systems in flow mode from printed bar 1 to the end.

#include <algorithm>
#include <memory>
#include <vector>

#include "Zor_Lib/zor_SVG.h"
#include "bench/song_generator.h"
#include "layout/u_BarInfoColl.h"
#include "layout/u_PageLine.h"
#include "layout/u_ScoreData.h"
#include "layout/u_Spacing.h"
#include "model/u_Part.h"
#include "song/u_TapeO.h"
#include "render/u_ScoreBase.h"

namespace benchpages {

struct LaidSong {
    std::unique_ptr<TTapeSong> Song;
    TScoreData* Layout = nullptr;
    TStateCanvas Canvas{1, 96, nullptr};
    TScoreBase View;
    std::vector<std::unique_ptr<TPageLineObject>> Systems;

    // prepare runs on the score layout before the view binds it.
    template <class Prepare>
    LaidSong(std::unique_ptr<TTapeSong> song, Prepare prepare)
        : Song(std::move(song))
        , Layout(Song->GetScoreData(0))
    {
        prepare(*Layout);
        View.BindSong(*Song, *Layout, svk::Page, 0);
        View.PrepareLayout();
    }
    explicit LaidSong(std::unique_ptr<TTapeSong> song) : LaidSong(std::move(song), [](TScoreData&) {}) {}

    void layOut()
    {
        Systems.clear();
        // One layout over all systems: the song does not change meanwhile.
        const TScoreBase::TLayoutCall layout(View);
        std::int32_t first = 1;
        while (first <= View.PrintedBarCount) {
            Systems.push_back(std::make_unique<TPageLineObject>(first, 0, std::make_unique<TBarInfoColl>(false),
                                                                Layout->PrintTracks(), nullptr, 0, 0, 600, 1.0));
            View.FillPageLine(Canvas, first, View.PrintedBarCount, *Systems.back(), nullptr, 0, true, false);
            first += std::max(Systems.back()->BarCount(), 1);
        }
    }
};

} // namespace benchpages
