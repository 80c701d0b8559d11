// The open songs of the main window: showing one, closing one, the window
// menu, the open limit and the question to save.
#include "shell/F_Orv.h"

#include <QAction>
#include <QMenu>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_Strings.h"
#include "song/u_LayoutTemplate.h"
#include "shell/u_StartVar.h"
#include "song/u_TapeO.h"
#include "platform/plat_Form.h"

// Keeps at most one song window in m_songForm and builds a new one each time another song is
// shown, while the song list holds the open songs behind it. ShowSong frees the old window and
// makes the next; CloseBttnClick takes the shown song out of the list and goes on to a remaining
// song or the start window. A song's window is freed before the song itself is closed, and its
// view state has to be stored before that. Entries of the window menu sit one place after the
// song's list index, because entry 0 stands for the start window.
void TOrv::freeSongWindow(bool storeView)
{
    if (!m_songForm)
        return;
    if (storeView && m_songForm->Control().Song())
        m_songForm->Control().SaveViewState(true);
    delete m_songForm;
    m_songForm = nullptr;
}

void TOrv::ShowSong(TTapeSong* song, int index, bool fromBand)
{
    if (!song)
        return;
    (void)StopPlayBack();
    m_startWindow = false;
    freeStartWindow();
    TTapeSongList& songs = Songs();
    if (m_songForm) {
        // Current gets the place of the song being left, which is read from the old window while
        // it still exists. A song no longer in the list gives a negative index, and the first song
        // then stands in for it.
        songs.Current = songs.IndexOf(m_songForm->Control().Song());
        if (songs.Current < 0 && songs.Count() > 0)
            songs.Current = 0;
        // The settings are held by the control, so they must be stored before freeSongWindow
        // deletes it.
        m_songForm->Control().SavePaneSettings();
        freeSongWindow(true);
    }
    TickerRes.SetResolution(static_cast<std::uint16_t>(song->ppQTickerRes));
    TSongEnvironment env;
    env.Library = m_library.get();
    env.SongBarClip = TapeClipboard.get();
    env.ScoreBarClip = TapeClipboard2.get();
    env.PartClip = PartClipboard.get();
    env.BandClip = BandClipboard.get();
    env.RemoteCommands = m_remote.get();
    env.Metronome = m_metronome.get();
    env.Sync = m_sync.get();
    m_songForm = new TSongForm(m_client, *this, *this, env);
    m_songForm->Control().SetRecordDialogs(this);
    connectSongWindow();
    m_currentPosition = 0;
    m_songForm->SetSong(song->SongName, "", fromBand, song);
    setTitle(GetLangText(1000, "Korvane") + " - " + song->SongName);
    m_songForm->show();
    // Only a file can be opened again from the recent files.
    if (FileIsPresent(song->SongName))
        AddRecentFile(song->SongName);
    SetTempo(static_cast<int>(song->GetTempoAt(0)), false);
    SetTransportState(1);
    BuildScoreMenu(song);
    const QList<QAction*> items = m_windowMenu->actions();
    for (QAction* a : items)
        a->setChecked(false);
    // Song 2 is ticked at entry 3. The test also covers a song that has no entry yet, since the
    // menu is rebuilt separately.
    if (index + 1 < items.size())
        items[index + 1]->setChecked(true);
    SetItemCaption("CloseBttn", ItemCaption("Songschliessen"));
}

void TOrv::ChangeToSong(int index)
{
    TTapeSongList& songs = Songs();
    // A menu entry keeps the index it was built with, so an index past the end of a shortened list
    // ends at the start window.
    if (index < 0 || index >= songs.Count()) {
        ShowStartWindow();
        return;
    }
    ShowSong(songs.Items(index), index, false);
}

void TOrv::CloseSongWindow(bool songWindow)
{
    if (songWindow)
        freeSongWindow(false);
    else
        freeStartWindow();
}

void TOrv::BuildWindowMenu()
{
    QList<QAction*> items = m_windowMenu->actions();
    // Entry 0, the start window, is kept; the song entries are made anew. The name is read for
    // m_actions before the action is deleted.
    for (int i = 1; i < items.size(); ++i) {
        m_actions.erase(items[i]->objectName().toStdString());
        m_windowMenu->removeAction(items[i]);
        delete items[i];
    }
    TTapeSongList& songs = Songs();
    const TTapeSong* shown = ShownSong();
    bool anyChecked = false;
    for (int i = 0; i < songs.Count() && i < MaxOpenSongs; ++i) {
        QAction* a = addAction(m_windowMenu, "SongFenster" + std::to_string(i), songs.Items(i)->SongName);
        a->setCheckable(true);
        a->setChecked(songs.Items(i) == shown);
        anyChecked = anyChecked || a->isChecked();
        QObject::connect(a, &QAction::triggered, this, [this, i] { ChangeToSong(i); });
    }
    items = m_windowMenu->actions();
    items[0]->setChecked(!anyChecked);
}

// Closes a song that need not be the shown one. The pointer leaves m_lookOnly before the song is
// closed, so the set does not keep a dead one.
void TOrv::closeSongInList(TTapeSong* song)
{
    if (m_songForm && m_songForm->Control().Song() == song)
        freeSongWindow(true);
    m_lookOnly.erase(song);
    Songs().CloseSong(song);
}

void TOrv::CloseBttnClick()
{
    // The button has three jobs: without a song window it quits, during playback it only stops,
    // and otherwise it closes the song.
    if (!m_songForm) {
        close();
        return;
    }
    if (m_songForm->Control().Playing()) {
        StopBttnClick();
        return;
    }
    TTapeSong* song = m_songForm->Control().Song();
    m_songForm->Control().SaveViewState(true);
    if (song && (song->Modified || song->BackupWritten) && !AskSaveSong(*song))
        return;
    // Set only after the last early return, so that m_switching is sure to be reset below.
    m_switching = true;
    FocusMainPanel();
    TTapeSongList& songs = Songs();
    freeSongWindow(false);
    m_lookOnly.erase(song);
    songs.CloseSong(song);
    if (songs.Count() == 0) {
        ShowStartWindow();
    } else {
        // Current may point past the shortened list: with 3 songs left, a Current of 3 falls back
        // to 0.
        const int i = songs.Current < 0 || songs.Current >= songs.Count() ? 0 : songs.Current;
        ShowSong(songs.Items(i), i, false);
    }
    m_switching = false;
    BuildWindowMenu();
    if (!m_songForm)
        ShowStartWindow();
}

void TOrv::SongschliessenClick()
{
    if (m_songForm)
        CloseBttnClick();
    SetItemEnabled("Songschliessen", m_songForm != nullptr);
}

bool TOrv::CheckOpenLimit()
{
    TTapeSongList& songs = Songs();
    int counted = 0;
    // Both loops run from the end, because closeSongInList shortens the list and would otherwise
    // shift songs not yet visited.
    for (int i = songs.Count() - 1; i >= 0; --i) {
        TTapeSong* s = songs.Items(i);
        if (m_lookOnly.count(s) != 0) {
            if (AskSaveSong(*s))
                closeSongInList(s);
        } else {
            ++counted;
        }
    }
    // Backups reopened one after the other at start are not offered for
    // closing each other.
    if (counted > 0 && !m_recovering && Ask(GetLangTextE(12152), GetLangTextE(12171), 4) == plat::mrOk)
        for (int i = songs.Count() - 1; i >= 0; --i) {
            TTapeSong* s = songs.Items(i);
            if (m_lookOnly.count(s) == 0 && AskSaveSong(*s))
                closeSongInList(s);
        }
    if (songs.Count() > MaxOpenSongs) {
        Ask(GetLangTextE(12150), GetLangTextE(12170), 0);
        return false;
    }
    return true;
}

// Tells whether the song may be closed: true when nothing is unsaved, after a save that cleared
// both flags, or on No. Any other answer keeps it open.
bool TOrv::AskSaveSong(TTapeSong& song)
{
    if (!song.Modified && !song.BackupWritten)
        return true;
    const std::string text = InsertAtMarker(GetLangTextE(12183), "<" + song.SongName + ">");
    const int r = Ask(GetLangTextE(12152), text, 3);
    if (r == plat::mrOk) {
        TTapeSong* shown = ShownSong();
        if (shown == &song) {
            saveShownSong();
        } else {
            const int kind = SongSaveKind(song);
            const std::string path = saveTarget(song, kind);
            if (!path.empty())
                (void)SaveSongAs(song, kind, path);
        }
        // A save that was cancelled at its name or failed keeps the song:
        // closing it now would lose the work the user wanted kept.
        return !song.Modified && !song.BackupWritten;
    }
    return r == plat::mrNo;
}

void TOrv::EnableEditMenus(bool on)
{
    for (const char* name : {"BearbeitenMenu", "ToolsMenu", "NotationsMenu", "AnsichtMenu"})
        SetItemEnabled(name, on);
}
