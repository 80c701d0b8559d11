#pragma once
// The bars of one page line, left to right: each a TBarInfoObject that the
// line filling adds, measures and places one at a time, then justifies to
// the line width (or, when a line keeps its layout, re-places at the widths
// it had). The list also answers which bar lies at a tick or a position and
// draws the bar frames of the page and line views.
//
// Lines hold a handful of bars, so the bar lookups walk the list; the
// column lookups inside a bar are the binary searches of TBarInfoObject.

#include <cstdint>

#include "Zor_Lib/Zor_tool.h"
#include "layout/u_BarInfo.h"

namespace plat {
class Canvas;
}

class TBarInfoColl : public TZorList<TBarInfoObject> {
public:
    explicit TBarInfoColl(bool linear);

    // Creates the bar layout, sets it up with the line's Linear and no clef,
    // and appends it.
    TBarInfoObject* AddBar(std::int32_t printedNr, std::int32_t barNumber, std::int32_t nextBarNumber,
                           std::int32_t prevBarNumber, bool showMeter, std::uint16_t meter, bool showKey,
                           bool endChange, std::int32_t startTick, std::int32_t startRoom, std::int32_t endRoom,
                           bool givenRooms, std::int32_t grouping, std::int32_t endChangeRoom);
    void PlaceBars(std::int32_t x);
    // Places bar i (1-based) after bar i-1 and sets its screen rectangle; a
    // bar followed by another draws no courtesy signature, so bar i-1 loses
    // its EndChangeRoom. right and moved are 0 when i is beyond the list.
    void PlaceBar(int i, std::int32_t left, std::int32_t top, std::int32_t bottom, double zoom, std::int32_t& right,
                  std::int32_t& moved);
    void AlignFoldedBars();
    // The last unfolded bar ends exactly at lineWidth.
    void JustifyLine(std::int32_t lineWidth, std::int32_t left, double zoom, std::int32_t bottom, std::int32_t top);
    void KeepBarWidths();
    void ResetSpacing();

    [[nodiscard]] std::int32_t FirstBarNumber() const;
    [[nodiscard]] std::int32_t LastBarNumber() const;
    [[nodiscard]] std::int32_t LastBarRight() const;
    // 0 first, 1 last (also for a line of one bar), 2 in between, 3 not here.
    [[nodiscard]] int GetBarPosition(std::int32_t bar) const;
    [[nodiscard]] TBarInfoObject* FindBarAtX(std::int32_t x) const;
    [[nodiscard]] TBarInfoObject* FindBarAtTick(std::int32_t tick) const;
    // A tick in no bar: the end of the latest bar that starts before it, 0
    // when it lies before every bar. May raise a bar's BarLength, as
    // TBarInfoObject::TickToX does.
    std::int32_t TickToX(std::int32_t tick);

    void DrawBarFrames(plat::Canvas& canvas, std::int32_t dx, double zoom, std::int32_t dy, std::int32_t yOffset) const;
    void DrawBarFramesInLine(plat::Canvas& canvas, std::int32_t dx, double zoom, std::int32_t dy,
                             std::int32_t yOffset) const;

    bool Linear = false;
};
