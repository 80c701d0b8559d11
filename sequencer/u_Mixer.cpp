/*
 * Turns pointer positions over the mixer strips into zone codes and into values from 0 to 127. It
 * is plain arithmetic without shared state: HitTest in the header reduces a window point to a
 * strip-relative one before it asks ZoneAt.
 */
#include "sequencer/u_Mixer.h"

#include <algorithm>
#include <array>

namespace mixer {

int VisibleStrips(int width) { return std::clamp(width / StripWidth, 0, TrackCount); }

int ClampOffset(int offset, int strips) { return std::clamp(offset, 0, std::max(0, TrackCount - strips)); }

namespace {
struct TZoneBox {
    int Left, Top, Right, Bottom;
};
// left, top, right, bottom; tops and bottoms measured up from the bottom.
constexpr std::array<TZoneBox, 14> Zones{{
    {1, 363, 35, 331},
    {8, 329, 34, 315},
    {1, 310, 35, 278},
    {8, 276, 34, 262},
    {1, 254, 35, 222},
    {8, 220, 34, 206},
    {6, 202, 33, 184},
    {6, 182, 33, 164},
    {6, 162, 33, 144},
    {6, 138, 33, 120},
    {6, 118, 33, 100},
    {6, 94, 35, 82},
    {4, 78, 18, 25},
    {4, 23, 35, 9},
}};
} // namespace

int ZoneAt(int stripX, int fromBottom)
{
    // The index plus one is the TZone code, so the rows must keep the order of the enum. The
    // comparisons are strict: a point on the edge of a box does not hit it.
    for (std::size_t i = 0; i < Zones.size(); ++i) {
        const TZoneBox& z = Zones[i];
        if (z.Left < stripX && stripX < z.Right && z.Bottom < fromBottom && fromBottom < z.Top)
            return static_cast<int>(i) + 1;
    }
    return NoZone;
}

int KnobValue(int x, int stripLeft) { return std::clamp(static_cast<int>((x - stripLeft) * 3.175), 0, 127); }

int FaderValue(int fromBottom) { return std::clamp(static_cast<int>((fromBottom - 32) * 3.175), 0, 127); }

int StepValue(int value, int step) { return std::clamp(value + step, 0, 127); }

int DecayedLevel(int level) { return level <= 20 ? 0 : level - 20; }

} // namespace mixer
