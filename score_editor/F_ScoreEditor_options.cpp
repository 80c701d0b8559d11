// TScoreEditorForm: the score options of the shown layout and what their
// result does to the song.
#include "score_editor/F_ScoreEditor.h"

#include <algorithm>

#include "Zor_Lib/zor_scl_2.h"
#include "editing/u_do_GlobalAction.h"
#include "editing/u_do_PartTrackAction.h"
#include "editing/u_do_ScoreAction.h"
#include "layout/u_PrintSection.h"
#include "layout/u_ScoreData.h"
#include "model/u_InstrLib.h"
#include "model/u_TrackHeader.h"
#include "options/D_ScoreOptions.h"
#include "options/u_ScoreOptionsApply.h"
#include "score_editor/K_ScoreEditor.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"

namespace {

// The track table entry's values go back into the track header they were
// read from; an entry marked for deletion deletes the track. A new sound
// rewrites the bank and program at the start of the first part when the
// library knows it; changed pan, reverb and chorus values become the
// track's start controller values through the song window. A new entry's
// track is shown in the song's own score and takes its volume from the
// volume in force at the start.
void writeTrackEntry(TUndoBasisObject& record, TTapeSong& song, const TScoreTrackEntry& e, const TInstrLib* lib,
                     TScoreEditorOwner& owner)
{
    if ((e.Condition & ntc::DeleteTrack) != 0) {
        PartTrackAction_DeleteTrack(record, song, e.TrackNr);
        return;
    }
    PartTrackAction_RecordTrackHeader(&record, song, e.TrackNr);
    TTrackHeader& t = song.Track(e.TrackNr);
    t.Name = e.Name;
    t.Channel = e.MidiChannel;
    t.Volume = e.Volume;
    if (!t.Instrument || t.Instrument->DeviceName != e.Device || t.Instrument->FamilyName != e.Family ||
        t.Instrument->InstrName != e.Instrument) {
        t.Instrument = std::make_unique<TInstrDef>(e.Device, e.Family, e.Instrument);
        TResolvedInstr sound;
        const int found = lib ? lib->ResolveInstrDef(*t.Instrument, sound) : resolve::DeviceMissing;
        if (found == resolve::Instrument || found == resolve::DrumFamily)
            PartTrackAction_SetTrackInstrument(record, song, e.TrackNr, sound);
    }
    t.Condition = e.Condition;
    t.KeyTyp = e.KeyType;
    t.Type = e.TrackType;
    // The controller numbers of the track's (new) device. A track without
    // such a controller shows 0 on the page: a 0 there is no choice.
    std::uint8_t pan = 255, reverb = 255, chorus = 255;
    ReadTrackMixerValues(t, lib, pan, reverb, chorus);
    const TMixerControllers numbers =
        GetMixerControllerNumbers(lib, t.Instrument ? t.Instrument->DeviceName : std::string());
    const struct {
        std::uint8_t Wanted, Now;
        int Controller;
    } mixer[] = {{e.Pan, pan, numbers.Pan}, {e.Reverb, reverb, numbers.Reverb}, {e.Chorus, chorus, numbers.Chorus}};
    for (const auto& m : mixer)
        if (m.Wanted <= 127 && m.Wanted != m.Now && !(m.Now == 255 && m.Wanted == 0))
            owner.AddVolumeChange(record, e.TrackNr, m.Wanted, m.Controller);
    if (e.New) {
        t.ShowInMainScore = true;
        if (lib)
            t.CurrentVolume = t.GetVolumeAt(*lib, 0);
    }
}

} // namespace

void TScoreEditorForm::ShowScoreOptions(int optionsPage, int startPage, bool reduced)
{
    TScoreEditorBase* view = ActiveView();
    TScoreData* layout = view ? view->GetScoreData() : nullptr;
    if (!m_song || !layout)
        return;
    TTapeSong& song = *m_song;
    const int layoutIndex = view->GetCurrentStaff();
    const std::string oldName = layout->PrintSection ? layout->PrintSection->Name : std::string();

    TScoreOptionsDlg dlg(this);
    dlg.InstrLibrary = m_pane ? m_pane->InstrumentLibrary() : nullptr;
    if (startPage != -1)
        dlg.SetStartTrack(startPage);
    // The score under the sequencer takes the reduced pages, whichever of
    // its commands opens them.
    dlg.LoadFromScore(&song, oldName, layout, layoutIndex, optionsPage, true, reduced || m_pane->UnderSequencer(),
                      m_viewKind == KindLine);
    if (dlg.ShowModal() != plat::mrOk)
        return;
    std::string name;
    bool tracksChanged = false;
    // The layout's options as they stand, for the record of the change.
    std::unique_ptr<TUndoScoreOptionsItem> savedOptions;
    for (int i = -1; i < song.ArrangeList.Count() && !savedOptions; ++i)
        if (song.FindScoreData(i) == layout)
            savedOptions = ScoreAction_SaveScoreOptions(song, i);
    const int code = dlg.ApplyToScore(&song, name, *layout, tracksChanged);

    if (name != oldName && layout->PrintSection) {
        layout->PrintSection->Name = name;
        if (layoutIndex >= 0 && layoutIndex < song.ArrangeList.Count())
            song.ArrangeList.Items(layoutIndex)->Name = name;
        ArrangeWahlComboBox->SetItems({name});
        ArrangeWahlComboBox->SetItemIndex(0);
        song.Modified = true;
    }
    if (layout->PrintSection)
        UpdateLayoutCommands(layout->PrintTracks().Count(), std::max(TScoreToolRecord::LayoutIndex(song), 0));
    // The layout's options, the key at the song start, the changed tracks
    // and the voices of staffs newly split: one record.
    auto record = std::make_unique<TUndoBasisObject>(parttext::TrackSettings, 0, ukind::Compound);
    record->Song = &song;
    if (code != ScoreChangeNone && savedOptions)
        record->Saved.Add(std::move(savedOptions));
    if (song.TuneList.GetFirstKey() != dlg.Data.KeyCode)
        if (auto keyRecord = GlobalAction_ChangeKeyAt(song, 0, -1, dlg.Data.KeyCode))
            while (keyRecord->Saved.Count() > 0)
                record->Saved.Add(keyRecord->Saved.Extract(0));

    if (code != ScoreChangeNone) {
        song.Modified = true;
        if (m_pageView && m_pane)
            m_pane->ClearHiddenTracks();
        RebuildViews();
    }

    for (const TVoiceAssignment& v : dlg.Voices)
        ScoreAction_RecordVoiceBelowKey(*record, song, v.TrackNr, v.Voice, v.SplitKey, v.ScorePartNo);
    if (tracksChanged)
        for (const TScoreTrackEntry& e : dlg.Tracks.Entries)
            if (e.Changed)
                writeTrackEntry(*record, song, e, dlg.InstrLibrary, *m_pane);
    if (record->Saved.Count() > 0) {
        song.Modified = true;
        ExecuteUndoable(std::move(record));
    }
}
