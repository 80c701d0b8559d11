// The track commands of the arrangement pane: properties, moving and
// copying a whole track, deleting tracks, the track clipboard, the start
// volume and header snapshots of the track list, and the track files.
#include "sequencer/F_Sequenzer.h"

#include <algorithm>
#include <exception>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/Zor_FileDialogs.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/u_global_gui.h"
#include "Zor_Lib/zor_checked.h"
#include "editing/u_do_PartTrackAction.h"
#include "midi_setup/D_Track.h"
#include "model/u_InstrLib.h"
#include "model/u_Part.h"
#include "model/u_TrackHeader.h"
#include "platform/plat_Form.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"

namespace {

// 4032 and 12247 are also used by the part commands, so a change to either text shows up in both
// places.
constexpr int TextCopyTrackBlocked = 4032, TextMoveTrackBlocked = 4033, TextTrackHoldsParts = 4043,
              TextTrackInLayout = 12246, TextTrackOtherSong = 12247, TextFileOpenTitle = 12900, TextFileSaveTitle = 12901;
constexpr int RecordTrackCopy = 13273, RecordTrackMove = 13274, RecordTrackVolume = 13295;
constexpr int SettingTrackFolder = 1057;

// True only for a record that exists and has something in it. It keeps empty records from becoming
// undo steps that would do nothing.
bool holdsItems(const std::unique_ptr<TUndoBasisObject>& r) { return r && !r->Saved.Empty(); }

} // namespace

// ---------------------------------------------------------------- properties

void TSequenzerForm::keepRecordTrack(TUndoBasisObject& record, int track)
{
    if (track != 1)
        PartTrackAction_RecordTrackHeader(&record, *m_song, 1);
}

// Treats an unused track as a new one, which gets starting values and score settings in the
// overload below.
void TSequenzerForm::EditTrackProperties(int track)
{
    if (!m_song || !IsSongTrack(track))
        return;
    EditTrackProperties(track, m_song->Track(track).IsUnused());
}

// Shows the properties dialog on a copy of the header and writes the result back on OK, as one
// undo step. Everything up to the dialog leaves the song as it is, so cancelling needs no
// clean-up.
void TSequenzerForm::EditTrackProperties(int track, bool newTrack)
{
    if (!m_song)
        return;
    // For an existing track the number passed in is replaced by the first selected track. Without
    // a selection that is -1, which the next test turns away.
    if (!newTrack)
        track = m_song->NextSelectedTrack(1);
    if (!IsSongTrack(track))
        return;
    TTapeSong& song = *m_song;
    TTrackHeader& header = song.Track(track);
    const TInstrLib* lib = m_tape.Library();
    // The dialog edits a copy: the song keeps the header as it is until OK,
    // so the undo snapshot taken then holds the state before the edit.
    std::unique_ptr<TTrackHeader> shown = TTrackHeader::CreateCopy(header);
    if (newTrack) {
        shown->Volume = 100;
        // The song proposes a free channel, and the library may choose another that suits the
        // instrument. The clamp keeps the result within the 16 MIDI channels; a search that ended
        // in -1 would give channel 0.
        int channel = song.FindFreeChannel();
        if (lib && shown->Instrument)
            channel = lib->FirstFreeChannel(*shown->Instrument, channel);
        shown->Channel = static_cast<std::uint8_t>(std::clamp(channel, 0, 15));
    }
    TTrackDialog dlg(this);
    dlg.SetLibrary(lib);
    dlg.LoadFromTrack(*shown);
    PlaceFormAtCursor(dlg);
    // Remembered before the dialog's values reach the header, as the comparison at the end needs
    // the old key type.
    const std::uint8_t keyTyp = header.KeyTyp;
    if (dlg.ShowModal() != plat::mrOk)
        return;
    auto record = std::make_unique<TUndoBasisObject>(parttext::TrackSettings, 0, 0);
    keepRecordTrack(*record, track);
    // Must come before the first assignment to the header: the record takes the state it finds at
    // this moment.
    m_tape.AddUndoObject(*record, track);
    // Volume and channel are carried over from the copy, since the starting values of a new track
    // were set only there. The dialog then stores its own fields on top.
    header.Volume = shown->Volume;
    header.Channel = shown->Channel;
    dlg.StoreToTrack(header);
    header.Condition = 0;
    if (lib && header.Instrument) {
        TResolvedInstr resolved;
        // Results from DeviceMissing upwards count as unresolved, and the instrument is then not
        // set up. Otherwise the change goes into the same record as the settings.
        if (lib->ResolveInstrDef(*header.Instrument, resolved) < resolve::DeviceMissing)
            PartTrackAction_SetTrackInstrument(*record, song, track, resolved);
    }
    if (newTrack) {
        // A new track is shown in the score without chord symbols and
        // lyrics, and the next build of the first score layout takes it in.
        header.ShowInMainScore = true;
        // Without a library there is nothing to work out the volume at tick 0, so the plain track
        // volume stands in.
        header.CurrentVolume = lib ? header.GetVolumeAt(*lib, 0) : header.Volume;
        header.ChordsOn = false;
        header.LyricsOn = false;
        header.Switches[2] = 1;
    }
    if (holdsItems(record))
        hand(std::move(record), false);
    m_trackList->UnselectAllTracks();
    m_trackList->SelectTrack(track, false, true);
    song.Modified = true;
    m_tape.RebuildEventList();
    // The current part is selected again only if the key type changed, and after the event list
    // has been rebuilt with the new header.
    if (header.KeyTyp != keyTyp)
        m_tape.ReselectPart();
    m_tape.ScoreChanged();
}

// ---------------------------------------------------------------- move and copy a track

void TSequenzerForm::MoveOrCopyTrack(int source, int target, bool copy)
{
    if (!m_song)
        return;
    TTapeSong& song = *m_song;
    if (!IsSongTrack(source) || !IsSongTrack(target) || source == target || !song.Track(target).IsUnused()) {
        ask(txt::Info, copy ? TextCopyTrackBlocked : TextMoveTrackBlocked, 0);
        return;
    }
    auto record = std::make_unique<TUndoBasisObject>(copy ? RecordTrackCopy : RecordTrackMove, copy ? 3 : 2,
                                                     ukind::Track);
    // Each header is recorded just before it is overwritten, the target before it takes the
    // settings and the source before it is reset. The settings must also be copied before that
    // reset, or the target would receive empty ones.
    PartTrackAction_RecordTrackHeader(record.get(), song, target);
    song.Track(target).CopySettings(song.Track(source));
    song.Modified = true;
    if (!copy) {
        PartTrackAction_RecordTrackHeader(record.get(), song, source);
        PartTrackAction_ResetTrackHeader(song, source);
    }
    const int offset = target - source;
    TTrackHeader& from = song.Track(source);
    // Runs from the last part to the first, because a moved part leaves this list. Going upwards,
    // removing part 0 would shift part 1 into its place and the loop would step over it.
    for (int i = from.Parts.Count() - 1; i >= 0; --i) {
        TPart* part = song.GetPart(source, i);
        // A part that does not fit is passed over: it stays on the source track and gets no item.
        if (!part || !song.PartFitsOnTrack(*part, target, 0, true))
            continue;
        if (copy) {
            TPart* made = PartTrackAction_MovePart(song, source, offset, *part, 0);
            if (!made)
                continue;
            auto item = PartTrackAction_NewItem(parttext::TrackCopied, partcode::Copied);
            item->AddPart(target, offset, made->Name, nullptr, made->StartTick, -1, 0);
            record->Saved.Add(std::move(item));
        } else {
            // Taken before the move and stored in the PartIndex field of the move entry, as when
            // single parts are moved.
            const std::int32_t length = zor::checkedSub(part->EndTick, part->StartTick);
            if (!PartTrackAction_MovePartTo(song, source, offset, part, 0))
                continue;
            auto item = PartTrackAction_NewItem(parttext::Moved, partcode::Moved);
            item->AddPartMove(target, part->StartTick, offset, 0)->PartIndex = length;
            record->Saved.Add(std::move(item));
        }
    }
    hand(std::move(record));
    m_tape.ScoreChanged();
    m_tape.RedrawMixerStrips();
}

// ---------------------------------------------------------------- delete and clipboard

void TSequenzerForm::TTool_DeleteBttnClick()
{
    if (!m_song)
        return;
    const TTapeSong::TSelectedInfo info = m_song->SelectedTracksInfo();
    // The message about the layout comes before the test that silently ignores an empty or muted
    // selection, so a muted track with this flag still brings the message.
    if (info.Count > 0 && info.LayoutFlag == 0) {
        ask(txt::Info, TextTrackInLayout, 0);
        return;
    }
    if (info.Count == 0 || info.Muted)
        return;
    auto record = std::make_unique<TUndoBasisObject>(parttext::TrackDeleted, trackcode::Deleted, ukind::Track);
    std::vector<int> tracks;
    // The track numbers are gathered before anything is deleted, because this walk reads the
    // selection while the loop below changes the tracks. It continues behind the last hit until
    // NextSelectedTrack gives -1.
    for (int t = m_song->NextSelectedTrack(1); t != -1; t = m_song->NextSelectedTrack(t + 1))
        tracks.push_back(t);
    // The current part is let go before the tracks and their parts are deleted, so that it cannot
    // be one of them.
    m_tape.SelectPart(-1, nullptr);
    for (int t : tracks)
        PartTrackAction_DeleteTrack(*record, *m_song, t);
    hand(std::move(record));
    m_tape.ScoreChanged();
}

// Works on the first selected track only and transposes all of its parts as one step. A track
// without parts ends the command before the dialog opens.
void TSequenzerForm::TTool_TransposeBttnClick()
{
    if (!m_song)
        return;
    const int track = m_song->NextSelectedTrack(1);
    if (track < 1 || m_song->Track(track).Parts.Empty())
        return;
    std::vector<TTrackPart> list;
    for (const auto& part : m_song->Track(track).Parts)
        list.push_back({track, part.get()});
    if (auto record = PartTrackAction_TransposeParts(*m_song, list, askTransposeSemitones(), parttext::TrackTransposed))
        hand(std::move(record));
    afterPartEdit();
}

void TSequenzerForm::TTool_CopyBttnClick()
{
    if (!m_song)
        return;
    TSequencerClipboards& clips = SequencerClipboards();
    // The clipboard is emptied before the selection is checked. Pressing copy with no track or
    // with several selected therefore clears it, unlike the part clipboard, which keeps its clip.
    clips.Track.reset();
    clips.TrackSong = 0;
    if (m_song->SelectedTracksInfo().Count != 1)
        return;
    clips.Track = TTrackHeader::CreateCopy(m_song->Track(m_song->NextSelectedTrack(1)));
    clips.TrackSong = SongIdentity(*m_song);
}

void TSequenzerForm::TTool_InsertBttnClick()
{
    const TSequencerClipboards& clips = SequencerClipboards();
    if (!m_song || !clips.Track)
        return;
    if (clips.TrackSong != SongIdentity(*m_song)) {
        ask(txt::Notice, TextTrackOtherSong, 0);
        return;
    }
    if (m_song->SelectedTracksInfo().Count != 1)
        return;
    const int track = m_song->NextSelectedTrack(1);
    const TTrackHeader& h = m_song->Track(track);
    // An unused track is accepted, and so is a used one that has no parts yet; only a track with
    // parts is refused.
    if (!h.IsUnused() && !h.Parts.Empty()) {
        ask(txt::Info, TextTrackHoldsParts, 0);
        return;
    }
    // The settings only: a header copy without its parts.
    std::unique_ptr<TTrackHeader> settings = TTrackHeader::CreateCopy(*clips.Track);
    // Clears the parts of the private copy, so the clipboard keeps its full track and can be
    // inserted again.
    settings->Parts.ClearAndFree();
    hand(PartTrackAction_CopyTrackHeader(*m_song, track, *settings));
    m_tape.ScoreChanged();
}

// ---------------------------------------------------------------- the track list's undo steps

void TSequenzerForm::SetTrackVolumeUndoable(int track, int volume)
{
    if (!m_song || !IsSongTrack(track))
        return;
    TTrackHeader& h = m_song->Track(track);
    // The list has already changed the header during its gesture: the
    // record starts from the volume of the press.
    if (m_pressVolumesValid) {
        h.Volume = m_pressVolumes[track];
        h.CurrentVolume = m_pressCurrentVolumes[track];
    }
    const TInstrLib* lib = m_tape.Library();
    // Without a library the controller is 7, the MIDI channel volume; with one, the instrument may
    // name another, and 7 remains the default passed in.
    const int controller = lib ? h.GetControllerDefault(*lib, "Volume", 7) : 7;
    auto record = std::make_unique<TUndoBasisObject>(RecordTrackVolume, 0, 0);
    keepRecordTrack(*record, track);
    m_tape.AddVolumeChange(*record, track, volume, controller);
    // Held to the MIDI range before it is narrowed to a byte: 140 is stored as 127 and -5 as 0.
    h.Volume = static_cast<std::uint8_t>(std::clamp(volume, 0, 127));
    // The new volume becomes the starting point, so a second call in the same gesture records from
    // here and not from the first press again.
    m_pressVolumes[track] = h.Volume;
    m_pressCurrentVolumes[track] = h.CurrentVolume;
    if (holdsItems(record))
        hand(std::move(record), false);
}

// Records the header as it is at the time of the call and changes nothing itself, so a caller has
// to use it before its own edit.
void TSequenzerForm::RecordTrackUndo(int track)
{
    if (!m_song || !IsSongTrack(track))
        return;
    auto record = std::make_unique<TUndoBasisObject>(parttext::TrackSettings, 0, 0);
    m_tape.AddUndoObject(*record, track);
    if (holdsItems(record))
        m_tape.ExecuteUndoable(std::move(record));
}

// ---------------------------------------------------------------- track files

void TSequenzerForm::Exportieren1Click()
{
    if (!m_song)
        return;
    const int track = m_song->NextSelectedTrack(1);
    // Example: a song named Walzer with track 3 selected proposes Walzer_3 with the extension of
    // track files. Without a selection the number is 0.
    const std::string proposed = ChangeToKindExtension(
        StripExtension(m_song->SongName) + "_" + std::to_string(track < 0 ? 0 : track), TrackFileKind);
    std::string name;
    // If ChooseTrackFile is set, it supplies the name and no dialog opens. In both branches an
    // empty name means that nothing was chosen.
    if (ChooseTrackFile)
        name = ChooseTrackFile(true, proposed);
    else {
        name = proposed;
        int filter = 1;
        if (!ExecFileDialog(this, GetLangTextE(TextFileSaveTitle) + " - TapeTrack", "Orv-Track|*.TRK", "trk",
                            MainSettingString(SettingTrackFolder, ""), name, filter, false, true, true, false))
            name.clear();
    }
    // Track 1 is not exported, and neither is a missing selection, which arrives here as -1.
    if (name.empty() || track <= 1)
        return;
    // Applied to whatever name came back, so the file has the extension that the import tests for.
    name = ChangeToKindExtension(name, TrackFileKind);
    try {
        // Saving reports failure by an exception. It ends here with a message, if TellUser is set,
        // and the selection and the roll are left as they were.
        SaveTrackFile(name, *m_song, track);
    } catch (const std::exception& e) {
        if (TellUser)
            TellUser(txt::Info, e.what(), 0);
        return;
    }
    m_trackList->SelectTrack(track, false, true);
    m_partRoll->Invalidate();
}

void TSequenzerForm::Importieren1Click()
{
    if (!m_song)
        return;
    std::string name;
    if (ChooseTrackFile)
        name = ChooseTrackFile(false, "");
    else {
        int filter = 1;
        if (!ExecFileDialog(this, GetLangTextE(TextFileOpenTitle) + " - TapeTrack", "Orv-Track|*.TRK", "trk",
                            MainSettingString(SettingTrackFolder, ""), name, filter, true, false, true, true))
            name.clear();
    }
    // A track file goes into an unused track only: it would replace a used
    // track's settings and parts.
    const int target = m_song->NextSelectedTrack(1);
    // All these cases end silently: no file chosen, track 1 or no track selected, a name without
    // the extension of track files, or a track in use.
    if (name.empty() || target <= 1 || !HasKindExtension(name, TrackFileKind) || !m_song->Track(target).IsUnused())
        return;
    auto record = std::make_unique<TUndoBasisObject>(parttext::TrackImported, trackcode::Imported, ukind::Track);
    // Recorded before loading, while the target still has its unused state. If loading fails, the
    // record is dropped with the return and no undo step appears.
    PartTrackAction_RecordTrackImport(*record, *m_song, target);
    std::string error;
    if (!LoadTrackFile(name, *m_song, target, &error)) {
        // The track stays as it was and nothing is recorded; the user learns
        // which file did not read.
        if (TellUser)
            TellUser(txt::Info, error.empty() ? name : error, 0);
        return;
    }
    hand(std::move(record));
    m_trackList->RedrawTrack(target);
    m_tape.RefreshGlobalPane();
}

// ---------------------------------------------------------------- the track tool's window

void TSequenzerForm::ShowTrackTool(int screenX, int screenY, int track)
{
    if (!m_trackTool) {
        m_trackTool = new TSeqTrackToolDlg(this);
        m_trackTool->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        m_trackTool->OnCloseToolDlg = [this](QObject*) { CloseTrackTool(); };
        m_trackTool->OnBttnMessage = [this](QObject*, int, int number) { TrackToolMessage(number); };
        m_trackTool->FitToButtons();
    }
    m_trackTool->move(screenX, screenY);
    m_trackTool->show();
    UpdateTrackTool(track);
}

void TSequenzerForm::CloseTrackTool()
{
    if (!m_trackTool)
        return;
    m_trackTool->hide();
    // As with the part tool, the window is still inside its own close callback here, so it is
    // deleted later while the pointer is cleared at once.
    m_trackTool->deleteLater();
    m_trackTool = nullptr;
}

// Folds 0 and negative numbers into -1, the single value that stands for no track from here on.
void TSequenzerForm::UpdateTrackTool(int track) { enableTrackTool(track <= 0 ? -1 : track); }

void TSequenzerForm::enableTrackTool(int track)
{
    if (!m_trackTool || !m_song)
        return;
    m_trackTool->EnableButtons(m_song->SelectedTracksInfo().Muted, track, SequencerClipboards().Track != nullptr);
}

// Refreshes an open tool without creating or showing one. If used is false, the track number is
// ignored and the buttons are set as for no track.
void TSequenzerForm::UpdateTrackToolIfVisible(bool used, int track)
{
    if (m_trackTool && m_trackTool->isVisible())
        UpdateTrackTool(used ? track : -1);
}

void TSequenzerForm::TrackToolMessage(int number)
{
    switch (number) {
    case 1:
        // Without a song this passes -1, and the called method returns at its first test. With
        // one, it looks up the selected track again itself, because newTrack is false.
        EditTrackProperties(m_song ? m_song->NextSelectedTrack(1) : -1, false);
        break;
    case 2: Exportieren1Click(); break;
    case 3: Importieren1Click(); break;
    case 4: TTool_CopyBttnClick(); break;
    case 5: TTool_InsertBttnClick(); break;
    case 6: TTool_DeleteBttnClick(); break;
    case 7: TTool_TransposeBttnClick(); break;
    default: break;
    }
    // Runs after every number, known or not, since a command may have changed the selection, the
    // tracks or the clipboard on which the buttons depend.
    if (m_trackTool && m_song)
        UpdateTrackTool(m_song->NextSelectedTrack(1));
}
