// TSongControl: pushing undo records, the Undo and Redo captions, replay
// and the refresh of the panes by the redraw flags.
#include "editing/u_SongControl.h"

#include "Zor_Lib/u_global.h"
#include "editing/u_do_ScoreAction.h"
#include "model/u_EngineLink.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"

namespace {

constexpr int TextUndo = 1101, TextRedo = 1102;

// The result refers either to kept or to scratch, so scratch must outlive its use, and a second
// call with the same scratch may overwrite the text of the first.
const std::string& menuText(const std::string& kept, int number, std::string& scratch)
{
    if (!kept.empty())
        return kept;
    scratch = GetLangTextE(number);
    return scratch;
}

// The layout deletion a record holds, or nullptr.
const TUndoDeletedLayoutItem* deletedLayout(const TUndoBasisObject& record)
{
    // The first match wins; any later layout deletion in the same record is not looked at.
    for (int i = 0; i < record.Saved.Count(); ++i)
        if (const auto* d = dynamic_cast<const TUndoDeletedLayoutItem*>(record.Saved[i]))
            return d;
    return nullptr;
}

} // namespace

// Replay and captions work on the song set by SetUndoSong, else on the open song; the answer is
// null only when neither is set.
TTapeSong* TSongControl::undoTarget() const { return m_undoSong ? m_undoSong : m_song; }

void TSongControl::AddUndoRecord(TTapeSong* song, std::unique_ptr<TUndoBasisObject> record)
{
    // Without a song, a record or an undo list nothing is pushed, and a record passed in is
    // destroyed on return; the menu is updated either way.
    if (song && record && song->Undo) {
        song->Undo->Push(std::move(record));
        // Only an edit of the open song during playback reloads the play list; a record for
        // another song leaves it alone.
        if (m_playing && song == m_song)
            reloadPlayList();
    }
    UpdateUndoMenu();
}

bool TSongControl::GetUndoCaption(std::string& text) const
{
    // Cleared first, so a false answer always comes with an empty text.
    text.clear();
    const TTapeSong* s = undoTarget();
    if (!s || !s->Undo || s->Undo->UndoCount() == 0)
        return false;
    text = s->Undo->UndoAt(0)->Caption;
    return true;
}

bool TSongControl::GetRedoCaption(std::string& text) const
{
    text.clear();
    const TTapeSong* s = undoTarget();
    if (!s || !s->Undo || s->Undo->RedoCount() == 0)
        return false;
    text = s->Undo->RedoAt(0)->Caption;
    return true;
}

void TSongControl::UpdateUndoMenu()
{
    std::string scratch;
    std::string caption;
    const bool undo = GetUndoCaption(caption);
    // The concatenation makes a copy, which is why scratch and caption can be used again for the
    // redo text below. With nothing to undo, the plain menu text stands alone and both items are
    // disabled.
    const std::string undoText = menuText(UndoMenuText, TextUndo, scratch) + (undo ? caption : std::string());
    m_host.SetItemEnabled("UndoMenu", undo);
    m_host.SetItemCaption("UndoMenu", undoText);
    m_host.SetItemEnabled("UndoBttn", undo);
    m_host.SetItemCaption("UndoBttn", undoText);
    const bool redo = GetRedoCaption(caption);
    const std::string redoText = menuText(RedoMenuText, TextRedo, scratch) + (redo ? caption : std::string());
    m_host.SetItemEnabled("RedoMenu", redo);
    m_host.SetItemCaption("RedoMenu", redoText);
    m_host.SetItemEnabled("RedoBttn", redo);
    m_host.SetItemCaption("RedoBttn", redoText);
    if (m_tape)
        m_tape->SetStyleUndoButtons(undo, redo);
}

TUndoBasisObject* TSongControl::PopUndo()
{
    TTapeSong* s = undoTarget();
    TUndoBasisObject* r = s && s->Undo ? s->Undo->Undo() : nullptr;
    // Must follow the Undo call, so that captions and enabled states show the lists as they are
    // after the step. This also runs when there was nothing to take.
    UpdateUndoMenu();
    return r;
}

TUndoBasisObject* TSongControl::PopRedo()
{
    TTapeSong* s = undoTarget();
    TUndoBasisObject* r = s && s->Undo ? s->Undo->Redo() : nullptr;
    UpdateUndoMenu();
    return r;
}

void TSongControl::SetUndoSong(TTapeSong* song)
{
    m_undoSong = song;
    UpdateUndoMenu();
}

std::uint32_t TSongControl::ApplyPositionMarker(TUndoBasisObject& item)
{
    // A record of another type, or a missing notation pane, leaves the marker where it is.
    if (auto* marker = dynamic_cast<TUndoTaktObject*>(&item); marker && m_score)
        m_score->SetPlayMarker(marker->BarNr);
    return redraw::Nothing;
}

void TSongControl::UndoRedo(bool undo)
{
    // An open macro picker takes the command as its own shortcut, and no record is popped.
    if (m_picker) {
        m_picker->HandleShortcut(undo ? 'Z' : 'Y', true);
        return;
    }
    // Tested before popping: a record taken from the list and then not replayed would leave list
    // and song out of step.
    if (m_playing || !m_song)
        return;
    // Not null here, since undoTarget falls back to m_song, which was just checked.
    TTapeSong* container = undoTarget();
    TUndoBasisObject* record = undo ? PopUndo() : PopRedo();
    if (!record)
        return;
    if (m_score)
        m_score->ClearMarks();
    if (m_tape)
        m_tape->BeginEdit();
    // A record changes the song it belongs to: its own when it names one,
    // else the song whose container held it.
    TTapeSong& target = record->Song ? *record->Song : *container;
    // A layout that goes again is never the one the notation pane shows: the
    // pane goes to the layout before it first, as when it was deleted; a
    // layout that comes back is shown again. Neither empties the undo lists.
    const TUndoDeletedLayoutItem* deleted = m_score && &target == m_song ? deletedLayout(*record) : nullptr;
    const int layout = deleted ? deleted->A : -1;
    // Read before the replay, so the test after it does not depend on what the replay does to the
    // record.
    const bool restoring = deleted && deleted->Register;
    // With layout 2 going away, a pane showing 2 or 3 moves to 1 first, while a pane showing 1
    // stays.
    if (deleted && !restoring && m_score->GetCurrentLayoutIndex() >= layout)
        (void)SelectArrangement(layout - 1);
    const TUndoApplier marker = [this](TUndoApplyArgs& a) { return ApplyPositionMarker(a.Item); };
    // Records of kind 16 go to the marker applier, all others get nullptr. The lookup hands out
    // the address of the local marker, which lives until this function returns.
    const TReplayResult r = ReplayUndoRecord(*m_song, target, *record, undo, [&marker](std::uint8_t kind) {
        return kind == 16 ? &marker : nullptr;
    });
    // Has to wait for the replay, which brings the layout back under its index.
    if (restoring)
        (void)SelectArrangement(layout);
    // This bit overrides the others: when it is set, no pane is refreshed, whatever else the flags
    // hold.
    if (r.Flags & redraw::Nothing)
        return;
    refreshPanes(r);
}

void TSongControl::RefreshAfterSongTool(std::uint32_t flags)
{
    // Only the flags are filled in; the bar range and layout index keep the defaults of
    // TReplayResult.
    TReplayResult r;
    r.Flags = flags;
    refreshPanes(r);
}

// The flags are independent bits, so one call can run several refreshes, in the order written
// here. Either pane may be missing; the menu part at the end does not need the sequencer pane.
void TSongControl::refreshPanes(const TReplayResult& r)
{
    const std::uint32_t f = r.Flags;
    if (m_tape) {
        TTapePane& t = *m_tape;
        if (f & redraw::Rulers)
            t.RepaintRulers();
        if (f & redraw::SongRange)
            t.UpdateSongRange();
        if (f & redraw::EventList)
            t.RebuildEventList();
        if (f & redraw::GlobalViews)
            t.RefreshGlobalViews();
        if (f & redraw::Tracks)
            t.RefreshTracks();
        if (f & redraw::All)
            t.RefreshAll();
        if (f & redraw::AfterNoteUndo)
            t.RefreshAfterNoteUndo();
        if (f & redraw::AfterCtrlUndo)
            t.RefreshAfterCtrlUndo();
        if (f & redraw::GlobalPane)
            t.RefreshGlobalPane();
        if (f & redraw::BandEditor)
            t.RefreshBandEditor();
        // Each bit that is set makes its own call, so two of them together call ScoreChanged
        // twice.
        for (std::uint32_t bit : {redraw::ScoreChanged, redraw::ScoreRefresh1, redraw::ScoreRefresh2})
            if (f & bit)
                t.ScoreChanged();
    }
    if (m_score) {
        TScorePane& s = *m_score;
        // The pane receives the whole flag set, not just the bit that matched.
        for (std::uint32_t bit : {redraw::ScoreRefresh1, redraw::ScoreRefresh2, redraw::ScoreRefresh3})
            if (f & bit)
                s.RefreshWithFlags(f);
        if (f & redraw::ScoreViews)
            s.RedrawViews();
        if (f & (redraw::ScoreChanged | redraw::All)) {
            // The bar range decides how far the notation pane goes: with Result 2, FirstBar 5 and
            // LastBar 8 it shows bars 5 to 8, and a value outside 0 to 2 does nothing here.
            switch (r.BarRange.Result) {
            case 0:
                s.RepaintViews();
                break;
            case 1:
                s.RefreshAfterUndo();
                break;
            case 2:
                s.ShowUndoPosition(r.BarRange.FirstBar, r.BarRange.LastBar);
                break;
            default:
                break;
            }
        }
    }
    if (f & redraw::ScoreMenu) {
        // Built before the click below, so that the layout index meets the new menu entries; an
        // index of -1 means no entry is clicked.
        m_host.BuildScoreMenu(m_song);
        if (m_score && r.LayoutIndex != -1)
            m_host.ClickScoreMenuItem(r.LayoutIndex);
    }
}
