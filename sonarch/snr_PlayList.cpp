/*
 * Merges the tracks of a play list into one sequence ordered by tick and answers questions of
 * position, tempo, meter, beat, text and time from the sorted lists. prepare() has to run first:
 * the lookups are binary searches and forward walks that give wrong results on unsorted lists. The
 * lookups are const, and their state is the merged sequence and the tempo and meter lists.
 */
#include "sonarch/snr_PlayList.h"

#include <algorithm>
#include <cmath>

namespace snr {

namespace {

// Order of events at one tick: note-offs first (a repeated key ends before
// it starts again), then everything that is not a note-on (program and
// controller changes reach the sound before the note), then note-ons.
int orderClass(std::uint8_t status, std::uint8_t d2)
{
    const auto kind = status & 0xF0;
    // A note-on with velocity 0 is a note-off in MIDI, so 0x93 with d2 = 0 sorts with the 0x80
    // events.
    if (kind == 0x80 || (kind == 0x90 && d2 == 0))
        return 0;
    if (kind == 0x90)
        return 2;
    return 1;
}

} // namespace

TPlayList::TPlayList()
{
    // Channel volume, pan, reverb send and chorus send in the MIDI controller numbering.
    for (int c : {7, 10, 91, 93})
        ReportedControllers[std::size_t(c)] = true;
}

double nsPerTick(double bpm, int ticksPerQuarter)
{
    // The negated comparison also catches NaN. The fallback is 120 bpm at 96 ticks per quarter,
    // about 5,208,333 ns a tick, so callers never divide by zero.
    if (!(bpm > 0.0) || ticksPerQuarter <= 0)
        return 60e9 / (120.0 * 96.0);
    return 60e9 / (bpm * ticksPerQuarter);
}

std::int64_t beatTicks(const TMeterPoint& m, int ticksPerQuarter)
{
    const int den = m.Denominator ? m.Denominator : 4;
    // At 96 ticks per quarter an eighth-note beat is 96 * 4 / 8 = 48 ticks. The result is held at
    // 1 or more because nextBeat() divides by it.
    const std::int64_t t = std::int64_t(ticksPerQuarter) * 4 / den;
    return t > 0 ? t : 1;
}

void TPlayList::prepare()
{
    auto byTick = [](const auto& a, const auto& b) { return a.Tick < b.Tick; };
    // Stable sorting keeps points of one tick in their given order, and the lookups then find the
    // last of them.
    std::stable_sort(Tempos.begin(), Tempos.end(), byTick);
    // Written as "not inside the range" so that a NaN tempo is dropped too.
    std::erase_if(Tempos, [](const TTempoPoint& t) { return !(t.Bpm >= 1.0 && t.Bpm <= 1000.0); });
    std::stable_sort(Meters.begin(), Meters.end(), byTick);
    std::erase_if(Meters, [](const TMeterPoint& m) {
        return m.Numerator == 0 || (m.Denominator != 1 && m.Denominator != 2 && m.Denominator != 4
                                    && m.Denominator != 8 && m.Denominator != 16 && m.Denominator != 32);
    });
    std::stable_sort(Texts1.begin(), Texts1.end(), byTick);
    std::stable_sort(Texts2.begin(), Texts2.end(), byTick);
    if (LoopEnd <= LoopStart)
        LoopMode = 0;

    m_merged.clear();
    std::size_t total = 0;
    for (const auto& t : Tracks)
        total += t.Events.size();
    m_merged.reserve(total);
    // TrackIndex has 16 bits, which bounds the loop. Condition is not looked at here, so events of
    // muted tracks are merged as well.
    for (std::size_t ti = 0; ti < Tracks.size() && ti < 0xFFFF; ++ti) {
        const auto& tr = Tracks[ti];
        for (const auto& e : tr.Events) {
            TMergedEvent m;
            m.Tick = e.Tick;
            m.TrackIndex = std::uint16_t(ti);
            m.Status = e.Status;
            m.Data1 = e.Data1 & 0x7F;
            m.Data2 = e.Data2 & 0x7F;
            if (e.Status == 0xF0) {
                // Only a whole message, F0 to F7: one cut short would leave
                // a device waiting for its end.
                if (e.SysexIndex < 0 || std::size_t(e.SysexIndex) >= Sysex.size())
                    continue;
                const auto& b = Sysex[std::size_t(e.SysexIndex)];
                if (b.size() < 2 || b.front() != 0xF0 || b.back() != 0xF7)
                    continue;
                m.SysexIndex = e.SysexIndex;
            } else if (e.Status < 0x80 || e.Status >= 0xF0) {
                continue; // only channel messages and SysEx are played
            } else if (tr.Channel >= 0 && tr.Channel <= 15) {
                // Only the low four bits change: 0x93 on a track with channel 4 becomes 0x94.
                m.Status = std::uint8_t((e.Status & 0xF0) | tr.Channel);
            }
            m_merged.push_back(m);
        }
    }
    // Being stable, the sort leaves events of the same tick and class in track order, and within a
    // track in their given order. A bank select thus stays ahead of the program change that needs
    // it.
    std::stable_sort(m_merged.begin(), m_merged.end(), [](const TMergedEvent& a, const TMergedEvent& b) {
        if (a.Tick != b.Tick)
            return a.Tick < b.Tick;
        return orderClass(a.Status, a.Data2) < orderClass(b.Status, b.Data2);
    });
}

std::size_t TPlayList::firstEventAt(std::int64_t tick) const
{
    auto it = std::lower_bound(m_merged.begin(), m_merged.end(), tick,
                               [](const TMergedEvent& e, std::int64_t t) { return e.Tick < t; });
    return std::size_t(it - m_merged.begin());
}

std::size_t TPlayList::firstTempoAfter(std::int64_t tick) const
{
    auto it = std::upper_bound(Tempos.begin(), Tempos.end(), tick,
                               [](std::int64_t t, const TTempoPoint& p) { return t < p.Tick; });
    return std::size_t(it - Tempos.begin());
}

double TPlayList::tempoAt(std::int64_t tick) const
{
    const std::size_t i = firstTempoAfter(tick);
    return i == 0 ? 0.0 : Tempos[i - 1].Bpm;
}

TMeterPoint TPlayList::meterAt(std::int64_t tick) const
{
    if (Meters.empty())
        return TMeterPoint{};
    auto it = std::upper_bound(Meters.begin(), Meters.end(), tick,
                               [](std::int64_t t, const TMeterPoint& p) { return t < p.Tick; });
    return it == Meters.begin() ? Meters.front() : *(it - 1);
}

std::int64_t TPlayList::nextBeat(std::int64_t tick, int ticksPerQuarter, bool& barStart) const
{
    // The meter point whose grid holds the tick; before the first point the
    // first meter's grid runs backwards from it.
    TMeterPoint m = meterAt(tick);
    std::int64_t origin = Meters.empty() ? 0 : m.Tick;
    const std::int64_t beat = beatTicks(m, ticksPerQuarter);
    const std::int64_t bar = beat * m.Numerator;
    std::int64_t rel = tick - origin;
    // Rounds up to a beat on both sides of the origin. With 96-tick beats, rel 100 gives n = 2
    // (tick 192 from the origin), and rel -100 gives n = -1 (tick -96), since integer division
    // cuts towards zero.
    std::int64_t n = rel >= 0 ? (rel + beat - 1) / beat : -((-rel) / beat);
    std::int64_t t = origin + n * beat;
    // A later meter point may start before that beat: its bar start wins.
    auto it = std::upper_bound(Meters.begin(), Meters.end(), tick,
                               [](std::int64_t v, const TMeterPoint& p) { return v < p.Tick; });
    // With the next beat at 192 and a new meter at 150, asking from tick 100 gives 150 as a bar
    // start.
    if (it != Meters.end() && it->Tick <= t && it->Tick >= tick) {
        barStart = true;
        return it->Tick;
    }
    // The remainder of a negative number is negative: -96 % 384 is -96, which becomes 288, the
    // fourth beat of a 4/4 bar.
    std::int64_t inBar = (t - origin) % bar;
    if (inBar < 0)
        inBar += bar;
    barStart = inBar == 0;
    return t;
}

std::int64_t TPlayList::textAt(const std::vector<TTextPoint>& list, std::int64_t tick)
{
    auto it = std::upper_bound(list.begin(), list.end(), tick,
                               [](std::int64_t t, const TTextPoint& p) { return t < p.Tick; });
    return it == list.begin() ? kNoItem : (it - 1)->Item;
}

std::int64_t TPlayList::tickToNs(std::int64_t tick, int tpq, double defaultBpm) const
{
    double ns = 0.0;
    std::int64_t at = 0;
    double bpm = defaultBpm;
    for (const auto& p : Tempos) {
        // A change at the asked tick itself adds no time yet, so the walk can end there.
        if (p.Tick >= tick)
            break;
        if (p.Tick > at) {
            ns += double(p.Tick - at) * nsPerTick(bpm, tpq);
            at = p.Tick;
        }
        bpm = p.Bpm;
    }
    // At 96 ticks per quarter and 120 bpm with a change to 60 bpm at tick 96, tick 192 gives 0.5 s
    // + 1 s. Rounding happens once, at the end, so errors do not add up over the tempo points.
    ns += double(tick - at) * nsPerTick(bpm, tpq);
    return std::llround(ns);
}

double TPlayList::nsToTick(std::int64_t ns, int tpq, double defaultBpm) const
{
    double left = double(ns);
    std::int64_t at = 0;
    double bpm = defaultBpm;
    for (const auto& p : Tempos) {
        if (p.Tick > at) {
            const double span = double(p.Tick - at) * nsPerTick(bpm, tpq);
            // The time runs out before this tempo point, so the rest is measured at the tempo
            // before it. In the example of tickToNs(), 1.5 s uses up 0.5 s to reach tick 96, and
            // the remaining 1 s at 60 bpm adds 96 ticks.
            if (span > left)
                break;
            left -= span;
            at = p.Tick;
        }
        bpm = p.Bpm;
    }
    return double(at) + left / nsPerTick(bpm, tpq);
}

} // namespace snr
