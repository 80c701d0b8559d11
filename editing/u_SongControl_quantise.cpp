// TSongControl: quantisation of the notes of a recorded take before they
// are merged (start grid, triplet detection, length grid, staccato).
#include "editing/u_SongControl.h"

#include <algorithm>

#include "Zor_Lib/zor_checked.h"
#include "model/u_MidiCounterColl.h"
#include "model/u_TaktArt.h"
#include "song/u_TapeO.h"

namespace {

// The beat last examined before any note was: far beyond every song.
constexpr std::int32_t NoBeatExamined = 1658880000;
// The gap a quantised note leaves before the grid line it ends at.
constexpr std::int32_t EndGap = 6;
// Articulation code of a staccato dot.
constexpr int ArticulationStaccato = 3;
// Shortest note the length rules leave.
constexpr std::int32_t ShortestNote = 3;

// The multiple of the step at or below the value (truncated toward zero).
std::int32_t truncToMultiple(std::int32_t value, std::int32_t step)
{
    return zor::checkedMul(value / step, step);
}

// The note-off ending the note-on at the entry: the first note-off of the
// key at a later tick.
TMsgFind noteOffAfter(const TMidiCounterColl& list, int key, std::int32_t tick)
{
    return list.FindNextMsgOfKind(128, key, zor::checkedAdd(tick, 1));
}

// Whether the list holds a note-on of the key from `from` to `to`, both
// included (the search stops at `to`).
bool keyStartsWithin(const TMidiCounterColl& list, int key, std::int32_t from, std::int32_t to)
{
    int index = 0;
    std::int32_t tick = 0;
    if (list.NextNonEmptyTick(from, index, tick) != 1)
        return false;
    for (int i = index; i < list.Count(); ++i) {
        const TMidiCounter& e = *list[i];
        if (e.Tick > to)
            return false;
        for (const TMidiMsg& m : e.Messages)
            if (m.Data1 == key && GetMsgKind(m) == 144)
                return true;
    }
    return false;
}

// The first note-on of any key at or after the tick.
TMsgFind firstNoteOnFrom(const TMidiCounterColl& list, std::int32_t tick)
{
    return list.FindNextMsgOfKind(144, -1, tick);
}

class TQuantiser {
public:
    TQuantiser(const TTapeSong& song, std::int32_t origin, TMidiCounterColl& out, const TRecordQuantise& o)
        : m_song(song), m_origin(origin), m_out(out), m_o(o)
    {
        const int q = song.ppQTickerRes;
        m_quarter = q;
        m_eighth = q / 2;
        m_triplet = q / 3;
        m_sixteenth = q / 4;
        m_dottedEighth = 3 * q / 4;
        m_whole = 4 * q;
        if (m_triplet <= 0 || m_sixteenth <= 0)
            throw zor::ZorError("Resolution too small to quantise");
    }

    void run(const TMidiCounterColl& in)
    {
        for (int i = in.Count() - 1; i >= 0; --i) {
            const TMidiCounter& e = *in[i];
            for (const TMidiMsg& m : e.Messages) {
                if (GetMsgKind(m) != 144)
                    continue;
                const TMsgFind off = noteOffAfter(in, m.Data1, e.Tick);
                if (!off)
                    continue;
                place(in, i, e.Tick, m, *off.Msg, off.Tick - e.Tick);
            }
        }
    }

private:
    std::int32_t startOf(const TMidiCounterColl& in, int entry, std::int32_t t)
    {
        switch (m_o.Mode) {
        case 0: break;
        case 1: return TSongControl::RoundToMultiple(t, m_sixteenth);
        case 2: return TSongControl::RoundToMultiple(t, m_triplet);
        default: return TSongControl::RoundToMultiple(t, m_quarter);
        }
        const std::int32_t onEighth = TSongControl::RoundToMultiple(t, m_eighth);
        if (!m_o.Triplets)
            return onEighth;
        const std::int32_t beat = truncToMultiple(t, m_quarter);
        const std::int32_t onTriplet = TSongControl::RoundToMultiple(t, m_triplet);
        if (beat < m_lastBeat && onTriplet != m_lastBeat) {
            m_tripletBeat = false;
            if (onTriplet == zor::checkedAdd(beat, 2 * m_triplet)) {
                m_lastBeat = beat;
                m_tripletBeat = earlierTriplets(in, entry, beat);
            }
            return m_tripletBeat ? onTriplet : onEighth;
        }
        return m_tripletBeat && onTriplet >= beat ? onTriplet : onEighth;
    }

    // The note-ons before the entry, walked back while they lie on the beat:
    // whether notes sit on its first and second triplet.
    bool earlierTriplets(const TMidiCounterColl& in, int entry, std::int32_t beat) const
    {
        bool onBeat = false, onSecond = false;
        const std::int32_t second = beat + m_triplet;
        for (int i = entry - 1; i >= 0; --i) {
            const TMidiCounter& e = *in[i];
            const std::int32_t grid = TSongControl::RoundToMultiple(e.Tick, m_triplet);
            if (grid < beat)
                break;
            bool anyOn = false;
            for (const TMidiMsg& m : e.Messages)
                anyOn = anyOn || GetMsgKind(m) == 144;
            if (!anyOn)
                continue;
            onBeat = onBeat || grid == beat;
            onSecond = onSecond || grid == second;
        }
        return onBeat && onSecond;
    }

    std::int32_t beatLengthAt(std::int32_t s) const
    {
        const TTaktArtListe* meter = m_song.TaktArtList.get();
        if (!meter || meter->Empty())
            return m_quarter;
        std::int32_t bar = 1, barStart = 0;
        meter->TickToBar(zor::checkedAdd(m_origin, s), bar, barStart);
        std::uint16_t style = 0;
        std::int32_t tick = 0;
        if (!meter->GetBarStart(bar, style, tick) || MeterDenominator(style) == 0)
            return m_quarter;
        return m_whole / MeterDenominator(style);
    }

    bool onBeat(std::int32_t s, std::int32_t beat) const
    {
        const TTaktArtListe* meter = m_song.TaktArtList.get();
        std::int32_t bar = 1, barStart = 0;
        const std::int32_t at = zor::checkedAdd(m_origin, s);
        if (meter && !meter->Empty())
            meter->TickToBar(at, bar, barStart);
        return (at - barStart) % beat == 0;
    }

    std::int32_t shortened(std::int32_t s, std::int32_t next) const
    {
        return zor::checkedAdd(s, std::max(ShortestNote, next - s - EndGap));
    }

    void place(const TMidiCounterColl& in, int entry, std::int32_t t, const TMidiMsg& on, const TMidiMsg& off,
               std::int32_t length)
    {
        const std::int32_t s = std::max<std::int32_t>(0, startOf(in, entry, t));
        const std::int32_t beat = beatLengthAt(s);
        const TMsgFind next = firstNoteOnFrom(m_out, zor::checkedAdd(s, 1));
        const int key = on.Data1;
        std::int32_t u = 0;
        if (m_o.QuantiseLengths) {
            const std::int32_t g = m_o.LengthToEighths ? m_eighth : m_quarter;
            std::int32_t r = TSongControl::RoundToMultiple(zor::checkedAdd(s, length), g);
            if (r <= s)
                r = zor::checkedAdd(r, g);
            u = r - EndGap;
            if (next) {
                const std::int32_t n = next.Tick;
                if (n < u && (next.Msg->Data1 == key || m_o.CutOverlaps))
                    u = shortened(s, n);
                else if (m_o.LengthToEighths) {
                    if (n < zor::checkedAdd(s, beat))
                        u = shortened(s, n);
                } else if (onBeat(s, beat) && !onBeat(n, beat) && u + m_eighth + EndGap == n)
                    u += m_eighth;
            }
        } else {
            u = zor::checkedAdd(s, length);
            if (next && next.Tick < u && next.Msg->Data1 == key)
                u = shortened(s, next.Tick);
        }
        if (keyStartsWithin(m_out, key, s, u))
            return;
        auto placed = m_out.InsertNoteEvent(s, u, 144, key, on.Data2, off.Data2, 0, 0, false, on.Attributes.get(),
                                            nullptr, m_quarter);
        if (m_o.QuantiseLengths && m_o.Staccato && length <= m_triplet && u - s > m_dottedEighth && placed.On)
            placed.On.Msg->SetArtik(0, ArticulationStaccato);
    }

    const TTapeSong& m_song;
    std::int32_t m_origin;
    TMidiCounterColl& m_out;
    TRecordQuantise m_o;
    std::int32_t m_quarter = 96, m_eighth = 48, m_triplet = 32, m_sixteenth = 24, m_dottedEighth = 72, m_whole = 384;
    std::int32_t m_lastBeat = NoBeatExamined;
    bool m_tripletBeat = false;
};

} // namespace

std::int32_t TSongControl::RoundToMultiple(std::int64_t value, std::int32_t step)
{
    if (step <= 0)
        throw zor::ZorError("Quantisation step below 1");
    const std::int64_t n = zor::checkedMulDivRound(value, 1, step);
    return zor::checkedCast<std::int32_t>(zor::checkedMul<std::int64_t>(n, step));
}

void TSongControl::QuantiseRecordedNotes(const TTapeSong& song, std::int32_t origin, TMidiCounterColl& notes,
                                         const TRecordQuantise& options)
{
    TMidiCounterColl recorded = std::move(notes);
    notes = TMidiCounterColl{};
    TQuantiser(song, origin, notes, options).run(recorded);
}
