// Editing the current row of the event list through the event dialog
// (declared in F_Event.h): the dialog is made for one edit, filled with the
// row's event, shown modally, and only OK hands the change to the host as
// one undoable edit. An unpaired note opens an empty dialog and changes
// nothing.
#include "model/u_Device.h"
#include "model/u_InstrLib.h"
#include "model/u_Part.h"
#include "model/u_StrCounter.h"
#include "model/u_TaktArt.h"
#include "model/u_Tonart.h"
#include "model/u_TrackHeader.h"
#include "song/u_TapeO.h"

#include <QCursor>
#include <QScreen>

#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/zor_checked.h"
#include "editing/u_do_EventUndo.h"
#include "midi_setup/D_EventNotendaten.h"
#include "sequencer/D_EventTool.h"
#include "sequencer/F_Event.h"

using zor::checkedAdd;
using zor::checkedMul;
using zor::checkedSub;

namespace {

// The name of the output device a track's sound resolves to; empty when it
// does not.
std::string trackDeviceName(const TInstrLib* lib, const TTapeSong& song, int track)
{
    // Tracks count from 1 to 64, and a track without an instrument has no device to name.
    if (!lib || track < 1 || track > 64 || !song.Track(track).Instrument)
        return {};
    TResolvedInstr r;
    (void)lib->ResolveInstrDef(*song.Track(track).Instrument, r);
    return r.Device ? r.Device->DevName : std::string();
}

} // namespace

// Gives the tick limit the dialogs get for events that belong to the song and not to a part. Each
// bar counts as one whole note, so 10 bars give ten times TickerRes.Whole.
std::int32_t TEventForm::songEndTick() const
{
    return m_song ? checkedMul<std::int32_t>(TickerRes.Whole, m_song->BarCount) : 0;
}

// Puts the dialog to the left of the form, its right edge on the form's left edge: with the form
// at x 800 and a dialog 300 wide, it starts at x 500. The offset is how far the top lies above the
// cursor. With the palette flag and an existing palette, the right edge is at the cursor and the
// top is level with the palette.
void TEventForm::PlaceEventDialog(TEventDlg& dialog, int offset, bool palette) const
{
    const QPoint cursor = QCursor::pos();
    int right = mapToGlobal(QPoint(0, 0)).x(), top = cursor.y() - offset;
    if (palette && m_palette) {
        top = m_palette->y();
        right = cursor.x();
    }
    dialog.move(right - dialog.width(), top);
    // A SysEx message may be saved to a device of the library.
    dialog.Library = m_host ? m_host->EditableLibrary() : nullptr;
}

// Opens the same dialog as the button, but with m_dialogByButton off, which places its top 40
// pixels above the cursor instead of a full dialog height.
void TEventForm::EventListBoxDblClick()
{
    m_dialogByButton = false;
    if (EventListBox->SelCount() == 1)
        EditEventBtnClick();
    // Set again here because the edit handler, which also resets the flag, is not called unless
    // exactly one row is selected.
    m_dialogByButton = true;
}

void TEventForm::EditEventBtnClick()
{
    activate();
    // Read before the edit, since the host's refresh may rebuild the list; this is the row shown
    // again when the edit names no other.
    const int focused = EventListBox->ItemIndex();
    const int current = CurrentRow();
    int shown = -1;
    // editRowByDialog uses the song, its meter list and the host without testing them, so all
    // three must exist before the call.
    if (current >= 0 && m_song && m_song->TaktArtList && m_host)
        shown = editRowByDialog(current);
    RefreshAndShowRow(shown >= 0 ? shown : focused);
    m_dialogByButton = true;
}

// Fills the dialog from the row, runs it and applies the result. The return value is the row to
// show afterwards, or -1 when the event stayed at its tick, the user cancelled or there was
// nothing to edit. Host mode 3 changes an event in place and mode 4 moves it to another tick.
int TEventForm::editRowByDialog(int index)
{
    // A copy: the host's refresh rebuilds the rows.
    const TEditObj row = m_rows[static_cast<std::size_t>(index)];
    const TTaktArtListe& meter = *m_song->TaktArtList;
    const bool tape = m_host->IsTapePane();
    TEventDlg dialog(this);
    // When opened by the button, the offset equals the dialog's height, so its bottom edge lies at
    // the cursor.
    const auto run = [&] {
        PlaceEventDialog(dialog, m_dialogByButton ? dialog.height() : 40, false);
        return dialog.ShowModal() == plat::mrOk;
    };
    switch (row.Kind) {
    case evkind::Note:
        return editNoteByDialog(dialog, row);
    case evkind::UnpairedOff:
    case evkind::UnpairedOn:
        // Nothing to prepare and nothing to apply.
        (void)run();
        return -1;
    case evkind::Chord:
    case evkind::Lyric: {
        if (!tape || !row.Text())
            return -1;
        // The old text is copied, because it is compared with the list and the new text after the
        // modal dialog has run.
        const std::string old = row.Text()->GetText();
        if (row.Kind == evkind::Chord)
            dialog.EditChord(meter, 0, old, row.Tick, songEndTick());
        else
            dialog.EditText(meter, 0, old, row.Tick, songEndTick());
        const TStrCounter before(*row.Text());
        if (!run())
            return -1;
        std::string text;
        std::int32_t tick = 0;
        if (row.Kind == evkind::Chord)
            dialog.GetChordWithGrip(text, tick);
        else
            dialog.GetChordText(text, tick);
        // The old entry must still be there.
        const TStrCounterColl& list = row.Kind == evkind::Chord ? m_song->ChordList : m_song->KaraokeList;
        bool found = false;
        for (int i = 0; i < list.Count() && !found; ++i) {
            const TStrCounter& e = *list[i];
            // A lyric is recognised by its tick alone; a chord must also have the old text.
            found = e.Tick == before.Tick &&
                    (row.Kind == evkind::Lyric || e.GetText() == old);
        }
        if (!found)
            return -1;
        TStrCounter changed(before);
        changed.Tick = tick;
        changed.SetText(text);
        // At an unchanged tick only a new text makes an edit, so pressing OK without a change
        // leaves no undo step.
        if (tick == before.Tick) {
            if (text != old)
                changeText(row.Kind, 3, before, changed);
            return -1;
        }
        changeText(row.Kind, 4, before, changed);
        RefreshList();
        // Entries of one kind can share a tick, so the scan compares the new text too and goes on
        // until both fit.
        for (int i = FindRow(tick, 0, 255, row.Kind); i < static_cast<int>(m_rows.size()); ++i)
            if (m_rows[static_cast<std::size_t>(i)].Kind == row.Kind &&
                m_rows[static_cast<std::size_t>(i)].Text()->GetText() == text)
                return i;
        return -1;
    }
    case evkind::Midi:
        return editMidiByDialog(dialog, row);
    case evkind::Sysex:
    case evkind::GlobalSysex: {
        const TSysexCounter* sysex = row.Sysex();
        if (!tape || !sysex)
            return -1;
        // A null part stands for a SysEx message of the song. It selects the song's list, a start
        // of 0, the song's end as limit and track -1.
        TPart* part = row.Kind == evkind::Sysex ? row.Part : nullptr;
        const TSysexCounterColl& list = part ? part->SysexList : m_song->SysExColl;
        const int at = list.IndexOf(sysex);
        if (at < 0)
            return -1;
        dialog.EditSysex(meter, part ? part->StartTick : 0, sysex->Message.get(), row.Tick, part ? row.Track : -1,
                         m_song, part ? part->EndTick : songEndTick());
        if (!run())
            return -1;
        std::unique_ptr<TSysexCounter> changed = dialog.GetSysexEvent();
        // The dialog works with song ticks, while a part stores its messages relative to its
        // start. The tick is clamped to the part and then converted: with a start of 1920, a
        // dialog tick of 2400 is stored as 480. The local tick stays absolute for the comparison
        // and the row search.
        std::int32_t tick = changed->Tick;
        if (part) {
            ClampTickToPart(tick, *part);
            changed->Tick = checkedSub(tick, part->StartTick);
        }
        // The contents are compared as text, so confirming the same bytes at the same tick changes
        // nothing.
        if (tick == row.Tick) {
            if (changed->Message->ToText() != sysex->Message->ToText())
                m_host->ChangeSysexEvent(3, at, std::move(changed), part, part ? row.Track : -1);
            return -1;
        }
        m_host->ChangeSysexEvent(4, at, std::move(changed), part, part ? row.Track : -1);
        RefreshList();
        return FindRow(tick, 0, 255, row.Kind);
    }
    case evkind::Key: {
        const TTonartObj* entry = row.KeyEntry();
        if (!tape || !entry)
            return -1;
        dialog.EditKeySignature(meter, 0, entry->Tonart, row.Tick, songEndTick());
        if (!run())
            return -1;
        const auto key = static_cast<std::uint8_t>(dialog.GetKeySignature());
        const std::int32_t tick = dialog.GetTick();
        // The host identifies the entry to change by its old bar, tick and key, so these are
        // copied before the edit.
        const TTonartObj old(entry->BarNr, entry->Tick, entry->Tonart);
        if (tick != row.Tick) {
            // To the nearest bar start.
            std::int32_t bar = 1, start = 0;
            meter.SnapTick(tick, false, bar, start);
            // A position before the first bar is moved to the start of bar 1.
            if (bar < 1) {
                bar = 1;
                start = meter.BarToTick(1);
            }
            // Snapping can lead back to the old bar. If bars are 1920 ticks long and the key sits
            // at 1920, an entered tick of 2000 snaps to 1920 again, so this is treated as a change
            // of key without a move.
            if (start == row.Tick) {
                if (key != old.Tonart)
                    m_host->ChangeKeyEntry(old.Tick, old.BarNr, key);
                return -1;
            }
            m_host->ChangeKey(4, true, old, key, start, bar);
            RefreshList();
            return FindRow(start, 0, 255, evkind::Key);
        }
        if (key != old.Tonart)
            m_host->ChangeKeyEntry(old.Tick, old.BarNr, key);
        return -1;
    }
    case evkind::Meta: {
        const TMetaStrCounter* meta = row.Meta();
        if (!tape || !meta)
            return -1;
        // The song's list is searched first; otherwise the event must still be in the list of the
        // row's part, or the edit is dropped before the dialog opens.
        const bool global = m_song->MetaEvents.IndexOf(meta) >= 0;
        TPart* part = global ? nullptr : row.Part;
        if (!global && (!part || part->MetaList.IndexOf(meta) < 0))
            return -1;
        dialog.EditMetaEvent(meter, part ? part->StartTick : 0, *meta, m_song, part ? part->EndTick : songEndTick());
        dialog.SelectMetaType(*meta);
        if (!run())
            return -1;
        (void)dialog.GetMetaType();
        std::unique_ptr<TMetaStrCounter> changed = dialog.GetMetaEvent();
        // changeMeta gets the row and the new event. No row is searched for afterwards, so the
        // caller shows the row that had the focus.
        changeMeta(row, *changed);
        return -1;
    }
    default:
        return -1;
    }
}

// Edits a complete note, its start and its end together. The end is looked up in the part, as the
// row only has the starting message; if no note is found, no dialog opens.
int TEventForm::editNoteByDialog(TEventDlg& dialog, const TEditObj& row)
{
    const TMidiMsg* m = row.Msg();
    if (!m || !row.Part)
        return -1;
    TPart& part = *row.Part;
    const TNoteFind note = part.NoteList.FindNoteAt(row.PartTick(), m->Data1);
    if (!note)
        return -1;
    // The length is the distance between the two messages: a start at 480 and an end at 720 give
    // 240. The release velocity comes from the ending message.
    const std::int32_t length = checkedSub(note.Off.Tick, note.On.Tick);
    const int release = note.Off.Msg->Data2;
    dialog.EditNote(*m_song->TaktArtList, part.StartTick, release, m->Data2, m->Data1, length, row.Tick,
                    part.EndTick);
    PlaceEventDialog(dialog, m_dialogByButton ? dialog.height() : 40, false);
    if (dialog.ShowModal() != plat::mrOk)
        return -1;
    std::int32_t tick = 0, newLength = 0;
    int newRelease = 0, velocity = 0, key = 0;
    dialog.GetNoteData(tick, newLength, newRelease, velocity, key);
    // All five values must be unchanged to skip the edit; one difference is enough to replace the
    // note.
    if (tick == row.Tick && newLength == length && newRelease == release && velocity == m->Data2 && key == m->Data1)
        return -1;
    // The length is raised to at least 1 tick, so that an entered 0 doesn't put the note's end on
    // its start.
    ChangeNote(row, tick, std::max<std::int32_t>(newLength, 1), key, velocity, newRelease);
    RefreshList();
    return FindRow(tick, 0, 255, evkind::Note);
}

// Edits tempo and channel messages. Tempo belongs to the song and is handled first; what follows
// needs a part. The command is the status without its channel, and the original status is written
// back so the channel is kept.
int TEventForm::editMidiByDialog(TEventDlg& dialog, const TEditObj& row)
{
    const TMidiMsg* m = row.Msg();
    if (!m)
        return -1;
    const TTaktArtListe& meter = *m_song->TaktArtList;
    const auto run = [&] {
        PlaceEventDialog(dialog, m_dialogByButton ? dialog.height() : 40, false);
        return dialog.ShowModal() == plat::mrOk;
    };
    if (m->Status == 16) {
        if (!m_host->IsTapePane())
            return -1;
        dialog.EditTempo(meter, 0, m->Flags, row.Tick, songEndTick());
        if (!run())
            return -1;
        std::int32_t tick = 0;
        int tempo = 0;
        dialog.GetTempo(tick, tempo);
        // At the same tick only a different tempo causes an edit, passed with the old tick as the
        // new one. A different tick is passed as a move, together with the tempo from the dialog.
        if (tick == row.Tick) {
            if (tempo != m->Flags)
                m_host->ChangeTempo(3, true, row.Tick, tempo, row.Tick, m->Flags);
            return -1;
        }
        m_host->ChangeTempo(4, true, row.Tick, tempo, tick, m->Flags);
        RefreshList();
        return FindRow(tick, 0, 16, evkind::Midi);
    }
    if (!row.Part)
        return -1;
    TPart& part = *row.Part;
    const int command = m->Status & 0xF0;
    // A program change is edited together with its bank, which takes more than the two data bytes
    // that apply handles.
    if (command == 192)
        return editProgramByDialog(dialog, row);
    // The new data bytes and tick of a channel message, as records: one
    // change in place, or a delete and an add for a move.
    const auto apply = [&](std::int32_t tick, std::uint8_t d1, std::uint8_t d2, bool controlChanges) {
        const std::int32_t to = checkedSub(tick, part.StartTick);
        auto records = std::make_unique<TZorList<TCtrlMsg>>();
        // Unchanged bytes at the same tick give no edit. Otherwise a single mode 3 record holds
        // both the new and the old bytes.
        if (tick == row.Tick) {
            if (d1 == m->Data1 && d2 == m->Data2)
                return -1;
            records->Add(std::make_unique<TCtrlMsg>(m->Status, d1, d2, m->Data1, m->Data2, to, 3));
            m_host->ReplacePartCtrls(3, std::move(records), controlChanges, part, row.Track);
            return -1;
        }
        // A move needs two records, first the delete (2) at the old tick and then the add (1) at
        // the new one. Both ticks are relative to the part, and 255 fills the unused places for
        // old bytes.
        records->Add(std::make_unique<TCtrlMsg>(m->Status, m->Data1, m->Data2, 255, 255, row.PartTick(), 2));
        records->Add(std::make_unique<TCtrlMsg>(m->Status, d1, d2, 255, 255, to, 1));
        m_host->ReplacePartCtrls(4, std::move(records), controlChanges, part, row.Track);
        RefreshList();
        return FindRow(tick, 0, command, evkind::Midi);
    };
    switch (command) {
    case 160:
    case 208: {
        dialog.EditPressure(meter, part.StartTick, m->Data2, m->Data1, command, row.Tick, part.EndTick);
        if (!run())
            return -1;
        std::int32_t tick = 0;
        int d1 = 0, d2 = 0;
        dialog.GetPressure(tick, d1, d2);
        ClampTickToPart(tick, part);
        // Command 208 has just one data byte, so Data2 keeps its stored value; otherwise apply
        // could see a change where there is none.
        return apply(tick, static_cast<std::uint8_t>(d1), static_cast<std::uint8_t>(command == 160 ? d2 : m->Data2),
                     false);
    }
    case 176: {
        dialog.EditController(meter, part.StartTick, m->Data2, m->Data1, true, row.Track, m_song, row.Tick,
                              part.EndTick);
        dialog.ResetControllerLsb();
        if (!run())
            return -1;
        std::int32_t tick = 0;
        int controller = 0, value = 0, value2 = 0, controller2 = -1;
        dialog.GetController(tick, controller, value, value2, controller2);
        // The controller number stays.
        return apply(tick, m->Data1, static_cast<std::uint8_t>(value), true);
    }
    case 224: {
        // Pitch bend is a 14-bit value with the low seven bits in Data1 and the high seven in
        // Data2, centred at 8192. Data1 10 and Data2 65 make 8330, which the dialog shows as 138.
        dialog.EditPitchBend(meter, part.StartTick, ((m->Data2 << 7) | m->Data1) - 8192, row.Tick, part.EndTick);
        if (!run())
            return -1;
        std::int32_t tick = 0;
        int value = 0;
        dialog.GetPitchBend(tick, value);
        ClampTickToPart(tick, part);
        // The way back: 138 becomes 8330, whose low seven bits are 10 and whose next seven are 65.
        const int bend = value + 8192;
        return apply(tick, static_cast<std::uint8_t>(bend & 127), static_cast<std::uint8_t>((bend >> 7) & 127),
                     false);
    }
    default:
        return -1;
    }
}

// Edits a program change with the bank select messages in force at its tick. The caller has
// already checked that the row has a message and a part, which are used here untested.
int TEventForm::editProgramByDialog(TEventDlg& dialog, const TEditObj& row)
{
    const TMidiMsg* m = row.Msg();
    TPart& part = *row.Part;
    const TBankMsgs bank = BankMsgsInForce(part, row.PartTick());
    dialog.EditProgramChange(*m_song->TaktArtList, part.StartTick, bank.Msb, bank.Lsb, m->Data1,
                             trackDeviceName(m_host->Library(), *m_song, row.Track), row.Track, m_song, row.Tick,
                             part.EndTick);
    PlaceEventDialog(dialog, m_dialogByButton ? dialog.height() : 40, false);
    if (dialog.ShowModal() != plat::mrOk)
        return -1;
    std::int32_t tick = 0;
    int program = 0, bankValue = 0, rangeKind = 3;
    dialog.GetProgramChange(tick, program, bankValue, rangeKind);
    ClampTickToPart(tick, part);
    auto records = std::make_unique<TZorList<TCtrlMsg>>();
    // ProgramChangeRecords fills the list and returns the mode for the host; 0 means there is
    // nothing to change, so no undo step is made.
    const int operation = ProgramChangeRecords(part, row.PartTick(), *m, bank, checkedSub(tick, part.StartTick),
                                               program, bankValue, rangeKind, *records);
    if (operation == 0)
        return -1;
    m_host->ReplacePartCtrls(operation, std::move(records), true, part, row.Track);
    RefreshList();
    return FindRow(tick, 0, 192, evkind::Midi);
}
