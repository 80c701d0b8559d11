#pragma once
// The geometry of the mixer strips (sequencer/k_Mixer), free of Qt: how many
// strips a width shows, the first track offset kept in range, the hit zones
// of a strip and the values a knob or the fader takes from the pointer.

#include <cstdint>

namespace mixer {

inline constexpr int StripWidth = 40, TrackCount = 64;

// Zones of a strip, in the order they are tried.
enum TZone : int {
    NoZone = -1,
    ChorusKnob = 1,
    ChorusValue = 2,
    ReverbKnob = 3,
    ReverbValue = 4,
    PanKnob = 5,
    PanValue = 6,
    BoostButton = 7,
    MuteButton = 8,
    SoloButton = 9,
    InstrumentButton = 10,
    ChannelButton = 11,
    VolumeBox = 12,
    Fader = 13,
    OnSwitch = 14,
};

// Visible strips for a window width: width div 40, at most 64.
[[nodiscard]] int VisibleStrips(int width);
// The first track offset kept within 0 and 64 minus the strip count.
[[nodiscard]] int ClampOffset(int offset, int strips);

struct THit {
    int Zone = NoZone;
    int Strip = -1; // 1 to the strip count
    int Track = -1; // strip plus offset, 1 to 64
};
// The zone under x, y in a window of the height; unusedTrack tells whether
// a track is unused (a point over an unused track other than track 1 hits
// nothing).
template <class Unused>
[[nodiscard]] THit HitTest(int x, int y, int height, int offset, Unused unusedTrack);
// The zone of a strip-relative x (0 to 39) and a height above the bottom.
[[nodiscard]] int ZoneAt(int stripX, int fromBottom);

// Knob value from x in the window and the strip's left edge; fader value
// from the height above the bottom; both 0 to 127.
[[nodiscard]] int KnobValue(int x, int stripLeft);
[[nodiscard]] int FaderValue(int fromBottom);
// A value stepped and kept within 0 to 127.
[[nodiscard]] int StepValue(int value, int step);
// The level a meter keeps after one decay step.
[[nodiscard]] int DecayedLevel(int level);

template <class Unused>
THit HitTest(int x, int y, int height, int offset, Unused unusedTrack)
{
    if (x < 0)
        x = 0;
    int fromBottom = height - y;
    if (fromBottom < 0)
        fromBottom = 0;
    THit h;
    const int strip = x / StripWidth + 1;
    const int track = strip + offset;
    if (track < 1 || track > TrackCount)
        return h;
    if (track != 1 && unusedTrack(track))
        return h;
    h.Zone = ZoneAt(x % StripWidth, fromBottom);
    if (h.Zone != NoZone)
        h.Strip = strip, h.Track = track;
    return h;
}

} // namespace mixer
