#pragma once
// The generated songs of the benchmarks: a song of 64 tracks, 6,400
// four-bar parts and 1,000,000 events, the size of song the files, the
// engine binding and the main window are measured on; and a sung piece of
// one part with lyrics, verses, chord names with grips and score symbols,
// the page the notation views draw.
#include <cstdint>
#include <memory>
#include <string>

#include "Zor_Lib/Zor_Midi.h"
#include "layout/u_PrintSection.h"
#include "layout/u_PrintTrack.h"
#include "layout/u_ScoreData.h"
#include "layout/u_Spacing.h"
#include "model/u_GraficCollection.h"
#include "model/u_Part.h"
#include "model/u_StrCounterColl.h"
#include "song/u_TapeO.h"
#include "model/u_TrackHeader.h"

namespace {

constexpr int PartsPerTrack = 100;
constexpr int BarsPerPart = 4;
constexpr std::int64_t TotalEvents = 1000000;

// 64 tracks of 100 four-bar parts; the parts hold notes (two events each)
// and controllers so that the song holds 1,000,000 events (or as many parts
// and events as asked).
inline std::unique_ptr<TTapeSong> makeSong(int partsPerTrack = PartsPerTrack, std::int64_t totalEvents = TotalEvents)
{
    auto s = std::make_unique<TTapeSong>("bench.tsn");
    const int partCount = SongTrackCount * partsPerTrack;
    const std::int64_t perPart = totalEvents / partCount; // 156
    const std::int32_t partLength = BarsPerPart * 384;
    for (int n = 1; n <= SongTrackCount; ++n) {
        TTrackHeader& t = s->Track(n);
        t.Setup("T", 2, static_cast<std::uint8_t>(n % 16), 0, 100, 0, nullptr, true);
        for (int k = 0; k < partsPerTrack; ++k) {
            int index = 0;
            TPart* p = t.AddPart("p", k * partLength, (k + 1) * partLength - 1, 2, BarsPerPart, k * BarsPerPart, index);
            const std::int64_t extra = (n == 1 && k == 0) ? totalEvents - perPart * partCount : 0;
            const std::int64_t events = perPart + extra;
            std::int64_t made = 0;
            for (std::int32_t tick = 0; made + 2 <= events; tick += 8) {
                const auto key = static_cast<std::uint8_t>(48 + (tick / 8) % 24);
                p->NoteList.AddMsg(tick % partLength, 144, key, 100);
                p->NoteList.AddMsg(tick % partLength + 6, 128, key, 0);
                made += 2;
            }
            for (std::int32_t tick = 1; made < events; tick += 16, ++made)
                p->CtrlList.AddMsg(tick % partLength, 176, static_cast<std::uint8_t>(made % 2 ? 10 : 7),
                                   static_cast<std::uint8_t>(made % 128));
        }
    }
    return s;
}

// A new song at 96 ticks per quarter (note durations and spacing preset 1
// loaded) with one part over bars 1 to bars on track 2 of the staff kind,
// shown in the score.
inline std::unique_ptr<TTapeSong> songWithOnePart(const char* file, const char* trackName, int bars,
                                                  std::uint8_t kind, TPart*& part)
{
    TickerRes.SetResolution(96);
    InitNoteDurations();
    setSpacingPreset(1);
    auto s = std::make_unique<TTapeSong>(file);
    TTrackHeader& t = s->Track(2);
    t.Setup(trackName, 2, 0, 0, 100, 0, nullptr, true);
    t.KeyTyp = kind;
    t.ShowInMainScore = true;
    int index = 0;
    part = t.AddPart("p", 0, s->TaktArtList->BarToTick(bars + 1) - 1, 2, bars, 0, index);
    return s;
}

// The piano piece: one two-staff print track (track 2) over the bars, the
// right hand eighths and a quarter chord, the left hand a bass note and a
// chord, a tie over every fourth bar line; its score layout made.
inline std::unique_ptr<TTapeSong> makePianoPiece(int bars)
{
    TPart* part = nullptr;
    auto s = songWithOnePart("piano.tsn", "Piano", bars, 1, part);
    TPart& p = *part;
    auto note = [&p](std::int32_t on, std::int32_t off, int key) {
        p.NoteList.InsertNoteEvent(on - p.StartTick, off - p.StartTick, 144, key, 100, 0, 0, 0, false, nullptr,
                                   nullptr);
    };
    const int scale[] = {60, 62, 64, 65, 67, 69, 71, 72};
    for (int b = 0; b < bars; ++b) {
        const std::int32_t at = s->TaktArtList->BarToTick(b + 1);
        for (int e = 0; e < 4; ++e)
            note(at + e * 48, at + e * 48 + 44, scale[(b + e) % 8] + 12);
        for (int k : {72, 76, 79})
            note(at + 192, at + (b % 4 == 3 ? 400 : 280), k);
        note(at, at + 180, 36 + b % 12);
        for (int k : {48, 52, 55})
            note(at + 192, at + 370, k);
    }
    s->GetScoreData(0);
    return s;
}

// The bars (0-based) of the sung piece that hold nothing: one multi-bar
// rest of four bars.
constexpr int SungRestFrom = 40, SungRestBars = 4;

inline bool sungRestBar(int b) { return b >= SungRestFrom && b < SungRestFrom + SungRestBars; }

// The sung piece: quarters on one staff (track 2, part 1) with a lyric
// syllable on each (words of several syllables joined by hyphens), the
// same in two verses of the part, and a chord name with a guitar grip at
// every bar; the bars of the multi-bar rest are empty.
inline std::unique_ptr<TTapeSong> makeSungPiece(int bars)
{
    TPart* part = nullptr;
    auto s = songWithOnePart("song.tsn", "Voice", bars, 0, part);
    TPart& p = *part;
    const char* words[] = {"Hal_", "le_", "lu_", "ja", "sing", "mit_", "ein_", "ander"};
    const char* chords[] = {"Am7@#\x01\x02\x01\xc3\xa7\x03\x01\xc3\xa5", "G@#\x01\x07\x04\xc3\xa6"};
    for (int b = 0; b < bars; ++b) {
        if (sungRestBar(b))
            continue;
        const std::int32_t at = s->TaktArtList->BarToTick(b + 1);
        for (int q = 0; q < 4; ++q) {
            p.NoteList.InsertNoteEvent(at + q * 96, at + q * 96 + 90, 144, 60 + (b + q) % 12, 100, 0, 0, 0, false,
                                       nullptr, nullptr);
            s->KaraokeList.AddText(at + q * 96, 0, 0, words[(b * 4 + q) % 8]);
            for (int verse = 1; verse <= 2; ++verse)
                p.LyricsList.AddText(at + q * 96, verse, 0, std::string(words[(b * 4 + q + verse) % 8]) + "@" +
                                                                std::to_string(verse));
        }
        s->ChordList.AddText(at, 0, 0, chords[b % 2]);
    }
    return s;
}

// The sung piece's score layout showing its texts on every staff (lyrics,
// verses, chord names with their grips, voltas), with the room a layout
// for such a song gives them (page set, in force at once): above the staff
// a chord name with its grip under it, the grip clear of the staff lines;
// below it the lyric line and the two verses.
inline void showSungTexts(TScoreData& layout)
{
    for (auto& pt : layout.PrintTracks()) {
        pt->Lyrics = pt->Chords = pt->Strophen = pt->GitCH = pt->Volten = true;
        pt->yFirst = 250;
        pt->yChord = 215;
        pt->yText = 170;
        pt->yNext = 320;
    }
    layout.PrintSection->RestoreTrackHeights(true);
}

// The spanning symbols of the sung piece, every other bar in turn: a
// crescendo hairpin, a trill ("tr." with its wave) reaching into the next
// bar and a vibrato; or a decrescendo hairpin and an octave line. The
// hairpins stand above the staff under the grips, the others between the
// staff and the lyric line (showSungTexts gives that room).
inline void addSungSpanningSymbols(const TTapeSong& song, TGraficCollection& symbols, int bars)
{
    for (int b = 0; b < bars; b += 2) {
        if (sungRestBar(b))
            continue;
        const std::int32_t at = song.TaktArtList->BarToTick(b + 1);
        if (b % 4 == 0) {
            symbols.InsertSymbol(at, -40, 300, 161, 0, 10, 0, 0, nullptr);
            symbols.InsertSymbol(at + 96, 115, 500, 188, 0, 10, 0, 0, nullptr);
            symbols.InsertSymbol(at + 192, 150, 150, 196, 0, 10, 0, 0, nullptr);
        } else {
            symbols.InsertSymbol(at, -40, 300, 162, 0, 10, 0, 0, nullptr);
            symbols.InsertSymbol(at + 96, 115, 250, 186, 0, 10, 0, 0, nullptr);
        }
    }
}

// The bar symbols of the sung piece: every eight bars a repeat start, a
// first volta closed by a repeat end and a second volta; a one-bar repeat
// sign every fifth bar; the multi-bar rest over the empty bars. The rest and
// repeat signs are stored 60 units below the top line, the height that sets
// them on the middle line.
inline void addSungBarSymbols(const TTapeSong& song, TGraficCollection& symbols, int bars)
{
    constexpr std::int32_t OnTheMiddleLine = 60;
    for (int b = 0; b < bars; ++b) {
        const std::int32_t at = song.TaktArtList->BarToTick(b + 1);
        if (sungRestBar(b)) {
            symbols.InsertSymbol(at, OnTheMiddleLine, 0, b == SungRestFrom ? 110 : 111, 0, 10, 0, 0, nullptr);
            continue;
        }
        if (b % 8 == 0)
            symbols.InsertSymbol(at, 0, 0, 126, 0, 10, 0, 0, nullptr);
        if (b % 8 == 6) {
            symbols.InsertSymbol(at, 0, 0, 132, 0, 10, 0, 0, nullptr);
            symbols.InsertSymbol(at + 10, 0, 0, 127, 0, 10, 0, 0, nullptr);
        }
        if (b % 8 == 7)
            symbols.InsertSymbol(at, 0, 0, 133, 0, 10, 0, 0, nullptr);
        if (b % 5 == 4)
            symbols.InsertSymbol(at, OnTheMiddleLine, 0, 113, 0, 10, 0, 0, nullptr);
    }
}

} // namespace
