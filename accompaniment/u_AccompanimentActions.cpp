/*
 * Carries out the accompaniment commands on a song and hands their changes back as applied undo
 * records. Harmonise and Generate follow the same sequence: check the choice, copy the note data
 * of the parts concerned into a TAccompanimentState, let the generator functions write, then wrap
 * the copy in a record. The copy has to be taken before the first write, because it is what undo
 * puts back. The three band commands pass their arguments on to functions that build their own
 * records.
 */
#include "accompaniment/u_AccompanimentActions.h"

#include "Zor_Lib/u_global.h"
#include "accompaniment/u_BandGenerator.h"
#include "accompaniment/u_GuitarPicks.h"
#include "accompaniment/u_Harmoniser.h"
#include "accompaniment/u_SinglePartGenerator.h"
#include "accompaniment/u_do_BandAction.h"
#include "model/u_Part.h"
#include "model/u_StrCounterColl.h"
#include "model/u_TaktArt.h"
#include "model/u_TrackHeader.h"
#include "model/zor_GuitarLib.h"
#include "song/u_TapeO.h"
#include "styles/u_styles.h"

namespace {

// Wraps a state that was saved before the change. NewBandRecord returns the outer record and
// points inner at the item inside it whose Saved list takes over the state.
std::unique_ptr<TUndoBasisObject> stateRecord(int caption, std::unique_ptr<TAccompanimentState> state)
{
    TUndoBasisObject* inner = nullptr;
    auto record = NewBandRecord(caption, caption, inner);
    inner->Saved.Add(std::move(state));
    return record;
}

// The grip table of the guitar library the settings name (1443, by default
// the data folder's "GitLib.glb"); null when the file cannot be read, and the
// guitar generator then writes nothing. The one place the generator command
// loads grips.
std::unique_ptr<TGripTable> loadGuitarGrips()
{
    auto table = std::make_unique<TGripTable>();
    if (!LoadGripTable(MainSettingString(1443, UserDataFolder + "GitLib.glb"), *table))
        return nullptr; // placeholders only: nothing to play
    return table;
}

// Compares addresses only and does not look into part, so a pointer to a part that has since been
// removed from the track is turned down without being read.
bool partOfTrack(const TTapeSong& song, int track, const TPart* part)
{
    if (!part || !IsSongTrack(track))
        return false;
    for (const auto& p : song.Track(track).Parts)
        if (p.get() == part)
            return true;
    return false;
}

} // namespace

std::unique_ptr<TUndoBasisObject> TAccompanimentCommands::Harmonise(TTapeSong& song, const THarmoniseChoice& choice)
{
    if (!IsSongTrack(choice.Track) || !song.TaktArtList || choice.LastBar < choice.FirstBar)
        return nullptr;
    auto state = std::make_unique<TAccompanimentState>();
    int added = 0;
    for (const auto& part : song.Track(choice.Track).Parts) {
        // Both bar ranges are inclusive here: a part with StartTaktNr 4 and TaktNum 4 ends at bar
        // 7, so a choice of bars 7 to 9 touches it and one of 8 to 9 does not.
        const std::int32_t last = part->StartTaktNr + part->TaktNum - 1;
        if (last < choice.FirstBar || part->StartTaktNr > choice.LastBar)
            continue;
        state->SavePartEvents(choice.Track, *part);
        added += HarmonisePart(song, *part, choice.Voices, choice.Variant, choice.FirstBar, choice.LastBar);
    }
    // Without an added note the saved copies are dropped, no record is made and Modified keeps its
    // value.
    if (added == 0)
        return nullptr;
    song.Modified = true;
    return stateRecord(TextHarmonised, std::move(state));
}

// Unlike Harmonise, the bar range is half-open: ToBar is the first bar not written. A null result
// comes with a text number in message only for missing chords or a missing guitar pattern;
// otherwise message stays 0.
std::unique_ptr<TUndoBasisObject> TAccompanimentCommands::Generate(TTapeSong& song, const TGeneratorChoice& choice,
                                                                 int& message)
{
    message = 0;
    // The membership test must stay ahead of the first dereference of choice.Part below.
    if (!partOfTrack(song, choice.Track, choice.Part) || !song.TaktArtList || choice.ToBar <= choice.FromBar)
        return nullptr;
    TPart& part = *choice.Part;
    const bool drums = !choice.Guitar && choice.Style && choice.Instrument >= 0 &&
                       choice.Instrument < choice.Style->Instruments.Count() &&
                       choice.Style->Instruments[choice.Instrument]->Kind == stylekind::Drums;
    // Drum figures do not depend on harmony, so the chord test is for the other kinds only.
    // BarToTick counts bars from 1: FromBar 4 and ToBar 8 give the ticks of bars 5 and 9, the
    // latter being the end of the range.
    if (!drums) {
        const std::int32_t from = song.TaktArtList->BarToTick(choice.FromBar + 1);
        const std::int32_t to = song.TaktArtList->BarToTick(choice.ToBar + 1);
        if (song.ChordList.CountInRange(from, to) == 0) {
            message = TextNoChordsInRange;
            return nullptr;
        }
        if (choice.Guitar && !choice.GuitarStyle) {
            message = TextNoGuitarPattern;
            return nullptr;
        }
        if (!choice.Guitar && !choice.Style)
            return nullptr;
    }
    auto state = std::make_unique<TAccompanimentState>();
    state->SavePartEvents(choice.Track, part);
    if (drums) {
        GenerateDrumPart(song, part, choice.FromBar, false, *choice.Style, choice.Instrument, choice.SectionType,
                         choice.ToBar);
    } else if (choice.Guitar) {
        // A table the dialog already holds is used as it is; otherwise the
        // library is read for this run and freed after it.
        std::unique_ptr<TGripTable> loaded;
        // loaded is declared outside this test so that the table outlives the generator call that
        // uses its raw pointer.
        if (!choice.Grips) {
            loaded = loadGuitarGrips();
            if (!loaded)
                return nullptr; // no readable library: nothing is written
        }
        GenerateGuitarPart(song, part, choice.FromBar, choice.Staccato, *choice.GuitarStyle, choice.ToBar,
                           choice.Grips ? choice.Grips : loaded.get());
    } else {
        const int kind = choice.Instrument >= 0 && choice.Instrument < choice.Style->Instruments.Count()
                             ? choice.Style->Instruments[choice.Instrument]->Kind
                             : 0;
        // A fresh TGenInfo for each command, so the voicing does not continue from an earlier run.
        std::unique_ptr<TGenInfo> gen = CreateGenInfo(*choice.Style, kind, choice.Instrument);
        GenerateStylePart(song, part, choice.FromBar, false, *gen, *choice.Style, choice.Instrument,
                          choice.SectionType, choice.ToBar);
    }
    song.Modified = true;
    return stateRecord(TextPartGenerated, std::move(state));
}

// Tests the half-open tick range from to to. One unreadable chord makes the whole range fail, and
// a range without chords gives false as well.
bool TAccompanimentCommands::ChordsReadableInRange(const TTapeSong& song, std::int32_t from, std::int32_t to)
{
    bool any = false;
    for (const THarmonyChord& c : ParseChordList(song.ChordList)) {
        if (c.Tick < from || c.Tick >= to)
            continue;
        if (c.Type == NoHarmonyChord)
            return false;
        any = true;
    }
    return any;
}

std::unique_ptr<TUndoBasisObject> TAccompanimentCommands::TransposeBandChords(TTapeSong& song,
                                                                            std::int32_t semitones)
{
    return TransposeBandChordsWithUndo(song, semitones);
}

std::unique_ptr<TUndoBasisObject> TAccompanimentCommands::InsertDeleteBandBars(TTapeSong& song, int mode,
                                                                             std::int32_t first, std::int32_t count)
{
    // The leading :: is essential: without it the name would resolve to this member function,
    // which would then call itself without end.
    return ::InsertDeleteBandBars(song, mode, first, count);
}

std::unique_ptr<TUndoBasisObject> TAccompanimentCommands::PasteBandBars(TTapeSong& song, std::int32_t first,
                                                                      std::int32_t times, const TBandClip& clip)
{
    return ::PasteBandBars(song, first, times, clip);
}

void InstallAccompaniment()
{
    // The static object stays alive after this function returns, as the pointer handed over below
    // requires.
    static TAccompanimentCommands commands;
    RegisterBandUndoApplier();
    SetAccompanimentActions(&commands);
}
