#pragma once
// The rules every laid-out bar keeps, whatever the song: checked on the
// systems a view laid out, for every bar of every staff and voice layer.
//
// - once: a note's head stands once;
// - place: a head stands in the bar whose ticks hold its start (or on the
//   downbeat of the bar a start less than a thirty-second before it
//   rounds to);
// - lost: every shown note of a printed bar has a head;
// - value: an item's length is the length of its note value;
// - overflow: no item runs past its bar;
// - tiling: notes and rests follow each other without gap or overlap from
//   the bar's start to its end (chord members end together);
// - tie: a tied piece leads to a piece of its key, and a piece that
//   continues a note has its tied piece before it;
// - column: every item stands on a spacing column, and the columns stand
//   left to right, each at least the dot distance wide (the least width a
//   bar made narrower keeps);
// - accidental: read with the key signature and the signs in force in the
//   layer's bar, every head names its pitch.
//
// Each fault is one line "rule: where: what"; the checker never throws.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Zor_Lib/Zor_Midi.h"
#include "layout/u_BarInfoColl.h"
#include "layout/u_PageLine.h"
#include "layout/u_PrintTrack.h"
#include "layout/u_Spacing.h"
#include "model/u_MidiCounterColl.h"
#include "model/u_MidiMsg.h"
#include "model/u_Part.h"
#include "render/u_ChordSpelling.h"
#include "render/u_ScoreBase.h"
#include "song/u_TapeO.h"

namespace invariants {

inline constexpr int DrumStaff = 8;

// The key of the white note on a diatonic step (step 28 = key 60).
inline int naturalKey(int step)
{
    static const int scale[7] = {0, 2, 4, 5, 7, 9, 11};
    return (step / 7 + 1) * 12 + scale[step % 7];
}

// The alteration an accidental code of a table or an item names.
inline int alteration(int code)
{
    if (code <= 0)
        return 0;
    const int sign = (code - 1) % 3 + 1;
    return sign == acc::Sharp ? 1 : sign == acc::Flat ? -1 : 0;
}

inline std::uint8_t codeOf(int alter)
{
    return alter > 0 ? acc::Sharp : alter < 0 ? acc::Flat : acc::Natural;
}

struct Where {
    int System = 0;
    int Bar = 0; // printed bar number
    int Staff = 0;
    int Layer = 0;
    [[nodiscard]] std::string text() const
    {
        return "system " + std::to_string(System) + " bar " + std::to_string(Bar) + " staff " +
               std::to_string(Staff) + " layer " + std::to_string(Layer);
    }
};

class Checker {
public:
    Checker(const TTapeSong& song, TScoreBase& view, const std::vector<std::unique_ptr<TPageLineObject>>& systems)
        : m_song(song)
        , m_view(view)
        , m_systems(systems)
    {
    }

    std::vector<std::string> run()
    {
        indexStarts();
        for (std::size_t s = 0; s < m_systems.size(); ++s)
            checkSystem(static_cast<int>(s));
        checkLost();
        return m_faults;
    }

private:
    void fault(const std::string& rule, const Where& w, const std::string& what)
    {
        m_faults.push_back(rule + ": " + w.text() + ": " + what);
    }

    // The entry of the bar after (system s, bar b) in the same staff and
    // layer, in this system or the first bar of the next.
    const TBarNoteObject* nextNotes(int s, int b, int staff, int layer) const
    {
        const TPageLineObject& sys = *m_systems[static_cast<std::size_t>(s)];
        const TVoiceLayer& l = sys.Staffs[staff]->Layer(layer);
        if (b + 1 < sys.BarCount())
            return b + 1 < l.Notes.Count() ? l.Notes[b + 1] : nullptr;
        if (static_cast<std::size_t>(s + 1) >= m_systems.size())
            return nullptr;
        const TPageLineObject& next = *m_systems[static_cast<std::size_t>(s + 1)];
        if (staff >= next.StaffCount())
            return nullptr;
        const TVoiceLayer& nl = next.Staffs[staff]->Layer(layer);
        return nl.Notes.Count() > 0 ? nl.Notes[0] : nullptr;
    }
    const TBarNoteObject* prevNotes(int s, int b, int staff, int layer) const
    {
        const TPageLineObject& sys = *m_systems[static_cast<std::size_t>(s)];
        const TVoiceLayer& l = sys.Staffs[staff]->Layer(layer);
        if (b > 0)
            return b - 1 < l.Notes.Count() ? l.Notes[b - 1] : nullptr;
        if (s == 0)
            return nullptr;
        const TPageLineObject& prev = *m_systems[static_cast<std::size_t>(s - 1)];
        if (staff >= prev.StaffCount())
            return nullptr;
        const TVoiceLayer& pl = prev.Staffs[staff]->Layer(layer);
        const int last = std::min(pl.Notes.Count(), prev.BarCount()) - 1;
        return last >= 0 ? pl.Notes[last] : nullptr;
    }

    void checkSystem(int s)
    {
        const TPageLineObject& sys = *m_systems[static_cast<std::size_t>(s)];
        for (int b = 0; b < sys.BarCount(); ++b) {
            const TBarInfoObject& bar = *(*sys.Bars)[b];
            Where w{s, bar.PrintedNr, 0, 0};
            checkColumns(bar, w);
            for (int si = 0; si < sys.StaffCount(); ++si) {
                w.Staff = si;
                const TPageLineTrackObject& staff = *sys.Staffs[si];
                for (int layer = 1; layer <= VoiceLayerCount; ++layer) {
                    const TVoiceLayer& l = staff.Layer(layer);
                    if (b >= l.Notes.Count() || l.Notes[b]->Count() == 0)
                        continue;
                    w.Layer = layer;
                    checkBar(s, b, bar, staff, layer, *l.Notes[b], w);
                }
            }
        }
    }

    void checkColumns(const TBarInfoObject& bar, const Where& w)
    {
        if (bar.Fold >= 2)
            return;
        const std::int32_t least = spacingState().width(spw::DotWidth);
        std::int32_t prevX = -1;
        std::int32_t prevTick = -1;
        for (const auto& c : bar.Columns) {
            if (c->Width < least)
                fault("column", w, "column at " + std::to_string(c->Tick - bar.StartTick) + " is " +
                                       std::to_string(c->Width) + " wide, less than " + std::to_string(least));
            if (c->Tick <= prevTick || c->X <= prevX)
                fault("column", w, "column at " + std::to_string(c->Tick - bar.StartTick) +
                                       " does not stand right of the one before");
            prevX = c->X;
            prevTick = c->Tick;
        }
    }

    void checkBar(int s, int b, const TBarInfoObject& bar, const TPageLineTrackObject& staff, int layer,
                  const TBarNoteObject& notes, const Where& w)
    {
        bool symbols = false;
        for (const auto& it : notes)
            symbols = symbols || it->isBarSymbol();
        const std::int32_t barEnd = notes.BarStart + bar.BarLength;
        if (!symbols && bar.Fold < 2)
            checkTiling(bar, notes, barEnd, w);
        // Heads and rests stand on columns.
        if (bar.Fold < 2)
            for (const auto& it : notes) {
                bool found = false;
                for (const auto& c : bar.Columns)
                    found = found || c->Tick == it->Tick;
                if (!found)
                    fault("column", w, "item at " + std::to_string(it->Tick - notes.BarStart) + " has no column");
            }
        checkTies(s, b, notes, barEnd, staff, layer, w);
        checkHeads(notes, barEnd, w);
        checkAccidentals(bar, notes, staff, w);
    }

    void checkTiling(const TBarInfoObject& bar, const TBarNoteObject& notes, std::int32_t barEnd, const Where& w)
    {
        const bool upbeat = notes.UpbeatStart > notes.BarStart && bar.BarNumber == 1;
        std::int32_t expect = upbeat ? -1 : notes.BarStart;
        std::int32_t chordTick = -1, chordEnd = -1;
        for (const auto& it : notes) {
            const std::string at = std::to_string(it->Tick - notes.BarStart);
            if (it->EndTick < it->Tick || it->EndTick >= barEnd || it->Tick < notes.BarStart)
                fault("overflow", w, "item at " + at + " ends at " + std::to_string(it->EndTick - notes.BarStart));
            // An empty bar of any length holds one whole-bar rest.
            const bool wholeBarRest = it->isRest() &&
                                      (it->ValueCode == nvn::Whole || it->ValueCode == nvn::WholeBarRest) &&
                                      it->Tick == notes.BarStart && it->EndTick + 1 == barEnd;
            if (!wholeBarRest && (it->ValueCode == nvn::NoValue || it->ValueCode >= 30))
                fault("value", w, "item at " + at + " has no note value");
            else if (!wholeBarRest && spacingState().duration(it->ValueCode) != it->EndTick - it->Tick + 1)
                fault("value", w, "item at " + at + " lasts " + std::to_string(it->EndTick - it->Tick + 1) +
                                      " for value " + std::to_string(it->ValueCode));
            if (it->Tick == chordTick) {
                if (it->EndTick != chordEnd)
                    fault("tiling", w, "chord at " + at + " has members of different lengths");
                continue;
            }
            if (expect >= 0 && it->Tick != expect)
                fault("tiling", w, (it->Tick < expect ? "overlap at " : "gap before ") + at);
            chordTick = it->Tick;
            chordEnd = it->EndTick;
            expect = it->EndTick + 1;
        }
        if (expect >= 0 && expect != barEnd)
            fault("tiling", w, "the bar ends with a gap or overlap at " + std::to_string(expect - notes.BarStart));
    }

    void checkTies(int s, int b, const TBarNoteObject& notes, std::int32_t barEnd, const TPageLineTrackObject&,
                   int layer, const Where& w)
    {
        for (const auto& it : notes) {
            if (!it->isNote())
                continue;
            const std::string at = std::to_string(it->Tick - notes.BarStart) + " key " + std::to_string(it->Key);
            if (it->Flags & nif::TiedOn) {
                const std::int32_t want = it->EndTick + 1;
                const TBarNoteObject* in = want >= barEnd ? nextNotes(s, b, w.Staff, layer) : &notes;
                bool found = false;
                if (in)
                    for (const auto& n : *in)
                        found = found || (n->isNote() && n->Key == it->Key && n->Tick == want);
                // A note tied past the last printed bar ties into what is not shown.
                if (!found && !(want >= barEnd && !in))
                    fault("tie", w, "the tie of " + at + " leads to nothing");
            }
            if (it->Flags & (nif::Continuation | nif::BeforeBar)) {
                const TBarNoteObject* in = it->Tick == notes.BarStart ? prevNotes(s, b, w.Staff, layer) : &notes;
                bool found = false;
                if (in)
                    for (const auto& n : *in)
                        found = found || (n->isNote() && n->Key == it->Key && n->EndTick + 1 == it->Tick &&
                                          (n->Flags & nif::TiedOn));
                if (!found && in)
                    fault("tie", w, "the continued note " + at + " has no tie before it");
            }
        }
    }

    // The song tick of every note-on of the staffs' tracks.
    void indexStarts()
    {
        std::set<int> tracks;
        for (const auto& sys : m_systems)
            for (int si = 0; si < sys->StaffCount(); ++si)
                if (const TPrintTrackObject* pt = sys->Staffs[si]->PrintTrack)
                    tracks.insert(pt->TrackNr);
        for (int t : tracks)
            for (const auto& part : m_song.Track(t).Parts)
                for (const auto& e : part->NoteList)
                    for (const TMidiMsg& m : e->Messages)
                        if (GetMsgKind(m) == 144)
                            m_starts[&m] = e->Tick + part->StartTick;
    }

    // Heads: once, and in the bar whose ticks hold their start; a start
    // less than a thirty-second before a bar line may round to the
    // downbeat after it.
    void checkHeads(const TBarNoteObject& notes, std::int32_t barEnd, const Where& w)
    {
        for (const auto& it : notes) {
            if (!it->isNote() || !it->Msg)
                continue;
            m_shown.insert(it->Msg);
            if (it->Flags & (nif::Continuation | nif::BeforeBar))
                continue;
            const std::string at = std::to_string(it->Tick - notes.BarStart) + " key " + std::to_string(it->Key);
            if (!m_heads.insert(it->Msg).second)
                fault("once", w, "the note " + at + " has a second head");
            const auto start = m_starts.find(it->Msg);
            if (start == m_starts.end())
                continue;
            const std::int32_t t = start->second;
            const bool inBar = t >= notes.BarStart && t < barEnd;
            const bool roundedIn =
                t < notes.BarStart && notes.BarStart - t < TickerRes.ThirtySecond && it->Tick == notes.BarStart;
            if (!inBar && !roundedIn)
                fault("place", w, "the note " + at + " struck at tick " + std::to_string(t) +
                                      " stands in the bar from " + std::to_string(notes.BarStart) + " to " +
                                      std::to_string(barEnd));
        }
    }

    void checkAccidentals(const TBarInfoObject& bar, const TBarNoteObject& notes, const TPageLineTrackObject& staff,
                          const Where& w)
    {
        const TPrintTrackObject* pt = staff.PrintTrack;
        if (!pt)
            return;
        const int kind = staff.StaffKind();
        if (kind == DrumStaff || kind == 11 || kind == 12 || pt->NoSign)
            return;
        TStaffStepTable running{};
        FillKeySignatureTable(running, StaffKeyAtBar(m_view.KeyMap, bar.BarNumber, *pt), false);
        for (const auto& it : notes) {
            if (!it->isNote())
                continue;
            const int step = it->Step;
            const int pitch = std::clamp(int{it->Key} + pt->AbsTrans, 0, 127);
            const int actual = pitch - naturalKey(step);
            if (step >= StaffStepCount - 1)
                continue; // clamped to the top step
            if (it->Flags & (nif::Continuation | nif::BeforeBar)) {
                // The tie names the pitch; a note carried in keeps its sign in force.
                if (it->Flags & nif::Carried)
                    running[static_cast<std::size_t>(step)] = codeOf(actual);
                continue;
            }
            const int sign = it->Spare;
            const int read = sign != 0 ? alteration(sign) : alteration(running[static_cast<std::size_t>(step)]);
            if (read != actual)
                fault("accidental", w,
                      "key " + std::to_string(pitch) + " at " + std::to_string(it->Tick - notes.BarStart) +
                          " reads as " + std::to_string(naturalKey(step) + read));
            if (sign != 0)
                running[static_cast<std::size_t>(step)] = static_cast<std::uint8_t>((sign - 1) % 3 + 1);
        }
    }

    // Shown notes of the printed bars without any head or piece.
    void checkLost()
    {
        if (m_systems.empty())
            return;
        std::map<const TPrintTrackObject*, int> staffs;
        std::int32_t from = -1, to = -1;
        for (const auto& sys : m_systems) {
            for (int si = 0; si < sys->StaffCount(); ++si)
                if (sys->Staffs[si]->PrintTrack)
                    staffs.emplace(sys->Staffs[si]->PrintTrack, si);
            for (int b = 0; b < sys->BarCount(); ++b) {
                const TBarInfoObject& bar = *(*sys->Bars)[b];
                if (bar.Fold >= 1)
                    continue; // symbols stand for the bar's notes
                if (from < 0 || bar.StartTick < from)
                    from = bar.StartTick;
                to = std::max(to, bar.StartTick + bar.BarLength);
            }
        }
        for (const auto& [pt, si] : staffs) {
            if (m_view.ViewKind == svk::Band)
                continue;
            for (const auto& part : m_song.Track(pt->TrackNr).Parts) {
                for (const auto& e : part->NoteList) {
                    const std::int32_t tick = e->Tick + part->StartTick;
                    if (tick < from || tick >= to)
                        continue;
                    for (const TMidiMsg& m : e->Messages) {
                        if (GetMsgKind(m) != 144 || m.Data1 > 127 || m_shown.count(&m))
                            continue;
                        if (pt->KeyType == DrumStaff && pt->MapKeyToLine(m.Data1) >= 254)
                            continue;
                        if (pt->KeyType == 12)
                            continue;
                        m_faults.push_back("lost: staff " + std::to_string(si) + ": the note of key " +
                                           std::to_string(m.Data1) + " at tick " + std::to_string(tick) +
                                           " has no head");
                    }
                }
            }
        }
    }

    const TTapeSong& m_song;
    TScoreBase& m_view;
    const std::vector<std::unique_ptr<TPageLineObject>>& m_systems;
    std::map<const TMidiMsg*, std::int32_t> m_starts;
    std::set<const TMidiMsg*> m_heads;
    std::set<const TMidiMsg*> m_shown;
    std::vector<std::string> m_faults;
};

// The faults of a laid-out song.
inline std::vector<std::string> Check(const TTapeSong& song, TScoreBase& view,
                                      const std::vector<std::unique_ptr<TPageLineObject>>& systems)
{
    return Checker(song, view, systems).run();
}

} // namespace invariants
