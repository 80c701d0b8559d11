// The song analyser on small songs of the shapes real music has, at 480
// ticks per quarter: keys and spellings, chord names by depth, slash basses,
// bar splits by meter, drum and high tracks, the bass search's branches.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Zor_Lib/Zor_Midi.h"
#include "accordion/u_SongAnalyser.h"
#include "editing/u_do_GlobalAction.h"
#include "model/u_MidiCounterColl.h"
#include "model/u_Part.h"
#include "model/u_StrCounterColl.h"
#include "model/u_TaktArt.h"
#include "model/u_Tonart.h"
#include "model/u_TrackHeader.h"
#include "song/u_TapeO.h"

namespace {
namespace test_song_analyser {

using namespace songanalyser;

// Ticks of a quarter note. A 4/4 bar is 4 * Q = 1920 ticks, an eighth Q / 2 = 240.
constexpr int Q = 480;

// A song at 480 ticks per quarter in the meter, with one part per track used
// over the bars.
struct Song {
    std::unique_ptr<TTapeSong> s = std::make_unique<TTapeSong>("analyse.tsn");
    explicit Song(std::uint16_t meter = MakeMeterStyle(4, 4))
    {
        s->SetResolution(Q);
        s->TuneList.Add(std::make_unique<TTonartObj>(1, 0, 0));
        s->TaktArtList->SetMeter(0, meter);
    }
    // The part is made on the first call for a track; later calls return it and ignore bars and
    // channel. A test that needs another length or channel must therefore call this before
    // chord(), which asks for four bars on channel 0. Four bars of 4/4 end at tick 4 * 1920 - 1 =
    // 7679.
    TPart& part(int track, int bars = 4, std::uint8_t channel = 0)
    {
        TTrackHeader& t = s->Track(track);
        if (t.Parts.Empty()) {
            t.Setup("T", 2, channel, 0, 100, 0, nullptr, true);
            int index = 0;
            t.AddPart("p", 0, s->TaktArtList->BarToTick(bars + 1) - 1, 2, bars, 0, index);
        }
        return *t.Parts[0];
    }
    std::int32_t bar(int n) const { return s->TaktArtList->BarToTick(n); }
    // 144 and 128 are the MIDI status bytes for note-on and note-off. Parts start at tick 0, so
    // ticks in the part are also ticks of the song.
    static void note(TPart& p, std::int32_t on, std::int32_t off, int key)
    {
        p.NoteList.AddMsg(on, 144, static_cast<std::uint8_t>(key), 90);
        p.NoteList.AddMsg(off, 128, static_cast<std::uint8_t>(key), 0);
    }
    void chord(int track, std::int32_t on, std::int32_t off, std::vector<int> keys)
    {
        for (int k : keys)
            note(part(track), on, off, k);
    }
    // Returns the song's whole chord list after the analysis, so entries that were there before
    // and are kept appear too.
    std::vector<std::pair<std::int32_t, std::string>> run(int depth = 1, bool setKey = true)
    {
        AnalyseSong(GlobalAction_AnalyserView(*s), {}, depth, setKey);
        std::vector<std::pair<std::int32_t, std::string>> out;
        for (const auto& e : s->ChordList)
            out.emplace_back(e->Tick, e->Text);
        return out;
    }
};

using Chords = std::vector<std::pair<std::int32_t, std::string>>;

TEST(SongAnalyser, GMajorSetsKeyNineAndSpellsSharps)
{
    // Together the four chords hold G A B C D E F#, all seven notes of G major, so the key is
    // settled without any other track.
    Song g;
    g.chord(1, 0, 4 * Q, {55, 59, 62});             // G
    g.chord(1, 4 * Q, 8 * Q, {62, 66, 69});         // D
    g.chord(1, 8 * Q, 12 * Q, {59, 62, 66});        // Bm
    g.chord(1, 12 * Q, 16 * Q - 1, {60, 64, 69});   // Am
    g.part(1, 5);
    EXPECT_EQ(g.run(1), (Chords{{0, "G "}, {4 * Q, "D "}, {8 * Q, "Bm "}, {12 * Q, "Am "}}));
    EXPECT_EQ(g.s->TuneList.GetFirstKey(), 9);

    Song off;
    off.chord(1, 0, 4 * Q, {55, 59, 62});
    off.chord(1, 4 * Q, 8 * Q, {62, 66, 69});
    off.chord(1, 8 * Q, 12 * Q, {59, 62, 66});
    off.chord(1, 12 * Q, 16 * Q - 1, {60, 64, 69});
    (void)off.run(1, false);
    // 0 is the key the Song constructor entered.
    EXPECT_EQ(off.s->TuneList.GetFirstKey(), 0) << "the key stays unless asked";
}

TEST(SongAnalyser, FlatPentatonicSetsKeyTenAndSpellsFlats)
{
    // The classes used are Ab Bb C Eb F, five notes without Db or G, so the key has to be found
    // from the pentatonic alone.
    Song ab;
    ab.chord(1, 0, 4 * Q, {56, 60, 63});     // Ab C Eb
    ab.chord(1, 4 * Q, 8 * Q, {63, 68, 70}); // Eb Ab Bb
    ab.chord(1, 8 * Q, 12 * Q, {65, 68, 72}); // F Ab C
    EXPECT_EQ(ab.run(1), (Chords{{0, "Ab "}, {4 * Q, "Ebsus "}, {8 * Q, "Fm "}}));
    EXPECT_EQ(ab.s->TuneList.GetFirstKey(), 10);
}

TEST(SongAnalyser, ChordNamesByDepth)
{
    struct Case {
        std::vector<int> keys;
        int depth;
        const char* text;
    };
    // Depth decides how much of the chord is named: C E G A is "C " at 0 and "C6 " at 1, and key
    // 43, a G under the triad, adds "/G" only from 1 on. The trailing space belongs to the text.
    const Case cases[] = {
        {{60, 64, 67}, 1, "C "},            // one chord in both halves, at the bar start
        {{60, 64, 67, 69}, 1, "C6 "},       // C6, never Am7
        {{60, 64, 67, 69}, 0, "C "},
        {{60, 64, 67, 70}, 2, "C7 "},
        {{60, 64, 67, 71}, 1, "Cj7 "},
        {{60, 64, 67, 71}, 0, "C "},
        {{62, 65, 69, 72}, 1, "F6 "},       // D F A C: the sixth of F comes first
        {{60, 64, 67, 43}, 1, "C/G "},      // bass below key 55 by depth
        {{60, 64, 67, 43}, 2, "C/G "},
        {{60, 64, 67, 43}, 0, "C "},
    };
    for (const Case& c : cases) {
        Song one;
        // The chord fills the first bar only; the single expected entry also shows that the empty
        // bars after it add none.
        one.chord(1, 0, 4 * Q, c.keys);
        one.part(1, 2);
        EXPECT_EQ(one.run(c.depth), (Chords{{0, c.text}})) << c.text << " depth " << c.depth;
    }
}

TEST(SongAnalyser, BarSplitsByMeter)
{
    struct Case {
        int num, den;
        std::int32_t split;
    };
    // A split need not be the middle of the bar: 6/8 changes at 720 of 1440 ticks, but 3/4 at 960
    // of 1440, 9/8 at 1440 of 2160 and 9/4 at 2400 of 4320. The chord must change exactly there
    // for both names to come out.
    const Case cases[] = {{4, 4, 2 * Q}, {3, 4, 2 * Q}, {6, 8, 3 * Q / 2}, {2, 2, Q / 2}, {9, 8, 6 * Q / 2},
                          {9, 4, 5 * Q}};
    for (const Case& c : cases) {
        Song m(MakeMeterStyle(static_cast<std::uint8_t>(c.num), static_cast<std::uint8_t>(c.den)));
        const std::int32_t end = m.bar(2);
        m.chord(1, 0, c.split, {60, 64, 67});
        m.chord(1, c.split, end, {55, 59, 62});
        m.part(1, 2);
        EXPECT_EQ(m.run(1), (Chords{{0, "C "}, {c.split, "G "}})) << c.num << "/" << c.den;
    }
}

TEST(SongAnalyser, DrumAndHighTracksNeverMakeChords)
{
    Song d;
    // Has to come before chord(), which would otherwise create the part on channel 0 and make it
    // an ordinary track.
    d.part(1, 2, GmDrumChannel);
    d.chord(1, 0, 4 * Q, {60, 64, 67});
    d.part(21, 2);
    d.chord(21, 0, 4 * Q, {62, 66, 69});
    d.part(2, 2);
    EXPECT_TRUE(d.run(1).empty());
    // Track 21 still gives the key: D F# A alone is D major pentatonic's
    // subset, no scale; with the rest of D major it is key 3.
    Song k;
    k.part(2, 2);
    k.chord(21, 0, 4 * Q, {62, 64, 66, 67, 69, 71, 73});
    (void)k.run(1);
    EXPECT_EQ(k.s->TuneList.GetFirstKey(), 3);
}

TEST(SongAnalyser, SongWithoutPartsIsLeftUnchanged)
{
    Song e;
    // A new song has no chords and key 0, so this entry and key 6 tell an untouched song from one
    // that was cleared or analysed.
    e.s->ChordList.AddText(0, 0, 0, "F ");
    e.s->TuneList.SetFirstKey(6);
    EXPECT_EQ(e.run(1), (Chords{{0, "F "}}));
    EXPECT_EQ(e.s->TuneList.GetFirstKey(), 6);
}

TEST(SongAnalyser, TopClassesAndChordMatching)
{
    THistogram h{};
    h[0] = 4, h[4] = 3, h[7] = 3, h[9] = 1, h[2] = 1;
    // The second argument is the highest rank counted from 0, so 2 takes three classes: bits 0, 4
    // and 7 give 1 + 16 + 128 = 145. With 3 a fourth joins, and classes 2 and 9 tie at weight 1,
    // so bit 2 is added.
    EXPECT_EQ(TopPitchClassMask(h, 2), 145);
    EXPECT_EQ(TopPitchClassMask(h, 3), 145 | 4) << "ties go to the lower class";
    EXPECT_EQ(TopPitchClassMask(THistogram{}, 4), 0);
    const TWindowChord c = MatchChordMask(h, 2);
    EXPECT_EQ(c.Root, 0);
    EXPECT_EQ(c.Type, 0);
    EXPECT_FALSE(MatchChordMask(THistogram{}, 2).Found());
    // The fields are root, type and bass: 9 is A, type 7 is written "m7", bass 7 is G. A bass of
    // 127 means none and gives no slash.
    TWindowChord slash{9, 7, 7};
    EXPECT_EQ(ChordSymbolFromNotes(slash, 1, false), "Am7/G ");
    EXPECT_EQ(ChordSymbolFromNotes(TWindowChord{11, 1, 127}, 1, true), "Bm ") << "B, never H";
    EXPECT_EQ(ChordSymbolFromNotes(TWindowChord{1, 99, 127}, 1, true), "Db ") << "no suffix outside the table";
}

// The window choice: rules over a bass, one row per branch.
TEST(SongAnalyser, WindowChoiceTable)
{
    // Builds a histogram from pairs of pitch class and weight; classes not named stay 0.
    auto hist = [](std::vector<std::pair<int, int>> w) {
        THistogram h{};
        for (auto [p, n] : w)
            h[static_cast<std::size_t>(p)] = n;
        return h;
    };
    struct Case {
        const char* what;
        THistogram h;
        std::uint8_t bass;
        std::uint8_t root, type;
    };
    // The bass is passed beside the histogram and need not have weight in it. In the rule A row E,
    // G and B weigh 5 each and C nothing, yet bass 0 turns E minor into C major seventh, root 0
    // and type 10. In the rule B row D, G and A over bass 9 become type 13 on A.
    const Case cases[] = {
        {"triad, no bass", hist({{0, 3}, {4, 3}, {7, 3}}), 127, 0, 0},
        {"triad over its fifth keeps the triad", hist({{0, 3}, {4, 3}, {7, 3}}), 7, 0, 0},
        {"minor triad over the sixth below: major seventh (rule A)",
         hist({{4, 5}, {7, 5}, {11, 5}, {3, 2}, {6, 1}}), 0, 0, 10},
        {"sus over the fifth above: 7sus on it (rule B)", hist({{2, 5}, {7, 5}, {9, 5}, {1, 2}, {6, 1}}), 9, 9, 13},
        {"major seventh over its root: the bass's chord", hist({{0, 1}, {4, 3}, {7, 3}, {11, 3}}), 0, 0, 10},
        {"no classes: no chord", THistogram{}, 127, 12, 0},
    };
    for (const Case& c : cases) {
        const TWindowChord w = ChooseWindowChord(c.h, c.bass);
        EXPECT_EQ(w.Root, c.root) << c.what;
        // A root of 12 lies outside the classes 0 to 11 and stands for no chord, whose type has no
        // meaning to compare.
        if (w.Found()) {
            EXPECT_EQ(w.Type, c.type) << c.what;
        }
        // The bass comes back as it was given, even when no chord is found.
        EXPECT_EQ(w.Bass, c.bass) << c.what;
    }
}

// The bass search: a held bass, a walking line, a note too late, a key
// struck again where it ended.
TEST(SongAnalyser, FindBassKeyBranches)
{
    // No Song is built here, so the resolution the rows are written in is set directly.
    TickerRes.SetResolution(Q);
    struct Case {
        const char* what;
        std::vector<std::array<int, 3>> notes; // on, off, key
        std::int32_t start, end;
        int bass;
    };
    // Length decides between candidates: key 38 held two beats into the window wins, held only
    // half a beat it loses to 45. Two half beats on key 40 add up, so the later 47 does not
    // replace it. 127 means no bass was found.
    const Case cases[] = {
        {"one long note", {{0, 4 * Q, 40}}, 0, 4 * Q, 40},
        {"held from before the window", {{-2 * Q, 2 * Q, 38}}, 0, 4 * Q, 38},
        {"held too briefly into the window", {{-2 * Q, Q / 2, 38}, {Q, 4 * Q, 45}}, 0, 4 * Q, 45},
        {"a lower note a beat later after a long one", {{0, 2 * Q, 45}, {2 * Q, 4 * Q, 40}}, 0, 4 * Q, 45},
        {"short notes walking down", {{0, Q / 2, 45}, {Q / 2, Q, 43}, {Q, 4 * Q, 41}}, 0, 4 * Q, 41},
        {"a note starting too near the end is no candidate", {{4 * Q - Q / 2, 5 * Q, 30}}, 0, 4 * Q, 127},
        {"key struck again where it ended", {{0, Q / 2, 40}, {Q / 2, Q, 40}, {Q, 4 * Q, 47}}, 0, 4 * Q, 40},
        {"no notes", {}, 0, 4 * Q, 127},
    };
    for (const Case& c : cases) {
        TMidiCounterColl l;
        for (const auto& n : c.notes) {
            // Notes and window move by the same 4 * Q, which leaves the result alone but keeps
            // ticks from going negative: a start of -2 * Q is stored as 960.
            l.AddMsg(n[0] + 4 * Q, 144, static_cast<std::uint8_t>(n[2]), 90);
            l.AddMsg(n[1] + 4 * Q, 128, static_cast<std::uint8_t>(n[2]), 0);
        }
        EXPECT_EQ(FindBassKey(l, c.start + 4 * Q, c.end + 4 * Q), c.bass) << c.what;
    }
}

} // namespace test_song_analyser
} // namespace
