// TSongControl: quantisation of the notes of a recorded take before they
// are merged (start grid, triplet detection, length grid, staccato).
#include "editing/u_SongControl.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <memory>
#include <vector>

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

// The first note-on of an entry (Result 1, tick and message), or none.
TMsgFind entryNoteOn(TMidiCounter& e)
{
    TMsgFind f;
    for (TMidiMsg& m : e.Messages)
        if (GetMsgKind(m) == 144) {
            f.Result = 1;
            f.Tick = e.Tick;
            f.Msg = &m;
            return f;
        }
    return f;
}

// The walk places the notes from the last to the first, so almost every
// placement lands at the front of what was placed before. To keep that cheap
// the output is held in two stretches: the working list, where placements
// happen, and the entries set aside above the frontier tick, which no later
// placement reads or changes. Entries are set aside only at a boundary that
// no note crosses (every note-on below it has its note-off below it), and a
// placement that would reach the frontier (a start at it, an end at or past
// it) first takes set-aside entries back up past its reach; so every search
// answers as on the one whole list (see QuantiseRecordedNotes with window 0).
// The output list is well paired throughout (each note-on has its note-off
// before the key's next note-on), which the boundaries rely on.
class TQuantiser {
public:
    TQuantiser(const TTapeSong& song, std::int32_t origin, const TRecordQuantise& o, int window)
        : m_song(song), m_origin(origin), m_o(o), m_window(window), m_nextSetAside(zor::checkedMul(2, window))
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
            if (m_window > 0 && m_out.Count() > m_nextSetAside)
                setAside();
        }
    }

    // The placed notes as one list.
    [[nodiscard]] TMidiCounterColl finish()
    {
        takeBackAll();
        return std::move(m_out);
    }

private:
    // Sets the entries above the first boundary past the window's length
    // aside as one chunk (none when no boundary is free of crossing notes:
    // tried again a window later).
    void setAside()
    {
        std::array<int, 128> open{};
        int openKeys = 0;
        int boundary = -1;
        for (int i = 0; i < m_out.Count(); ++i) {
            if (i >= m_window && openKeys == 0) {
                boundary = i;
                break;
            }
            for (const TMidiMsg& m : m_out[i]->Messages) {
                const int kind = GetMsgKind(m);
                int& n = open[m.Data1 & 0x7F];
                if (kind == 144 && n++ == 0)
                    ++openKeys;
                else if (kind == 128 && n > 0 && --n == 0)
                    --openKeys;
            }
        }
        m_nextSetAside = zor::checkedAdd(m_out.Count(), m_window);
        if (boundary < 0)
            return;
        TAsideChunk chunk{m_aside.size(), m_chunks.empty() ? TMsgFind{} : m_chunks.back().FirstNoteOn};
        while (m_out.Count() > boundary) {
            std::unique_ptr<TMidiCounter> e = m_out.Extract(m_out.Count() - 1);
            if (TMsgFind on = entryNoteOn(*e))
                chunk.FirstNoteOn = on;
            m_aside.push_back(std::move(e));
        }
        m_chunks.push_back(chunk);
        m_nextSetAside = zor::checkedAdd(m_out.Count(), zor::checkedMul(2, m_window));
    }

    // The lowest set-aside tick (far beyond every song when none is aside).
    [[nodiscard]] std::int32_t frontier() const { return m_aside.empty() ? NoBeatExamined : m_aside.back()->Tick; }

    // Takes chunks back, the lowest first, until the frontier lies above
    // the tick. A chunk's lower boundary was free of crossing notes when it
    // was set aside, and nothing placed since reached it, so it still is.
    void takeBackAbove(std::int32_t tick)
    {
        while (!m_chunks.empty() && frontier() <= tick) {
            const std::size_t begin = m_chunks.back().Begin;
            for (std::size_t i = m_aside.size(); i > begin; --i)
                m_out.Add(std::move(m_aside[i - 1]));
            m_aside.resize(begin);
            m_chunks.pop_back();
        }
        m_nextSetAside = zor::checkedAdd(m_out.Count(), zor::checkedMul(2, m_window));
    }

    // Every set-aside entry follows the working list again: the set-aside
    // storage becomes the list's (turned into ascending order), the working
    // entries put in front.
    void takeBackAll()
    {
        if (m_aside.empty())
            return;
        std::reverse(m_aside.begin(), m_aside.end());
        std::vector<std::unique_ptr<TMidiCounter>>& working = m_out.Raw();
        m_aside.insert(m_aside.begin(), std::make_move_iterator(working.begin()),
                       std::make_move_iterator(working.end()));
        working.swap(m_aside);
        m_aside.clear();
        m_chunks.clear();
    }

    // The first placed note-on at or after the tick, which lies below the
    // frontier.
    TMsgFind firstPlacedNoteOnFrom(std::int32_t tick) const
    {
        const TMsgFind f = firstNoteOnFrom(m_out, tick);
        return f || m_chunks.empty() ? f : m_chunks.back().FirstNoteOn;
    }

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
        if (s >= frontier())
            takeBackAbove(s);
        const std::int32_t beat = beatLengthAt(s);
        const TMsgFind next = firstPlacedNoteOnFrom(zor::checkedAdd(s, 1));
        const int key = on.Data1;
        std::int32_t u = 0;
        if (m_o.QuantiseLengths) {
            const std::int32_t g = m_o.LengthToEighths ? m_eighth : m_quarter;
            std::int32_t r = TSongControl::RoundToMultiple(zor::checkedAdd(s, length), g);
            if (r <= s)
                r = zor::checkedAdd(r, g);
            // The gap is fixed in ticks: at a coarse resolution the grid
            // line after the start may lie closer to it than the gap, and
            // the note would end at or before its start (a note-on left
            // without its note-off). It keeps the shortest length instead.
            u = std::max(r - EndGap, zor::checkedAdd(s, ShortestNote));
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
        if (u >= frontier())
            takeBackAbove(u);
        if (keyStartsWithin(m_out, key, s, u))
            return;
        auto placed = m_out.InsertNoteEvent(s, u, 144, key, on.Data2, off.Data2, 0, 0, false, on.Attributes.get(),
                                            nullptr, m_quarter);
        if (m_o.QuantiseLengths && m_o.Staccato && length <= m_triplet && u - s > m_dottedEighth && placed.On)
            placed.On.Msg->SetArtik(0, ArticulationStaccato);
    }

    const TTapeSong& m_song;
    std::int32_t m_origin;
    TRecordQuantise m_o;
    // A run of set-aside entries: where it begins in the set-aside storage
    // and the first note-on at or above it.
    struct TAsideChunk {
        std::size_t Begin = 0;
        TMsgFind FirstNoteOn;
    };
    // The working list; the set-aside entries (descending ticks) by chunk.
    TMidiCounterColl m_out;
    std::vector<std::unique_ptr<TMidiCounter>> m_aside;
    std::vector<TAsideChunk> m_chunks;
    int m_window = 0;
    int m_nextSetAside = 0;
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
    QuantiseRecordedNotes(song, origin, notes, options, QuantiseWindow);
}

void TSongControl::QuantiseRecordedNotes(const TTapeSong& song, std::int32_t origin, TMidiCounterColl& notes,
                                         const TRecordQuantise& options, int window)
{
    if (window < 0)
        throw zor::ZorError("Quantisation window below 0");
    TQuantiser q(song, origin, options, window);
    q.run(notes);
    notes = q.finish();
}
