#pragma once
// Shared set-up of the system, page and hit tests: print tracks and
// placed bars built directly.

#include <memory>

#include "layout/u_BarInfoColl.h"
#include "layout/u_PrintTrack.h"
#include "tests/layout/layout_test_util.h"

// A print track of a song track with first 90, next 140, second 145, text
// 132 and chord 79.
inline std::unique_ptr<TPrintTrackObject> scoreTrack(int number, std::uint8_t kind)
{
    auto p = TPrintTrackObject::Create(90, 140, 145, 132, 79, kind);
    p->TrackNr = static_cast<std::uint8_t>(number);
    return p;
}

// Bars of 4/4 (384 ticks) of 400 units each from the tick, numbered from
// firstNumber; start room 40, lead room 20, end room 30.
inline std::unique_ptr<TBarInfoColl> scoreBars(int count, std::int32_t tick = 0, std::int32_t firstNumber = 1)
{
    auto c = std::make_unique<TBarInfoColl>(false);
    for (int i = 0; i < count; ++i) {
        auto b = spacedBar(4, 4, tick + 384 * i);
        b->BarNumber = firstNumber + i;
        b->X = 400 * i;
        b->TotalWidth = 400;
        b->StartRoom = 40;
        b->LeadRoom = 20;
        b->EndRoom = 30;
        c->Add(std::move(b));
    }
    return c;
}
