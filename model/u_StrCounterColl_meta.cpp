// Meta and SysEx event lists.

#include "model/u_StrCounterColl.h"

#include <cstdlib>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/zor_Strings.h"
#include "Zor_Lib/zor_checked.h"

namespace {


constexpr std::uint8_t kMarkerType = 6;
constexpr std::uint8_t kTextType = 1;
constexpr std::uint8_t kTrackNameType = 3;

} // namespace

// ---------------------------------------------------------------- meta

std::unique_ptr<TMetaStrCounterColl> TMetaStrCounterColl::CreateCopy(const TMetaStrCounterColl& source)
{
    auto list = std::make_unique<TMetaStrCounterColl>();
    list->Reserve(source.Count());
    // Each event is copied into an object that the new list owns, so moving or deleting it there
    // leaves the source list alone.
    for (const auto& e : source)
        list->Add(std::make_unique<TMetaStrCounter>(*e));
    return list;
}

TEventFind<TMetaStrCounter> TMetaStrCounterColl::FindTick(std::int32_t tick) const
{
    return ProbeTickSearch(*this, tick);
}

// An index inside the list is taken as it is, without a look at the tick order; other values, such
// as -1, let the tick decide. On return index is the place the event took.
TMetaStrCounter* TMetaStrCounterColl::InsertAt(std::unique_ptr<TMetaStrCounter> event, int& index)
{
    if (index >= 0 && index < Count())
        return Insert(index, std::move(event));
    // The end itself is a place too when the tick order allows it there, so
    // an event taken from the end goes back to the end.
    if (index == Count() && (Empty() || Last()->Tick <= event->Tick))
        return Add(std::move(event));
    const TEventFind<TMetaStrCounter> f = FindTick(event->Tick);
    // A result of -1 is taken as no entry to stand in front of, so the event goes to the end. The
    // index is set before the insert, while Count() is still the place behind the last event.
    index = f.Result == -1 ? Count() : f.Index;
    return Insert(index, std::move(event));
}

// Matches by tick, type and data, not by object. With index -1 the list is scanned and index is
// set to the first match; with another value just that place is checked. Returns 1 or -1, and a
// failure leaves index as it was.
int FindMetaEvent(const TMetaStrCounterColl& list, const TMetaStrCounter& event, int& index)
{
    auto same = [&](const TMetaStrCounter& e) {
        return e.Tick == event.Tick && e.Type == event.Type && e.SameData(event);
    };
    if (index != -1) {
        if (index >= 0 && index < list.Count() && same(*list.Items(index)))
            return 1;
        return -1;
    }
    for (int i = 0; i < list.Count(); ++i)
        if (same(*list.Items(i))) {
            index = i;
            return 1;
        }
    return -1;
}

// Both sides are upper-cased, so the match ignores ASCII case and may lie anywhere in the event's
// text. An empty search text matches the first event. On a failure event and index are reset, so a
// caller's old values do not survive.
int TMetaStrCounterColl::FindText(const std::string& text, TMetaStrCounter*& event, int& index) const
{
    const std::string up = AsciiUpperCase(text);
    for (int i = 0; i < Count(); ++i)
        if (AsciiUpperCase(Items(i)->GetText()).find(up) != std::string::npos) {
            event = Items(i);
            index = i;
            return 1;
        }
    event = nullptr;
    index = -1;
    return -1;
}

// Takes the first marker in the half-open range: with from 0 and to 384, a marker at 384 belongs
// to the next range. An empty result can also be a marker whose text is empty.
std::string TMetaStrCounterColl::GetMarkerText(std::int32_t from, std::int32_t to) const
{
    for (const auto& e : *this)
        if (e->Type == kMarkerType && from <= e->Tick && e->Tick < to)
            return e->GetPlainText();
    return {};
}

// Later matches overwrite earlier ones, so in a list ordered by tick this is the closest marker
// strictly before the tick: markers at 0, 384 and 768 with tick 768 give 384. The result 0 stands
// for no marker as well as for one at 0.
std::int32_t TMetaStrCounterColl::FindMarkerBefore(std::int32_t tick) const
{
    std::int32_t found = 0;
    for (const auto& e : *this)
        if (e->Type == kMarkerType && e->Tick < tick)
            found = e->Tick;
    return found;
}

bool FindNearestMarker(const TMetaStrCounterColl& list, std::int32_t tick, TMetaStrCounter*& marker)
{
    // Starting limit for the distance; a marker this far away or farther counts as not found.
    std::int64_t best = 1658880000;
    marker = nullptr;
    for (const auto& e : list) {
        if (e->Type != kMarkerType)
            continue;
        // Widened to 64 bits before subtracting, so two ticks far apart cannot overflow.
        const std::int64_t d = std::abs(static_cast<std::int64_t>(e->Tick) - tick);
        // The strict comparison lets the earlier list entry win a tie: for tick 192, markers at 96
        // and 288 are both 96 away and the one at 96 is kept.
        if (d < best) {
            best = d;
            marker = e.get();
        }
    }
    return marker != nullptr;
}

// The name must match exactly, case included, and an event at the tick itself counts.
bool TMetaStrCounterColl::HasTrackName(std::int32_t tick, const std::string& text) const
{
    for (const auto& e : *this)
        if (e->Type == kTrackNameType && e->Tick <= tick && e->GetText() == text)
            return true;
    return false;
}

// The range excludes to, and copied ticks are rebased so that from becomes 0: with from 384, an
// event at 480 arrives at 96. The target keeps what it already holds; it must be another list,
// since it grows during the walk.
void CopyMetaInRange(const TMetaStrCounterColl& list, std::int32_t from, std::int32_t to, TMetaStrCounterColl& target)
{
    for (const auto& e : list)
        if (from <= e->Tick && e->Tick < to) {
            auto c = std::make_unique<TMetaStrCounter>(*e);
            c->Tick = zor::checkedSub(e->Tick, from);
            target.Add(std::move(c));
        }
}

void TMetaStrCounterColl::InsertRepeated(std::int32_t start, std::int32_t stride, const TMetaStrCounterColl& source,
                                         std::int32_t count)
{
    // The source is copied before the first insert, so it may be this very list: the events
    // inserted below are not repeated in turn.
    std::vector<std::unique_ptr<TMetaStrCounter>> copies;
    for (const auto& e : source)
        copies.push_back(std::make_unique<TMetaStrCounter>(*e));
    for (std::int32_t i = 0; i < count; ++i)
        for (const auto& e : copies) {
            auto c = std::make_unique<TMetaStrCounter>(*e);
            // Source tick plus start plus one stride per round: an event at 48 with start 384 and
            // stride 192 lands at 432, then at 624.
            c->Tick = zor::checkedAdd(zor::checkedAdd(e->Tick, start), zor::checkedMul(i, stride));
            // Reset for each event, because InsertAt writes the place back and would take a
            // leftover index as a fixed position, bypassing the tick search.
            int index = -1;
            InsertAt(std::move(c), index);
        }
}

void TMetaStrCounterColl::ScaleTicks(double factor)
{
    for (const auto& e : *this)
        e->Tick = zor::checkedRoundInt(e->Tick * factor);
}

// Reads the ticks per quarter from the text events at tick 0 that start with "$TR:"; the last one
// in the list wins. A missing, unreadable or out-of-range value gives 96, and the accepted range
// is 96 to 1920.
std::int32_t TMetaStrCounterColl::GetResolution() const
{
    std::string text;
    bool found = false;
    for (const auto& e : *this)
        if (e->Tick == 0 && e->Type == kTextType) {
            std::string t = e->GetText();
            if (t.starts_with("$TR:")) {
                text = std::move(t);
                found = true;
            }
        }
    // Six characters leave at most two behind the four of the prefix, which is treated as no
    // value.
    if (!found || text.size() <= 6)
        return 96;
    std::string digits;
    // Characters other than digits and a leading minus are skipped: "$TR:480" gives 480, and so
    // does "$TR:4 80".
    for (std::size_t i = 4; i < text.size(); ++i)
        if ((text[i] >= '0' && text[i] <= '9') || (text[i] == '-' && digits.empty()))
            digits += text[i];
    // At most nine characters keep the number within a 32-bit long, and a lone minus would make
    // std::stol throw.
    if (digits.size() > 9 || digits.empty() || digits == "-")
        return 96;
    const long v = std::stol(digits);
    return v < 96 || v > 1920 ? 96 : static_cast<std::int32_t>(v);
}

// Puts the text in front without removing an earlier one. GetResolution takes the last such text,
// so when one is already there DeleteLayoutMarkers has to run first for the new value to count.
void TMetaStrCounterColl::SetResolutionMarker(std::int32_t ticksPerQuarter)
{
    auto e = std::make_unique<TMetaStrCounter>(0);
    e->Type = kTextType;
    e->SetText("$TR:" + std::to_string(ticksPerQuarter));
    Insert(0, std::move(e));
}

void TMetaStrCounterColl::DeleteLayoutMarkers()
{
    // Walks backwards, so a deletion shifts just the events already visited.
    for (int i = Count() - 1; i >= 0; --i) {
        const TMetaStrCounter* e = Items(i);
        if (e->Tick != 0 || e->Type != kTextType)
            continue;
        const std::string t = e->GetText();
        if (t.starts_with("$TS:") || t.starts_with("$VS:") || t.starts_with("$TR:"))
            DeleteAndFree(i);
    }
}

std::unique_ptr<TMetaStrCounterColl> TMetaStrCounterColl::CreateFromReader(TReader& r)
{
    auto list = std::make_unique<TMetaStrCounterColl>();
    list->ReadItems(r, 6);
    return list;
}

void TMetaStrCounterColl::WriteToWriter(TWriter& w) const
{
    WriteItems(w);
}

// Index enters on the opening line and is left on the line with the end marker, or at lines.size()
// when there is none.
void TMetaStrCounterColl::ReadFromText(const std::vector<std::string>& lines, int& index, const std::string& endMarker)
{
    const int n = static_cast<int>(lines.size());
    for (++index; index < n; ++index) {
        const std::string& line = lines[static_cast<std::size_t>(index)];
        if (line.find(endMarker) != std::string::npos)
            return;
        if (line.find("<MetaMsg>") == std::string::npos)
            continue;
        auto e = std::make_unique<TMetaStrCounter>();
        e->ReadFromText(lines, index, "</MetaMsg>");
        // Behind the events of its tick: the lines come in list order, and
        // events sharing a tick (name, copyright, text) keep theirs.
        int at = Count();
        // Only strictly later ticks are stepped over: with events at 0, 0 and 96, a new one at 0
        // goes to place 2, behind both.
        while (at > 0 && Items(at - 1)->Tick > e->Tick)
            --at;
        Insert(at, std::move(e));
    }
}

void TMetaStrCounterColl::WriteToText(std::vector<std::string>& lines, const std::string& indent) const
{
    for (const auto& e : *this)
        e->WriteToText(lines, indent);
}

// ---------------------------------------------------------------- SysEx

std::unique_ptr<TSysexCounterColl> TSysexCounterColl::CreateCopy(const TSysexCounterColl& source)
{
    auto list = std::make_unique<TSysexCounterColl>();
    list->Reserve(source.Count());
    for (const auto& e : source)
        list->Add(std::make_unique<TSysexCounter>(*e));
    return list;
}

// Finds the first event at or after the tick, with Result 1 for an exact hit and 2 for a later
// one: in 0, 96, 96, 192, tick 96 gives index 1 and tick 100 gives index 3.
TEventFind<TSysexCounter> TSysexCounterColl::FindTick(std::int32_t tick) const
{
    TEventFind<TSysexCounter> f;
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Tick >= tick) {
            f.Index = i;
            f.Entry = Items(i);
            f.Result = Items(i)->Tick == tick ? 1 : 2;
            return f;
        }
    return f;
}

// Relies on ascending ticks and keeps them so. Among messages of the same tick, before chooses the
// front or the back of the group: in 0, 96, 96, 192, a new 96 goes to place 1 or 3.
TSysexCounter* TSysexCounterColl::AddSysex(std::int32_t tick, std::unique_ptr<TSysexMsg> message, bool before)
{
    auto e = std::make_unique<TSysexCounter>(tick, std::move(message));
    int first = -1;
    int last = -1;
    for (int i = 0; i < Count(); ++i) {
        const std::int32_t t = Items(i)->Tick;
        if (t == tick) {
            if (first < 0)
                first = i;
            last = i;
        } else if (t > tick) {
            if (first < 0)
                return Insert(i, std::move(e));
            break;
        }
    }
    if (first < 0)
        return Add(std::move(e));
    return Insert(before ? first : last + 1, std::move(e));
}

// Compares message contents and removes the first match only; an event without a message is passed
// over.
bool TSysexCounterColl::DeleteSysex(std::int32_t tick, const TSysexMsg& message)
{
    for (int i = 0; i < Count(); ++i) {
        const TSysexCounter* e = Items(i);
        if (e->Tick == tick && e->Message && e->Message->SameMsg(message)) {
            DeleteAndFree(i);
            return true;
        }
    }
    return false;
}

// Compares the message's address, unlike DeleteSysex, so an equal message held in another object
// is not found. A null message finds an event that has none.
TSysexCounter* TSysexCounterColl::FindSysex(std::int32_t tick, const TSysexMsg* message) const
{
    for (const auto& e : *this)
        if (e->Tick == tick && e->Message.get() == message)
            return e.get();
    return nullptr;
}

int TSysexCounterColl::NextFrom(std::int32_t tick, int& index, std::int32_t& foundTick) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Tick >= tick) {
            index = i;
            foundTick = Items(i)->Tick;
            return 1;
        }
    index = -1;
    foundTick = 1658880000;
    return -1;
}

// On an empty list the first tick lies above the last, so no tick falls between them.
std::int32_t TSysexCounterColl::FirstTick() const { return Empty() ? 1658880000 : First()->Tick; }
std::int32_t TSysexCounterColl::LastTick() const { return Empty() ? 0 : Last()->Tick; }

// Events at the tick itself move too, whereas ShiftTicksBack leaves them in place.
void TSysexCounterColl::ShiftTicksFrom(std::int32_t tick, std::int32_t delta)
{
    for (const auto& e : *this)
        if (e->Tick >= tick)
            e->Tick = zor::checkedAdd(e->Tick, delta);
}

// Tick order holds as long as no event lies strictly between tick and tick + delta: with tick 96
// and delta 96, an event at 120 would move to 24, before one at 96.
void TSysexCounterColl::ShiftTicksBack(std::int32_t tick, std::int32_t delta)
{
    for (const auto& e : *this) {
        if (e->Tick > tick)
            e->Tick = zor::checkedSub(e->Tick, delta);
        if (e->Tick < 0)
            e->Tick = 0;
    }
}

void TSysexCounterColl::ScaleTicks(double factor)
{
    for (const auto& e : *this)
        e->Tick = zor::checkedRoundInt(e->Tick * factor);
}

// Events earlier than delta gather at 0 in their list order: with delta 100, ticks 50, 100 and 150
// become 0, 0 and 50.
void TSysexCounterColl::ShiftAllBack(std::int32_t delta)
{
    for (const auto& e : *this)
        e->Tick = std::max<std::int32_t>(0, zor::checkedSub(e->Tick, delta));
}

void TSysexCounterColl::AdvanceByTime(std::int32_t milliseconds, std::int32_t tempo, std::int32_t ticksPerQuarter)
{
    if (milliseconds <= 0)
        return;
    // Tempo counts quarters per minute and 60000 is the milliseconds in a minute: 500 ms at tempo
    // 120 with 96 ticks per quarter is 96 ticks.
    const std::int64_t d = zor::checkedMulDivRound(static_cast<std::int64_t>(milliseconds) * tempo, ticksPerQuarter, 60000);
    // Compared in 64 bits first, so a distance beyond the event's tick ends at 0 and is never
    // narrowed.
    for (const auto& e : *this)
        e->Tick = d >= e->Tick ? 0 : static_cast<std::int32_t>(e->Tick - d);
}

void CopySysexInRange(const TSysexCounterColl& list, std::int32_t from, std::int32_t to, TSysexCounterColl& target)
{
    for (const auto& e : list)
        if (from <= e->Tick && e->Tick < to) {
            auto c = std::make_unique<TSysexCounter>(*e);
            c->Tick = zor::checkedSub(e->Tick, from);
            target.Add(std::move(c));
        }
}

void TSysexCounterColl::InsertRepeated(std::int32_t start, std::int32_t stride, const TSysexCounterColl& source,
                                       std::int32_t count)
{
    // Copied first for the same reason as in the meta list: the source may be this list.
    std::vector<std::unique_ptr<TSysexCounter>> copies;
    for (const auto& e : source)
        copies.push_back(std::make_unique<TSysexCounter>(*e));
    for (std::int32_t i = 0; i < count; ++i)
        for (const auto& e : copies) {
            auto c = std::make_unique<TSysexCounter>(*e);
            c->Tick = zor::checkedAdd(zor::checkedAdd(e->Tick, start), zor::checkedMul(i, stride));
            Add(std::move(c));
        }
}

std::unique_ptr<TSysexCounterColl> TSysexCounterColl::CreateFromReader(TReader& r)
{
    auto list = std::make_unique<TSysexCounterColl>();
    list->ReadItems(r, 6);
    return list;
}

void TSysexCounterColl::WriteToWriter(TWriter& w) const
{
    WriteItems(w);
}

// Follows the same index rule as the meta reader, but hands each event to Add without searching
// for a place by tick.
void TSysexCounterColl::ReadFromText(const std::vector<std::string>& lines, int& index, const std::string& endMarker)
{
    const int n = static_cast<int>(lines.size());
    for (++index; index < n; ++index) {
        const std::string& line = lines[static_cast<std::size_t>(index)];
        if (line.find(endMarker) != std::string::npos)
            return;
        if (line.find("<SysexMsg>") == std::string::npos)
            continue;
        auto e = std::make_unique<TSysexCounter>();
        e->ReadFromText(lines, index, "</SysexMsg>");
        Add(std::move(e));
    }
}

void TSysexCounterColl::WriteToText(std::vector<std::string>& lines, const std::string& indent) const
{
    for (const auto& e : *this)
        e->WriteToText(lines, indent);
}
