// The song tools of the song window: the harmoniser, the accompaniment
// generator, the band chord transposition, the chord display by note names
// and the deletion of an extract.
// The tool dialogs ask, the installed accompaniment actions apply the edit,
// and the window pushes the one record it answers.
#include "editing/u_SongControl.h"

#include <algorithm>

#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_Strings.h"
#include "Zor_Lib/zor_checked.h"
#include "accordion/zor_Harmonica.h"
#include "editing/u_MultiRecord.h"
#include "editing/u_do_CtrlAction.h"
#include "editing/u_do_GlobalAction.h"
#include "editing/u_do_PartTrackAction.h"
#include "editing/u_do_ScoreAction.h"
#include "editing/u_UndoReplay.h"
#include "layout/u_PrintTrack.h"
#include "model/u_InstrDef.h"
#include "model/u_NotenMap.h"
#include "model/u_TaktArt.h"
#include "model/u_Tonart.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"
#include "styles/u_CASM.h"

namespace {

// Both are used as captions: the first argument of ShowInformation, with the message itself as the
// second.
constexpr int TextInfo = 12150, TextNotice = 12166;
// The generator's track already holds notes in the range.
constexpr int TextTrackHoldsNotes = 4024;
// The same number as TextNoStaffSelected below, so a changed text shows in the generator, the
// valve tool, the accordion tool and the chord display alike.
constexpr int TextNoBarsSelected = 12193;
// The harmoniser needs chord symbols; the generator produced nothing.
constexpr int TextNoChordsToHarmonise = 12188, TextNothingGenerated = 12194;
// No bar or no staff is selected.
constexpr int TextNoStaffSelected = 12193;
// Guitar grips need chord symbols to sit on.
constexpr int TextNoChordsForGrips = 12187;
// Stretching needs every track's parts to be one part from the start.
constexpr int TextStretchNeedsOnePart = 12189;
// The record of the analyser and of the grips (chord symbols as they were).
constexpr int ChordListRecordText = 13221;
// Read with a default of true in SetGuitarChords, so a missing setting counts as switched on.
constexpr int SettingGuitarGrips = 1727;
// The controller function changed nothing.
constexpr int TextFadeChangedNothing = 12198;
constexpr int LindforRecordText = 13324;
constexpr int ValveRecordText = 13323;
// The accordion tool: its layout setting, its records, and the notice of
// the push/pull generator when the range has no readable chords.
constexpr int SettingHarmonicaLayout = 1316;
// One record text for each mode of runHarmonicaTool: the label record for mode 1, the generator
// record for mode 0, the push/pull record for mode 2.
constexpr int HarmonicaLabelRecord = 13327, HarmonicaGeneratorRecord = 13328, HarmonicaPushPullRecord = 9285;
constexpr int HarmonicaChordErrorCaption = 15738, HarmonicaChordErrorText = 15739;
// What is redrawn after the opening key changes, a key change is inserted or deleted, or the whole
// song is transposed.
constexpr std::uint32_t KeyToolRedraw = redraw::All | redraw::ScoreChanged | redraw::GlobalViews | redraw::EventList;
// The chord track of the display plays on the second MIDI channel.
constexpr int LindforChordChannel = 1;

// Returns a reference to the pointer itself, so the setter can assign through it while the getter
// reads the same slot. It is null until something is installed.
TAccompanimentActions*& installedAccompaniment()
{
    static TAccompanimentActions* actions = nullptr;
    return actions;
}

} // namespace

// Keeps the bare pointer and takes no ownership: the object must live as long as it is installed.
// Passing null uninstalls it, and the methods below then do nothing or return null.
void SetAccompanimentActions(TAccompanimentActions* actions) { installedAccompaniment() = actions; }

TAccompanimentActions* AccompanimentActions() { return installedAccompaniment(); }

// Forwards to the installed actions and hands their undo record to the caller. A null result means
// that there is no record to push, which is also the answer when no actions are installed.
std::unique_ptr<TUndoBasisObject> TBandBarCommands::InsertDeleteBandBars(TTapeSong& song, int mode,
                                                                         std::int32_t firstBar, std::int32_t count)
{
    TAccompanimentActions* a = AccompanimentActions();
    return a ? a->InsertDeleteBandBars(song, mode, firstBar, count) : nullptr;
}

std::unique_ptr<TUndoBasisObject> TBandBarCommands::PasteBandBars(TTapeSong& song, std::int32_t firstBar,
                                                                  std::int32_t count, const TBandClip& clip)
{
    TAccompanimentActions* a = AccompanimentActions();
    return a ? a->PasteBandBars(song, firstBar, count, clip) : nullptr;
}

// Asks for the settings, then applies them inside runBarEdit. The missing chord symbols are
// reported before the check for installed actions, so that notice appears even where the
// harmoniser could not run.
void TSongControl::Harmonise()
{
    TAccompanimentActions* actions = AccompanimentActions();
    if (!m_song || m_playing || !m_toolDialogs)
        return;
    if (m_song->ChordList.Empty()) {
        m_host.ShowInformation(GetLangTextE(TextInfo), GetLangTextE(TextNoChordsToHarmonise));
        return;
    }
    if (!actions)
        return;
    THarmoniseChoice choice;
    if (m_toolDialogs->AskHarmonise(*m_song, choice) != 1)
        return;
    runBarEdit([&](std::unique_ptr<TUndoBasisObject>& record) {
        record = actions->Harmonise(*m_song, choice);
        // Without a record there is nothing to undo, so neither the push nor the refresh takes
        // place.
        if (!record)
            return;
        pushBarRecord(std::move(record));
        if (m_tape)
            m_tape->RefreshAll();
    });
}

// Presets the dialog from the selected bars, refuses a range where the track already has notes,
// then generates. With fromPart set, or without a notation pane, the choice goes to the dialog
// with its default values.
void TSongControl::AccompanimentGenerator(bool fromPart)
{
    TAccompanimentActions* actions = AccompanimentActions();
    if (!m_song || m_playing || !m_toolDialogs || !actions)
        return;
    TGeneratorChoice choice;
    // From the notation pane's bar menu: its selected staff's track over the
    // selected bars (the last one taken one further), in the part holding
    // the first bar.
    if (!fromPart && m_score) {
        // Bars are counted from zero here, while FindPartByBar and BarToTick count from one, hence
        // the added 1 in those calls. A negative value means that nothing is selected.
        std::int32_t first = -1, last = -1;
        int kind = 0, staff = -1;
        m_score->GetSelectedBarRange(first, last, kind, staff);
        if (first < 0 || staff < 0) {
            m_host.ShowInformation(GetLangTextE(12166), GetLangTextE(TextNoBarsSelected));
            return;
        }
        choice.Track = m_score->GetStaffTrack(staff);
        if (choice.Track < 1 || choice.Track > SongTrackCount)
            return;
        choice.FromBar = first;
        // The end is exclusive. With first = 4 and last = 7, FromBar is 4 and ToBar is 8; with a
        // last of -1 the maximum falls back to first, giving 4 and 5, a single bar.
        choice.ToBar = zor::checkedAdd(std::max(first, last), 1);
        choice.Part = m_song->Track(choice.Track).FindPartByBar(zor::checkedAdd(first, 1));
    }
    if (m_toolDialogs->AskGenerator(*m_song, fromPart, choice) != 1)
        return;
    // Notes the track already holds in the range are not written over.
    if (m_song->TaktArtList && choice.Track >= 1 && choice.Track <= SongTrackCount) {
        // Worked out after the dialog, which may have changed the choice. FromBar 4 and ToBar 8
        // give the ticks where bars 5 and 9 start, which is the whole of bars 5 to 8.
        const std::int32_t from = m_song->TaktArtList->BarToTick(zor::checkedAdd(choice.FromBar, 1));
        const std::int32_t to = m_song->TaktArtList->BarToTick(zor::checkedAdd(choice.ToBar, 1));
        for (const auto& part : m_song->Track(choice.Track).Parts)
            if (!part->IsRangeEmpty(from, to, false)) {
                // The first part with content in the range ends the command, before anything has
                // been edited.
                m_host.ShowInformation(GetLangTextE(TextNotice), GetLangTextE(TextTrackHoldsNotes));
                return;
            }
    }
    // Filled by Generate with the number of a notice; zero means that it has nothing to report. It
    // is declared outside the lambda because it is shown after runBarEdit has returned.
    int message = 0;
    bool empty = false; // the generator ran and wrote nothing
    runBarEdit([&](std::unique_ptr<TUndoBasisObject>& record) {
        record = actions->Generate(*m_song, choice, message);
        // A record that saved nothing counts as no result as well, so no empty step reaches the
        // undo list.
        empty = !record || record->Saved.Empty();
        if (empty)
            return;
        pushBarRecord(std::move(record));
        if (m_tape)
            m_tape->RefreshAll();
    });
    // A run stopped with its own notice (no chords, no pattern) says no more.
    if (message != 0)
        m_host.ShowInformation(GetLangTextE(TextNotice), GetLangTextE(message));
    else if (empty)
        m_host.ShowInformation(GetLangTextE(TextInfo), GetLangTextE(TextNothingGenerated));
}

// Writes valve fingerings as lyric texts below a track: the old texts in the range go first, then
// the new ones are written, and both end up in one compound record together with the staff's print
// settings.
void TSongControl::ValveGenerator(bool embedded)
{
    if (!m_song || m_playing || !m_toolDialogs)
        return;
    TTapeSong& song = *m_song;
    const TToolStaff target = SelectedToolStaff(embedded);
    // SelectedToolStaff sets PrintTracks only for a valid bar range and an existing staff, so this
    // one test covers a missing pane, range and staff.
    if (!target.PrintTracks) {
        m_host.ShowInformation(GetLangTextE(TextNotice), GetLangTextE(TextNoStaffSelected));
        return;
    }
    const int layoutIndex = target.LayoutIndex;
    const TScoreData& score = *target.Score;
    // Changeable copies of the selected range: they go to the dialog and everything below works
    // from them, not from target.
    std::int32_t firstBar = target.FirstBar, lastBar = target.LastBar;
    TVentilToolScore view;
    for (int i = 0; i < target.PrintTracks->Count(); ++i)
        view.Tracks.emplace_back((*target.PrintTracks)[i]->TrackNr, score.GetPrintTrackName(i));
    view.StartBar = score.Fields.GetStartBar();
    view.EndBar = score.Fields.GetEndBar();
    // May be null. The dialog then gets an empty list of names, and the null is passed on to
    // PartTrackAction_WriteValveTexts.
    const TZorList<TVentilMap>* tables = m_toolDialogs->ValveTables();
    std::vector<std::string> names;
    if (tables)
        for (const auto& t : *tables)
            names.push_back(t->Name);
    TVentilChoice choice;
    if (m_toolDialogs->AskValveFingering(view, names, target.Staff, score.GetPrintTrackName(target.Staff), choice,
                                         firstBar, lastBar) != 1)
        return;
    auto record = std::make_unique<TUndoBasisObject>(ValveRecordText, 0, ukind::Compound);
    // A positive line number clears just that lyric line of the chosen track. Otherwise the
    // deletion works on a tick range of the song and is given no track.
    if (choice.TargetLine > 0) {
        // Mind the order of the arguments: the last bar comes before the first. The same holds for
        // the valve texts and the note map.
        PartTrackAction_DeletePartLyrics(*record, song, choice.Track, lastBar + 1, firstBar + 1, choice.TargetLine);
    } else {
        // The range is inclusive. Zero-based bars 2 to 3 run from the start of bar 3 to one tick
        // before the start of bar 5, so the last tick of bar 4 still belongs to it.
        const std::int32_t from = song.TaktArtList->BarToTick(firstBar + 1);
        const std::int32_t to = song.TaktArtList->BarToTick(lastBar + 2) - 1;
        if (auto item = GlobalAction_DeleteLyricsRange(song, from, to))
            record->Saved.Add(std::move(item));
    }
    // The staff's print settings switch to show the texts: saved with them.
    const int printIndex = score.FindPrintTrack(choice.Track);
    // Must come before the texts are written, since writing them changes these settings and a
    // later snapshot would hold the new values.
    auto saved = ScoreAction_SavePrintTrack(song, layoutIndex, printIndex);
    // Marks the place between the deletions and the new texts. With one deletion saved it is 1, so
    // the staff settings go in at index 1 and the text entries move up behind them.
    const int before = record->Saved.Count();
    PartTrackAction_WriteValveTexts(*record, song, choice.Track, lastBar + 1, firstBar + 1, choice.Kind,
                                    choice.TargetLine, layoutIndex, tables);
    if (!record->Saved.Empty() && saved)
        record->Saved.Insert(before, std::move(saved));
    // Nothing was deleted or written, so the song is not marked as modified and gets no undo step.
    if (record->Saved.Empty())
        return;
    PushToolRecord(std::move(record), redraw::ScoreChanged | redraw::EventList | redraw::GlobalViews);
}

// Every kind other than 1 becomes mode 0, so the push/pull mode cannot be reached from here by
// passing a 2.
void TSongControl::HarmonicaTool(int kind) { runHarmonicaTool(kind == 1 ? 1 : 0); }

void TSongControl::HarmonicaPushPullGenerator() { runHarmonicaTool(2); }

// Mode 0 generates chord and bass notes, mode 1 writes text labels, and mode 2 gives the staff a
// layout and its sound without writing notes. All three share the staff selection, the dialog and
// the bar range.
void TSongControl::runHarmonicaTool(int mode)
{
    if (!m_song || m_playing || !m_toolDialogs)
        return;
    TTapeSong& song = *m_song;
    // The notation pane's score, or the score under the sequencer (not for
    // the push/pull generator).
    const bool fromTape = !m_score;
    const TToolStaff target = SelectedToolStaff(mode != 2);
    TPrintTrackObject* printTrack = target.PrintTracks ? target.Score->PrintTracks().GetAt(target.Staff) : nullptr;
    if (!printTrack || !IsSongTrack(printTrack->TrackNr)) {
        m_host.ShowInformation(GetLangTextE(TextNotice), GetLangTextE(TextNoStaffSelected));
        return;
    }
    const int layoutIndex = target.LayoutIndex;
    const TScoreData& score = *target.Score;
    std::int32_t firstBar = target.FirstBar, lastBar = target.LastBar;
    const int songTrack = printTrack->TrackNr;
    // Stays empty for mode 1, where the dialog is given a null pointer instead. Its functions hold
    // a reference to the song, so they must not be called once this method has returned.
    THarmonicaToolSong view;
    if (mode != 1) {
        // The chord and bass tracks from the score track on; the range from
        // the start of its first bar to the start of the bar after it.
        view.RangeOccupied = [&song, songTrack](const THarmonicaLayout& l, std::int32_t first, std::int32_t last) {
            const std::int32_t from = song.TaktArtList->BarToTick(first + 1);
            const std::int32_t to = song.TaktArtList->BarToTick(last + 2) - 1;
            int number = 0;
            const TTrackHeader* chords = song.FindTrackByChannel(songTrack, l.Chordchannel, number);
            const TTrackHeader* bass = song.FindTrackByChannel(songTrack, l.Basschannel, number);
            return (chords && !chords->HasEventAt(from, to)) || (bass && !bass->HasEventAt(from, to));
        };
        // Takes a zero-based bar and returns its time signature value, or 0 when GetBarStart finds
        // no such bar.
        view.MeterAt = [&song](std::int32_t bar) {
            std::uint16_t style = 0;
            std::int32_t tick = 0;
            return song.TaktArtList->GetBarStart(bar + 1, style, tick) ? style : std::uint16_t{0};
        };
    }
    const THarmonicaToolScore printed{score.Fields.GetStartBar(), score.Fields.GetEndBar()};
    // The staff's own layout takes precedence. A MapIndex of 0 counts as none, and the layout
    // chosen last, from the settings, is offered instead.
    const int preselected =
        printTrack->MapIndex != 0 ? printTrack->MapIndex : MainSettingInt(SettingHarmonicaLayout, 0);
    // Stays -1 unless the dialog sets a layout; modes 0 and 1 then skip the edit and just redraw.
    int chosen = -1;
    if (m_toolDialogs->AskHarmonicaTool(mode, mode != 1 ? &view : nullptr, songTrack, printed, target.Staff,
                                        score.GetPrintTrackName(target.Staff), preselected, chosen, firstBar,
                                        lastBar) != 1)
        return;
    // Null without a library or when GetLayout has none for this index. Mode 2 needs the layout
    // itself and stops on null; the other modes pass on just the index.
    const THarmonicaLayout* layout = HarmonicaLibrary ? HarmonicaLibrary->GetLayout(chosen) : nullptr;
    const std::int32_t firstTick = song.TaktArtList->BarToTick(firstBar + 1);
    // This is the start of the bar after the range, so it is exclusive. Zero-based bars 0 to 3
    // give the starts of bars 1 and 5; calls that need an inclusive end take endTick - 1.
    const std::int32_t endTick = song.TaktArtList->BarToTick(lastBar + 2);
    const std::uint32_t flags = redraw::ScoreChanged | redraw::EventList | redraw::GlobalViews;
    if (mode == 2) {
        if (!layout)
            return;
        SetMainSettingInt(SettingHarmonicaLayout, chosen);
        // The staff takes the layout and the track its treble sound, both
        // saved first so that the change is one undoable edit.
        if (printTrack->KeyType != StaffAccordion && printTrack->MapIndex != chosen) {
            auto record = std::make_unique<TUndoBasisObject>(HarmonicaPushPullRecord, 0, ukind::Compound);
            // The header has to be recorded before its instrument is replaced below, or undo would
            // bring back the new sound.
            PartTrackAction_RecordTrackHeader(record.get(), song, songTrack);
            if (auto saved = ScoreAction_SavePrintTrack(song, layoutIndex, target.Staff))
                record->Saved.Add(std::move(saved));
            TTrackHeader& header = song.Track(songTrack);
            header.Instrument =
                std::make_unique<TInstrDef>(layout->DeviceName[0], layout->FamilyName[0], layout->InstrName[0]);
            printTrack->SetAccordionLayout(*layout, layout);
            printTrack->MapIndex = chosen;
            PushToolRecord(std::move(record), flags);
        } else {
            // An accordion staff, or one that already has this layout, is left as it is: the song
            // is marked and redrawn, but no undo record is made.
            song.Modified = true;
            RefreshAfterSongTool(flags);
        }
        // The chords are checked after the layout has been set, so the notice does not take the
        // edit back. Without installed actions the check is skipped.
        TAccompanimentActions* actions = AccompanimentActions();
        if (actions && !actions->ChordsReadableInRange(song, firstTick, endTick))
            m_host.ShowInformation(GetLangTextE(HarmonicaChordErrorCaption), GetLangTextE(HarmonicaChordErrorText));
        return;
    }
    if (chosen != -1) {
        // The staff's layout is part of the edit: saved with the record.
        auto savedStaff = ScoreAction_SavePrintTrack(song, layoutIndex, target.Staff);
        printTrack->MapIndex = chosen;
        SetMainSettingInt(SettingHarmonicaLayout, chosen);
        // The score under the sequencer is addressed as layout 0, the notation pane's score by its
        // own index.
        const std::int32_t scorePart = fromTape ? 0 : layoutIndex;
        std::unique_ptr<TUndoBasisObject> record;
        if (mode == 1) {
            record = std::make_unique<TUndoBasisObject>(HarmonicaLabelRecord, 0, ukind::Compound);
            // The old texts leave the range before the three label passes add theirs; the other
            // way round the deletion would remove the new labels too.
            if (auto item = GlobalAction_DeleteLyricsRange(song, firstTick, endTick - 1))
                record->Saved.Add(std::move(item));
            AddChordTextsByBar(*record, song, scorePart, firstTick, endTick - 1, chosen);
            AddBassTextsByBar(*record, song, scorePart, firstTick, endTick - 1, chosen);
            AddAccordionTextsByBar(*record, song, scorePart, firstTick, endTick - 1, chosen);
        } else {
            record = std::make_unique<TUndoBasisObject>(HarmonicaGeneratorRecord, 0, ukind::Compound);
            // Gets the range twice, as ticks with an inclusive end and as one-based bars with an
            // exclusive end: zero-based bars 0 to 3 are passed as bars 1 and 5.
            GenerateChordBass(*record, song, scorePart, firstTick, endTick - 1, firstBar + 1, lastBar + 2, chosen,
                              songTrack);
        }
        if (!record->Saved.Empty()) {
            // The staff snapshot goes to the front, ahead of the deleted and added entries.
            if (savedStaff)
                record->Saved.Insert(0, std::move(savedStaff));
            // Mode 0 adds notes to other tracks as well, so it asks for a full redraw on top of
            // the usual flags.
            PushToolRecord(std::move(record), mode == 0 ? flags | redraw::All : flags);
            return;
        }
    }
    RefreshAfterSongTool(flags);
}

// Edits the song's channel tables through a copy. It makes no undo record and does not ask whether
// the song is playing.
void TSongControl::EditStyleChannels()
{
    if (!m_song || !m_toolDialogs)
        return;
    // The editor works on a deep copy; OK puts the copy in place of the
    // song's tables, anything else leaves the song as it was.
    std::unique_ptr<TCASM_CtabList> copy = TCASM_CtabList::CreateCopy(m_song->CtabList.get());
    if (m_toolDialogs->EditStyleChannels(copy.get()) != 1)
        return;
    // The old list is replaced here, so pointers into the former CtabList must not be kept across
    // this call.
    m_song->CtabList = std::move(copy);
    m_song->Modified = true;
}

// Collects the lines that the player dialog returns and hands them to TakeStylePlayerLines when it
// ends with 1; after any other result they are dropped.
void TSongControl::StylePlayer()
{
    if (!m_song || !m_toolDialogs)
        return;
    std::vector<std::string> lines;
    if (m_toolDialogs->RunStylePlayer(*m_song, lines) == 1)
        TakeStylePlayerLines(lines);
}

// Changes the band's chords and leaves the notes to GlobalTranspose, so refreshing the band editor
// is enough. It checks its own preconditions because it can be called without a dialog before it.
void TSongControl::TransposeBandChords(std::int32_t semitones)
{
    TAccompanimentActions* actions = AccompanimentActions();
    if (!m_song || m_playing || !actions)
        return;
    runBarEdit([&](std::unique_ptr<TUndoBasisObject>& record) {
        record = actions->TransposeBandChords(*m_song, semitones);
        if (!record)
            return;
        pushBarRecord(std::move(record));
        if (m_tape)
            m_tape->RefreshBandEditor();
    });
}

namespace {

// The bar of the play position and its start tick.
std::pair<std::int32_t, std::int32_t> playerBar(const TTapeSong& song, std::int32_t position)
{
    // A negative position is treated as tick 0, and the returned bar is never below 1. The song
    // must have a TaktArtList; both callers check that first.
    std::int32_t bar = 1, start = 0;
    song.TaktArtList->TickToBar(std::max(0, position), bar, start);
    return {std::max(bar, 1), start};
}

} // namespace

// The last step of a tool whose edit is already done. It takes over the record, which must not be
// null, and refreshes last, when the song is marked and the undo step is in place.
void TSongControl::PushToolRecord(std::unique_ptr<TUndoBasisObject> record, std::uint32_t flags)
{
    m_song->Modified = true;
    AddUndoRecord(m_song, std::move(record));
    RefreshAfterSongTool(flags);
}

// Runs the analyser and, where needed, switches on the chord symbols, all in one undo record.
void TSongControl::AnalyseSong()
{
    if (!m_song || m_playing || !m_toolDialogs)
        return;
    TTapeSong& song = *m_song;
    // Filled by the callback that the analyser is given. It stays null if the callback is not
    // called, and it is pushed below whatever result the dialog returns.
    std::unique_ptr<TUndoBasisObject> record;
    // Every run is undoable: the chord list (also an empty one) and the
    // opening key are saved before the analysis replaces them.
    const int result = m_toolDialogs->RunAnalyser(
        song, [&record, &song] { record = GlobalAction_SaveChordListAndKey(song, ChordListRecordText); });
    // OK with a layout none of whose staves shows chord symbols: the first
    // staff shows them from now on, as part of the same record.
    bool chordsOn = false;
    const int layoutIndex = m_score ? m_score->GetCurrentLayoutIndex() : 0;
    TPrintTrackList* staves = ScoreAction_PrintTracks(ScoreAction_Layout(song, layoutIndex));
    if (result == 1 && staves && staves->Count() > 0
        && std::none_of(staves->begin(), staves->end(), [](const auto& p) { return p->Chords; })) {
        if (auto saved = ScoreAction_SavePrintTrack(song, layoutIndex, 0)) {
            // Switching on the symbols needs a record even when the analyser saved nothing.
            if (!record)
                record = std::make_unique<TUndoBasisObject>(ChordListRecordText, 0, ukind::Compound);
            record->Saved.Add(std::move(saved));
            (*staves)[0]->Chords = true;
            chordsOn = true;
        }
    }
    if (record)
        PushToolRecord(std::move(record),
                       redraw::ScoreChanged | redraw::EventList | redraw::GlobalViews | redraw::BandEditor);
    UpdateToolMenuCaptions();
    if (chordsOn && m_score)
        m_score->RedrawViews();
}

// Changes the opening key. The answer starts out as the current key, so confirming the dialog
// without a new choice changes nothing.
void TSongControl::ChangeKey()
{
    if (!m_song || m_playing || !m_toolDialogs)
        return;
    const std::uint8_t key = m_song->TuneList.GetFirstKey();
    std::uint8_t chosen = key;
    if (m_toolDialogs->AskOpeningKey(*m_song, key, chosen) != 1 || chosen == key)
        return;
    if (auto record = GlobalAction_ChangeKeyAt(*m_song, 1, -1, chosen))
        PushToolRecord(std::move(record), KeyToolRedraw);
}

// Sets a key change at the start of the bar that holds the play position. Choosing the key already
// in force there works the other way and removes a key change.
void TSongControl::InsertKey()
{
    if (!m_song || m_playing || !m_toolDialogs || !m_song->TaktArtList)
        return;
    TTapeSong& song = *m_song;
    const auto [bar, barStart] = playerBar(song, GetCurrentPosition());
    const std::uint8_t key = KeyAtBar(song.TuneList, bar);
    std::uint8_t chosen = key;
    if (m_toolDialogs->AskKeyChange(key, bar, chosen) != 1)
        return;
    const TTonartObj entry(bar, barStart, chosen);
    std::unique_ptr<TUndoBasisObject> record;
    if (chosen == key) {
        // The key already in force: a key change at a later bar goes again.
        const TTonartObj* found = song.TuneList.FindAtBar(bar);
        // Bar 1 and the first entry of the list are left out because the song must keep its
        // opening key. Mode 2 removes the entry, mode 1 in the other branch inserts it.
        if (bar != 1 && found && found != song.TuneList.First())
            record = GlobalAction_EditKey(song, 2, entry, chosen, barStart, bar);
    } else {
        record = GlobalAction_EditKey(song, 1, entry, chosen, barStart, bar);
    }
    if (record)
        PushToolRecord(std::move(record), KeyToolRedraw);
}

// Removes the key change found for the play position after showing the keys on both sides of it.
// The first entry is the opening key and cannot be deleted.
void TSongControl::DeleteKey()
{
    if (!m_song || m_playing || !m_toolDialogs || !m_song->TaktArtList)
        return;
    TTapeSong& song = *m_song;
    const std::int32_t bar = playerBar(song, GetCurrentPosition()).first;
    const TTonartObj* found = song.TuneList.FindAtBar(bar);
    if (!found || found == song.TuneList.First())
        return;
    // A copy of the values, because the edit takes the entry out of the list that found points
    // into. Bar and tick come from the entry, not from the play position.
    const TTonartObj entry(found->BarNr, found->Tick, found->Tonart);
    // The key that will hold again after the deletion: for an entry at bar 9 it is the key at bar
    // 8. Below bar 2 there is no earlier bar to ask, so the opening key is used.
    const std::uint8_t before = entry.BarNr < 2 ? song.TuneList.GetFirstKey() : KeyAtBar(song.TuneList, entry.BarNr - 1);
    if (m_toolDialogs->ConfirmKeyChange(before, entry.Tonart, entry.BarNr) != 1)
        return;
    if (auto record = GlobalAction_EditKey(song, 2, entry, entry.Tonart, entry.Tick, entry.BarNr))
        PushToolRecord(std::move(record), KeyToolRedraw);
}

// Asks what to transpose and by how much; zero semitones ends the command.
void TSongControl::GlobalTranspose()
{
    if (!m_song || m_playing || !m_toolDialogs)
        return;
    // In the band view the song, the band's chords or nothing.
    bool global = false, band = false;
    AskTransposeScope(global, band);
    if (!global && !band)
        return;
    std::int32_t semitones = 0;
    bool chords = false;
    if (m_toolDialogs->AskTranspose(m_song->TuneList.GetFirstKey(), semitones, chords) != 1 || semitones == 0)
        return;
    if (global)
        if (auto record = GlobalAction_TransposeSong(*m_song, semitones, chords))
            PushToolRecord(std::move(record), KeyToolRedraw);
    // With both scopes chosen the song and the band's chords are two separate edits, each pushing
    // its own undo record.
    if (band)
        TransposeBandChords(semitones);
}

void TSongControl::ChangeResolution()
{
    if (!m_song || m_playing || !m_toolDialogs)
        return;
    // The dialog carries out the change itself and returns true when it did, so the steps below
    // are purely follow-up.
    if (!m_toolDialogs->AskResolution(*m_song))
        return;
    // Every stored time moved: the records of the old resolution no longer
    // fit the song.
    m_song->Modified = true;
    if (m_song->Undo)
        m_song->Undo->Clear();
    // Called after the list has been cleared, so that the menu no longer offers the dropped steps.
    UpdateUndoMenu();
    // The sequencer's zoom follows the new resolution; the scores insert
    // eighth notes (under the sequencer) and quarter notes (notation pane).
    if (m_tape) {
        m_tape->SetZoom(ZoomScaleX(m_song->ppQTickerRes, false));
        m_tape->ScoreSelectDefaultNoteValue();
    }
    if (m_score)
        m_score->SelectDefaultNoteValue();
    RefreshAfterSongTool(redraw::All | redraw::Rulers | redraw::SongRange | redraw::EventList | redraw::GlobalViews
                         | redraw::ScoreChanged);
}

void TSongControl::SetGuitarChords()
{
    if (!m_song || m_playing || !m_toolDialogs)
        return;
    if (m_song->ChordList.Count() == 0) {
        m_host.ShowInformation(GetLangTextE(TextInfo), GetLangTextE(TextNoChordsForGrips));
        return;
    }
    if (m_toolDialogs->AskGuitarChords() != 1)
        return;
    // Saved before the grips are added, as they change the chord list. If AddGripsToChords fails,
    // the record is simply dropped.
    auto record = GlobalAction_SaveChordListAndKey(*m_song, ChordListRecordText);
    if (!m_song->AddGripsToChords(MainSettingBool(SettingGuitarGrips, true)))
        return; // no readable library: nothing changed
    PushToolRecord(std::move(record), redraw::ScoreChanged | redraw::EventList | redraw::GlobalViews);
}

// Moves the song from one length to another through all tracks. It needs the sequencer window and
// refreshes it directly instead of going through PushToolRecord.
void TSongControl::Stretch()
{
    if (!m_song || m_playing || !m_toolDialogs || !m_tape || !m_song->TaktArtList)
        return;
    TTapeSong& song = *m_song;
    for (int n = 1; n <= SongTrackCount; ++n) {
        const TPartList& parts = song.Track(n).Parts;
        // Empty tracks pass. A track with content must have exactly one part, starting at tick 0;
        // a single part starting later is refused too.
        if (!parts.Empty() && (parts.Count() != 1 || parts[0]->StartTick != 0)) {
            m_host.ShowInformation(GetLangTextE(TextNotice), GetLangTextE(TextStretchNeedsOnePart));
            return;
        }
    }
    // The play position as text serves as the starting value for both fields of the dialog.
    const std::string position = song.TaktArtList->FormatTick(GetCurrentPosition());
    std::int32_t from = 1, to = 1;
    if (m_toolDialogs->AskStretch(position, position, from, to) != 1 || from == to)
        return;
    auto record = PartTrackAction_SetAllTrackRanges(song, from, to);
    if (!record)
        return;
    AddUndoRecord(m_song, std::move(record));
    if (m_tape) {
        m_tape->RefreshAfterBarEdit();
        m_tape->RebuildEventList();
        m_tape->ScoreChanged();
    }
}

// Can also be opened while the song plays. A result of 1 means that the sequencer has to be
// redrawn.
void TSongControl::MidiAnalyser()
{
    if (!m_song || !m_toolDialogs)
        return;
    if (m_toolDialogs->ShowMidiAnalyser(*m_song) == 1 && m_tape)
        m_tape->RefreshAll();
}

void TSongControl::GlobalFadeOut()
{
    if (!m_song || m_playing || !m_toolDialogs || !m_tape)
        return;
    const std::int32_t from = m_tape->LoopStart(), to = m_tape->LoopEnd();
    // The fade needs a loop range in the sequencer: a start of 0 is valid, a negative start or an
    // end of 0 is not.
    if (from < 0 || to <= 0)
        return;
    std::vector<std::unique_ptr<TTrackCtrlRequests>> lists;
    if (m_toolDialogs->AskFadeOut(*m_song, from, to, lists) != 1)
        return;
    std::unique_ptr<TUndoBasisObject> record;
    // With no requests the record stays null and ends in the same notice as a function that
    // changed nothing.
    if (!lists.empty())
        record = BuildCtrlFunctionUndo(*m_song, lists);
    if (!record) {
        m_host.ShowInformation(GetLangTextE(TextInfo), GetLangTextE(TextFadeChangedNothing));
        return;
    }
    PushToolRecord(std::move(record), redraw::All | redraw::EventList);
}

// Kind 1 switches off the voice split item, while deletable controls both the host's extract menus
// and the delete item.
void TSongControl::UpdateLayoutMenus(int kind, bool deletable)
{
    m_host.EnableExtractMenus(kind, deletable);
    m_host.SetItemEnabled("StimmenSplitMenu", kind != 1);
    m_host.SetItemEnabled("LayoutDelete", deletable);
}

void TSongControl::DeleteScoreExtract()
{
    if (!m_song || !m_score)
        return;
    // Index 0 is the main layout, so extracts run from 1 to Count() - 1.
    const int index = GetLayoutIndex();
    if (index <= 0 || index >= m_song->ArrangeList.Count())
        return; // never the main layout
    // The texts are loaded on first use and must be there before the question is built from them.
    if (!m_menuTextsLoaded)
        LoadTexts();
    const std::string question = InsertAtMarker(m_menuTexts.ExtractQuestion, m_song->ArrangeList[index]->Name);
    if (m_host.AskYesNoAtCursor(m_menuTexts.ExtractCaption, question) != 1)
        return;
    // The pane goes to the previous layout; one that could not go (while
    // the song plays or the pane prints) keeps its layout undeleted.
    m_host.BuildScoreMenu(m_song);
    // The menu was rebuilt just before so that its items match the layouts: to delete layout 3,
    // item 2 is clicked. An index of at least 1 guarantees a previous item.
    m_host.ClickScoreMenuItem(index - 1);
    if (GetLayoutIndex() == index)
        return;
    std::unique_ptr<TUndoBasisObject> record = ScoreAction_DeleteScoreLayout(*m_song, index);
    if (!record)
        return;
    AddUndoRecord(m_song, std::move(record));
    // Built a second time because the deleted layout must leave the menu and the later ones move
    // up by one.
    m_host.BuildScoreMenu(m_song);
    m_song->Modified = true;
}

// Finds the staff and bars a tool works on, from the notation pane or, if embedded is set and
// there is none, from the sequencer's score while that is the active pane. Callers must test
// PrintTracks before using Score, the bars or the staff.
TToolStaff TSongControl::SelectedToolStaff(bool embedded) const
{
    TToolStaff t;
    TScorePane* pane = m_score.get();
    if (!pane && embedded && m_tape && m_tape->GetActivePane() == panecode::EmbeddedScore)
        pane = m_tape->EmbeddedScore();
    if (!pane || !m_song)
        return t;
    t.LayoutIndex = pane->GetCurrentLayoutIndex();
    t.Score = ScoreAction_Layout(*m_song, t.LayoutIndex);
    int kind = 0;
    pane->GetSelectedBarRange(t.FirstBar, t.LastBar, kind, t.Staff);
    const TPrintTrackList* printTracks = ScoreAction_PrintTracks(t.Score);
    if (t.FirstBar >= 0 && printTracks && printTracks->GetAt(t.Staff))
        t.PrintTracks = printTracks;
    // A selection without its own end becomes one bar: FirstBar 4 with LastBar -1 gives 4 to 4.
    t.LastBar = std::max(t.LastBar, t.FirstBar);
    return t;
}

// Writes a display of the chord track below the selected staff's track by means of the note map.
// The print settings and the lyric font are saved first and compared afterwards to see whether
// they changed.
void TSongControl::PrepareLindforChords()
{
    if (!m_song || m_playing)
        return;
    TTapeSong& song = *m_song;
    const TToolStaff target = SelectedToolStaff(true);
    const TPrintTrackObject* printTrack = target.PrintTracks ? target.PrintTracks->GetAt(target.Staff) : nullptr;
    if (!printTrack || !IsSongTrack(printTrack->TrackNr)) {
        m_host.ShowInformation(GetLangTextE(TextNotice), GetLangTextE(TextNoStaffSelected));
        return;
    }
    const int layoutIndex = target.LayoutIndex;
    TScoreData* score = target.Score;
    const std::int32_t firstBar = target.FirstBar, lastBar = target.LastBar;
    // The track whose notes are mapped. A result below 1 means that no track uses this channel,
    // and the method ends before it changes anything.
    const int reference = song.FirstTrackOnChannel(LindforChordChannel);
    if (reference < 1)
        return;
    const int track = printTrack->TrackNr;
    auto record = std::make_unique<TUndoBasisObject>(LindforRecordText, 0, ukind::Compound);
    // The staff's print settings and the layout's first lyric font switch to
    // the map: both saved with the record.
    const int printIndex = score->FindPrintTrack(track);
    auto savedStaff = ScoreAction_SavePrintTrack(song, layoutIndex, printIndex);
    // Points to the live staff, while savedStaff holds its former state; the comparison after the
    // mapping relies on that difference.
    const TPrintTrackObject* mapped = target.PrintTracks->GetAt(printIndex);
    if (!savedStaff || !mapped)
        return;
    auto savedFonts = ScoreAction_SaveLyricFont(song, layoutIndex);
    PartTrackAction_DeletePartLyrics(*record, song, track, lastBar + 1, firstBar + 1, 1);
    // Counts the deletions alone, so a larger count later shows that the mapping itself added
    // entries.
    const int before = record->Saved.Count();
    PartTrackAction_ApplyNoteMap(*record, song, layoutIndex, lastBar + 1, firstBar + 1, reference, track);
    // True when the mapping switched the staff's display or map, or the first lyric font. These
    // can change even when no text entry was added, and the snapshots are then still needed for
    // undo.
    const bool shown = mapped->Lindfor != savedStaff->Other->Lindfor || mapped->MapIndex != savedStaff->Other->MapIndex
                       || (savedFonts && savedFonts->Other != score->PrintSection->SLFontNameArray[0]);
    if (shown || record->Saved.Count() > before) {
        if (savedFonts)
            record->Saved.Insert(before, std::move(savedFonts));
        // Inserted at the same index after the fonts, so the staff ends up ahead of them. With one
        // deletion the order is deletion 0, staff 1, fonts 2, then the entries of the mapping.
        record->Saved.Insert(before, std::move(savedStaff));
    }
    if (record->Saved.Empty())
        return;
    PushToolRecord(std::move(record), redraw::ScoreChanged | redraw::EventList | redraw::All);
}
