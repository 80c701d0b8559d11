// The main window's program options commands.
#include "shell/F_Orv.h"

#include "options/D_Optionen.h"
#include "options/D_Tabulator.h"
#include "options/F_Option_DrumMap_Frame.h"
#include "options/F_Option_Grid_Frame.h"
#include "shell/u_StartVar.h"

#include <QListWidget>

#include "Zor_Lib/u_global.h"
#include "shell/D_Auswahl.h"
#include "song/u_TapeO.h"

void TOrv::ShowOptionsPage(int page)
{
    TOptionenDialog d(this);
    d.OnLanguageSwitched = [this] { ApplyLanguageAll(); };
    d.Option_Grid_Frame->Library = Library();
    d.Option_DrumMap_Frame->Library = Library();
    d.ShowPage(page);
    if (d.ShowModal() != plat::mrOk)
        return;
    ApplyOptions(d.LanguageChanged());
    // The dialog's OK put the edited note and drum maps in use; they are
    // kept in their file too, or the next start would lose them.
    SaveMidiMaps();
}

void TOrv::ApplyOptions(bool languageChanged)
{
    LoadTrackDefaults();
    ArrangeToolbarFromSettings();
    BuildHelpLineMenu();
    // The backup interval and folder as the options left them.
    TTapeSongList& songs = Songs();
    songs.BackupInterval = MainSettingInt(1360, 2);
    songs.BackupFolder = MainSettingString(1361, songs.BackupFolder);
    while (songs.BackupFolder.size() > 1 && songs.BackupFolder.back() == '/')
        songs.BackupFolder.pop_back();
    if (languageChanged) {
        ApplyLanguageAll();
        if (TAuswahlForm* start = StartWindow())
            start->ApplyTexts();
    }
    if (m_songForm)
        m_songForm->Control().ReloadDisplayOptions();
    else if (TAuswahlForm* start = StartWindow())
        start->LastFileListBox->viewport()->update();
}

void TOrv::OptionenClick() { ShowOptionsPage(1); }
void TOrv::FreierTextClick() { ShowOptionsPage(21); }
void TOrv::GrafikRechteckClick() { ShowOptionsPage(30); }
void TOrv::NoteSpacesMenuClick() { ShowOptionsPage(29); }
void TOrv::NotenMapClick() { ShowOptionsPage(28); }

void TOrv::GuitarTABLibClick()
{
    TTabDlg dlg(this);
    dlg.PrepareNewSet();
    (void)runDialog(dlg);
}
void TOrv::HelpLineSubEditHelpLineClick() { ShowOptionsPage(31); }
