#pragma once
// The arithmetic of the controller editor (TGraficCtrlForm,
// sequencer/F_GraficCtrl) without the interface toolkit: velocity mappings
// of the scrollers and of the velocity compressor, the turning of a line
// drawn in a lane into velocities or controller events, and the generated
// pitch-bend curves, trills and fades. Every function only computes: the
// form hands the results up through the part editor container as one edit.
//
// Ticks are relative to the part's start. Generated events are TCtrlMsg
// with mode 1 (new); a pitch-bend value v (-8192 .. 8191) is stored as
// v + 8192, data 1 the low seven bits, data 2 the high seven bits.
//
// Sources:
//   u_GraficCtrl.cpp        velocity mappings, drawn lines
//   u_GraficCtrl_funcs.cpp  bend curves, trills, fades

#include <cstdint>
#include <functional>
#include <vector>

#include "model/u_MidiMsg.h"

namespace grafic {

// Channel-message statuses of the lanes, and the notation view's code.
inline constexpr int Velocity = 144, KeyPressure = 160, Controller = 176, ChannelPressure = 208, PitchBend = 224,
                     Notation = 243;

// ---------------------------------------------------------------- velocities

// The delta scroller: v raised (p > 0) or lowered (p < 0) by trunc(v * |p| /
// 100), kept within 1 and 127.
[[nodiscard]] int DeltaVelocity(int v, int percent);

// Types of the velocity compressor.
inline constexpr int Compress = 0, Decompress = 1, Shift = 2;
// The compressor's bounds: lo and hi of the two scrollers (hi is the shift
// amount for Shift), lowest and highest the velocities of the chosen notes.
struct TCompressorBounds {
    int Type = Compress;
    int Lo = 1, Hi = 127;
    int Lowest = 1, Highest = 127;
};
// The new velocity of one note (halves rounded to the even neighbour;
// 128 and above give 127, 0 and below give 1). Decompressing notes that all
// share one velocity leaves each note its velocity: the spread to stretch
// is empty.
[[nodiscard]] int CompressVelocity(int v, const TCompressorBounds& bounds);
// The lowest and highest velocity of the list; false for an empty list.
bool VelocitySpread(const TNoteMsgList& notes, int& lowest, int& highest);
// Maps every note of the list; true when any velocity changed.
bool CompressNotes(TNoteMsgList& notes, TCompressorBounds bounds);

// ---------------------------------------------------------------- drawn lines

// A point the lane recorded: x in lane pixels, y in value pixels.
struct TLanePoint {
    int X = 0, Y = 0;
};
// How a lane's points map: tick = StartTick - PartStart + round(x *
// TicksPerPixel); value = round(y / Scale). PartLength bounds the ticks
// written (0 .. PartLength).
struct TLaneMapping {
    std::int32_t StartTick = 0;
    std::int32_t PartStart = 0;
    std::int32_t PartLength = 0;
    double TicksPerPixel = 1.0;
    double Scale = 1.0;
    [[nodiscard]] std::int32_t TickOf(const TLanePoint& p) const;
    [[nodiscard]] int ValueOf(const TLanePoint& p) const;
    // The pixel of a part tick, as the lane draws it.
    [[nodiscard]] int XOfTick(std::int32_t tick) const;
};
// Thinning of drawn events: a later point counts only when its value
// differs from the last counted one by at least MinValue and its tick lies
// at least MinTicks after the last counted tick.
struct TThinning {
    int MinTicks = 4;
    int MinValue = 1;
};

// A note-on of the part for the velocity lane: its tick and key.
struct TVelocityNote {
    std::int32_t Tick = 0;
    int Key = 0;
};
// The drawn velocity per note (index into notes, which are in tick order;
// -1 where the line gives none): the first point at or right of the note's
// own x gives it, kept within 1 and 127. keyFilter -1 takes every key.
[[nodiscard]] std::vector<int> DrawnLineToVelocities(const std::vector<TLanePoint>& points,
                                                     const TLaneMapping& map,
                                                     const std::vector<TVelocityNote>& notes, int keyFilter);
// Pitch bend (224), channel (208) or key pressure (160, on key) events of
// the drawn points, thinned; values and the key kept within their data
// range, points outside the part dropped.
[[nodiscard]] std::vector<TCtrlMsg> DrawnLineToEvents(const std::vector<TLanePoint>& points, const TLaneMapping& map,
                                                      int status, int key, TThinning thin);
// Controller events of the drawn points: the value offset by 64 for range
// kind 5 and 24 for range kind 9, kept within 0 and 127; points outside the
// part dropped; thinned.
[[nodiscard]] std::vector<TCtrlMsg> DrawnCurveToControllers(const std::vector<TLanePoint>& points,
                                                            const TLaneMapping& map, int controller, int rangeKind,
                                                            TThinning thin);

// ---------------------------------------------------------------- functions

// A pitch-bend event of a signed value (clamped to -8192 .. 8191) at a tick.
[[nodiscard]] TCtrlMsg BendEvent(std::int32_t tick, int value);
// The signed value of a pitch-bend event.
[[nodiscard]] int BendValue(const TCtrlMsg& event);

// The settings of a bend curve (ids 1226 to 1229).
struct TBendSettings {
    int Mode = 0;        // 1 to 6, curves a) to f)
    int LengthCode = 0;  // 0 short, 1 medium, 2 long
    bool AtStart = true; // the curve starts at the note (else ends at it)
    int DepthCode = 0;   // 0 2048, 1 4096, 2 6144, other 8191
};
// The bend curve over a note (start s, length L) of a part of partLength
// ticks; nothing for mode 0 or a mode above 6.
[[nodiscard]] std::vector<TCtrlMsg> BuildBendCurve(const TBendSettings& settings, std::int32_t noteLength,
                                                   std::int32_t noteStart, std::int32_t partLength);

// The settings of a trill (ids 1230, 1231, 1233, 1234); step is in ticks.
struct TTrillSettings {
    int Kind = 0;
    std::int32_t Step = 1;
    int Interval1 = 0, Interval2 = 0; // 0 a half (4096), 1 a whole (8191)
};
// The tick length of one trill step for speed code 1 (a sixty-fourth), 2 (a
// thirty-second), 3 (a sixteenth), any other 1 tick, at the resolution.
[[nodiscard]] std::int32_t TrillStepTicks(int speedCode, int ppq);
[[nodiscard]] std::vector<TCtrlMsg> BuildTrill(const TTrillSettings& settings, std::int32_t noteLength,
                                               std::int32_t noteStart, std::int32_t partLength);

// A fade over [from, to] (part ticks) sampled every step ticks (0 counts as
// 1); fadeValue gives the value at a curve position 0 .. 100 (false: none).
// The event by lane: key pressure on key 60, the controller, or channel
// pressure. Only events inside the part are written.
struct TFadeRange {
    std::int32_t From = 0, To = 0;
    std::int32_t Step = 4;
    std::int32_t PartLength = 0;
};
[[nodiscard]] std::vector<TCtrlMsg> BuildFade(const TFadeRange& range, int status, int controller,
                                              const std::function<bool(int position, int& value)>& fadeValue);

} // namespace grafic
