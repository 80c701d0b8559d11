// The main window's program options commands.
#include "shell/F_Orv.h"

#include "options/D_Optionen.h"
#include "options/D_Tabulator.h"
#include "options/F_Option_DrumMap_Frame.h"
#include "options/F_Option_Grid_Frame.h"
#include "shell/u_StartVar.h"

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
}

void TOrv::ApplyOptions(bool languageChanged)
{
    LoadTrackDefaults();
    ArrangeToolbarFromSettings();
    BuildHelpLineMenu();
    if (languageChanged)
        ApplyLanguageAll();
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
