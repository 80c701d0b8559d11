// In-place text editing: a marked chord name, lyric or karaoke text is
// retyped in a borderless edit laid over it, in the text's font and size at
// the view's scale; the commit turns the typed text into one undo record.
// On a karaoke staff printed in the accordion font, Shift with a digit,
// comma, minus or period types the accordion character of that key.

#include "score_editor/K_ScoreEditorBase.h"

#include <cmath>

#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>

#include "Zor_Lib/zor_checked.h"
#include "accordion/zor_Harmonica.h"
#include "editing/u_do_GlobalAction.h"
#include "editing/u_do_TextAction.h"
#include "layout/u_PrintSection.h"
#include "layout/u_PrintTrack.h"
#include "layout/u_PageLine.h"
#include "layout/u_ScoreData.h"
#include "model/u_Part.h"
#include "model/u_StrCounter.h"
#include "model/u_StrCounterColl.h"
#include "model/u_TrackHeader.h"
#include "platform/plat_Keys.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"

// Shared with the commands on marked objects (K_ScoreEditorBase_marks.cpp).
namespace editormarks {
// Starts an undo record with the given number as its text. In this file it wraps the single item
// of a lyric whose text alone changes.
std::unique_ptr<TUndoBasisObject> newRecord(TTapeSong& song, int text);
bool partOfList(const TTapeSong& song, const void* list, std::int32_t& track, int& partIndex);
} // namespace editormarks

namespace editortext {

constexpr int TextChangeRecord = 13303;
constexpr std::uint16_t KeyEnter = 13, KeyEscape = 27;

bool isTextKind(std::uint8_t kind) { return kind == mk::Chord || kind == mk::Lyric || kind == mk::Karaoke; }

// Keys typed into the edit and its focus, handed to the view.
class TInPlaceEditHook : public QObject {
public:
    // The hook is a child of the edit, so Qt deletes it along with the edit and no delete is
    // needed here.
    TInPlaceEditHook(TScoreEditorBase& view, QLineEdit& edit) : QObject(&edit), m_view(view), m_edit(edit)
    {
        QObject::connect(&edit, &QLineEdit::textChanged, this, [this] { fitWidth(); });
    }

    // Sets the width to the measured text plus 20 pixels, or to 40 when the text is empty, and
    // keeps the height. A text measuring 85 pixels gives an edit 105 wide.
    void fitWidth()
    {
        const QString text = m_edit.text();
        const int width = text.isEmpty() ? 40 : QFontMetrics(m_edit.font()).horizontalAdvance(text) + 20;
        m_edit.resize(width, m_edit.height());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched != &m_edit)
            return false;
        switch (e->type()) {
        case QEvent::KeyPress: return keyPress(*static_cast<QKeyEvent*>(e));
        // Escape acts on the release. Closing on the press would move the focus to the view, which
        // would then receive the release of the same key.
        case QEvent::KeyRelease:
            if (plat::VirtualKeyOfQtKey(static_cast<QKeyEvent*>(e)->key()) == KeyEscape) {
                m_view.CloseInPlaceEdit(true);
                return true;
            }
            return false;
        // Losing the focus drops the typed text, since the close does not commit. The visibility
        // test stops a focus loss that arrives after hiding from closing a second time.
        case QEvent::FocusOut:
            // A context menu of the edit keeps it open.
            if (static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason && m_edit.isVisible())
                m_view.CloseInPlaceEdit(false);
            return false;
        default: return false;
        }
    }

private:
    // Notes the key in the view's fields and returns true for keys the edit must not handle
    // itself: Enter, and an accordion key typed with Shift. Other keys go on to the line edit as
    // usual.
    bool keyPress(QKeyEvent& k)
    {
        // The accordion test needs the key without its Shift character, because Shift with 1 would
        // otherwise arrive as the sign printed above the digit.
        const std::uint16_t key = plat::UnshiftedVirtualKey(k.key(), k.nativeScanCode());
        // Enter is not typed: the window's key commits the text.
        m_view.FLastEditKey = key == KeyEnter ? 1 : key;
        const bool accordionKey = (key >= '1' && key <= '9') || (key >= 188 && key <= 190);
        m_view.FReplacePending = m_view.FAccordionShift && (k.modifiers() & Qt::ShiftModifier) && accordionKey;
        if (m_view.FReplacePending)
            m_view.FReplaceChar = static_cast<char16_t>(AccordionShiftGlyph(key));
        // Setting the cursor also clears the selection. With all 4 characters selected it lands at
        // 4, the end; with nothing selected it goes to 0. Returning true keeps the line edit from
        // handling Enter as well.
        if (key == KeyEnter) {
            m_edit.setCursorPosition(static_cast<int>(m_edit.selectedText().size()));
            return true;
        }
        // The insert replaces a selection, as normal typing would. Returning true then keeps the
        // key's ordinary character from following the accordion one.
        if (m_view.FReplacePending) {
            m_view.FReplacePending = false;
            m_edit.insert(QString(QChar(m_view.FReplaceChar)));
            return true;
        }
        return false;
    }

    TScoreEditorBase& m_view;
    QLineEdit& m_edit;
};

// The list that stores the entry's event and the event's absolute tick;
// false when the event is no longer stored there (the pointer is compared,
// never followed, before it is found).
bool findStored(TTapeSong& song, const TMarkedStringObj& entry, std::int32_t& track, int& partIndex,
                std::int32_t& tick)
{
    const TCounter* target = entry.Infos.Target;
    // Chords and karaoke texts lie in lists of the whole song, so for them the track stays 0 and
    // the part index -1.
    track = 0;
    partIndex = -1;
    if (!target)
        return false;
    if (entry.Kind == mk::Chord || entry.Kind == mk::Karaoke) {
        const TStrCounterColl& list = entry.Kind == mk::Chord ? song.ChordList : song.KaraokeList;
        for (int i = 0; i < list.Count(); ++i)
            if (list[i] == target) {
                tick = list[i]->Tick;
                return true;
            }
        return false;
    }
    if (!editormarks::partOfList(song, entry.Infos.NoteList, track, partIndex))
        return false;
    const TPart* part = song.GetPart(track, partIndex);
    for (int i = 0; part && i < part->LyricsList.Count(); ++i)
        if (part->LyricsList[i] == target) {
            // A lyric's tick counts from the start of its part. A lyric at 480 in a part starting
            // at 1920 is reported at 2400.
            tick = zor::checkedAdd(part->StartTick, part->LyricsList[i]->Tick);
            return true;
        }
    return false;
}

} // namespace editortext

using namespace editortext;

// Turns a layout point into view pixels: scale, round, then take off the scroll offset and one
// pixel more. With zoom 1.5 and scroll 40, x = 200 gives 300 - 41 = 259.
void TScoreEditorBase::InPlaceEditOrigin(int /*page*/, std::int32_t x, std::int32_t y, int& left, int& top) const
{
    left = zor::checkedSub(zor::checkedRoundInt(x * ViewZoom()), zor::checkedAdd(FScrollPixX, 1));
    top = zor::checkedSub(zor::checkedRoundInt(y * ViewZoom()), zor::checkedAdd(FScrollPixY, 1));
}

// With page -1 the caller's x and y are used as pixels; with another page they are replaced by the
// corner of the entry's mark rectangle.
void TScoreEditorBase::OpenInPlaceEdit(int page, const TMarkedStringObj& entry, int x, int y)
{
    const TScoreData* layout = GetScoreData();
    if (!layout || !layout->PrintSection || !isTextKind(entry.Kind))
        return;
    const TPrintSectionData& section = *layout->PrintSection;
    if (page != -1)
        InPlaceEditOrigin(page, entry.MarkRect.Left, entry.MarkRect.Top, x, y);
    // The edit keeps its own copy, so it does not depend on the mark list holding the entry until
    // the commit.
    FEditEntry = TMarkedStringObj::CreateCopy(entry);
    FEditPage = page;
    FAccordionShift = false;
    FReplacePending = false;
    const auto* event = dynamic_cast<const TStrCounter*>(entry.Infos.Target);
    std::string text = event ? event->GetText() : entry.Infos.Text;
    std::int32_t size = section.L.High;
    std::string font = section.MFonts;
    const double glyphScale = Scale;
    int top = y;
    if (entry.Kind == mk::Chord) {
        size = section.C.High;
        text = StripAtSuffix(text);
        // The edit of a chord sits a fifth of the font height higher. Size 40 at scale 1.5 moves
        // it up by 12 pixels.
        top = zor::checkedSub(y, zor::checkedTruncInt(size / 5.0 * glyphScale));
    } else if (entry.Kind == mk::Karaoke) {
        const TPrintTrackObject* printTrack = FCurStaff ? FCurStaff->PrintTrack : nullptr;
        if (!printTrack && layout->PrintSection->PrintTracks)
            printTrack = layout->PrintSection->PrintTracks->GetAt(entry.Infos.Staff);
        if (printTrack && printTrack->WithHarmFont) {
            FAccordionShift = true;
            font = section.Harm.FontName;
        }
    }
    // Remembered so that KeepInPlaceEditPosition can repeat the same lift after scrolling or
    // zooming. It is 0 for lyrics and karaoke.
    FEditTopShift = zor::checkedSub(y, top);
    // Qt accepts pixel sizes above zero only, and a small scale could truncate to 0.
    const int fontSize = std::max(1, zor::checkedTruncInt(size * glyphScale));
    QFont f(QString::fromStdString(font));
    f.setPixelSize(fontSize);
    // The hook is made at the first opening and reused, as a second filter would handle each key
    // twice.
    if (!FEditHook) {
        auto* hook = new TInPlaceEditHook(*this, *FInPlaceEdit);
        FInPlaceEdit->installEventFilter(hook);
        FEditHook = hook;
    }
    FInPlaceEdit->setFont(f);
    FInPlaceEdit->setText(QString::fromStdString(text));
    FInPlaceEdit->move(x, top);
    // The height comes first because fitWidth keeps it. The width is fitted explicitly as well:
    // setText gives no change signal when the text equals the previous one, though the font may
    // differ.
    FInPlaceEdit->resize(FInPlaceEdit->width(), zor::checkedRoundInt(fontSize * 1.6));
    static_cast<TInPlaceEditHook*>(FEditHook)->fitWidth();
    FInPlaceEdit->show();
    FInPlaceEdit->raise();
    FInPlaceEdit->setFocus();
    FInPlaceEdit->selectAll();
}

// Moves an open edit back over its text when the view's scroll or zoom has changed. An edit opened
// with page -1 has no layout position to follow and stays put.
void TScoreEditorBase::KeepInPlaceEditPosition()
{
    if (!FInPlaceEdit->isVisible() || !FEditEntry || FEditPage == -1)
        return;
    int left = 0, top = 0;
    InPlaceEditOrigin(FEditPage, FEditEntry->MarkRect.Left, FEditEntry->MarkRect.Top, left, top);
    FInPlaceEdit->move(left, zor::checkedSub(top, FEditTopShift));
}

void TScoreEditorBase::CloseInPlaceEdit(bool focusView)
{
    if (FInPlaceEdit->isVisible()) {
        // Hidden before the focus moves, so the focus loss this causes finds the edit invisible
        // and does not enter this method again.
        FInPlaceEdit->hide();
        if (focusView)
            setFocus();
    }
    FEditEntry.reset();
    FReplacePending = false;
}

bool TScoreEditorBase::IsTextEditing() const { return FInPlaceEdit->isVisible(); }

// Empty text deletes the marked objects; other text becomes one undo record. If the event is no
// longer stored in the song, the typed text is dropped. The edit closes in each of these cases.
void TScoreEditorBase::CommitTextEdit()
{
    if (!FInPlaceEdit->isVisible() || !FEditEntry)
        return;
    std::string text = FInPlaceEdit->text().toStdString();
    TTapeSong* song = EditSong();
    if (text.empty()) {
        DeleteMarked();
    } else if (song) {
        std::int32_t track = 0, tick = 0;
        int partIndex = -1;
        // Moved into a local, so closing the edit during the commit cannot free the entry, and a
        // nested commit returns at the test above.
        const std::unique_ptr<TMarkedStringObj> entry = std::move(FEditEntry);
        if (findStored(*song, *entry, track, partIndex, tick)) {
            auto& event = static_cast<TStrCounter&>(*entry->Infos.Target);
            // Only the name was edited: the grip after "@" stays unless a
            // new one was typed.
            const std::string& old = event.GetText();
            // With "Am7@3" stored, typing "Dm" gives "Dm@3", while typing "Dm@5" is taken as it
            // stands.
            if (entry->Kind == mk::Chord && !HasAtSign(text) && HasAtSign(old))
                text += old.substr(old.find('@'));
            event.Marked = false;
            auto record = BuildTextEventChange(entry->Kind, tick, text, tick, partIndex, track, event);
            DrawMarks();
            FMarkedList.UnmarkAll();
            HandUpUndo(std::move(record), true);
        }
    }
    CloseInPlaceEdit(true);
}

// Returns null when nothing or more than one object is marked, or when the single one is not a
// text.
const TMarkedStringObj* TScoreEditorBase::SingleMarkedTextEntry() const
{
    if (FMarkedList.Count() != 1)
        return nullptr;
    const auto* entry = dynamic_cast<const TMarkedStringObj*>(FMarkedList[0]);
    return entry && (entry->Kind == mk::Chord || entry->Kind == mk::Lyric || entry->Kind == mk::Karaoke) ? entry
                                                                                                          : nullptr;
}

bool TScoreEditorBase::TextEntryTick(const TMarkedStringObj& entry, std::int32_t& tick) const
{
    TTapeSong* song = EditSong();
    std::int32_t track = 0;
    int partIndex = -1;
    return song && findStored(*song, entry, track, partIndex, tick);
}

// Returns false if there is no song or the event is not stored in it. True means that the entry
// was found: it is also returned when nothing differs or when no record could be built.
bool TScoreEditorBase::ChangeTextEntry(const TMarkedStringObj& entry, const std::string& text, std::int32_t newTick)
{
    TTapeSong* song = EditSong();
    std::int32_t track = 0, tick = 0;
    int partIndex = -1;
    if (!song || !findStored(*song, entry, track, partIndex, tick))
        return false;
    // The entry belongs to the mark list that is emptied below.
    const std::unique_ptr<TMarkedStringObj> kept = TMarkedStringObj::CreateCopy(entry);
    auto& event = static_cast<TStrCounter&>(*kept->Infos.Target);
    if (text == event.GetText() && newTick == tick)
        return true;
    // The marks are drawn while the list still holds them; once it is emptied there would be
    // nothing left to draw.
    DrawMarks();
    FMarkedList.UnmarkAll();
    event.Marked = false;
    if (auto record = BuildTextEventChange(kept->Kind, tick, text, newTick, partIndex, track, event))
        HandUpUndo(std::move(record), true);
    return true;
}

// Both ticks are absolute, for lyrics too. Returns null when there is no song, when text and tick
// are unchanged, or when a lyric cannot be placed.
std::unique_ptr<TUndoBasisObject> TScoreEditorBase::BuildTextEventChange(std::uint8_t kind, std::int32_t oldTick,
                                                                         const std::string& text,
                                                                         std::int32_t newTick, int partIndex,
                                                                         std::int32_t track,
                                                                         const TStrCounter& oldEvent)
{
    TTapeSong* song = EditSong();
    if (!song || (text == oldEvent.GetText() && newTick == oldTick))
        return nullptr;
    // A new text at the same tick is a change in place; a new tick makes it a replacement, whether
    // or not the text differs.
    const int code = newTick == oldTick ? textaction::Change : textaction::Replace;
    // The actions find the stored event by an equal one; the copies keep
    // the verse, position and attributes of the old event.
    const std::unique_ptr<TStrCounter> old = TStrCounter::CreateCopy(oldEvent);
    const std::unique_ptr<TStrCounter> copy = TStrCounter::CreateCopy(oldEvent);
    copy->SetText(text);
    switch (kind) {
    case mk::Chord: copy->Tick = newTick; return GlobalAction_EditChord(*song, code, *old, *copy);
    case mk::Karaoke: copy->Tick = newTick; return GlobalAction_EditLyrics(*song, code, *old, nullptr, *copy);
    case mk::Lyric: {
        // The copy still has its tick relative to the part, which is right here because the lyric
        // does not move.
        if (code == textaction::Change) {
            auto item = BuildPartTextUndo(*song, textaction::Change, track, copy.get(), *old, partIndex);
            if (!item)
                return nullptr;
            auto record = editormarks::newRecord(*song, TextChangeRecord);
            record->Saved.Add(std::move(item));
            return record;
        }
        const TPart* part = song->GetPart(track, partIndex);
        if (!part)
            return nullptr;
        // A lyric must stay inside its part. With a part from 1920 to 3840, tick 3840 becomes 1920
        // and is accepted, while 1919 or 3841 gives null.
        const std::int32_t relative = zor::checkedSub(newTick, part->StartTick);
        // The part's end tick is its last tick.
        if (relative < 0 || relative > zor::checkedSub(part->EndTick, part->StartTick))
            return nullptr;
        copy->Tick = relative;
        return BuildReplaceTextUndo(*song, track, partIndex, *copy, *old);
    }
    default: return nullptr;
    }
}
