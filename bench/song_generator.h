#pragma once
// The generated song of the benchmarks: 64 tracks, 6,400 four-bar parts and
// 1,000,000 events, the size of song the files, the engine binding and the
// main window are measured on.
#include <cstdint>
#include <memory>

#include "model/u_Part.h"
#include "model/u_TapeO.h"
#include "model/u_TrackHeader.h"

namespace {

constexpr int PartsPerTrack = 100;
constexpr int BarsPerPart = 4;
constexpr std::int64_t TotalEvents = 1000000;

// 64 tracks of 100 four-bar parts; the parts hold notes (two events each)
// and controllers so that the song holds 1,000,000 events (or as many parts
// and events as asked).
std::unique_ptr<TTapeSong> makeSong(int partsPerTrack = PartsPerTrack, std::int64_t totalEvents = TotalEvents)
{
    auto s = std::make_unique<TTapeSong>("bench.tsn");
    const int partCount = SongTrackCount * partsPerTrack;
    const std::int64_t perPart = totalEvents / partCount; // 156
    const std::int32_t partLength = BarsPerPart * 384;
    for (int n = 1; n <= SongTrackCount; ++n) {
        TTrackHeader& t = s->Track(n);
        t.Setup("T", 2, static_cast<std::uint8_t>(n % 16), 0, 100, 0, nullptr, true);
        for (int k = 0; k < partsPerTrack; ++k) {
            int index = 0;
            TPart* p = t.AddPart("p", k * partLength, (k + 1) * partLength - 1, 2, BarsPerPart, k * BarsPerPart, index);
            const std::int64_t extra = (n == 1 && k == 0) ? totalEvents - perPart * partCount : 0;
            const std::int64_t events = perPart + extra;
            std::int64_t made = 0;
            for (std::int32_t tick = 0; made + 2 <= events; tick += 8) {
                const auto key = static_cast<std::uint8_t>(48 + (tick / 8) % 24);
                p->NoteList.AddMsg(tick % partLength, 144, key, 100);
                p->NoteList.AddMsg(tick % partLength + 6, 128, key, 0);
                made += 2;
            }
            for (std::int32_t tick = 1; made < events; tick += 16, ++made)
                p->CtrlList.AddMsg(tick % partLength, 176, static_cast<std::uint8_t>(made % 2 ? 10 : 7),
                                   static_cast<std::uint8_t>(made % 128));
        }
    }
    return s;
}

} // namespace
