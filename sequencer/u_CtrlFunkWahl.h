#pragma once
// The curves of the controller functions, Qt-free: three shapes of 101
// factors each (fast start, S curve, slow start), the value of a curve
// between two values, the step of ramps and fades, and the volume fade-out
// of every track over a tick range that the song window applies as one edit.
// The controller function dialog (D_CtrlFunkWahl) chooses the curve and the
// step and stores them in the settings these routines read.

#include <cstdint>
#include <memory>

#include "Zor_Lib/Zor_tool.h"
#include "model/u_MidiMsg.h"

class TTapeSong;
class TInstrLib;

namespace ctrlfunk {

inline constexpr int CurveTableLength = 101;
// Settings: the step of ramps and fades (an index 0-20 whose value is the
// step; 0 counts as 1) and their curve (0 off, 1-6 curves a) to f)).
inline constexpr int SettingStep = 1221, SettingCurve = 1223;

// Factor i (0-100) of table 1 (fast start), 2 (S curve) or 3 (slow start).
[[nodiscard]] double CurveFactor(int table, int index);
// The value of the curve between a and b at the index: an index reaching
// the length is lowered to length - 1; curves 1-3 run a + Round((b - a) *
// T[index]), curves 4-6 b + Round((a - b) * T[length - 1 - index]) with T1
// for curves 1 and 4, T2 for 2 and 5, T3 for 3 and 6; a negative result
// gives 0. False (no value) for any other curve.
bool CurveValue(int curve, int a, int b, int& index, int length, int& value);
// The curve a ramp from start to end uses: a falling ramp takes curves 1-3,
// a rising one 4-6; equal values give 0.
[[nodiscard]] int RampCurve(int start, int end, int curve);
// True when the list is empty, there is no last value (-1) or the value
// differs from it.
[[nodiscard]] inline bool ValueDiffers(int value, int lastValue, bool listEmpty)
{
    return listEmpty || lastValue == -1 || value != lastValue;
}
// The ramp step in ticks of a stored step index: 1-20 as they are, 0 and
// anything outside 0-20 give 1.
[[nodiscard]] int StepTicks(int stored);
// The ramp step stored in the settings (default 4).
[[nodiscard]] int StoredStepTicks();

} // namespace ctrlfunk

// The fade events (inserts) of one track.
class TFadeOutList : public TZorList<TCtrlMsg> {
public:
    std::int32_t TrackNumber = 0;
};
using TFadeOutLists = TZorList<TFadeOutList>;

// Appends the volume fade of a track (1-64) from the from tick to the to
// tick down to 0 with the stored curve and step: nothing for curve 0 or a
// negative range; the level is the volume in force at the from tick (for
// curves 4-6 the volume the track's parts set at or after the to tick); the
// controller is the device's "Volume" (7 without one).
void BuildFadeForTrack(TTapeSong& song, const TInstrLib& lib, TFadeOutList& list, std::int32_t toTick,
                       std::int32_t fromTick, int track);
// The fades of every track that has parts and is neither unused nor muted;
// none when no track gets an event.
[[nodiscard]] std::unique_ptr<TFadeOutLists> BuildGlobalFadeOut(TTapeSong& song, const TInstrLib& lib,
                                                                 std::int32_t fromTick, std::int32_t toTick);
