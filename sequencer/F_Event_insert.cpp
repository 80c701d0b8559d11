// Inserting events into the event list (declared in F_Event.h): each of the
// palette's eleven kinds opens the event dialog with proposed values at the
// proposed tick; OK hands the new event to the host as one undoable edit
// and the new row is focused. A part's events need exactly one selected
// part; a note is planned against the part's notes and goes to the host as
// the notes it adds and removes.
#include "model/u_MidiCounterColl.h"
#include "model/u_Part.h"
#include "model/u_StrCounter.h"
#include "model/u_TaktArt.h"
#include "song/u_TapeO.h"

#include "Zor_Lib/D_Msg.h"
#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/zor_checked.h"
#include "midi_setup/D_EventNotendaten.h"
#include "sequencer/F_Event.h"

using zor::checkedAdd;
using zor::checkedSub;

namespace {

constexpr int ProposedKey = 50, ProposedVelocity = 100, ProposedTempo = 120, ProposedMetaType = 2;
// Number of the message shown when a track or instrument name is to be inserted without a single
// part to hold it.
constexpr int PartMetaText = 12260;

} // namespace

// A result other than null promises the caller a host, a song and its bar list, so the insert
// methods use them unchecked. It also sets tick, as a song tick inside the part; with null, tick
// is left as it was.
TPart* TEventForm::insertTarget(bool tapeOnly, std::int32_t& tick)
{
    activate();
    TPart* part = onlyPart();
    if (!part || !m_host || (tapeOnly && !m_host->IsTapePane()) || !m_song || !m_song->TaktArtList)
        return nullptr;
    tick = DefaultInsertTick();
    ClampTickToPart(tick, *part);
    return part;
}

bool TEventForm::InsertNote(TPart& part, int track, std::int32_t tick, std::int32_t length, int key, int velocity,
                            int release)
{
    // A length below 1 is refused here, while a note too long for the part is moved or cut below.
    if (!m_host || length < 1)
        return false;
    std::int32_t start = std::max<std::int32_t>(checkedSub(tick, part.StartTick), 0);
    const std::int32_t partLength = checkedSub(part.EndTick, part.StartTick);
    // Ending a tick before the part's end, not starting before its start.
    if (checkedAdd(start, length) > checkedSub(partLength, 1))
        start = std::max<std::int32_t>(checkedSub(checkedSub(partLength, 1), length), 0);
    // The end is held at least one tick behind the start, which matters in a very short part.
    const std::int32_t end = std::max(std::min(checkedAdd(start, length), checkedSub(partLength, 1)), start + 1);
    std::unique_ptr<TNoteMsgList> removed, added;
    // A new note has no attributes to take over, hence the null pointer. PutNote reports which
    // notes it adds and which have to give way.
    part.NoteList.PutNote(start, end, key, static_cast<std::uint8_t>(velocity), static_cast<std::uint8_t>(release),
                          nullptr, m_song ? m_song->ppQTickerRes : TickerRes.Quarter, removed, added);
    if (!added || added->Empty())
        return false;
    // The simple note undo knows added notes only. As soon as a note has to give way, both lists
    // must reach the host, or undo could not bring that note back.
    if (!m_host->IsTapePane() || (removed && !removed->Empty())) {
        // The style maker keeps its pattern's undo by the same lists.
        if (!removed)
            removed = std::make_unique<TNoteMsgList>();
        m_host->MakePartUndo(std::move(added), std::move(removed), part, track);
    } else {
        m_host->MakeNoteUndo(1, std::move(added), part, track);
    }
    // The start may have been moved above, so the row is searched at the tick really used, turned
    // back into a song tick.
    RefreshAndShowRow(FindRow(checkedAdd(part.StartTick, start), 0, 255, evkind::Note));
    return true;
}

void TEventForm::InsNotenEventBtnClick()
{
    std::int32_t tick = 0;
    TPart* part = insertTarget(false, tick);
    if (!part)
        return;
    TEventDlg dialog(this);
    dialog.EditNote(*m_song->TaktArtList, part->StartTick, 0, ProposedVelocity, ProposedKey, TickerRes.Eighth, tick,
                    part->EndTick);
    PlaceEventDialog(dialog, 40, true);
    if (dialog.ShowModal() != plat::mrOk)
        return;
    std::int32_t length = 0;
    int release = 0, velocity = 0, key = 0;
    // From here on tick is the position confirmed in the dialog, no longer the proposed one.
    dialog.GetNoteData(tick, length, release, velocity, key);
    (void)InsertNote(*part, m_info.FirstTrack, tick, std::max<std::int32_t>(length, 1), key, velocity, release);
}

void TEventForm::insertChannelMessage(TPart& part, std::int32_t tick, int status, int data1, int data2,
                                      bool controlChanges)
{
    // Needs m_host, which both callers have through insertTarget. The tick is a song tick and is
    // stored relative to the part; kind 1 marks a new message, and the two 255 take the place of
    // old data bytes.
    auto records = std::make_unique<TZorList<TCtrlMsg>>();
    records->Add(std::make_unique<TCtrlMsg>(static_cast<std::uint8_t>(status), static_cast<std::uint8_t>(data1),
                                            static_cast<std::uint8_t>(data2), 255, 255,
                                            checkedSub(tick, part.StartTick), 1));
    m_host->ReplacePartCtrls(1, std::move(records), controlChanges, part, m_info.FirstTrack);
}

void TEventForm::CtrlSpeedClick()
{
    std::int32_t tick = 0;
    TPart* part = insertTarget(false, tick);
    if (!part)
        return;
    TEventDlg dialog(this);
    dialog.EditController(*m_song->TaktArtList, part->StartTick, 0, 7, false, m_info.FirstTrack, m_song, tick,
                          part->EndTick);
    PlaceEventDialog(dialog, 40, true);
    if (dialog.ShowModal() != plat::mrOk)
        return;
    // A second controller is optional. The -1 stands unless the dialog sets a number, and only a
    // number from 0 up adds a second record.
    int controller = 0, value = 0, value2 = 0, controller2 = -1;
    dialog.GetController(tick, controller, value, value2, controller2);
    // Worked out after GetController, because the dialog can change the tick. Both controllers
    // share it and go to the host in one list, as one edit.
    const std::int32_t at = checkedSub(tick, part->StartTick);
    auto records = std::make_unique<TZorList<TCtrlMsg>>();
    records->Add(std::make_unique<TCtrlMsg>(176, static_cast<std::uint8_t>(controller),
                                            static_cast<std::uint8_t>(value), 255, 255, at, 1));
    if (controller2 >= 0)
        records->Add(std::make_unique<TCtrlMsg>(176, static_cast<std::uint8_t>(controller2),
                                                static_cast<std::uint8_t>(value2), 255, 255, at, 1));
    m_host->ReplacePartCtrls(1, std::move(records), true, *part, m_info.FirstTrack);
    focusRow(FindRow(tick, 0, 176, evkind::Midi));
}

void TEventForm::PrgChgSpeedClick()
{
    std::int32_t tick = 0;
    TPart* part = insertTarget(true, tick);
    if (!part)
        return;
    TEventDlg dialog(this);
    dialog.EditProgramChange(*m_song->TaktArtList, part->StartTick, nullptr, nullptr, 0, std::string(),
                             m_info.FirstTrack, m_song, tick, part->EndTick);
    PlaceEventDialog(dialog, 40, true);
    if (dialog.ShowModal() != plat::mrOk)
        return;
    int program = 0, bank = 0, rangeKind = 3;
    dialog.GetProgramChange(tick, program, bank, rangeKind);
    auto records = std::make_unique<TZorList<TCtrlMsg>>();
    // The bank goes in with the program: the range kind decides with which bank selects, and all
    // records lie in one list.
    NewProgramChangeRecords(checkedSub(tick, part->StartTick), program, bank, rangeKind, *records);
    m_host->ReplacePartCtrls(1, std::move(records), true, *part, m_info.FirstTrack);
    // Searching for 192 puts the focus on the program change, not on a bank select at the same
    // tick.
    focusRow(FindRow(tick, 0, 192, evkind::Midi));
}

void TEventForm::PitchBendSpeedClck()
{
    std::int32_t tick = 0;
    TPart* part = insertTarget(false, tick);
    if (!part)
        return;
    TEventDlg dialog(this);
    dialog.EditPitchBend(*m_song->TaktArtList, part->StartTick, 0, tick, part->EndTick);
    PlaceEventDialog(dialog, 40, true);
    if (dialog.ShowModal() != plat::mrOk)
        return;
    int value = 0;
    dialog.GetPitchBend(tick, value);
    // Shifts the centre from 0 to 8192 and splits the result into seven bits each, low ones first.
    // A value of -1 gives 8191, so the bytes are 127 and 63.
    const int bend = value + 8192;
    insertChannelMessage(*part, tick, 224, bend & 127, (bend >> 7) & 127, false);
    focusRow(FindRow(tick, 0, 224, evkind::Midi));
}

// Channel pressure applies to the whole channel, so no key is proposed.
void TEventForm::ChannelPressSpeedClick() { insertPressure(208, 0); }

void TEventForm::KeyPressSpeedClick() { insertPressure(160, ProposedKey); }

// A key (160) or channel (208) pressure through the dialog, at the default
// insert tick of the one part in view.
void TEventForm::insertPressure(int status, int key)
{
    std::int32_t tick = 0;
    TPart* part = insertTarget(true, tick);
    if (!part)
        return;
    TEventDlg dialog(this);
    dialog.EditPressure(*m_song->TaktArtList, part->StartTick, 0, key, status, tick, part->EndTick);
    PlaceEventDialog(dialog, 40, true);
    if (dialog.ShowModal() != plat::mrOk)
        return;
    int d1 = 0, d2 = 0;
    // The dialog returns both data bytes ready for the message, along with the confirmed tick.
    dialog.GetPressure(tick, d1, d2);
    insertChannelMessage(*part, tick, status, d1, d2, false);
    focusRow(FindRow(tick, 0, status, evkind::Midi));
}

void TEventForm::SysexSpeedClick()
{
    std::int32_t tick = 0;
    TPart* part = insertTarget(true, tick);
    if (!part)
        return;
    TEventDlg dialog(this);
    dialog.EditSysex(*m_song->TaktArtList, part->StartTick, nullptr, tick, m_info.FirstTrack, m_song, part->EndTick);
    PlaceEventDialog(dialog, 40, true);
    if (dialog.ShowModal() != plat::mrOk)
        return;
    std::unique_ptr<TSysexCounter> event = dialog.GetSysexEvent();
    // The event comes from the dialog with a song tick. It is kept for the search below, since the
    // event itself is switched to part ticks and then given away to the host.
    tick = event->Tick;
    event->Tick = checkedSub(tick, part->StartTick);
    // The index -1 stands for an event that is not yet in the part's list.
    m_host->ChangeSysexEvent(1, -1, std::move(event), part, m_info.FirstTrack);
    RefreshList();
    focusRow(FindRow(tick, 0, 255, evkind::Sysex));
}

void TEventForm::LyricsSpeedClick() { insertText(evkind::Lyric); }

void TEventForm::ChordsSpeedClick() { insertText(evkind::Chord); }

// Chords and lyrics belong to the song, so no part has to be selected, and the position is limited
// by the song's end instead of a part's.
void TEventForm::insertText(int kind)
{
    activate();
    if (!m_host || !m_host->IsTapePane() || !m_song || !m_song->TaktArtList)
        return;
    TEventDlg dialog(this);
    if (kind == evkind::Chord)
        dialog.EditChord(*m_song->TaktArtList, 0, std::string(), DefaultInsertTick(), songEndTick());
    else
        dialog.EditText(*m_song->TaktArtList, 0, std::string(), DefaultInsertTick(), songEndTick());
    PlaceEventDialog(dialog, 40, true);
    if (dialog.ShowModal() != plat::mrOk)
        return;
    std::string text;
    std::int32_t tick = 0;
    // A chord keeps its grip after "@".
    if (kind == evkind::Chord)
        dialog.GetChordWithGrip(text, tick);
    else
        dialog.GetChordText(text, tick);
    TStrCounter event(tick);
    event.SetText(text);
    // An insertion has no second state, so an empty entry is passed.
    TStrCounter none;
    changeText(kind, 1, event, none);
    RefreshList();
    focusRow(FindRow(tick, 0, 255, kind));
}

void TEventForm::MetaSpeedClick()
{
    activate();
    if (!m_host || !m_host->IsTapePane() || !m_song || !m_song->TaktArtList)
        return;
    // Only proposes tick and type to the dialog; the event to be stored comes from GetMetaEvent.
    TMetaStrCounter proposed(DefaultInsertTick());
    proposed.Type = ProposedMetaType;
    TEventDlg dialog(this);
    dialog.EditMetaEvent(*m_song->TaktArtList, 0, proposed, m_song, songEndTick());
    PlaceEventDialog(dialog, 40, true);
    if (dialog.ShowModal() != plat::mrOk)
        return;
    std::unique_ptr<TMetaStrCounter> event = dialog.GetMetaEvent();
    event->Type = dialog.GetMetaType();
    // The new row, found by tick, type and data.
    const auto findRow = [this](std::int32_t at, const TMetaStrCounter& e) {
        // FindRow gives only the first candidate, and several meta events can share a tick. The
        // search therefore goes on until type and data match too, and returns -1 if no row does.
        for (int i = FindRow(at, 0, 255, evkind::Meta); i < static_cast<int>(m_rows.size()); ++i) {
            const TEditObj& r = m_rows[static_cast<std::size_t>(i)];
            if (r.Tick == at && r.Meta() && r.Meta()->Type == e.Type && r.Meta()->SameData(e))
                return i;
        }
        return -1;
    };
    // Kept as a song tick before the event's own tick may be made relative to a part.
    const std::int32_t tick = event->Tick;
    if (event->Type != 3 && event->Type != 4) {
        m_host->ChangeMetaEvents(1, false, -1, nullptr, -1, *event, *event);
        RefreshList();
        focusRow(findRow(tick, *event));
        return;
    }
    // A track or instrument name belongs to a part.
    TPart* part = onlyPart();
    if (!part) {
        ShowMessageDlgById(this, 12150, PartMetaText, 0);
        return;
    }
    // A name placed outside the part is pulled into it. In a part starting at 1920, a song tick of
    // 2400 is stored as 480, and the row is then searched at 2400.
    std::int32_t inPart = tick;
    ClampTickToPart(inPart, *part);
    event->Tick = checkedSub(inPart, part->StartTick);
    m_host->ChangeMetaEvents(1, true, -1, part, m_info.FirstTrack, *event, *event);
    RefreshList();
    focusRow(findRow(inPart, *event));
}

void TEventForm::TempoSpeedClick()
{
    activate();
    if (!m_host || !m_host->IsTapePane() || !m_song || !m_song->TaktArtList)
        return;
    TEventDlg dialog(this);
    // The tempo is proposed at the play position, unlike the other kinds, which start from the
    // default insert tick.
    dialog.EditTempo(*m_song->TaktArtList, 0, ProposedTempo, m_host->PlayPosition(), songEndTick());
    PlaceEventDialog(dialog, 40, true);
    if (dialog.ShowModal() != plat::mrOk)
        return;
    std::int32_t tick = 0;
    int tempo = 0;
    dialog.GetTempo(tick, tempo);
    // For an insertion the new tick stands where a change has its old one, and the new tempo comes
    // last; the zeros between are unused places, as in CopySpeedClick.
    m_host->ChangeTempo(1, true, tick, 0, 0, tempo);
    RefreshList();
    // Tempo rows are listed as Midi rows with status 16, so this status picks them out at the
    // tick.
    focusRow(FindRow(tick, 0, 16, evkind::Midi));
}
