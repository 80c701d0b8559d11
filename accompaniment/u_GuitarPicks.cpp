/*
 * Turns the chord list into picked or strummed guitar notes in a part. The bar loop walks each
 * bar's chords and hands every stretch to the step player, which looks up the chord's grip,
 * fetches a pattern that suits the position and room, and answers how many ticks it used. Unless
 * staccato is set, a string's note is only remembered in its slot and written once a later pick, a
 * chord change or the end of the run stops it, so the same slots must pass through all steps in
 * time order.
 */
#include "accompaniment/u_GuitarPicks.h"

#include <algorithm>
#include <vector>

#include "Zor_Lib/zor_Pattern.h"
#include "Zor_Lib/zor_checked.h"
#include "model/u_ChordSymbol.h"
#include "model/u_NotenMap.h"
#include "model/u_Part.h"
#include "model/u_StrCounterColl.h"
#include "model/u_TaktArt.h"
#include "model/zor_GuitarLib.h"
#include "song/u_TapeO.h"

using zor::checkedAdd;
using zor::checkedMul;
using zor::checkedSub;

namespace {

// Tick lengths of the song's resolution.
struct TGuitarTicks {
    // With 480 ticks per quarter this gives Unit 40, N64 30, Triplet64 20, N128 15, Eighth 240 and
    // Whole 1920. Below 12 ticks per quarter Unit becomes 0, so callers must test it before
    // dividing.
    explicit TGuitarTicks(std::int32_t ppq)
        : Unit(ppq / 12), N64(ppq / 16), Triplet64(ppq / 24), N128(ppq / 32), Eighth(ppq / 2), Whole(ppq * 4)
    {
    }
    std::int32_t Unit, N64, Triplet64, N128, Eighth, Whole;
};

void writeNote(TTapeSong& song, TPart& part, std::int32_t start, std::int32_t end, int pitch, int velocity)
{
    // Muted strings carry a negative pitch and drop out here.
    if (pitch < 0 || pitch > 127)
        return;
    // Shortening by a 64th can put the end at or before the start, so a note keeps at least one
    // tick. Velocity stays at 1 or more because MIDI reads a note-on with velocity 0 as a
    // note-off.
    end = std::max(end, checkedAdd(start, 1));
    part.NoteList.InsertNoteEvent(start, end, 144, pitch, static_cast<std::uint8_t>(std::clamp(velocity, 1, 127)), 0,
                                  0, 0, false, nullptr, nullptr, song.ppQTickerRes);
}

// Ends the slot's sounding note a 64th before the tick.
void endSlot(TTapeSong& song, TPart& part, TGuitarSlot& slot, std::int32_t tick, std::int32_t n64)
{
    if (slot.Pitch < 0)
        return;
    writeNote(song, part, slot.Start, checkedSub(tick, n64), slot.Pitch, slot.Velocity);
    slot.Pitch = -1;
}

// The strings (slot indexes 0 to 5) a step plays, each with its number of
// strum delays.
std::vector<std::pair<int, int>> stepStrings(std::uint16_t flags, const std::array<int, 6>& pitch, bool staccato)
{
    std::vector<std::pair<int, int>> out;
    // The bass is the first sounding string among slots 0 to 2, or -1 when all three are muted,
    // which the lambdas below skip.
    int bass = -1;
    for (int s = 0; s < 3 && bass < 0; ++s)
        if (pitch[static_cast<std::size_t>(s)] >= 0)
            bass = s;
    auto single = [&](int s) {
        if (s >= 0 && pitch[static_cast<std::size_t>(s)] >= 0)
            out.emplace_back(s, 0);
    };
    auto strum = [&](std::initializer_list<int> order) {
        // Only sounding strings count as delays: with slot 0 muted, a full down strum starts slot
        // 1 at once and slot 5 after four delays.
        int k = 0;
        for (int s : order)
            if (s >= 0 && pitch[static_cast<std::size_t>(s)] >= 0)
                out.emplace_back(s, k++);
    };
    if (flags & pkThumb)
        single(bass);
    if (flags & pkH)
        single(2);
    if (flags & pkIndex)
        single(3);
    if (flags & pkMiddle)
        single(4);
    if (flags & pkRing)
        single(5);
    if (flags & pkDown) {
        // The staccato strum takes the bass and slots 2 to 5. When the bass is slot 2 itself, -1
        // stands in so that it is not struck twice.
        if (staccato)
            strum({bass, bass == 2 ? -1 : 2, 3, 4, 5});
        else
            strum({0, 1, 2, 3, 4, 5});
    }
    if (flags & pkUp) {
        if (staccato)
            strum({5, 4, 3, bass == 2 ? -1 : 2, bass});
        else
            strum({5, 4, 3, 2, 1, 0});
    }
    if (flags & pkDownAfterDown)
        strum({2, 3, 4, 5});
    if (flags & pkDownAfterUp)
        strum({5, 4, 3, 2});
    if (flags & pkGAfterDown)
        strum({3, 4, 5});
    if (flags & pkGAfterUp)
        strum({5, 4, 3});
    if (flags & pkHAfterDown)
        strum({4, 5});
    if (flags & pkHAfterUp)
        strum({5, 4});
    return out;
}

} // namespace

// Answers the ticks the pattern covers, or available when nothing could be played, so the caller
// moves on either way.
std::int32_t PlayChordStep(TTapeSong& song, TPart& part, const std::string& chordText, std::int32_t tick,
                           bool staccato, const TGitiStyle& guitarStyle, const TGripTable& grips,
                           TGuitarSlots& slots, std::int32_t patternPosition, std::int32_t available)
{
    const TGuitarTicks ticks(song.ppQTickerRes);
    RChordRec rec;
    std::string text = TextBeforeAt(chordText);
    if (text.empty() || !ParseChordSymbol(rec, text, false) || rec.Invalid)
        return available;
    const TGitiObject* grip = ChordTableLookup(rec, grips);
    if (!grip || ticks.Unit < 1)
        return available;
    const TPatternObject* pattern = guitarStyle.FindPattern(patternPosition, available / ticks.Unit);
    if (!pattern || pattern->TotalLength <= 0)
        return available;
    const std::array<int, 6> pitch = GripStringPitches(*grip);
    // Strings that the new grip mutes or changes stop here, while those with the same pitch ring
    // on across the chord change.
    if (!staccato) {
        for (std::size_t s = 0; s < 6; ++s)
            if (slots[s].Pitch >= 0 && slots[s].Pitch != pitch[s])
                endSlot(song, part, slots[s], tick, ticks.N64);
    }
    std::int32_t t = tick;
    for (const auto& pick : pattern->Picks) {
        const std::int32_t length = pick->LengthTicks(ticks.Unit);
        const std::int32_t delay = pick->ValueCode == 10 ? ticks.N128 : ticks.Triplet64;
        for (const auto& [s, k] : stepStrings(pick->Flags, pitch, staccato)) {
            const auto slot = static_cast<std::size_t>(s);
            if (staccato) {
                const std::int32_t end = checkedSub(checkedAdd(t, length), ticks.N64);
                std::int32_t start = t;
                // The strum delay stops growing before it uses up the note. With 480 ticks per
                // quarter, a length of 80 and a delay of 20, the end is t + 50, and strings with
                // two or more delays all start at t + 40.
                for (int d = 0; d < k && checkedSub(end, start) > delay; ++d)
                    start = checkedAdd(start, delay);
                writeNote(song, part, start, end, pitch[slot], pick->Velocity);
            } else {
                const std::int32_t start = checkedAdd(t, checkedMul(delay, k));
                // The old note must be written before the slot is overwritten, or it would be
                // lost.
                endSlot(song, part, slots[slot], start, ticks.N64);
                slots[slot] = {pitch[slot], start, pick->Velocity};
            }
        }
        t = checkedAdd(t, length);
    }
    return checkedMul(pattern->TotalLength, ticks.Unit);
}

void GenerateGuitarPart(TTapeSong& song, TPart& part, std::int32_t fromBar, bool staccato,
                        const TGitiStyle& guitarStyle, std::int32_t toBar, const TGripTable* grips)
{
    if (!grips || !song.TaktArtList)
        return;
    const TGuitarTicks ticks(song.ppQTickerRes);
    if (ticks.Unit < 1)
        return;
    // Bars are 0-based here and clipped to the part, while the meter map is asked for bar + 1.
    fromBar = std::max(fromBar, part.StartTaktNr);
    toBar = std::min(toBar, checkedAdd(part.StartTaktNr, part.TaktNum));
    TGuitarSlots slots;
    bool carry = false;
    std::int32_t lastEnd = -1;
    const TStrCounterColl& chords = song.ChordList;
    for (std::int32_t bar = fromBar; bar < toBar; ++bar) {
        std::uint16_t style = 0;
        std::int32_t barTick = 0;
        if (!song.TaktArtList->GetBarStart(bar + 1, style, barTick))
            break;
        int index = -1;
        const TStrCounter* current = chords.FindLineStart(barTick, true, index);
        if (!current)
            continue;
        std::int32_t p = checkedSub(barTick, part.StartTick);
        const int denominator = std::max<int>(1, MeterDenominator(style));
        const std::int32_t e = checkedAdd(p, checkedMul<std::int32_t>(ticks.Whole / denominator, MeterNumerator(style)));
        lastEnd = e;
        std::int32_t position = 0;
        // The previous bar left its last eighth open, so this bar's chord enters an eighth early,
        // ahead of the bar line.
        if (carry) {
            position = 6;
            p = checkedSub(p, ticks.Eighth);
            carry = false;
        }
        while (p < e) {
            int nextIndex = index + 1;
            while (nextIndex < chords.Count() && chords[nextIndex]->GetText().empty())
                ++nextIndex;
            const TStrCounter* next = nextIndex < chords.Count() ? chords[nextIndex] : nullptr;
            const std::int32_t nextAt = next ? checkedSub(next->Tick, part.StartTick) : 0;
            std::int32_t w = next ? checkedSub(nextAt, p) : checkedSub(e, p);
            // A next chord at or before p would give no room, so an eighth is used and p still
            // advances.
            if (next && w <= 0)
                w = ticks.Eighth;
            if (next && nextAt > e) {
                w = checkedSub(e, p);
                // At most an eighth is left and the next chord lies beyond this bar, so the rest
                // is handed to the following bar.
                if (w <= ticks.Eighth) {
                    carry = true;
                    break;
                }
            }
            const std::int32_t played = PlayChordStep(song, part, current->GetText(), p, staccato, guitarStyle,
                                                      *grips, slots, position, w);
            // A pattern shorter than the stretch is followed by another lookup from the new
            // position until the stretch is filled.
            if (played > 0 && played < w)
                w = played;
            p = checkedAdd(p, w);
            position = checkedAdd(position, w / ticks.Unit);
            if (next && p >= nextAt && nextAt <= e) {
                current = next;
                index = nextIndex;
            }
        }
    }
    // Notes still held in the slots have not been written yet. They end a 64th before the end of
    // the last bar that had a chord.
    if (!staccato && lastEnd >= 0)
        for (TGuitarSlot& slot : slots)
            endSlot(song, part, slot, lastEnd, ticks.N64);
}
