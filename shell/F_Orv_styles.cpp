// TOrv: the Tools items of the Yamaha channel tables, the CASM editor and
// the style player.
#include "shell/F_Orv.h"

#include "model/u_InstrLib.h"
#include "song/u_SaveSMF.h"
#include "song/u_TapeO.h"
#include "styles/D_STYPlayer.h"
#include "styles/F_CASM.h"
#include "styles/u_CASM.h"
#include "editing/F_Song.h"
#include "editing/u_SongControl.h"

// The menu items hand over to the song window's control and do nothing without one. The dialogs
// run in EditStyleChannels and RunStylePlayer, which return 1 for an accepted result and 0
// otherwise.
void TOrv::CASMEditorClick()
{
    if (m_songForm)
        m_songForm->Control().EditStyleChannels();
}

int TOrv::EditStyleChannels(TCASM_CtabList* tables)
{
    TCASMForm form(this);
    form.SetCtabList(tables);
    return form.ShowModal() == plat::mrOk ? 1 : 0;
}

void TOrv::CASMPlayerClick()
{
    if (m_songForm)
        m_songForm->Control().StylePlayer();
}

int TOrv::RunStylePlayer(TTapeSong& song, std::vector<std::string>& lines)
{
    TInstrLib* lib = Library();
    TSTYPlayerDialog d(this);
    d.SetOutputDevice(lib ? lib->GetDefaultOutDevice() : nullptr);
    TStySong source;
    // Writing fails with false when there is no library. The song is held by reference, which must
    // last as long as the dialog.
    source.WriteStyleFile = [&song, lib](const std::string& path) {
        return lib && WriteSongAsSMF(song, path, 1, true, *lib);
    };
    source.Tempo = song.GetTempoAt(0);
    // Song tracks count from 1, so track 1 lands at index 0 of Tracks.
    for (int t = 1; t <= 16; ++t) {
        const TTrackHeader& h = song.Track(t);
        source.Tracks.push_back({h.Channel, h.Condition});
    }
    d.LoadSong(source);
    // With "Record" down, Close hands the recorded lines back.
    if (d.ShowModal() != plat::mrOk || !d.RecordDown())
        return 0;
    lines = d.LogLines();
    return 1;
}
