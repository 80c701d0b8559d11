// Deleting rows of the event list and its keys (declared in F_Event.h), and
// the tape pane as the list's host.
#include <QLineEdit>

#include "Zor_Lib/Zor_Midi.h"
#include "editing/u_do_EventUndo.h"
#include "editing/u_do_TextAction.h"
#include "editing/u_SongPanes.h"
#include "model/u_Part.h"
#include "model/u_StrCounter.h"
#include "model/u_Tonart.h"
#include "sequencer/F_Event.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"
#include "Zor_Lib/zor_scl_2.h"

// Removes chosen events of the list from the song through undoable edits, and adapts the tape pane
// to the interface the list calls. One selected row goes through singleDelete, which picks a host
// call by the row's kind; the focus then moves to the row now at that index. Other selections go
// to BuildMultiUndoObject, which makes a single undo record. The delete key takes the same path.
// The adapter class at the end forwards to TTapeControl and adds the event list's pane code where
// the tape's method takes one.
void TEventForm::DelEventBtnClick()
{
    activate();
    m_showRowAfterRefresh = false;
    const int n = static_cast<int>(m_rows.size());
    const std::vector<int> selected = EventListBox->SelectedRows();
    if (n > 0 && selected.size() == 1) {
        // The current row has priority over the selected one; the selection counts only when
        // CurrentRow gives a negative index.
        const int row = CurrentRow() >= 0 ? CurrentRow() : selected.front();
        singleDelete(row);
        // The old index is limited to the new last row: after deleting row 9 of rows 0 to 9, row 8
        // gets the focus. An emptied list gets no focus call.
        if (!m_rows.empty())
            focusRow(std::min(row, static_cast<int>(m_rows.size()) - 1));
    } else {
        // Also reached with an empty list or no selected row, not just with several.
        BuildMultiUndoObject();
    }
    ClearEditors();
}

// Deletes one row by handing the host a mode 2 edit, which stands for delete throughout these
// calls. Notes and the channel messages of a part are deleted under either kind of host; chords,
// lyrics, tempo, SysEx, keys, meta events and unpaired notes need the tape pane. A row whose event
// pointer is null is left alone.
void TEventForm::singleDelete(int index)
{
    if (!m_song || !m_host || index < 0 || index >= static_cast<int>(m_rows.size()))
        return;
    // A copy: the host's refresh rebuilds the rows.
    const TEditObj row = m_rows[static_cast<std::size_t>(index)];
    const bool tape = m_host->IsTapePane();
    // Takes the row out of the list at once, but only if that index still holds an equal row. If
    // the host call has already rebuilt m_rows, the index may hold another event, which must not
    // be erased. The list box count follows the vector.
    const auto removeRow = [&] {
        if (index < static_cast<int>(m_rows.size()) && m_rows[static_cast<std::size_t>(index)] == row) {
            m_rows.erase(m_rows.begin() + index);
            EventListBox->SetCount(static_cast<int>(m_rows.size()));
        }
    };
    const TMidiMsg* m = row.Msg();
    switch (row.Kind) {
    case evkind::Note:
        if (m && row.Part) {
            auto notes = std::make_unique<TNoteMsgList>();
            TNoteMsg note;
            // The stored note is preferred because the list row carries just the starting message;
            // if it can't be read, a note is made up from that message with an eighth as its
            // length.
            if (!ReadStoredNote(*row.Part, row.PartTick(), m->Data1, note)) {
                note = TNoteMsg(m->Data1, m->Data2, 0, row.PartTick(), TickerRes.Eighth, m->Flags,
                                m->Attributes.get());
            }
            notes->Add(std::make_unique<TNoteMsg>(std::move(note)));
            m_host->MakeNoteUndo(2, std::move(notes), *row.Part, row.Track);
        }
        break;
    case evkind::Chord:
    case evkind::Lyric:
        if (tape && row.Text()) {
            const TStrCounterColl& list = row.Kind == evkind::Chord ? m_song->ChordList : m_song->KaraokeList;
            // The row may point to an entry that is no longer in the song's list; then there is
            // nothing to delete.
            if (list.IndexOf(row.Text()) < 0)
                break;
            const TStrCounter copy(*row.Text());
            // changeText wants a second entry for the new state, and a deletion has none, so an
            // empty one is passed.
            TStrCounter none;
            changeText(row.Kind, 2, copy, none);
            removeRow();
        }
        break;
    case evkind::Midi:
        if (!m)
            break;
        // Status 16 marks a tempo event, which is kept in the same message type as the channel
        // messages and has its tempo in Flags.
        if (m->Status == 16) {
            if (tape) {
                // A deletion has no new tempo and no new tick, hence the two zeros; the last
                // argument is the tempo being removed.
                m_host->ChangeTempo(2, true, row.Tick, 0, 0, m->Flags);
                removeRow();
            }
        } else if (row.Part) {
            auto records = std::make_unique<TZorList<TCtrlMsg>>();
            // The tick is relative to the part. The two 255 values fill the places where a change
            // in place passes the old data bytes, and the final 2 marks the record as a delete.
            records->Add(std::make_unique<TCtrlMsg>(m->Status, m->Data1, m->Data2, 255, 255, row.PartTick(), 2));
            m_host->ReplacePartCtrls(2, std::move(records), (m->Status & 0xF0) == 176, *row.Part, row.Track);
        }
        break;
    case evkind::Sysex:
    case evkind::GlobalSysex:
        if (tape && row.Sysex())
            m_host->ChangeSysexEvent(2, -1, std::make_unique<TSysexCounter>(*row.Sysex()), row.Part,
                                     row.Part ? row.Track : -1);
        break;
    case evkind::Key:
        // Requires an index above 0, so the first key of the song, at index 0, can't be deleted,
        // and neither can an entry that is no longer found (-1).
        if (tape && row.KeyEntry() && m_song->TuneList.IndexOf(row.KeyEntry()) > 0) {
            const TTonartObj entry(row.KeyEntry()->BarNr, row.KeyEntry()->Tick, row.KeyEntry()->Tonart);
            m_host->ChangeKey(2, true, entry, entry.Tonart, entry.Tick, entry.BarNr);
            removeRow();
        }
        break;
    case evkind::Meta:
        if (tape && row.Meta()) {
            const TMetaStrCounter copy(*row.Meta());
            // A meta event lives either in the song's own list or in the part's list. The lookup
            // decides which one the host is told to edit; if neither holds the event, nothing
            // happens.
            const int global = m_song->MetaEvents.IndexOf(row.Meta());
            const bool inPart = row.Part && row.Part->MetaList.IndexOf(row.Meta()) >= 0;
            if (global < 0 && !inPart)
                break;
            m_host->ChangeMetaEvents(2, true, global, inPart ? row.Part : nullptr, row.Track, copy, copy);
            removeRow();
        }
        break;
    case evkind::UnpairedOff:
    case evkind::UnpairedOn:
        // Exactly that message, as one undo record.
        if (tape)
            if (auto record = DeleteUnpairedNote(*m_song, row)) {
                // The row leaves the list before the record is handed over, because the refresh
                // that follows rebuilds the rows from the song.
                removeRow();
                m_host->ExecuteUndoable(std::move(record));
                m_host->RefreshAll();
            }
        break;
    default:
        break;
    }
}

// Deletes the selected rows as one undo step. It does nothing under another host than the tape
// pane, during playback, or when DeleteEventRows returns no record.
void TEventForm::BuildMultiUndoObject()
{
    if (!m_song || !m_host || !m_host->IsTapePane() || m_host->IsPlaying())
        return;
    auto record = DeleteEventRows(*m_song, m_rows, EventListBox->SelectedRows());
    if (!record)
        return;
    // The selection consists of row indexes into the old list, so after the rebuild it has to be
    // cleared or it would mark unrelated events.
    buildRows();
    EventListBox->ClearSelection();
    m_host->ExecuteUndoable(std::move(record));
    m_host->RefreshAll();
}

// Sets key to 0 when the press has been dealt with; a key left unchanged goes on to its normal
// handling.
void TEventForm::HandleKeyPress(std::uint16_t& key)
{
    constexpr std::uint16_t VkSpace = 32, VkDelete = 46;
    // A space is swallowed while EditFunction has the focus, so it never reaches the field through
    // here.
    if (key == VkSpace && EditFunction->hasFocus()) {
        key = 0;
        return;
    }
    if (key != VkDelete)
        return;
    // With the focus in the list, Delete removes rows only while DeleteSpeed is enabled, so the
    // key obeys the same limit as the button.
    if (DeleteSpeed->isEnabled() && EventListBox->hasFocus()) {
        key = 0;
        DelEventBtnClick();
    } else if (EditFunction->hasFocus() && EditFunction->hasSelectedText()) {
        // Removes just the selected text; without a selection the key is passed on unchanged.
        EditFunction->del();
        key = 0;
    }
}

void TEventForm::KeyDown(std::uint16_t& key, int shift)
{
    (void)shift;
    HandleKeyPress(key);
}

// ---------------------------------------------------------------- the tape pane as host

namespace {

// Lets the event list work on the tape without knowing TTapeControl. It keeps a plain reference
// and owns nothing, so the tape must outlive the host.
class TTapeEventHost final : public TEventListHost {
public:
    explicit TTapeEventHost(TTapeControl& tape) : m_tape(tape) {}

    void ActivateEventList() override { m_tape.SetActivePane(panecode::EventList); }
    void BeginEdit() override { m_tape.BeginEdit(); }
    void SelectionChanged() override { m_tape.SelectionChanged(); }
    [[nodiscard]] bool IsPlaying() const override { return m_tape.IsPlaying(); }
    [[nodiscard]] std::int32_t PlayPosition() const override { return m_tape.GetPlayPosition(); }
    [[nodiscard]] const TInstrLib* Library() const override { return m_tape.Library(); }
    [[nodiscard]] TInstrLib* EditableLibrary() const override { return m_tape.EditableLibrary(); }
    void ExecuteUndoable(std::unique_ptr<TUndoBasisObject> record) override
    {
        m_tape.ExecuteUndoable(std::move(record));
    }
    void RefreshAll() override { m_tape.RefreshAll(); }
    void ReplacePartCtrls(int mode, std::unique_ptr<TZorList<TCtrlMsg>> records, bool controlChanges, TPart& part,
                          int track) override
    {
        m_tape.ReplacePartCtrls(panecode::EventList, mode, std::move(records), controlChanges, part, track);
    }
    void MakePartUndo(std::unique_ptr<TZorList<TNoteMsg>> added, std::unique_ptr<TZorList<TNoteMsg>> removed,
                      TPart& part, int track) override
    {
        // Without a song there is nothing to edit, and the two note lists are released when the
        // call returns.
        TTapeSong* song = m_tape.Song();
        if (song)
            (void)m_tape.ReplacePartNotes(panecode::EventList, *song, std::move(added), std::move(removed), &part,
                                          track);
    }
    void MakeNoteUndo(int mode, std::unique_ptr<TZorList<TNoteMsg>> notes, TPart& part, int track) override
    {
        m_tape.MakeNoteUndo(panecode::EventList, mode, std::move(notes), part, track);
    }
    void ChangeChordEvents(int mode, bool refresh, const TStrCounter& entry, TStrCounter& other) override
    {
        m_tape.ChangeChordEvents(mode, panecode::EventList, refresh, entry, other);
    }
    void ChangeLyricEvents(int mode, bool refresh, const TStrCounter& entry, TStrCounter& other) override
    {
        m_tape.ChangeLyricEvents(mode, panecode::EventList, refresh, entry, other);
    }
    void ChangeMetaEvents(int mode, bool refresh, int index, TPart* part, int track, const TMetaStrCounter& meta,
                          const TMetaStrCounter& other) override
    {
        TTapeSong* song = m_tape.Song();
        // No part means a meta event of the song itself: the tape does that edit, using the list
        // index. For a part's event the index is not used and the undo record is built here.
        if (!part) {
            m_tape.ChangeMetaEvents(mode, panecode::EventList, refresh, meta, index, other);
            return;
        }
        if (!song)
            return;
        // Modes 1 and 2, add and delete, involve one event only, so no second event is passed; the
        // other modes pass it as well.
        m_tape.ExecuteUndoable(BuildMetaTextUndo(*song, mode, track, mode == 1 || mode == 2 ? nullptr : &other, meta,
                                                 *part));
        if (refresh)
            m_tape.RefreshAfterMetaEdit(panecode::EventList);
    }
    void ChangeKey(int mode, bool refresh, const TTonartObj& entry, std::uint8_t key, std::int32_t tick,
                   std::int32_t bar) override
    {
        m_tape.ChangeKey(mode, panecode::EventList, refresh, entry, key, tick, bar);
    }
    void ChangeKeyEntry(std::int32_t tick, std::int32_t bar, std::uint8_t key) override
    {
        m_tape.ChangeKeyEntry(panecode::EventList, tick, bar, key);
    }
    void ChangeTempo(int mode, bool refresh, std::int32_t tick, std::int32_t newTempo, std::int32_t newTick,
                     std::int32_t tempo) override
    {
        m_tape.ChangeTempo(mode, panecode::EventList, refresh, tick, newTempo, newTick, tempo);
    }
    void ChangeSysexEvent(int mode, int index, std::unique_ptr<TSysexCounter> event, TPart* part, int track) override
    {
        m_tape.ChangeSysexEvent(mode, panecode::EventList, index, std::move(event), part, track);
    }
    void RedrawEventInEditor(std::int32_t tick) override { m_tape.RedrawEventInEditor(tick); }

private:
    TTapeControl& m_tape;
};

} // namespace

std::unique_ptr<TEventListHost> MakeTapeEventHost(TTapeControl& tape) { return std::make_unique<TTapeEventHost>(tape); }
