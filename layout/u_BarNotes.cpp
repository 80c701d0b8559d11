/*
 * Holds the set-up and reading side of one bar's notation: the items with their attribute lookups,
 * the bar's beat and group grid, the cursor, and the searches in a voice layer. Setup stores the
 * borrowed bar layout and mark store; SetBeatContext then turns a tick into a beat, a group and
 * the Unit in force there. The grid readers check each index first, so an index outside the grid
 * falls back to the whole bar. The cursor, the layer lookups and the two insertion helpers share
 * one rule: items stand in ascending tick order, which lets a search stop early.
 */
#include "layout/u_BarNotes.h"

#include <algorithm>
#include <cstdio>

#include "Zor_Lib/zor_BlockPool.h"
#include "layout/u_BarInfo.h"
#include "model/u_MidiMsg.h"
#include "model/u_NotenAttribute.h"
#include "layout/u_BarNotes_internal.h"

using namespace barnotes;

int DurationCode(std::int32_t length)
{
    // Runs from the short values to the long ones, so when two codes have the same duration the
    // higher code wins. Code 0, the dotted whole, is never tried. The match is exact: a length one
    // tick off gives NoValue.
    for (int c = nvn::ThirtySecond; c >= nvn::Whole; --c)
        if (dur(c) == length)
            return c;
    return nvn::NoValue;
}

// ================================================================ note items

void* TNoteItem::operator new(std::size_t size) { return zor::TBlockPool<TNoteItem>::New(size); }

// Blocks go back to the pool that operator new took them from, so the two operators can only be
// changed as a pair.
void TNoteItem::operator delete(void* p, std::size_t size) noexcept { zor::TBlockPool<TNoteItem>::Delete(p, size); }

void* TBarStructObject::operator new(std::size_t size) { return zor::TBlockPool<TBarStructObject>::New(size); }

void TBarStructObject::operator delete(void* p, std::size_t size) noexcept
{
    zor::TBlockPool<TBarStructObject>::Delete(p, size);
}

void* TBarNoteObject::operator new(std::size_t size) { return zor::TBlockPool<TBarNoteObject>::New(size); }

void TBarNoteObject::operator delete(void* p, std::size_t size) noexcept
{
    zor::TBlockPool<TBarNoteObject>::Delete(p, size);
}

// Step starts equal to Key. Msg is not a parameter and stays null, so it has to be set before
// LoadAttributes can find anything.
TNoteItem::TNoteItem(std::uint8_t key, std::int32_t tick, std::int32_t sourceTick, std::int32_t endTick,
                     std::uint8_t valueCode, std::uint16_t flags, std::uint8_t spare, std::uint8_t headCode)
    : Key(key)
    , Step(key)
    , Tick(tick)
    , SourceTick(sourceTick)
    , EndTick(endTick)
    , Flags(flags)
    , ValueCode(valueCode)
    , Spare(spare)
    , HeadCode(headCode)
{
}

void TNoteItem::LoadAttributes(std::int32_t partNr)
{
    // Cleared first, so that an item without a message or attribute list, or one loaded again for
    // another part, keeps no pointers from an earlier call.
    NoteAttr = nullptr;
    ArtAttr = nullptr;
    BowAttr = nullptr;
    Bow2Attr = nullptr;
    Type3Attr = nullptr;
    if (!Msg || !Msg->Attributes)
        return;
    const TAttributeList& list = *Msg->Attributes;
    // The results are borrowed pointers, and the readers below test them for null instead of
    // searching the list again.
    NoteAttr = list.FindNotenAttribut(partNr);
    ArtAttr = list.FindArtikulation(partNr);
    BowAttr = list.FindAttribut(partNr, true, attr::BowStart);
    Bow2Attr = list.FindAttribut(partNr, true, attr::BowEnd);
    Type3Attr = list.FindAttribut(partNr, true, attr::Switch);
}

int TNoteItem::StemChange() const { return NoteAttr ? NoteAttr->ChgDir : 0; }
int TNoteItem::ArtDirChange() const { return NoteAttr ? NoteAttr->ChgArtDir : 0; }
int TNoteItem::TripletDirChange() const { return NoteAttr ? NoteAttr->ChgTriDir : 0; }
int TNoteItem::SignKind() const { return NoteAttr ? NoteAttr->Sign : 0; }
int TNoteItem::IsSingle() const { return NoteAttr ? NoteAttr->Single : 0; }
int TNoteItem::InClamp() const { return NoteAttr ? NoteAttr->InClamp : 0; }
std::int32_t TNoteItem::XDelta() const { return NoteAttr ? NoteAttr->xDelta : 0; }
std::int32_t TNoteItem::TabValue() const { return NoteAttr ? NoteAttr->RunValue : 0; }
int TNoteItem::TabNumber() const { return NoteAttr ? NoteAttr->Tab : 0; }
int TNoteItem::TabZone(int n) const { return NoteAttr ? NoteAttr->TabZone(n) : 1; }

int TNoteItem::ArtKind() const
{
    // A piece that began before this bar reports no articulation, so a note held over the barline
    // does not show it twice.
    if (!ArtAttr || (Flags & nif::BeforeBar))
        return 0;
    return ArtAttr->Artik;
}

// A head set in the note attribute overrides the item's own HeadCode; a Header of 0 counts as not
// set.
int TNoteItem::HeadKind() const { return NoteAttr && NoteAttr->Header != 0 ? NoteAttr->Header : HeadCode; }

int TNoteItem::ShownSign() const
{
    if (!NoteAttr || (Flags & (nif::Continuation | nif::BeforeBar)))
        return 0;
    return NoteAttr->ShowSign;
}

// Decides which piece of a tied note carries the kind in Vor. The six listed kinds are dropped
// while the note is tied on, so they appear at the end of the chain. The other kinds are dropped
// on continued, carried and last pieces, so they appear at its beginning.
int TNoteItem::GraceKind() const
{
    if (!NoteAttr)
        return 0;
    const int v = NoteAttr->Vor;
    switch (v) {
    case 3: case 4: case 7: case 8: case 19: case 20: return (Flags & nif::TiedOn) ? 0 : v;
    default:
        return (Flags & (nif::Continuation | nif::BeforeBar | nif::LastPiece | nif::Carried)) ? 0 : v;
    }
}

bool TNoteItem::HasTie() const { return BowAttr && !(Flags & nif::BeforeBar); }

bool TNoteItem::HasFreeType3() const { return Type3Attr && (Type3Attr->PartNr == 0 || Type3Attr->DeltaX == 0); }

std::string TNoteItem::dumpLine() const
{
    // The longest line needs 37 bytes: two ticks of 11 characters, two byte values of 3, four hex
    // digits, four blanks and the closing zero.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d %d %d %04x %d", Tick, EndTick, ValueCode, Flags, Key);
    return buf;
}

// ================================================================ list, set-up

TBarNoteObject::TBarNoteObject(const TMidiCounterColl* events, std::int32_t barStart, std::int32_t barEnd,
                               std::int32_t barNumber)
    : Events(events)
    , BarNumber(barNumber)
    , BarStart(barStart)
    , BarEnd(barEnd)
    , UpbeatStart(barStart)
    , MinGrid(res().Sixteenth)
    , MinLength(res().Sixteenth)
    , MainGrid(res().Sixteenth)
    , TripletGrid(res().EighthTriplet)
    , Remainder(res().ThirtySecond - 1)
{
}

void TBarNoteObject::Setup(bool swing, bool beamRests, TBarStructObject* barStruct, const TBarInfoObject* barInfo,
                           std::int32_t minGrid, int gridKind, std::uint16_t meter)
{
    Swing = swing ? 1 : 0;
    BeamRests = beamRests ? 1 : 0;
    BarStruct = barStruct;
    BarInfo = barInfo;
    if (BarStruct) {
        // The meter is one packed number: 6/8 arrives as 0x0806 and is stored as 6 and 8. Without
        // a mark store nothing is kept, and meterNum and meterDen answer 0.
        BarStruct->MeterNum = static_cast<std::uint8_t>(meter & 0xFF);
        BarStruct->MeterDen = static_cast<std::uint8_t>(meter >> 8);
    }
    // Replaces the sixteenth defaults of the constructor; MinGrid and MinLength start out equal.
    MinGrid = minGrid;
    MinLength = minGrid;
    switch (gridKind) {
    case 0: MainGrid = (meter >> 8) == 8 ? res().Eighth : res().Quarter; break;
    case 1: MainGrid = res().Eighth; break;
    case 3: MainGrid = res().ThirtySecond; break;
    default: MainGrid = res().Sixteenth; break;
    }
    TripletGrid = res().EighthTriplet;
    Remainder = res().ThirtySecond - 1;
}

// ---------------------------------------------------------------- the grid

std::int32_t TBarNoteObject::barLength() const
{
    // The length in the bar layout has priority; the distance from BarStart to BarEnd serves only
    // when there is no layout or its length is not positive.
    if (BarInfo && BarInfo->BarLength > 0)
        return BarInfo->BarLength;
    return sub(BarEnd, BarStart);
}

bool TBarNoteObject::beatInGrid(int beat) const
{
    // A beat exists only if its index fits the 12 entries and its length is positive. Index 12,
    // which beatAt returns without a layout, therefore always fails here.
    return BarInfo && beat >= 0 && beat < 12 && BarInfo->BeatLengths[static_cast<std::size_t>(beat)] > 0;
}

bool TBarNoteObject::groupInGrid(int group) const
{
    return BarInfo && group >= 0 && group < 12 && BarInfo->GroupLengths[static_cast<std::size_t>(group)] > 0;
}

std::uint32_t TBarNoteObject::beatMarks(int beat) const
{
    return BarStruct && beatInGrid(beat) ? BarStruct->BeatMarks[beat] : 0;
}

void TBarNoteObject::setBeatMarks(int beat, std::uint32_t marks)
{
    if (BarStruct && beatInGrid(beat))
        BarStruct->BeatMarks[beat] = marks;
}

std::uint32_t TBarNoteObject::groupMarks(int group) const
{
    // The grid can hold 12 groups but there are only 5 mark entries, so groups 5 to 11 read as
    // unmarked. The extra test keeps the index inside the array.
    return BarStruct && groupInGrid(group) && group < 5 ? BarStruct->GroupMarks[group] : 0;
}

void TBarNoteObject::addGroupMark(int group, int mark)
{
    // The mark is added to those already set, whereas setBeatMarks replaces the whole set. For a
    // group without a mark entry the call does nothing.
    if (BarStruct && groupInGrid(group) && group < 5)
        BarStruct->GroupMarks[group] |= bmk::bit(mark);
}

bool TBarNoteObject::barHas(int mark) const { return BarStruct && (BarStruct->BarMarks & bmk::bit(mark)) != 0; }

std::int32_t TBarNoteObject::beatStartOffset(int beat) const
{
    return beatInGrid(beat) ? BarInfo->BeatStart(beat) : 0;
}

std::int32_t TBarNoteObject::beatEndOffset(int beat) const
{
    // The end is exclusive: it is the offset at which the following beat would start.
    return beatInGrid(beat) ? add(BarInfo->BeatStart(beat), BarInfo->BeatLengths[static_cast<std::size_t>(beat)])
                            : barLength();
}

std::int32_t TBarNoteObject::beatLength(int beat) const
{
    return beatInGrid(beat) ? BarInfo->BeatLengths[static_cast<std::size_t>(beat)] : barLength();
}

std::int32_t TBarNoteObject::groupStartOffset(int group) const
{
    return groupInGrid(group) ? BarInfo->GroupStart(group) : 0;
}

std::int32_t TBarNoteObject::groupLength(int group) const
{
    return groupInGrid(group) ? BarInfo->GroupLengths[static_cast<std::size_t>(group)] : barLength();
}

int TBarNoteObject::beatAt(std::int32_t tick) const
{
    // The layout counts from the start of the bar, so the absolute song tick is made relative
    // first.
    return BarInfo ? BarInfo->BeatAt(sub(tick, BarStart)) : 12;
}

int TBarNoteObject::groupAt(std::int32_t tick) const
{
    return BarInfo ? BarInfo->GroupAt(sub(tick, BarStart)) : 12;
}

std::int32_t TBarNoteObject::unitBeatEnd() const
{
    if (!beatInGrid(BeatIndex))
        return add(BarStart, barLength());
    // Uses the BeatIndex and Unit left by the last SetBeatContext. Before the first such call Unit
    // is 0 and the result for beat 0 would be BarStart itself.
    return add(BarStart, mul(BeatIndex + 1, Unit));
}

std::uint8_t TBarNoteObject::meterNum() const { return BarStruct ? BarStruct->MeterNum : 0; }
std::uint8_t TBarNoteObject::meterDen() const { return BarStruct ? BarStruct->MeterDen : 0; }

void TBarNoteObject::SetBeatContext(std::int32_t tick)
{
    // The order matters: the group start and the mark test below need the new GroupIndex, and the
    // last choice of Unit needs the new BeatIndex.
    BeatIndex = beatAt(tick);
    GroupIndex = groupAt(tick);
    GroupStartTick = add(groupStartOffset(GroupIndex), BarStart);
    // The widest mark wins: bar mark 14 makes the unit a whole, else group mark 13 makes it a
    // half, else it is the length of the beat, or of the bar when the tick lies outside the beat
    // grid.
    if (barHas(14))
        Unit = res().Whole;
    else if (groupHas(GroupIndex, 13))
        Unit = res().Half;
    else
        Unit = beatLength(BeatIndex);
    // Callers get a positive Unit or an exception. The indexes and GroupStartTick have already
    // changed when it is thrown.
    if (Unit <= 0)
        throw zor::ZorError("Bar without length");
}

void TBarNoteObject::SetUpbeatStart(const TPrintSectionData& section)
{
    // Aufte selects the note value and Auftn says how many of them the upbeat has; a code other
    // than 0, 1 or 2 means quarters. With Aufte 2 and Auftn 3 the upbeat starts three eighths
    // before BarEnd.
    std::int32_t value = res().Quarter;
    switch (section.Aufte) {
    case 0: value = res().Sixteenth; break;
    case 1: value = res().EighthTriplet; break;
    case 2: value = res().Eighth; break;
    default: break;
    }
    // An upbeat set longer than the bar shows the whole bar.
    UpbeatStart = std::max(BarStart, sub(BarEnd, mul(section.Auftn, value)));
}

bool TBarNoteObject::upbeatBar(const TPrintSectionData* section) const
{
    // The bar number comes from the bar layout, not from this object's own BarNumber, so without a
    // layout no bar counts as the upbeat.
    return section && section->Auft && BarInfo && BarInfo->BarNumber == 1;
}

// ---------------------------------------------------------------- cursor

void TBarNoteObject::Reset()
{
    // Items with a tick before BarStart are passed over. If none starts in the bar the cursor
    // stays at -1, the value that means "no current item".
    m_cursor = -1;
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Tick >= BarStart) {
            m_cursor = i;
            return;
        }
}

TNoteItem* TBarNoteObject::Current() const
{
    return m_cursor >= 0 && m_cursor < Count() ? Items(m_cursor) : nullptr;
}

// Not const, because a cursor outside the list is set to -1 here. BarEnd is the answer for
// "nothing left", so a loop can compare ticks without testing for the end.
std::int32_t TBarNoteObject::CurrentTick()
{
    const TNoteItem* c = Current();
    if (!c)
        m_cursor = -1;
    return c ? c->Tick : BarEnd;
}

void TBarNoteObject::Next()
{
    // A finished cursor stays finished. Stepping past the last item also gives -1, so Prev cannot
    // return from there; Reset or Seek is needed.
    if (m_cursor < 0)
        return;
    ++m_cursor;
    if (m_cursor >= Count())
        m_cursor = -1;
}

std::int32_t TBarNoteObject::Prev()
{
    // On the first item, or with no current item, the cursor does not move and BarEnd is returned,
    // so BarEnd here means that there is no earlier item.
    if (m_cursor <= 0)
        return BarEnd;
    --m_cursor;
    return Items(m_cursor)->Tick;
}

bool TBarNoteObject::Seek(int index)
{
    // A bad index leaves the cursor where it was.
    if (index < 0 || index >= Count())
        return false;
    m_cursor = index;
    return true;
}

int TBarNoteObject::CurrentValueCode() const
{
    const TNoteItem* c = Current();
    return c ? c->ValueCode : nvn::Quarter;
}

std::int32_t TBarNoteObject::CurrentLength() const
{
    const TNoteItem* c = Current();
    // EndTick is inclusive, so this is one tick less than the notated length: an item from 0 to 95
    // gives 95. A note still sounding has EndTick 0 and gives a value that is not positive.
    // CurrentSpan differs only in answering 0 instead of a quarter when there is no item.
    return c ? sub(c->EndTick, c->Tick) : res().Quarter;
}

std::int32_t TBarNoteObject::CurrentSpan() const
{
    const TNoteItem* c = Current();
    return c ? sub(c->EndTick, c->Tick) : 0;
}

std::int32_t TBarNoteObject::CurrentEnd() const
{
    const TNoteItem* c = Current();
    return c ? c->EndTick : -1;
}

int TBarNoteObject::CurrentTiedFlag() const
{
    const TNoteItem* c = Current();
    return c && (c->Flags & nif::BeforeBar) ? 3 : 0;
}

bool TBarNoteObject::CurrentTiesOn() const
{
    const TNoteItem* c = Current();
    return c && (c->Flags & nif::TiedOn);
}

std::int32_t TBarNoteObject::NextStartAfterChord() const
{
    const TNoteItem* c = Current();
    if (!c)
        return -1;
    // Skips the other items at the current tick without moving the cursor.
    for (int i = m_cursor + 1; i < Count(); ++i)
        if (Items(i)->Tick > c->Tick)
            return Items(i)->Tick;
    return -1;
}

int TBarNoteObject::CurrentChordExtent(std::int32_t& headOffset, int notationKind) const
{
    const TNoteItem* c = Current();
    if (!c)
        return -1;
    auto offsetOf = [notationKind](const TNoteItem& it) {
        return notationKind == 12 ? it.TabValue() : it.HeadOffset;
    };
    headOffset = offsetOf(*c);
    int n = 0;
    // Counts only items behind the cursor, so the cursor must stand on the chord's first item to
    // cover it all. Three heads with offsets 0, 5 and 7 give the count 2 and the offset 5.
    for (int i = m_cursor + 1; i < Count() && Items(i)->Tick == c->Tick; ++i) {
        ++n;
        if (headOffset == 0)
            headOffset = offsetOf(*Items(i));
    }
    return n;
}

// ---------------------------------------------------------------- voice layers

TNoteItem* TBarNoteObject::FindRestInLayer(const TBarNoteObject& items, std::int32_t tick, int valueCode)
{
    for (int i = 0; i < items.Count(); ++i) {
        TNoteItem* it = items.Items(i);
        // Only valid because the items are in tick order: once one starts later, no match can
        // follow.
        if (it->Tick > tick)
            break;
        if (it->Tick == tick && it->isRest() && it->ValueCode == valueCode)
            return it;
    }
    return nullptr;
}

namespace {

// A note of the layer counts for a span when it starts inside it, less than
// a dotted quarter after the span's start.
bool countsForSpan(const TNoteItem& it, std::int32_t tick, std::int32_t spanEnd)
{
    // In a span of four eighths, notes on the first three eighths count. One on the fourth does
    // not, as it starts exactly a dotted quarter after the span's start.
    return it.isNote() && it.Tick >= tick && it.Tick < spanEnd && sub(it.Tick, res().DottedQuarter) < tick;
}

} // namespace

namespace {

// The highest (or lowest) step of the notes counting for a span; the search
// for the highest stops at the first item starting past the span, for the
// lowest at the first item ending past it.
int stepInSpan(const TBarNoteObject& items, std::int32_t tick, std::int32_t length, bool highest)
{
    const std::int32_t spanEnd = add(tick, length);
    // Also the answer when no note counts: 0 for the highest and 127 for the lowest, so a caller
    // has to allow for these values.
    int best = highest ? 0 : 127;
    for (int i = 0; i < items.Count(); ++i) {
        const TNoteItem& it = *items.Items(i);
        // The test comes before the counting, so the item that stops the search is itself left
        // out. For the lowest step in a span from 0 to 480, an item ending at 480 is still looked
        // at, while one ending at 481 ends the search.
        if ((highest ? it.Tick : it.EndTick) > spanEnd)
            break;
        if (countsForSpan(it, tick, spanEnd))
            best = highest ? std::max<int>(best, it.Step) : std::min<int>(best, it.Step);
    }
    return best;
}

} // namespace

int TBarNoteObject::HighestStepInSpan(const TBarNoteObject& items, std::int32_t tick, std::int32_t length)
{
    return stepInSpan(items, tick, length, true);
}

int TBarNoteObject::LowestStepInSpan(const TBarNoteObject& items, std::int32_t tick, std::int32_t length)
{
    return stepInSpan(items, tick, length, false);
}

bool TBarNoteObject::PrevBreaksBeam(const TBarNoteObject& items, int index)
{
    // The index may equal Count(), which asks about the last item of the list.
    if (index <= 1 || index > items.Count())
        return false;
    const TNoteItem& prev = *items.Items(index - 1);
    // A rest interrupts the beam unless the rest builder has marked it. A note does so only if it
    // has the Sounding flag and its attribute sets it as single.
    if (prev.isRest())
        return !(prev.Flags & nif::RestMark);
    return (prev.Flags & nif::Sounding) && prev.IsSingle() != 0;
}

std::string TBarNoteObject::dump() const
{
    std::string s;
    for (int i = 0; i < Count(); ++i) {
        s += Items(i)->dumpLine();
        s += '\n';
    }
    return s;
}

int TBarNoteObject::noteInsertIndex(std::int32_t tick, std::uint8_t key) const
{
    for (int i = 0; i < Count(); ++i) {
        const TNoteItem& it = *Items(i);
        // Keeps chords in descending key order. With keys 67 and 60 at the tick, key 64 gets index
        // 1; an equal key does not stop the search, so a second 60 goes behind the first.
        if (it.Tick > tick || (it.Tick == tick && it.Key < key))
            return i;
    }
    return -1;
}

TNoteItem* TBarNoteObject::insertRest(std::int32_t tick, std::int32_t length, int code, std::uint16_t extraFlags)
{
    // The end is inclusive: a rest at tick 0 with length 96 ends at 95. Its key 69 also takes part
    // in noteInsertIndex, so a note of key 72 added at the same tick goes before the rest and one
    // of key 60 behind it.
    auto item = std::make_unique<TNoteItem>(69, tick, tick, sub(add(tick, length), 1), static_cast<std::uint8_t>(code),
                                            static_cast<std::uint16_t>(nif::Rest | extraFlags), 0, 0);
    // The rest goes behind everything that starts at its own tick, which keeps the tick order the
    // searches rely on. The list owns the item and the returned pointer is borrowed. The cursor is
    // an index and is not adjusted, so it should be set again after insertions.
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Tick > tick)
            return Insert(i, std::move(item));
    return Add(std::move(item));
}
