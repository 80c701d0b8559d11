#include "sequencer/u_EventList.h"

#include <algorithm>
#include <array>
#include <limits>
#include <unordered_map>

#include "Zor_Lib/zor_checked.h"
#include "layout/u_MarkedList.h"
#include "layout/u_MarkedObj.h"
#include "model/u_Part.h"
#include "song/u_TapeO.h"

using zor::checkedAdd;
using zor::checkedCast;
using zor::checkedSub;

// ---------------------------------------------------------------- rows

std::int32_t TEditObj::PartTick() const { return Part ? checkedSub(Tick, Part->StartTick) : Tick; }

bool TEditObj::IsTempo() const
{
    const TMidiMsg* m = Msg();
    return Kind == evkind::Midi && m && m->Status == 16;
}

bool& TEventFilters::operator[](int i)
{
    switch (i) {
    case 0:
        return Notes;
    case 1:
        return PrgChg;
    case 2:
        return Texts;
    case 3:
        return Chords;
    case 4:
        return Ctrls;
    case 5:
        return Pitch;
    case 6:
        return Sysex;
    default:
        return Global;
    }
}

namespace {

// The rows of each list are staged as a run in the list's stored order,
// cut into groups of one tick while they come, then the runs are merged
// group by group: at one tick the forward runs come from the last added to
// the first, each group reversed, then the backward runs from the first to
// the last.
class TRowCollector {
public:
    TRowCollector(TEventRowScratch& scratch, std::size_t expected) : m_s(scratch)
    {
        m_s.Runs.clear();
        m_s.Groups.clear();
        if (m_s.Stage.size() < expected)
            m_s.Stage.resize(expected);
    }

    void BeginForward() { begin(true); }
    void BeginBackward() { begin(false); }
    // Rows are written into the staged space, which grows by doubling;
    // the common path is two compares and a store, a new tick or a full
    // space go the slow way.
    void Add(std::uint8_t kind, std::int32_t tick, TEventRef event, int track, TPart* part)
    {
        if (tick != m_tick || m_size == m_s.Stage.size()) [[unlikely]]
            newGroupOrRoom(tick);
        m_s.Stage[m_size++] = TEditObj(kind, tick, event, track, part);
    }
    // The rows staged so far, and one of them to change while its run is
    // still open.
    [[nodiscard]] std::size_t Size() const { return m_size; }
    [[nodiscard]] TEditObj& Row(std::size_t i) { return m_s.Stage[i]; }

    // Merges the runs: at one tick the groups come by run priority (the
    // lowest first). A stable counting sort of the groups over windows of
    // ticks gives that order in linear time: inside a window the groups are
    // scattered by tick in priority order.
    void Finish(TEditRows& rows)
    {
        end();
        using TRun = TEventRowScratch::TRun;
        using TGroup = TEventRowScratch::TGroup;
        std::vector<TRun>& runs = m_s.Runs;
        std::stable_sort(runs.begin(), runs.end(),
                         [](const TRun& a, const TRun& b) { return a.Priority < b.Priority; });
        const TEditObj* stage = m_s.Stage.data();
        const TGroup* groups = m_s.Groups.data();
        std::vector<TEditObj>& out = m_s.Out;
        if (out.size() < m_size)
            out.resize(m_size);
        TEditObj* to_ = out.data();
        constexpr std::int64_t Window = 4096;
        std::vector<std::uint32_t>& counts = m_s.Counts;
        counts.assign(Window, 0);
        std::vector<std::size_t>& ends = m_s.Ends;
        ends.resize(runs.size());
        std::size_t written = 0;
        for (;;) {
            // The window starts at the earliest tick still to merge.
            std::int64_t from = std::numeric_limits<std::int64_t>::max();
            for (const TRun& r : runs)
                if (r.Next < r.End)
                    from = std::min<std::int64_t>(from, groups[r.Next].Tick);
            if (from == std::numeric_limits<std::int64_t>::max())
                break;
            const std::int64_t to = from + Window;
            for (std::size_t i = 0; i < runs.size(); ++i) {
                std::size_t g = runs[i].Next;
                for (; g < runs[i].End && groups[g].Tick < to; ++g)
                    counts[static_cast<std::size_t>(groups[g].Tick - from)] += groups[g].End - groups[g].Begin;
                ends[i] = g;
            }
            std::size_t at = written;
            for (std::uint32_t& c : counts) {
                const std::uint32_t n = c;
                c = static_cast<std::uint32_t>(at - written);
                at += n;
            }
            for (std::size_t i = 0; i < runs.size(); ++i) {
                const bool forward = runs[i].Forward;
                for (std::size_t g = runs[i].Next; g < ends[i]; ++g) {
                    const TGroup& gr = groups[g];
                    std::uint32_t& c = counts[static_cast<std::size_t>(gr.Tick - from)];
                    TEditObj* dst = to_ + written + c;
                    const std::uint32_t n = gr.End - gr.Begin;
                    c += n;
                    if (forward)
                        std::reverse_copy(stage + gr.Begin, stage + gr.End, dst);
                    else
                        std::copy(stage + gr.Begin, stage + gr.End, dst);
                }
                runs[i].Next = ends[i];
            }
            written = at;
            std::fill(counts.begin(), counts.end(), 0);
        }
        out.resize(written);
        rows.swap(out);
    }

private:
    void begin(bool forward)
    {
        end();
        m_forward = forward;
        m_runStart = m_size;
        m_groupStart = m_size;
        m_runGroups = m_s.Groups.size();
        m_sorted = true;
        // No row has this tick yet: the run's first row opens its group.
        m_tick = std::numeric_limits<std::int32_t>::min();
    }
    void newGroupOrRoom(std::int32_t tick)
    {
        if (m_size == m_s.Stage.size())
            m_s.Stage.resize(std::max<std::size_t>(64, m_s.Stage.size() * 2));
        if (tick != m_tick) {
            if (tick < m_tick)
                m_sorted = false;
            closeGroup();
            m_tick = tick;
        }
    }
    void closeGroup()
    {
        if (m_size > m_groupStart)
            m_s.Groups.push_back({m_tick, checkedCast<std::uint32_t>(m_groupStart), checkedCast<std::uint32_t>(m_size)});
        m_groupStart = m_size;
    }
    void end()
    {
        if (m_runStart >= m_size)
            return;
        closeGroup();
        // Lists are kept in tick order; one that is not is put in it and
        // cut into groups again.
        if (!m_sorted) {
            std::vector<TEditObj>& v = m_s.Stage;
            const auto first = v.begin() + static_cast<std::ptrdiff_t>(m_runStart);
            const auto last = v.begin() + static_cast<std::ptrdiff_t>(m_size);
            std::stable_sort(first, last, [](const TEditObj& a, const TEditObj& b) { return a.Tick < b.Tick; });
            m_s.Groups.resize(m_runGroups);
            for (std::size_t i = m_runStart; i < m_size;) {
                std::size_t j = i + 1;
                while (j < m_size && v[j].Tick == v[i].Tick)
                    ++j;
                m_s.Groups.push_back({v[i].Tick, checkedCast<std::uint32_t>(i), checkedCast<std::uint32_t>(j)});
                i = j;
            }
        }
        ++m_seq;
        m_s.Runs.push_back({m_runGroups, m_s.Groups.size(), m_forward ? -m_seq : m_seq, m_forward});
        m_runStart = m_size;
        m_groupStart = m_size;
    }

    TEventRowScratch& m_s;
    std::size_t m_size = 0; // rows staged
    std::size_t m_runStart = 0;
    std::size_t m_groupStart = 0;
    std::size_t m_runGroups = 0; // the run's first group
    std::int32_t m_tick = std::numeric_limits<std::int32_t>::min(); // the tick of the open group
    int m_seq = 0;
    bool m_forward = false;
    bool m_sorted = true;
};

// The rows of a part's note list, staged in stored order as one run. A
// note-on is a note (kind 0) when the next message of its key at a later
// tick is not a note-on, else unpaired (9); its row is staged as unpaired
// and settled when that next message comes. A note-off whose previous
// message of its key at an earlier tick exists and is not a note-off
// belongs to its note: no row; else it is unpaired (7). Any other message
// of the list is kind 4. The search for the next or previous message looks
// at every message whose first data byte is the key.
void AddNoteRows(TRowCollector& c, const TMidiCounterColl& list, std::int32_t start, int track, TPart* part)
{
    // Per key: the kind of the last message in the latest entry holding the
    // key (1 none, 128 a note-off, 0 another), that entry's staged rows, and
    // the entry that last met the key.
    std::array<std::uint8_t, 256> seen;
    seen.fill(1);
    std::array<std::size_t, 256> rowsFrom{}, rowsTo{};
    std::array<std::uint32_t, 256> met{};
    std::uint32_t entry = 0;
    std::vector<std::uint8_t> offs; // per message of the entry: a note-off
    for (const auto& e_ : list) {
        TMidiCounter* e = e_.get();
        const std::int32_t tick = checkedAdd(start, e->Tick);
        const std::size_t from = c.Size();
        ++entry;
        offs.resize(static_cast<std::size_t>(e->Messages.Count()));
        std::uint8_t* off = offs.data();
        for (TMidiMsg& m : e->Messages) {
            const int kind = GetMsgKind(m);
            *off++ = kind == 128;
            const std::uint8_t key = m.Data1;
            if (met[key] != entry) {
                met[key] = entry;
                // The entry's first message of the key settles the
                // note-ons of the key's previous entry.
                if (kind != 144 && seen[key] != 1)
                    for (std::size_t i = rowsFrom[key]; i < rowsTo[key]; ++i) {
                        TEditObj& r = c.Row(i);
                        if (r.Kind == evkind::UnpairedOn && r.Msg()->Data1 == key)
                            r.Kind = evkind::Note;
                    }
            }
            if (kind == 144)
                c.Add(evkind::UnpairedOn, tick, &m, track, part);
            else if (kind != 128)
                c.Add(evkind::Midi, tick, &m, track, part);
            else if (seen[key] == 1 || seen[key] == 128)
                c.Add(evkind::UnpairedOff, tick, &m, track, part);
        }
        const std::size_t to = c.Size();
        off = offs.data();
        for (const TMidiMsg& m : e->Messages) {
            seen[m.Data1] = *off++ ? 128 : 0;
            rowsFrom[m.Data1] = from;
            rowsTo[m.Data1] = to;
        }
    }
}

bool ControllerShown(const TMidiMsg& m, const TEventFilters& f)
{
    const int command = m.Status >= 240 ? m.Status : m.Status & 0xF0;
    switch (command) {
    case 160:
    case 176:
    case 208:
        return f.Ctrls;
    case 192:
        return f.PrgChg;
    case 224:
        return f.Pitch;
    default:
        return true;
    }
}

std::size_t CountEvents(const TTapeSong& song)
{
    std::size_t n = static_cast<std::size_t>(song.ChordList.Count() + song.KaraokeList.Count() +
                                             song.GlobalCtrlColl.Count() + song.MetaEvents.Count() +
                                             song.TuneList.Count() + song.SysExColl.Count());
    int track = 0, index = -1;
    TPart* part = nullptr;
    while (song.NextSelectedPart(track, index, part))
        n += static_cast<std::size_t>(part->NoteList.Count() * 2 + part->CtrlList.Count() + part->SysexList.Count() +
                                      part->MetaList.Count());
    return n;
}

} // namespace

TEventRowsInfo BuildEventRows(const TTapeSong* song, const TEventFilters& f, TEditRows& rows,
                              TEventRowScratch* scratch)
{
    TEventRowsInfo info;
    // The merge writes into the scratch's output, which keeps the storage
    // (and the size) of the rows built before: a refresh neither allocates
    // nor clears them again.
    if (scratch)
        scratch->Out.swap(rows);
    rows.clear();
    if (!song)
        return info;
    TEventRowScratch own;
    TRowCollector c(scratch ? *scratch : own, CountEvents(*song));
    std::int32_t first = TickSentinel, last = -1;
    int track = 0, index = -1;
    TPart* part = nullptr;
    while (song->NextSelectedPart(track, index, part)) {
        first = std::min(first, part->StartTick);
        last = std::max(last, part->EndTick);
        const std::int32_t start = part->StartTick;
        if (f.Notes) {
            // The first part's notes are appended, every later part's
            // inserted forward.
            if (info.PartCount == 0)
                c.BeginBackward();
            else
                c.BeginForward();
            AddNoteRows(c, part->NoteList, start, track, part);
        }
        if (info.PartCount == 0) {
            info.FirstTrack = track;
            info.FirstPart = part;
        }
        ++info.PartCount;
        c.BeginForward();
        for (const auto& e_ : part->CtrlList) {
            auto* e = e_.get();
            const std::int32_t tick = checkedAdd(start, e->Tick);
            for (TMidiMsg& m : e->Messages)
                if (ControllerShown(m, f))
                    c.Add(evkind::Midi, tick, &m, track, part);
        }
        if (f.Sysex) {
            c.BeginBackward();
            for (const auto& s_ : part->SysexList) {
                auto* s = s_.get();
                c.Add(evkind::Sysex, checkedAdd(start, s->Tick), s, track, part);
            }
        }
        c.BeginForward();
        for (const auto& m_ : part->MetaList) {
            auto* m = m_.get();
            const std::int32_t tick = checkedAdd(start, m->Tick);
            if (tick >= first && tick <= last)
                c.Add(evkind::Meta, tick, m, track, part);
        }
    }
    if (last < 0) {
        first = 0;
        last = TickSentinel;
    }
    info.First = first;
    info.Last = last;
    const auto inRange = [&](std::int32_t tick) { return tick >= first && tick <= last; };
    if (f.Chords) {
        c.BeginBackward();
        for (const auto& s_ : song->ChordList) {
            auto* s = s_.get();
            if (inRange(s->Tick))
                c.Add(evkind::Chord, s->Tick, s, -1, nullptr);
        }
    }
    if (f.Texts) {
        c.BeginBackward();
        for (const auto& s_ : song->KaraokeList) {
            auto* s = s_.get();
            if (inRange(s->Tick))
                c.Add(evkind::Lyric, s->Tick, s, -1, nullptr);
        }
    }
    if (f.Global) {
        c.BeginForward();
        for (const auto& e_ : song->GlobalCtrlColl) {
            auto* e = e_.get();
            if (inRange(e->Tick))
                for (TMidiMsg& m : e->Messages)
                    if (m.Status == 16)
                        c.Add(evkind::Midi, e->Tick, &m, -1, nullptr);
        }
        c.BeginForward();
        for (const auto& m_ : song->MetaEvents) {
            auto* m = m_.get();
            if (inRange(m->Tick))
                c.Add(evkind::Meta, m->Tick, m, -1, nullptr);
        }
    }
    c.BeginForward();
    for (int i = 1; i < song->TuneList.Count(); ++i) {
        TTonartObj* k = song->TuneList[i];
        if (inRange(k->Tick))
            c.Add(evkind::Key, k->Tick, k, -1, nullptr);
    }
    c.BeginBackward();
    for (const auto& s_ : song->SysExColl) {
        auto* s = s_.get();
        if (inRange(s->Tick))
            c.Add(evkind::GlobalSysex, s->Tick, s, -1, nullptr);
    }
    c.Finish(rows);
    return info;
}

// ---------------------------------------------------------------- finding rows

int FindEventRow(const TEditRows& rows, std::int32_t tick, int from, int status, int kind)
{
    const int n = static_cast<int>(rows.size());
    for (int i = std::max(from, 0); i < n; ++i) {
        const TEditObj& r = rows[static_cast<std::size_t>(i)];
        if (r.Tick < tick || r.Kind != kind)
            continue;
        if (kind == evkind::Midi && status != 255) {
            const TMidiMsg* m = r.Msg();
            const int command = !m ? -1 : m->Status >= 240 || m->Status < 128 ? m->Status : m->Status & 0xF0;
            if (command != status)
                continue;
        }
        return i;
    }
    return n;
}

int FollowRow(const TEditRows& rows, int followIndex, std::int32_t tick)
{
    const int n = static_cast<int>(rows.size());
    if (n == 0)
        return -1;
    const int current = std::max(std::min(followIndex, n - 1), 0);
    const auto at = [&](int i) { return rows[static_cast<std::size_t>(i)].Tick; };
    if (at(current) < tick) {
        for (int j = current + 1; j < n; ++j)
            if (at(j) > tick)
                return j - 1;
        return current;
    }
    for (int j = current - 1; j >= 0; --j)
        if (at(j) < tick)
            return j;
    return current;
}

// ---------------------------------------------------------------- marks

std::vector<int> RowsOfMarks(TTapeSong& song, const TEditRows& rows)
{
    std::vector<int> found;
    if (song.MarkedList.Empty())
        return found;
    std::unordered_map<const TMidiMsg*, int> byMsg;
    for (int i = static_cast<int>(rows.size()) - 1; i >= 0; --i) {
        const TEditObj& r = rows[static_cast<std::size_t>(i)];
        if (r.Kind == evkind::Note || r.Kind == evkind::Midi)
            if (const TMidiMsg* m = r.Msg())
                byMsg[m] = i;
    }
    for (const auto& entry_ : song.MarkedList) {
        auto* entry = entry_.get();
        auto* midi = dynamic_cast<TMarkedMidiObj*>(entry);
        if (!midi || !midi->Message)
            continue;
        const auto it = byMsg.find(midi->Message);
        if (it == byMsg.end() || rows[static_cast<std::size_t>(it->second)].PartTick() != midi->Tick)
            continue;
        midi->ListIndex = it->second;
        found.push_back(it->second);
    }
    return found;
}

void MarkRows(TTapeSong& song, const TEditRows& rows, const std::vector<int>& selected)
{
    TMarkedList& marks = song.MarkedList;
    for (const int i : selected) {
        if (i < 0 || i >= static_cast<int>(rows.size()))
            continue;
        const TEditObj& r = rows[static_cast<std::size_t>(i)];
        TMidiMsg* m = r.Msg();
        if ((r.Kind != evkind::Note && r.Kind != evkind::Midi) || !m)
            continue;
        std::unique_ptr<TMarkedMidiObj> entry;
        if (m->Status == 16) {
            entry = std::make_unique<TMarkedMidiObj>(r.Tick, nullptr, m, r.Tick);
            entry->Kind = mk::Tempo;
        } else {
            if (!r.Part || !IsSongTrack(r.Track))
                continue;
            const std::int32_t tick = r.PartTick();
            TMidiMsg* off = nullptr;
            std::int32_t offTick = -1;
            std::uint8_t kind = mk::MidiNote;
            switch (m->Status & 0xF0) {
            case 144:
                if (const TMsgFind f = r.Part->NoteList.FindNextMsgOfKind(128, m->Data1, checkedAdd(tick, 1))) {
                    off = f.Msg;
                    offTick = f.Tick;
                }
                break;
            case 160:
            case 208:
                kind = mk::Aftertouch;
                break;
            case 176:
                kind = mk::Controller;
                break;
            case 192:
                kind = mk::ProgramChange;
                break;
            case 224:
                kind = mk::PitchBend;
                break;
            default:
                break;
            }
            entry = std::make_unique<TMarkedMidiObj>(tick, off, m, r.Tick);
            entry->Kind = kind;
            entry->Values[0] = offTick;
            entry->PartIndex = song.Track(r.Track).Parts.IndexOf(r.Part);
        }
        entry->ListIndex = marks.Count();
        entry->TrackNo = r.Track;
        marks.Add(std::move(entry));
    }
}
