#pragma once
// The program's note maps as the program loads them at start-up: a fresh
// "MidiMap.ini" (the General MIDI drum set) in a temporary data folder, so
// that drum staffs of songs made or imported meanwhile show their notes.
// Freed again when the object goes.

#include "model/u_NotenMap.h"
#include "tests/support/temp_folder.h"

class ProgramDrumMaps {
public:
    ProgramDrumMaps() { LoadMidiMapFile((m_folder.path() / MidiMapFileName).string()); }
    ~ProgramDrumMaps() { FreeProgramNoteMaps(); }
    ProgramDrumMaps(const ProgramDrumMaps&) = delete;
    ProgramDrumMaps& operator=(const ProgramDrumMaps&) = delete;

private:
    TempFolder m_folder;
};
