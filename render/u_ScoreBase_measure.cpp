// Measuring the bars of a system: every staff's voice layers interpreted,
// stems and beams grouped, a spacing column per note, rest and text, the
// bar symbols that take room, and the column widths; the chord display text.

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_SVG.h"
#include "layout/layout_math.h"
#include "layout/u_BarInfoColl.h"
#include "layout/u_PageLine.h"
#include "layout/u_PrintSection.h"
#include "layout/u_ScoreData.h"
#include "model/u_ChordSymbol.h"
#include "model/u_GraficCollection.h"
#include "model/u_NotationTables.h"
#include "model/u_Part.h"
#include "model/u_StrCounterColl.h"
#include "song/u_TapeO.h"
#include "model/u_Tonart.h"
#include "layout/u_BarNotes.h"
#include "layout/u_NoteFont.h"
#include "render/u_ScoreBase.h"

using namespace layoutmath;

// Measures the printed bars of a system. MeasureBar looks up the bars one by one, sets the current
// bar and meter, and calls measureStaff for the staves; that interprets the voice layers,
// registers their columns and notes which kinds of text are wanted. With the staves done, the
// column widths are computed, and then lyrics and chord names are registered through registerTexts
// and fitted. The methods hand data on through members such as CurrentSystem, CurrentBar,
// PartStart and m_staffKey, so the helpers rely on MeasureBar having set them first. In linear
// layout the layers are still interpreted, but note columns, widths and texts are left out.
void TScoreBase::readChordSettings()
{
    // Without MainSettings both settings fall back to the default given here, which is true.
    const auto setting = [](std::int32_t id, bool def) {
        return MainSettings ? MainSettings->GetBoolean(id, def) : def;
    };
    m_chordFont = setting(1726, true);
    m_germanH = setting(1727, true);
}

// Chooses the canvas that text widths are taken from: m_measureCanvas when the output has kind 0
// and that canvas exists, else the output itself. MeasureBar repeats this test when it sets fonts,
// so the two conditions have to stay alike.
TZor_Canvas& TScoreBase::textCanvas(TZor_Canvas& output) const
{
    return output.GetKind() == 0 && m_measureCanvas ? *m_measureCanvas : output;
}

// Both bar numbers are printed numbers and both ends are included. The layout and its PrintSection
// are used without a check and must exist.
void TScoreBase::MeasureBar(TZor_Canvas& canvas, std::int32_t firstBar, TPageLineObject& system, std::int32_t lastBar)
{
    if (!system.Bars)
        return;
    const TLayoutCall call(*this);
    CurrentSystem = &system;
    readChordSettings();
    // One entry per staff, added when missing and never removed here, because the carried notes
    // have to last from one bar to the next. measureStaff indexes this list by staff without a
    // bounds check.
    while (static_cast<int>(m_carried.size()) < system.StaffCount())
        m_carried.push_back(std::make_unique<TCarriedLayers>());
    const TPrintSectionData& section = *m_layout->PrintSection;
    TBarInfoColl& bars = *system.Bars;

    for (std::int32_t q = firstBar; q <= lastBar; q = add(q, 1)) {
        // The position in the system, not the bar number: measureStaff uses it to index the Notes
        // and Structs of a layer. If a printed number occurs twice, the first bar is taken; a
        // number the system lacks is skipped.
        int idx = -1;
        for (int i = 0; i < bars.Count(); ++i)
            if (bars[i]->PrintedNr == q) {
                idx = i;
                break;
            }
        if (idx < 0)
            continue;
        TBarInfoObject& bar = *bars[idx];
        CurrentBar = &bar;
        NextBar = idx + 1 < bars.Count() ? bars[idx + 1] : nullptr;
        // Stands as 4/4 when there is no MeterMap.
        std::uint16_t meter = MakeMeterStyle(4, 4);
        std::int32_t tick = 0;
        if (MeterMap)
            MeterMap->GetBarStart(bar.BarNumber, meter, tick);
        MeterNum = MeterNumerator(meter);
        MeterDen = MeterDenominator(meter);
        // Measuring the same bar again must start from no columns, or the new ones would join
        // those of the earlier run.
        bar.Columns.ClearAndFree();
        // The test for the first bar comes first, so the single bar of a one-bar system counts as
        // First, not Last.
        BarPosition = idx == 0 ? sbp::First : idx == bars.Count() - 1 ? sbp::Last : sbp::Inner;

        // measureStaff only ever switches these on, so they must be reset for the new bar.
        m_anyLyrics = m_anyChords = m_anyGrips = m_anyVerses = false;
        int lastKind = 0;
        const TPrintTrackObject* chordTrack = nullptr;
        for (int si = 0; si < system.StaffCount(); ++si) {
            TPageLineTrackObject& staff = *system.Staffs[si];
            measureStaff(canvas, q, idx, q == firstBar, staff, si);
            lastKind = staff.StaffKind();
            // If several staves show chords, the last one decides the transposition and the
            // spelling of the chord names.
            if (staff.PrintTrack && staff.PrintTrack->Chords)
                chordTrack = staff.PrintTrack;
        }
        if (LinearLayout)
            continue;

        // Waits until the staff loop is over, so that the columns of all staves are in the bar.
        // Texts come later and are fitted by their own FitTextColumns calls.
        bar.ComputeColumnWidths(lastKind);
        TZor_Canvas& tc = textCanvas(canvas);
        // When texts are measured on the separate canvas, the font has to be set there too;
        // otherwise registerTexts would get widths in whatever font that canvas had before.
        const bool printing = canvas.GetKind() == 0 && m_measureCanvas;
        auto setFont = [&](const std::string& name, std::uint8_t style, std::int32_t height, plat::TColor colour) {
            const int size = roundReal(height * TextZoom);
            canvas.SetFontDefaultCharset(name, size, colour, style);
            if (printing)
                m_measureCanvas->SetFontDefaultCharset(name, size, colour, style);
        };
        const plat::TColor textColour = Colours[3];
        const plat::TColor chordColour = Colours[4];

        // Verses: every lyric line of every staff that shows them.
        if (m_anyVerses && ViewKind != svk::Band) {
            for (int si = 0; si < system.StaffCount(); ++si) {
                TPageLineTrackObject& staff = *system.Staffs[si];
                const TPrintTrackObject* pt = staff.PrintTrack;
                if (!pt || !pt->Strophen || !m_song)
                    continue;
                const TPart* part = m_song->Track(pt->TrackNr).FindPartByBar(bar.BarNumber);
                if (!part || part->LyricsList.Empty())
                    continue;
                // After the staff loop these two still belong to the last staff. registerTexts
                // adds PartStart to lyric ticks, so both must be switched to this part before the
                // call.
                PartLyrics = &part->LyricsList;
                PartStart = part->StartTick;
                const int code = pt->HasLindforMap() ? 53 : 50;
                // Verses can differ in font, so they are registered and fitted one at a time, with
                // Texts emptied in between.
                for (int verse = 1; verse <= LyricLines; ++verse) {
                    bar.Texts.ClearAndFree();
                    setFont(section.GetLyricFontName(verse), section.GetLyricFontStyle(verse),
                            section.GetLyricFontHeight(verse), textColour);
                    registerTexts(tc, part->LyricsList, code, true, verse, false, false);
                    if (!bar.Texts.Empty())
                        bar.FitTextColumns();
                }
            }
        }
        bar.Texts.ClearAndFree();
        if (m_anyLyrics && KaraokeList) {
            setFont(section.L.FontName, section.L.Style, section.L.High, textColour);
            // Karaoke ticks count from the start of the song and are snapped to the grid; the
            // verse number 0 is not looked at in this mode.
            registerTexts(tc, *KaraokeList, 50, false, 0, false, false);
            if (!bar.Texts.Empty())
                bar.FitTextColumns();
        }
        if (m_anyChords && ChordList) {
            bar.Texts.ClearAndFree();
            if (m_chordFont)
                setFont("Orv5a Chords", 0, section.C.High, chordColour);
            else
                setFont(section.MFonts, section.MFontStyle, section.C.High, chordColour);
            // Must be set before registerTexts, which builds the displayed chord name with it and
            // measures that name, not the stored text.
            m_chordTranspose = chordTrack ? chordTrack->Transpose : 0;
            // Spelled on the side of the chord track's own staff key, as
            // drawn and as hit.
            const bool sharpKey = chordTrack && ChordNamesSharpAtBar(KeyMap, bar.BarNumber, *chordTrack);
            registerTexts(tc, *ChordList, 51, false, 0, true, sharpKey);
            if (!bar.Texts.Empty())
                bar.FitTextColumns();
        }
        bar.Texts.ClearAndFree();
        if (GlobalSymbols)
            applyBarSymbols(*GlobalSymbols, idx == 0, q, m_staffKey);
    }
    // The system belongs to the caller, so the pointer is dropped with the end of the call.
    CurrentSystem = nullptr;
}

// Works in passes over the layers: interpret them all, then group stems and beams and register
// columns, then pair the voices. The passes can't be merged, because the second asks whether layer
// 2 or 6 holds nothing but rests, and that is known only once those layers have been interpreted.
// CurrentSystem, CurrentBar and the meter must be set beforehand.
void TScoreBase::measureStaff(TZor_Canvas&, std::int32_t printedNr, int barIndex, bool firstOfCall,
                              TPageLineTrackObject& staff, int staffIndex)
{
    CurrentStaffIndex = staffIndex;
    TPrintTrackObject* pt = staff.PrintTrack;
    if (!pt)
        return;
    const TPrintSectionData& section = *m_layout->PrintSection;
    TBarInfoColl& bars = *CurrentSystem->Bars;
    TBarInfoObject& bar = *CurrentBar;
    const int kind = staff.StaffKind();
    const std::int32_t songBar = bar.BarNumber;

    m_staffKey = StaffKeyAtBar(KeyMap, songBar, *pt);
    // In other bars the key table set at an earlier bar stays in force.
    if (bar.ShowKey || firstOfCall)
        SetTrackKeySignature(KeyTable(staffIndex), staffIndex, m_staffKey);
    pt->AbsTrans = add(pt->Transpose, octaveShiftOfStaffKind(kind));

    const bool voices = pt->Voices != 0;
    const bool twoStaves = kind == StaffTwoStaves;
    std::array<int, VoiceLayerCount> layerList{};
    std::size_t layerCount = 0;
    for (int layer = 1; layer <= VoiceLayerCount; ++layer)
        if (layerInUse(layer, kind, voices))
            layerList[layerCount++] = layer;
    const std::span<const int> layers(layerList.data(), layerCount);
    const TTrackHeader* header = m_song ? &m_song->Track(pt->TrackNr) : nullptr;
    const TPart* part = header ? header->FindPartByBar(songBar) : nullptr;
    const std::uint16_t meter = MakeMeterStyle(MeterNum, MeterDen);
    // With voices, layers 1 and 2 give codes 0 and 1; without them, layers 1 to 4 all give 9.
    // Layers from 5 up give their number less one either way, so 5 becomes 4.
    auto layerCode = [&](int layer) { return layer >= 5 ? layer - 1 : voices ? layer - 1 : 9; };

    // Interpretation of every layer with a bar here.
    TCarriedLayers& carried = *m_carried[static_cast<std::size_t>(staffIndex)];
    for (int layer : layers) {
        TVoiceLayer& l = staff.Layer(layer);
        // A layer may hold fewer bars than the system; it is then passed over for this bar.
        if (barIndex >= l.Notes.Count() || barIndex >= l.Structs.Count())
            continue;
        TBarNoteObject& notes = *l.Notes[barIndex];
        TBarStructObject& st = *l.Structs[barIndex];
        CurrentStruct = &st;
        CurrentNotes = &notes;
        NextNotes = barIndex + 1 < l.Notes.Count() ? l.Notes[barIndex + 1] : nullptr;
        // Old items are removed before Setup, and the pass below reads Events, BarStart and BarEnd
        // from notes, so it is filled after both calls.
        notes.ClearAndFree();
        notes.Setup(Swing, section.NBInBeam, &st, &bar, SmallestValueTicks(), PreferredValue, meter);

        TLayerPass pass;
        pass.Staff = &staff;
        pass.Track = pt;
        pass.StaffIndex = staffIndex;
        pass.Kind = kind;
        pass.TrackNr = pt->TrackNr;
        pass.Events = notes.Events;
        pass.PartStart = header ? header->PartStartAtBar(songBar) : 0;
        pass.Carried = &carried[static_cast<std::size_t>(layer - 1)];
        pass.Layer = layer;
        pass.OneStaff = !twoStaves;
        pass.Bar = &bar;
        pass.PrevBar = barIndex > 0 ? bars[barIndex - 1] : nullptr;
        pass.Notes = &notes;
        pass.PrevNotes = barIndex > 0 ? l.Notes[barIndex - 1] : nullptr;
        pass.Struct = &st;
        pass.PrintedNr = printedNr;
        pass.SongBar = songBar;
        pass.LayerCode = layerCode(layer);
        pass.BarStart = notes.BarStart;
        pass.BarEnd = notes.BarEnd;
        // Without a meter map the whole bar counts as one beat.
        pass.BeatLength = MeterMap ? MeterMap->BeatLength(songBar) : sub(notes.BarEnd, notes.BarStart);
        pass.FirstOfSystem = barIndex == 0;
        // The first bar of a call has no measured predecessor to take carried notes from, so they
        // are rebuilt from the events, or cleared if there are none. Later bars use what the bar
        // before left behind.
        if (firstOfCall) {
            if (pass.Events)
                soundingNotes(*pass.Events, pass.BarStart, pass.PartStart, *pass.Carried);
            else
                pass.Carried->ClearAndFree();
            primeTiedOver(pass);
        }
        // Every layer starts the bar from the key signature alone, so accidentals met in another
        // layer or in the previous bar have no effect on it.
        RunningAccidentals(staffIndex) = KeyTable(staffIndex);
        interpretBar(pass);
    }

    // Stems and beams, then the note columns.
    const bool restsInBeams = section.NGroup || section.NGroup_2B;
    const bool twoBeatBeams = section.NBInBeam && section.NBInMid;
    for (int layer : layers) {
        TVoiceLayer& l = staff.Layer(layer);
        if (barIndex >= l.Notes.Count() || barIndex >= l.Structs.Count())
            continue;
        TBarNoteObject& notes = *l.Notes[barIndex];
        CurrentStruct = l.Structs[barIndex];
        CurrentNotes = &notes;
        const bool lower = twoStaves && layer >= 5;
        int voice = layerCode(layer);
        // With layer 2 silent, layer 1 is treated as a lone voice and gets the code it would have
        // without voices, 9 in place of 0.
        if (voices && layer == 1 && staff.IsLayerAllRests(2, &notes))
            voice = 9;
        // The same for the lower staff, with 13 in place of 4; here a layer 6 that has no bar at
        // this position also counts as silent.
        if (voices && layer == 5 && twoStaves &&
            (barIndex >= staff.Layer(6).Notes.Count() || staff.IsBarAllRests(6, barIndex)))
            voice = 13;
        const int staffPart = twoStaves ? (lower ? 2 : 0) : kind;
        notes.PlaceChordHeads(ScoreNumber, staffPart, restsInBeams, twoBeatBeams, pt->SingleNote, &section, meter,
                              lower ? 4 : 0, voice);
        if (!LinearLayout)
            registerNoteColumns(notes, staff);
    }

    if (voices) {
        // Layers 1 and 5 lead the voices of the upper and lower staff. Pairing follows the second
        // pass, when the heads are placed and, outside linear layout, the columns that
        // MarkColumnExtra refers to are registered.
        for (int layer : {1, 5}) {
            if (layer == 5 && !twoStaves)
                continue;
            TVoiceLayer& l = staff.Layer(layer);
            if (barIndex >= l.Notes.Count())
                continue;
            staff.PairLayerNotes(ScoreNumber, barIndex, layer);
            if (LinearLayout)
                continue;
            for (const auto& item : *l.Notes[barIndex]) {
                item->LoadAttributes(ScoreNumber);
                if (item->StemMode == 1 || item->StemMode == 2)
                    bar.MarkColumnExtra(item->Tick);
            }
        }
    }

    m_anyLyrics = m_anyLyrics || pt->Lyrics;
    m_anyChords = m_anyChords || pt->Chords;
    m_anyGrips = m_anyGrips || pt->GitCH;
    m_anyVerses = m_anyVerses || pt->Strophen;
    PartLyrics = part ? &part->LyricsList : nullptr;
    PartStart = part ? part->StartTick : 0;
    // The print track's symbols stand at song ticks (as they are drawn,
    // hit and replace bars), whatever part holds the bar.
    applyBarSymbols(pt->TrackGraficList, barIndex == 0, printedNr, m_staffKey);
}

// Adds a spacing column for each item of a layer's bar. End ticks are inclusive here: a bar
// starting at 0 with length 1920 has 1919 as its last tick.
void TScoreBase::registerNoteColumns(TBarNoteObject& notes, TPageLineTrackObject& staff)
{
    TBarInfoObject& bar = *CurrentBar;
    const std::int32_t lastTick = sub(add(bar.StartTick, bar.BarLength), 1);
    const bool accordion = staff.StaffKind() == StaffAccordion;
    // At most a column an item: room for all at once, not column by column.
    bar.Columns.Reserve(add(bar.Columns.Count(), notes.Count()));
    for (int i = 0; i < notes.Count(); ++i) {
        TNoteItem& it = *notes[i];
        it.LoadAttributes(ScoreNumber);
        const std::int32_t lengthMinusOne = std::max<std::int32_t>(sub(it.EndTick, it.Tick), 0);
        if (it.isRest()) {
            bar.AddNoteColumn(it.Tick, it.ValueCode, 0, 0, 0, it.GraceKind(), 0, lengthMinusOne);
            continue;
        }
        // The mark is stored on the item as well as passed to the column. It needs a note that
        // ends exactly with the bar, has a value code above 12 and is cut off from a beam before
        // it.
        if (it.EndTick == lastTick && it.ValueCode > 12 && TBarNoteObject::PrevBreaksBeam(notes, i))
            it.Aux3 = 1;
        std::uint8_t accidentalClass = 0;
        const int code = it.Spare;
        // Codes 1 to 3 fall into class 1, 4 to 6 into class 2, 7 to 9 into class 3, and higher
        // ones into 0. A continued note takes no accidental room except on an accordion staff.
        if (code != 0 && (accordion || !(it.Flags & nif::Continuation)))
            accidentalClass = static_cast<std::uint8_t>(code <= 3 ? 1 : code <= 6 ? 2 : code <= 9 ? 3 : 0);
        bar.AddNoteColumn(it.Tick, it.ValueCode, it.StemMode, it.Aux3, it.HeadOffset, it.GraceKind(), accidentalClass,
                          lengthMinusOne);
    }
}

// The symbols must be sorted by tick, since the loop stops at the first one past the bar. The end
// is exclusive: a symbol exactly on it belongs to the next bar.
void TScoreBase::applyBarSymbols(const TGraficCollection& symbols, bool firstOfSystem, std::int32_t printedNr, int)
{
    TBarInfoObject& bar = *CurrentBar;
    const std::int32_t start = bar.StartTick;
    const std::int32_t end = add(start, bar.BarLength);
    for (const auto& e : symbols) {
        const std::int32_t t = e->Tick;
        if (t >= end)
            break;
        if (t < start)
            continue;
        switch (e->Char) {
        case 126: bar.AddStartRoom(); break;
        case 127:
        case 153: bar.AddEndRoom(); break;
        case 130: bar.AddEndRoomSmall(); break;
        case 137: bar.SetBarLineValue(*e); break;
        case 138: bar.ReadBarAttributes(*e, firstOfSystem, printedNr == 1); break;
        case 155: bar.ApplyColumnSymbol(t, 155, e->LengthT, e->Val2); break;
        case 157:
        case 158:
        case 180:
        case 181:
        case 183: bar.ApplyColumnSymbol(t, e->Char, 0, 0); break;
        default: break;
        }
    }
}

// Adds a text column for each entry whose tick lies in the current bar. The list must be sorted by
// tick, as the loop stops at the first entry at or past the bar's end.
void TScoreBase::registerTexts(TZor_Canvas& canvas, const TStrCounterColl& texts, int code, bool lyricTicks, int verse,
                               bool chordText, bool sharpKey)
{
    TBarInfoObject& bar = *CurrentBar;
    const std::int32_t start = bar.StartTick;
    const std::int32_t end = add(start, bar.BarLength);
    // At least 1, so the rounding below can't divide by zero.
    const std::int32_t grid = std::max<std::int32_t>(TickerRes.SixtyFourth, 1);
    const std::int32_t chordRoom = truncReal(4 * TextZoom);
    const std::int32_t textRoom = truncReal(10 * TextZoom);
    for (int i = 0; i < texts.Count(); ++i) {
        const TStrCounter& e = *texts[i];
        // Lyric ticks count from the start of the part; others are rounded to the nearest 64th.
        // With a grid of 30, tick 44 moves to 30 and tick 46 to 60, so a text slightly ahead of
        // the bar line can land in the next bar.
        const std::int32_t tick = lyricTicks ? add(e.Tick, PartStart) : mul(roundDiv(e.Tick, grid), grid);
        if (tick >= end)
            break;
        if (tick < start)
            continue;
        // Suffix codes out of range are pulled in: 0 counts as verse 1, and anything above
        // LyricLines as the last verse.
        if (lyricTicks && std::clamp<std::int32_t>(e.GetSuffixCode(), 1, LyricLines) != verse)
            continue;
        std::int32_t width = 0;
        if (chordText) {
            const std::string shown =
                ChordDisplayText(TextBeforeAt(e.GetText()), e.Attributes.get(), m_chordTranspose, m_chordFont,
                                 sharpKey, m_germanH);
            // Half of the width plus room is passed on: at TextZoom 1 a name 36 wide gives (36 +
            // 4) / 2 = 20.
            width = add(canvas.TextWidth(shown), chordRoom) / 2;
        } else {
            const std::string text = e.GetPlainText();
            if (IsLineBreakText(text))
                continue;
            width = add(canvas.TextWidth(text), textRoom) / 2;
        }
        if (width >= 1)
            bar.AddTextColumn(tick, width, static_cast<std::uint8_t>(code));
    }
}

std::string TScoreBase::ChordDisplayText(const std::string& text, const TAttributeList* attributes,
                                         std::int32_t transposition, bool chordFont, bool sharpKey, bool german) const
{
    // The leading :: is needed because this method hides the free function of the same name. The
    // key handed over is the one at bar 0, or 0 without a KeyMap.
    return ::ChordDisplayText(text, attributes, ScoreNumber, KeyMap ? KeyAtBar(*KeyMap, 0) : 0, transposition,
                              chordFont, sharpKey, german);
}
