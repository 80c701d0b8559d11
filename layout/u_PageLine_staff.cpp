// Staff contents across the voice layers of a staff: rests, shared heads,
// ties that leave the system, the note of a MIDI message and the screen
// rectangle of a note head.

#include "Zor_Lib/zor_checked.h"
#include "layout/layout_math.h"
#include "layout/u_PageLine.h"
#include "model/u_MidiMsg.h"

using namespace layoutmath;

namespace {

// Voice layer of a layer code 0 to 7; anything else raises the range error.
int layerOfCode(int code)
{
    // Layer codes are 0-based while Layer() counts from 1, so code 0 gives layer 1.
    zor::checkIndex(static_cast<std::int64_t>(code), std::size_t{VoiceLayerCount});
    return code + 1;
}

// Value 12 lies between the two accepted runs and is refused. FindPairedNote and PairLayerNotes
// both test with this, so notes with any other value are neither paired nor changed.
bool isOneVoiceCode(int kind) { return (kind >= 9 && kind <= 11) || (kind >= 13 && kind <= 15); }

} // namespace

// The bar index is looked up in layer 1 whichever layer is asked about, so barNotes has to be a
// bar of layer 1. A bar not found there, or one past the end of the asked layer, counts as all
// rests.
bool TPageLineTrackObject::IsLayerAllRests(int layer, const TBarNoteObject* barNotes) const
{
    const int bar = Layer(1).Notes.IndexOf(barNotes);
    const TVoiceLayer& l = Layer(layer);
    if (bar < 0 || bar >= l.Notes.Count())
        return true;
    return IsBarAllRests(layer, bar);
}

// Does no range check on bar; IsLayerAllRests does it before calling. A bar without items gives
// true.
bool TPageLineTrackObject::IsBarAllRests(int layer, int bar) const
{
    for (const auto& item : *Layer(layer).Notes.Items(bar))
        if (!item->isRest())
            return false;
    return true;
}

// Works out how far a rest must move to clear the other voice. The return value is false in one
// case only: the rest belongs below and FindRestInLayer finds a rest in the other voice. Every
// other path returns true, with offset left at 0 when nothing has to move.
bool TPageLineTrackObject::GetRestOffset(int restLayerCode, int otherLayerCode, double zoom, int clefCode,
                                         std::int32_t& offset, std::int32_t tick, TBarNoteObject& barNotes) const
{
    offset = 0;
    const TVoiceLayer& rest = Layer(layerOfCode(restLayerCode));
    const TVoiceLayer& other = Layer(layerOfCode(otherLayerCode));
    const int bar = rest.Notes.IndexOf(&barNotes);
    if (bar < 0)
        return true;
    // Without a current item the code falls back to 8 and a span of 0, which puts the rest in the
    // isShort group below.
    const int c = barNotes.Current() ? barNotes.CurrentValueCode() : 8;
    const std::int32_t span = barNotes.Current() ? barNotes.CurrentSpan() : 0;
    const bool isShort = c > 7 || c == 6;
    // The other layer may hold fewer bars; voice is then null and the rest keeps offset 0.
    const TBarNoteObject* voice = bar < other.Notes.Count() ? other.Notes.Items(bar) : nullptr;
    const int code = clefCode & 0x7F;
    const bool treble2 = code == 2 || code == 5 || code == 10;
    // Chooses among four constants by clef code, so each threshold below is written once for codes
    // 2, 5 and 10, once for 6, once for 7 and once for the remaining codes.
    const auto pick = [&](int a, int six, int seven, int general) {
        return treble2 ? a : code == 6 ? six : code == 7 ? seven : general;
    };
    if (restLayerCode >= otherLayerCode) {
        // The rest goes below the other voice.
        if (voice && TBarNoteObject::FindRestInLayer(*voice, tick, c))
            return false;
        // 127 stands for no step to avoid, just as 0 does in the branch for the rest above.
        const int e = voice ? TBarNoteObject::LowestStepInSpan(*voice, tick, span) : 127;
        if (e == 127)
            return true;
        // One step counts 10 units before zoom. With clef code 2 and a lowest step of 20, the
        // offset is 230 - 200 = 30 times zoom; from step 23 upwards it stays 0.
        if (isShort) {
            const int limit = pick(23, 28, 26, 35);
            if (e < limit)
                offset = truncReal(zoom * (pick(230, 280, 260, 350) - 10 * e));
        } else {
            // These rests move by 20 units, two steps at a time, and the integer division drops an
            // odd step. With top 22, step 20 gives 20 times zoom and step 21 still gives 0.
            const int top = pick(22, 27, 25, 34);
            const int f = e <= top - 1 ? (top - e) / 2 : 0;
            offset = truncReal(zoom * 20 * f);
        }
        return true;
    }
    // The rest goes above the other voice.
    if (voice && TBarNoteObject::FindRestInLayer(*voice, tick, c)) {
        offset = truncReal(zoom * 40);
        return true;
    }
    const int e = voice ? TBarNoteObject::HighestStepInSpan(*voice, tick, span) : 0;
    if (e == 0)
        return true;
    if (isShort) {
        if (e >= pick(22, 28, 26, 34))
            offset = -truncReal(zoom * (10 * e - pick(210, 270, 250, 330)));
    } else if (e >= pick(23, 29, 27, 35)) {
        // Each threshold is matched to its subtrahend so that l starts at 0 and cannot turn
        // negative: for clef code 2, step 23 gives 11 - 11 = 0 and step 24 gives 12 - 11 = 1, an
        // offset of -20 times zoom.
        const int l = e / 2 - pick(11, 14, 13, 17);
        offset = -truncReal(zoom * 20 * l);
    }
    return true;
}

// Finds a non-rest item with exactly this tick and step in the given layer, or null. The pointer
// is borrowed from the bar, which keeps ownership.
TNoteItem* TPageLineTrackObject::FindPairedNote(std::int32_t partNr, int bar, std::int32_t tick, int step,
                                                int layer) const
{
    const TVoiceLayer& l = Layer(layer);
    if (bar < 0 || bar >= l.Notes.Count())
        return nullptr;
    for (const auto& item : *l.Notes.Items(bar)) {
        // Stopping at the first later tick relies on the items being sorted by Tick; an item out
        // of order would hide matches behind it.
        if (item->Tick > tick)
            break;
        item->LoadAttributes(partNr);
        if (!item->isRest() && item->Tick == tick && item->Step == step && isOneVoiceCode(item->IsSingle()))
            return item.get();
    }
    return nullptr;
}

// Compares each note of a layer with its match in the layer one higher, so the last layer has no
// partner and returns early. Where the ValueCodes differ, exactly one of the two notes gets
// HeadCode 11; equal ValueCodes leave both untouched.
void TPageLineTrackObject::PairLayerNotes(std::int32_t partNr, int bar, int layer)
{
    const TVoiceLayer& l = Layer(layer);
    if (bar < 0 || bar >= l.Notes.Count() || layer >= VoiceLayerCount)
        return;
    // Acts only when the first note has ValueCode 1 to 4 or 7; otherwise both stems keep their
    // mode.
    const auto split = [](TNoteItem& a, TNoteItem& b) {
        if ((a.ValueCode >= 1 && a.ValueCode <= 4) || a.ValueCode == 7) {
            b.StemMode = 1;
            a.StemMode = 2;
        }
    };
    for (const auto& item : *l.Notes.Items(bar)) {
        item->LoadAttributes(partNr);
        const int kind = item->IsSingle();
        if (item->isRest() || !isOneVoiceCode(kind))
            continue;
        TNoteItem* pair = FindPairedNote(partNr, bar, item->Tick, item->Step, layer + 1);
        if (!pair || item->ValueCode == pair->ValueCode)
            continue;
        const bool upperCode = kind == 9 || kind == 13;
        // Example: item ValueCode 4, pair 2. Kind 9 marks the pair; kind 10 marks the item and
        // leaves the stems; kind 11 marks the item and also sets StemMode 2 on it and 1 on the
        // pair.
        if (item->ValueCode > pair->ValueCode) {
            if (upperCode) {
                pair->HeadCode = 11;
            } else {
                item->HeadCode = 11;
                if (kind == 11 || kind == 15)
                    split(*item, *pair);
            }
        } else if (upperCode) {
            item->HeadCode = 11;
        } else {
            pair->HeadCode = 11;
            split(*item, *pair);
        }
    }
}

bool TPageLineTrackObject::HasTieAtLineEnd() const
{
    // Looks at just the final item of the final bar in each layer; a layer with no bars or an
    // empty last bar is passed over.
    for (int layer = 1; layer <= 4; ++layer) {
        const TVoiceLayer& l = Layer(layer);
        if (l.Notes.Count() == 0 || l.Notes.Last()->Count() == 0)
            continue;
        if (l.Notes.Last()->Last()->Flags & nif::TiedOn)
            return true;
    }
    return false;
}

// Refills target with one runtime bow for each tie of layer 1 that reaches endTick or beyond.
// Earlier contents are freed first, and target owns the new bows.
int TPageLineTrackObject::CollectOpenTies(TBindeBogenListe& target, std::int32_t endTick) const
{
    target.ClearAndFree();
    for (const auto& bar : Layer(1).Notes)
        for (const auto& item : *bar) {
            if (!item->HasTie() || (item->Flags & (nif::Continuation | nif::LastPiece)))
                continue;
            // The cast also yields null for an absent BowAttr, so this one test covers both that
            // and an attribute of another type.
            const auto* bow = dynamic_cast<const TBogenAttribut*>(item->BowAttr);
            if (!bow)
                continue;
            // The sum is formed in 64 bits so it can't wrap. A tie ending exactly at endTick
            // counts as open: Tick 1900 plus TickDelta 100 is kept for endTick 2000.
            const std::int64_t end = static_cast<std::int64_t>(item->Tick) + bow->TickDelta;
            if (end < endTick)
                continue;
            auto runtime = TRuntimeBogen::CreateFrom(*bow);
            runtime->StartKey = item->Key;
            runtime->StartValue = item->Step;
            runtime->StartTick = item->Tick;
            runtime->EndTick = zor::checkedCast<std::int32_t>(end);
            runtime->ByteFlag = 1; // carried over the system's end
            target.Add(std::move(runtime));
        }
    return target.Count();
}

// ---------------------------------------------------------------- system

TNoteItem* TPageLineObject::FindNoteInLayer(const TPageLineTrackObject& staff, int layer, const TMidiMsg& message,
                                            std::int32_t tick, std::int32_t sourceTick) const
{
    const TVoiceLayer& l = staff.Layer(layer);
    if (!Bars)
        return nullptr;
    // Bars and the layer's Notes run in parallel by index, so the loop stops at the shorter one.
    // tick picks the bar, while sourceTick picks the item inside it.
    for (int i = 0; i < l.Notes.Count() && i < Bars->Count(); ++i) {
        const TBarInfoObject& b = *(*Bars)[i];
        if (tick < b.StartTick || static_cast<std::int64_t>(tick) >= static_cast<std::int64_t>(b.StartTick) + b.BarLength)
            continue;
        for (const auto& item : *l.Notes.Items(i))
            if (item->SourceTick == sourceTick && item->Msg && item->Msg->Status == message.Status &&
                item->Msg->Data1 == message.Data1)
                return item.get();
        // Only the first bar that contains tick is searched; a miss there ends the search.
        return nullptr;
    }
    return nullptr;
}

// A staffIndex of -1 admits every staff of the track. printTrack is written only on a hit, so the
// caller must give it a value beforehand.
TNoteItem* TPageLineObject::FindNoteOfMessage(std::int32_t trackNumber, int staffIndex, const TMidiMsg& message,
                                              std::int32_t tick, std::int32_t sourceTick,
                                              TPrintTrackObject*& printTrack) const
{
    TNoteItem* found = nullptr;
    for (int s = 0; s < Staffs.Count(); ++s) {
        const TPageLineTrackObject& staff = *Staffs[s];
        if (staff.TrackNumber != trackNumber || (staffIndex != -1 && staffIndex != s))
            continue;
        for (int layer = 1; layer <= VoiceLayerCount; ++layer)
            if (TNoteItem* item = FindNoteInLayer(staff, layer, message, tick, sourceTick)) {
                found = item;
                printTrack = staff.PrintTrack;
                // Leaves the layer loop only. Within a staff the lowest matching layer wins, but a
                // match on a later staff replaces an earlier one.
                break;
            }
    }
    return found;
}

void TPageLineObject::GetNoteRect(TBarInfoObject& bar, const TNoteItem& item, plat::TRect& rect, double zoom,
                                  std::int32_t& y, std::int32_t& x, std::int32_t systemTop,
                                  const TPageLineTrackObject& staff, int layerCode) const
{
    // x and y are handed back without zoom; only the rectangle is scaled.
    x = bar.TickToX(item.Tick, Bars ? Bars->Linear : false);
    y = staff.FirstDist;
    const std::int32_t width = truncReal(35 * zoom);
    const std::int32_t height = truncReal(20 * zoom);
    // At zoom 1 with x 100 and HeadOffset 0, the rectangle runs from 85 to 120.
    rect.Left = add(-truncReal(15 * zoom), truncReal(zoom * add(x, item.HeadOffset)));
    rect.Top = add(truncReal(zoom * staff.FirstDist), sub(staff.Top, systemTop));
    rect.Right = add(rect.Left, width);
    const TPrintTrackObject* p = staff.PrintTrack;
    const int kind = p ? p->KeyType : 0;
    // True for KeyType 1 with layer codes 4 to 8 or from 12 up.
    const bool lowerStaff = kind == 1 && layerCode >= 4 && !(layerCode >= 9 && layerCode <= 11);
    int code = kind;
    std::int32_t shift = 0;
    if (p) {
        bool lower = false;
        std::int32_t value = 0;
        code = p->FindSectionSymbol(true, lowerStaff, lower, value, static_cast<std::uint8_t>(kind), item.Tick, true);
        // Under an octave shift the value is the shift in steps; otherwise it
        // is the found symbol's tick.
        shift = value == 7 || value == -7 ? value : 0;
    }
    const std::int32_t s = add(item.Step, shift);
    std::int32_t a = 0;
    bool placed = true;
    // Has to come before the next branch, which also accepts code 1. In all these formulas a
    // higher step gives a smaller value and so a higher rectangle: code 2 with step 20 gives 250 -
    // 200 = 50. Codes 8 and 12 use the plain step without the octave shift.
    if (code == 1 && lowerStaff)
        a = add(sub(250, mul(10, s)), staff.SecondDist);
    else if (code == 0 || code == 1 || code == 3 || code == 4 || code == 9 || (code >= 13 && code <= 15))
        a = sub(370, mul(10, s));
    else if (code == 2 || code == 5 || code == 10)
        a = sub(250, mul(10, s));
    else if (code == 6)
        a = sub(310, mul(10, s));
    else if (code == 7)
        a = sub(290, mul(10, s));
    else if (code == 8 || code == 12)
        a = sub(370, mul(10, item.Step));
    else
        placed = false;
    // For a code outside the list, Top stays at the staff's own position.
    if (placed)
        rect.Top = add(rect.Top, roundReal(zoom * a));
    // Taken after Top is final, so the height holds for every code.
    rect.Bottom = add(rect.Top, height);
}
