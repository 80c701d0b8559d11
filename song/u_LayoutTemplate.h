#pragma once
// Unit u_LayoutTemplate: new-song templates. A TLayout holds what the
// new-song wizard sets up: the tracks with their instruments, channels and
// staff kinds (TLayoutTrackObject), meter, key, tempo, length and
// resolution, and the page, title and notation values of the song's first
// score layout. ApplyToSong turns it into the tracks, parts, controllers
// and score layout of a freshly created song.
//
// Template track i becomes song track 7 + i; tracks that would lie beyond
// the last song track are not applied. Channel, volume, pan and reverb are
// kept to what MIDI can carry (channel 0 to 15, the others 0 to 127), both
// when they are set and when they are applied. Qt-free.

#include <cstdint>
#include <memory>
#include <string>

#include "Zor_Lib/Zor_tool.h"
#include "model/u_InstrDef.h"
#include "model/u_Instrument.h"

class TInstrLib;
class TTapeSong;

// The first song track a template fills.
inline constexpr int FirstTemplateTrack = 7;

class TLayoutTrackObject {
public:
    // Track number (from 1) and name; an empty name gives "Instrument " and
    // the number. Channel: number - 1 for tracks 1 to 14, else 0.
    TLayoutTrackObject(int number, const std::string& name = {});

    void SetChannel(int channel);
    void SetVolume(int volume);
    void SetPan(int pan);
    void SetReverb(int reverb);

    std::string Name;
    std::unique_ptr<TInstrDef> Instrument;
    std::uint8_t StaffKind = 0;   // 0 normal, 8 drum staff with a note map, 12 accordion tablature
    std::int32_t MapIndex = 0;    // note map (kind 8) or accordion layout (kind 12)
    std::int32_t Value5 = 5;
    bool ShowChords = false, ShowKaraoke = false;
    std::uint8_t Channel = 0;
    bool NormalNotes = true;      // the staff's small-note switch is its negation
    bool GroupWithNext = true;
    std::uint8_t FamilyType = famkind::Instruments; // of the instrument's family
    std::int32_t Volume = 100;
    std::int32_t Pan = 64;
    std::int32_t Reverb = 0;
    std::int32_t Transpose = 0;   // the staff's transposition is its negation
};

class TLayout {
public:
    // Title "Titel", page values from the settings, Reset with the folder
    // and the name joined by the platform's separator, then the text face
    // of setting 3010 upright and plain, resolution 96, paper 4960 x 7016
    // and 32 bars. The library (optional) names the default output device.
    TLayout(const std::string& folder, const std::string& name, const TInstrLib* lib = nullptr);

    // The template's defaults with one track; the path and its file name
    // are kept.
    void Reset(const std::string& path, const TInstrLib* lib = nullptr);
    // Fills a freshly created song (see the unit's header). Raises the
    // project error, before anything changes, for a resolution the song
    // cannot take.
    void ApplyToSong(TTapeSong& song, const TInstrLib& lib) const;

    std::string Path;
    std::string TemplateName;
    std::string Title = "Titel";
    std::uint8_t MeterNumerator = 4, MeterDenominator = 4;
    std::int32_t BeatGrouping = 0;
    std::int32_t AllaBreve = 0;
    std::int32_t Key = 0;
    std::int32_t Tempo = 120;
    std::int32_t TrackCount = 1;
    std::int32_t Bars = 32;
    TZorList<TLayoutTrackObject> Tracks;
    std::int32_t Scale = 104;
    std::uint8_t Compactness = 1;
    bool Swing = false;
    std::int32_t PageWidth = 4960, PageHeight = 7016;
    std::int32_t TopMargin = 236, BottomMargin = 236, LeftMargin = 256, RightMargin = 236;
    std::int32_t HeaderDist = 590, FooterDist = 236, NextHeaderDist = 236;
    bool Portrait = true;
    std::int32_t PaperKind = 2;
    std::string FontName = "Times New Roman";
    bool FontItalic = false, FontBold = false;
    std::int32_t Resolution = 96;
};
