#include "sequencer/u_EventList.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "Zor_Lib/zor_checked.h"
#include "layout/u_MarkedList.h"
#include "layout/u_MarkedObj.h"
#include "model/u_Part.h"
#include "song/u_TapeO.h"

using zor::checkedAdd;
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

// A row with its sort key: the tick in the high half, the sequence key in
// the low half (forward rows below the middle, counting down; backward
// rows above it, counting up).
struct TKeyedRow {
    std::int64_t Key;
    TEditObj Row;
};

constexpr std::int64_t KeyMiddle = std::int64_t{1} << 31;

class TRowCollector {
public:
    explicit TRowCollector(std::size_t expected) { m_rows.reserve(expected); }

    // A list added by forward insertion: its events of one tick come in the
    // reverse of their stored order.
    void BeginForward() { begin(true); }
    void BeginBackward() { begin(false); }
    void Add(std::uint8_t kind, std::int32_t tick, TEventRef event, int track, TPart* part)
    {
        ++m_seq;
        const std::int64_t low = m_forward ? KeyMiddle - m_seq : KeyMiddle + m_seq;
        m_rows.push_back({static_cast<std::int64_t>(tick) * (std::int64_t{1} << 32) + low,
                          TEditObj(kind, tick, event, track, part)});
    }
    // The runs merged into the rows.
    void Finish(TEditRows& rows)
    {
        end();
        mergeRuns();
        rows.clear();
        rows.reserve(m_rows.size());
        for (TKeyedRow& r : m_rows)
            rows.push_back(r.Row);
    }

private:
    void begin(bool forward)
    {
        end();
        m_forward = forward;
        m_runStart = m_rows.size();
    }
    // Each run in key order: a sorted list gives it at once but for its
    // ticks' groups of forward rows, which are reversed.
    void end()
    {
        if (m_runStart >= m_rows.size())
            return;
        const auto first = m_rows.begin() + static_cast<std::ptrdiff_t>(m_runStart);
        const auto byKey = [](const TKeyedRow& a, const TKeyedRow& b) { return a.Key < b.Key; };
        if (m_forward)
            for (auto it = first; it != m_rows.end();) {
                auto next = it + 1;
                while (next != m_rows.end() && next->Row.Tick == it->Row.Tick)
                    ++next;
                std::reverse(it, next);
                it = next;
            }
        if (!std::is_sorted(first, m_rows.end(), byKey))
            std::sort(first, m_rows.end(), byKey);
        m_runs.push_back(m_runStart);
        m_runStart = m_rows.size();
    }
    // Runs merged pairwise until one is left.
    void mergeRuns()
    {
        std::vector<std::size_t> bounds = m_runs;
        bounds.push_back(m_rows.size());
        if (bounds.size() <= 2)
            return;
        std::vector<TKeyedRow> buffer(m_rows.size());
        const auto byKey = [](const TKeyedRow& a, const TKeyedRow& b) { return a.Key < b.Key; };
        while (bounds.size() > 2) {
            std::vector<std::size_t> merged;
            std::size_t i = 0;
            for (; i + 2 < bounds.size(); i += 2) {
                const auto b = m_rows.begin();
                std::merge(b + static_cast<std::ptrdiff_t>(bounds[i]), b + static_cast<std::ptrdiff_t>(bounds[i + 1]),
                           b + static_cast<std::ptrdiff_t>(bounds[i + 1]), b + static_cast<std::ptrdiff_t>(bounds[i + 2]),
                           buffer.begin() + static_cast<std::ptrdiff_t>(bounds[i]), byKey);
                merged.push_back(bounds[i]);
            }
            if (i + 1 < bounds.size()) {
                std::copy(m_rows.begin() + static_cast<std::ptrdiff_t>(bounds[i]),
                          m_rows.begin() + static_cast<std::ptrdiff_t>(bounds[i + 1]),
                          buffer.begin() + static_cast<std::ptrdiff_t>(bounds[i]));
                merged.push_back(bounds[i]);
            }
            merged.push_back(m_rows.size());
            m_rows.swap(buffer);
            bounds.swap(merged);
        }
    }

    std::vector<TKeyedRow> m_rows;
    std::vector<std::size_t> m_runs;
    std::size_t m_runStart = 0;
    std::int64_t m_seq = 0;
    bool m_forward = false;
};

// The kinds of the messages of a note list, in stored order: 0 a note-on
// that a later message of its key other than a note-on follows, 9 an
// unpaired note-on, 7 an unpaired note-off, 255 a paired note-off (no row),
// 4 any other message. "Later" starts one tick after the message, and the
// search looks at every message whose first data byte is the key.
std::vector<std::uint8_t> ClassifyNoteList(const TMidiCounterColl& list)
{
    std::size_t n = 0;
    for (const auto& e_ : list) {
        auto* e = e_.get();
        n += static_cast<std::size_t>(e->Messages.Count());
    }
    std::vector<std::uint8_t> kinds(n, evkind::Midi);
    std::array<int, 256> seen{};
    // Forward: the kind of the last message of each key at an earlier tick.
    seen.fill(-1);
    std::size_t at = 0;
    for (const auto& e_ : list) {
        auto* e = e_.get();
        const std::size_t first = at;
        for (const TMidiMsg& m : e->Messages) {
            if (GetMsgKind(m) == 128) {
                const int prev = seen[m.Data1];
                kinds[at] = prev >= 0 && prev != 128 ? 255 : evkind::UnpairedOff;
            }
            ++at;
        }
        at = first;
        for (const TMidiMsg& m : e->Messages) {
            seen[m.Data1] = GetMsgKind(m);
            ++at;
        }
    }
    // Backward: the kind of the first message of each key at a later tick.
    seen.fill(-1);
    at = n;
    for (int i = list.Count() - 1; i >= 0; --i) {
        const TMidiList& l = list[i]->Messages;
        at -= static_cast<std::size_t>(l.Count());
        for (int k = 0; k < l.Count(); ++k) {
            const TMidiMsg& m = *l[k];
            if (GetMsgKind(m) == 144) {
                const int next = seen[m.Data1];
                kinds[at + static_cast<std::size_t>(k)] = next < 0 || next == 144 ? evkind::UnpairedOn : evkind::Note;
            }
        }
        for (int k = l.Count() - 1; k >= 0; --k)
            seen[l[k]->Data1] = GetMsgKind(*l[k]);
    }
    return kinds;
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

TEventRowsInfo BuildEventRows(const TTapeSong* song, const TEventFilters& f, TEditRows& rows)
{
    TEventRowsInfo info;
    rows.clear();
    if (!song)
        return info;
    TRowCollector c(CountEvents(*song));
    std::int32_t first = TickSentinel, last = -1;
    int track = 0, index = -1;
    TPart* part = nullptr;
    while (song->NextSelectedPart(track, index, part)) {
        first = std::min(first, part->StartTick);
        last = std::max(last, part->EndTick);
        const std::int32_t start = part->StartTick;
        if (f.Notes) {
            const std::vector<std::uint8_t> kinds = ClassifyNoteList(part->NoteList);
            // The first part's notes are appended, every later part's
            // inserted forward.
            if (info.PartCount == 0)
                c.BeginBackward();
            else
                c.BeginForward();
            std::size_t at = 0;
            for (const auto& e_ : part->NoteList) {
                auto* e = e_.get();
                const std::int32_t tick = checkedAdd(start, e->Tick);
                for (TMidiMsg& m : e->Messages)
                    if (const std::uint8_t kind = kinds[at++]; kind != 255)
                        c.Add(kind, tick, &m, track, part);
            }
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
