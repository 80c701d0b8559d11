/*
 * Answers track-wide questions by walking the parts in list order and leaving the work inside a
 * part to that part's own event lists. A song tick becomes part-relative by subtracting StartTick,
 * and a hit becomes a song tick again by adding it. Forward searches stop at the first part with a
 * hit and backward searches begin with the last part, so the results depend on the parts standing
 * in order of start tick. Reading and writing only frame the list; each part handles its own
 * record or text block.
 */
#include "model/u_PartList.h"

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/zor_checked.h"
#include "model/u_TaktArt.h"
#include "Zor_Lib/zor_Strings.h"

using zor::checkedAdd;
using zor::checkedSub;

// The base list is default-constructed and filled through Add, so list state other than the parts
// does not carry over.
TPartList::TPartList(const TPartList& source)
{
    Reserve(source.Count());
    for (const auto& p : source)
        Add(TPart::CreateCopy(*p));
}

void TPartList::ScaleTicks(double factor)
{
    for (const auto& p : *this)
        p->ScaleTicks(factor);
}

bool TPartList::FindNextNoteOn(std::int32_t& tick, const TMidiMsg*& msg, TPart*& part) const
{
    part = nullptr;
    msg = nullptr;
    for (const auto& p : *this) {
        if (p->EndTick <= tick)
            continue;
        // A part that starts after the tick gives a negative offset, which the clamp raises to 0
        // so that it is searched from its own start. With StartTick 1920 and tick 2000, rel is 79,
        // and a hit at 96 comes back as 2016.
        const std::int32_t rel = std::max(0, checkedSub(checkedSub(tick, p->StartTick), 1));
        TMsgFind f = p->NoteList.FindNextMsgOfKind(144, -1, rel);
        if (f) {
            tick = checkedAdd(p->StartTick, f.Tick);
            msg = f.Msg;
            part = p.get();
            return true;
        }
    }
    return false;
}

bool TPartList::FindPrevNoteOn(std::int32_t& tick, const TMidiMsg*& msg, TPart*& part) const
{
    part = nullptr;
    msg = nullptr;
    for (int i = Count() - 1; i >= 0; --i) {
        TPart* p = Items(i);
        // Only parts that start before the tick remain, so rel is at least 0 and needs no clamp.
        // With StartTick 1920 and tick 2000, rel is 79: an entry at 80 is passed over, one at 79
        // gives song tick 1999.
        if (p->StartTick >= tick)
            continue;
        const std::int32_t rel = checkedSub(checkedSub(tick, p->StartTick), 1);
        const auto& v = p->NoteList.Raw();
        for (int e = p->NoteList.Count() - 1; e >= 0; --e) {
            const TMidiCounter& c = *v[static_cast<std::size_t>(e)];
            if (c.Tick > rel)
                continue;
            // Entries are walked backwards, but within one entry the first note-on in message
            // order is reported. The pointer handed out refers into the part's own list and holds
            // only while that list is unchanged.
            for (const TMidiMsg& m : c.Messages)
                if (GetMsgKind(m) == 144) {
                    tick = checkedAdd(p->StartTick, c.Tick);
                    msg = &m;
                    part = p;
                    return true;
                }
        }
    }
    return false;
}

namespace {
// The callback searches one list of a part from a relative tick and returns 1 on a hit, leaving
// the relative tick in found. entryIndex is handed straight through, so a failed walk does not
// reset it as it does tick and partIndex.
template <class Next>
bool nextTickOverParts(const TPartList& list, std::int32_t& tick, int& entryIndex, int& partIndex, Next next)
{
    for (int i = 0; i < list.Count(); ++i) {
        const TPart& p = *list[i];
        if (p.EndTick <= tick)
            continue;
        // No 1 is taken off here, so an entry exactly at the tick can qualify. With StartTick 960
        // and tick 1000, rel is 40, and an entry found at 50 gives 1010.
        const std::int32_t rel = std::max(0, checkedSub(tick, p.StartTick));
        std::int32_t found = TickSentinel;
        if (next(p, rel, entryIndex, found) == 1) {
            tick = checkedAdd(p.StartTick, found);
            partIndex = i;
            return true;
        }
    }
    // The caller's tick is overwritten on failure too, so the result must be tested before the
    // tick is used again.
    tick = TickSentinel;
    partIndex = TickSentinel;
    return false;
}
} // namespace

bool TPartList::NextNoteTick(std::int32_t& tick, int& entryIndex, int& partIndex) const
{
    return nextTickOverParts(*this, tick, entryIndex, partIndex, [](const TPart& p, std::int32_t rel, int& e, std::int32_t& t) {
        return p.NoteList.NextNonEmptyTick(rel, e, t);
    });
}

bool TPartList::NextCtrlTick(std::int32_t& tick, int& entryIndex, int& partIndex) const
{
    return nextTickOverParts(*this, tick, entryIndex, partIndex, [](const TPart& p, std::int32_t rel, int& e, std::int32_t& t) {
        return p.CtrlList.NextNonEmptyTick(rel, e, t);
    });
}

bool TPartList::NextSysexTick(std::int32_t& tick, int& entryIndex, int& partIndex) const
{
    return nextTickOverParts(*this, tick, entryIndex, partIndex, [](const TPart& p, std::int32_t rel, int& e, std::int32_t& t) {
        return p.SysexList.NextFrom(rel, e, t);
    });
}

bool FindPartAtTick(const TPartList& list, std::int32_t tick, TPart*& part)
{
    // Going from the back lets the later part win where two parts cover the same tick. A tick in a
    // gap between parts ends in null and false.
    for (int i = list.Count() - 1; i >= 0; --i) {
        TPart* p = list[i];
        if (p->StartTick <= tick && tick <= p->EndTick) {
            part = p;
            return true;
        }
    }
    part = nullptr;
    return false;
}

bool TPartList::IsRangeOnGrid(std::int32_t from, std::int32_t length, std::int32_t grid) const
{
    const std::int32_t to = checkedAdd(from, length);
    // The zero test comes first because a remainder by 0 is undefined. Distances count from the
    // start of the range, not of the song: from 1000 with grid 480, tick 1960 is on the grid.
    auto onGrid = [&](std::int32_t t) { return grid != 0 && checkedSub(t, from) % grid == 0; };
    for (const auto& p : *this) {
        if (p->StartTick > to || p->EndTick <= from)
            continue;
        // With from 0, length 3840 and grid 1920, a part 0..1919 passes because its end + 1 is
        // 1920; a part 0..1900 fails at 1901.
        if (p->StartTick > from && !onGrid(p->StartTick))
            return false;
        // A part ends where its last tick + 1 starts the next bar.
        if (p->EndTick < to && !onGrid(checkedAdd(p->EndTick, 1)))
            return false;
    }
    return true;
}

bool TPartList::IsRangeEmpty(std::int32_t from, std::int32_t to, bool withControllers) const
{
    // The bounds go to the parts as they are, without subtracting StartTick as the searches above
    // do. An empty list counts as an empty range.
    for (const auto& p : *this)
        if (!p->IsRangeEmpty(from, to, withControllers))
            return false;
    return true;
}

std::int32_t LastPartEndBar(const TPartList& list)
{
    // This is the first bar after the last part in the list: start bar 4 with 2 bars gives 6.
    return list.Empty() ? 0 : checkedAdd(list.Last()->StartTaktNr, list.Last()->TaktNum);
}

void TPartList::DeletePartAttributes(std::int32_t part)
{
    // This and the following attribute edits go to each part's NoteList only; attributes held by
    // lyric entries are not reached.
    for (const auto& p : *this)
        p->NoteList.DeletePartAttributes(part);
}

void TPartList::RenumberPartAttributes(std::int32_t from, std::int32_t to)
{
    for (const auto& p : *this)
        p->NoteList.RenumberPartAttributes(from, to);
}

void TPartList::ShiftPartNumbers(std::int32_t delta)
{
    for (const auto& p : *this)
        p->NoteList.ShiftPartNumbers(delta);
}

void TPartList::CopyAttributesToPart(std::int32_t fromPart, std::int32_t toPart)
{
    for (const auto& p : *this)
        p->NoteList.CopyAttributesToPart(fromPart, toPart);
}

void TPartList::UpdateBow2Ends()
{
    for (const auto& p : *this)
        p->NoteList.UpdateBow2Ends();
}

int TPartList::FindPatchBefore(std::int32_t tick, TPatchMsgs& found, std::int32_t& limit) const
{
    for (int i = Count() - 1; i >= 0; --i) {
        const TPart& p = *Items(i);
        // The limit lets a caller step backwards: a hit moves it to that part's start, so the next
        // call looks only at parts that start earlier. Without a hit, found and limit stay as they
        // were.
        if (p.StartTick >= limit)
            continue;
        TPatchMsgs m = FindPatchMsgsBefore(p.CtrlList, checkedSub(tick, p.StartTick));
        // Bank selects alone do not count as a hit; the search then goes on to the part before.
        if (m.Program) {
            for (TMsgFind* f : {&m.Program, &m.Bank0, &m.Bank32})
                if (*f)
                    f->Tick = checkedAdd(f->Tick, p.StartTick);
            found = m;
            limit = p.StartTick;
            return 1;
        }
    }
    return -1;
}

bool TPartList::FollowingPart(const TPart* part, TPart*& next) const
{
    next = nullptr;
    const int i = IndexOf(part);
    if (i < 0)
        return false;
    if (i + 1 < Count())
        next = Items(i + 1);
    return true;
}

void TPartList::FillLyricsMemo(int kind, TLyricsMemo& memo) const
{
    memo.Clear();
    std::string line;
    for (const auto& p : *this) {
        for (const auto& e : p->LyricsList) {
            if (e->Code != kind)
                continue;
            const std::string& s = e->Text;
            if (ContainsText(s, "_") || ContainsText(s, "-"))
                line += s;
            else if (!s.empty())
                line += s.size() >= 2 && s[s.size() - 2] == ' ' ? s + " " : s;
            // Lines break only between entries, so a line handed over has at least 51 bytes, and
            // more when its last entry is long.
            if (line.size() > 50) {
                memo.AddLine(line);
                line.clear();
            }
        }
        // The rest is flushed at the end of each part, so no line mixes lyrics of two parts.
        if (!line.empty()) {
            memo.AddLine(line);
            line.clear();
        }
    }
    memo.ShowStart();
}

bool TPartList::HasLyrics(int kind) const
{
    for (const auto& p : *this)
        for (const auto& e : p->LyricsList)
            if (e->Code == kind)
                return true;
    return false;
}

// ---------------------------------------------------------------- forms

std::unique_ptr<TPartList> TPartList::CreateFromReader(TReader& r)
{
    auto list = std::make_unique<TPartList>();
    // A part holds at least its tag, a name and its fixed rows.
    list->ReadItems(r, 20);
    return list;
}

void TPartList::WriteToWriter(TWriter& w) const { WriteItems(w); }

void TPartList::ReadFromText(const TTextLines& lines, int& index, const std::string& endTag)
{
    const int n = static_cast<int>(lines.size());
    for (++index; index < n; ++index) {
        const std::string& l = lines[static_cast<std::size_t>(index)];
        if (l.find(endTag) != std::string::npos)
            return;
        if (l.find("<PartData>") == std::string::npos)
            continue;
        // These are starting values; a field whose row is absent from the block keeps what the
        // constructor gave it.
        auto p = std::make_unique<TPart>("", 0, checkedSub<std::int32_t>(TickerRes.Whole, 1), ptype::Normal, 2, 1, 0);
        // The part's reader leaves index on its closing tag, and the loop then steps past it. If
        // that tag is missing it throws, and the part is never added.
        p->ReadFromText(lines, index);
        Add(std::move(p));
    }
}

void TPartList::WriteToText(TTextLines& lines, const std::string& prefix) const
{
    for (const auto& p : *this)
        p->WriteToText(lines, prefix);
}

bool TSelectedPartList::PartBarRange(const TPart* part, std::int32_t& firstBar, std::int32_t& endBar) const
{
    // Parts are matched by address, and both outputs stay untouched when the part is not selected.
    // The end bar is exclusive: start bar 4 with 2 bars gives 4 and 6.
    for (const auto& e : *this)
        if (e->Object == part) {
            firstBar = part->StartTaktNr;
            endBar = checkedAdd(part->StartTaktNr, part->TaktNum);
            return true;
        }
    return false;
}
