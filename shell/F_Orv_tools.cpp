// The Tools menu's song tools: each runs its dialog on the shown song and
// hands the change to the song window as one undoable edit (the resolution
// change, which cannot be undone, empties the undo stacks instead).
#include "shell/F_Orv.h"

#include <QAction>
#include <QMenu>

#include "accordion/D_AnalyseSong.h"
#include "editing/F_Song.h"
#include "editing/u_SongControl.h"
#include "editing/u_UndoReplay.h"
#include "editing/u_do_GlobalAction.h"
#include "song/u_TapeO.h"

void TOrv::buildToolItems(QMenu* toolsMenu)
{
    auto on = [](QAction* a, auto fn) { QObject::connect(a, &QAction::triggered, a, fn); };
    on(addAction(toolsMenu, "Songanalyser", "Songanalyser..."), [this] { SonganalyserClick(); });
    on(addAction(toolsMenu, "MIDIAnalyserMenu", "MIDI-Analyser..."), [this] { MIDIAnalyserMenuClick(); });
    on(addAction(toolsMenu, "Change_ppQ_Menu", "ppQ ändern..."), [this] { Change_ppQ_MenuClick(); });
    on(addAction(toolsMenu, "StretchMenu", "Stretch Song..."), [this] { StretchMenuClick(); });
}

void TOrv::SonganalyserClick()
{
    TTapeSong* song = ShownSong();
    if (!m_songForm || !song || m_songForm->Control().Playing())
        return;
    TAnalyseSongDlg dlg(this);
    dlg.SetSong(GlobalAction_AnalyserView(*song));
    std::unique_ptr<TUndoBasisObject> record;
    // Every run is undoable: the chord list (also an empty one) and the
    // opening key are saved before the analysis replaces them.
    dlg.OnStart = [&record, song] { record = GlobalAction_SaveChordListAndKey(*song, 13221); };
    (void)runDialog(dlg);
    if (!record)
        return;
    song->Modified = true;
    TSongControl& control = m_songForm->Control();
    control.AddUndoRecord(song, std::move(record));
    control.RefreshAfterSongTool(redraw::ScoreChanged | redraw::EventList | redraw::GlobalViews | redraw::BandEditor);
}

void TOrv::MIDIAnalyserMenuClick() {}
void TOrv::Change_ppQ_MenuClick() {}
void TOrv::StretchMenuClick() {}
