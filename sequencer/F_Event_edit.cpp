// Editing rows of the event list in place and copying them (declared in
// F_Event.h): a typed position moves the current row's event, the
// function field changes a note's length or a text, a released slider
// changes a value, and Copy inserts a copy of the row a copy distance
// later. Every change goes to the host as one undoable edit.
#include <QLineEdit>

#include "Zor_Lib/D_Msg.h"
#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/zor_checked.h"
#include "Zor_Lib/zor_scl.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"
#include "editing/u_do_EventUndo.h"
#include "midi_setup/F_CopyInc.h"
#include "model/u_Device.h"
#include "model/u_InstrLib.h"
#include "model/u_Instrument.h"
#include "model/u_Part.h"
#include "model/u_TrackHeader.h"
#include "model/u_StrCounter.h"
#include "model/u_Tonart.h"
#include "sequencer/F_Event.h"
#include "song/u_TapeO.h"

using zor::checkedAdd;
using zor::checkedSub;

namespace {

// The integer of a field's text; false when it holds none.
bool fieldNumber(const QLineEdit& edit, std::int32_t& value)
{
    // The value is overwritten even on failure, because toInt gives 0 for text that is no integer.
    // Callers must therefore test the result and not rely on a default they set beforehand.
    bool ok = false;
    value = edit.text().trimmed().toInt(&ok);
    return ok;
}

} // namespace

// ---------------------------------------------------------------- changing a note

void TEventForm::ChangeNote(const TEditObj& row, std::int32_t newTick, std::int32_t length, int key, int velocity,
                            int release)
{
    // Note ticks in the part's list count from the part's start, while newTick and the row's Tick
    // count from the song's start. The method works in part ticks throughout and leaves
    // part.NoteList itself to the host, which receives the notes to add and to remove.
    const TMidiMsg* m = row.Msg();
    if (!m_host || !m || !row.Part || row.Kind != evkind::Note)
        return;
    TPart& part = *row.Part;
    const std::int32_t oldStart = row.PartTick();
    // A position before the part is pulled to its first tick rather than refused, so start is
    // never negative.
    std::int32_t start = std::max<std::int32_t>(checkedSub(newTick, part.StartTick), 0);
    std::int32_t end = checkedAdd(start, length);
    const std::int32_t partLength = checkedSub(part.EndTick, part.StartTick);
    // Only a note running past the part is shortened, to a 128th before the part's end. With a
    // part of 1920 ticks and a 128th of 15, start 1800 and length 200 give 2000, cut to 1905; a
    // start of 1905 or later is refused. An end of exactly 1920 stays.
    const std::int32_t lastEnd = checkedSub<std::int32_t>(partLength, TickerRes.HundredTwentyEighth);
    if (end > partLength) {
        if (start >= lastEnd)
            return;
        end = lastEnd;
    }
    // The complete stored note is needed, not just the row's message: its attributes go to the new
    // note and the note itself goes into the removed list. If it can't be read, nothing is
    // changed.
    TNoteMsg old;
    if (!ReadStoredNote(part, oldStart, m->Data1, old))
        return;
    // The note taken out of a copy of the list, then put in anew.
    TMidiCounterColl copy(part.NoteList);
    // Taking the old note out first keeps PutNote from treating it as a neighbour that the changed
    // note collides with, for example when only the length changes.
    copy.DeleteNoteAt(oldStart, m->Data1);
    std::unique_ptr<TNoteMsgList> removed, added;
    copy.PutNote(start, end, key, static_cast<std::uint8_t>(velocity), static_cast<std::uint8_t>(release),
                 old.Attributes.get(), m_song ? m_song->ppQTickerRes : TickerRes.Quarter, removed, added);
    if (!added || added->Empty())
        return;
    // PutNote may leave this list unset, but the old note always has to be added to it.
    if (!removed)
        removed = std::make_unique<TNoteMsgList>();
    // An entry equal to the old note in start and key is dropped, so that the note is listed as
    // removed once only. The loop runs downwards because deleting an entry shifts those behind it.
    for (int i = removed->Count() - 1; i >= 0; --i)
        if ((*removed)[i]->Start == old.Start && (*removed)[i]->Key == old.Key)
            removed->DeleteAndFree(i);
    // This must stay behind the PutNote call and the loop above, which both still read old; the
    // move empties it.
    removed->Add(std::make_unique<TNoteMsg>(std::move(old)));
    m_host->MakePartUndo(std::move(added), std::move(removed), part, row.Track);
}

// Callers must have checked m_host. Mode 1 inserts entry and gets an empty other; mode 3 changes
// the text and mode 4 the tick, with entry as the old state and other as the new one. Each kind
// except Chord goes to the lyrics.
void TEventForm::changeText(int kind, int mode, const TStrCounter& entry, TStrCounter& other)
{
    if (kind == evkind::Chord)
        m_host->ChangeChordEvents(mode, true, entry, other);
    else
        m_host->ChangeLyricEvents(mode, true, entry, other);
}

// ---------------------------------------------------------------- typed positions

void TEventForm::ApplyPositionEdit()
{
    // The typed fields are turned into a song tick first, and only then does each kind make its
    // own edit. Cases that break out early still reach the EventListBoxClick at the end.
    const int current = CurrentRow();
    std::int32_t bar = 0, beat = 1, inBeat = 0, newTick = 0;
    // The order of the tests matters: the song and its bar list must exist before CheckRowPosition
    // dereferences them. If the second field is disabled, beat 1 and offset 0 stand, which is the
    // start of the bar.
    bool ok = current >= 0 && m_song && m_song->TaktArtList && fieldNumber(*PosEdit1, bar);
    if (ok && PosEdit2->isEnabled())
        ok = fieldNumber(*PosEdit2, beat) && fieldNumber(*PosEdit3, inBeat);
    // A copy of the row, so that it does not depend on m_rows while the list is refreshed further
    // down.
    const TEditObj row = ok ? m_rows[static_cast<std::size_t>(current)] : TEditObj();
    if (ok && row.Kind == evkind::Key) {
        // Only the bar is typed for a key change: its start.
        beat = 1;
        inBeat = 0;
    }
    ok = ok && row.Kind != evkind::GlobalSysex && CheckRowPosition(*m_song->TaktArtList, row, bar, beat, inBeat, newTick);
    if (!ok) {
        ShowMessageDlgById(this, 12150, 12243, 0);
        EventListBoxClick();
        return;
    }
    // An unchanged position makes no edit, so leaving the field as it was adds nothing to the undo
    // list.
    if (newTick == row.Tick || !m_host)
        return;
    const TMidiMsg* m = row.Msg();
    const bool tape = m_host->IsTapePane();
    switch (row.Kind) {
    // A move also takes over length, key, velocity and release from the controls, not from the
    // stored note, so the controls must show this row when the method runs.
    case evkind::Note: {
        std::int32_t length = 0;
        if (!m || !row.Part || !fieldNumber(*EditFunction, length))
            break;
        // Shortened to end at the part's end.
        const std::int32_t room = checkedSub(row.Part->EndTick, newTick);
        length = std::min(length, room);
        if (length < 1) {
            ShowMessageDlgById(this, 12150, 12243, 0);
            EventListBoxClick();
            return;
        }
        ChangeNote(row, newTick, length, ScrollFunction1->GetValue(), ScrollFunction2->GetValue(),
                   ScrollFunction3->GetValue());
        focusRow(FindRow(newTick, 0, 255, evkind::Note));
        break;
    }
    case evkind::Chord:
    case evkind::Lyric:
        // Chords and lyrics keep song ticks, so newTick is stored as it is, and they can be moved
        // in the tape pane only.
        if (tape && row.Text()) {
            TStrCounter moved(*row.Text());
            moved.Tick = newTick;
            changeText(row.Kind, 4, *row.Text(), moved);
            RefreshList();
            focusRow(FindRow(newTick, 0, 255, row.Kind));
        }
        break;
    case evkind::Sysex:
        if (tape && row.Sysex() && row.Part) {
            // The host addresses a sysex event by its index in the part, so an event that is no
            // longer in the list is left alone.
            const int index = row.Part->SysexList.IndexOf(row.Sysex());
            if (index < 0)
                break;
            auto moved = std::make_unique<TSysexCounter>(*row.Sysex());
            // Sysex events lie in the part's list and count from its start, unlike the chords and
            // lyrics above.
            moved->Tick = checkedSub(newTick, row.Part->StartTick);
            m_host->ChangeSysexEvent(4, index, std::move(moved), row.Part, row.Track);
            RefreshList();
            focusRow(FindRow(newTick, 0, 255, evkind::Sysex));
        }
        break;
    case evkind::Key:
        if (tape && row.KeyEntry()) {
            // The old entry is copied before the call, and its own key is passed as the new one,
            // so that only tick and bar change.
            const TTonartObj entry(row.KeyEntry()->BarNr, row.KeyEntry()->Tick, row.KeyEntry()->Tonart);
            m_host->ChangeKey(4, true, entry, entry.Tonart, newTick, bar);
            RefreshList();
            focusRow(FindRow(newTick, 0, 255, evkind::Key));
        }
        break;
    case evkind::Meta:
        if (tape && row.Meta()) {
            TMetaStrCounter moved(*row.Meta());
            // Given as a song tick even for a part's event; changeMeta does the conversion.
            moved.Tick = newTick;
            changeMeta(row, moved);
        }
        break;
    case evkind::Midi:
        if (!m)
            break;
        // Status 16 is a tempo entry whose value is in Flags. The same value is passed as old and
        // new, since only the tick moves.
        if (m->Status == 16) {
            if (tape) {
                m_host->ChangeTempo(4, true, row.Tick, m->Flags, newTick, m->Flags);
                RefreshList();
                focusRow(FindRow(newTick, 0, 16, evkind::Midi));
            }
        } else if (row.Part) {
            // All records of a move travel in one list, so that the host can treat them as a
            // single operation.
            auto records = std::make_unique<TZorList<TCtrlMsg>>();
            const std::int32_t to = checkedSub(newTick, row.Part->StartTick);
            int operation = 4;
            // A program change depends on the bank selects in force at its tick, so they are
            // looked up and handed along with it. Program and bank stay as they are; only the tick
            // differs.
            if ((m->Status & 0xF0) == 192) {
                const TBankMsgs bank = BankMsgsInForce(*row.Part, row.PartTick());
                const TProgramBank found = ResolveProgramChange(row, bank);
                operation = ProgramChangeRecords(*row.Part, row.PartTick(), *m, bank, to, m->Data1, found.Bank,
                                                 found.RangeKind, *records);
            } else {
                // The last argument tells the records apart: 2 takes the message away at its old
                // tick, 1 puts it in at the new one. The two 255 stand where a changed value would
                // carry its old data bytes.
                records->Add(std::make_unique<TCtrlMsg>(m->Status, m->Data1, m->Data2, 255, 255, row.PartTick(), 2));
                records->Add(std::make_unique<TCtrlMsg>(m->Status, m->Data1, m->Data2, 255, 255, to, 1));
            }
            // Read before the host edits the part's messages, because m points to one of them.
            const int command = m->Status & 0xF0;
            // An operation of 0 means that ProgramChangeRecords found nothing to change.
            if (operation != 0)
                m_host->ReplacePartCtrls(operation, std::move(records), true, *row.Part, row.Track);
            focusRow(FindRow(newTick, 0, command, evkind::Midi));
        }
        break;
    default:
        break;
    }
    EventListBoxClick();
}

// On entry changed.Tick must be a song tick. For an event in a part it is clamped to the part and
// rewritten in part ticks, so the caller's object is altered. The event's list is found by
// pointer, the song's before the part's; an event in neither is left alone.
void TEventForm::changeMeta(const TEditObj& row, TMetaStrCounter& changed)
{
    const TMetaStrCounter* meta = row.Meta();
    if (!meta || !m_host || !m_song)
        return;
    const int global = m_song->MetaEvents.IndexOf(meta);
    const bool inPart = global < 0 && row.Part && row.Part->MetaList.IndexOf(meta) >= 0;
    if (global < 0 && !inPart)
        return;
    const std::int32_t absolute = changed.Tick;
    // With a part starting at 1920, a typed song tick of 2400 is stored as 480.
    if (inPart) {
        std::int32_t tick = absolute;
        ClampTickToPart(tick, *row.Part);
        changed.Tick = checkedSub(tick, row.Part->StartTick);
    }
    // Both sides of the comparison below need the same base: a part's event compares part ticks, a
    // global one song ticks.
    const std::int32_t oldTick = inPart ? meta->Tick : row.Tick;
    // A copy: the stored event takes the new data, and the undo record
    // must keep the old.
    const TMetaStrCounter old(*meta);
    // At the same tick only type and data can differ. Equal ones end here without an edit, so
    // confirming an unchanged text leaves no undo step.
    if (changed.Tick == oldTick) {
        if (changed.SameData(old) && changed.Type == old.Type)
            return;
        m_host->ChangeMetaEvents(3, true, global, inPart ? row.Part : nullptr, row.Track, old, changed);
        RefreshList();
        return;
    }
    m_host->ChangeMetaEvents(4, true, global, inPart ? row.Part : nullptr, row.Track, old, changed);
    RefreshList();
    // Rows are searched by song tick, so the part's start is added back. The clamp may have moved
    // the event away from the typed position, hence changed.Tick and not the typed value.
    focusRow(FindRow(inPart ? checkedAdd(changed.Tick, row.Part->StartTick) : changed.Tick, 0, 255, evkind::Meta));
}

// ---------------------------------------------------------------- the function field and the sliders

void TEventForm::ApplyFunctionEdit()
{
    const int current = CurrentRow();
    if (current < 0 || !m_host)
        return;
    // Copied, not referenced, since the edits below can lead to a refresh of the list.
    const TEditObj row = m_rows[static_cast<std::size_t>(current)];
    switch (row.Kind) {
    case evkind::Note: {
        std::int32_t length = 0;
        if (!row.Part || !fieldNumber(*EditFunction, length))
            return;
        // A length below a 128th, including zero and negative input, is raised to it, and the
        // field is set to the value really used.
        length = std::max<std::int32_t>(length, TickerRes.HundredTwentyEighth);
        EditFunction->setText(QString::number(length));
        // Key, velocity and release come from the sliders. That is why SliderReleased can use this
        // method to store a slider change of a note.
        ChangeNote(row, row.Tick, length, ScrollFunction1->GetValue(), ScrollFunction2->GetValue(),
                   ScrollFunction3->GetValue());
        RefreshAndShowRow(FindRow(row.Tick, 0, 255, evkind::Note));
        return;
    }
    case evkind::Chord:
    case evkind::Lyric: {
        const std::string text = EditFunction->text().toStdString();
        if (!m_host->IsTapePane() || !row.Text() || text == row.Text()->GetText())
            return;
        TStrCounter changed(*row.Text());
        changed.SetText(text);
        changeText(row.Kind, 3, *row.Text(), changed);
        return;
    }
    case evkind::Meta:
        if (m_host->IsTapePane() && row.Meta()) {
            TMetaStrCounter changed(*row.Meta());
            // A part's event holds a part tick, but changeMeta expects a song tick, which the row
            // has. Without this line a text change would also move the event.
            changed.Tick = row.Tick;
            changed.SetText(EditFunction->text().toStdString());
            changeMeta(row, changed);
        }
        return;
    default:
        return;
    }
}

// Sounds a note through the device of the row's track and changes nothing in the song. It stays
// silent without a library, a track from 1 to 64 or a device; a key outside 1 to 127 or a velocity
// outside 0 to 127 is replaced by 100.
void TEventForm::PreviewNote(const TEditObj& row, int key, int velocity) const
{
    const TInstrLib* lib = m_host ? m_host->Library() : nullptr;
    if (!lib || !m_song || row.Track < 1 || row.Track > 64)
        return;
    TTrackHeader& track = m_song->Track(row.Track);
    if (const TOutDevice* device = track.FindDevice(*lib))
        track.SendNote(*lib, device->DevPort, static_cast<std::uint8_t>(key >= 1 && key <= 127 ? key : 100),
                       static_cast<std::uint8_t>(velocity >= 0 && velocity <= 127 ? velocity : 100), 64, 100);
}

// Commits the value of the slider let go. Notes take the way through ApplyFunctionEdit; other
// channel messages become one change record, but only if the value differs from the stored one.
void TEventForm::SliderReleased(int slider)
{
    const int current = CurrentRow();
    if (current < 0 || !m_host)
        return;
    const TEditObj row = m_rows[static_cast<std::size_t>(current)];
    const TMidiMsg* m = row.Msg();
    if (!m)
        return;
    if (row.Kind == evkind::Note) {
        // Slider 1 is the key. It is sounded with the stored velocity before the edit, while m
        // still describes the old note.
        if (slider == 1)
            PreviewNote(row, ScrollFunction1->GetValue(), m->Data2);
        ApplyFunctionEdit();
        return;
    }
    if (row.Kind != evkind::Midi)
        return;
    const int value = (slider == 1 ? ScrollFunction1 : slider == 2 ? ScrollFunction2 : ScrollFunction3)->GetValue();
    // A change at the same tick is one record of kind 3 that carries the new data bytes followed
    // by the old ones. Rows without a part are ignored.
    const auto change = [&](std::uint8_t d1, std::uint8_t d2, bool controlChanges) {
        if (!row.Part)
            return;
        auto records = std::make_unique<TZorList<TCtrlMsg>>();
        records->Add(std::make_unique<TCtrlMsg>(m->Status, d1, d2, m->Data1, m->Data2, row.PartTick(), 3));
        m_host->ReplacePartCtrls(3, std::move(records), controlChanges, *row.Part, row.Track);
    };
    // The mask removes the channel from the status, so 179 is handled as 176.
    switch (m->Status == 16 ? 16 : m->Status & 0xF0) {
    case 16:
        if (slider == 1 && value != m->Flags && m_host->IsTapePane())
            m_host->ChangeTempo(3, true, row.Tick, value, row.Tick, m->Flags);
        break;
    // Key pressure has two sliders, key and pressure. Moving one sends the other's current value
    // along, since the record replaces both bytes.
    case 160:
        if (slider == 1 && value != m->Data1)
            change(static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(ScrollFunction2->GetValue()), true);
        else if (slider == 2 && value != m->Data2)
            change(static_cast<std::uint8_t>(ScrollFunction1->GetValue()), static_cast<std::uint8_t>(value), true);
        break;
    // The controller's number in Data1 stays fixed; the slider sets its value.
    case 176:
        if (slider == 1 && value != m->Data2)
            change(m->Data1, static_cast<std::uint8_t>(value), true);
        break;
    case 192:
        if (slider == 1 && value != m->Data1)
            change(static_cast<std::uint8_t>(value), m->Data2, false);
        else if (slider == 2 || slider == 3)
            ApplyBankChange();
        break;
    case 208:
        if (slider == 1 && value != m->Data1)
            change(static_cast<std::uint8_t>(value), m->Data2, false);
        break;
    case 224:
        if (slider == 1) {
            // The slider is centred on 0, the message on 8192, sent as the low and then the high
            // seven bits. A slider value of 1000 gives 9192, so d1 is 104 and d2 is 71; the centre
            // gives 0 and 64.
            const int bend = value + 8192;
            const auto d1 = static_cast<std::uint8_t>(bend & 127), d2 = static_cast<std::uint8_t>((bend >> 7) & 127);
            if (d1 != m->Data1 || d2 != m->Data2)
                change(d1, d2, false);
        }
        break;
    default:
        break;
    }
}

TEventForm::TProgramBank TEventForm::ResolveProgramChange(const TEditObj& row, const TBankMsgs& bank) const
{
    // Missing bank selects count as 0. MSB 1 and LSB 3 give bank 131. This bank, with range kind 3
    // if there is an LSB and 1 if not, is the answer whenever a lookup below fails; later steps
    // replace only the range kind.
    const int msb = bank.Msb ? bank.Msb->Data2 : 0, lsb = bank.Lsb ? bank.Lsb->Data2 : 0;
    TProgramBank result{(msb << 7) | lsb, bank.Lsb ? 3 : 1};
    const TMidiMsg* m = row.Msg();
    const TInstrLib* lib = m_host ? m_host->Library() : nullptr;
    if (!m || !lib || !m_song || row.Track < 1 || row.Track > 64 || !m_song->Track(row.Track).Instrument)
        return result;
    const TTrackHeader& track = m_song->Track(row.Track);
    TResolvedInstr sound;
    const int kind = lib->ResolveInstrDef(*track.Instrument, sound);
    // The track may resolve to something that is not a sound of a device; then there is no device
    // to ask for its bank select range.
    if ((kind != resolve::Instrument && kind != resolve::DrumFamily) || !sound.Device)
        return result;
    const auto def = sound.Device->FindInstrDefByPatch(track.Type == 1 ? 2 : 1, m->Data1, msb, lsb);
    TResolvedInstr entry;
    if (!def)
        return result;
    const int found = lib->ResolveInstrDef(*def, entry);
    // The cast gives null if the entry found is not a TInstrument, and the fallback is returned.
    const auto* instrument = dynamic_cast<const TInstrument*>(entry.Entry);
    if ((found != resolve::Instrument && found != resolve::DrumFamily) || !instrument)
        return result;
    // The device's search falls back to bank 0 for a bank it does not
    // list: the instrument's bank counts only where it is the one in force,
    // so that a move never rewrites the bank selects.
    if (instrument->BankNr == result.Bank)
        result.RangeKind = sound.Device->GetBankSelectRange();
    return result;
}

// Gives the current program change the bank set on sliders 2 and 3. The program and the tick are
// passed unchanged, so ProgramChangeRecords has only the bank to work out.
void TEventForm::ApplyBankChange()
{
    const int current = CurrentRow();
    if (current < 0 || !m_host)
        return;
    const TEditObj row = m_rows[static_cast<std::size_t>(current)];
    const TMidiMsg* m = row.Msg();
    if (!m || !row.Part || (m->Status & 0xF0) != 192)
        return;
    // The same layout as in ResolveProgramChange: 1 and 3 give 131. A hidden third slider counts
    // as 0, whatever value it still holds.
    const int bankValue = ScrollFunction2->GetValue() * 128 + (ScrollFunction3->isVisible() ? ScrollFunction3->GetValue() : 0);
    const TBankMsgs bank = BankMsgsInForce(*row.Part, row.PartTick());
    // Only the range kind is used from this result; the bank comes from the sliders.
    const TProgramBank found = ResolveProgramChange(row, bank);
    auto records = std::make_unique<TZorList<TCtrlMsg>>();
    const int operation = ProgramChangeRecords(*row.Part, row.PartTick(), *m, bank, row.PartTick(), m->Data1,
                                               bankValue, found.RangeKind, *records);
    if (operation != 0)
        m_host->ReplacePartCtrls(operation, std::move(records), true, *row.Part, row.Track);
    focusRow(FindRow(row.Tick, 0, 192, evkind::Midi));
    EventListBoxClick();
}

// Setting the slider does not store anything here, so the release is called by hand to commit the
// centre. A slider already at 0 needs no edit.
void TEventForm::PitchZeroBttnClick()
{
    if (ScrollFunction1->GetValue() == 0 || m_rows.empty())
        return;
    ScrollFunction1->SetValue(0);
    SliderReleased(1);
}

// ---------------------------------------------------------------- copying

void TEventForm::CopySpeedClick()
{
    activate();
    const int current = CurrentRow();
    if (current < 0 || !m_host || !m_song)
        return;
    // This has to be a copy: insertRow inserts into m_rows, which can move its elements and would
    // leave a reference dangling.
    const TEditObj row = m_rows[static_cast<std::size_t>(current)];
    const std::int32_t newTick = checkedAdd(row.Tick, m_copyDistance);
    const TMidiMsg* m = row.Msg();
    const bool tape = m_host->IsTapePane();
    // A row for the new event inserted where its kind's first row at or
    // after its tick is (from the current row on), and focused.
    const auto insertRow = [&](TEditObj added, int status) {
        // The place is searched before the insertion, and the list box gets its new count before
        // the row is focused, so that the focused index exists in both.
        const int at = FindRow(added.Tick, current, status, added.Kind);
        m_rows.insert(m_rows.begin() + at, added);
        EventListBox->SetCount(static_cast<int>(m_rows.size()));
        UpdateState();
        focusRow(at);
    };
    switch (row.Kind) {
    case evkind::Chord:
    case evkind::Lyric:
        if (tape && row.Text()) {
            TStrCounter copy(*row.Text());
            copy.Tick = newTick;
            TStrCounter none;
            changeText(row.Kind, 1, copy, none);
            RefreshList();
            // Several rows of the kind can share the tick, so the copy is recognised by its text,
            // from the first row at or after newTick on.
            for (int i = FindRow(newTick, 0, 255, row.Kind); i < static_cast<int>(m_rows.size()); ++i)
                if (m_rows[static_cast<std::size_t>(i)].Kind == row.Kind &&
                    m_rows[static_cast<std::size_t>(i)].Text()->GetText() == copy.GetText()) {
                    focusRow(i);
                    break;
                }
        }
        break;
    case evkind::Midi:
        if (!m)
            break;
        if (m->Status == 16) {
            if (!tape)
                break;
            m_host->ChangeTempo(1, true, newTick, 0, 0, m->Flags);
            // The row needs the message as stored in the song, so it is looked up after the host
            // call. If it isn't found, the whole list is rebuilt instead of inserting one row.
            const TMsgFind f = FindMsgAtTick(m_song->GlobalCtrlColl, newTick, 16, -1, -1);
            if (f)
                insertRow(TEditObj(evkind::Midi, newTick, f.Msg, -1, nullptr), 16);
            else
                RefreshList();
        } else if (row.Part && newTick < row.Part->EndTick) {
            auto records = std::make_unique<TZorList<TCtrlMsg>>();
            records->Add(std::make_unique<TCtrlMsg>(m->Status, m->Data1, m->Data2, 255, 255,
                                                    checkedSub(newTick, row.Part->StartTick), 1));
            const int command = m->Status & 0xF0;
            m_host->ReplacePartCtrls(1, std::move(records), command == 176, *row.Part, row.Track);
            focusRow(FindRow(newTick, current, command, evkind::Midi));
        }
        break;
    case evkind::Meta:
        if (tape && row.Meta()) {
            TMetaStrCounter copy(*row.Meta());
            if (!row.Part) {
                copy.Tick = newTick;
                // An insertion has no old event, so copy fills both places; -1 and a null part
                // mark it as global.
                m_host->ChangeMetaEvents(1, true, -1, nullptr, -1, copy, copy);
                TMetaStrCounter* stored = nullptr;
                // The loop runs to the end, so among equal events at this tick the last one gets
                // the new row.
                for (int i = 0; i < m_song->MetaEvents.Count(); ++i)
                    if (m_song->MetaEvents[i]->Tick == newTick && m_song->MetaEvents[i]->SameData(copy) &&
                        m_song->MetaEvents[i]->Type == copy.Type)
                        stored = m_song->MetaEvents[i];
                if (stored)
                    insertRow(TEditObj(evkind::Meta, newTick, stored, -1, nullptr), 255);
                else
                    RefreshList();
            } else if ((copy.Type == 3 || copy.Type == 4) && newTick < row.Part->EndTick) {
                copy.Tick = checkedSub(newTick, row.Part->StartTick);
                m_host->ChangeMetaEvents(1, true, -1, row.Part, row.Track, copy, copy);
                TMetaStrCounter* stored = nullptr;
                for (int i = 0; i < row.Part->MetaList.Count(); ++i)
                    if (row.Part->MetaList[i]->Tick == copy.Tick && row.Part->MetaList[i]->SameData(copy))
                        stored = row.Part->MetaList[i];
                if (stored)
                    insertRow(TEditObj(evkind::Meta, newTick, stored, row.Track, row.Part), 255);
                else
                    RefreshList();
            }
        }
        break;
    default:
        break;
    }
}

void TEventForm::CopyIncBttnClick()
{
    TCopyInc steps(this);
    // The dialog starts from the saved distance, with the present one as the default if none is
    // saved.
    steps.SetStep(MainSettingInt(eventsetting::CopyDistance, m_copyDistance));
    const QPoint at = CopyIncBttn->mapToGlobal(QPoint(0, 0));
    // The dialog's left edge is at the button and its lower edge at the form's lower edge.
    steps.move(at.x(), mapToGlobal(QPoint(0, height())).y() - steps.height());
    if (steps.ShowModal() != plat::mrOk)
        return;
    // The distance is kept for the next copy and also saved; cancelling has left both untouched.
    m_copyDistance = steps.GetStep();
    SetMainSettingInt(eventsetting::CopyDistance, m_copyDistance);
}
