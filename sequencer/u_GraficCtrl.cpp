/*
 * Computes what the graphic controller lanes write: changed note velocities and the events of a
 * drawn line. TLaneMapping converts between lane pixels and ticks counted from the part's start.
 * The drawing functions run each point through it, drop points outside the part, limit the value
 * to its MIDI range and let TThinner decide whether an event is worth keeping. Velocities are
 * instead looked up per note on the drawn line.
 */
#include "sequencer/u_GraficCtrl.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Zor_Lib/zor_checked.h"

namespace grafic {

int DeltaVelocity(int v, int percent)
{
    // The product is formed in 64 bits and the change rounds towards zero: velocity 100 at -10
    // percent gives 90, while velocity 5 at 10 percent stays 5.
    const int change = static_cast<int>(static_cast<std::int64_t>(v) * std::abs(percent) / 100);
    const int r = percent >= 0 ? v + change : v - change;
    return std::clamp(r, 1, 127);
}

int CompressVelocity(int v, const TCompressorBounds& b)
{
    double r = v;
    switch (b.Type) {
    case Compress:
        // Maps the full range 0 to 127 onto Lo to Hi: with Lo 40 and Hi 100, velocity 64 becomes
        // 70.
        r = static_cast<double>(v) / 127.0 * (b.Hi - b.Lo) + b.Lo;
        break;
    case Decompress:
        // One velocity throughout: there is no spread to stretch.
        if (b.Highest == b.Lowest)
            return v;
        // Stretches the spread actually found onto Lo to Hi: with Lowest 50, Highest 90, Lo 20 and
        // Hi 120, velocity 60 becomes 45.
        r = static_cast<double>(v - b.Lowest) / static_cast<double>(b.Highest - b.Lowest) * (b.Hi - b.Lo) + b.Lo;
        break;
    default:
        // Any other type shifts the velocity by Hi, which acts as an offset here.
        r = static_cast<double>(v) + b.Hi;
        break;
    }
    const std::int64_t n = zor::checkedRound(r);
    if (n >= 128)
        return 127;
    // The lowest result is 1, because a note-on with velocity 0 means note-off in MIDI.
    if (n <= 0)
        return 1;
    return static_cast<int>(n);
}

bool VelocitySpread(const TNoteMsgList& notes, int& lowest, int& highest)
{
    lowest = -1, highest = -1;
    for (int i = 0; i < notes.Count(); ++i) {
        const int v = notes[i]->Velocity;
        if (lowest < 0 || v < lowest)
            lowest = v;
        if (highest < 0 || v > highest)
            highest = v;
    }
    return notes.Count() > 0;
}

bool CompressNotes(TNoteMsgList& notes, TCompressorBounds bounds)
{
    // The spread is measured once, before any note is rewritten, and stored in this function's own
    // copy of the bounds. Measuring while writing would scale later notes by a different spread.
    if (!VelocitySpread(notes, bounds.Lowest, bounds.Highest))
        return false;
    bool changed = false;
    for (int i = 0; i < notes.Count(); ++i) {
        TNoteMsg& n = *notes[i];
        const auto v = static_cast<std::uint8_t>(CompressVelocity(n.Velocity, bounds));
        changed = changed || v != n.Velocity;
        n.Velocity = v;
    }
    return changed;
}

// ---------------------------------------------------------------- drawn lines

std::int32_t TLaneMapping::TickOf(const TLanePoint& p) const
{
    // X counts from the tick at the lane's left edge, the result from the part's start, so it is
    // negative left of the part. With StartTick 960, PartStart 480 and 2 ticks per pixel, X 10
    // gives 480 + 20 = 500.
    const std::int32_t offset = zor::checkedRoundInt(p.X * TicksPerPixel);
    return zor::checkedAdd(zor::checkedSub(StartTick, PartStart), offset);
}

int TLaneMapping::ValueOf(const TLanePoint& p) const
{
    return Scale != 0 ? zor::checkedRoundInt(p.Y / Scale) : 0;
}

int TLaneMapping::XOfTick(std::int32_t tick) const
{
    // The reverse of TickOf, summed in 64 bits so that large ticks can't overflow: 480 + 500 - 960
    // = 20 ticks, or pixel 10 at 2 ticks per pixel.
    const std::int64_t abs = static_cast<std::int64_t>(PartStart) + tick - StartTick;
    return TicksPerPixel > 0 ? zor::checkedRoundInt(static_cast<double>(abs) / TicksPerPixel) : 0;
}

// Returns one velocity per note, with -1 for notes the line doesn't reach or the key filter leaves
// out; a negative keyFilter accepts all keys. Points must run from left to right and notes in
// rising tick order, as the loop stops at the first note past the line.
std::vector<int> DrawnLineToVelocities(const std::vector<TLanePoint>& points, const TLaneMapping& map,
                                       const std::vector<TVelocityNote>& notes, int keyFilter)
{
    std::vector<int> result(notes.size(), -1);
    if (points.empty())
        return result;
    const std::int32_t from = map.TickOf(points.front());
    const std::int32_t to = map.TickOf(points.back());
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const TVelocityNote& n = notes[i];
        if (n.Tick > to)
            break;
        if (n.Tick < from || (keyFilter >= 0 && n.Key != keyFilter))
            continue;
        const int x = map.XOfTick(n.Tick);
        // The first point at or right of the note sets its velocity; nothing is interpolated
        // between points.
        const auto hit = std::find_if(points.begin(), points.end(), [x](const TLanePoint& p) { return p.X >= x; });
        if (hit != points.end())
            result[i] = std::clamp(map.ValueOf(*hit), 1, 127);
    }
    return result;
}

namespace {

// Keeps the drawn events that pass the thinning; the value compared is
// the one written.
class TThinner {
public:
    explicit TThinner(TThinning thin) : m_thin(thin) {}
    bool Accept(std::int32_t tick, int value)
    {
        // An event needs both enough change in value and enough distance from the last accepted
        // one; the first always passes. Rejected events leave the stored state alone, so slow
        // drifts add up until they count.
        if (m_any && (std::abs(value - m_value) < m_thin.MinValue || tick - m_tick < m_thin.MinTicks))
            return false;
        m_any = true, m_tick = tick, m_value = value;
        return true;
    }

private:
    TThinning m_thin;
    bool m_any = false;
    std::int32_t m_tick = 0;
    int m_value = 0;
};

// Limiting comes before the narrowing cast, so 200 becomes 127 instead of wrapping round.
std::uint8_t dataByte(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 127)); }

// Calls f(tick, value) for every point whose tick lies inside the part.
template <class F>
void forPointsInPart(const std::vector<TLanePoint>& points, const TLaneMapping& map, F f)
{
    for (const TLanePoint& p : points)
        if (const std::int32_t tick = map.TickOf(p); tick >= 0 && tick <= map.PartLength)
            f(tick, map.ValueOf(p));
}

} // namespace

std::vector<TCtrlMsg> DrawnLineToEvents(const std::vector<TLanePoint>& points, const TLaneMapping& map, int status,
                                        int key, TThinning thin)
{
    std::vector<TCtrlMsg> events;
    TThinner thinner(thin);
    forPointsInPart(points, map, [&](std::int32_t tick, int raw) {
        if (status == PitchBend) {
            // The lane draws bends around 0, while thinning and limits use the 14-bit range: raw 0
            // is 8192, and raw -9000 is held at 0, which BendEvent gets as -8192.
            const int v = std::clamp(raw + 8192, 0, 16383);
            if (thinner.Accept(tick, v))
                events.push_back(BendEvent(tick, v - 8192));
            return;
        }
        const std::uint8_t v = dataByte(raw);
        if (!thinner.Accept(tick, v))
            return;
        // Key pressure needs the key in the first data byte and the value in the second; channel
        // pressure has just a value, which goes first.
        if (status == KeyPressure)
            events.emplace_back(KeyPressure, dataByte(key), v, 255, 255, tick, 1);
        else
            events.emplace_back(ChannelPressure, v, 0, 255, 255, tick, 1);
    });
    return events;
}

std::vector<TCtrlMsg> DrawnCurveToControllers(const std::vector<TLanePoint>& points, const TLaneMapping& map,
                                              int controller, int rangeKind, TThinning thin)
{
    // Range kinds 5 and 9 are drawn around a zero line, so the offset is added before limiting:
    // for kind 5, raw -10 is written as 54.
    const int offset = rangeKind == 5 ? 64 : rangeKind == 9 ? 24 : 0;
    std::vector<TCtrlMsg> events;
    TThinner thinner(thin);
    forPointsInPart(points, map, [&](std::int32_t tick, int raw) {
        const std::uint8_t v = dataByte(raw + offset);
        if (thinner.Accept(tick, v))
            events.emplace_back(Controller, dataByte(controller), v, 255, 255, tick, 1);
    });
    return events;
}

} // namespace grafic
