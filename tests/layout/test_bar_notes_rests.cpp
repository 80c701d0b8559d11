// Quantisation and rests, the section's notation options, and bars of
// meters without a beat or group grid.

#include <random>

#include "Zor_Lib/zor_checked.h"
#include "tests/layout/bar_notes_fixture.h"

namespace {
namespace test_bar_notes_rests {

using namespace bartest;

// The suite's parameter is the number of ticks per quarter. The tables are written at 96 ticks per
// quarter, and bar() and expect() turn them into ticks of the tested resolution, so one table
// serves both runs.
class BarRhythm : public BarTest {};

// A start snaps to a grid counted from its beat, and the marks of that beat pick the grid. Tick
// 116 is 20 past beat 1, which is nearest to one sixteenth of 24, so it gives 120. Tick 108 is
// exactly half a sixteenth past and goes to the even multiple, 96. With mark 11 the grid is 48, so
// 128 (32 past) moves up to 144.
TEST_P(BarRhythm, QuantiseStart)
{
    struct Case {
        const char* name;
        std::initializer_list<int> marks; // of beat 1 (the second beat)
        std::int32_t tick, quantised;     // at 96 ticks per quarter, from the bar start
    } cases[] = {
        {"10 ticks after a plain beat: on the beat", {}, 106, 96},
        {"20 ticks after a plain beat: a sixteenth later", {}, 116, 120},
        {"half a sixteenth rounds to the even sixteenth", {}, 108, 96},
        {"beat mark 0 rounds to eighths", {0}, 112, 96},
        {"off the sixteenth-triplet grid a marked beat takes sixteenths", {0}, 116, 120},
        {"beat mark 11 rounds to eighths", {11}, 128, 144},
        {"32 after the beat kept in eighth triplets", {10}, 128, 128},
        {"32 after the beat without marks: a sixteenth", {}, 128, 120},
        {"off the sixteenth-triplet grid in triplets: sixteenths", {10}, 130, 120},
        {"sixteenth triplets of the second eighth", {2, 4}, 160, 160},
        {"second eighth plain in a beat of mark 2", {2, 3}, 160, 168},
    };
    for (const Case& c : cases) {
        Bar bar(4, 4, ppq());
        std::uint32_t marks = 0;
        for (int m : c.marks)
            marks |= 1u << m;
        bar.Struct.BeatMarks[1] = marks;
        // The context has to be set before each call, because QuantiseStart gets only the tick and
        // relies on the beat and marks chosen here.
        bar.Notes->SetBeatContext(bar.bar(c.tick));
        EXPECT_EQ(bar.Notes->QuantiseStart(bar.bar(c.tick)), bar.bar(c.quantised)) << c.name;
    }
    // Quarter triplets of a group and half-note triplets of the bar.
    Bar group(4, 4, ppq());
    // A group mark works on a wider unit than a beat mark. Bit 13 divides the first half note (192
    // ticks) into three parts of 64, so tick 70 snaps to 64, and Unit becomes a half instead of a
    // quarter.
    group.Struct.GroupMarks[0] = 1u << 13;
    group.Notes->SetBeatContext(group.bar(70));
    EXPECT_EQ(group.Notes->QuantiseStart(group.bar(70)), group.bar(64));
    EXPECT_EQ(group.Notes->Unit, TickerRes.Half);
}

// An end is rounded like a start, but it must never land on the note's own start. For a note from
// 96 to 100 the end rounds back to 96, so the fallback takes over: one main grid step further (96
// + 24 = 120) with grid kind 2, or the end of the beat (192) with grid kind 0.
TEST_P(BarRhythm, QuantiseEndAndItsFallback)
{
    struct Case {
        const char* name;
        // In these cases kind 2 gives a main grid of a sixteenth (24 ticks) and kind 0 one of a
        // quarter (96 ticks).
        int gridKind;
        std::initializer_list<int> marks; // of beat 1
        std::int32_t start, end, quantised;
    } cases[] = {
        {"a plain beat rounds to the main grid", 2, {}, 96, 140, 144},
        {"an end on the start: the main grid further", 2, {}, 96, 100, 120},
        {"an end on the start with a quarter grid: the beat end", 0, {}, 96, 100, 192},
        {"mark 11 rounds to eighths", 2, {11}, 96, 166, 144},
        {"mark 9 from inside the beat: to the main grid", 2, {9}, 120, 150, 144},
        {"mark 9 with a main grid of the beat: the beat end", 0, {9}, 120, 150, 192},
        {"mark 9 for a note from before the beat: absolute sixteenths", 2, {9}, 48, 130, 120},
        {"eighth triplets round to eighth triplets", 2, {10}, 96, 140, 128},
    };
    for (const Case& c : cases) {
        Bar bar(4, 4, ppq(), c.gridKind);
        std::uint32_t marks = 0;
        for (int m : c.marks)
            marks |= 1u << m;
        bar.Struct.BeatMarks[1] = marks;
        // The context is taken one tick before the end, so that an end lying exactly on a beat
        // boundary is read with the marks of the beat it closes and not with those of the next
        // beat.
        bar.Notes->SetBeatContext(bar.bar(c.end) - 1);
        EXPECT_EQ(bar.Notes->QuantiseEnd(bar.Notes->BarStart, bar.bar(c.start), bar.bar(c.end)), bar.bar(c.quantised))
            << c.name;
    }
}

// Gaps between notes are filled with rests that respect the beats. In the first case the gap from
// 24 to 192 is cut at the beat at 96: a dotted eighth of 72 ticks completes beat 0 and a quarter
// fills beat 1.
TEST_P(BarRhythm, Rests)
{
    struct Case {
        const char* name;
        int num, den;
        std::initializer_list<Event> events;
        // An item gives start, length, value code, flags and, for notes, the key. The codes used
        // here include 19 for a sixteenth, 13 for an eighth, 10 for a dotted eighth, 8 for a
        // quarter, 6 for a dotted quarter and 4 for a half. Code 1 is the whole-bar rest, whose
        // length is that of the bar, such as 288 in 3/4.
        std::initializer_list<Item> items;
    };
    const Case cases[] = {
        {"a gap from the second sixteenth to beat 3: a dotted eighth and a quarter", 4, 4,
         {{Ev::On, 0, 60}, {Ev::RawOff, 24, 60}, {Ev::On, 192, 62}, {Ev::Off, 384, 62}},
         {{0, 24, 19, N, 60}, {24, 72, 10, R}, {96, 96, 8, R}, {192, 192, 4, N, 62}}},
        {"an empty 3/4 bar: one whole rest", 3, 4, {}, {{0, 288, 1, R}}},
        {"an empty 6/8 bar: one whole rest", 6, 8, {}, {{0, 288, 1, R}}},
        {"6/8 after an eighth: a quarter and a dotted quarter", 6, 8,
         {{Ev::On, 0, 60}, {Ev::Off, 48, 60}},
         {{0, 48, 13, N, 60}, {48, 96, 8, R}, {144, 144, 6, R}}},
        {"3/4 after a quarter: a half", 3, 4,
         {{Ev::On, 0, 60}, {Ev::Off, 96, 60}},
         {{0, 96, 8, N, 60}, {96, 192, 4, R}}},
        {"a rest from the bar start to a dotted quarter is written as a quarter first", 4, 4,
         {{Ev::On, 144, 60}, {Ev::Off, 192, 60}},
         {{0, 96, 8, R}, {96, 48, 13, R}, {144, 48, 13, N, 60}, {192, 192, 4, R}}},
    };
    for (const Case& c : cases) {
        Bar bar(c.num, c.den, ppq(), 2);
        bar.feed(c.events);
        bar.finish();
        // The complete item list is compared, so a surplus or missing rest fails the case just as
        // a wrong value does.
        EXPECT_EQ(bar.Notes->dump(), bar.expect(c.items)) << c.name;
    }

    // No rest longer than a dotted quarter in 6/8 when the whole-bar rest is
    // not wanted; 3/4 takes a dotted half.
    Bar compound(6, 8, ppq());
    // Called directly on a bar without events, FillRestsToEnd builds the gap from ordinary values.
    // The same empty 6/8 bar gives a single item of code 1 when it goes through finish() in the
    // table above.
    compound.Notes->FillRestsToEnd(true, compound.Notes->BarEnd, nullptr);
    EXPECT_EQ(compound.Notes->dump(), compound.expect({{0, 144, 6, R}, {144, 144, 6, R}}));
    Bar simple(3, 4, ppq());
    simple.Notes->FillRestsToEnd(true, simple.Notes->BarEnd, nullptr);
    EXPECT_EQ(simple.Notes->dump(), simple.expect({{0, 288, 3, R}}));

    // A shortened final bar: rests up to the shortened end only.
    Bar last(4, 4, ppq());
    last.feed({{Ev::On, 0, 60}, {Ev::Off, 192, 60}});
    // The steps are called one by one because finish() fills the bar to its full length. The notes
    // are closed first, so that the rests begin where the last note ends.
    last.Notes->CloseAtBarEnd(last.Length, &last.Section, false);
    // The limit is 384 - 96 = 288. The note ends at 192, which leaves room for one quarter rest
    // and nothing in the last quarter of the bar.
    last.Notes->FillRestsToEnd(true, last.Notes->BarEnd - TickerRes.Quarter, &last.Section);
    EXPECT_EQ(last.Notes->dump(), last.expect({{0, 192, 4, N, 60}, {192, 96, 8, R}}));
}

// ChooseRestValue picks one value for the time that is left. The value can be longer than that
// time: a single remaining tick still gives a sixteenth, and 40 ticks (an eighth less 8) give an
// eighth. It can also be shorter: a whole note's time gives a dotted half, which leaves a quarter
// for a further rest.
TEST_P(BarRhythm, RestValueChoices)
{
    Bar bar(4, 4, ppq());
    const TTickerResolution& r = TickerRes;
    struct Case {
        std::int32_t remaining;
        int code;
    } cases[] = {{r.Sixteenth, 19}, {r.Triplet16th, 21}, {1, 19}, {r.Eighth - 8 * ppq() / 96, 13},
                 {r.DottedEighth, 10}, {r.Half, 4}, {r.Whole, 3}};
    for (const Case& c : cases) {
        std::int32_t remaining = c.remaining;
        int code = 0;
        std::int32_t length = 0;
        bar.Notes->ChooseRestValue(remaining, code, length);
        EXPECT_EQ(code, c.code) << c.remaining;
        // The length handed back is the nominal duration of the chosen code and not the time that
        // was left, so a caller has to expect the two to differ.
        EXPECT_EQ(length, spacingState().duration(c.code));
    }
}

// Each case notates the same events twice, first with the options off and then with them on. The
// plain list therefore proves that the difference comes from the option and not from the events or
// marks.
TEST_P(BarRhythm, SectionOptions)
{
    struct Case {
        const char* name;
        void (*options)(TPrintSectionData&);
        // One inner list for each beat, holding the bit numbers to set in that beat's marks.
        std::initializer_list<std::initializer_list<int>> marks;
        std::initializer_list<Event> events;
        std::initializer_list<Item> plain, changed;
        // Beamed rests are a setting of the note object and not of the section, so the options
        // function, which sees only the section, cannot switch them on.
        bool beamRests = false;
    };
    const Case cases[] = {
        {"NEasy with NEasy_4M: a quarter on the second eighth stands as one value",
         [](TPrintSectionData& s) { s.NEasy = s.NEasy_4M = true; },
         {{11}, {11}, {0}, {0}},
         {{Ev::On, 48, 60}, {Ev::Off, 144, 60}},
         {{0, 48, 13, R}, {48, 48, 13, N | T, 60}, {96, 48, 13, N | C | L, 60}, {144, 48, 13, R}, {192, 192, 4, R}},
         {{0, 48, 13, R}, {48, 96, 8, N, 60}, {144, 48, 13, R}, {192, 192, 4, R}}},
        {"NEasy with NEasy_P4O: a dotted quarter on the second eighth stands as one value",
         [](TPrintSectionData& s) { s.NEasy = s.NEasy_P4O = true; },
         {{11}, {11}, {0}, {0}},
         {{Ev::On, 48, 60}, {Ev::Off, 192, 60}},
         {{0, 48, 13, R}, {48, 48, 13, N | T, 60}, {96, 96, 8, N | C | L, 60}, {192, 192, 4, R}},
         {{0, 48, 13, R}, {48, 144, 6, N, 60}, {192, 192, 4, R}}},
        {"NEasy with NEasy_Half: a half on beat 2 stands as one value",
         [](TPrintSectionData& s) { s.NEasy = s.NEasy_Half = true; },
         {{0}, {0}, {0}, {0}},
         {{Ev::On, 96, 60}, {Ev::Off, 288, 60}},
         {{0, 96, 8, R}, {96, 96, 8, N | T, 60}, {192, 96, 8, N | C | L, 60}, {288, 96, 8, R}},
         {{0, 96, 8, R}, {96, 192, 4, N, 60}, {288, 96, 8, R}}},
        {"NDouble: a double-dotted half from the bar start",
         [](TPrintSectionData& s) { s.NDouble = true; },
         {{0}, {0}, {0}, {0}},
         {{Ev::On, 0, 60}, {Ev::Off, 336, 60}},
         {{0, 192, 4, N | T, 60}, {192, 144, 6, N | C | L, 60}, {336, 48, 13, R}},
         {{0, 336, 2, N, 60}, {336, 48, 13, R}}},
        {"NSplit3: a quarter-triplet rest is written as two eighth triplets",
         [](TPrintSectionData& s) { s.NSplit3 = true; },
         {{0}, {10}, {0}, {0}},
         {{Ev::On, 0, 60}, {Ev::Off, 96, 60}, {Ev::On, 160, 62}, {Ev::Off, 192, 62}},
         {{0, 96, 8, N, 60}, {96, 64, 11, R}, {160, 32, 18, N, 62}, {192, 192, 4, R}},
         {{0, 96, 8, N, 60}, {96, 32, 18, R}, {128, 32, 18, R}, {160, 32, 18, N, 62}, {192, 192, 4, R}}},
        {"NBInBeam with NBInMid: short rests before a note are marked, the first part not",
         [](TPrintSectionData& s) { s.NBInBeam = s.NBInMid = true; },
         {{0}, {0}, {0}, {0}},
         {{Ev::On, 0, 60}, {Ev::Off, 48, 60}, {Ev::On, 144, 62}, {Ev::Off, 192, 62}},
         {{0, 48, 13, N, 60}, {48, 48, 13, R}, {96, 48, 13, R}, {144, 48, 13, N, 62}, {192, 192, 4, R}},
         {{0, 48, 13, N, 60}, {48, 48, 13, R}, {96, 48, 13, R | M}, {144, 48, 13, N, 62}, {192, 192, 4, R}}},
        {"NBInBeam with NBInStart: the first part is marked too",
         [](TPrintSectionData& s) { s.NBInBeam = s.NBInStart = true; },
         {{0}, {0}, {0}, {0}},
         {{Ev::On, 0, 60}, {Ev::Off, 48, 60}, {Ev::On, 144, 62}, {Ev::Off, 192, 62}},
         {{0, 48, 13, N, 60}, {48, 48, 13, R}, {96, 48, 13, R}, {144, 48, 13, N, 62}, {192, 192, 4, R}},
         {{0, 48, 13, N, 60}, {48, 48, 13, R | M}, {96, 48, 13, R | M}, {144, 48, 13, N, 62}, {192, 192, 4, R}}},
        {"beamed rests with NBInMid keep a short note short (no legato extension)",
         [](TPrintSectionData& s) { s.NBInMid = true; },
         {{0}, {0}, {0}, {0}},
         {{Ev::On, 0, 60}, {Ev::RawOff, 24, 60}, {Ev::On, 48, 62}, {Ev::Off, 96, 62}},
         {{0, 48, 13, N, 60}, {48, 48, 13, N, 62}, {96, 96, 8, R}, {192, 192, 4, R}},
         {{0, 24, 19, N, 60}, {24, 24, 19, R}, {48, 48, 13, N, 62}, {96, 96, 8, R}, {192, 192, 4, R}},
         true},
    };
    for (const Case& c : cases) {
        for (bool on : {false, true}) {
            // A new bar for each run keeps the options and items of one run out of the other.
            // Options and marks are set before feed(), so they are already in force while the
            // events are taken in.
            Bar bar(4, 4, ppq(), 2);
            if (on) {
                c.options(bar.Section);
                bar.Notes->BeamRests = c.beamRests ? 1 : 0;
            }
            bar.marks(c.marks);
            bar.feed(c.events);
            bar.finish();
            EXPECT_EQ(bar.Notes->dump(), bar.expect(on ? c.changed : c.plain)) << c.name << (on ? " (on)" : " (off)");
        }
    }
}

// In a meter without a beat grid the whole bar is one beat unit, so a note
// closed inside it can be written as a dotted quarter reaching past the next
// start; NEasy_P4B keeps that dotted quarter whole.
TEST_P(BarRhythm, EasyDottedQuarterAtABeatKeptWhole)
{
    // The note from 432 closed at 552 is written to 576 (a dotted quarter)
    // and split at 552 unless the option keeps it; the later note takes the
    // value of what sounds on.
    for (bool on : {false, true}) {
        // 13/8 lasts 13 * 48 = 624 ticks. The rest before the first note covers 432 ticks as 96 +
        // 336, and the time after 576 is one eighth of 48.
        Bar bar(13, 8, ppq(), 0);
        // NEasy is on in both runs, so NEasy_P4B alone accounts for the difference between the two
        // lists.
        bar.Section.NEasy = true;
        bar.Section.NEasy_P4B = on;
        bar.feed({{Ev::On, 432, 60}, {Ev::On, 552, 64}, {Ev::Off, 576, 60}, {Ev::Off, 576, 64}});
        bar.finish();
        // The split leaves 120 ticks from 432 to 552, a length that no single value has, so that
        // item carries code 99. The tied remainder of 24 ticks starts together with the new note
        // at 552.
        const std::initializer_list<Item> split = {{0, 96, 8, R},         {96, 336, 2, R},
                                                   {432, 120, 99, N | T, 60}, {552, 24, 19, N, 64},
                                                   {552, 24, 19, N | C, 60},  {576, 48, 13, R}};
        // Here the first note keeps its full 144 ticks and overlaps the note at 552. That later
        // note lasts 24 ticks but carries code 6, the code of the dotted quarter still sounding.
        const std::initializer_list<Item> whole = {{0, 96, 8, R},        {96, 336, 2, R},   {432, 144, 6, N, 60},
                                                   {552, 24, 6, N, 64}, {576, 48, 13, R}};
        EXPECT_EQ(bar.Notes->dump(), bar.expect(on ? whole : split)) << (on ? "on" : "off");
    }
}

// Meters the meter map holds whose bar layout has no beat grid, no group
// grid or neither: every index past the grid stands for the whole bar, so
// notes, rests and the passes of the drawing never raise.
TEST_P(BarRhythm, MetersWithoutBeatOrGroupGrid)
{
    struct Meter {
        // 4/4 is in the list as an ordinary meter with both grids, held to the same checks as the
        // others.
        int num, den;
    } meters[] = {{3, 16}, {7, 16}, {12, 4}, {13, 4}, {5, 2}, {6, 2}, {7, 2}, {3, 1}, {1, 8},
                  {13, 8}, {3, 32}, {1, 2}, {16, 4}, {4, 4}};
    for (const Meter& m : meters) {
        SCOPED_TRACE(std::to_string(m.num) + "/" + std::to_string(m.den));
        Bar bar(m.num, m.den, ppq());
        const std::int32_t len = bar.Length * 96 / ppq(); // the bar at 96 ticks per quarter
        // The events cover three ways for a note to end: 60 is released inside the bar, 64 gets no
        // note-off at all, and 62 is released a quarter after the bar. The block is a macro
        // argument, so a comma outside parentheses, as in a declaration of two variables, would
        // split it and break the build.
        ASSERT_NO_THROW({
            bar.feed({{Ev::On, 0, 60}, {Ev::On, 0, 64}, {Ev::Off, len / 3, 60}, {Ev::On, len / 2, 62},
                      {Ev::Off, len + 96, 62}});
            bar.finish();
            TBarNoteObject& n = *bar.Notes;
            n.PlaceChordHeads(0, 0, false, false, false, &bar.Section, bar.meter(), 0, 0);
            n.Reset();
            while (n.Current()) {
                // The results of these calls are thrown away, because this loop only checks that
                // no item of the bar makes them raise.
                int kind = 0;
                (void)n.ClassifyCurrent(kind, &bar.Section, false);
                (void)n.TupletKindAt(n.CurrentTick());
                (void)n.BeamSpan(n.BeatIndex, n.Unit, false, n.CurrentTick());
                n.Next();
            }
        });
        // The items cover the bar from its start, in order, none past it.
        const TBarNoteObject& n = *bar.Notes;
        // This has to be a fatal check, since the next line dereferences the first item.
        ASSERT_GT(n.Count(), 0);
        EXPECT_EQ(n.First()->Tick, n.BarStart);
        for (int i = 0; i < n.Count(); ++i) {
            EXPECT_LE(n.Items(i)->Tick, n.Items(i)->EndTick) << n.dump();
            EXPECT_LT(n.Items(i)->Tick, n.BarEnd) << n.dump();
        }
        // Empty bars, rests only.
        Bar empty(m.num, m.den, ppq());
        ASSERT_NO_THROW(empty.Notes->FillRestsToEnd(true, empty.Notes->BarEnd, nullptr));
        EXPECT_GT(empty.Notes->Count(), 0);
    }
}

TEST_P(BarRhythm, AnIndexPastTheGridStandsForTheWholeBar)
{
    // 13/4 has no grid: one beat and one group of the bar's length, no marks
    // read and none written.
    Bar bar(13, 4, ppq());
    bar.Struct.BarMarks = 0;
    bar.Notes->SetBeatContext(bar.bar(200));
    // With a grid, tick 200 would lie in beat 2. The grid holds twelve beats, 0 to 11, so 12 is
    // the first index past it and stands for the whole bar.
    EXPECT_EQ(bar.Notes->BeatIndex, 12);
    EXPECT_EQ(bar.Notes->GroupIndex, 12);
    EXPECT_EQ(bar.Notes->Unit, bar.Length);
    EXPECT_EQ(bar.Notes->GroupStartTick, bar.Notes->BarStart);
    EXPECT_EQ(bar.Notes->unitBeatEnd(), bar.Notes->BarEnd);
    EXPECT_EQ(bar.Notes->beatMarks(12), 0u);
    // Writes to an index past the grid must have no effect. Had bit 9 or bit 15 reached a stored
    // entry, its value would be at least 512 and the loops below would fail.
    bar.Notes->setBeatMarks(12, 1u << 9);
    bar.Notes->addGroupMark(12, 15);
    for (std::uint32_t marks : bar.Struct.BeatMarks)
        EXPECT_LE(marks, 1u);
    for (std::uint32_t marks : bar.Struct.GroupMarks)
        EXPECT_EQ(marks, 1u);

    // 12/4 has twelve beats but no groups: beats read their marks, the group
    // is the bar.
    Bar twelve(12, 4, ppq());
    twelve.Struct.BeatMarks[11] = 1u << 10;
    // Beat 11 starts at 96 * 11 = 1056, so this tick lies 10 ticks inside the last beat that the
    // grid can hold.
    twelve.Notes->SetBeatContext(twelve.bar(96 * 11 + 10));
    EXPECT_EQ(twelve.Notes->BeatIndex, 11);
    EXPECT_EQ(twelve.Notes->Unit, TickerRes.Quarter);
    EXPECT_EQ(twelve.Notes->GroupIndex, 12);
    EXPECT_EQ(twelve.Notes->groupLength(12), twelve.Length);
    EXPECT_TRUE(twelve.Notes->beatHas(11, 10));

    // Past the end of a 4/4 bar (a note sounding on into the next bar).
    Bar plain(4, 4, ppq());
    // Tick 400 is 16 past the end of the bar at 384, so it belongs to none of the four beats. The
    // unit becomes the whole bar and the marks read as none.
    plain.Notes->SetBeatContext(plain.bar(400));
    EXPECT_EQ(plain.Notes->Unit, plain.Length);
    EXPECT_EQ(plain.Notes->beatMarks(plain.Notes->BeatIndex), 0u);
}

// This also covers the random test further down, because googletest expands the suite when the
// tests are registered and not at the place of this macro.
INSTANTIATE_TEST_SUITE_P(Resolutions, BarRhythm, ::testing::Values(96, 480), ppqName);

// Seeded random bars: any meter, marks, options and event order that the
// view can feed notate without raising, close every note, and keep the
// items inside the bar in tick order.
TEST_P(BarRhythm, RandomBarsNeverRaise)
{
    // The fixed seed lets a failing round come back on the next run. Adding, removing or moving a
    // draw changes the bars that follow it, so a round number is only meaningful for the current
    // order of draws.
    std::mt19937 rng(20);
    const int meters[][2] = {{4, 4}, {3, 4}, {6, 8}, {9, 8}, {5, 4}, {7, 8}, {2, 2}, {3, 16}, {13, 4},
                             {12, 4}, {5, 2}, {12, 8}, {1, 4}, {7, 2}, {11, 8}};
    const std::uint32_t markSets[] = {1, 1u << 11, 1u << 10, 1u << 2 | 1u << 3, 1u << 2 | 1u << 4 | 1u << 5,
                                      1u << 9, 0, 1u << 12, 1u << 1};
    for (int round = 0; round < 300; ++round) {
        const auto& m = meters[rng() % std::size(meters)];
        Bar bar(m[0], m[1], ppq(), static_cast<int>(rng() % 4));
        for (int b = 0; b < 12; ++b)
            bar.Struct.BeatMarks[b] = markSets[rng() % std::size(markSets)];
        if (rng() % 8 == 0)
            bar.Struct.BarMarks = 1u << 14;
        if (rng() % 6 == 0)
            bar.Struct.GroupMarks[rng() % 5] = 1u << 13;
        TPrintSectionData& s = bar.Section;
        s.NEasy = rng() % 2;
        // One draw sets all four together, apart from the draw for NEasy, so they also occur
        // switched on while NEasy itself is off.
        s.NEasy_Half = s.NEasy_P4B = s.NEasy_P4O = s.NEasy_4M = rng() % 2;
        s.NDouble = rng() % 2;
        s.NSplit3 = rng() % 2;
        s.NGroup = rng() % 2;
        s.NBInBeam = rng() % 2;
        s.NBInMid = rng() % 2;
        s.NBInStart = rng() % 2;
        // The same value has to go to feed, finish, PlaceChordHeads and ClassifyCurrent, so that a
        // bar is treated in one way from its events to its drawing.
        const bool single = rng() % 5 == 0;
        // Events on a sixteenth-triplet and sixteenth mix, some note-offs
        // after the bar.
        const std::int32_t len96 = bar.Length * 96 / ppq();
        std::vector<Event> events;
        std::int32_t t = 0;
        // Remembers which of the keys 60 to 63 are sounding, so that a note-off is only produced
        // for a key that has had a note-on.
        int open[4] = {0, 0, 0, 0};
        while (t < len96) {
            const int key = 60 + static_cast<int>(rng() % 4);
            // A sounding key is released half of the time. Otherwise it gets a second note-on
            // without a note-off in between, which the notes must also cope with.
            if (open[key - 60] && rng() % 2)
                events.push_back({rng() % 3 ? Ev::Off : Ev::RawOff, t, key}), open[key - 60] = 0;
            else
                events.push_back({Ev::On, t, key}), open[key - 60] = 1;
            // Both steps are above zero, so the loop ends. Mixing 16 and 24 soon takes the events
            // off either grid: 16 + 24 = 40 is a multiple of neither.
            t += rng() % 2 ? 16 : 24;
        }
        // Keys still sounding get a note-off 13 to 112 ticks after the bar, or none at all, which
        // leaves it to finish() to close them. The late ones are added in key order, so their
        // ticks need not rise.
        for (int k = 0; k < 4; ++k)
            if (open[k] && rng() % 2)
                events.push_back({Ev::Off, len96 + 13 + static_cast<std::int32_t>(rng() % 100), 60 + k});
        SCOPED_TRACE("round " + std::to_string(round) + " meter " + std::to_string(m[0]) + "/" + std::to_string(m[1]));
        ASSERT_NO_THROW({
            for (const Event& e : events)
                bar.feed({e}, single);
            bar.finish(single);
            TBarNoteObject& n = *bar.Notes;
            n.PlaceChordHeads(0, static_cast<int>(rng() % 13), s.NBInBeam, false, single, &s, bar.meter(), 0,
                              static_cast<int>(rng() % 16));
            n.Reset();
            while (n.Current()) {
                int kind = 0;
                (void)n.ClassifyCurrent(kind, &s, single);
                n.Next();
            }
        });
        const TBarNoteObject& n = *bar.Notes;
        for (int i = 0; i < n.Count(); ++i) {
            const TNoteItem& it = *n.Items(i);
            // An end tick of 0 would mean a note that was never closed.
            EXPECT_NE(it.EndTick, 0) << n.dump();
            EXPECT_GE(it.Tick, n.BarStart) << n.dump();
            // The bound is strict because an item starting at BarEnd would already belong to the
            // next bar.
            EXPECT_LT(it.Tick, n.BarEnd) << n.dump();
            if (i > 0) {
                // Equal ticks are allowed, since notes that sound together start on the same tick.
                EXPECT_LE(n.Items(i - 1)->Tick, it.Tick) << n.dump();
            }
        }
    }
}

} // namespace test_bar_notes_rests
} // namespace
