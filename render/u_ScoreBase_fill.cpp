// Filling a system: building its bars over the print fields, measuring them,
// breaking the line and justifying it; re-measuring a system that keeps its
// bars.

#include <algorithm>
#include <limits>

#include "Zor_Lib/Zor_Midi.h"
#include "layout/layout_math.h"
#include "layout/u_BarInfoColl.h"
#include "layout/u_LineInfo.h"
#include "layout/u_PageLine.h"
#include "layout/u_PrintSection.h"
#include "layout/u_ScoreData.h"
#include "layout/u_Spacing.h"
#include "model/u_GraficCollection.h"
#include "model/u_Part.h"
#include "song/u_TapeO.h"
#include "model/u_Tonart.h"
#include "layout/u_BarNotes.h"
#include "model/u_NotationTables.h"
#include "render/u_ScoreBase.h"

using namespace layoutmath;

namespace {

// Kinds for which no key change is ever reported and no key courtesy room is kept; the checks in
// buildOneBar go through here.
bool isMapOrAccordion(int kind) { return kind == StaffDrumMap || kind == StaffAccordion; }

// The staff's key of a bar key: transposed as the print track says, except
// on drum-map and accordion staffs.
int staffKeyOf(const TPrintTrackObject& track, int kind, int key)
{
    // Both primeBuildState and buildOneBar take their keys through here. They have to agree, or a
    // transposed staff would seem to change key at the start of every system.
    return isMapOrAccordion(kind) ? key : TransposeKey(key, track.Transpose, track.Enharm);
}

} // namespace

// Layers 1 to 4 belong to the first staff and 5 upward to the second. A two-staff kind without
// voices uses 1 and 5, a single staff with voices uses 1 to 4, and a two-staff kind with voices
// uses every layer.
bool TScoreBase::layerInUse(int layer, int kind, bool voices)
{
    if (layer == 1)
        return true;
    if (layer == 5)
        return kind == StaffTwoStaves;
    if (!voices)
        return false;
    return layer < 5 || kind == StaffTwoStaves;
}

// The symbol has to sit exactly on the tick given. The caller passes the start of the bar just
// added, so that bar opens the next system.
bool TScoreBase::breaksLineAt(std::int32_t tick) const
{
    return GlobalSymbols && (GlobalSymbols->HasSymbolAt(tick, 160) || GlobalSymbols->HasSymbolAt(tick, 242));
}

// Fills the system in one of two ways. Without flowMode the bar range is given and is built,
// measured and placed in one go. With flowMode bars are added one at a time until the width, a
// break symbol or lineInfo ends the line, and surplus bars are removed again. Either way the
// earlier bars and layers are discarded first.
void TScoreBase::FillPageLine(TZor_Canvas& canvas, std::int32_t firstBar, std::int32_t lastBar, TPageLineObject& system,
                              const TLineInfoObject* lineInfo, std::int32_t stripTrack, bool flowMode,
                              bool noWidthLimit)
{
    const TLayoutCall call(*this);
    FirstBarToDraw = FirstBarToDraw2 = 1;
    if (stripTrack > 0)
        StripTrack = stripTrack;
    // Bars and layer entries share one index per bar, so they are emptied together here and
    // trimmed together below.
    system.Bars.reset();
    system.ClearLayers();
    ResetLineState();
    system.Bars = std::make_unique<TBarInfoColl>(LinearLayout);
    LastPrintedBar = PrintedBarCount;
    system.FirstBar = firstBar;
    // Must run before the first bar is built, because buildOneBar compares each bar with the meter
    // and keys left here.
    primeBuildState(firstBar, system);
    const std::int32_t limit = roundReal(UsableWidth / Scale);
    constexpr int FirstFlowBars = 8;
    // Only a guess for reserving memory. In flow mode it is the length of the previous system plus
    // one, since the bar that overflows is also built before it is dropped.
    if (!flowMode)
        m_barsExpected = std::max(add(sub(std::min(lastBar, PrintedBarCount), firstBar), 1), 0);
    else
        m_barsExpected = m_lastFlowBars > 0 ? add(m_lastFlowBars, 1) : FirstFlowBars;
    system.Bars->Reserve(m_barsExpected);

    if (!flowMode) {
        buildBars(firstBar, std::min(lastBar, PrintedBarCount), system);
        // The fields may run out before lastBar, so measuring goes by the bars really built.
        const int n = system.BarCount();
        if (n > 0) {
            MeasureBar(canvas, firstBar, system, add(firstBar, n - 1));
            system.Bars->PlaceBars(0);
        }
        if (ViewKind >= 1 && ViewKind <= 3) {
            system.JustifyBars(limit, Zoom);
        } else if (ViewKind == svk::Band) {
            // A closing line of at most three bars keeps its natural width. With firstBar 9, three
            // bars and 11 printed bars, 11 >= 12 fails and 3 > 3 fails, so the bars are only
            // placed.
            if (PrintedBarCount >= add(n, firstBar) || n > 3) {
                system.JustifyBars(limit, Zoom);
            } else {
                std::int32_t right = 0, moved = 0;
                for (int i = 1; i <= n; ++i)
                    system.PlaceBar(i, Zoom, right, moved);
            }
        }
    } else {
        // The number of bars the system is to keep, or -1 while nothing has limited it yet.
        int breakIndex = -1;
        bool stop = false;
        for (std::int32_t b = firstBar; b <= std::min(lastBar, PrintedBarCount) && !stop; b = add(b, 1)) {
            const int before = system.BarCount();
            buildBars(b, b, system);
            // No bar was added, so the print fields hold nothing for this number and going on
            // would add nothing either.
            if (system.BarCount() == before)
                break;
            MeasureBar(canvas, b, system, b);
            std::int32_t right = 0, moved = 0;
            system.PlaceBar(system.BarCount(), Zoom, right, moved);
            const int count = system.BarCount();
            // The first bar is exempt: its own break symbol is what started this system, and
            // obeying it again would leave the system empty.
            const bool full = count > 1 && breaksLineAt(system.Bars->Last()->StartTick);
            if ((right >= limit || full) && !noWidthLimit) {
                // Set once only, to the count that fitted before the bar just added. If BarDif
                // lets the loop run on, later bars are too wide as well and must not change it. A
                // first bar wider than the limit gives 0.
                if (breakIndex < 0)
                    breakIndex = count - 1;
                stop = true;
            }
            if (lineInfo) {
                // A locked count overrides width and break symbols. With Locked 4, bars one to
                // four each set breakIndex to their count and clear stop; the fifth stops the loop
                // and is trimmed off below.
                if (lineInfo->Locked != 0) {
                    if (count > lineInfo->Locked)
                        stop = true;
                    else {
                        breakIndex = count;
                        stop = false;
                    }
                } else if (lineInfo->BarDif != 0 && breakIndex >= 0) {
                    // A system keeps at least its first bar, however many
                    // bars fewer than fit are asked for.
                    const std::int32_t target = std::max(add(breakIndex, lineInfo->BarDif), 1);
                    // If five bars fit, the sixth sets breakIndex to 5. BarDif 2 makes the target
                    // 7, so the loop goes on until an eighth bar exceeds it; BarDif -1 makes it 4,
                    // which six bars already exceed. When lastBar is reached first, the target may
                    // be higher than the count, and nothing is trimmed.
                    if (count > target || add(b, 1) > lastBar) {
                        stop = true;
                        breakIndex = target;
                    } else {
                        // Takes back the stop set by the width check, so that the extra bars asked
                        // for can still be built.
                        stop = false;
                    }
                }
            }
        }
        // A breakIndex of 0 is left alone, so a single bar that is too wide still gets a system of
        // its own.
        if (system.BarCount() > 1 && breakIndex > 0 && breakIndex < system.BarCount()) {
            while (system.BarCount() > breakIndex) {
                // Removed from the end backwards, so the indexes of the remaining bars stay valid
                // in both the bar list and the layers.
                const int i = system.BarCount() - 1;
                system.Bars->DeleteAndFree(i);
                system.DeleteBarFromLayers(i);
            }
            // Placing the next bar took the courtesy room of the bar that
            // now ends the system; it shows its courtesy signatures again.
            TBarInfoObject& last = *system.Bars->Last();
            if (last.EndChange) {
                last.EndRoom = add(last.EndRoom, last.EndChangeRoom);
                last.updateTotalWidth();
            }
        }
        m_lastFlowBars = system.BarCount();
        // Only the last bar of a system keeps room for courtesy signatures.
        for (int i = 0; i + 1 < system.BarCount(); ++i)
            (*system.Bars)[i]->EndChange = false;
        // The final system is not stretched, except in page view when the section's Schlussl is
        // set. With 16 printed bars, a system of four starting at 13 gives 17 > 16 and counts as
        // the last.
        const bool last = add(firstBar, system.BarCount()) > PrintedBarCount;
        if (!last || (ViewKind == svk::Page && m_layout->PrintSection->Schlussl))
            system.JustifyBars(limit, Zoom);
        else
            system.AlignFoldedBars();
    }

    if (system.BarCount() > 0 && MeterMap) {
        // The meter map works on song bars, so the ticks come from BarNumber and not from the
        // printed number, which differs once the fields skip or repeat bars.
        system.StartTick = MeterMap->BarToTick(system.Bars->First()->BarNumber);
        // Inclusive end: the tick just before the following song bar starts.
        system.EndTick = sub(MeterMap->BarToTick(add(system.Bars->Last()->BarNumber, 1)), 1);
    }
    system.UpdateRight();
}

// Measures the existing bars afresh without building them or choosing a new line break. Spacing
// and folding are reset first because MeasureBar has to start from a clean state.
void TScoreBase::RemeasureLine(TZor_Canvas& canvas, TPageLineObject& system)
{
    if (!system.Bars)
        return;
    const TLayoutCall call(*this);
    FirstBarToDraw = FirstBarToDraw2 = 1;
    system.Bars->ResetSpacing();
    // Not folded until a replacing symbol says so again: a bar may have lost
    // its multi-bar rest symbol since.
    for (const auto& b : *system.Bars) {
        b->Fold = 0;
        b->GroupEnd = true;
        b->GroupHead = nullptr;
    }
    LastPrintedBar = PrintedBarCount;
    if (system.Bars->Empty())
        return;
    // MeasureBar takes printed numbers. The bars of a system are numbered consecutively, so first
    // plus count minus one is the last.
    const std::int32_t first = system.Bars->First()->PrintedNr;
    MeasureBar(canvas, first, system, add(first, system.BarCount() - 1));
    system.Bars->KeepBarWidths();
}

// ================================================================ building bars

std::int32_t TScoreBase::songBarOfPrinted(std::int32_t printedNr) const
{
    // The printed number of the current field's first bar. BarStart is the number of song bars
    // before a field: with fields of four bars at BarStart 0 and 8, printed bar 6 lies in the
    // second, which begins at 5, and gives 8 + 1 + 1 = 10.
    std::int32_t printed = 1;
    for (const auto& f : m_layout->Fields) {
        if (f->BarNum <= 0)
            continue;
        if (printedNr < add(printed, f->BarNum))
            return printedNr < printed ? -1 : add(f->BarStart, sub(printedNr, printed) + 1);
        printed = add(printed, f->BarNum);
    }
    return -1;
}

void TScoreBase::primeBuildState(std::int32_t firstBar, const TPageLineObject& system)
{
    // A system is built as if the bar before it had been built last, so a
    // change of meter or key at its first bar is shown there even when that
    // bar first overflowed the previous system.
    m_prevMeter = 0;
    // -1 means no earlier key is known, and buildOneBar then reports no key change. The meter's 0
    // works the other way: the first bar's meter differs from it and counts as changed.
    m_prevKeys.assign(static_cast<std::size_t>(system.StaffCount()), -1);
    const std::int32_t prev = firstBar > 1 ? songBarOfPrinted(sub(firstBar, 1)) : -1;
    if (prev < 1 || !MeterMap)
        return;
    std::int32_t tick = 0;
    MeterMap->GetBarStart(prev, m_prevMeter, tick);
    const int key = KeyMap ? KeyAtBar(*KeyMap, prev) : 0;
    for (int si = 0; si < system.StaffCount(); ++si) {
        const TPageLineTrackObject& staff = *system.Staffs[si];
        m_prevKeys[static_cast<std::size_t>(si)] =
            staff.PrintTrack ? staffKeyOf(*staff.PrintTrack, staff.StaffKind(), key) : key;
    }
}

// Walks the print fields and turns the inclusive printed range into song bars, appending each to
// the system. Numbers beyond the last field add nothing, which is how FillPageLine notices the
// end.
void TScoreBase::buildBars(std::int32_t firstBar, std::int32_t lastBar, TPageLineObject& system)
{
    const TFieldCollection& fields = m_layout->Fields;
    std::int32_t printed = 1;
    for (int f = 0; f < fields.Count(); ++f) {
        const TPrintFieldObject& field = *fields[f];
        if (field.BarNum <= 0)
            continue;
        const std::int32_t fieldLast = add(printed, field.BarNum - 1);
        if (printed > lastBar)
            break;
        if (fieldLast < firstBar) {
            printed = add(fieldLast, 1);
            continue;
        }
        // Straight to the first bar asked for: a walk from the field's start
        // would make laying out a long piece grow with its square.
        std::int32_t i = 1;
        if (printed < firstBar) {
            // For a field beginning at printed bar 5 and firstBar 8, i becomes 4, the field's
            // fourth bar.
            i = add(sub(firstBar, printed), 1);
            printed = firstBar;
        }
        for (; i <= field.BarNum; ++i, printed = add(printed, 1)) {
            if (printed > lastBar)
                break;
            const std::int32_t songBar = add(field.BarStart, i);
            // The song bar printed next, which after a field's last bar is the first bar of the
            // next field that has any. It stays -1 at the end of the piece, and buildOneBar then
            // keeps no courtesy room.
            std::int32_t next = -1;
            if (i < field.BarNum)
                next = add(songBar, 1);
            else
                for (int g = f + 1; g < fields.Count(); ++g)
                    if (fields[g]->BarNum > 0) {
                        next = add(fields[g]->BarStart, 1);
                        break;
                    }
            std::int32_t prev = -1;
            if (i > 1)
                prev = sub(songBar, 1);
            else
                for (int g = f - 1; g >= 0; --g)
                    if (fields[g]->BarNum > 0) {
                        prev = fields[g]->End();
                        break;
                    }
            buildOneBar(printed, songBar, next, prev, system);
        }
    }
}

// Adds one bar: a notes and a struct entry for each layer in use on every staff, then a bar record
// whose rooms suit the staff needing most. Bars must be built in printed order, since meter and
// key changes are judged against the bar built before.
void TScoreBase::buildOneBar(std::int32_t printedNr, std::int32_t songBar, std::int32_t nextSongBar,
                             std::int32_t prevSongBar, TPageLineObject& system)
{
    const TSpacingState& sp = spacingState();
    std::uint16_t meter = MakeMeterStyle(4, 4);
    std::int32_t tick = 0, grouping = 0;
    MeterMap->GetBarStartEx(songBar, meter, tick, grouping);
    const std::uint8_t num = MeterNumerator(meter), den = std::max<std::uint8_t>(MeterDenominator(meter), 1);
    // Divides before multiplying: if Whole were 1920, a 6/8 bar would be 240 x 6 = 1440 ticks. The
    // denominator is kept at 1 or more so that the division is always defined.
    const std::int32_t barLength = mul(TickerRes.Whole / den, num);
    const bool meterChanged = meter != m_prevMeter;
    const int key = KeyMap ? KeyAtBar(*KeyMap, songBar) : 0;

    // Bar-attribute symbol of the bar and the bar number to count from.
    std::int32_t restart = 0;
    const TGraficCharCounter* attr = GlobalSymbols ? GlobalSymbols->FindStartBarNrBefore(tick, barLength, restart)
                                                   : nullptr;
    const bool firstOfSystem = system.BarCount() == 0;
    bool clefAtStart = true, showMeter = meterChanged, keySetting = false, courtesy = true;
    if (attr) {
        clefAtStart = attr->ShowKeyChange(true);
        // A symbol without its own meter setting suppresses the meter everywhere except at the
        // first printed bar.
        showMeter = attr->HasBarChangeSetting() ? attr->BarChangeOn() : (printedNr == 1 && firstOfSystem);
        keySetting = attr->TuneChangeOn();
        courtesy = attr->BarChangeEndOn();
    }

    // Starts at the lowest value so that the maximum over the staffs can also be negative, as with
    // the strip's -12.
    std::int32_t startRoom = 0, startOffset = std::numeric_limits<std::int32_t>::min();
    std::int32_t keyCourtesy = 0, meterCourtesy = 0;
    bool keyShownInBar = false, clefShown = false, endChange = false;
    std::int32_t nextKeyShown = 0;
    if (static_cast<int>(m_prevKeys.size()) < system.StaffCount())
        m_prevKeys.resize(static_cast<std::size_t>(system.StaffCount()), -1);

    const TPrintTrackObject* stripTrack = ViewKind == svk::Strip ? m_layout->PrintTracks().Find(StripTrack) : nullptr;
    for (int si = 0; si < system.StaffCount(); ++si) {
        TPageLineTrackObject& staff = *system.Staffs[si];
        // Has to come before the kind is read below: in strip view the other staffs take on the
        // kind and voices of the strip's track.
        if (stripTrack && staff.PrintTrack && staff.PrintTrack != stripTrack)
            staff.SetStaffKind(stripTrack->KeyType, stripTrack->Voices);
        const TPrintTrackObject* pt = staff.PrintTrack;
        const int kind = staff.StaffKind();
        const bool voices = pt && pt->Voices != 0;

        // The notated contents of the bar, one entry per layer in use.
        const TMidiCounterColl* events = nullptr;
        // The band view gets no events. The layer entries are still added with a null list, so
        // every layer in use keeps one entry per bar.
        if (ViewKind != svk::Band && m_song && pt) {
            int index = -1;
            if (const TPart* part = m_song->Track(pt->TrackNr).FindPartAt(tick, index))
                events = &part->NoteList;
        }
        for (int layer = 1; layer <= VoiceLayerCount; ++layer) {
            if (!layerInUse(layer, kind, voices) || (pt && !layerBuilt(*pt, layer, kind)))
                continue;
            TVoiceLayer& l = staff.Layer(layer);
            if (l.Notes.Empty()) {
                l.Structs.Reserve(m_barsExpected);
                l.Notes.Reserve(m_barsExpected);
            }
            // One struct and one notes entry per bar, in step with the bar list, because
            // DeleteBarFromLayers later removes them by bar index.
            l.Structs.Add(std::make_unique<TBarStructObject>());
            l.Notes.Add(std::make_unique<TBarNoteObject>(events, tick, add(tick, barLength), songBar));
        }

        // Room before the first note.
        const int staffKey = pt ? staffKeyOf(*pt, kind, key) : key;
        int& prevKey = m_prevKeys[static_cast<std::size_t>(si)];
        // A change to key 0 is measured by the signature it replaces: coming from key 3, the width
        // is that of 3.
        const int countedKey = staffKey == 0 && prevKey > 0 ? prevKey : staffKey;
        const std::int32_t keyWidth = KeySignatureWidth(countedKey);
        const bool keyChanged = prevKey >= 0 && staffKey != prevKey && !isMapOrAccordion(kind);
        // The strip shows no key signature.
        if (keyChanged && ViewKind != svk::Strip)
            keyShownInBar = true;
        std::int32_t room = 0, offset = sp.EndRoomDefault;
        if (ViewKind == svk::Strip) {
            offset = -12;
        } else if (ViewKind == svk::Line) {
            // In line view only printed bar 1 gets the header room; later bars get room just for
            // what changes at them.
            if (kind == StaffAccordion)
                room = meterChanged ? add(sp.FirstNoteRoom, sp.MeterWidth) : sp.FirstNoteRoom;
            else if (kind == StaffDrumMap || kind == 11)
                room = meterChanged ? add(sp.FirstNoteRoom, mul(2, sp.MeterWidth)) : sp.FirstNoteRoom;
            else if (printedNr == 1)
                room = HeaderRoom;
            else {
                room = sp.FirstNoteRoom;
                if (meterChanged)
                    room = add(room, sp.MeterWidth);
                if (keyShownInBar)
                    room = add(room, keyWidth);
            }
        } else if (firstOfSystem) {
            if (kind == StaffAccordion) {
                room = add(sp.FirstNoteRoom, meterChanged ? sp.FirstNoteRoom / 2 : sp.FirstNoteRoom / 5);
            } else {
                room = sp.FirstNoteRoom;
                // The key's width is left out only if a bar symbol is present, its key setting is
                // off and the key has not changed.
                if (!(attr && !keySetting && !keyChanged)) {
                    room = add(room, keyWidth);
                    if (num >= 10 && num <= 12)
                        room = add(room, 10);
                }
                keyShownInBar = true;
                if (clefAtStart) {
                    room = add(room, kind == StaffDrumMap ? add(sp.FirstNoteRoom, sp.FirstNoteRoom / 2) : sp.ClefWidth);
                    clefShown = true;
                }
            }
        } else {
            room = sp.FirstNoteRoom;
            if (kind != StaffAccordion && (keyShownInBar || keySetting))
                room = add(room, keyWidth);
        }
        if (ViewKind != svk::Strip && meterChanged && showMeter)
            room = add(room, sp.MeterWidth);

        // Courtesy signatures before the next bar.
        if (ViewKind != svk::Strip && courtesy && nextSongBar >= 0) {
            // Starts as the current meter and is overwritten by the lookup of the next printed
            // bar, which may be far away in the song.
            std::uint16_t nextMeter = meter;
            std::int32_t nextTick = 0;
            MeterMap->GetBarStart(nextSongBar, nextMeter, nextTick);
            if (nextMeter != meter) {
                meterCourtesy = sp.MeterWidth;
                endChange = true;
            }
            const int nextKey = KeyMap ? KeyAtBar(*KeyMap, nextSongBar) : 0;
            const int nextStaffKey = pt ? staffKeyOf(*pt, kind, nextKey) : nextKey;
            // The second comparison covers a bar that has just changed to key 0. Its countedKey is
            // still the old key, so a following bar in key 0 would otherwise look like another
            // change.
            if (!isMapOrAccordion(kind) && nextStaffKey != countedKey && staffKey == countedKey) {
                keyCourtesy = std::max(keyCourtesy,
                                       add(KeySignatureWidth(nextStaffKey == 0 ? staffKey : nextStaffKey), 28));
                // Kept untransposed, because each staff may transpose it differently.
                nextKeyShown = nextKey;
                endChange = true;
            }
        }
        // All staffs share the bar's horizontal layout, so the largest demand decides.
        startRoom = std::max(startRoom, room);
        startOffset = std::max(startOffset, offset);
        // Writes through the reference into m_prevKeys, so it must follow every comparison with
        // the old key.
        prevKey = staffKey;
    }
    if (system.StaffCount() == 0)
        startOffset = ViewKind == svk::Strip ? -12 : sp.EndRoomDefault;
    const std::int32_t endRoom = add(keyCourtesy, meterCourtesy);
    // The courtesy room is included in the offset and also handed over separately, so that it can
    // be told apart from the bar's ordinary end room.
    if (endChange)
        startOffset = add(startOffset, endRoom);

    TBarInfoObject* bar = system.Bars->AddBar(printedNr, songBar, nextSongBar, prevSongBar, showMeter, meter,
                                              keyShownInBar, endChange, tick, startRoom, startOffset,
                                              ViewKind == svk::Band, grouping, endRoom);
    if (endChange)
        bar->NextKey = nextKeyShown;
    bar->StartBarNr = restart;
    bar->ShowClef = clefShown;
    bar->BarInfo = attr ? attr->BarInfo : nullptr;
    // The next bar is compared with this one, even if this one is later trimmed from the system;
    // primeBuildState sets the state anew for the next system.
    m_prevMeter = meter;
}
