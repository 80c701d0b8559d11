// The part commands of the arrangement pane: the part roll's gestures and
// the part tool's buttons as edits of the song, each one undo record.
#include "sequencer/F_Sequenzer.h"

#include <algorithm>

#include <QLineEdit>

#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_checked.h"
#include "Zor_Lib/zor_scl_2.h"
#include "accordion/D_Transpose.h"
#include "editing/u_do_NoteAction.h"
#include "editing/u_do_PartTrackAction.h"
#include "model/u_Part.h"
#include "model/u_TaktArt.h"
#include "model/u_TrackHeader.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"

namespace {

// Captions and texts of the part commands' messages.
constexpr int CaptionMerge = 12152;
constexpr int TextCutOutside = 4026, TextMergeOne = 4027, TextMergeSeveral = 4028, TextMoveBlocked = 4029,
              TextMoveSome = 4030, TextCopyBlocked = 4032, TextPasteBlocked = 4034, TextRangeUsed = 4035,
              TextGrowOne = 4036, TextGrowSeveral = 4038, TextShrinkOne = 4039, TextShrinkSeveral = 4041,
              TextOtherSong = 12247;
// Record texts of the part commands.
constexpr int RecordCopy = 13284, RecordMerge = 13285, RecordShorten = 13288;
// Dialog kinds and answers.
constexpr int AskOk = 0, AskOkCancel = 1, AskYesNoCancel = 3, AskYesNo = 4;
// The resize questions use these same two values whether the dialog offers OK and Cancel or Yes,
// No and Cancel. An answer that is neither 1 nor 7 counts as stopping.
constexpr int AnswerYes = 1, AnswerNo = 7;

} // namespace

// Asks the song to collect its selection anew and copies it into a list of track and part pairs,
// so a command can go on walking the list while it changes the song. The parts are plain pointers
// that stay owned elsewhere. Without a song or a selection the list is empty, and callers that
// test for empty need no separate test for the song.
std::vector<TSequenzerForm::TSel> TSequenzerForm::selectedParts()
{
    std::vector<TSel> out;
    if (!m_song)
        return out;
    TPart* first = nullptr;
    int track = -1;
    m_song->CollectSelectedParts(first, track);
    for (const auto& e : m_song->SelectedParts)
        out.push_back({e->Index, e->Object});
    return out;
}

// Follow-up for commands that moved, merged, removed or transposed parts. The event list is
// rebuilt first, so that it already matches the song when the score change is announced.
void TSequenzerForm::afterPartEdit()
{
    m_tape.RebuildEventList();
    m_tape.ScoreChanged();
}

// Gives an unused target track the settings of the track a part comes from. The target's header
// goes into the record before CopySettings overwrites it; the other way round, undo would bring
// back the copied settings instead of the unused state.
void TSequenzerForm::initTargetTrack(TUndoBasisObject& record, int source, int target)
{
    PartTrackAction_RecordTrackHeader(&record, *m_song, target);
    m_song->Track(target).CopySettings(m_song->Track(source));
    m_song->Modified = true;
}

// ---------------------------------------------------------------- move, copy, merge

void TSequenzerForm::MoveOrCopyParts(int trackOffset, int barOffset, bool copy)
{
    // Decides by question and answer what a drag of the selection does, then leaves the edit to
    // mergeParts or moveOrCopy. Nothing in the song has changed while a question is open, so
    // declining one leaves no undo record behind.
    std::vector<TSel> parts = selectedParts();
    if (parts.empty())
        return;
    int count = 0;
    if (m_song->CopySelectionBlocked(barOffset, trackOffset, copy, count)) {
        int covered = 0;
        // The drop is blocked, but CanMoveSelection accepts the offsets, so merging with the parts
        // underneath is offered. Any answer but Yes ends the drag here; it does not fall through
        // to a partial move.
        if (m_song->CanMoveSelection(barOffset, trackOffset, covered)) {
            if (ask(CaptionMerge, parts.size() == 1 ? TextMergeOne : TextMergeSeveral, AskYesNo) == AnswerYes)
                mergeParts(parts, trackOffset, barOffset, copy);
            return;
        }
        if (copy) {
            ask(txt::Info, TextCopyBlocked, AskOk);
            return;
        }
        if (parts.size() == 1) {
            ask(txt::Info, TextMoveBlocked, AskOk);
            return;
        }
        // Only a move of several parts gets this far. On Yes, moveOrCopy sorts out the parts that
        // do not fit and moves the others, so the selection may be torn apart with the user's
        // consent.
        if (ask(txt::Info, TextMoveSome, AskYesNo) != AnswerYes)
            return;
    }
    moveOrCopy(parts, trackOffset, barOffset, copy);
}

// Moves or copies the parts that fit and gathers one item per part in a single record. It filters
// first, then fixes the order, then edits, because each step relies on the one before: the fit is
// judged on the untouched song, and the order keeps parts that are still waiting from being hit.
void TSequenzerForm::moveOrCopy(const std::vector<TSel>& parts, int trackOffset, int barOffset, bool copy)
{
    TTapeSong& song = *m_song;
    // Which parts fit is decided on the song as it was before the first one
    // moves.
    std::vector<TSel> fitting;
    for (const TSel& s : parts) {
        const int target = s.Track + trackOffset;
        if (IsSongTrack(target) && song.PartFitsOnTrack(*s.Part, target, barOffset, copy))
            fitting.push_back(s);
    }
    // A part never lands on the start of another that is still to move:
    // moving forward in (track, bar), the last part goes first; undo takes
    // them back in the opposite order.
    const bool forward = trackOffset > 0 || (trackOffset == 0 && barOffset > 0);
    // Example: parts at bars 1 and 5 of one track, moved by 4 bars. In reverse order the part at
    // bar 5 goes to 9 first, and the part at bar 1 then finds bar 5 empty. For a backward move the
    // collected order already has this effect.
    if (forward)
        std::reverse(fitting.begin(), fitting.end());
    auto record = std::make_unique<TUndoBasisObject>(copy ? RecordCopy : parttext::Moved,
                                                     copy ? partcode::Inserted : partcode::Moved, ukind::Part);
    bool tracksSetUp = false;
    TPart* last = nullptr;
    std::vector<int> changed;
    for (const TSel& s : fitting) {
        const int target = s.Track + trackOffset;
        // Source and target are both noted, each track once however many parts share it, and the
        // list goes to handTracks along with the record.
        for (int t : {s.Track, target})
            if (std::find(changed.begin(), changed.end(), t) == changed.end())
                changed.push_back(t);
        // Tested inside the loop, since the first part to arrive may set the track up and later
        // parts for the same target then keep those settings.
        if (song.Track(target).IsUnused()) {
            initTargetTrack(*record, s.Track, target);
            tracksSetUp = true;
        }
        if (copy) {
            TPart* made = PartTrackAction_MovePart(song, s.Track, trackOffset, *s.Part, barOffset);
            // An item is written only if a copy was made and the target track really holds it;
            // otherwise undo would look for a part that is not there. The item carries no part
            // object, just the name, the start and the offsets of the copy.
            if (made && song.TrackHoldsPart(target, made)) {
                auto item = PartTrackAction_NewItem(RecordCopy, partcode::Inserted);
                item->AddPart(target, trackOffset, made->Name, nullptr, made->StartTick, -1, barOffset);
                record->Saved.Add(std::move(item));
            }
        } else {
            // The length in ticks is taken before the move, while both ends still describe the old
            // place. It travels in the PartIndex field of the move entry below, so that field
            // holds a length here and not a position in the track.
            const std::int32_t length = zor::checkedSub(s.Part->EndTick, s.Part->StartTick);
            // A part that could not be moved gets no item and does not become the part reported to
            // the editor. After a successful move, s.Part->StartTick below is already the new
            // start.
            if (!PartTrackAction_MovePartTo(song, s.Track, trackOffset, s.Part, barOffset))
                continue;
            auto item = PartTrackAction_NewItem(parttext::Moved, partcode::Moved);
            item->AddPartMove(target, s.Part->StartTick, trackOffset, barOffset)->PartIndex = length;
            record->Saved.Add(std::move(item));
            last = s.Part;
        }
    }
    // Only moves set last, as a copy leaves the source parts where they were. One report is made
    // after the loop, for the part moved last.
    if (last)
        m_tape.EditorPartChanged(last, 3);
    handTracks(std::move(record), changed);
    if (tracksSetUp)
        m_tape.RedrawMixerStrips();
    afterPartEdit();
}

// Replaces each part under the drop by a copy that also contains the dragged part. The old part
// goes into the record as removed and the merged one as inserted, so undo exchanges whole parts
// and needs no list of single notes.
void TSequenzerForm::mergeParts(const std::vector<TSel>& parts, int trackOffset, int barOffset, bool copy)
{
    TTapeSong& song = *m_song;
    auto record = std::make_unique<TUndoBasisObject>(RecordMerge, partcode::Group, ukind::Part);
    for (const TSel& s : parts) {
        const int target = s.Track + trackOffset;
        // Without a part at the target there is nothing to merge with, and a short drag can find
        // the dragged part itself. Both are skipped, since merging a part with itself would double
        // its contents.
        TPart* below = song.PartAtTarget(*s.Part, target, barOffset);
        if (!below || below == s.Part)
            continue;
        // Where the dragged part lands: its offset into its first bar kept.
        const std::int32_t firstBar = s.Part->StartTaktNr;
        // StartTaktNr counts from 0 and BarToTick from 1, hence the added 1. Example with bars of
        // 1920 ticks and bar 1 at tick 0: a part with StartTaktNr 2 starts at tick 3960, 120 after
        // its bar line at 3840. Moved by 4 bars, it lands 120 after BarToTick(7), which is 11520,
        // so at 11640. Working from bar lines keeps this right when the bars between differ in
        // length.
        const std::int32_t newStart = zor::checkedAdd(
            zor::checkedSub(s.Part->StartTick, song.TaktArtList->BarToTick(zor::checkedAdd(firstBar, 1))),
            song.TaktArtList->BarToTick(zor::checkedAdd(zor::checkedAdd(firstBar, barOffset), 1)));
        // The merged part is built while both originals are still in the song, because the
        // unlinking below takes them out of their tracks. InsertRepeated gets the position
        // relative to the start of the part below: landing at 11640 on a part that starts at 9600
        // gives 2040.
        std::unique_ptr<TPart> merged = TPart::CreateCopy(*below);
        merged->InsertRepeated(zor::checkedSub(newStart, below->StartTick), 0, *s.Part);
        // A copy drag keeps its source; a move takes the dragged part out.
        if (!copy) {
            m_tape.EditorPartChanged(s.Part, 2);
            auto item = PartTrackAction_NewItem(parttext::Removed, partcode::Removed);
            // Start and name are read into locals first. UnlinkPart is called inside the argument
            // list, where C++ does not promise that the other arguments are evaluated before it.
            // The delete command below does the same.
            const std::int32_t start = s.Part->StartTick;
            const std::string name = s.Part->Name;
            item->AddPart(s.Track, -1, name, PartTrackAction_UnlinkPart(song, s.Track, s.Part), start, 0, 0);
            record->Saved.Add(std::move(item));
        }
        m_tape.EditorPartChanged(below, 2);
        auto removed = PartTrackAction_NewItem(parttext::Removed, partcode::Removed);
        const std::int32_t belowStart = below->StartTick;
        const std::string belowName = below->Name;
        removed->AddPart(target, -1, belowName, PartTrackAction_UnlinkPart(song, target, below), belowStart, 0, 0);
        record->Saved.Add(std::move(removed));
        // The merged part goes in only after the old one has left the track, so the two never lie
        // over each other. Its item also comes after the removal in the record.
        TPart* added = PartTrackAction_AddPart(song, target, std::move(merged));
        PartTrackAction_RecordInsertedPart(*record, target, *added);
    }
    hand(std::move(record));
    afterPartEdit();
}

// ---------------------------------------------------------------- lengthen and shorten

void TSequenzerForm::ResizeSelectedParts(int barOffset)
{
    if (!m_song || barOffset == 0)
        return;
    std::vector<TSel> parts = selectedParts();
    if (parts.empty())
        return;
    // A part without room to grow, or with events in the bars a shortening
    // takes: the user chooses to join the following part (or split the
    // rest off), to change the parts only as far as they allow, or to stop.
    const bool grow = barOffset > 0;
    // From here on bars is a positive count and grow carries the direction. Only the shrink test
    // wants the sign back.
    const int bars = grow ? barOffset : -barOffset;
    int count = 0;
    // Starts as Yes, so a resize that nothing blocks goes ahead without a question. With one part
    // selected the question has no No button, so the choice is between joining or splitting and
    // stopping; No, meaning only as far as the parts allow, is offered for several parts.
    int answer = AnswerYes;
    if (grow ? m_song->GrowSelectionBlocked(bars, count) : m_song->ShrinkSelectionBlocked(-bars, count)) {
        answer = parts.size() == 1 ? ask(txt::Info, grow ? TextGrowOne : TextShrinkOne, AskOkCancel)
                                   : ask(txt::Info, grow ? TextGrowSeveral : TextShrinkSeveral, AskYesNoCancel);
        if (answer != AnswerYes && answer != AnswerNo)
            return;
    }
    if (grow)
        lengthen(parts, bars, answer == AnswerYes);
    else
        shorten(parts, bars, answer == AnswerYes);
    m_tape.RefreshAfterEdit();
}

// Grows each part into the free bars behind it and, if join is set, takes in the following part
// when those bars were too few. Example: 4 bars wanted and 1 free makes the part 1 bar longer and
// then joins it with its neighbour.
void TSequenzerForm::lengthen(const std::vector<TSel>& parts, int bars, bool join)
{
    TTapeSong& song = *m_song;
    auto record = std::make_unique<TUndoBasisObject>(parttext::Length, partcode::Grown, ukind::Part);
    for (const TSel& s : parts) {
        const std::int32_t room = song.GetRoomAfterPart(s.Track, *s.Part, bars);
        if (room > 0)
            PartTrackAction_ChangePartLength(*record, song, s.Track, room, *s.Part);
        if (room < bars && join) {
            TTrackHeader& h = song.Track(s.Track);
            // The position is looked up anew for each part, because a join earlier in this loop
            // may have shifted the positions in the track. A negative index means there is no
            // neighbour to join.
            const int index = h.Parts.IndexOf(s.Part);
            TPart* next = index >= 0 ? song.GetPart(s.Track, index + 1) : nullptr;
            // A selected neighbour is left alone: it is in the list itself and gets its own turn
            // in this loop, which needs it still to be there.
            if (next && !next->Selected)
                PartTrackAction_JoinParts(*record, song, s.Track, index + 1, index);
        }
    }
    hand(std::move(record));
}

// Takes bars off the end of each part as far as SnapPartEnd allows. If that is less than wanted
// and split is set, the part is cut at the wanted end, so the events behind it survive in a part
// of their own named New.
void TSequenzerForm::shorten(const std::vector<TSel>& parts, int bars, bool split)
{
    TTapeSong& song = *m_song;
    auto record = std::make_unique<TUndoBasisObject>(RecordShorten, partcode::Shrunk, ukind::Part);
    // With 4 bars in the part and 6 to take off, wanted becomes 3. A part of one bar gives 0 and
    // is skipped.
    for (const TSel& s : parts) {
        // Every part keeps at least one bar, so the split below lies inside it.
        const std::int32_t wanted = std::min<std::int32_t>(bars, zor::checkedSub(s.Part->TaktNum, 1));
        if (wanted <= 0)
            continue;
        // The first bar behind the shortened part, worked out before the length changes because it
        // needs the old TaktNum. Example: StartTaktNr 4 and TaktNum 4 cover bars 5 to 8; with 2
        // bars to take off, 4 + 4 - 2 + 1 is 7, so the split lies at the start of bar 7.
        const std::int32_t splitTick = song.TaktArtList->BarToTick(
            zor::checkedAdd(zor::checkedSub(zor::checkedAdd(s.Part->StartTaktNr, s.Part->TaktNum), wanted), 1));
        // SnapPartEnd answers with a negative number of bars for a shortening. It is turned
        // positive and held between 0 and wanted, so a part can neither grow here nor lose more
        // than was asked.
        const std::int32_t possible = std::clamp<std::int32_t>(-song.SnapPartEnd(*s.Part, -wanted), 0, wanted);
        if (possible > 0)
            PartTrackAction_ChangePartLength(*record, song, s.Track, -possible, *s.Part);
        // The part may already have lost some of the bars, so the split point is tested against
        // its present ends.
        if (possible < wanted && split && s.Part->StartTick < splitTick && splitTick <= s.Part->EndTick) {
            std::unique_ptr<TUndoBasisObject> notes;
            // The notes are recorded before the split changes them, with the split point counted
            // from the start of the part. Their items are moved into the common record ahead of
            // the split item, so one undo step covers both.
            BuildPartNotesUndo(notes, song, s.Track, zor::checkedSub(splitTick, s.Part->StartTick), *s.Part);
            moveRecordItems(*record, notes);
            auto item = PartTrackAction_NewItem(parttext::Split, partcode::Split);
            item->Name = "New";
            const std::int32_t start = s.Part->StartTick;
            if (PartTrackAction_SplitPart(song, s.Track, s.Part, "New", splitTick))
                item->AddPart(s.Track, -1, "New", nullptr, start, -1, splitTick);
            record->Saved.Add(std::move(item));
        }
    }
    hand(std::move(record));
}

// ---------------------------------------------------------------- new part and paste

void TSequenzerForm::CreatePartInRange(std::int32_t firstTick, std::int32_t lastTick, int track, int firstBarIndex,
                                       int barCount)
{
    if (!m_song || !IsSongTrack(track) || barCount < 1)
        return;
    // The range is tested up to the tick before lastTick: for 1920 to 3840 the question is about
    // 1920 to 3839, so a part that starts exactly at 3840 is outside it.
    if (!m_song->IsTrackRangeFree(firstTick, zor::checkedSub(lastTick, 1), track)) {
        ask(txt::Info, TextRangeUsed, AskOk);
        return;
    }
    auto record = std::make_unique<TUndoBasisObject>(parttext::Inserted, 0, 0);
    TPart* part = PartTrackAction_InsertPartIntoTrack(*record, *m_song, firstTick, "New", barCount, firstBarIndex,
                                                      track, lastTick);
    hand(std::move(record));
    m_tape.SelectPart(track, part);
    m_tape.ScoreChanged();
}

// Inserts the clipboard's part at a bar counted from 1. Track and bar are checked first, then the
// room on the track, and only then is a record made.
void TSequenzerForm::PasteClipAt(int track, int bar)
{
    const TInPartClip* clip = PartClip();
    if (!clip || !clip->Part || !IsSongTrack(track) || bar < 1)
        return;
    // Turns the target bar into a shift from the place the clip was copied from, which is what
    // PartFitsOnTrack expects. Example: bar 5 and a clip with StartTaktNr 2 give 5 - 1 - 2, a
    // shift of 2 bars. Pasting further to the front gives a negative shift.
    const std::int32_t offset = zor::checkedSub(zor::checkedSub(bar, 1), clip->Part->StartTaktNr);
    if (!m_song->PartFitsOnTrack(*clip->Part, track, offset, true)) {
        ask(txt::Info, TextPasteBlocked, AskOk);
        return;
    }
    auto record = std::make_unique<TUndoBasisObject>(RecordCopy, partcode::Copied, ukind::Part);
    TPart* part = PartTrackAction_InsertClipIntoTrack(*record, *m_song, track, *clip, bar);
    hand(std::move(record));
    m_tape.SelectPart(track, part);
    m_tape.ScoreChanged();
}

// ---------------------------------------------------------------- the part tool

void TSequenzerForm::PTool_CutBttnClick()
{
    if (!m_song)
        return;
    // Takes the roll out of the drag mode that the insert button may have switched on, so that an
    // insertion left waiting does not outlast another command.
    m_partRoll->SetDragMode(0);
    std::int32_t bar = 0, tick = 0;
    m_song->TaktArtList->SnapTick(m_tape.GetPlayPosition(), false, bar, tick);
    bool inside = false;
    for (const TSel& s : selectedParts())
        inside = inside || (s.Part->StartTick < tick && tick < s.Part->EndTick);
    if (!inside) {
        ask(txt::Notice, TextCutOutside, AskOk);
        return;
    }
    m_tape.SplitPartsAt(tick);
    TSequencerClipboards& clips = SequencerClipboards();
    if (clips.Part)
        clips.PartSong = SongIdentity(*m_song);
    m_partRoll->Invalidate();
}

// The generator and the harmoniser open through the song window, on the
// current part.
void TSequenzerForm::PTool_GeneratorBttnClick()
{
    m_partRoll->SetDragMode(0);
    m_tape.AccompanimentGenerator(true);
}

void TSequenzerForm::PTool_HarmoniserBttnClick()
{
    m_partRoll->SetDragMode(0);
    m_tape.Harmonise();
}

// Copies only the first selected part, together with the header of its track. With nothing
// selected the clipboard keeps what it had. The identity of the song is stored alongside, since
// the insert button compares it.
void TSequenzerForm::PTool_CopyBttnClick()
{
    if (!m_song)
        return;
    m_partRoll->SetDragMode(0);
    std::vector<TSel> parts = selectedParts();
    if (parts.empty())
        return;
    TSequencerClipboards& clips = SequencerClipboards();
    clips.Part = std::make_unique<TInPartClip>(m_song->Track(parts.front().Track), *parts.front().Part);
    clips.PartSong = SongIdentity(*m_song);
}

// Inserts nothing itself. It checks that there is a clip and that it comes from this song, then
// switches the roll to drag mode 13.
void TSequenzerForm::PTool_InsertBttnClick()
{
    const TSequencerClipboards& clips = SequencerClipboards();
    if (!m_song || !clips.Part)
        return;
    if (clips.PartSong != SongIdentity(*m_song)) {
        ask(txt::Notice, TextOtherSong, AskOk);
        return;
    }
    m_partRoll->SetDragMode(13);
}

void TSequenzerForm::PTool_DeleteBttnClick()
{
    if (!m_song)
        return;
    m_partRoll->SetDragMode(0);
    std::vector<TSel> parts = selectedParts();
    if (parts.empty())
        return;
    auto record = std::make_unique<TUndoBasisObject>(parttext::Removed, partcode::Removed, ukind::Part);
    // One item takes all the removed parts. The unlinked parts are handed to it, so undo can put
    // back the same parts and not rebuilt ones.
    auto item = PartTrackAction_NewItem(parttext::Removed, partcode::Removed);
    for (const TSel& s : parts) {
        const std::int32_t start = s.Part->StartTick;
        const std::string name = s.Part->Name;
        item->AddPart(s.Track, -1, name, PartTrackAction_UnlinkPart(*m_song, s.Track, s.Part), start, 0, 0);
    }
    record->Saved.Add(std::move(item));
    // Clears the current part, which may be one of those that now lie in the record and no longer
    // in the song.
    m_tape.SelectPart(-1, nullptr);
    hand(std::move(record));
    afterPartEdit();
}

// Cancelling gives 0, the same as choosing no shift, so callers cannot tell the two apart. The
// song must be there, because the dialog is set up with its first key.
int TSequenzerForm::askTransposeSemitones()
{
    TTransponierenDlg dialog(this);
    dialog.SetKeyForSection(m_song->TuneList.GetFirstKey());
    return dialog.ShowModal() == plat::mrOk ? dialog.GetSemitones() : 0;
}

void TSequenzerForm::PTool_TransposeBttnClick()
{
    if (!m_song)
        return;
    m_partRoll->SetDragMode(0);
    const std::vector<TSel> parts = selectedParts();
    if (parts.empty())
        return;
    std::vector<TTrackPart> list;
    for (const TSel& s : parts)
        list.push_back({s.Track, s.Part});
    // The dialog opens here, while the arguments are evaluated. A call that returns no record
    // hands nothing to undo, yet the refresh below runs in either case.
    if (auto record = PartTrackAction_TransposeParts(*m_song, list, askTransposeSemitones(), parttext::PartsTransposed))
        hand(std::move(record));
    afterPartEdit();
}

void TSequenzerForm::PTool_InsNameBttnClick(const std::string& name)
{
    if (!m_song)
        return;
    m_partRoll->SetDragMode(0);
    std::vector<TTrackPart> list;
    for (const TSel& s : selectedParts())
        list.push_back({s.Track, s.Part});
    // Renaming changes no notes, so unlike the other edits this one does not rebuild the event
    // list.
    if (auto record = PartTrackAction_RenameParts(*m_song, list, name))
        hand(std::move(record));
}

void TSequenzerForm::PTool_InsNameBttnClick()
{
    if (m_partTool)
        PTool_InsNameBttnClick(m_partTool->NameText());
}

// ---------------------------------------------------------------- the part tool's window

void TSequenzerForm::ShowPartTool(int screenX, int screenY)
{
    // The window is built on first use and kept until it is closed. Its two callbacks lead back
    // into this form, where closing clears m_partTool and so makes the next call build a new one.
    if (!m_partTool) {
        m_partTool = new TSeqPartToolDlg(this);
        m_partTool->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        m_partTool->OnCloseToolDlg = [this](QObject*) { ClosePartTool(); };
        m_partTool->OnBttnMessage = [this](QObject*, int, int number) { PartToolMessage(number); };
        m_partTool->FitToButtons();
    }
    m_partTool->move(screenX, screenY);
    m_partTool->show();
    TPart* last = nullptr;
    UpdatePartTool(m_song && m_song->CountSelectedParts(last) > 0);
}

void TSequenzerForm::ClosePartTool()
{
    if (!m_partTool)
        return;
    m_partTool->hide();
    // Closing is started from the window's own callback, so deletion waits for the event loop;
    // deleting at once would destroy the window while its code is still running. The pointer is
    // cleared right away, and the other methods then treat the tool as closed.
    m_partTool->deleteLater();
    m_partTool = nullptr;
}

// Sets the tool's controls from the selection. It starts from an empty, disabled name field and
// fills it only if a part is found, so no old name stays behind. With several parts selected, the
// name shown is that of the one part CountSelectedParts gives back.
void TSequenzerForm::UpdatePartTool(bool selected)
{
    if (!m_partTool)
        return;
    TSeqPartToolDlg& t = *m_partTool;
    t.PTool_NameEdit->clear();
    t.PTool_NameEdit->setEnabled(false);
    int count = 0;
    if (selected && m_song) {
        TPart* last = nullptr;
        count = m_song->CountSelectedParts(last);
        if (last) {
            t.PTool_NameEdit->setText(QString::fromStdString(last->Name));
            t.PTool_NameEdit->setEnabled(true);
            t.PTool_NameEdit->selectAll();
        }
    }
    // With 1 part selected both groups of buttons are on. With 3, delete, transpose and cut stay
    // on, while copy, split, generator and harmoniser go off. With none, both groups are off.
    const bool any = selected && count > 0, one = count == 1;
    t.PTool_InsNameBttn->setEnabled(t.PTool_NameEdit->isEnabled());
    // The casts give the list one element type; a braced list of different button pointers would
    // not compile in this loop.
    for (QWidget* w : {static_cast<QWidget*>(t.PTool_CopyBttn), static_cast<QWidget*>(t.PTool_SplitBttn),
                       static_cast<QWidget*>(t.PTool_GeneratorBttn), static_cast<QWidget*>(t.PTool_HarmoniserBttn)})
        w->setEnabled(one);
    for (QWidget* w : {static_cast<QWidget*>(t.PTool_DeleteBttn), static_cast<QWidget*>(t.PTool_TransposeBttn),
                       static_cast<QWidget*>(t.PTool_CutBttn)})
        w->setEnabled(any);
    // Depends on the clipboard alone, not on the selection. Whether the clip belongs to this song
    // is tested only when the button is clicked.
    t.PTool_InsertBttn->setEnabled(SequencerClipboards().Part != nullptr);
}

void TSequenzerForm::p_ToolTransparentBttnClick()
{
    if (!m_partTool)
        return;
    // The button has already changed its state when this runs, so its position decides; the roll
    // and the stored setting follow it.
    const bool on = m_partTool->p_ToolTransparentBttn->Down();
    m_partRoll->SetTransparent(on);
    SetMainSettingBool(SettingTransparent, on);
}

void TSequenzerForm::PartToolMessage(int number)
{
    switch (number) {
    case 1: PTool_CutBttnClick(); break;
    case 2: p_ToolTransparentBttnClick(); break;
    case 5: PTool_GeneratorBttnClick(); break;
    case 6: PTool_HarmoniserBttnClick(); break;
    case 7: PTool_CopyBttnClick(); break;
    case 8: PTool_InsertBttnClick(); break;
    case 9: PTool_DeleteBttnClick(); break;
    case 10: PTool_TransposeBttnClick(); break;
    case 11: PTool_InsNameBttnClick(); break;
    // Split voices comes with its dialog; 3 and 12 change nothing.
    default: break;
    }
    // A command can change what the buttons may do: after a copy, for instance, the clipboard is
    // full and insert becomes available. The window is tested again because this method also runs
    // without one.
    if (number != 3 && number != 12 && m_partTool) {
        TPart* last = nullptr;
        UpdatePartTool(m_song && m_song->CountSelectedParts(last) > 0);
    }
}
