#pragma once
// The song's play list for the MIDI engine: turns the song's play
// parameters and its 64 track headers into the engine's own immutable play
// list (snr::TPlayList). The engine never reads a song object; it plays this
// copy, built on the user-interface thread whenever playback or recording is
// loaded and whenever an edit during playback hands the engine a new list.
//
// What goes in, per used track (not exactly NTC_None, holding parts): its
// port (the output device of its instrument, else the library's default
// device, else port 0), its channel (which replaces the channel of every
// event), its start sounds at the play start (bank and program of its
// instrument, its volume with the song's volume offset; each left out when
// the track's first bar sets it itself), and the events of its parts at
// song ticks (part-relative tick plus the part's first tick). A hidden or
// solo-hidden track is muted. Song-wide: the tempo list, the meter map, the
// karaoke and chord display texts (each item named by its index), the loop
// and record ranges, the metronome sound and the controllers whose playing
// the engine reports (7 with the volume switch; 10, 91, 93 and the song's
// watched controller with the controller switch).

#include <memory>

#include "sonarch/snr_PlayList.h"

class TTapeSong;

// The play parameters' loop end is the loop's last tick; the engine's is the
// tick it jumps back at, one later.
[[nodiscard]] std::unique_ptr<snr::TPlayList> BuildPlayList(const TTapeSong& song);
