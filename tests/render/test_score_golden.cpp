// Golden layout dumps: generated pieces in the meters, groupings and
// rhythms notation meets (pickup, 5/8, 7/8 both ways, 12/8, 12/4, 13/4,
// 3/16, triplets, swing, a two-voice piano part, 64 staffs) and Standard
// MIDI Files of other programs, laid out into page systems. The files are
// in tests/data/layout; TESSIL_UPDATE_GOLDEN=1 writes them anew.

#include <functional>
#include <iterator>
#include <random>

#include "model/u_TaktArt.h"
#include "model/u_Tonart.h"
#include "song/u_SMFLoad.h"
#include "tests/render/notation_invariants.h"
#include "tests/render/program_drum_maps.h"
#include "tests/render/score_view_fixture.h"

namespace {
namespace test_score_golden {

using namespace viewtest;

namespace {

// One generated case. Build fills the song with meter, key and notes; Adjust, where given, then
// changes the layout made from that song.
struct Piece {
    const char* Name;
    std::function<void(Song&)> Build;
    // Empty by default, and calling an empty std::function throws, so the test checks it before
    // the call.
    std::function<void(TScoreData&)> Adjust = {};
};

// Notes of one part from (tick, length, key) triples relative to the bar.
struct N {
    int Tick, Length, Key;
};
// Places each triple by the start of bar barNr, so the meter has to be set before the first call.
// With 384-tick bars, {96, 90, 70} in bar 2 sounds from tick 480 to 570.
void notes(Song& s, TPart& p, int barNr, std::initializer_list<N> list, int voice = 0)
{
    for (const N& n : list)
        Song::note(p, s.bar(barNr) + n.Tick, s.bar(barNr) + n.Tick + n.Length, n.Key, voice);
}

// Replaces the meter at tick 0, then sets the grouping on that first entry and reports the change
// to the list. Call it before anything that asks for bar positions, since note ticks are computed
// from them at once.
void meter(Song& s, int num, int den, int grouping = 0)
{
    s.s.TaktArtList->SetMeter(0, MakeMeterStyle(static_cast<std::uint8_t>(num), static_cast<std::uint8_t>(den)));
    s.s.TaktArtList->First()->Aufteilung = grouping;
    s.s.TaktArtList->Changed();
}

// Eighths over two bars of the current meter, a rest on the third eighth.
void eighths(Song& s, int bars)
{
    // The bar length is taken from the song, so the same loop serves all the meters. A 5/8 bar has
    // 240 ticks and gets notes at 0, 48, 144 and 192 with keys 62, 63, 65 and 66; tick 96 stays
    // silent in each bar. Notes last 44 of 48 ticks.
    TPart& p = s.part(2, 1, bars);
    const std::int32_t len = s.bar(2) - s.bar(1);
    for (int b = 1; b <= bars; ++b)
        for (std::int32_t t = 0; t < len; t += 48)
            if (t != 96)
                Song::note(p, s.bar(b) + t, s.bar(b) + t + 44, 62 + (t / 48) % 5);
}

const Piece Pieces[] = {
    {"pickup",
     [](Song& s) {
         // The only note of bar 1 sits on its fourth quarter, at tick 288, and Adjust turns on the
         // layout's pickup setting to match.
         TPart& p = s.part(2, 1, 3);
         notes(s, p, 1, {{288, 90, 67}});
         notes(s, p, 2, {{0, 180, 72}, {192, 90, 71}, {288, 90, 69}});
         notes(s, p, 3, {{0, 380, 67}});
     },
     [](TScoreData& l) { l.PrintSection->Auft = true; }},
    {"meter-5-8", [](Song& s) { meter(s, 5, 8); eighths(s, 2); }},
    {"meter-7-8-a", [](Song& s) { meter(s, 7, 8, 0); eighths(s, 2); }},
    {"meter-7-8-b", [](Song& s) { meter(s, 7, 8, 1); eighths(s, 2); }},
    {"meter-12-8", [](Song& s) { meter(s, 12, 8); eighths(s, 2); }},
    {"meter-12-4", [](Song& s) { meter(s, 12, 4); eighths(s, 1); }},
    {"meter-13-4", [](Song& s) { meter(s, 13, 4); eighths(s, 1); }},
    {"meter-3-16",
     [](Song& s) {
         // A sixteenth is 24 ticks, so a bar has 72 and takes three notes, keys 64, 65 and 66.
         meter(s, 3, 16);
         TPart& p = s.part(2, 1, 3);
         for (int b = 1; b <= 3; ++b)
             for (int t = 0; t < 72; t += 24)
                 Song::note(p, s.bar(b) + t, s.bar(b) + t + 20, 64 + t / 24);
     }},
    {"triplets",
     [](Song& s) {
         // Bar 1 starts at tick 0, so the loop uses plain ticks: twelve notes 32 apart, three to a
         // quarter. Bar 2 has three notes of 64 ticks, which together fill the 192 of a half note,
         // and then a half.
         TPart& p = s.part(2, 1, 2);
         for (int t = 0; t < 384; t += 32)
             Song::note(p, t, t + 30, 60 + (t / 32) % 7);
         notes(s, p, 2, {{0, 64, 72}, {64, 64, 74}, {128, 64, 76}, {192, 190, 77}});
     }},
    {"swing",
     [](Song& s) {
         // Each quarter is split 64 to 32 instead of 48 to 48: the second note starts two thirds
         // into the beat, at tick 64.
         TPart& p = s.part(2, 1, 2);
         for (int b = 1; b <= 2; ++b)
             for (int q = 0; q < 4; ++q) {
                 Song::note(p, s.bar(b) + q * 96, s.bar(b) + q * 96 + 60, 67);
                 Song::note(p, s.bar(b) + q * 96 + 64, s.bar(b) + q * 96 + 92, 69);
             }
     },
     [](TScoreData& l) { l.PrintSection->SwingOn = true; }},
    {"piano-two-voices",
     [](Song& s) {
         s.s.TuneList.SetKeyAtBar(1, 0, 6); // F major
         TPart& p = s.part(2, 1, 2, 1);
         // Voices 0 and 1 carry the high notes and 4 and 5 the low ones. The voices overlap in
         // time, with a held note against quarters, so they cannot be merged into one row of
         // chords.
         notes(s, p, 1, {{0, 380, 77}}, 0);
         notes(s, p, 1, {{0, 90, 69}, {96, 90, 70}, {192, 90, 72}, {288, 90, 70}}, 1);
         notes(s, p, 1, {{0, 190, 41}, {192, 190, 48}}, 4);
         notes(s, p, 2, {{0, 90, 81}, {96, 90, 82}, {192, 190, 81}}, 0);
         notes(s, p, 2, {{0, 380, 53}}, 4);
         notes(s, p, 2, {{0, 96, 60}, {96, 96, 58}, {192, 190, 57}}, 5);
     },
     [](TScoreData& l) { l.PrintTracks()[0]->Voices = 1; }},
    {"staffs-64",
     [](Song& s) {
         s.s.TuneList.SetKeyAtBar(1, 0, 3);
         // The remainder keeps the keys between 48 and 84 over all the tracks: track 35 starts on
         // 83, track 36 on 48 again. The second note is a semitone higher.
         for (int t = 1; t <= 64; ++t) {
             TPart& p = s.part(t, 1, 1);
             Song::note(p, 0, 190, 48 + t % 36);
             Song::note(p, 192, 380, 49 + t % 36);
         }
     },
     [](TScoreData& l) { l.Fields.SetSingleRange(0, 1); }},
};

// GoogleTest finds this overload through the namespace of Piece, so it must stay beside the type.
// Without it a failing case would be printed as raw bytes of the struct.
void PrintTo(const Piece& p, std::ostream* os) { *os << p.Name; }

} // namespace

class ScoreGolden : public ::testing::TestWithParam<Piece> {};

// The order matters: Build runs before the layout is fetched, and Adjust before the view is
// created and filled. Broken rules are reported as non-fatal failures, so one run shows all of
// them and still compares the dump.
TEST_P(ScoreGolden, Dump)
{
    Song song;
    GetParam().Build(song);
    TScoreData& l = song.layout();
    if (GetParam().Adjust)
        GetParam().Adjust(l);
    View v(song);
    v.flowAll();
    // A golden file records a state; the state must keep the rules first.
    for (const std::string& f : invariants::Check(song.s, v.view, v.systems))
        ADD_FAILURE() << GetParam().Name << ": " << f;
    expectGolden(GetParam().Name, dumpView(v));
}

INSTANTIATE_TEST_SUITE_P(Pieces, ScoreGolden, ::testing::ValuesIn(Pieces),
                         [](const ::testing::TestParamInfo<Piece>& i) {
                             std::string n = i.param.Name;
                             // Test names may hold only letters, digits and underscores, so
                             // "meter-7-8-a" becomes "meter_7_8_a". The golden file keeps the
                             // hyphens.
                             std::replace(n.begin(), n.end(), '-', '_');
                             return n;
                         });

class ScoreGoldenFiles : public ::testing::TestWithParam<const char*> {};

TEST_P(ScoreGoldenFiles, Dump)
{
    // Drum staffs show their notes through the maps the program loads.
    const ProgramDrumMaps maps;
    TTapeSong song("import");
    TSMFLoader loader;
    ASSERT_TRUE(loader.Prepare(std::string(TESSIL_CORPUS_DIR) + "/midi-testfiles/", GetParam(), &song));
    ASSERT_TRUE(loader.ImportFile().Complete());
    // Runs after the import, because the tick resolution in force by then may differ from the 96
    // of the generated pieces.
    InitNoteDurations();
    setSpacingPreset(1);
    LaidOutSong laid(song);
    // A golden file records a state; the state must keep the rules first.
    for (const std::string& f : invariants::Check(song, laid.view, laid.systems))
        ADD_FAILURE() << GetParam() << ": " << f;
    std::string dump;
    for (const auto& s : laid.systems)
        dump += dumpSystem(*s);
    std::string name = GetParam();
    // Cuts the four characters of ".mid", so "test-c-major-scale.mid" is compared with
    // "smf-test-c-major-scale".
    name = "smf-" + name.substr(0, name.size() - 4);
    expectGolden(name, dump);
    // Resolution, note durations and spacing outlive this test. The resolution goes back to 96
    // ticks a quarter first, and the durations are then set up again under it.
    TickerRes.SetResolution(96);
    InitNoteDurations();
    resetSpacingState();
}

INSTANTIATE_TEST_SUITE_P(Corpus, ScoreGoldenFiles,
                         ::testing::Values("test-c-major-scale.mid", "test-2-tracks-type-1.mid",
                                           "test-all-gm-percussion.mid"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                             std::string n = i.param;
                             // Drops "test-" in front and ".mid" behind, nine characters in all:
                             // "test-c-major-scale.mid" gives "c_major_scale". A new file name
                             // needs both parts.
                             n = n.substr(5, n.size() - 9);
                             std::replace(n.begin(), n.end(), '-', '_');
                             return n;
                         });

// Songs the model accepts lay out without a range or overflow error: random
// meters (those without a beat or group grid among them), keys, staff
// kinds, voices and notes over bar lines, in every view kind.
TEST(ScoreRobust, RandomSongsLayOutInEveryViewKind)
{
    const std::uint16_t meters[] = {MakeMeterStyle(4, 4),  MakeMeterStyle(3, 16), MakeMeterStyle(13, 8),
                                    MakeMeterStyle(5, 2),  MakeMeterStyle(6, 2),  MakeMeterStyle(12, 4),
                                    MakeMeterStyle(13, 4), MakeMeterStyle(7, 2),  MakeMeterStyle(1, 1),
                                    MakeMeterStyle(7, 8),  MakeMeterStyle(15, 16), MakeMeterStyle(2, 2)};
    // The fixed seed makes each run build the same songs. The draws form one sequence, so adding,
    // removing or moving one changes everything drawn after it.
    std::mt19937 rng(2604);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        Song song;
        std::int32_t tick = 0;
        // Sets a meter at bars 1, 3 and 5. The tick of the next change is read only after the
        // current meter is in place, since that meter decides how long the two bars are.
        for (int b = 1; b <= 6; b += 2) {
            song.s.TaktArtList->SetMeter(tick, meters[rng() % std::size(meters)]);
            tick = song.bar(b + 2);
        }
        song.s.TuneList.SetKeyAtBar(1, 0, static_cast<std::uint8_t>(rng() % 16));
        song.s.TuneList.SetKeyAtBar(4, song.bar(4), static_cast<std::uint8_t>(rng() % 16));
        for (int t = 2; t <= 4; ++t) {
            const auto kind = static_cast<std::uint8_t>(rng() % 16);
            TPart& p = song.part(t, 1, 8, kind);
            const std::int32_t end = song.bar(9) - 1;
            for (int n = 0; n < 60; ++n) {
                // Onsets stay below end - 400 and lengths reach at most 400, so every note ends
                // before the last tick of bar 8. The modulus must stay positive: even eight bars
                // of 3/16, 576 ticks, leave 575 - 400 = 175.
                const std::int32_t on = static_cast<std::int32_t>(rng() % static_cast<unsigned>(end - 400));
                const std::int32_t len = 1 + static_cast<std::int32_t>(rng() % 400);
                Song::note(p, on, on + len, static_cast<int>(rng() % 128), static_cast<int>(rng() % 16));
            }
        }
        TScoreData& l = song.layout();
        for (const auto& pt : l.PrintTracks()) {
            pt->Voices = static_cast<std::uint8_t>(rng() % 2);
            // Gives -24 to 24, two octaves either way.
            pt->Transpose = static_cast<std::int32_t>(rng() % 49) - 24;
            pt->Lyrics = pt->Chords = pt->Strophen = true;
        }
        l.PrintSection->SwingOn = rng() % 2 == 0;
        l.PrintSection->Schluss = true;
        l.PrintSection->Schlussn = static_cast<std::int32_t>(rng() % 5);
        // Both texts lie off the beat on purpose of the test: the chord five ticks into bar 2, the
        // syllable on that bar's last tick.
        song.s.ChordList.AddText(song.bar(2) + 5, 0, 0, "F#m7b5@x");
        song.s.KaraokeList.AddText(song.bar(3) - 1, 0, 0, "la");
        for (std::uint8_t kind : {svk::Page, svk::Line, svk::Band, svk::Strip}) {
            SCOPED_TRACE(int(kind));
            View v(song, kind);
            v.view.StripTrack = 2;
            v.view.UsableWidth = 1500;
            ASSERT_NO_THROW(v.flowAll());
            ASSERT_FALSE(v.systems.empty());
            // Re-measures the first system, which is why an empty list has to stop the test one
            // line earlier.
            ASSERT_NO_THROW(v.view.RemeasureLine(v.canvas, *v.systems[0]));
        }
    }
}

} // namespace test_score_golden
} // namespace
