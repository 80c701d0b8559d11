/*
 * Keeps messages in a list of tick entries and searches, edits, copies and measures that list. The
 * searches rest on lowerIndex and upperIndexAtOrBefore, which need ticks in ascending order;
 * insertion goes through FindTick to keep that order with one entry per tick. Find results carry
 * indexes and plain pointers into the list, so inserting or deleting can make them stale. Tempo
 * changes are ordinary messages with status 16 and both data bytes 0, their value in Flags, and
 * the time computation walks from one to the next.
 */
#include "model/u_MidiCounterColl.h"

#include <algorithm>
#include <bitset>
#include <new>

#include "Zor_Lib/zor_checked.h"

// ---------------------------------------------------------------- copies

TMidiCounterColl::TMidiCounterColl(const TMidiCounterColl& other) : TZorList<TMidiCounter>() { AddCopies(other); }

void TMidiCounterColl::AssignCopy(const TMidiCounterColl& other)
{
    if (this == &other)
        return;
    // The copy is complete before the old entries are freed, so a failed allocation leaves this
    // list as it was. After the swap, the local object holds only the emptied storage.
    TMidiCounterColl copy(other);
    ClearAndFree();
    std::swap(Raw(), copy.Raw());
}

// Copies go behind the present entries without a look at their ticks. The list stays sorted only
// if other begins after the last tick held here.
void TMidiCounterColl::AddCopies(const TMidiCounterColl& other)
{
    Reserve(Count() + other.Count());
    for (const auto& e : other)
        Add(std::make_unique<TMidiCounter>(*e));
}

TGlobalCtrlColl::TGlobalCtrlColl(const TGlobalCtrlColl& other) : TMidiCounterColl(other), DefaultValue(other.DefaultValue)
{
}

// ---------------------------------------------------------------- search

namespace {

// Branch-free halving over [lo, hi): the comparison feeds a conditional
// move, so the search costs its memory reads and no mispredicted jumps.
std::size_t lowerIn(const std::unique_ptr<TMidiCounter>* v, std::size_t lo, std::size_t hi, std::int32_t tick)
{
    std::size_t n = hi - lo;
    if (n == 0)
        return lo;
    const std::unique_ptr<TMidiCounter>* base = v + lo;
    // The answer stays between base and base + n. For ticks 10, 20, 30, 40 and tick 30, half is 2
    // and 20 is earlier, so base moves to 30; then half is 1 and 30 is not earlier, so base stays.
    // The result is index 2.
    while (n > 1) {
        const std::size_t half = n / 2;
        base = base[half - 1]->Tick < tick ? base + half : base;
        n -= half;
    }
    // One entry is left undecided. If it is still earlier than tick, the answer is the place
    // behind it, which may be hi.
    return static_cast<std::size_t>(base - v) + ((*base)->Tick < tick ? 1 : 0);
}

} // namespace

int TMidiCounterColl::lowerIndex(std::int32_t tick) const
{
    // This const search writes m_sample and m_plainSearches, so threads that search the same list
    // at the same time need a lock.
    const auto& v = Raw();
    const std::size_t n = v.size();
    if (n <= 2 * SampleStep)
        return static_cast<int>(lowerIn(v.data(), 0, n, tick));
    if (!m_sample.empty()) {
        // The sample narrows the search to one stretch of SampleStep entries.
        // A sample that has gone stale (entries inserted, removed or moved
        // since it was taken) can only pick a wrong stretch, which the check
        // of the two neighbours below catches: in a sorted list the answer
        // is the one index whose left neighbour is earlier and whose entry
        // is not.
        const std::size_t j =
            static_cast<std::size_t>(std::lower_bound(m_sample.begin(), m_sample.end(), tick) - m_sample.begin());
        // j counts the sampled ticks below tick. Sample j - 1 is earlier, so the search starts
        // just behind its entry; sample j is not earlier, so its entry may be the answer and
        // serves as the upper end. With j = 3 the range runs from 2 * SampleStep + 1 to 3 *
        // SampleStep.
        std::size_t lo = j == 0 ? 0 : (j - 1) * SampleStep + 1;
        std::size_t hi = j < m_sample.size() ? j * SampleStep : n;
        // The list may have shrunk since the sample was taken, so both ends are held to the
        // present size before memory is read.
        hi = std::min(hi, n);
        lo = std::min(lo, hi);
        const std::size_t r = lowerIn(v.data(), lo, hi, tick);
        if ((r == 0 || v[r - 1]->Tick < tick) && (r == n || v[r]->Tick >= tick))
            return static_cast<int>(r);
        m_sample.clear();
        m_plainSearches = 0;
    }
    const std::size_t r = lowerIn(v.data(), 0, n, tick);
    // Take a fresh sample once enough searches have run to pay for it.
    if (++m_plainSearches > n / SampleStep) {
        // The division rounds up so that a last partial stretch gets its sample as well: with a
        // step of 4, ten entries would give samples at 0, 4 and 8.
        m_sample.resize((n + SampleStep - 1) / SampleStep);
        for (std::size_t k = 0; k < m_sample.size(); ++k)
            m_sample[k] = v[k * SampleStep]->Tick;
        m_plainSearches = 0;
    }
    return static_cast<int>(r);
}

// Gives the last entry whose tick is not later than the given one, or -1 when the list is empty or
// starts later. Callers use it as the start of a backward loop, which -1 ends at once.
int TMidiCounterColl::upperIndexAtOrBefore(std::int32_t tick) const
{
    const auto& v = Raw();
    auto it = std::upper_bound(v.begin(), v.end(), tick,
                               [](std::int32_t t, const std::unique_ptr<TMidiCounter>& e) { return t < e->Tick; });
    return static_cast<int>(it - v.begin()) - 1;
}

// entry must be a valid index, as it is not checked. Msg points into the list and is not a copy,
// so changes through it change the list.
TMsgFind TMidiCounterColl::msgAt(int entry, int index) const
{
    TMsgFind f;
    TMidiCounter* e = Raw()[static_cast<std::size_t>(entry)].get();
    f.Result = 1;
    f.Entry = entry;
    f.Index = index;
    f.Tick = e->Tick;
    f.Msg = e->Messages.Items(index);
    return f;
}

// Result is 1 for an entry at the tick itself, 2 for the next later one, and -1 when none follows.
// With ticks 0 and 480, asking for 240 gives 2 with Index 1, which is also the place where a new
// entry for 240 belongs.
TTickFind TMidiCounterColl::FindTick(std::int32_t tick) const
{
    TTickFind f;
    const int n = Count();
    const int i = lowerIndex(tick);
    if (i >= n) {
        // Short lists answer the scan's index, longer ones the probe's.
        f.Result = -1;
        f.Index = n <= 4 ? 2147483647 : 0;
        return f;
    }
    f.Index = i;
    f.Entry = Raw()[static_cast<std::size_t>(i)].get();
    f.Result = f.Entry->Tick == tick ? 1 : 2;
    return f;
}

TMidiList* TMidiCounterColl::GetTickMsgList(std::int32_t tick) const
{
    TTickFind f = FindTick(tick);
    return f.Result == 1 ? &f.Entry->Messages : nullptr;
}

std::int32_t TMidiCounterColl::FirstTick() const { return Empty() ? TickSentinel : First()->Tick; }

// An empty list answers 0 here but TickSentinel in FirstTick, so the two values alone do not
// describe a valid range.
std::int32_t TMidiCounterColl::LastTick() const { return Empty() ? 0 : Last()->Tick; }

// An entry at tick itself counts, so a caller that walks the list has to go on from foundTick + 1.
// On failure both outputs are still set, to -1 and TickSentinel.
int TMidiCounterColl::NextNonEmptyTick(std::int32_t tick, int& index, std::int32_t& foundTick) const
{
    for (int i = lowerIndex(tick); i < Count(); ++i) {
        const TMidiCounter* e = Raw()[static_cast<std::size_t>(i)].get();
        if (!e->Messages.Empty()) {
            index = i;
            foundTick = e->Tick;
            return 1;
        }
    }
    index = -1;
    foundTick = TickSentinel;
    return -1;
}

namespace {

// -1 accepts any value in its place. Status is compared as a whole byte, channel bits included, so
// 144 does not match 145.
bool matches(const TMidiMsg& m, int status, int data1, int data2)
{
    return (status == -1 || m.Status == status) && (data1 == -1 || m.Data1 == data1) &&
           (data2 == -1 || m.Data2 == data2);
}

} // namespace

// Starts with the entry at from, if there is one, and takes messages in stored order, so the first
// match in time and then in list order wins.
TMsgFind TMidiCounterColl::FindNextMsg(int status, int data1, int data2, std::int32_t from) const
{
    const auto& v = Raw();
    for (int i = lowerIndex(from); i < Count(); ++i) {
        const TMidiList& l = v[static_cast<std::size_t>(i)]->Messages;
        for (int k = 0; k < l.Count(); ++k)
            if (matches(*l[k], status, data1, data2))
                return msgAt(i, k);
    }
    return {};
}

TMsgFind TMidiCounterColl::FindPrevMsg(int status, int data1, int data2, std::int32_t from) const
{
    const auto& v = Raw();
    // Entries and their messages are both walked backward. A message at from itself is therefore
    // found, and of several matches at one tick the last one is returned.
    for (int i = upperIndexAtOrBefore(from); i >= 0; --i) {
        const TMidiList& l = v[static_cast<std::size_t>(i)]->Messages;
        for (int k = l.Count() - 1; k >= 0; --k)
            if (matches(*l[k], status, data1, data2))
                return msgAt(i, k);
    }
    return {};
}

TMsgFind TMidiCounterColl::FindNextMsgOfKind(int kind, int data1, std::int32_t from) const
{
    const auto& v = Raw();
    for (int i = lowerIndex(from); i < Count(); ++i) {
        const TMidiList& l = v[static_cast<std::size_t>(i)]->Messages;
        for (int k = 0; k < l.Count(); ++k) {
            const TMidiMsg& m = *l[k];
            // Kind 0 stands for any kind here, while data1 uses -1 for that purpose, because 0 is
            // a real data value.
            if ((kind == 0 || GetMsgKind(m) == kind) && (data1 == -1 || m.Data1 == data1))
                return msgAt(i, k);
        }
    }
    return {};
}

TMsgFind TMidiCounterColl::FindPrevMsgOfStatus(int status, int data1, std::int32_t from) const
{
    // Callers pass 0 for any status, and FindPrevMsg expects -1 for it.
    return FindPrevMsg(status == 0 ? -1 : status, data1, -1, from);
}

TMsgFind TMidiCounterColl::FindMsgPosition(std::int32_t tick, const TMidiMsg& msg) const
{
    TTickFind f = FindTick(tick);
    if (f.Result != 1)
        return {};
    for (int k = 0; k < f.Entry->Messages.Count(); ++k)
        if (f.Entry->Messages[k]->SameBytes(msg))
            return msgAt(f.Index, k);
    return {};
}

TMsgFind TMidiCounterColl::FindPrevController(const TControllerRef& def, std::int32_t from) const
{
    return FindPrevMsg(176, def.Controller, -1, from);
}

namespace {

// The first message at exactly the tick that the predicate accepts.
template <class Match>
TMsgFind findAtTick(const TMidiCounterColl& list, std::int32_t tick, Match match)
{
    TTickFind f = list.FindTick(tick);
    if (f.Result != 1)
        return {};
    for (int k = 0; k < f.Entry->Messages.Count(); ++k) {
        if (match(*f.Entry->Messages[k])) {
            TMsgFind r;
            r.Result = 1;
            r.Tick = tick;
            r.Entry = f.Index;
            r.Index = k;
            r.Msg = f.Entry->Messages[k];
            return r;
        }
    }
    return {};
}

} // namespace

TMsgFind FindMsgAtTick(const TMidiCounterColl& list, std::int32_t tick, int status, int data1, int data2)
{
    // Unlike matches, status has no wildcard here: -1 would find nothing, as Status is compared
    // directly.
    return findAtTick(list, tick, [&](const TMidiMsg& m) {
        return m.Status == status && (data1 == -1 || m.Data1 == data1) && (data2 == -1 || m.Data2 == data2);
    });
}

TMsgFind FindMsgByFlags(const TMidiCounterColl& list, std::int32_t tick, int value)
{
    return findAtTick(list, tick, [&](const TMidiMsg& m) { return m.Flags == value; });
}

TPatchPresence HasPatchMessagesBefore(const TMidiCounterColl& list, std::int32_t tick, int controller)
{
    TPatchPresence p;
    for (const auto& e : list) {
        // Messages at tick itself do not count. Stopping at the first such entry relies on the
        // sorted order.
        if (e->Tick >= tick)
            break;
        for (const TMidiMsg& m : e->Messages) {
            if (m.Status == 192)
                p.Program = true;
            else if (m.Status == 176 && m.Data1 == controller)
                p.Controller = true;
            // This test stands apart from the chain above, so with controller 121 one message sets
            // both Controller and Controller121.
            if (m.Status == 176 && m.Data1 == 121)
                p.Controller121 = true;
        }
    }
    return p;
}

TPatchMsgs FindPatchMsgsBefore(const TMidiCounterColl& list, std::int32_t tick)
{
    TPatchMsgs r;
    bool lastWasProgram = false;
    for (int i = 0; i < list.Count(); ++i) {
        TMidiCounter* e = list[i];
        if (e->Tick >= tick)
            break;
        for (int k = 0; k < e->Messages.Count(); ++k) {
            TMidiMsg* m = e->Messages[k];
            const bool program = m->Status == 192;
            const bool bank = m->Status == 176 && (m->Data1 == 0 || m->Data1 == 32);
            if (!program && !bank)
                continue;
            // A patch message right after a kept program change starts a new
            // patch: the bank selects kept so far belong to the old one.
            if (lastWasProgram)
                r.Bank0 = r.Bank32 = TMsgFind{};
            // The state is remembered across entries, not just within one tick. After controller
            // 0, controller 32 and a program change all three are kept; a following controller 0
            // clears both banks and sets Bank0 anew, while Program stays until the next program
            // change.
            lastWasProgram = program;
            TMsgFind f;
            f.Result = 1;
            f.Tick = e->Tick;
            f.Entry = i;
            f.Index = k;
            f.Msg = m;
            if (program)
                r.Program = f;
            else if (m->Data1 == 0)
                r.Bank0 = f;
            else
                r.Bank32 = f;
        }
    }
    return r;
}

// ---------------------------------------------------------------- insertion and deletion

TMidiCounter* TMidiCounterColl::insertEntry(int index, std::unique_ptr<TMidiCounter> entry)
{
    auto& v = Raw();
    // An index equal to the size is allowed and appends. A negative one has to be caught before
    // the conversion to std::size_t would make it a huge number.
    if (index < 0 || static_cast<std::size_t>(index) > v.size())
        zor::throwIndex(static_cast<std::size_t>(index), v.size());
    TMidiCounter* p = entry.get();
    // The new entry is carried up through the slots: each step releases a
    // slot's pointer and sets the carried one into the emptied slot, which
    // needs no ownership check (faster on long lists than vector::insert).
    v.emplace_back();
    std::unique_ptr<TMidiCounter>* d = v.data();
    // Ownership is given up only after the list has grown, so a failed allocation still frees the
    // entry. Inserting X at 1 into A, B, C puts X into slot 1, B into slot 2 and C into the new
    // slot 3.
    TMidiCounter* carry = entry.release();
    for (std::size_t i = static_cast<std::size_t>(index), n = v.size(); i < n; ++i) {
        TMidiCounter* next = d[i].release();
        d[i].reset(carry);
        carry = next;
    }
    return p;
}

void TMidiCounterColl::eraseEntry(int index)
{
    auto& v = Raw();
    zor::checkIndex(static_cast<std::int64_t>(index), v.size());
    // The same carry downward; the erased entry comes out at the index.
    std::unique_ptr<TMidiCounter>* d = v.data();
    // Erasing index 1 of A, B, C empties slot 2 and carries C, then puts C into slot 1 and carries
    // B out. The last slot is then empty, and B is deleted after the list has its new size.
    TMidiCounter* carry = nullptr;
    for (std::size_t i = v.size(); i-- > static_cast<std::size_t>(index);) {
        TMidiCounter* next = d[i].release();
        d[i].reset(carry);
        carry = next;
    }
    v.pop_back();
    delete carry;
}

TMidiCounter* TMidiCounterColl::entryAtNewOrExisting(std::int32_t tick)
{
    // A tick behind the last entry is appended without a search, which also covers the empty list,
    // where Last() must not be called.
    if (Empty() || Last()->Tick < tick)
        return Add(std::make_unique<TMidiCounter>(tick));
    TTickFind f = FindTick(tick);
    if (f.Result == 1)
        return f.Entry;
    auto e = std::make_unique<TMidiCounter>(tick);
    if (f.Result == 2)
        return insertEntry(f.Index, std::move(e));
    return Add(std::move(e));
}

// The result points to a message owned by the list. An existing entry at the tick takes the
// message into its own list, so a tick does not get a second entry.
TMidiMsg* TMidiCounterColl::AddMsg(std::int32_t tick, std::uint8_t status, std::uint8_t data1, std::uint8_t data2,
                                   std::uint16_t flags, const TAttributeList* attributes)
{
    // Appending at the end (recording, import, reading) needs no search.
    if (Empty() || Last()->Tick < tick)
        return Add(std::make_unique<TMidiCounter>(tick, status, data1, data2, flags, attributes))->Messages[0];
    TTickFind f = FindTick(tick);
    if (f.Result == 1)
        return f.Entry->Messages.InsertMsg(status, data1, data2, flags, attributes);
    auto e = std::make_unique<TMidiCounter>(tick, status, data1, data2, flags, attributes);
    TMidiCounter* placed = f.Result == 2 ? insertEntry(f.Index, std::move(e)) : Add(std::move(e));
    return placed->Messages[0];
}

// Takes ownership of the entry; null is ignored. If its tick is already present, only its messages
// move over and the emptied entry is freed, so callers must not keep a pointer to it.
void TMidiCounterColl::AddCounter(std::unique_ptr<TMidiCounter> entry)
{
    if (!entry)
        return;
    if (Empty() || Last()->Tick < entry->Tick) {
        Add(std::move(entry));
        return;
    }
    TTickFind f = FindTick(entry->Tick);
    if (f.Result == -1) {
        Add(std::move(entry));
        return;
    }
    if (f.Result == 2) {
        insertEntry(f.Index, std::move(entry));
        return;
    }
    TMidiList& target = f.Entry->Messages;
    for (TMidiMsg& m : entry->Messages) {
        int dummy = 0;
        // Duplicates are judged by status and the two data bytes alone. A message that differs
        // only in flags or attributes is dropped, and the one already in the list stays.
        if (target.FindMsg(m.Status, m.Data1, m.Data2, dummy) != 1)
            target.Add(std::move(m));
    }
}

void TMidiCounterColl::DeleteTickEntry(std::int32_t tick)
{
    TTickFind f = FindTick(tick);
    if (f.Result == 1)
        eraseEntry(f.Index);
}

void TMidiCounterColl::DeleteMsgsAtTick(std::int32_t tick, int status, int data1, int data2)
{
    TTickFind f = FindTick(tick);
    if (f.Result != 1)
        return;
    TMidiList& l = f.Entry->Messages;
    // Going backward keeps the indexes still to be visited valid after a deletion.
    for (int k = l.Count() - 1; k >= 0; --k) {
        const TMidiMsg& m = *l[k];
        // Messages with status 240, the start of system exclusive data, stay even when all three
        // arguments are -1.
        if (m.Status != 240 && matches(m, status, data1, data2))
            l.DeleteAndFree(k);
    }
    // Only messages were removed so far, so f.Index still names this entry. An entry without
    // messages is not left behind.
    if (l.Empty())
        eraseEntry(f.Index);
}

void TMidiCounterColl::DeleteMatchingAtTick(std::int32_t tick, int status, int data1, int data2)
{
    TTickFind f = FindTick(tick);
    if (f.Result == 1) {
        TMidiList& l = f.Entry->Messages;
        for (int k = l.Count() - 1; k >= 0; --k) {
            const TMidiMsg& m = *l[k];
            if (m.Status != 240 && matches(m, status, data1, data2))
                l.DeleteAndFree(k);
        }
    }
    // The sweep covers the whole list, even when nothing was found at tick, so empty entries
    // elsewhere vanish too. Indexes held by callers may be stale afterwards.
    DeleteEmptyTicks();
}

void TMidiCounterColl::DeleteEmptyTicks()
{
    auto& v = Raw();
    v.erase(std::remove_if(v.begin(), v.end(),
                           [](const std::unique_ptr<TMidiCounter>& e) { return !e || e->Messages.Empty(); }),
            v.end());
}

// Only neighbours are compared, so equal ticks must already stand side by side. Empty entries are
// dropped on the way, except that a list of a single entry is left untouched.
void TMidiCounterColl::MergeEqualTicks()
{
    auto& v = Raw();
    if (v.size() < 2)
        return;
    // Walk from the last entry to the first; out collects the kept entries
    // in reverse order, its back being the remembered (later) entry.
    std::vector<std::unique_ptr<TMidiCounter>> out;
    out.reserve(v.size());
    for (std::size_t i = v.size(); i-- > 0;) {
        std::unique_ptr<TMidiCounter> e = std::move(v[i]);
        if (!e || e->Messages.Empty())
            continue;
        // The later entry's messages go behind those of the earlier one, which keeps their order.
        // Three entries a, b, c at one tick become b+c first and then a+b+c.
        if (!out.empty() && out.back()->Tick == e->Tick) {
            for (TMidiMsg& m : out.back()->Messages)
                e->Messages.Add(std::move(m));
            out.pop_back();
        }
        out.push_back(std::move(e));
    }
    std::reverse(out.begin(), out.end());
    v = std::move(out);
}

// ---------------------------------------------------------------- ranges and time

void CopyMsgsInRange(const TMidiCounterColl& list, std::int32_t from, std::int32_t to,
                     const std::array<bool, 256>& filter, TMidiCounterColl& target)
{
    for (const auto& e : list) {
        if (e->Tick < from)
            continue;
        if (e->Tick >= to)
            break;
        // The range takes in from and leaves out to, and copied ticks count from its start: with
        // from 960, an entry at 1000 lands at 40. Entries are appended to target, so its present
        // content has to end earlier.
        auto copy = std::make_unique<TMidiCounter>(zor::checkedSub(e->Tick, from));
        for (const TMidiMsg& m : e->Messages)
            if (filter[m.Status])
                copy->Messages.Add(m);
        if (!copy->Messages.Empty())
            target.Add(std::move(copy));
    }
}

namespace {

void copyNotes(const TMidiCounterColl& list, std::int32_t from, std::int32_t to, const std::array<bool, 256>* keys,
               TMidiCounterColl& target)
{
    for (const auto& e : list) {
        if (e->Tick >= to)
            break;
        for (const TMidiMsg& on : e->Messages) {
            if (GetMsgKind(on) != 144 || (keys && !(*keys)[on.Data1]))
                continue;
            // A note-off at the note-on's own tick ends an earlier note.
            TMsgFind off = list.FindNextMsg(128, on.Data1, -1, zor::checkedAdd(e->Tick, 1));
            // A note without a note-off is not copied, nor is one that ends at or before the start
            // of the range.
            if (!off || off.Tick <= from)
                continue;
            // A note already sounding at from starts at 0. For the range 100 to 200, a note from
            // 50 to 150 becomes 0 to 50.
            const std::int32_t onTick = zor::checkedSub(std::max(e->Tick, from), from);
            target.AddMsg(onTick, 144, on.Data1, on.Data2, on.Flags, on.Attributes.get());
            // A note cut at the range end keeps at least one tick.
            std::int32_t offTick = off.Tick > to ? zor::checkedSub(zor::checkedSub(to, 1), from)
                                                 : zor::checkedSub(off.Tick, from);
            // In the range 100 to 200, a note from 150 to 250 ends at 99. One starting at 199
            // would get 99 for both ends, so its note-off is moved to 100.
            offTick = std::max(offTick, zor::checkedAdd(onTick, 1));
            target.AddMsg(offTick, 128, on.Data1, off.Msg->Data2, off.Msg->Flags, off.Msg->Attributes.get());
        }
    }
}

} // namespace

void TMidiCounterColl::CopyNotesInRange(std::int32_t from, std::int32_t to, TMidiCounterColl& target) const
{
    copyNotes(*this, from, to, nullptr, target);
}

void TMidiCounterColl::CopyKeyNotesInRange(std::int32_t from, std::int32_t to, const std::array<bool, 256>& keys,
                                           TMidiCounterColl& target) const
{
    copyNotes(*this, from, to, &keys, target);
}

void TMidiCounterColl::ShiftTicksFrom(std::int32_t tick, std::int32_t delta)
{
    // The start index is found once, before any tick changes. The order is not rebuilt, so a
    // negative delta must not carry the first moved entry to or before its left neighbour.
    for (int i = lowerIndex(tick); i < Count(); ++i) {
        TMidiCounter* e = Raw()[static_cast<std::size_t>(i)].get();
        e->Tick = zor::checkedAdd(e->Tick, delta);
    }
}

void TMidiCounterColl::ShiftTicksBack(std::int32_t tick, std::int32_t delta)
{
    // Entries at tick itself stay; the move begins with the first later one. Results below 0 are
    // then set to 0, so several entries may share that tick, and nothing here joins them.
    for (int i = upperIndexAtOrBefore(tick) + 1; i < Count(); ++i) {
        TMidiCounter* e = Raw()[static_cast<std::size_t>(i)].get();
        e->Tick = zor::checkedSub(e->Tick, delta);
    }
    for (const auto& e : *this)
        if (e->Tick < 0)
            e->Tick = 0;
}

void TMidiCounterColl::InsertRepeated(std::int32_t start, std::int32_t stride, const TMidiCounterColl& source,
                                      int count)
{
    // The list repeated into itself: work from a copy taken before the first
    // insert, which would otherwise move and free the entries being read.
    if (&source == this) {
        const TMidiCounterColl copy(source);
        InsertRepeated(start, stride, copy, count);
        return;
    }
    // A negative count converted to std::size_t would ask for an enormous reserve. Such a count
    // skips this step and the loop as well.
    if (count > 0)
        Raw().reserve(Raw().size() + static_cast<std::size_t>(source.Count()) * static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Ticks of source are offsets from each copy's base. With start 960 and stride 480, an
        // entry at 120 lands at 1080 and then at 1560; AddCounter merges it into an entry already
        // there.
        const std::int32_t base = zor::checkedAdd(start, zor::checkedMul(i, stride));
        for (const auto& e : source) {
            auto copy = std::make_unique<TMidiCounter>(*e);
            copy->Tick = zor::checkedAdd(e->Tick, base);
            AddCounter(std::move(copy));
        }
    }
}

void TMidiCounterColl::ScaleTicks(double factor)
{
    for (const auto& e : *this)
        e->Tick = zor::checkedCast<std::int32_t>(zor::checkedRound(static_cast<double>(e->Tick) * factor));
    // Rounding can bring neighbours together: factor 0.1 moves ticks 21 and 23 both to 2. Merging
    // restores one entry per tick, which holds for factors that keep the order, so not for
    // negative ones.
    MergeEqualTicks();
}

void TGlobalCtrlColl::ScaleTicks(double factor) { TMidiCounterColl::ScaleTicks(factor); }

void TickToSongPosition(std::int32_t tick, int ticksPerQuarter, std::uint8_t& low, std::uint8_t& high)
{
    // A song position counts sixteenth notes, six MIDI clocks each. At 480 ticks per quarter a
    // clock is 20 ticks and a position 120. Below 24 the integer division gives 0, which is
    // refused before it could be used as a divisor.
    const int per = 6 * (ticksPerQuarter / 24);
    if (per <= 0)
        throw zor::ZorError("Resolution too small for song positions");
    const std::int32_t pos = tick / per;
    // The position is split into two 7-bit halves, low part first: tick 15360 at 480 per quarter
    // is position 128, giving low 0 and high 1.
    low = static_cast<std::uint8_t>(pos & 0x7F);
    high = static_cast<std::uint8_t>((pos >> 7) & 0x7F);
}

// ---------------------------------------------------------------- statistics

int TMidiCounterColl::CountNoteChannels() const
{
    // Status 128 to 159 covers note-off and note-on, whose low four bits are the channel. The bit
    // set makes repeated channels count once.
    std::bitset<16> seen;
    for (const auto& e : *this)
        for (const TMidiMsg& m : e->Messages)
            if (m.Status >= 128 && m.Status <= 159)
                seen.set(m.Status & 0x0F);
    return static_cast<int>(seen.count());
}

int TMidiCounterColl::CountChannels() const
{
    std::bitset<16> seen;
    for (const auto& e : *this)
        for (const TMidiMsg& m : e->Messages) {
            int c = m.GetChannel();
            // Messages whose channel lies outside 0 to 15 are left out of the count.
            if (c >= 0 && c <= 15)
                seen.set(static_cast<std::size_t>(c));
        }
    return static_cast<int>(seen.count());
}

// Decides by Data2 alone: kinds from 144 up need 91 to 100, lower kinds 1 to 30. One message
// outside its range ends the test with false, and both sorts must occur, so an empty list gives
// false.
bool TMidiCounterColl::IsDrumTrack() const
{
    bool anyHigh = false, anyLow = false;
    for (const auto& e : *this)
        for (const TMidiMsg& m : e->Messages) {
            if (GetMsgKind(m) >= 144) {
                if (m.Data2 < 91 || m.Data2 > 100)
                    return false;
                anyHigh = true;
            } else {
                if (m.Data2 < 1 || m.Data2 > 30)
                    return false;
                anyLow = true;
            }
        }
    return anyHigh && anyLow;
}

// Whatever is not of kind 144 becomes 128, controllers and program changes included, so the list
// must hold notes only.
void TMidiCounterColl::ClearNoteChannels()
{
    for (const auto& e : *this)
        for (TMidiMsg& m : e->Messages)
            m.Status = GetMsgKind(m) == 144 ? 144 : 128;
}

// ---------------------------------------------------------------- tempo

int TMidiCounterColl::NextTempo(std::int32_t from, std::int32_t& tick, int& tempo) const
{
    // A change at from itself is found. Without one, tempo is set to 0, so callers have to look at
    // the result before they compute with it.
    TMsgFind f = FindNextMsg(16, 0, 0, from);
    tick = f.Tick;
    tempo = f ? f.Msg->Flags : 0;
    return f.Result;
}

std::int64_t TMidiCounterColl::TimeAtTick(int tempo, std::int32_t tick, int ticksPerQuarter) const
{
    // Milliseconds of a stretch: 60000 * ticks / (ppq * tempo), rounded.
    auto stretch = [&](int bpm, std::int64_t ticks) {
        if (bpm <= 0 || ticksPerQuarter <= 0)
            throw zor::ZorError("Tempo or resolution 0 in a time computation");
        // For 960 ticks at 480 per quarter and tempo 120 this is 60000 * 960 / 57600 = 1000 ms.
        return zor::checkedMulDivRound(60000, ticks, static_cast<std::int64_t>(ticksPerQuarter) * bpm);
    };
    std::int64_t sum = 0;
    std::int32_t last = 0;
    std::int32_t searchFrom = 0;
    for (;;) {
        TMsgFind f = FindNextMsg(16, 0, 0, searchFrom);
        // A change at tick itself no longer matters, because the time up to that tick runs at the
        // tempo before it.
        if (!f || f.Tick >= tick)
            break;
        // Each stretch is closed with the tempo valid before the change. Starting at 120 with a
        // change to 60 at tick 960, tick 1440 at 480 per quarter gives 1000 + 1000 = 2000 ms.
        sum = zor::checkedAdd(sum, stretch(tempo, static_cast<std::int64_t>(f.Tick) - last));
        tempo = f.Msg->Flags;
        last = f.Tick;
        // Searching again from the same tick would find the same change for ever. The step of 1
        // also means that only the first change at a tick counts.
        searchFrom = zor::checkedAdd(last, 1);
    }
    return zor::checkedAdd(sum, stretch(tempo, static_cast<std::int64_t>(tick) - last));
}

void TGlobalCtrlColl::AddTempo(std::int32_t tick, int tempo)
{
    // The value is stored in the 16-bit Flags, so it has to lie between 0 and 65535 to be read
    // back unchanged.
    AddMsg(tick, 16, 0, 0, static_cast<std::uint16_t>(tempo), nullptr);
}

void TGlobalCtrlColl::DeleteTempoAt(std::int32_t tick) { DeleteMsgsAtTick(tick, 16, 0, 0); }

int TGlobalCtrlColl::GetTempoAt(std::int32_t tick) const
{
    // A change at tick itself already counts here. Before the first change, DefaultValue applies.
    TMsgFind f = FindPrevMsg(16, 0, 0, tick);
    return f ? f.Msg->Flags : DefaultValue;
}

// Alters the tempo in force at tick and adds no change there, so the new value also applies from
// that earlier message on. True means a message was changed, false that DefaultValue was.
bool TGlobalCtrlColl::SetTempoAt(std::int32_t tick, int tempo)
{
    TMsgFind f = FindPrevMsg(16, 0, 0, tick);
    if (f) {
        f.Msg->Flags = static_cast<std::uint16_t>(tempo);
        return true;
    }
    DefaultValue = tempo;
    return false;
}

// ---------------------------------------------------------------- voices

bool VoiceMatches(int noteVoice, int selectedVoice, bool flag)
{
    const int a = noteVoice, b = selectedVoice;
    // These selections accept any note voice, so they are settled before the note's own voice is
    // looked at.
    if ((b >= 9 && b <= 11) || (b >= 13 && b <= 15))
        return true;
    if (a >= 9 && a <= 11) {
        if (b == 0 || b == 1)
            return true;
        // For note voices 9 to 11, selections 0 and 1 match, 2 and 3 do not, and from 4 upward
        // flag decides.
        if (b < 4)
            return false;
        return flag;
    }
    if (a >= 13 && a <= 15) {
        // Note voices 13 to 15 match selections 4 and 5 outright; for the other selections that
        // get here, flag decides.
        if (b == 4 || b == 5)
            return true;
        return flag;
    }
    // With flag set, a note voice also matches the selection four below it: voice 6 is accepted
    // for selection 2, and without flag only for 6.
    return a == b || (flag && a - 4 == b);
}
