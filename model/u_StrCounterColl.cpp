/*
 * Searches, edits, copies and stores lists of owned text events kept in tick order, and shifts
 * ticks in the meta event list as well. Insertion picks a place by tick, and the binary searches
 * rely on that order, so code that changes a Tick directly has to preserve it. Copying a range
 * makes ticks relative to its start, and repeated insertion adds a start back, so the two work
 * together as copy and paste. Part numbers live in the optional attribute list of an event, and
 * the part methods pass over events without one. The binary and tagged text forms handle the list
 * frame here and leave the fields to the event itself.
 */
#include "model/u_StrCounterColl.h"

#include <algorithm>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/zor_checked.h"

namespace {

bool startsWithBreak(const std::string& s) { return !s.empty() && s[0] == '\r'; }

// Score-part upkeep of one attribute list; true when the list became empty.
bool deletePart(TAttributeList& list, std::int32_t part)
{
    // Runs backwards because a deletion moves later items down: the indexes still to be visited
    // stay valid. Deleting part 1 from parts 0, 1, 2 leaves 0 and 1, the old part 2 having closed
    // the gap.
    for (int i = list.Count() - 1; i >= 0; --i) {
        TMainAttribut* a = list.Items(i);
        if (a->PartNr == part)
            list.DeleteAndFree(i);
        else if (a->PartNr > part)
            --a->PartNr;
    }
    // Also true for a list that was empty before the call.
    return list.Empty();
}

// The first event the predicate accepts: 1 with its index and the event, or
// -1 with index -1 and no event.
template <class Match>
int findFirst(const TStrCounterColl& list, int& index, TStrCounter*& event, Match match)
{
    for (int i = 0; i < list.Count(); ++i) {
        TStrCounter* e = list.Items(i);
        if (match(*e)) {
            index = i;
            event = e;
            return 1;
        }
    }
    // Both outputs are overwritten on failure too, so a caller cannot go on from its old index
    // after a miss.
    index = -1;
    event = nullptr;
    return -1;
}

// The list is kept in tick order: the index of the first event whose tick is
// at or after the tick (firstAtOrAfter) or after it (firstAfter); Count() when
// there is none.
template <class Before>
int firstNotBefore(const TStrCounterColl& list, Before before)
{
    // partition_point halves the range at each step and needs the accepted events to form one
    // unbroken run at the front, which tick order guarantees.
    const auto it = std::partition_point(list.begin(), list.end(),
                                         [&](const std::unique_ptr<TStrCounter>& e) { return before(e->Tick); });
    return static_cast<int>(it - list.begin());
}

// With ticks 0, 480, 480, 960 and tick 480 the answer is 1, the first of the equal events.
int firstAtOrAfter(const TStrCounterColl& list, std::int32_t tick)
{
    return firstNotBefore(list, [tick](std::int32_t t) { return t < tick; });
}

// With ticks 0, 480, 480, 960 and tick 480 the answer is 3, just behind the equal events; the
// entry before it is the last one at or before the tick.
int firstAfter(const TStrCounterColl& list, std::int32_t tick)
{
    return firstNotBefore(list, [tick](std::int32_t t) { return t <= tick; });
}

} // namespace

// Adds the copies in source order, so no search for a position is needed. StoredCount is not
// carried over; only the events are.
std::unique_ptr<TStrCounterColl> TStrCounterColl::CreateCopy(const TStrCounterColl& source)
{
    auto list = std::make_unique<TStrCounterColl>();
    list->Reserve(source.Count());
    for (const auto& e : source)
        list->Add(TStrCounter::CreateCopy(*e));
    return list;
}

// Scans from the end, so an event that belongs last is placed at once. With ticks 0, 480, 480, 960
// and tick 480 it gives index 2, and AddText then inserts at 3, behind both equal events.
int TStrCounterColl::InsertPositionAfter(std::int32_t tick, int& index) const
{
    for (int i = Count() - 1; i >= 0; --i)
        if (Items(i)->Tick <= tick) {
            index = i;
            return 2;
        }
    index = 0;
    return Empty() ? -1 : 1;
}

TStrCounter* TStrCounterColl::AddText(std::int32_t tick, std::int32_t code, std::uint8_t pressChg,
                                      const std::string& text)
{
    auto e = std::make_unique<TStrCounter>(tick, text, 0, 0, pressChg);
    e->Code = code;
    int index = 0;
    const int r = InsertPositionAfter(tick, index);
    if (r == 2)
        return Insert(index + 1, std::move(e));
    if (r == 1)
        return Insert(0, std::move(e));
    return Add(std::move(e));
}

// The macro is copied, so the caller keeps its own; null leaves the event without one. PressChg is
// not a parameter here and is passed on as 0.
TStrCounter* TStrCounterColl::AddTextEx(std::int32_t tick, const std::string& text, const TMacroObject* macro,
                                        std::int32_t code, std::int32_t yDelta, std::int32_t xDelta,
                                        std::int32_t pos)
{
    TStrCounter* e = AddText(tick, 0, 0, text);
    e->Pos = pos;
    e->yDelta = yDelta;
    e->xDelta = xDelta;
    e->Code = code;
    if (macro)
        e->Macro = TMacroObject::CreateCopy(*macro);
    return e;
}

// The position is found while the event is still held here, since its tick cannot be read after
// the move. An event with an equal tick goes in front of the entry found, whereas AddText puts it
// behind all of them.
TStrCounter* TStrCounterColl::InsertSorted(std::unique_ptr<TStrCounter> event)
{
    const TEventFind<TStrCounter> f = FindTextEventAtTick(*this, event->Tick);
    if (f.Result == -1)
        return Add(std::move(event));
    return Insert(f.Index, std::move(event));
}

// With more than four events the probe may answer any of several at the same tick; FindFirstFrom
// gives the first of them.
TEventFind<TStrCounter> FindTextEventAtTick(const TStrCounterColl& list, std::int32_t tick)
{
    return ProbeTickSearch(list, tick);
}

TStrCounter* TStrCounterColl::FindFirstFrom(std::int32_t tick, int& index) const
{
    const int i = firstAtOrAfter(*this, tick);
    if (i < Count()) {
        index = i;
        return Items(i);
    }
    index = -1;
    return nullptr;
}

TStrCounter* TStrCounterColl::FindLastAtOrBefore(std::int32_t tick, std::int32_t code) const
{
    // Only events at or before the tick are looked at, latest first; the
    // scan stops at the first match, so drawing a line of syllables does not
    // walk the whole list for each one.
    for (int i = firstAfter(*this, tick) - 1; i >= 0; --i) {
        TStrCounter* e = Items(i);
        if (!e->Text.empty() && e->Code == code)
            return e;
    }
    return nullptr;
}

// Starts at the first event at or after the tick, but has no upper bound: a code that does not
// occur there costs a walk to the end.
TStrCounter* TStrCounterColl::FindFirstAtOrAfter(std::int32_t tick, std::int32_t code) const
{
    for (int i = firstAtOrAfter(*this, tick); i < Count(); ++i) {
        TStrCounter* e = Items(i);
        if (!e->Text.empty() && e->Code == code)
            return e;
    }
    return nullptr;
}

// Later events are stepped over one by one from the end. Unlike FindLastAtOrBefore, the line code
// plays no part in the choice.
TStrCounter* TStrCounterColl::FindLineStart(std::int32_t tick, bool withBreaks, int& index) const
{
    for (int i = Count() - 1; i >= 0; --i) {
        TStrCounter* e = Items(i);
        if (e->Tick <= tick && !e->Text.empty() && (withBreaks || !startsWithBreak(e->Text))) {
            index = i;
            return e;
        }
    }
    index = -1;
    return nullptr;
}

bool TStrCounterColl::NextEvent(int& index, bool withBreaks) const
{
    // Has to come before index + 1 is formed: a finished walk leaves 2147483647 in index, and
    // adding 1 to that would overflow. An index of -1 starts the walk at the first event.
    if (index > 1658879999)
        return false;
    for (int i = std::max(index + 1, 0); i < Count(); ++i) {
        const TStrCounter* e = Items(i);
        if (!e->Text.empty() && (withBreaks || !startsWithBreak(e->Text))) {
            index = i;
            return true;
        }
    }
    index = 2147483647;
    return false;
}

int FindTextEvent(const TStrCounterColl& list, std::int32_t tick, const std::string& text, std::int32_t xDelta,
                  int& index, TStrCounter*& event)
{
    return findFirst(list, index, event,
                     [&](const TStrCounter& e) { return e.Tick == tick && e.Text == text && e.xDelta == xDelta; });
}

// Differs from FindTextEvent in comparing the line code too, so equal syllables on two lyric lines
// at one tick are told apart.
int TStrCounterColl::FindExact(std::int32_t tick, const std::string& text, std::int32_t code, std::int32_t xDelta,
                               int& index, TStrCounter*& event) const
{
    return findFirst(*this, index, event, [&](const TStrCounter& e) {
        return e.Tick == tick && e.Text == text && e.Code == code && e.xDelta == xDelta;
    });
}

// Gives the text in force at the tick. With "C" at 0 and "G" at 480, tick 300 yields "C" and tick
// 480 yields "G". When the first event at the tick is empty, the text of the last earlier event is
// used.
std::string TStrCounterColl::GetTextAt(std::int32_t tick) const
{
    const TStrCounter* before = nullptr;
    for (const auto& e : *this) {
        if (e->Tick == tick) {
            if (!e->Text.empty())
                return e->Text;
            break;
        }
        if (e->Tick > tick)
            break;
        before = e.get();
    }
    return before ? before->Text : std::string{};
}

// Exact ticks only, with no fallback to an earlier event. An empty result may mean either no event
// or an empty first one.
std::string TStrCounterColl::TextAtTick(std::int32_t tick) const
{
    for (const auto& e : *this)
        if (e->Tick == tick)
            return e->Text;
    return {};
}

// The end is exclusive, so neighbouring ranges such as 0-1920 and 1920-3840 count an event at 1920
// once, in the second.
int TStrCounterColl::CountInRange(std::int32_t from, std::int32_t to) const
{
    int n = 0;
    for (const auto& e : *this)
        if (from <= e->Tick && e->Tick < to)
            ++n;
    return n;
}

// Compares Pos, which the list is not sorted by: the answer is the last such event in list order,
// not necessarily the one with the nearest Pos.
TStrCounter* TStrCounterColl::FindByPos(std::int32_t position, int& index) const
{
    for (int i = Count() - 1; i >= 0; --i)
        if (Items(i)->Pos <= position) {
            index = i;
            return Items(i);
        }
    index = -1;
    return nullptr;
}

// Counts distinct line codes, not events, and codes outside 0-5 together count as one. Codes 1, 1,
// 2, 9 and 12 give 3.
int TStrCounterColl::CountByCode() const
{
    bool seen[6] = {};
    bool other = false;
    for (const auto& e : *this) {
        if (e->Code >= 0 && e->Code <= 5)
            seen[e->Code] = true;
        else
            other = true;
    }
    int n = other ? 1 : 0;
    for (bool s : seen)
        n += s ? 1 : 0;
    return n;
}

void CopyTextEventsInRange(const TStrCounterColl& list, std::int32_t from, std::int32_t to, int selector,
                           TStrCounterColl& target)
{
    // Selector 1 matches no line and leaves the target untouched, like the values outside 0-7.
    if (selector != 0 && (selector < 2 || selector > 7))
        return;
    for (const auto& e : list) {
        if (e->Tick < from || e->Tick >= to)
            continue;
        // Selector 3 takes line code 1, for example.
        if (selector != 0 && e->Code != selector - 2)
            continue;
        auto c = TStrCounter::CreateCopy(*e);
        // With from 960, an event at 1200 is stored at 240. The source event keeps its tick
        // because only the copy is changed.
        c->Tick = zor::checkedSub(e->Tick, from);
        target.Add(std::move(c));
    }
}

// Events sharing a tick move together, and a delta of 0 or more keeps the list in order.
void TStrCounterColl::ShiftTicksFrom(std::int32_t tick, std::int32_t delta)
{
    for (const auto& e : *this)
        if (e->Tick >= tick)
            e->Tick = zor::checkedAdd(e->Tick, delta);
}

// An event exactly at the tick stays. With tick 960 and delta 480, 1440 becomes 960. Order is kept
// when no event lies strictly between tick and tick + delta, as such an event would land before
// the tick.
void TStrCounterColl::ShiftTicksBack(std::int32_t tick, std::int32_t delta)
{
    for (const auto& e : *this) {
        if (e->Tick > tick)
            e->Tick = zor::checkedSub(e->Tick, delta);
        if (e->Tick < 0)
            e->Tick = 0;
    }
}

// Rounding may bring neighbours onto one tick but does not swap them, provided the factor is not
// negative.
void TStrCounterColl::ScaleTicks(double factor)
{
    for (const auto& e : *this)
        e->Tick = zor::checkedRoundInt(e->Tick * factor);
}

void TStrCounterColl::InsertRepeated(std::int32_t start, std::int32_t stride, const TStrCounterColl& source,
                                     std::int32_t count)
{
    // The source may be this list: take the events as they stand first.
    std::vector<const TStrCounter*> events;
    for (const auto& e : source)
        events.push_back(e.get());
    std::vector<std::unique_ptr<TStrCounter>> copies;
    for (const TStrCounter* e : events)
        copies.push_back(TStrCounter::CreateCopy(*e));
    // Source ticks count from the start of a repetition: with start 1920, stride 480 and count 2,
    // an event at 120 is added at 2040 and 2520. A count of 0 or less adds nothing.
    for (std::int32_t i = 0; i < count; ++i)
        for (const auto& e : copies) {
            const std::int32_t tick =
                zor::checkedAdd(zor::checkedAdd(e->Tick, start), zor::checkedMul(i, stride));
            (void)AddTextEx(tick, e->Text, e->Macro.get(), e->Code, e->yDelta, e->xDelta, e->Pos);
        }
}

void TStrCounterColl::ApplyPartAttributes(std::int32_t fromPart, std::int32_t toPart)
{
    for (const auto& e : *this)
        if (e->Attributes)
            CopyAttributesToPart(*e->Attributes, fromPart, toPart);
}

// Removes the part and lowers the numbers above it. An attribute list left empty is freed, so the
// event again has a null Attributes pointer.
void TStrCounterColl::DeletePartAttributes(std::int32_t part)
{
    for (const auto& e : *this)
        if (e->Attributes && deletePart(*e->Attributes, part))
            e->Attributes.reset();
}

// Attributes already on the target number stay beside the renumbered ones, so exchanging two parts
// needs a spare number in between.
void TStrCounterColl::RenumberPartAttributes(std::int32_t from, std::int32_t to)
{
    for (const auto& e : *this)
        if (e->Attributes)
            for (const auto& a : *e->Attributes)
                if (a->PartNr == from)
                    a->PartNr = to;
}

void TStrCounterColl::ShiftPartNumbers(std::int32_t delta)
{
    for (const auto& e : *this)
        if (e->Attributes)
            for (const auto& a : *e->Attributes) {
                // Added in 64 bits so the sum cannot overflow. A number that would turn negative
                // is left alone: with delta -2, part 4 becomes 2 while part 1 stays 1.
                const std::int64_t v = static_cast<std::int64_t>(a->PartNr) + delta;
                if (v >= 0)
                    a->PartNr = zor::checkedCast<std::int32_t>(v);
            }
}

std::unique_ptr<TStrCounterColl> TStrCounterColl::CreateFromReader(TReader& r, bool withItems, bool lineCodes)
{
    auto list = std::make_unique<TStrCounterColl>();
    list->ReadHeader(r);
    if (!withItems)
        return list;
    // A record holds at least its tag, tick and a string length.
    r.Require(7u * static_cast<std::uint64_t>(list->StoredCount));
    for (int i = 0; i < list->StoredCount; ++i)
        list->Add(TStrCounter::CreateFromReader(r, lineCodes));
    return list;
}

// The header carries the event count even without items, so the reader must be given the same
// withItems choice.
void TStrCounterColl::WriteToWriter(TWriter& w, bool withItems) const
{
    WriteZorListHeader(w, static_cast<std::size_t>(Count()));
    if (withItems)
        for (const auto& e : *this)
            e->WriteToWriter(w);
}

void TStrCounterColl::ReadFromText(const std::vector<std::string>& lines, int& index, const std::string& endMarker,
                                   bool replace)
{
    // Read aside and appended only when the end marker is reached: a text
    // cut short leaves the list and the index as they were.
    std::vector<std::unique_ptr<TStrCounter>> read;
    const int n = static_cast<int>(lines.size());
    for (int i = index + 1; i < n; ++i) {
        const std::string& line = lines[static_cast<std::size_t>(i)];
        // Tested before the event forms, so any line containing the marker outside an event block
        // ends the list.
        if (line.find(endMarker) != std::string::npos) {
            for (auto& e : read)
                Add(std::move(e));
            index = i;
            return;
        }
        // The one-line form first: its text may itself hold "<StrMsg>".
        if (const std::size_t at = line.find("<StrMsg="); at != std::string::npos) {
            auto e = std::make_unique<TStrCounter>();
            // Skips the eight characters of the tag; the view points into the line, which stays
            // unchanged meanwhile.
            e->ReadOneLineForm(std::string_view(line).substr(at + 8));
            read.push_back(std::move(e));
        } else if (line.find("<StrMsg>") != std::string::npos) {
            auto e = std::make_unique<TStrCounter>();
            // Moves i to the end line of the block, so the loop goes on behind it and the inner
            // lines are not taken for list lines.
            e->ReadFromText(lines, i, "</StrMsg>", replace);
            if (i >= n)
                break; // the event's own end marker is missing
            read.push_back(std::move(e));
        }
    }
    // Reached by a missing list marker and by an unfinished block alike; the events read so far
    // are freed with the local vector.
    throw EReadError("The text event list has no end marker " + endMarker);
}

void TStrCounterColl::WriteToText(std::vector<std::string>& lines, const std::string& indent, bool split) const
{
    for (const auto& e : *this)
        e->WriteToText(lines, indent, split);
}

void TMetaStrCounterColl::ShiftTicksFrom(std::int32_t tick, std::int32_t delta)
{
    for (const auto& e : *this)
        if (e->Tick >= tick)
            e->Tick = zor::checkedAdd(e->Tick, delta);
}

// Only moved events are held at 0, while the text list also raises other negative ticks. With tick
// 100 and delta 480, an event at 240 ends at 0.
void TMetaStrCounterColl::ShiftTicksBack(std::int32_t tick, std::int32_t delta)
{
    for (const auto& e : *this)
        if (e->Tick > tick)
            e->Tick = std::max<std::int32_t>(0, zor::checkedSub(e->Tick, delta));
}
