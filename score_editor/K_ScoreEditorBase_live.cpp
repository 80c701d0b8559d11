// The pitch under the pointer (clefs, octave shifts, transposition, key
// signatures, drum maps and accordion tablature), the live note put into
// its part for drawing and taken out again, the semitone nudges, the mark
// of an inserted note and the notes held on a MIDI keyboard in step mode.
//
// A preview stands in its part only for drawing: it is never part of a
// record. PutNoteWithVoice refuses a key that sounds at the tick, so a
// preview never changes the part's own notes, and taking it out leaves the
// part as it was. Every note-on a preview sends gets its note-off.

#include "score_editor/K_ScoreEditorBase.h"

#include <algorithm>
#include <cmath>

#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/zor_checked.h"
#include "accordion/zor_Harmonica.h"
#include "layout/u_BarInfo.h"
#include "layout/u_PageLine.h"
#include "layout/u_PrintTrack.h"
#include "layout/u_ScoreData.h"
#include "model/u_InstrDef.h"
#include "model/u_InstrLib.h"
#include "model/u_MidiCounterColl.h"
#include "model/u_NotationTables.h"
#include "model/u_NotenMap.h"
#include "model/u_Part.h"
#include "model/u_Tonart.h"
#include "model/u_TrackHeader.h"
#include "song/u_TapeO.h"

using zor::checkedAdd;
using zor::checkedSub;

namespace editorlive {

// The staff value of the top line by clef code.
std::int32_t clefBase(int clef)
{
    // Staff values rise by 70 per octave and 10 per natural step. The default 455 is 6 * 70 + 35,
    // which StaffValueToKey reads as octave 6, step 3, semitone 5: key 77. Clef 2 gives 335 = 4 *
    // 70 + 55, so key 57.
    switch (clef) {
    case 2:
    case 10:
        return 335;
    case 3:
    case 9:
        return 385;
    case 4:
    case 8:
    case 12:
        return 525;
    case 5:
        return 265;
    case 6:
        return 390;
    case 7:
        return 375;
    case 13:
        return 315;
    case 14:
        return 595;
    default:
        return 455;
    }
}

// Naturals a key code raises (bit n: the step n, C = 0 .. B = 6) and lowers.
struct TKeyAlter {
    std::uint8_t Raised, Lowered;
};
constexpr std::uint8_t C = 1, D = 2, E = 4, F = 8, G = 16, A = 32, B = 64;
// Indexed by key code. A row fills at most one of its two sides, so no step is both raised and
// lowered. Code 9 raises just step 3, which turns key 77 on a staff value of 455 into 78.
constexpr TKeyAlter KeyAlters[16] = {
    {0, 0},
    {C | D | E | F | G | A | B, 0},
    {0, D | E | G | A | B},
    {C | F, 0},
    {0, E | A | B},
    {C | D | F | G, 0},
    {0, B},
    {C | D | E | F | G | A, 0},
    {0, C | D | E | G | A | B},
    {F, 0},
    {0, D | E | A | B},
    {C | F | G, 0},
    {0, E | B},
    {C | D | F | G | A, 0},
    {C | D | F | G | A, 0},
    {0, C | D | E | F | G | A | B},
};

// The natural step (0-7, 7 the next C) and its semitone of a remainder
// 0..70 within the octave.
void naturalOf(std::int32_t r, int& step, int& semitone)
{
    static constexpr int Semis[8] = {0, 2, 4, 5, 7, 9, 11, 12};
    // Step n covers the remainders 10n + 1 to 10n + 10, and step 0 takes 0 as well: 35 gives 34 /
    // 10 = 3, 40 still gives 3 and 41 gives 4.
    step = r <= 10 ? 0 : r > 70 ? 7 : (r - 1) / 10;
    semitone = Semis[step];
}

// Octave and remainder of a staff value.
void splitValue(std::int32_t value, std::int32_t& octave, std::int32_t& r)
{
    // Floor, not integer division, keeps the remainder from going negative below zero: -5 becomes
    // octave -1 with remainder 65.
    const double v = static_cast<double>(value) / 70.0;
    octave = static_cast<std::int32_t>(std::floor(v));
    // Rounded because the fraction times 70 is seldom exact in floating point; cutting it off
    // could land one unit low and, at a step's edge, on the wrong step.
    r = zor::checkedRoundInt((v - std::floor(v)) * 70.0);
}

// The natural key of a staff value one octave lower, without signature: the
// line number of drum maps and accordion layouts.
std::int64_t lineKeyOf(std::int32_t value)
{
    std::int32_t octave = 0, r = 0;
    splitValue(value, octave, r);
    int step = 0, semitone = 0;
    naturalOf(r, step, semitone);
    // For 455 this is 12 * 5 + 5 = 65. The result is not limited, so low values come out negative
    // and callers must test the range before narrowing it.
    return std::int64_t{12} * (octave - 1) + semitone;
}

// Takes 64 bits so that a far-off key is limited before it is narrowed, instead of wrapping into
// the valid range.
int clampKey(std::int64_t key) { return static_cast<int>(std::clamp<std::int64_t>(key, 0, 127)); }

} // namespace editorlive

using namespace editorlive;

// ------------------------------------------------------------------ pitch

std::int32_t TScoreEditorBase::StaffValueAt(std::int32_t y, std::int32_t tick, double scale,
                                            const TPrintTrackObject& printTrack)
{
    // Heights grow downward and staff values upward, so the result is a clef base less the
    // unscaled height. As a side effect the call settles FInsertNote.Voice, which also decides the
    // staff when the pointer is between the two.
    bool lower = false;
    std::int32_t steps = 0;
    const int clef = printTrack.FindSectionSymbol(true, false, lower, steps, printTrack.KeyType, tick, false);
    // Seven steps either way mean one octave, 12 semitones; other step counts shift nothing here.
    const int shift = steps == -7 ? -12 : steps == 7 ? 12 : 0;
    const bool grand = printTrack.KeyType == StaffTwoStaves || clef == 1;
    // The current staff supplies its own distance when it shows this track; otherwise the track's
    // stored one is used. Both are unscaled, like the values compared with them below.
    const std::int32_t distance =
        FCurStaff && FCurStaff->PrintTrack == &printTrack ? FCurStaff->SecondDist : printTrack.ySec;
    int place = 0;   // 0 upper staff, 1 lower staff, 2 between
    if (grand) {
        // The staff is chosen from the height as pointed at, before the transposition below moves
        // y; a transposed staff would otherwise switch staves at the wrong height.
        if (y <= zor::checkedRoundInt(80 * scale))
            place = 0;
        else if (y >= zor::checkedRoundInt(distance * scale))
            place = 1;
        else
            place = 2;
    } else {
        FInsertNote.Voice = FCurVoiceLayer;
    }
    // A transposed staff shows its notes moved: the line under the pointer
    // sounds the transposition away from what it shows.
    if (printTrack.KeyType != StaffDrumMap && printTrack.Transpose + shift != 0)
        y = checkedSub(y, zor::checkedTruncInt(scale * (printTrack.Transpose + shift) * 70.0 / 12.0));
    // The transposition above was multiplied by the scale, so dividing here leaves it in plain
    // staff units: 12 semitones at scale 2 move y by 140, which is 70 units or one octave.
    const double ys = y / scale;
    if (!grand)
        return checkedSub(clefBase(clef), zor::checkedRoundInt(ys));
    // Between the staves the voice decides: a note still in the current layer stays on the upper
    // staff, one already given another voice goes to the lower. This keeps a drag from flickering
    // between them.
    if (place == 0 || (place == 2 && FInsertNote.Voice == FCurVoiceLayer)) {
        const std::int32_t base = clef == 2 ? 335 : 455;
        if (FInsertNote.Voice > FCurVoiceLayer)
            FInsertNote.Voice = static_cast<std::uint8_t>(std::max(FCurVoiceLayer - 4, 0));
        return checkedSub(base, zor::checkedRoundInt(ys));
    }
    // The lower staff uses voices at least four above the current layer, so layer 1 gives 5. A
    // voice already higher is kept.
    FInsertNote.Voice = static_cast<std::uint8_t>(std::max<int>(FInsertNote.Voice, FCurVoiceLayer + 4));
    // Measured from the lower staff's own top: a height equal to the distance gives 335, key 57
    // before transposition and signature.
    return checkedSub(335, zor::checkedRoundInt(ys - distance));
}

int TScoreEditorBase::StaffValueToKey(std::int32_t value) const
{
    // Unlike the drum and accordion variants this has no "no key" result; a value out of range
    // ends on key 0 or 127.
    std::int32_t octave = 0, r = 0;
    splitValue(value, octave, r);
    int step = 0, semitone = 0;
    naturalOf(r, step, semitone);
    std::int64_t key = std::int64_t{12} * octave + semitone;
    // The signature in force at the current bar, as the staff shows it.
    int code = 0;
    // Without a key map or a current bar the code stays 0, whose table row alters nothing.
    if (KeyMap && FCurBar) {
        code = KeyAtBar(*KeyMap, FCurBar->BarNumber);
        if (FCurStaff && FCurStaff->PrintTrack)
            code = TransposeKey(code, FCurStaff->PrintTrack->AbsTrans - FCurStaff->PrintTrack->Transpose,
                                FCurStaff->PrintTrack->Enharm);
    }
    // Guards the table: a code outside 0..15 leaves the natural key as it is.
    if (code >= 0 && code < 16) {
        // The modulo folds step 7, the next C, onto the bit of step 0.
        const auto bit = static_cast<std::uint8_t>(1u << (step % 7));
        if (KeyAlters[code].Raised & bit)
            ++key;
        else if (KeyAlters[code].Lowered & bit)
            --key;
    }
    return clampKey(key);
}

int TScoreEditorBase::StaffValueToDrumKey(std::int32_t value, const TPrintTrackObject& printTrack) const
{
    const std::int64_t line = lineKeyOf(value);
    // 255 stands for "no key" and is tested by PointerToNote as key > 127. The range is checked
    // before the narrowing cast below.
    if (line < 0 || line > 127)
        return 255;
    const std::int32_t key = printTrack.MapLineToKey(static_cast<std::int32_t>(line));
    if (key < 0 || key > 127)
        return 255;
    return key;
}

int TScoreEditorBase::StaffValueToAccordionKey(std::int32_t value, const TPrintTrackObject& printTrack)
{
    const std::int64_t natural = lineKeyOf(value);
    if (natural < 0 || natural > 127)
        return 255;
    const TDiatonicStep d = KeyToDiatonicStep(static_cast<std::int32_t>(natural), 0);
    // The bellows direction follows from the line: even diatonic steps are push, odd ones are not.
    const bool push = d.Step % 2 == 0;
    // Stored before the layout is asked, so Push can change even when the call then returns 255.
    FInsertNote.Push = push;
    // The track's own layout comes first, the referenced one second; both may be absent, so the
    // pointer can be null here.
    const THarmonicaLayout* layout = printTrack.Layout ? printTrack.Layout.get() : printTrack.LayoutRef;
    std::uint8_t row = FInsertNote.AltButton >= 2 ? 2 : 0, code = 0;
    const std::uint8_t key =
        AccordionNotationToKey(layout, static_cast<std::uint8_t>(natural), row, code, push, FInsertNote.AltButton >= 2);
    if (key == 255 || key > 127)
        return 255;
    return key;
}

bool TScoreEditorBase::PointerToNote(std::int32_t x, std::int32_t y, bool snapToNotes, double scale)
{
    // True means "no note here", false means FPointerPitch and FInsertNote.Tick are valid. This
    // early exit leaves both untouched, so the caller must reset the pitch. A scale of zero is
    // refused because x and y are divided by it.
    if (!FCurPart || !FCurBar || !FCurLine || !FCurStaff || !FCurStaff->PrintTrack || scale <= 0)
        return true;
    const TPrintTrackObject& printTrack = *FCurStaff->PrintTrack;
    const std::int32_t xs = zor::checkedTruncInt((x - FCurLine->Left) / scale);
    // The step is at least 1, so an unset snap value never reaches XToTick as zero.
    std::int32_t tick = FCurBar->XToTick(xs, std::max(FSnapTicks, 1));
    if (snapToNotes) {
        std::int32_t snapped = tick, noteStart = -1, noteLength = -1;
        const TMidiMsg* note = nullptr;
        if (FCurPart->NoteList.FindNoteForVoice(tick, FCurPart->StartTick, GetCurrentStaff(), FCurVoiceLayer,
                                                TickerRes.Quarter, snapped, note, noteStart, noteLength) &&
            note && snapped != tick) {
            // The search reports the note's start relative to the part, while the snapped tick
            // counts from the song's start; they must share a base before they are compared.
            const std::int32_t start = checkedAdd(noteStart, FCurPart->StartTick);
            if (snapped == start) {
                tick = start;
            } else {
                // A note's end: the next step of a grid that suits the note
                // value being placed.
                const int t = FInsertNoteType;
                // The order of tests matters: 10 and 13 would also meet the >= 9 and >= 12 tests
                // further down, so the triplet grids are picked first.
                std::int32_t g = TickerRes.Eighth;
                if (t == 4 || t == 7 || t == 10)
                    g = TickerRes.EighthTriplet;
                else if (t == 13)
                    g = TickerRes.Triplet16th;
                else if (t >= 12)
                    g = TickerRes.ThirtySecond;
                else if (t >= 9)
                    g = TickerRes.Sixteenth;
                // Keeps the division below from meeting a zero grid.
                g = std::max<std::int32_t>(g, 1);
                // The 6 ticks favour the later grid line for notes that end a little early. With a
                // grid of 240, an end at 355 gives 361 / 240 = 1.504 and so 480; without them it
                // would fall back to 240.
                const double e = static_cast<double>(checkedAdd(snapped, 6)) / g;
                tick = zor::checkedMul(zor::checkedRoundInt(e), g);
            }
        }
    }
    const std::int32_t top = zor::checkedTruncInt(FCurStaff->FirstDist * scale);
    const std::int32_t rel = checkedSub(checkedSub(y, FCurStaff->Top), top);
    // The tick goes along because clef and octave shift are looked up at that place. Voice is
    // settled in this call too.
    const std::int32_t value = StaffValueAt(rel, tick, scale, printTrack);
    FInsertNote.Velocity = 100;
    int key = 0;
    if (printTrack.KeyType == StaffDrumMap)
        key = StaffValueToDrumKey(value, printTrack);
    else if (printTrack.KeyType == StaffAccordion)
        key = StaffValueToAccordionKey(value, printTrack);
    else
        key = StaffValueToKey(value);
    if (key > 127) {
        FPointerPitch = -1;
        return true;
    }
    FPointerPitch = key;
    const std::int64_t barEnd = std::int64_t{FCurBar->StartTick} + FCurBar->BarLength;
    // A tick on or past the bar's end would belong to the next bar. In a bar from 0 to 1920 with a
    // snap of 240, tick 1920 becomes 1680.
    if (tick >= barEnd)
        tick = checkedSub(tick, std::max(FSnapTicks, 1));
    FInsertNote.Tick = tick;
    return false;
}

// ------------------------------------------------------------------ previews

TTrackHeader* TScoreEditorBase::soundingHeader(std::int32_t track, int& port) const
{
    const TTapeSong* song = EditSong();
    const TInstrLib* lib = song ? song->PlayParams.Library : nullptr;
    if (!lib || track < 1 || track > 64)
        return nullptr;
    TTrackHeader& header = EditSong()->Track(track);
    if (!header.Instrument)
        return nullptr;
    TResolvedInstr found;
    const int r = lib->ResolveInstrDef(*header.Instrument, found);
    // Both a plain instrument and a drum family count as playable, provided a device was found.
    // The port is written on success alone, so callers must not read it after a null result.
    if ((r != resolve::Instrument && r != resolve::DrumFamily) || !found.Device)
        return nullptr;
    port = found.Device->DevPort;
    return &header;
}

void TScoreEditorBase::PutPreviewNote(TPart& part, TPlayMIDIMsgInfos& note, bool sound, int velocity,
                                      std::int32_t length)
{
    // A note already in a part is refused: placing it twice would overwrite the entries by which
    // RemovePreviewNote finds the first one.
    if (note.Track < 1 || note.Track > 64 || note.Pitch > 127 || note.InPart)
        return;
    // The sound comes before the placing and does not depend on it. A note may therefore sound
    // without standing in the part, which is why Sounding and InPart are separate flags.
    int port = 0;
    if (sound)
        if (TTrackHeader* header = soundingHeader(note.Track, port)) {
            // Status 144 is a note-on. The velocity is kept at 1 or more because MIDI reads a
            // note-on of velocity 0 as a note-off.
            header->SendEvent(*EditSong()->PlayParams.Library, port,
                              static_cast<std::uint8_t>(std::clamp(velocity, 1, 127)), note.Pitch, 144);
            note.Sounding = true;
            // Kept for the note-off, which must reach the port that got the note-on.
            note.OutPort = port;
        }
    const std::int32_t rel = checkedSub(note.Tick, part.StartTick);
    if (rel < 0)
        return;
    // The preview ends a 64th early, but lasts at least one tick. Callers that want the full
    // length add a 64th first: with a 64th of 30 ticks, 240 + 30 comes back to 240.
    const std::int32_t len = std::max<std::int32_t>(checkedSub<std::int32_t>(length, TickerRes.SixtyFourth), 1);
    const int tab = note.AltButton;
    const TMidiCounterColl::TStepNote placed = part.NoteList.PutNoteWithVoice(
        rel, note.Pitch, len, static_cast<std::uint8_t>(std::clamp(velocity, 1, 127)), note.Voice,
        note.Push ? 1 : 0, tab);
    if (!placed.Placed) {
        // The key sounds there: nothing of the part changes, not even an
        // empty tick entry.
        part.NoteList.DeleteMsgsAtTick(rel, 0, 0, 0);
        return;
    }
    // These entries belong to the part's list; they are held just while InPart is set and cleared
    // again on removal.
    note.OnEntry = placed.OnEntry;
    note.OnIndex = placed.OnIndex;
    note.OffEntry = placed.OffEntry;
    note.OffIndex = placed.OffIndex;
    note.InPart = true;
    // Part outlives the removal: RemovePreviewNote leaves it set, so callers can put the note back
    // into the same part.
    note.Part = &part;
}

void TScoreEditorBase::RemovePreviewNote(TPlayMIDIMsgInfos& note, bool silence)
{
    // With silence false the note leaves the part but stays marked as sounding, so a later call
    // can still send its note-off. Pitch and Track must be unchanged since the note was put, as
    // both steps go by them.
    if (note.Sounding && silence) {
        // The lookup needs somewhere to write a port, but the note-off goes to the recorded
        // OutPort.
        int port = 0;
        if (TTrackHeader* header = soundingHeader(note.Track, port))
            header->SendEvent(*EditSong()->PlayParams.Library, note.OutPort, 0, note.Pitch, 128);
        note.Sounding = false;
    }
    if (!note.InPart || !note.Part || !note.OnEntry || !note.OffEntry)
        return;
    // Ticks come from the entries, not from note.Tick, which PointerToNote may already have moved
    // to the new place. They are copied first so that no entry is read after a deletion.
    const std::int32_t on = note.OnEntry->Tick, off = note.OffEntry->Tick;
    // The note-on is found by its key: another preview taken out of the
    // same tick before this one moves the index recorded at placement (the
    // part holds no other note-on of the key there).
    int velocity = -1;
    for (const TMidiMsg& m : note.OnEntry->Messages)
        if (m.Status == 144 && m.Data1 == note.Pitch)
            velocity = m.Data2;
    note.Part->NoteList.DeleteMsgsAtTick(off, 128, note.Pitch, 0);
    note.Part->NoteList.DeleteMsgsAtTick(on, 144, note.Pitch, velocity);
    note.InPart = false;
    note.OnEntry = note.OffEntry = nullptr;
    note.OnIndex = note.OffIndex = -1;
}

void TScoreEditorBase::RemoveInsertNote()
{
    RemovePreviewNote(FInsertNote, true);
    // Cleared after the removal, which searches by pitch. 255 then makes PutPreviewNote,
    // MoveDragList and NudgeInsertNote do nothing.
    FInsertNote.Pitch = 255;
}

void TScoreEditorBase::SetThruFromTick(std::int32_t tick)
{
    const TTapeSong* song = EditSong();
    const std::int32_t track = GetCurrentTrackNumber();
    if (!song || !song->PlayParams.Library || !ThruInstrument || track < 1 || track > 64)
        return;
    song->Track(track).SetThruInstrument(*song->PlayParams.Library, *ThruInstrument, tick);
}

void TScoreEditorBase::MoveDragList()
{
    TTapeSong* song = EditSong();
    if (!song || FInsertNote.Pitch > 127)
        return;
    // Measured from the pitch at the start of the drag, so repeated moves do not add up and
    // limiting at the range ends loses nothing. From 60 to 64 the interval is 4, and a dragged 67
    // becomes 71.
    const int interval = static_cast<int>(FInsertNote.Pitch) - static_cast<int>(FInsertNote.SourcePitch);
    // On an accordion tablature the dragged note travels by staff steps of
    // the layout's buttons; the notes of that staff follow by as many steps.
    const TPrintTrackObject* pt = FCurStaff ? FCurStaff->PrintTrack : nullptr;
    const THarmonicaLayout* layout =
        pt && pt->KeyType == StaffAccordion ? (pt->Layout ? pt->Layout.get() : pt->LayoutRef) : nullptr;
    int steps = 0;
    if (layout) {
        std::uint8_t row = FInsertNote.AltButton;
        steps = AccordionStepDistance(*layout, FInsertNote.SourcePitch, FInsertNote.Pitch, row, FInsertNote.SourceRow,
                                      FInsertNote.Push);
    }
    for (auto& n : FDragNotes) {
        RemovePreviewNote(*n, false);
        if (!n->Part)
            continue;
        // A layout exists only if pt does, so pt needs no test of its own here.
        if (layout && n->Track == pt->TrackNr) {
            // Starts again from the source key, row and bellows, for the same reason as the
            // interval: steps count from the drag's start.
            std::uint8_t key = n->SourcePitch, row = n->SourceRow;
            bool push = n->SourcePush;
            AccordionMoveBySteps(*layout, steps, key, push, row);
            n->Pitch = std::min<std::uint8_t>(key, 127);
            n->Push = push;
            n->AltButton = row;
        } else {
            n->Pitch = static_cast<std::uint8_t>(std::clamp(static_cast<int>(n->SourcePitch) + interval, 0, 127));
        }
        if (n->Pitch == FInsertNote.Pitch)
            n->Voice = FInsertNote.Voice;
        // The added 64th cancels the one PutPreviewNote takes off, so the note shows its full
        // length.
        PutPreviewNote(*n->Part, *n, false, n->Velocity, checkedAdd<std::int32_t>(n->Length, TickerRes.SixtyFourth));
    }
}

void TScoreEditorBase::RemoveDragPreviews()
{
    // The list itself stays, and so does each note's Part, so MoveDragList can bring the previews
    // back.
    for (auto& n : FDragNotes)
        RemovePreviewNote(*n, false);
}

void TScoreEditorBase::RemoveAllPreviews()
{
    // Notes are silenced and taken out but not forgotten: unlike RemoveInsertNote this keeps
    // FInsertNote.Pitch, and both lists keep their entries.
    RemovePreviewNote(FInsertNote, true);
    for (auto& n : FDragNotes)
        RemovePreviewNote(*n, true);
    for (auto& n : FStepNotes)
        RemovePreviewNote(*n, true);
}

void TScoreEditorBase::TrackInsertNote(std::int32_t x, std::int32_t y, double scale, bool shift)
{
    if (!FCurStaff || FCurStaff->StaffKind() == 11 || !FCurBar || !FCurPart) {
        RemoveInsertNote();
        FPointerPitch = -1;
        return;
    }
    // Saved first because PointerToNote overwrites Tick and may overwrite Push; the comparison
    // below needs the values of the last preview.
    const std::int32_t oldTick = FInsertNote.Tick;
    const bool oldPush = FInsertNote.Push;
    const std::uint8_t oldPitch = FInsertNote.Pitch;
    // Holding shift turns off the snapping to existing notes.
    const bool noPosition = PointerToNote(x, y, !shift, scale);
    if (noPosition) {
        FPointerPitch = -1;
        RemoveInsertNote();
        return;
    }
    const int pitch = FPointerPitch;
    int port = 0;
    // Without a pressed button the pointer's pitch and tick are still updated, but no preview is
    // placed.
    if (pitch > 127 || !FMouseDown || !soundingHeader(FCurStaff->TrackNumber, port))
        return;
    // Nothing changed, so the preview stays and the chord is not struck again on each small
    // pointer move.
    if (pitch == oldPitch && FInsertNote.Tick == oldTick && FInsertNote.Push == oldPush && FInsertNote.InPart)
        return;
    // Must run before Pitch and Track are rewritten. A move in time at the same pitch sends no
    // note-off.
    RemovePreviewNote(FInsertNote, pitch != oldPitch);
    FInsertNote.OutPort = port;
    FInsertNote.Channel = EditSong()->Track(FCurStaff->TrackNumber).Channel;
    FInsertNote.Pitch = static_cast<std::uint8_t>(pitch);
    FInsertNote.Track = FCurStaff->TrackNumber;
    if (FCurStaff->StaffKind() == StaffAccordion)
        FInsertNote.Push = FBellowsPush;
    PutPreviewNote(*FCurPart, FInsertNote, false, 100, FInsertLength);
    SoundChordAt(FInsertNote.Tick, FInsertNote.Track, pitch, FCurPart);
}

void TScoreEditorBase::NudgeInsertNote(int key, bool down)
{
    const int count = key == 16 ? 1 : key == 17 ? -1 : 0;
    // Folds key and direction into one number, 33 for key 16 pressed and 32 for it released, so a
    // repeated press from a held key is recognised and dropped.
    const std::int32_t pair = key * 2 + (down ? 1 : 0);
    if (FInsertNote.Pitch > 127 || !FInsertNote.Part || pair == FLastNudge)
        return;
    FLastNudge = pair;
    // The nudge happens on release: the press merely records its number, which lets the following
    // release through once.
    if (down || count == 0)
        return;
    TPart& part = *FInsertNote.Part;
    // The old pitch has to be removed and silenced before it changes, or its note-off would go to
    // the new key.
    RemovePreviewNote(FInsertNote, true);
    FInsertNote.Pitch = static_cast<std::uint8_t>(clampKey(std::int64_t{FInsertNote.Pitch} + count));
    PutPreviewNote(part, FInsertNote, true, FInsertNote.Velocity ? FInsertNote.Velocity : 100, FInsertLength);
    RedrawCurrentLine();
}

void TScoreEditorBase::MarkInsertedNote(std::int32_t track, TPart& part, int pitch, int /*velocity*/,
                                        std::int32_t tickInPart)
{
    const TTapeSong* song = EditSong();
    if (!song || track < 1 || track > 64)
        return;
    const TPartList& parts = song->Track(track).Parts;
    // MarkStoredNote takes the part's index, so the part is found by address; if the track does
    // not hold it, nothing is marked.
    for (int i = 0; i < parts.Count(); ++i)
        if (parts[i] == &part) {
            MarkStoredNote(track, i, checkedAdd(part.StartTick, tickInPart), pitch, false);
            return;
        }
}

// ------------------------------------------------------------------ step mode

void TScoreEditorBase::HandleStepKey(bool noteOn, std::int32_t tick, int velocity, int key)
{
    TTapeSong* song = EditSong();
    if (!song || !FStepTrack || key < 0 || key > 127)
        return;
    std::int32_t track = -1;
    for (int t = 1; t <= 64; ++t)
        if (&song->Track(t) == FStepTrack)
            track = t;
    // Both ends count as inside and the last match wins: with parts 0..1920 and 1920..3840 in that
    // order, tick 1920 selects the second.
    FStepPart = nullptr;
    for (const auto& p : FStepTrack->Parts)
        if (tick >= p->StartTick && tick <= p->EndTick)
            FStepPart = p.get();
    if (track < 0 || !FStepPart)
        return;
    bool changed = false;
    if (!noteOn) {
        // Runs backwards because erasing moves the later entries down by one.
        for (int i = static_cast<int>(FStepNotes.size()) - 1; i >= 0; --i) {
            TPlayMIDIMsgInfos& held = *FStepNotes[static_cast<std::size_t>(i)];
            if (held.Pitch != key)
                continue;
            RemovePreviewNote(held, false);
            // GrowHeldNotes sets InsertOnRelease once a key has been held longer than a 32nd; a
            // shorter touch leaves no record.
            if (held.InsertOnRelease && held.Part) {
                // Every other preview is out of its part while the record is
                // made and comes back after.
                std::vector<TPlayMIDIMsgInfos*> others;
                // Collects just the previews that really stood in a part, so the ones refused
                // earlier are not put back here.
                for (auto& n : FStepNotes)
                    if (n.get() != &held && n->InPart) {
                        RemovePreviewNote(*n, false);
                        others.push_back(n.get());
                    }
                InsertNote(held, held.Length, held.Part, FStepTrack);
                for (TPlayMIDIMsgInfos* n : others)
                    if (n->Part)
                        PutPreviewNote(*n->Part, *n, false, n->Velocity, std::max(n->Length, FInsertLength));
            }
            // Destroys the object behind held, so held must not be used after this.
            FStepNotes.erase(FStepNotes.begin() + i);
            changed = true;
        }
    } else if (std::none_of(FStepNotes.begin(), FStepNotes.end(), [&](const auto& n) { return n->Pitch == key; })) {
        // Reached for a key not yet held; a second note-on of a held key is ignored, which keeps
        // one entry per key.
        auto held = std::make_unique<TPlayMIDIMsgInfos>();
        held->Pitch = static_cast<std::uint8_t>(key);
        held->Tick = tick;
        held->Length = 0;
        held->Channel = FStepTrack->Channel;
        held->Voice = FCurVoiceLayer;
        held->Push = true;
        held->Velocity = static_cast<std::uint8_t>(std::clamp(velocity, 1, 127));
        // On an accordion tablature the velocity carries bellows and row.
        if (const TPrintTrackObject* pt = FStepPrintTrack; pt && pt->KeyType == StaffAccordion)
            if (const THarmonicaLayout* layout = pt->Layout ? pt->Layout.get() : pt->LayoutRef) {
                std::uint8_t row = 0;
                bool push = true;
                AccordionDecodeVelocity(*layout, held->Pitch, held->Velocity, row, push);
                held->Push = push;
                held->AltButton = row;
            }
        held->Track = track;
        // Length is still 0 here, so the preview is drawn with the insert length until
        // GrowHeldNotes gives it a real one.
        PutPreviewNote(*FStepPart, *held, false, held->Velocity, FInsertLength);
        FStepNotes.push_back(std::move(held));
        changed = true;
    }
    if (changed) {
        // With the last key up the bar is laid out anew; while others are held, redrawing the line
        // is enough.
        if (FStepNotes.empty())
            RelayoutBarOfTick(tick);
        else
            RedrawCurrentLine();
    }
}

void TScoreEditorBase::GrowHeldNotes(std::int32_t position)
{
    const std::int32_t shortest = TickerRes.ThirtySecond;
    for (auto& n : FStepNotes) {
        // A note whose preview was refused has no Part yet; it is tried again in the current step
        // part each time.
        TPart* part = n->Part ? n->Part : FStepPart;
        RemovePreviewNote(*n, false);
        n->Length = checkedSub(position, n->Tick);
        // Strictly longer: with a 32nd of 60 ticks, 60 does not count and 61 does. A position
        // before the note's tick gives a negative length, which is raised to the shortest below.
        n->InsertOnRelease = n->Length > shortest;
        if (!n->InsertOnRelease)
            n->Length = shortest;
        if (part)
            PutPreviewNote(*part, *n, false, n->Velocity, checkedAdd<std::int32_t>(n->Length, TickerRes.SixtyFourth));
    }
    if (!FStepNotes.empty())
        RedrawCurrentLine();
}

void TScoreEditorBase::ClearHeldNotes()
{
    // The previews must leave their parts before the list is emptied, since the entries needed to
    // find them go with it. Nothing is recorded, whatever InsertOnRelease says.
    for (auto& n : FStepNotes)
        RemovePreviewNote(*n, true);
    FStepNotes.clear();
}

void TScoreEditorBase::ResetHeldNotes()
{
    // Clears the notes first, then the pointers; HandleStepKey does nothing from here until
    // FStepTrack is set again.
    ClearHeldNotes();
    FStepTrack = nullptr;
    FStepPrintTrack = nullptr;
    FStepPart = nullptr;
}
