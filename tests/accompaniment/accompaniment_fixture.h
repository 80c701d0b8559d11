#pragma once
// Small fixtures of the accompaniment tests: styles with hand-made
// patterns, songs with a band song, and text dumps of what the arranger and
// the band actions change (the song's binary form holds neither the band
// song nor the band structure list nor the loop range).
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model/u_Part.h"
#include "model/u_StrCounterColl.h"
#include "model/u_TaktArt.h"
#include "model/u_TrackHeader.h"
#include "song/u_TapeO.h"
#include "styles/u_Chorddat.h"
#include "styles/u_styles.h"

namespace accfix {

// Pattern note rule bits.
inline constexpr std::uint16_t ChordRule = 1u << 10, NextChordRule = 1u << 11, ChromaticRule = 1u << 13;

// Adds a pattern note (96 ticks per quarter) with its note-off.
inline void patternNote(TPattern& p, std::int32_t on, std::int32_t off, int key, int velocity = 100,
                        std::uint16_t flags = 0)
{
    p.Notes.AddMsg(on, 144, static_cast<std::uint8_t>(key), static_cast<std::uint8_t>(velocity), flags);
    p.Notes.AddMsg(off, 128, static_cast<std::uint8_t>(key), 0);
}

inline TPattern& addPattern(TStyleInstr& instrument, int area, int rhythm, int priority = 10)
{
    const std::uint8_t kind = instrument.Kind == stylekind::Drums ? 1 : 2;
    return *instrument.Patterns.Add(std::make_unique<TPattern>(kind, static_cast<std::uint8_t>(area),
                                                               static_cast<std::uint8_t>(rhythm), 0,
                                                               static_cast<std::uint8_t>(priority)));
}

// An instrument of the kind without patterns.
inline std::unique_ptr<TStyleInstr> instrument(const std::string& name, std::uint8_t kind, bool active = true,
                                               std::uint8_t channel = 0)
{
    auto i = std::make_unique<TStyleInstr>(kind == stylekind::Drums ? 1 : 2, name, kind, "General Midi",
                                           kind == stylekind::Drums ? "GM Drumset" : "Piano",
                                           kind == stylekind::Drums ? "Side Stick" : "acoustic Grand Piano", active,
                                           0, 100, channel, 0);
    i->Patterns.ClearAndFree();
    return i;
}

// A style of the meter without instruments.
inline std::unique_ptr<TStyleObject> emptyStyle(std::uint8_t meterKind = 4)
{
    auto s = std::make_unique<TStyleObject>("Test", meterKind, 1);
    s->Instruments.ClearAndFree();
    return s;
}

// A band song of n empty 4/4 bars (bar 1 with the part-start mark).
inline std::unique_ptr<TBandSong> bandSong(int n)
{
    auto b = std::make_unique<TBandSong>(0);
    b->Bars.ClearAndFree();
    for (int i = 1; i <= n; ++i)
        b->Bars.Add(std::make_unique<TBandBar>(i, 0));
    return b;
}

// Every band bar: number, letter, marks, end marks and the four slots.
inline std::string bandDump(const TTapeSong& song)
{
    std::ostringstream o;
    if (!song.BandSong)
        return "none";
    for (const auto& bar : song.BandSong->Bars) {
        o << bar->BarNumber << ":" << int(bar->PartLetter) << "," << int(bar->Marks) << "," << int(bar->EndMarks);
        for (int s = 1; s <= 4; ++s)
            o << "|" << bar->Slot(s).Name << "/" << bar->Slot(s).RootText << "/" << bar->Slot(s).InstrumentSwitches;
        o << "\n";
    }
    return o.str();
}

// The band structure list, loop range and beat style.
inline std::string arrangementDump(const TTapeSong& song)
{
    std::ostringstream o;
    for (const auto& e : song.BandStructure)
        o << e->Tick << "=" << e->Value << " ";
    o << "| loop " << song.PlayParams.LoopStart << " " << song.PlayParams.LoopEnd << " "
      << song.PlayParams.LoopMode << " beat " << int(song.BeatStyle);
    return o.str();
}

// The band structure values in order.
inline std::vector<int> structureValues(const TTapeSong& song)
{
    std::vector<int> v;
    for (const auto& e : song.BandStructure)
        v.push_back(e->Value);
    return v;
}

// "name code bars" of every part of a track.
inline std::vector<std::string> partNames(const TTapeSong& song, int track)
{
    std::vector<std::string> v;
    for (const auto& p : song.Track(track).Parts)
        v.push_back(p->Name + " " + std::to_string(p->GeneratorCode) + " " + std::to_string(p->TaktNum));
    return v;
}

// The note-ons of a note list as (tick, key).
inline std::vector<std::pair<std::int32_t, int>> noteOns(const TMidiCounterColl& list)
{
    std::vector<std::pair<std::int32_t, int>> v;
    for (const auto& e : list)
        for (const TMidiMsg& m : e->Messages)
            if (GetMsgKind(m) == 144)
                v.emplace_back(e->Tick, m.Data1);
    return v;
}

} // namespace accfix
