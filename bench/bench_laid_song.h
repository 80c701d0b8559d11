#pragma once
// Shared by the notation view benchmarks: a generated song of one part,
// and a song bound to a page view over its score layout (register 0),
// laid out into systems in flow mode from printed bar 1 to the end.

#include <algorithm>
#include <memory>
#include <vector>

#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/zor_SVG.h"
#include "layout/u_BarInfoColl.h"
#include "layout/u_PageLine.h"
#include "layout/u_ScoreData.h"
#include "layout/u_Spacing.h"
#include "model/u_Part.h"
#include "model/u_TapeO.h"
#include "render/u_ScoreBase.h"

namespace benchpages {

// A new song at 96 ticks per quarter (note durations and spacing preset 1
// loaded) with one part over bars 1 to bars on track 2 of the staff kind,
// shown in the score.
inline std::unique_ptr<TTapeSong> songWithOnePart(const char* file, const char* trackName, int bars,
                                                  std::uint8_t kind, TPart*& part)
{
    TickerRes.SetResolution(96);
    InitNoteDurations();
    setSpacingPreset(1);
    auto s = std::make_unique<TTapeSong>(file);
    TTrackHeader& t = s->Track(2);
    t.Setup(trackName, 2, 0, 0, 100, 0, nullptr, true);
    t.KeyTyp = kind;
    t.ShowInMainScore = true;
    int index = 0;
    part = t.AddPart("p", 0, s->TaktArtList->BarToTick(bars + 1) - 1, 2, bars, 0, index);
    return s;
}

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
