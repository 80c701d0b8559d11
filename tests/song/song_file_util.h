#pragma once
// Helpers of the song file tests: a byte builder for fixtures, a full song
// with every kind of content, and the text form of a song for comparing.

#include <cstdint>
#include <string>
#include <vector>

#include "Zor_Lib/Zor_FILE.h"
#include "model/u_Part.h"
#include "song/u_TapeO.h"

struct FixtureBytes {
    std::vector<std::uint8_t> b;
    FixtureBytes& u8(int v)
    {
        b.push_back(static_cast<std::uint8_t>(v));
        return *this;
    }
    FixtureBytes& u16(int v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
    FixtureBytes& u32(std::int64_t v) { return u16(static_cast<int>(v & 0xFFFF)).u16(static_cast<int>((v >> 16) & 0xFFFF)); }
    FixtureBytes& fixed(const std::string& s, std::size_t width)
    {
        b.insert(b.end(), s.begin(), s.end());
        b.insert(b.end(), width - s.size(), 0);
        return *this;
    }
    FixtureBytes& list(int count) { return u16(count).u16(count).u16(8); }
    // A document header of version 2 (kind 4) with the table.
    FixtureBytes& header2(const TObjectVersions& table)
    {
        u16(400).u8(4).u16(2).fixed(" ", 51).fixed(" ", 201);
        b.insert(b.end(), 35, 0);
        b.insert(b.end(), table.begin(), table.end());
        return *this;
    }
};

// The text form of a song: what two equal songs give alike.
inline std::vector<std::string> songText(TTapeSong& s)
{
    std::vector<std::string> lines;
    s.WriteToText(lines);
    return lines;
}

// The meter map as its readers leave it (bar range and end of the last
// field recomputed).
inline void normaliseMeter(TTapeSong& s)
{
    s.TaktArtList->FixupAfterLoad();
    s.TaktArtList->ApplyResolution(s.ppQTickerRes);
}

inline void addSongNote(TPart& p, std::int32_t on, std::int32_t off, int key, int velocity = 100)
{
    p.NoteList.AddMsg(on, 144, static_cast<std::uint8_t>(key), static_cast<std::uint8_t>(velocity));
    p.NoteList.AddMsg(off, 128, static_cast<std::uint8_t>(key), 0);
}

// A song with parts on three tracks (a chord, a key struck again where its
// note ended, a controller, SysEx, lyrics of a part), a meter change, a key
// change, a tempo change, song-wide lyrics, chords, a marker and SysEx,
// register 0 with its layout and the sequencer layout.
inline void fillFullSong(TTapeSong& s)
{
    s.TaktArtList->InsertMeter(s.TaktArtList->BarToTick(5), 5, 4, MakeMeterStyle(3, 4), 0);
    s.TuneList.SetKeyAtBar(1, 0, 2);
    s.TuneList.SetKeyAtBar(3, s.TaktArtList->BarToTick(3), 5);
    s.GlobalCtrlColl.AddTempo(s.TaktArtList->BarToTick(2), 96);
    s.MasterDelta = 7;
    s.SwingOne = true;
    s.SwingType = 1;
    s.NotenMin = 3;
    for (int track : {2, 3, 10}) {
        TTrackHeader& t = s.Track(track);
        t.Setup("Spur " + std::to_string(track), 2, static_cast<std::uint8_t>(track == 10 ? 9 : track), 0, 90, 0,
                nullptr, true);
        int index = 0;
        TPart* p = t.AddPart("Teil", s.TaktArtList->BarToTick(1), s.TaktArtList->BarToTick(5) - 1, 2, 4, 0, index);
        addSongNote(*p, 0, 96, 60);
        addSongNote(*p, 96, 192, 60); // struck again where it ended
        addSongNote(*p, 192, 384, 64);
        addSongNote(*p, 192, 384, 67); // a chord
        p->CtrlList.AddMsg(0, 176, 7, 100);
        p->LyricsList.AddText(0, 0, 0, "La-");
        p->LyricsList.AddText(96, 0, 0, "la");
        if (track == 3) {
            // a tie over the bar line
            addSongNote(*p, 336, 432, 72);
        }
    }
    s.KaraokeList.AddText(0, 0, 0, "Grüß Gott");
    s.KaraokeList.AddText(96, 0, 0, "\r");
    s.ChordList.AddText(0, 0, 0, "Cmaj7");
    s.ChordList.AddText(384, 0, 0, "G7");
    auto marker = std::make_unique<TMetaStrCounter>(384);
    marker->Type = 6;
    marker->SetText("Refrain");
    int at = -1;
    (void)s.MetaEvents.InsertAt(std::move(marker), at);
    const std::uint8_t gmOn[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    (void)s.SysExColl.AddSysex(0, std::make_unique<TSysexMsg>(gmOn, 6), false);
    s.BuildScoreLayout(false);
    s.ArrangeList[0]->Name = "Partitur";
    s.BuildScoreLayout(true);
    normaliseMeter(s);
}
