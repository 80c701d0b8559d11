/*
 * Keeps score symbols sorted by tick and offers edits, searches, copying and storage on that list.
 * Insertions go through insertIndex, which relies on the existing order, so code that changes
 * ticks in place or reads records from a stream has to leave the list sorted. Symbols are copied
 * deeply, and a bar-info copy must cache its bar info again before its settings can be queried.
 * Text is first parsed into a separate list and merged once the end tag is found, while binary
 * records are read directly and then sorted.
 */
#include "model/u_GraficCollection.h"

#include <algorithm>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/zor_checked.h"

namespace {

// Compares the packed numbers and not the attribute lists, so two symbols count as equal by what
// was last stored in Data, LengthT and Val2.
bool samePacked(const TGraficCharCounter& a, const TGraficCharCounter& b)
{
    return a.Data == b.Data && a.LengthT == b.LengthT && a.Val2 == b.Val2;
}

} // namespace

// The code is taken as one ANSI byte, so a code above 127 can become several bytes of UTF-8.
// FindSymbol compares its text argument with this form.
std::string SymbolCodeText(std::uint8_t code)
{
    return AnsiToUtf8(std::string(1, static_cast<char>(code)));
}

std::unique_ptr<TGraficCollection> TGraficCollection::CreateCopy(const TGraficCollection& source)
{
    auto list = std::make_unique<TGraficCollection>();
    list->Reserve(source.Count());
    for (const auto& e : source) {
        // The copied event starts without cached bar info; it has to be cached from the copy's own
        // attribute list, not taken from the source.
        TGraficCharCounter* c = list->Add(TGraficCharCounter::CreateCopy(*e));
        if (c->Char == SymbolBarInfo)
            c->CacheBarInfo();
    }
    return list;
}

// Searches from the back and stops at the first tick that is not larger, which puts a new event
// behind those of the same tick. With ticks 0, 480, 480, 960, a new tick 480 gets index 3.
int TGraficCollection::insertIndex(std::int32_t tick) const
{
    int i = Count();
    while (i > 0 && Items(i - 1)->Tick > tick)
        --i;
    return i;
}

TGraficCharCounter* TGraficCollection::InsertSymbol(std::int32_t tick, std::int32_t yPos, std::int32_t data,
                                                    std::uint8_t ch, std::int32_t lengthT, std::int32_t extra,
                                                    std::int32_t xDelta, std::int32_t val2,
                                                    const TAttributeList* attributes)
{
    auto e = std::make_unique<TGraficCharCounter>(tick, yPos, data, ch, lengthT, xDelta, val2);
    // The extra argument is stored as LayoutValue, which the constructor has no parameter for.
    e->LayoutValue = extra;
    if (attributes && !e->Attributes)
        e->Attributes = TAttributeList::CreateCopy(attributes);
    // The attribute list must be in place before the bar info is cached from it.
    if (ch == SymbolBarInfo)
        e->CacheBarInfo();
    return Insert(insertIndex(tick), std::move(e));
}

TGraficCharCounter* TGraficCollection::InsertCopy(const TGraficCharCounter& event)
{
    auto e = TGraficCharCounter::CreateCopy(event);
    if (e->Char == SymbolBarInfo)
        e->CacheBarInfo();
    return Insert(insertIndex(event.Tick), std::move(e));
}

// The list is not sorted again: a positive factor keeps the order even after rounding, though
// different ticks may become equal.
void TGraficCollection::ScaleTicks(double factor)
{
    for (const auto& e : *this)
        e->Tick = zor::checkedCast<std::int32_t>(zor::checkedRound(e->Tick * factor));
}

// The limit is inclusive: with tick 960 and delta 480, an event at 960 moves to 1440.
void TGraficCollection::ShiftTicksFrom(std::int32_t tick, std::int32_t delta)
{
    for (const auto& e : *this)
        if (e->Tick >= tick)
            e->Tick = zor::checkedAdd(e->Tick, delta);
}

// Here the limit is exclusive: with tick 960 and delta 480, an event at 960 stays and one at 1440
// moves to 960. Since nothing is sorted again, the order holds only if the shifted events don't
// pass those left in place.
void TGraficCollection::ShiftTicksBack(std::int32_t tick, std::int32_t delta)
{
    for (const auto& e : *this)
        if (e->Tick > tick)
            e->Tick = zor::checkedSub(e->Tick, delta);
}

void TGraficCollection::DeleteCode160()
{
    // Running backwards keeps the indexes of the events still to be visited valid after a
    // deletion.
    for (int i = Count() - 1; i >= 0; --i)
        if (Items(i)->Char == 160)
            DeleteAndFree(i);
}

// Removes bar-info symbols whose packed numbers are all 0, and repeats within one tick. The last
// symbol of a tick is kept and earlier ones are compared with it, not with their neighbours: of A,
// B, A at one tick, the first A goes and B, A remain. Equal settings at different ticks both stay.
void TGraficCollection::DropRepeatedBarInfo()
{
    const TGraficCharCounter* kept = nullptr;
    for (int i = Count() - 1; i >= 0; --i) {
        TGraficCharCounter* e = Items(i);
        if (e->Char != SymbolBarInfo)
            continue;
        if (e->Data == 0 && e->LengthT == 0 && e->Val2 == 0) {
            if (kept == e)
                kept = nullptr;
            DeleteAndFree(i);
            continue;
        }
        if (!kept || kept->Tick != e->Tick) {
            kept = e;
            continue;
        }
        if (samePacked(*e, *kept))
            DeleteAndFree(i);
    }
}

TGraficCharCounter* TGraficCollection::FindRepeat(std::int32_t tick, int& index) const
{
    for (int i = 0; i < Count(); ++i) {
        TGraficCharCounter* e = Items(i);
        if (e->Tick == tick && (e->Char == 137 || e->Char == SymbolBarInfo)) {
            index = i;
            return e;
        }
    }
    index = -1;
    return nullptr;
}

bool TGraficCollection::HasCode132To134At(std::int32_t tick) const
{
    for (const auto& e : *this)
        if (e->Tick == tick && e->Char >= 132 && e->Char <= 134)
            return true;
    return false;
}

bool TGraficCollection::HasCode242At(std::int32_t tick) const { return HasSymbolAt(tick, 242); }

int TGraficCollection::FindSymbol(std::int32_t tick, const std::string& symbol, std::int32_t yPos, int& index) const
{
    for (int i = 0; i < Count(); ++i) {
        const TGraficCharCounter* e = Items(i);
        if (e->Tick == tick && e->yPos == yPos && SymbolCodeText(e->Char) == symbol) {
            index = i;
            return 1;
        }
    }
    index = -1;
    return -1;
}

TGraficCharCounter* TGraficCollection::FindBarInfoAt(std::int32_t tick) const
{
    for (const auto& e : *this)
        if (e->Tick == tick && e->Char == SymbolBarInfo)
            return e.get();
    return nullptr;
}

TGraficCharCounter* TGraficCollection::FindStartBarNrBefore(std::int32_t tick, std::int32_t window,
                                                            std::int32_t& number) const
{
    number = 0;
    // The sum is formed in 64 bits so that a tick near the 32-bit limit can't overflow.
    const std::int64_t end = static_cast<std::int64_t>(tick) + window;
    for (const auto& e : *this) {
        if (e->Char != SymbolBarInfo)
            continue;
        if (e->Tick < tick) {
            // Earlier bar-info symbols overwrite the number in turn, so the latest one before the
            // tick wins. If it was set to 5 at tick 0 and the symbol at 960 sets none, a search
            // from 960 returns that symbol with number 5.
            if (e->TakesNewStartBarNr())
                number = e->GetNewStartBarNr();
        } else if (e->Tick < end) {
            if (e->TakesNewStartBarNr())
                number = e->GetNewStartBarNr();
            return e.get();
        }
    }
    return nullptr;
}

bool TGraficCollection::IsNewStartBarNr(const TGraficCharCounter& event) const
{
    std::int32_t number = 0;
    // The window covers ten ticks: for an event at 960, a bar-info symbol from 960 to 969 gives
    // false.
    return FindStartBarNrBefore(event.Tick, 10, number) == nullptr;
}

bool TGraficCollection::HasSymbolAt(std::int32_t tick, std::uint8_t code) const
{
    for (const auto& e : *this)
        if (e->Tick == tick && e->Char == code)
            return true;
    return false;
}

// The range is half open and the copies are rebased to its start: from 1920 to 3840, an event at
// 1920 lands at 0 and one at 3840 is left out. Source and target must be different lists, because
// inserting would disturb the loop.
void CopySymbolsInRange(const TGraficCollection& source, std::int32_t from, std::int32_t to,
                        TGraficCollection& target)
{
    for (const auto& e : source)
        if (from <= e->Tick && e->Tick < to)
            target.InsertSymbol(zor::checkedSub(e->Tick, from), e->yPos, e->Data, e->Char, e->LengthT,
                                e->LayoutValue, e->xDelta, e->Val2, e->Attributes.get());
}

void TGraficCollection::InsertRepeated(std::int32_t at, std::int32_t stride, const TGraficCollection& source,
                                       std::int32_t times)
{
    // Copying the events first allows the source to be this list, which grows during the
    // insertions below. With at 1920, stride 960 and three repeats, an event at 240 lands at 2160,
    // 3120 and 4080.
    std::vector<std::unique_ptr<TGraficCharCounter>> copies;
    for (const auto& e : source)
        copies.push_back(TGraficCharCounter::CreateCopy(*e));
    for (std::int32_t c = 0; c < times; ++c)
        for (const auto& e : copies)
            InsertSymbol(zor::checkedAdd(zor::checkedAdd(at, e->Tick), zor::checkedMul(stride, c)), e->yPos, e->Data,
                         e->Char, e->LengthT, e->LayoutValue, e->xDelta, e->Val2, e->Attributes.get());
}

std::unique_ptr<TGraficCollection> TGraficCollection::CreateFromReader(TReader& r)
{
    auto list = std::make_unique<TGraficCollection>();
    list->ReadItems(r, 9);
    // Bar-info symbols are stored one tick late (see the event's writer),
    // and a file may come from elsewhere: the list is put in tick order,
    // events of one tick keeping their stored order.
    auto& v = list->Raw();
    std::stable_sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a->Tick < b->Tick; });
    return list;
}

void TGraficCollection::WriteToWriter(TWriter& w) const
{
    WriteItems(w);
}

void TGraficCollection::WriteToWriterPlain(TWriter& w) const
{
    WriteZorListHeader(w, static_cast<std::size_t>(Count()));
    // Packing updates the stored numbers of the bar-info symbols, although the list itself is
    // const here.
    for (const auto& e : *this)
        e->WriteToWriterPacked(w);
}

void TGraficCollection::ReadFromText(const std::vector<std::string>& lines, int& index, int mode,
                                     const std::string& endTag)
{
    // Read into a fresh list, so a text without its end tag leaves this one
    // (and the index) as they were.
    TGraficCollection read;
    const int n = static_cast<int>(lines.size());
    for (int i = index + 1; i < n; ++i) {
        const std::string& line = lines[static_cast<std::size_t>(i)];
        if (line.find(endTag) != std::string::npos) {
            // Reserving room first puts this allocation ahead of the first change to the list.
            Raw().reserve(Raw().size() + read.Raw().size());
            for (auto& e : read.Raw()) {
                const int at = insertIndex(e->Tick);
                Insert(at, std::move(e));
            }
            index = i;
            return;
        }
        if (line.find("<GraficMsg>") == std::string::npos)
            continue;
        auto e = std::make_unique<TGraficCharCounter>(0, 0, 0, 32, 0, 0, 0);
        // The symbol's reader moves i to its closing tag, so the loop continues behind the block.
        const bool ok = e->ReadFromText(lines, i, "</GraficMsg>", mode != 0);
        if (i >= n)
            break; // the symbol's own end tag is missing
        // Every symbol is kept, also one at the tick of a bar-info symbol;
        // the list stays in tick order whatever order the text has.
        if (ok) {
            const int at = read.insertIndex(e->Tick);
            read.Insert(at, std::move(e));
        }
    }
    throw EReadError("The symbol list has no end tag " + endTag);
}

// The end tag of the whole list is not written here; the caller has to add it, since ReadFromText
// raises an error without one.
void TGraficCollection::WriteToText(std::vector<std::string>& lines, const std::string& prefix) const
{
    const std::string open = prefix + "<GraficMsg>", close = prefix + "</GraficMsg>";
    for (const auto& e : *this) {
        lines.push_back(open);
        e->WriteToText(lines, prefix);
        lines.push_back(close);
    }
}
