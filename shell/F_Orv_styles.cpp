// TOrv: the Tools items of the Yamaha channel tables, the CASM editor and
// the style player.
#include "shell/F_Orv.h"

#include <array>
#include <cstdio>

#include "model/u_InstrLib.h"
#include "song/u_SaveSMF.h"
#include "song/u_TapeO.h"
#include "styles/D_STYPlayer.h"
#include "styles/F_CASM.h"
#include "styles/u_CASM.h"

namespace {

// The recorded lines of the style player ("tick-status-data1-data2") as
// tracks named "Instr " and the channel number, one per channel that has
// lines, on the first unused tracks from 17 on (a used track is never
// written over). Lines that are no such four numbers are left out.
void takeStylePlayerLines(TTapeSong& song, const std::vector<std::string>& lines)
{
    struct TLine {
        std::int32_t Tick;
        std::uint8_t Status, D1, D2;
    };
    std::array<std::vector<TLine>, 16> byChannel;
    for (const std::string& line : lines) {
        long v[4];
        if (std::sscanf(line.c_str(), "%ld-%ld-%ld-%ld", &v[0], &v[1], &v[2], &v[3]) != 4 || v[0] < 0 ||
            v[0] > 1658879999 || v[1] < 0x80 || v[1] > 0xEF || v[2] < 0 || v[2] > 127 || v[3] < 0 || v[3] > 127)
            continue;
        byChannel[static_cast<std::size_t>(v[1] & 15)].push_back(
            {static_cast<std::int32_t>(v[0]), static_cast<std::uint8_t>(v[1]), static_cast<std::uint8_t>(v[2]),
             static_cast<std::uint8_t>(v[3])});
    }
    int track = 17;
    for (int c = 0; c < 16; ++c) {
        const auto& events = byChannel[static_cast<std::size_t>(c)];
        if (events.empty())
            continue;
        while (track <= SongTrackCount && !song.Track(track).IsUnused())
            ++track;
        if (track > SongTrackCount)
            return;
        TTrackHeader& t = song.Track(track);
        t.Setup("Instr " + std::to_string(c + 1), 2, static_cast<std::uint8_t>(c), 0, 100, 0, nullptr, true);
        std::int32_t last = 0;
        for (const TLine& e : events)
            last = std::max(last, e.Tick);
        const std::int32_t bars = song.TaktArtList->BarOfTick(last);
        int index = 0;
        TPart* part = t.AddPart("Instr " + std::to_string(c + 1), 0, song.TaktArtList->BarToTick(bars + 1) - 1, 2,
                                bars, 0, index);
        for (const TLine& e : events)
            part->NoteList.AddMsg(e.Tick, e.Status, e.D1, e.D2);
        ++track;
    }
    song.Modified = true;
}

} // namespace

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
    if (d.ShowModal() == plat::mrOk && d.RecordDown())
        takeStylePlayerLines(*song, d.LogLines());
}
