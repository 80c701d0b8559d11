// TSongControl: keys and the mouse wheel that the main window hands over,
// step input from the hot keys and the on-screen keyboard, remote commands
// that arrive as MIDI input (message 1111), the on-screen keyboard and the
// graphic macro picker, and the tempo the main window applies.
#include "editing/u_SongControl.h"

#include <algorithm>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/u_global.h"
#include "editing/u_do_EventUndo.h"
#include "editing/u_do_GlobalAction.h"
#include "editing/u_do_NoteAction.h"
#include "model/u_EngineLink.h"
#include "model/u_MacroLibrary.h"
#include "model/u_MidiCounterColl.h"
#include "model/u_TrackHeader.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"

namespace {

// Routes key presses, key releases, wheel turns and MIDI messages to whatever should act on them.
// A press goes to an open on-screen keyboard first, then to the macro picker, then to the
// clipboard commands and last to the score and tape panes; m_keyConsumed carries the picker's
// claim over to the release. Hot keys act on the release, sorted by slot. Note-value slots end in
// PrepareStepFunktions, which either steps the play position, entering held keyboard notes when
// there is a score, or just selects the note value.
constexpr std::uint16_t KeyEnter = 13, KeyInsert = 45, KeyDelete = 46;
// FormKeyUp compares HotKeySlot's answer with this value, and also assigns it itself to switch a
// hot key off while text is being edited.
constexpr int NoSlot = 48;
// Hot-key slots of the key releases.
constexpr int SlotPlay = 0, SlotPlay2 = 1, SlotRecord = 2, SlotFirstNote = 14, SlotLastNote = 23, SlotDot = 26,
              SlotTriplet = 27, SlotBackToStart = 33, SlotZoomIn = 42, SlotZoomOut = 43, SlotUndo = 46;
// Remote-command entries that step input acts on.
constexpr std::uint8_t EntryPlay = 4, EntryContinue = 5, EntryRecord = 6;
// Window items of the tool windows and their sizes.
constexpr int ItemKeyboard = 1004, KeyboardWidth = 840, KeyboardHeight = 425;
constexpr int ItemPicker = 1005, PickerWidth = 266, PickerHeight = 606;
constexpr int TextStepEntry = 13307;
constexpr int ToolCommandPickerClosed = 8;

// The tick length of a note value code (1 dotted whole to 15 thirty-second).
std::int32_t noteCodeLength(int code)
{
    // The code is the index into the table, so the order of the entries must match the codes of
    // PendingNoteCode: code 6 gives the dotted quarter, code 7 the quarter triplet. Entry 0 is a
    // filler, since code 0 and codes above 15 get the quarter anyway.
    const TTickerResolution& r = TickerRes;
    const std::uint16_t lengths[] = {r.Quarter,       r.DottedWhole, r.Whole,        r.DottedHalf,
                                     r.HalfTriplet,   r.Half,        r.DottedQuarter, r.QuarterTriplet,
                                     r.Quarter,       r.DottedEighth, r.EighthTriplet, r.Eighth,
                                     r.Dotted16th,    r.Triplet16th, r.Sixteenth,    r.ThirtySecond};
    return code >= 1 && code <= 15 ? lengths[code] : r.Quarter;
}

// The stored left and top of a tool window (the defaults when none).
void storedPlace(int item, int defLeft, int defTop, int width, int height, int& left, int& top)
{
    // Set before the settings are asked, so the caller has a usable place on each way out.
    left = defLeft, top = defTop;
    if (!MainSettings)
        return;
    if (TConfigWindow* w = MainSettings->GetWindow(item, defLeft, defTop, width, height, false))
        left = w->Left, top = w->Top;
}

// Width and height are the caller's fixed sizes, not read from the window; just the position comes
// from it.
void storePlace(int item, const TToolWindow& window, int width, int height)
{
    if (MainSettings)
        MainSettings->SetWindow(item, window.Left(), window.Top(), width, height, false);
}

} // namespace

// ---------------------------------------------------------------- keys

void TSongControl::KeyDown(std::uint16_t& key, int shift)
{
    // Cleared on each press, so the flag speaks for the latest press alone; FormKeyUp reads it but
    // does not reset it.
    m_keyConsumed = false;
    // An open on-screen keyboard takes every key. Setting key to 0 marks it as used up, the same
    // sign that the tape test at the end of this method looks for.
    if (m_keyboard) {
        m_keyboard->KeyDown(key, shift);
        key = 0;
        return;
    }
    // m_picker is used here without a null test, so AcceptsKey may refuse a key only while a
    // picker is set. The picker's second argument is true when Shift is not held.
    if (!AcceptsKey(key, shift)) {
        m_picker->HandleShortcut(static_cast<char>(key), (shift & keyshift::Shift) == 0);
        m_keyConsumed = true;
        key = 0;
        return;
    }
    // The four clipboard keys, each only while its menu item is enabled;
    // Ctrl is asked first, so Ctrl+Shift+Ins copies. A pane's text window
    // with the focus keeps them: Delete with Shift or Ctrl edits its text.
    struct TClipKey {
        std::uint16_t Key;
        int Modifier;
        const char* Item;
        void (TSongControl::*Command)();
    };
    static constexpr TClipKey clipKeys[] = {
        {KeyInsert, keyshift::Ctrl, "CopyMenu", &TSongControl::CopyBars},
        {KeyInsert, keyshift::Shift, "InsertMenu", &TSongControl::PasteBars},
        {KeyDelete, keyshift::Ctrl, "DeleteCopyMenu", &TSongControl::CutBars},
        {KeyDelete, keyshift::Shift, "DeleteBarsMenu", &TSongControl::DeleteBars},
    };
    // Asked once before the loop; while it is true no entry matches and the key goes on to the
    // panes.
    const bool textKeys = m_tape && m_tape->PaneTextHasFocus();
    for (const TClipKey& k : clipKeys) {
        // The modifier is tested as a bit, so further modifiers do not prevent a match. A disabled
        // item does not end the search: Ctrl+Shift+Ins with CopyMenu disabled and InsertMenu
        // enabled reaches the second entry and pastes.
        if (textKeys || key != k.Key || !(shift & k.Modifier) || !m_host.IsItemEnabled(k.Item))
            continue;
        // Zeroed before the command runs, so the caller sees the key as used. m_keyConsumed stays
        // false, so the release still passes through FormKeyUp.
        key = 0;
        (this->*k.Command)();
        return;
    }
    if (m_score)
        m_score->KeyDown(key, shift);
    // The tape gets the key only if it is still non-zero after the score's turn.
    if (m_tape && key != 0)
        m_tape->KeyDownToActivePane(key, shift);
}

void TSongControl::FormKeyUp(std::uint16_t& key, int shift)
{
    // The picker took the press, so its release must not trigger a hot key as well.
    if (m_keyConsumed)
        return;
    if (m_keyboard) {
        m_keyboard->KeyUp(key, shift);
        key = 0;
        return;
    }
    // The slot is looked up from the released key itself, before the score's digit handling
    // replaces key with its return value.
    int slot = m_host.HotKeySlot(key);
    if (m_score)
        key = m_score->HandleDigitKey(key, slot);
    if (slot == NoSlot) {
        if (m_score) {
            if (m_score->IsTextEditing() && key == KeyEnter)
                m_score->CommitTextEdit();
            else
                m_score->KeyUp(key, shift);
        } else if (m_tape) {
            // Enter commits a text only while one is being edited, the band's before the embedded
            // score's. Any other key, and Enter without an open text, goes on to the score as a
            // normal release.
            const bool band = m_tape->BandIsTextEditing();
            if (!(band || m_tape->ScoreIsTextEditing()) || key != KeyEnter)
                m_tape->KeyUpToScore(key, shift);
            else if (band)
                m_tape->CommitBandText();
            else
                m_tape->ScoreCommitText();
        }
        return;
    }
    // Without this, typing a letter that is also a hot key would start playback or zoom in the
    // middle of a text. With NoSlot the switch and the note range below match nothing.
    if ((m_score && m_score->IsTextEditing()) ||
        (m_tape && (m_tape->BandIsTextEditing() || m_tape->EventListIsEditing())))
        slot = NoSlot;
    switch (slot) {
    case SlotPlay:
    case SlotPlay2:
        if (m_playing)
            m_host.StopPlay();
        else
            m_host.PressPlay();
        return;
    // Record works as a toggle like play: while the song is playing it stops, and a second press
    // is needed to record.
    case SlotRecord:
        if (m_playing)
            m_host.StopPlay();
        else
            m_host.PressRecord();
        return;
    // false marks the call as coming from a hot key, so m_stepInput decides whether a note value
    // steps or is just selected.
    case SlotDot:
    case SlotTriplet: PrepareStepFunktions(slot, false); return;
    case SlotBackToStart: m_host.BackToStart(); return;
    case SlotZoomIn: m_host.Zoom(true); return;
    case SlotZoomOut: m_host.Zoom(false); return;
    default: break;
    }
    if (slot >= SlotFirstNote && slot <= SlotLastNote) {
        PrepareStepFunktions(slot, false);
        return;
    }
    // The remaining slots are tool commands of the score or, without one, of the tape. During text
    // editing they are held back and only Enter gets through, to commit the text.
    if (m_score) {
        if (m_score->IsTextEditing()) {
            if (key == KeyEnter)
                m_score->CommitTextEdit();
        } else {
            m_score->ExecuteToolCommand(slot, shift);
        }
    } else if (m_tape) {
        if (m_tape->BandIsTextEditing()) {
            if (key == KeyEnter)
                m_tape->CommitBandText();
        } else if (!m_tape->ScoreIsTextEditing()) {
            m_tape->ExecuteToolCommand(slot, shift);
        }
    }
}

void TSongControl::SendScoreCommand(int command)
{
    if (m_score)
        m_score->ExecuteToolCommand(command, 0);
}

// ---------------------------------------------------------------- step functions

int TSongControl::PendingNoteCode(int slot) const
{
    // Triplet pending wins over dot pending; values without a triplet or a
    // dot keep their own code.
    const auto pick = [this](int plain, int dotted, int triplet) {
        // A triplet or dotted code of 0 means there is none. With both flags set, slot 18 gives 7,
        // the quarter triplet, while slot 14 has no triplet and gives 1, the dotted whole.
        if (m_tripletPending && triplet)
            return triplet;
        if (m_dotPending && dotted)
            return dotted;
        return plain;
    };
    switch (slot) {
    case 14: return pick(2, 1, 0);
    // Slots 15, 17, 19 and 21 already stand for dotted values and slot 23 for the thirty-second,
    // so the pending flags do not change them.
    case 15: return 3;
    case 16: return pick(5, 3, 4);
    case 17: return 6;
    case 18: return pick(8, 6, 7);
    case 19: return 9;
    case 20: return pick(11, 9, 10);
    case 21: return 12;
    case 22: return pick(14, 12, 13);
    case 23: return 15;
    // A slot outside 14 to 23 counts as a quarter.
    default: return 8;
    }
}

// Dot and triplet only set a flag and return; the next note value uses it. Slot 26 followed by
// slot 18 gives code 6, so the step is a dotted quarter long.
void TSongControl::PrepareStepFunktions(int slot, bool fromKeyboard)
{
    switch (slot) {
    case SlotPlay: m_host.PressPlay(); return;
    case SlotDot: m_dotPending = true; return;
    case SlotTriplet: m_tripletPending = true; return;
    case SlotUndo: UndoRedo(true); return;
    default: break;
    }
    const int code = PendingNoteCode(slot);
    // The on-screen keyboard steps even when step input is off; a hot key does so only when it is
    // on.
    if (fromKeyboard || m_stepInput) {
        const std::int32_t length = noteCodeLength(code);
        if (m_score) {
            // Must come before the step, because the notes are placed at the engine's current
            // position.
            EnterKeyboardNotes(length);
            m_score->StepPlayPosition(length, code, fromKeyboard);
        } else if (m_tape) {
            // Without a score there is nowhere to enter notes, so the tape only moves on.
            m_tape->StepPlayPosition(length);
        }
    } else {
        if (m_score)
            m_score->SelectNoteValue(code);
        if (m_tape)
            m_tape->ScoreSelectNoteValue(code);
    }
    // Both flags end with a note value, used or not. The play and undo slots return earlier and
    // leave them pending.
    m_dotPending = m_tripletPending = false;
}

void TSongControl::ClearPendingNotes()
{
    if (m_score)
        m_score->ClearPendingList();
}

// ---------------------------------------------------------------- MIDI input and the wheel

void TSongControl::HandleMidiInput(std::uint32_t message)
{
    // Remote commands count only during step input. A message that matches one is used up here and
    // does not reach the panes as a note.
    if (m_stepInput && m_env.RemoteCommands) {
        const std::uint8_t entry = m_env.RemoteCommands->FindEntry(message);
        // Continue is treated exactly like play, and both stop a song that is playing.
        if (entry == EntryPlay || entry == EntryContinue) {
            if (m_playing)
                m_host.StopPlay();
            else
                m_host.PressPlay();
            return;
        }
        if (entry == EntryRecord) {
            if (m_playing)
                m_host.StopPlay();
            else
                m_host.PressRecord();
            return;
        }
    }
    if (m_tape)
        m_tape->HandleMidiCommand(message, m_stepInput);
    if (m_score)
        m_score->HandleMidiCommand(message, m_stepInput);
}

void TSongControl::MouseWheel(int delta, int x, int y, int shift)
{
    if (m_tape)
        m_tape->DoMouseWheel(delta, x, y, shift);
    if (!m_score)
        return;
    // The picker gets the wheel only while the pointer is over it; x and y must therefore be
    // screen coordinates.
    if (m_picker && m_picker->ContainsScreenPoint(x, y))
        m_picker->FormMouseWheel(delta, x, y, shift);
    else
        m_score->MouseWheel(delta, x, y, shift);
}

// ---------------------------------------------------------------- the on-screen keyboard

void TSongControl::ShowKeyboard(int layoutIndex)
{
    // The window is created once and kept in m_keyboard. layoutIndex counts only at creation; an
    // open keyboard is just shown again, and SetKeyboardLayout changes its layout.
    if (!m_keyboard && m_toolWindows) {
        m_keyboard = m_toolWindows->CreateKeyboard([this] { CloseKeyboard(true); });
        if (m_keyboard) {
            int left = 0, top = 0;
            storedPlace(ItemKeyboard, m_keyboard->Left(), m_keyboard->Top(), KeyboardWidth, KeyboardHeight, left,
                        top);
            // Placed before showing, so it does not first appear elsewhere, and once more
            // afterwards, so the stored place holds whatever showing did.
            m_keyboard->MoveTo(left, top);
            m_keyboard->ShowWindow();
            m_keyboard->MoveTo(left, top);
            m_keyboard->SelectLayout(layoutIndex);
        }
    }
    if (m_keyboard)
        m_keyboard->ShowWindow();
}

void TSongControl::CloseKeyboard(bool closedByUser)
{
    if (!m_keyboard)
        return;
    // Must come before the reset, since the place is read from the living window.
    storePlace(ItemKeyboard, *m_keyboard, KeyboardWidth, KeyboardHeight);
    m_keyboard.reset();
    // The song keeps true when the program closes the keyboard and false when the user does. If no
    // keyboard was open, the flag is left as it was.
    if (m_song)
        m_song->KeyboardShown = !closedByUser;
}

void TSongControl::SetKeyboardLayout(int index)
{
    if (m_keyboard)
        m_keyboard->SelectLayout(index);
}

void TSongControl::PlayTrackNote(int track, int key)
{
    // Tracks count from 1, and key 0 means no note. Without a score no preview sounds, even if
    // song and library are there.
    if (key == 0 || track < 1 || track > SongTrackCount || !m_score || !m_song || !m_env.Library)
        return;
    m_song->Track(track).PreviewNote(*m_env.Library, static_cast<std::uint8_t>(key), 64, 250);
}

// Enters the held keys at the play position as one undo step. A step without held keys still
// pushes a record, which then holds just the position marker.
void TSongControl::EnterKeyboardNotes(std::int32_t length)
{
    if (!m_keyboard || !m_song)
        return;
    const std::vector<std::uint8_t> keys = m_keyboard->HeldKeys();
    const TEngineLink* link = EngineLink();
    const std::int32_t position = link ? link->Position() : 0;
    // BuildKeyboardNotes fills these along with track and part; replaced may stay null when no
    // notes give way.
    std::unique_ptr<TNoteMsgList> notes, replaced;
    int track = -1;
    TPart* part = nullptr;
    std::unique_ptr<TUndoBasisObject> record;
    // The notes end a 128th before the next step, so repeated keys stay apart.
    const std::int32_t lasting = std::max<std::int32_t>(1, length - TickerRes.HundredTwentyEighth);
    if (m_score && m_score->BuildKeyboardNotes(keys, position, lasting, notes, replaced, track, part) && notes &&
        part) {
        // The replaced notes go first, then the new ones, in one record.
        record = std::make_unique<TUndoBasisObject>(TextStepEntry, 0, ukind::Compound);
        record->Song = m_song;
        if (replaced)
            AppendNoteListUndo(*m_song, *record, uop::Deleted, replaced, part, track);
        AppendNoteListUndo(*m_song, *record, uop::Inserted, notes, part, track);
    }
    // Nothing was entered, but the step itself must still be undoable.
    if (!record)
        record = std::make_unique<TUndoBasisObject>(TextStepEntry, 0, ukind::Compound);
    // Undo and redo put the score's play marker back at the position.
    auto marker = std::make_unique<TUndoTaktObject>(TextStepEntry, 0, ukind::Bars);
    // BarNr carries the engine position here, not a bar number.
    marker->BarNr = position;
    record->Saved.Add(std::move(marker));
    AddUndoRecord(m_song, std::move(record));
    if (m_score)
        m_score->RedrawViews();
}

// ---------------------------------------------------------------- the graphic macro picker

void TSongControl::ToggleGraficLibrary(int x, int y)
{
    // m_picker only points at the window that m_ownPicker owns, so it is cleared first and never
    // refers to a destroyed window.
    if (m_ownPicker) {
        m_picker = nullptr;
        m_ownPicker.reset();
        SendScoreCommand(ToolCommandPickerClosed);
        return;
    }
    if (!m_toolWindows)
        return;
    m_ownPicker = m_toolWindows->CreateMacroPicker([this] { closePicker(); });
    if (!m_ownPicker)
        return;
    m_picker = m_ownPicker.get();
    int left = x, top = y;
    storedPlace(ItemPicker, x, y, PickerWidth, PickerHeight, left, top);
    m_ownPicker->MoveTo(left, top);
    m_ownPicker->ShowWindow();
    m_ownPicker->MoveTo(left, top);
}

// Called by the picker itself when it closes. The place is stored while the window still exists,
// then the borrowed pointer goes before its owner.
void TSongControl::closePicker()
{
    if (!m_ownPicker)
        return;
    storePlace(ItemPicker, *m_ownPicker, PickerWidth, PickerHeight);
    m_picker = nullptr;
    m_ownPicker.reset();
}

// Passes the choice on to the score, and only when a macro library is present; no undo record is
// made here.
void TSongControl::InsertMacro(int group, int macro)
{
    if (GetMacroLibrary() && m_score)
        m_score->SelectMacro(group, macro);
}
