// TScoreEditorForm: the score options of the shown layout and what their
// result does to the song.
#include "score_editor/F_ScoreEditor.h"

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
// read from; an entry marked for deletion deletes the track. A changed
// sound found in the library writes its bank and program at the start of
// the track's first part; pan, reverb and chorus that differ from the
// track's become start values through the song window. A new entry's
// track is shown in the song's own score and takes its volume from the
// volume in force at the start.
void writeTrackEntry(TUndoBasisObject& record, TTapeSong& song, const TScoreTrackEntry& e, const TInstrLib* lib,
                     TScoreEditorOwner* pane)
{
    if ((e.Condition & ntc::DeleteTrack) != 0) {
        PartTrackAction_DeleteTrack(record, song, e.TrackNr);
        return;
    }
    PartTrackAction_RecordTrackHeader(&record, song, e.TrackNr);
    TTrackHeader& t = song.Track(e.TrackNr);
    std::uint8_t pan = 255, reverb = 255, chorus = 255;
    ReadTrackMixerValues(t, lib, pan, reverb, chorus);
    t.Name = e.Name;
    t.Channel = e.MidiChannel;
    t.Volume = e.Volume;
    const bool sound = !t.Instrument || t.Instrument->DeviceName != e.Device || t.Instrument->FamilyName != e.Family ||
                       t.Instrument->InstrName != e.Instrument;
    if (sound)
        t.Instrument = std::make_unique<TInstrDef>(e.Device, e.Family, e.Instrument);
    t.Condition = e.Condition;
    t.KeyTyp = e.KeyType;
    t.Type = e.TrackType;
    if (sound && lib) {
        TResolvedInstr resolved;
        if (lib->ResolveInstrDef(*t.Instrument, resolved) < resolve::DeviceMissing)
            PartTrackAction_SetTrackInstrument(record, song, e.TrackNr, resolved);
    }
    if (pane) {
        const TMixerControllers numbers = GetMixerControllerNumbers(lib, e.Device);
        const struct {
            std::uint8_t Row, Track;
            int Controller;
        } mixer[] = {{e.Pan, pan, numbers.Pan}, {e.Reverb, reverb, numbers.Reverb}, {e.Chorus, chorus, numbers.Chorus}};
        for (const auto& m : mixer)
            if (m.Row != 255 && m.Row != m.Track)
                pane->AddVolumeChange(record, e.TrackNr, m.Row, m.Controller);
    }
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
    dlg.LoadFromScore(&song, oldName, layout, layoutIndex, optionsPage, true, reduced, m_viewKind == KindLine);
    if (dlg.ShowModal() != plat::mrOk)
        return;
    std::string name;
    bool tracksChanged = false;
    const int code = dlg.ApplyToScore(&song, name, *layout, tracksChanged);

    if (name != oldName && layout->PrintSection) {
        layout->PrintSection->Name = name;
        if (layoutIndex >= 0 && layoutIndex < song.ArrangeList.Count())
            song.ArrangeList.Items(layoutIndex)->Name = name;
        ArrangeWahlComboBox->SetItems({name});
        ArrangeWahlComboBox->SetItemIndex(0);
        song.Modified = true;
    }
    // The key at the song start, as its own record.
    if (song.TuneList.GetFirstKey() != dlg.Data.KeyCode)
        if (auto record = GlobalAction_ChangeKeyAt(song, 0, -1, dlg.Data.KeyCode))
            ExecuteUndoable(std::move(record));

    if (code != ScoreChangeNone) {
        song.Modified = true;
        if (m_pageView && m_pane)
            m_pane->ClearHiddenTracks();
        RebuildViews();
    }

    // The changed tracks and the voices of staffs newly split, one record.
    auto record = std::make_unique<TUndoBasisObject>(parttext::TrackSettings, 0, ukind::Compound);
    record->Song = &song;
    for (const TVoiceAssignment& v : dlg.Voices)
        ScoreAction_RecordVoiceBelowKey(*record, song, v.TrackNr, v.Voice, v.SplitKey, v.ScorePartNo);
    if (tracksChanged)
        for (const TScoreTrackEntry& e : dlg.Tracks.Entries)
            if (e.Changed)
                writeTrackEntry(*record, song, e, dlg.InstrLibrary, m_pane);
    if (record->Saved.Count() > 0) {
        song.Modified = true;
        ExecuteUndoable(std::move(record));
    }
}
