// TOrv: the Tools items of the Yamaha channel tables, the CASM editor and
// the style player.
#include "shell/F_Orv.h"

#include "model/u_InstrLib.h"
#include "song/u_SaveSMF.h"
#include "song/u_TapeO.h"
#include "styles/D_STYPlayer.h"
#include "styles/F_CASM.h"
#include "styles/u_CASM.h"

void TOrv::CASMEditorClick()
{
    TTapeSong* song = ShownSong();
    if (!song)
        return;
    // The editor works on a deep copy; OK puts the copy in place of the
    // song's tables, anything else leaves the song as it was.
    std::unique_ptr<TCASM_CtabList> copy = TCASM_CtabList::CreateCopy(song->CtabList.get());
    TCASMForm form(this);
    form.SetCtabList(copy.get());
    if (form.ShowModal() != plat::mrOk)
        return;
    song->CtabList = std::move(copy);
    song->Modified = true;
}

void TOrv::CASMPlayerClick()
{
    TTapeSong* song = ShownSong();
    if (!song)
        return;
    TInstrLib* lib = Library();
    TSTYPlayerDialog d(this);
    d.SetOutputDevice(lib ? lib->GetDefaultOutDevice() : nullptr);
    TStySong source;
    source.WriteStyleFile = [song, lib](const std::string& path) {
        return lib && WriteSongAsSMF(*song, path, 1, true, *lib);
    };
    source.Tempo = song->GetTempoAt(0);
    for (int t = 1; t <= 16; ++t) {
        const TTrackHeader& h = song->Track(t);
        source.Tracks.push_back({h.Channel, h.Condition});
    }
    d.LoadSong(source);
    // With "Record" down, Close hands the recorded lines to the song window,
    // which makes tracks of them as one undoable edit.
    if (d.ShowModal() == plat::mrOk && d.RecordDown() && m_songForm)
        m_songForm->Control().TakeStylePlayerLines(d.LogLines());
}
