// TStyleMakerDlg: edits routed through the band pane's tape view, undo,
// keys (hot keys on release), the wheel and closing.
#include "accompaniment/D_StyleMaker.h"

#include <algorithm>
#include <filesystem>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFileDialog>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include "Zor_Lib/D_Msg.h"
#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/u_HotKeys.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl.h"
#include "accompaniment/D_StyleInstruments.h"
#include "accompaniment/u_PlayAction.h"
#include "accompaniment/u_PlayThread.h"
#include "editing/u_SongControl.h"
#include "editing/u_do_EventUndo.h"
#include "editing/u_do_NoteAction.h"
#include "layout/u_Spacing.h"
#include "model/u_InstrLib.h"
#include "model/u_Part.h"
#include "model/u_TaktArt.h"
#include "model/u_TrackHeader.h"
#include "platform/plat_Keys.h"
#include "sequencer/F_Event.h"
#include "sequencer/u_EventList.h"
#include "sequencer/u_TapeControl.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"
#include "styles/u_StyEngine.h"
#include "styles/u_styles.h"

namespace {

// askSaveModified passes these two to ask() as caption and text when a style with changes is about
// to be left.
constexpr int StyleMakerTextQuestion = 12152, StyleMakerTextModified = 12250;

} // namespace

// ---------------------------------------------------------------- routed edits

void TStyleMakerDlg::MakePartUndo(int code, int track, std::unique_ptr<TNoteMsgList> added,
                                  std::unique_ptr<TNoteMsgList> removed, TPart* part)
{
    // Both note lists arrive by value, so an early return here also destroys them; the caller
    // can't get them back.
    if (!m_tape || !part)
        return;
    (void)code;
    (void)m_tape->SongWindow().ReplaceNoteLists(TSongControl::SourceNoTapeRefresh, *m_song, std::move(added),
                                                std::move(removed), part, track);
    // The result of ReplaceNoteLists is discarded, so the panes are redrawn and the style is
    // marked modified whatever it returned.
    AfterPartEdit();
}

// Inserted and Deleted go to the song window together with the list itself; other operations, such
// as the Changed of SetNoteRule, become an undo record that the tape executes. Both ways end in
// AfterPartEdit.
void TStyleMakerDlg::MakeNoteUndo(int operation, int code, int flag, std::unique_ptr<TNoteMsgList> notes, TPart* part,
                                  int track)
{
    // An empty list leaves before any undo step is made, so the style isn't marked modified for
    // it.
    if (!m_tape || !part || !notes || notes->Count() == 0)
        return;
    (void)code;
    // The list is moved away in this branch, so notes is null afterwards and must not be read
    // below.
    if (operation == uop::Inserted || operation == uop::Deleted) {
        (void)m_tape->SongWindow().ApplyNoteListChange(operation, *m_song, flag, std::move(notes), part, track,
                                                       TSongControl::SourceNoTapeRefresh);
    } else {
        // A record that saved nothing is dropped before it is executed, which keeps steps without
        // content out of the undo list and leaves Modified alone.
        std::unique_ptr<TUndoBasisObject> record = BuildNoteListUndo(*m_song, operation, code, notes, part, track);
        if (!record || record->Saved.Count() == 0)
            return;
        m_tape->ExecuteUndoable(std::move(record));
    }
    AfterPartEdit();
}

// The arguments change order on their way to ApplyNoteEdit: code goes first and operation last.
// Any flag other than 0 counts as true.
void TStyleMakerDlg::ReplacePartNotes(int operation, int code, std::unique_ptr<TCtrlMsgList> events, int flag,
                                      TPart* part, int track)
{
    if (!m_tape || !part)
        return;
    m_tape->SongWindow().ApplyNoteEdit(code, m_song.get(), std::move(events), flag != 0, part, track, operation);
    AfterPartEdit();
}

// Either pane may be missing, so each is tested by itself.
void TStyleMakerDlg::refreshPanes()
{
    if (EventList)
        EventList->RefreshList();
    if (Editor)
        Editor->RedrawAll();
}

// Common end of the part edits. It must run after the edit has reached m_song->Undo, because the
// buttons are set from the counts found there. The notes themselves are still just in the track's
// part; writeBackPattern copies them into the pattern later.
void TStyleMakerDlg::AfterPartEdit()
{
    refreshPanes();
    markModified();
    UndoBttn->setEnabled(m_song->Undo->UndoCount() > 0);
    RedoBttn->setEnabled(m_song->Undo->RedoCount() > 0);
}

// Sets the buttons from the caller's values; the next AfterPartEdit or UndoRedo sets them again
// from the song's own counts.
void TStyleMakerDlg::SetUndoButtons(bool undoEnabled, bool redoEnabled)
{
    UndoBttn->setEnabled(undoEnabled);
    RedoBttn->setEnabled(redoEnabled);
}

// True undoes, false redoes. The panes are redrawn after the tape has changed the notes, and both
// buttons are set because one step can change both counts.
void TStyleMakerDlg::UndoRedo(bool undo)
{
    if (!m_tape)
        return;
    m_tape->UndoRedo(undo);
    refreshPanes();
    UndoBttn->setEnabled(m_song->Undo->UndoCount() > 0);
    RedoBttn->setEnabled(m_song->Undo->RedoCount() > 0);
}

// ---------------------------------------------------------------- keys, wheel, closing

void TStyleMakerDlg::FormKeyDown(int& key, Qt::KeyboardModifiers mods)
{
    // key is a reference: a branch that handles the key sets it to 0, and a key that is still
    // nonzero on return was not used here.
    const bool ctrl = (mods & Qt::ControlModifier) != 0, alt = (mods & Qt::AltModifier) != 0;
    if ((ctrl && key == Qt::Key_Z) || (alt && key == Qt::Key_Backspace)) {
        UndoRedo(true);
        key = 0;
    } else if (ctrl && key == Qt::Key_Y) {
        UndoRedo(false);
        key = 0;
    } else if (key == Qt::Key_Space && mods == Qt::NoModifier) {
        // Space toggles playback. The test for NoModifier is exact, so Shift+Space falls through,
        // while the Ctrl and Alt tests above accept further modifiers as well.
        if (m_playerRunning)
            StopBttnClick();
        else
            PlayBttnClick();
        key = 0;
    } else if (key == Qt::Key_Delete && EventList && Editor) {
        // The panes' handlers take Windows virtual key codes, not Qt keys, so Delete is passed as
        // 46.
        constexpr std::uint16_t VkDelete = 46;
        // Delete belongs to the event list while the focus is inside it. With no focus widget
        // isAncestorOf returns false and the editor gets the key.
        if (EventList->isAncestorOf(QApplication::focusWidget())) {
            std::uint16_t k = VkDelete;
            EventList->HandleKeyPress(k);
        } else {
            Editor->HandleKeyDown(VkDelete);
        }
        key = 0;
    }
}

// Hot keys run on release. The filter picks the one delivery that counts, hands it to runHotKey
// and swallows the event if a command ran; everything else goes on to the base form.
bool TStyleMakerDlg::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyRelease && watched->isWidgetType()) {
        auto* k = static_cast<QKeyEvent*>(e);
        // A release travels from the focus widget up to the form: it counts
        // once, where it arrived first.
        QWidget* focus = QApplication::focusWidget();
        // If the focus is outside this dialog or nowhere, the form itself is the expected receiver
        // and runHotKey is given no focus widget.
        const bool focusHere = focus && isAncestorOf(focus);
        // A held key sends release events marked as auto-repeat; skipping them makes one press run
        // its command once.
        if (watched == (focusHere ? static_cast<QObject*>(focus) : this) && !k->isAutoRepeat() &&
            runHotKey(focusHere ? focus : nullptr, k->key(), k->modifiers()))
            return true;
    }
    return plat::Form::eventFilter(watched, e);
}

// Translates the Qt key to a virtual key, looks up its slot and runs that slot as a grid command.
// False means that the key wasn't used and the event may travel on.
bool TStyleMakerDlg::runHotKey(QWidget* focus, int qtKey, Qt::KeyboardModifiers mods)
{
    if (!Editor)
        return false;
    // The event list and the dialog's lists, boxes and fields keep their keys.
    if (focus && !Editor->isAncestorOf(focus) &&
        ((EventList && (focus == EventList || EventList->isAncestorOf(focus))) ||
         qobject_cast<QAbstractItemView*>(focus) || qobject_cast<QComboBox*>(focus) ||
         qobject_cast<QAbstractSlider*>(focus) || qobject_cast<QLineEdit*>(focus) ||
         qobject_cast<QAbstractSpinBox*>(focus)))
        return false;
    // The keypad flag goes into the translation because Qt reports the same key value for a digit
    // on the keypad and in the main row.
    const std::uint16_t key = plat::VirtualKeyOfQtKey(qtKey, (mods & Qt::KeypadModifier) != 0);
    if (key == 0)
        return false;
    // Without a HotKeys object the lookup uses a default-constructed table.
    const int slot = HotKeys ? HotKeys->IndexOfKey(key) : THotKeys().IndexOfKey(key);
    if (slot == NoHotKeySlot)
        return false;
    Editor->GridCommand(slot, 0);
    return true;
}

// The whole dialog scrolls the editor, wherever the pointer is. The position is passed in screen
// coordinates, and accepting the event keeps it from a parent widget.
void TStyleMakerDlg::wheelEvent(QWheelEvent* e)
{
    if (Editor)
        Editor->DoMouseWheel(e->angleDelta().y(), e->globalPosition().toPoint(), e->modifiers());
    e->accept();
}

// With no Ask callback the answer is mrNo, which askSaveModified takes as going on without saving.
int TStyleMakerDlg::ask(int caption, int text, int kind) { return Ask ? Ask(caption, text, kind) : plat::mrNo; }

void TStyleMakerDlg::report(const std::string& text)
{
    if (Report)
        Report(text);
}

// True means that the caller may drop the current style. After Ok or Yes this depends on
// SaveStyle, so a cancelled file name or a failed write also stops the caller; an answer other
// than Ok, Yes or No stops it too.
bool TStyleMakerDlg::askSaveModified()
{
    if (!m_style || !m_style->Modified)
        return true;
    const int answer = ask(StyleMakerTextQuestion, StyleMakerTextModified, 3);
    if (answer == plat::mrOk || answer == plat::mrYes)
        return SaveStyle();
    return answer == plat::mrNo;
}

bool TStyleMakerDlg::FormCloseQuery() { return askSaveModified(); }

void TStyleMakerDlg::closeEvent(QCloseEvent* e)
{
    // The base class decides first and may refuse the close; settings are stored just for a close
    // that was accepted.
    plat::Form::closeEvent(e);
    if (e->isAccepted())
        storeOnClose();
}

// Runs its body once per dialog. The flag is set before the work, so a nested call during stopPlay
// returns at once.
void TStyleMakerDlg::storeOnClose()
{
    if (m_closed)
        return;
    m_closed = true;
    SetMainSettingInt(stylemakersetting::ActChord, ActChordBox->currentIndex());
    SetMainSettingInt(stylemakersetting::NextChord, NextChordBox->currentIndex());
    SetMainSettingInt(stylemakersetting::NextChordDelta, NextChordDelta->currentIndex());
    stopPlay(true);
    // normalGeometry is the size outside the maximized state, so the stored rectangle stays useful
    // while isMaximized is stored beside it.
    const QRect g = normalGeometry();
    if (MainSettings)
        MainSettings->SetWindow(stylemakersetting::Bounds, g.left(), g.top(), g.width(), g.height(), isMaximized());
}
