// How the drawing groups the finished items of a TBarNoteObject: single
// notes, beamed groups, tuplets and whole-bar symbols; beam spans; the
// counting the beam drawing uses; the head offsets of chords with seconds.

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "layout/u_BarInfo.h"
#include "model/u_NotenAttribute.h"
#include "layout/u_BarNotes.h"
#include "layout/u_BarNotes_internal.h"

using namespace barnotes;

// Walks the bar's item list with the shared cursor m_cursor, which the classifying methods expect
// to stand on the first item of a chord. PlaceChordHeads drives the walk: it resets the cursor,
// takes a result from ClassifyCurrent (0 no item, 1 rest, 2 single, 3 beamed, 4 tuplet, 5
// whole-bar symbol), lets BeamSpan widen a beam where the section asks for it, and passes each
// chord to placeChord, which writes HeadOffset. The flags read through barHas, groupHas and
// beatHas choose between the rules. The other methods answer questions about the same items and
// leave them unchanged.
int TBarNoteObject::TupletKindAt(std::int32_t tick) const
{
    // The widest scope wins: a bar flag hides a group flag, which hides the beat flags. 9 stands
    // for no tuplet.
    if (barHas(14))
        return 14;
    if (groupHas(groupAt(tick), 13))
        return 13;
    const int beat = beatAt(tick);
    if (beatHas(beat, 15))
        return 15;
    if (beatHas(beat, 10))
        return 10;
    return 9;
}

namespace {

// Which third of the beat holds the tick: 0, 1 or 2.
int thirdOfBeat(std::int32_t tickInBeat, std::int32_t beatLength)
{
    // Multiplies instead of dividing, so a length not divisible by 3 loses nothing. In a beat of
    // 100 ticks, tick 33 gives 99 < 100 and third 0, while tick 34 gives 102 and third 1.
    if (mul(tickInBeat, 3) < beatLength)
        return 0;
    if (mul(tickInBeat, 3) < mul(beatLength, 2))
        return 1;
    return 2;
}

} // namespace

// The tests run from the widest tuplet to the plain beat and the first match returns, so their
// order is part of the rule. Results 3 and 4 make PlaceChordHeads take a whole span at once; the
// others take one chord.
int TBarNoteObject::ClassifyCurrent(int& tupletKind, const TPrintSectionData* section, bool singleNote) const
{
    const TTickerResolution& r = res();
    const TPrintSectionData& sec = sectionOrDefault(section);
    tupletKind = 9;
    const TNoteItem* cur = Current();
    if (!cur)
        return 0;
    // Beat and group come from the item's end, not its start: an item reaching over a beat line
    // follows the rules of the beat in which it ends.
    const int b = beatAt(cur->EndTick);
    const int group = groupAt(cur->EndTick);
    const std::int32_t beatEnd = add(BarStart, beatEndOffset(b));
    const TNoteItem* p = nullptr;
    const TNoteItem* p2 = nullptr;
    // Skips the other members of the current chord, so p starts strictly later. p2 is merely the
    // item listed after p and may belong to the same chord as p.
    for (int i = m_cursor + 1; i < Count(); ++i)
        if (Items(i)->Tick > cur->Tick) {
            p = Items(i);
            if (i + 1 < Count())
                p2 = Items(i + 1);
            break;
        }
    // A rest or bar symbol keeps its own class whatever the note rules chose. Paths that return
    // without this call, such as bar flag 14 and group flag 13, class a rest inside the tuplet as
    // part of it.
    auto finish = [cur](int result) {
        if (cur->isRest())
            return 1;
        if (cur->isBarSymbol())
            return 5;
        return result;
    };
    // A note in a beat of sixteenth triplets: its third of the beat decides.
    auto inTripletThird = [&]() {
        const int tb = beatAt(cur->Tick);
        const int third = thirdOfBeat(sub(cur->Tick, add(BarStart, beatStartOffset(tb))), beatLength(tb));
        // Flags 3, 4 and 5 stand for the first, second and third part of the beat. The part is
        // measured in the beat where the item starts, but the flag is read from the beat where it
        // ends.
        return beatHas(b, 3 + third);
    };
    const bool tripletEighths = beatHas(b, 3) || beatHas(b, 4) || beatHas(b, 5);

    if (barHas(14)) {
        tupletKind = 14;
        return 4;
    }
    if (groupHas(group, 13)) {
        tupletKind = 13;
        return 4;
    }
    // Beats with flag 10 are left out here because their own branch below weighs a single note
    // together with its neighbours.
    if (cur->isNote() && cur->IsSingle() && !beatHas(b, 10)) {
        if (tripletEighths && inTripletThird()) {
            tupletKind = 2;
            return 4;
        }
        return finish(2);
    }
    if (beatHas(b, 10)) {
        tupletKind = 10;
        int counted = 0, shortOnes = 0;
        // Starting with the source tick of the item before the cursor keeps a further piece of
        // that same note from being counted as a new one.
        std::int32_t prevSource = m_cursor > 0 ? Items(m_cursor - 1)->SourceTick : -1;
        bool hasPrev = m_cursor > 0;
        for (int i = m_cursor; i < Count(); ++i) {
            const TNoteItem& it = *Items(i);
            if (it.Tick >= beatEnd)
                break;
            // Counts starts by source tick, so neighbouring items from one source tick, such as
            // chord members or split pieces, count once.
            if ((it.Flags & nif::Sounding) && (!hasPrev || it.SourceTick != prevSource)) {
                if (it.isNote() && it.IsSingle()) {
                    // A single note overrides what was counted before it: the count restarts at 1
                    // and the scan ends.
                    counted = 1;
                    shortOnes = it.ValueCode > 17 ? 1 : 0;
                    break;
                }
                ++counted;
                if (it.ValueCode > 17)
                    ++shortOnes;
            }
            prevSource = it.SourceTick;
            hasPrev = true;
        }
        int shape = 0;
        // Two or more starts form a beamed group, except exactly two of which one has a code above
        // 17. Counts of 2 with 0 or 2 such codes pass; 2 with 1 falls through to the tests on the
        // current item.
        if (counted >= 2 && !(counted == 2 && shortOnes == 1))
            shape = 3;
        else if (!cur->isRest())
            shape = 4;
        else if (add(sub(cur->EndTick, cur->Tick), 1) > r.EighthTriplet)
            shape = 1;
        else
            shape = sec.NBInBeam && sec.NBInStart ? 3 : 4;
        const int result = singleNote || shape == 4 ? 4 : 3;
        return shape == 1 ? finish(result) : result;
    }
    // Quarters and dotted quarters are passed on to the plain rules even in a beat with flag 2.
    if (beatHas(b, 2) && cur->ValueCode != nvn::DottedQuarter && cur->ValueCode != nvn::Quarter) {
        if (singleNote) {
            if (tripletEighths && inTripletThird()) {
                tupletKind = 2;
                return 4;
            }
            return finish(2);
        }
        if (tripletEighths) {
            tupletKind = 2;
            return 3;
        }
        return finish(3);
    }

    // Plain beats, by the section's rules.
    auto plainRule = [&]() {
        if (!p || cur->ValueCode == nvn::DottedQuarter || cur->ValueCode == nvn::Quarter)
            return 2;
        if (!p->isRest())
            return p->Tick < beatEnd ? 3 : 2;
        // A following rest stays within the beam only if the beat goes on after it. With beatEnd
        // at 480, a rest ending at 479 fills the beat and gives 2; one ending at 400 gives 3.
        return p->EndTick < sub(beatEnd, 1) ? 3 : 2;
    };
    int result = 2;
    if (!sec.NEasy) {
        result = plainRule();
    } else if (cur->ValueCode == nvn::DottedQuarter || !p) {
        result = 2;
    } else if (!sec.NEasy_4M && !sec.NEasy_P4O) {
        const bool nextNote = !p->isRest();
        // For a rest this limit is one step wider than in plainRule: a rest ending on the beat's
        // last tick still counts as inside the beat.
        if ((nextNote && p->Tick < beatEnd) || (!nextNote && p->EndTick < beatEnd)) {
            if (nextNote) {
                bool pair = false;
                if (!cur->isRest() || !(p->Flags & nif::Sounding))
                    pair = p->ValueCode > 9 && !p->isRest();
                else
                    pair = sec.NBInBeam && sec.NBInStart;
                result = cur->ValueCode > 9 && pair ? 3 : 2;
            } else {
                result = sec.NBInBeam && (sec.NBInMid || sec.NBInStart) ? 3 : 2;
            }
        } else {
            // The next item leaves the beat, so only a beam across the beat line remains possible.
            // It needs NGroup, flag 11, and both following items ending before the end of the
            // group.
            const std::int32_t groupEnd = add(BarStart, add(groupStartOffset(group), groupLength(group)));
            const bool bothNotes = !cur->isRest() && p2 && !p2->isRest();
            const bool restInBeam = cur->isRest() && sec.NBInBeam && sec.NBInMid;
            if (cur->ValueCode > 9 && sec.NGroup && p->EndTick < groupEnd && p2 && p2->EndTick < groupEnd &&
                beatHas(b, 11) && (bothNotes || restInBeam))
                result = 3;
        }
    } else if (cur->ValueCode == nvn::Eighth) {
        // An eighth beside the quarter or dotted quarter that the section keeps whole is not
        // beamed to it.
        if ((sec.NEasy_4M && p->ValueCode == nvn::Quarter) || (sec.NEasy_P4O && p->ValueCode == nvn::DottedQuarter))
            result = 2;
        else
            result = plainRule();
    } else if (cur->ValueCode == nvn::Quarter || cur->ValueCode == nvn::DottedQuarter) {
        result = 2;
    } else {
        result = plainRule();
    }
    // These overrides come after the section rules so that they hold for whichever branch set the
    // result: single-note writing turns a beam into single notes, and NDouble keeps double-dotted
    // values apart.
    if (singleNote && result == 3)
        result = 2;
    if (sec.NDouble && (cur->ValueCode == nvn::DoubleDottedHalf || cur->ValueCode == nvn::DoubleDottedQuarter))
        result = 2;
    return finish(result);
}

// Returns a length in ticks, counted from the start of the beat. Only a quarter unit can grow, to
// two beats in a half-note group and up to three in a dotted-half group; otherwise the unit comes
// back as it was.
std::int32_t TBarNoteObject::BeamSpan(int beat, std::int32_t unit, bool restsInBeams, std::int32_t tick) const
{
    const TTickerResolution& r = res();
    const int g = groupAt(tick);
    const std::int32_t groupLen = groupLength(g);
    auto beatTicks = [this](int i, std::int32_t& from, std::int32_t& to) {
        from = add(BarStart, beatStartOffset(i));
        to = add(BarStart, beatEndOffset(i));
    };
    auto marked = [this](int i) { return beatHas(i, 11) && !beatHas(i, 1) && !beatHas(i, 9); };
    // Whether no item of the beat breaks a beam there (by the test given).
    auto beatKeeps = [&](int i, auto breaks) {
        // With rests allowed in beams no item is looked at, so the flags checked by marked alone
        // decide.
        if (restsInBeams)
            return true;
        std::int32_t from = 0, to = 0;
        beatTicks(i, from, to);
        for (int k = 0; k < Count(); ++k)
            if (breaks(*Items(k), from, to))
                return false;
        return true;
    };
    // As a start: no rest and no note tied on starts inside the beat after
    // its first tick; as a continuation: no rest starts at its first tick.
    auto asStart = [&](int i) {
        return marked(i) && beatKeeps(i, [](const TNoteItem& it, std::int32_t from, std::int32_t to) {
                   return it.Tick > from && it.Tick < to && (it.isRest() || (it.Flags & nif::TiedOn));
               });
    };
    auto asContinuation = [&](int i) {
        return marked(i) && beatKeeps(i, [](const TNoteItem& it, std::int32_t from, std::int32_t) {
                   return it.Tick == from && it.isRest();
               });
    };
    if (unit != r.Quarter)
        return unit;
    // This end is relative to the bar start, like beatStartOffset below; BarStart must not be
    // added to only one of them.
    const std::int32_t groupEnd = add(groupStartOffset(g), groupLen);
    if (groupLen == r.Half) {
        // The length check keeps the beam inside the group. With quarters of 480 and a group from
        // 0 to 960, beat 0 needs 0 + 960 and fits, while beat 1 needs 480 + 960 and keeps its
        // single unit.
        if (asStart(beat) && groupEnd >= add(beatStartOffset(beat), mul(2, unit)) && asContinuation(beat + 1))
            return mul(2, unit);
        return unit;
    }
    if (groupLen == r.DottedHalf) {
        const int position = beat - beatAt(add(BarStart, groupStartOffset(g)));
        if (position == 0) {
            // The middle beat must pass both tests, since it continues the first beat and leads
            // into the third. If only the first link holds, the beam covers two beats; from the
            // last beat of the group it never grows.
            if (asStart(beat) && asContinuation(beat + 1) && asStart(beat + 1) && asContinuation(beat + 2))
                return mul(3, unit);
            if (asStart(beat) && asContinuation(beat + 1))
                return mul(2, unit);
        } else if (position == 1) {
            if (asStart(beat) && asContinuation(beat + 1))
                return mul(2, unit);
        }
    }
    return unit;
}

// Looks at the chord from the cursor on. The first nonzero kind wins, while a direction change on
// any member visited sets artDir. The return value speaks for the kind only, so artDir can be true
// when the method returns false.
bool TBarNoteObject::ChordHasArtDir(int& artKind, bool& artDir) const
{
    artKind = 0;
    artDir = false;
    const TNoteItem* cur = Current();
    if (!cur)
        return false;
    for (int i = m_cursor; i < Count(); ++i) {
        const TNoteItem& it = *Items(i);
        // The cursor's own item is accepted even as a continuation; a later continuation piece
        // ends the chord here.
        if (it.Tick != cur->Tick || (i > m_cursor && (it.Flags & nif::Continuation)))
            break;
        if (it.ArtDirChange() != 0)
            artDir = true;
        if (artKind == 0)
            artKind = it.ArtKind();
    }
    return artKind != 0;
}

// Counts starts between from and to, both inclusive, taking a chord once. An item with a code of
// minCode or less ends the count and is not included, whereas a single note under stopAtSingle is
// included before the count ends.
int TBarNoteObject::CountGroupNotes(const TBarNoteObject& items, std::int32_t from, std::int32_t to, int minCode,
                                    bool stopAtSingle, bool countRests)
{
    int count = 0;
    std::int32_t lastCounted = 0;
    bool any = false;
    for (int i = 0; i < items.Count(); ++i) {
        const TNoteItem& it = *items.Items(i);
        // The any flag is needed because lastCounted begins at 0, which is also a valid tick:
        // without it an item at tick 0 would look already counted.
        if (it.Tick < from || it.Tick > to || (any && it.Tick == lastCounted))
            continue;
        bool counts = false;
        if (it.isRest())
            counts = countRests && it.EndTick < sub(to, 1);
        else
            counts = it.EndTick <= to;
        if (!counts)
            continue;
        if (it.ValueCode <= minCode)
            break;
        ++count;
        lastCounted = it.Tick;
        any = true;
        if (stopAtSingle && !it.isRest() && it.IsSingle())
            break;
    }
    return count;
}

// Gives the code of the first item after the cursor that lies wholly inside the span. An empty
// cursor yields Quarter and a span without such an item yields NoValue, so callers can tell the
// two apart.
int TBarNoteObject::NextValueInSpan(std::int32_t from, std::int32_t to) const
{
    if (!Current())
        return nvn::Quarter;
    for (int i = m_cursor + 1; i < Count(); ++i) {
        const TNoteItem& it = *Items(i);
        if (it.Tick >= from && it.EndTick <= to)
            return it.ValueCode;
    }
    return nvn::NoValue;
}

// ---------------------------------------------------------------- chord heads

namespace {

struct StaffSteps {
    int Middle, RestHigh, RestLow;
    bool WidenForRests;
};

StaffSteps stepsOfStaffKind(int kind)
{
    switch (kind) {
    case 2: case 5: case 10: return {22, 21, 22, true};
    case 6: return {28, 27, 28, true};
    case 7: return {26, 25, 26, true};
    // Kinds without their own row share these steps, but kinds 1, 11 and those from 16 up are not
    // widened for rests.
    default: return {34, 33, 34, kind != 1 && kind != 11 && kind < 16};
    }
}

} // namespace

// Expects count items from first that share one tick. It chooses the side for the whole chord,
// clears the old offsets, then shifts heads that would collide.
void TBarNoteObject::placeChord(int first, int count, int staffKind, int preference, std::int32_t partNr)
{
    const StaffSteps steps = stepsOfStaffKind(staffKind);
    const TNoteItem& head = *Items(first);
    // Both start outside the range of real steps so that the first note replaces them; a chord
    // without notes gets 38 further down.
    int high = -1, low = 1000;
    int stemChange = 0;
    bool restWidens = false;
    // Every single note and rest of the bar passes here: the heads of a
    // chord of usual size are collected on the stack, not on the heap.
    constexpr int InlineHeads = 16;
    std::array<TNoteItem*, InlineHeads> inlineHeads{};
    // Stays empty for up to 16 items, so the usual chord allocates nothing. The size test uses
    // count, which is never below the number of notes stored.
    std::vector<TNoteItem*> manyHeads(count > InlineHeads ? static_cast<std::size_t>(count) : 0);
    TNoteItem** const heads = count > InlineHeads ? manyHeads.data() : inlineHeads.data();
    std::size_t headCount = 0;
    for (int i = first; i < first + count; ++i) {
        TNoteItem* it = Items(i);
        it->LoadAttributes(partNr);
        if (it->isNote()) {
            high = std::max<int>(high, it->Step);
            low = std::min<int>(low, it->Step);
            heads[headCount++] = it;
        } else if (it->isRest() && it->EndTick < sub(head.EndTick, 1)) {
            restWidens = true;
        }
        // Takes the first nonzero stem change, passing over items carried in from before the bar
        // that are not marked as sounding.
        if (stemChange == 0 && ((it->Flags & nif::Sounding) || !(it->Flags & nif::BeforeBar)))
            stemChange = it->StemChange();
    }
    const std::span<TNoteItem*> notes(heads, headCount);
    // 38 lies above each Middle in the table, so a rest alone is not placed up by the automatic
    // choice unless a stem change turns it.
    if (notes.empty())
        high = low = 38;
    if (restWidens && steps.WidenForRests) {
        high = std::max(high, steps.RestHigh);
        low = std::min(low, steps.RestLow);
    }
    bool up = preference == 1;
    if (preference == 0) {
        // The side follows the note farther from the middle, and a tie goes up. With Middle 34,
        // steps 30 to 36 give 4 >= 2 and up; steps 32 to 38 give 2 >= 4 and down. Kind 12 asks
        // only whether the lowest step is below the middle.
        up = (staffKind == 12 || steps.Middle - low >= high - steps.Middle) && low < steps.Middle;
        // A stem change turns only the automatic choice; a fixed preference of 1 or 2 stays.
        if (stemChange != 0)
            up = !up;
    }
    // Must precede both offset rules: the loop for seconds writes only the heads it shifts, so an
    // offset from an earlier call would otherwise remain.
    for (int i = first; i < first + count; ++i)
        Items(i)->HeadOffset = 0;
    // On this staff kind the offset comes from TabValue, not from neighbouring heads. For -1, 0
    // and 1 the down column equals the up column less 26, for example 26 becomes 0 and -26 becomes
    // -52.
    if (staffKind == 12) {
        for (TNoteItem* n : notes) {
            const std::int32_t v = n->NoteAttr ? n->TabValue() : 0;
            if (up)
                n->HeadOffset = !n->NoteAttr ? 27 : v == 0 ? 26 : v == 1 ? 0 : v == -1 ? -26 : 0;
            else
                n->HeadOffset = !n->NoteAttr || v == 0 ? 0 : v == 1 ? -26 : v == -1 ? -52 : 0;
        }
        return;
    }
    // From the stem's end: heads of one step keep their order (a stable
    // insertion sort, which needs no buffer).
    const auto before = [up](const TNoteItem* a, const TNoteItem* b) { return up ? a->Step < b->Step : a->Step > b->Step; };
    for (std::size_t i = 1; i < notes.size(); ++i) {
        TNoteItem* const n = notes[i];
        std::size_t j = i;
        for (; j > 0 && before(n, notes[j - 1]); --j)
            notes[j] = notes[j - 1];
        notes[j] = n;
    }
    bool prevShifted = false;
    for (std::size_t i = 1; i < notes.size(); ++i) {
        const int diff = notes[i]->Step - notes[i - 1]->Step;
        // Within a run of seconds every other head moves. Going up through steps 30, 31, 32, 33,
        // heads 31 and 33 get 27 while 30 and 32 stay. Heads on the same step differ by 0, are not
        // shifted, and start the alternation afresh.
        if ((up ? diff == 1 : diff == -1) && !prevShifted) {
            notes[i]->HeadOffset = up ? 27 : -27;
            prevShifted = true;
        } else {
            prevShifted = false;
        }
    }
}

// Moves the shared cursor and beat context, so a caller's own cursor position is lost; the cursor
// ends at -1.
void TBarNoteObject::PlaceChordHeads(std::int32_t partNr, int staffKind, bool restsInBeams, bool /*twoBeatBeams*/,
                                     bool singleNote, const TPrintSectionData* section, std::uint16_t /*meter*/,
                                     int staffOffset, int layer)
{
    const TPrintSectionData& sec = sectionOrDefault(section);
    int preference = 2;
    // Preference 0 leaves the side to placeChord, 1 means up and 2 down. The layer ranges are
    // tested first and win over the staff offset. With staffOffset 0, layers 0 and 2 go up, 1 and
    // 3 down.
    if ((layer >= 9 && layer <= 11) || (layer >= 13 && layer <= 15))
        preference = 0;
    else if (layer == staffOffset || layer == staffOffset + 2)
        preference = 1;

    auto chordSize = [this](int first) {
        int n = 1;
        // Relies on items of one tick standing next to each other in the list. The result is at
        // least 1, which keeps the walk moving.
        while (first + n < Count() && Items(first + n)->Tick == Items(first)->Tick)
            ++n;
        return n;
    };
    Reset();
    while (Current()) {
        const int first = m_cursor;
        int kind = 9;
        const int result = ClassifyCurrent(kind, section, singleNote);
        if (result == 3 || result == 4) {
            const std::int32_t tick = Items(first)->Tick;
            // Must run before BeatIndex and Unit are read, since it sets the beat context for this
            // tick.
            SetBeatContext(tick);
            const int beat = BeatIndex;
            const std::int32_t spanStart = add(BarStart, beatStartOffset(beat));
            const std::int32_t span =
                sec.NGroup || sec.NGroup_2B ? BeamSpan(beat, Unit, restsInBeams, tick) : Unit;
            // The span is measured from the beat, not from the note: with a beat at 480 and a span
            // of 480, a group found at 720 still ends at 960.
            const std::int32_t spanEnd = add(spanStart, span);
            int i = first;
            // The first chord is placed before the span is tested, so each pass moves on. Later
            // chords in the span are not classified again, because they belong to the same beam or
            // tuplet.
            do {
                const int n = chordSize(i);
                placeChord(i, n, staffKind, preference, partNr);
                i += n;
            } while (i < Count() && Items(i)->Tick < spanEnd);
            m_cursor = i < Count() ? i : -1;
        } else {
            const int n = chordSize(first);
            placeChord(first, n, staffKind, preference, partNr);
            m_cursor = first + n < Count() ? first + n : -1;
        }
    }
}
