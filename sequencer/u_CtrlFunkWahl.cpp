/*
 * Builds volume controller events that fade tracks down to zero along a stored curve choice.
 * BuildGlobalFadeOut walks the song's tracks and lets BuildFadeForTrack fill one list per eligible
 * track, which spreads steps over the tick range and asks CurveValue for the value at each. Curves
 * 1 to 3 read a falling factor table forwards; 4 to 6 read the same tables backwards with the two
 * end values swapped.
 */
#include "sequencer/u_CtrlFunkWahl.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_checked.h"
#include "model/u_Part.h"
#include "model/u_TrackHeader.h"
#include "song/u_TapeO.h"

namespace {

using TCurveTable = std::array<double, ctrlfunk::CurveTableLength>;

// The slow-start shape, factor by index.
constexpr TCurveTable SlowStartCurve = {
    1,      0.999,  0.999,  0.9981, 0.9981, 0.9971, 0.9962, 0.9962, 0.9952, 0.9952, 0.9943, 0.9933, 0.9933, 0.9924,
    0.9924, 0.9914, 0.9905, 0.9905, 0.9895, 0.9885, 0.9876, 0.9876, 0.9866, 0.9857, 0.9847, 0.9838, 0.9828, 0.9819,
    0.9819, 0.9809, 0.98,   0.979,  0.9781, 0.9771, 0.9761, 0.9742, 0.9733, 0.9723, 0.9714, 0.9704, 0.9685, 0.9676,
    0.9666, 0.9647, 0.9637, 0.9618, 0.9609, 0.959,  0.958,  0.9561, 0.9542, 0.9524, 0.9506, 0.9487, 0.9468, 0.9447,
    0.9426, 0.9403, 0.938,  0.9355, 0.933,  0.9303, 0.9276, 0.9246, 0.9217, 0.9184, 0.9151, 0.9115, 0.9078, 0.9038,
    0.8997, 0.8952, 0.8906, 0.8856, 0.8803, 0.8747, 0.8686, 0.8622, 0.8552, 0.8478, 0.8397, 0.8309, 0.8215, 0.8111,
    0.7997, 0.7872, 0.7734, 0.758,  0.7409, 0.7217, 0.6997, 0.6747, 0.6459, 0.6123, 0.5725, 0.5248, 0.4665, 0.3936,
    0.2999, 0.1749, 0};

// Four significant digits.
double fourDigits(double v)
{
    // The logarithm of 0 is minus infinity, and the fast curve does reach 0 at index 100.
    if (v == 0)
        return 0;
    const double e = std::floor(std::log10(std::fabs(v)));
    // For 0.142857 e is -1 and the scale 10000, so the result is 0.1429.
    const double scale = std::pow(10.0, 3 - e);
    return std::nearbyint(v * scale) / scale;
}

// The fast start (1 - t) / (1 + 5t) to four digits, or the S curve 1 - 4t^3,
// 4(1 - t)^3 above the middle, to multiples of 0.0005.
TCurveTable computedCurve(int table)
{
    TCurveTable t{};
    for (int i = 0; i < ctrlfunk::CurveTableLength; ++i) {
        const double x = i / 100.0;
        t[static_cast<std::size_t>(i)] =
            table == 1 ? fourDigits((1 - x) / (1 + 5 * x))
                       : std::nearbyint((x <= 0.5 ? 1 - 4 * x * x * x : 4 * (1 - x) * (1 - x) * (1 - x)) / 0.0005) *
                             0.0005;
    }
    return t;
}

} // namespace

namespace ctrlfunk {

// The computed tables are built once, on the first call. A table number other than 1 or 2 gets the
// slow-start shape.
double CurveFactor(int table, int index)
{
    static const TCurveTable fast = computedCurve(1), sCurve = computedCurve(2);
    const auto i = static_cast<std::size_t>(std::clamp(index, 0, CurveTableLength - 1));
    return table == 1 ? fast[i] : table == 2 ? sCurve[i] : SlowStartCurve[i];
}

// Runs from b at the first index to a at the last when length is the full table; a shorter length
// cuts the curve. With a = 0, b = 100 and index 50, curve 1 gives 14 and curve 4, its mirror
// image, 86. An index past the end is written back reduced; value stays untouched when the result
// is false.
bool CurveValue(int curve, int a, int b, int& index, int length, int& value)
{
    if (length < 1 || length > CurveTableLength)
        length = CurveTableLength;
    if (index >= length)
        index = length - 1;
    const int i = std::max(index, 0);
    if (curve >= 1 && curve <= 3)
        value = a + zor::checkedRoundInt((b - a) * CurveFactor(curve, i));
    else if (curve >= 4 && curve <= 6)
        value = b + zor::checkedRoundInt((a - b) * CurveFactor(curve - 3, length - 1 - i));
    else
        return false;
    value = std::max(value, 0);
    return true;
}

// Fits the curve to the direction: a falling ramp turns 5 into 2, a rising one 2 into 5. Equal
// ends give 0, which CurveValue refuses.
int RampCurve(int start, int end, int curve)
{
    if (start == end)
        return 0;
    if (curve >= 4 && curve <= 6 && end < start)
        return curve - 3;
    if (curve >= 1 && curve <= 3 && start < end)
        return curve + 3;
    return curve;
}

// Out of range falls back to 1 instead of the nearest limit, so 25 gives 1. The result is never 0,
// as BuildFadeForTrack divides by it.
int StepTicks(int stored) { return stored >= 1 && stored <= 20 ? stored : 1; }

int StoredStepTicks() { return StepTicks(MainSettingInt(SettingStep, 4)); }

} // namespace ctrlfunk

// Note that the end tick comes before the start tick here, the reverse of BuildGlobalFadeOut.
void BuildFadeForTrack(TTapeSong& song, const TInstrLib& lib, TFadeOutList& list, std::int32_t toTick,
                       std::int32_t fromTick, int track)
{
    const int curve = MainSettingInt(ctrlfunk::SettingCurve, 0);
    if (curve < 1 || curve > 6 || !IsSongTrack(track) || toTick < fromTick)
        return;
    TTrackHeader& header = song.Track(track);
    const int controller = std::clamp(header.GetControllerDefault(lib, "Volume", 7), 0, 127);
    const std::int32_t step = ctrlfunk::StoredStepTicks();
    // Ticks 0 to 10 with step 4 give n = 2 and steps at 0, 4 and 8. The minimum of 1 keeps n
    // usable as a divisor below.
    const std::int32_t n = std::max<std::int32_t>(zor::checkedSub(toTick, fromTick) / step, 1);
    const int level = curve >= 4 ? header.VolumeAt(lib, toTick) : header.GetVolumeAt(lib, fromTick);
    int last = -1;
    for (std::int32_t k = 0; k <= n; ++k) {
        // At k = n this equals the table length, one too many; CurveValue pulls it back to the
        // last entry.
        int index = zor::checkedCast<int>(zor::checkedMulDivRound(k, ctrlfunk::CurveTableLength, n));
        int value = 0;
        if (!ctrlfunk::CurveValue(curve, 0, level, index, ctrlfunk::CurveTableLength, value))
            continue;
        // Steps that ValueDiffers turns down add no event, and last keeps the value of the last
        // one added.
        if (!ctrlfunk::ValueDiffers(value, last, list.Count() == 0))
            continue;
        last = value;
        list.Add(std::make_unique<TCtrlMsg>(176, static_cast<std::uint8_t>(controller),
                                            static_cast<std::uint8_t>(std::clamp(value, 0, 127)), 255, 255,
                                            zor::checkedAdd(fromTick, zor::checkedMul(k, step)), 1));
    }
}

// Returns null when no track yields an event, for instance when the stored curve is outside 1 to
// 6.
std::unique_ptr<TFadeOutLists> BuildGlobalFadeOut(TTapeSong& song, const TInstrLib& lib, std::int32_t fromTick,
                                                  std::int32_t toTick)
{
    auto lists = std::make_unique<TFadeOutLists>();
    for (int track = 1; track <= SongTrackCount; ++track) {
        const TTrackHeader& header = song.Track(track);
        if (header.Parts.Empty() || header.Condition == ntc::None || header.Condition == ntc::Hide)
            continue;
        auto list = std::make_unique<TFadeOutList>();
        list->TrackNumber = track;
        BuildFadeForTrack(song, lib, *list, toTick, fromTick, track);
        if (list->Count() > 0)
            lists->Add(std::move(list));
    }
    if (lists->Count() == 0)
        return nullptr;
    return lists;
}
