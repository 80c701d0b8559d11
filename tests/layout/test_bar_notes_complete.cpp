// Bar completion: notes written as tied note values, the classification the
// drawing uses, beam spans, group counts and chord heads.

#include "tests/layout/bar_notes_fixture.h"

namespace {
namespace test_bar_notes_complete {

using namespace bartest;

namespace {

// Feeds small bars with note-on and note-off events and checks what the bar's note list makes of
// them: the written note values, the classification, beam lengths, counts and head offsets. Most
// tests follow one path: build a Bar, set its marks or section switches, feed events, finish, then
// compare a dump or query the notes. Marks and switches have to be in place before feeding,
// because values are chosen while events arrive. Times in the tables count 96 ticks to a quarter
// and are converted to the resolution under test.
struct Case {
    const char* name;
    int num, den;
    std::initializer_list<Event> events;
    std::initializer_list<Item> items;
};

} // namespace

class BarCompletion : public BarTest {};

TEST_P(BarCompletion, NotesWrittenAsTiedValues)
{
    // An expected item holds start, length, value code, flags and, for notes, the key. Pieces of
    // one tied note add up to its length: 336 becomes 192 with N | T and 144 with N | C | L. A
    // note that fits one value has N alone, and one cut at the bar end keeps T on its last piece,
    // as with the note-off at 480 in a bar of 384.
    const Case cases[] = {
        {"three quarters from beat 1: a dotted half", 4, 4,
         {{Ev::On, 0, 60}, {Ev::Off, 288, 60}},
         {{0, 288, 3, N, 60}, {288, 96, 8, R}}},
        {"three quarters from beat 3: a half tied into the next bar", 4, 4,
         {{Ev::On, 192, 60}, {Ev::Off, 480, 60}},
         {{0, 192, 4, R}, {192, 192, 4, N | T, 60}}},
        {"a whole-bar note in 9/8: a dotted half tied to a dotted quarter", 9, 8,
         {{Ev::On, 0, 60}, {Ev::Off, 432, 60}},
         {{0, 288, 3, N | T, 60}, {288, 144, 6, N | C | L, 60}}},
        {"a quarter on the second eighth: two eighths tied over beat 2", 4, 4,
         {{Ev::On, 48, 60}, {Ev::Off, 144, 60}},
         {{0, 48, 13, R}, {48, 48, 13, N | T, 60}, {96, 48, 13, N | C | L, 60}, {144, 48, 13, R},
          {192, 192, 4, R}}},
        {"a half on beat 2: two tied quarters over the bar's middle", 4, 4,
         {{Ev::On, 96, 60}, {Ev::Off, 288, 60}},
         {{0, 96, 8, R}, {96, 96, 8, N | T, 60}, {192, 96, 8, N | C | L, 60}, {288, 96, 8, R}}},
        {"a double-dotted half: a half tied to a dotted quarter", 4, 4,
         {{Ev::On, 0, 60}, {Ev::Off, 336, 60}},
         {{0, 192, 4, N | T, 60}, {192, 144, 6, N | C | L, 60}, {336, 48, 13, R}}},
        {"a whole bar of 3/4: one dotted half", 3, 4,
         {{Ev::On, 0, 60}, {Ev::Off, 288, 60}},
         {{0, 288, 3, N, 60}}},
        {"a whole bar of 5/4 (3+2): a dotted half tied to a half", 5, 4,
         {{Ev::On, 0, 60}, {Ev::Off, 480, 60}},
         {{0, 288, 3, N | T, 60}, {288, 192, 4, N | C | L, 60}}},
        {"a chord tied on over the bar line keeps one rhythm", 4, 4,
         {{Ev::On, 288, 60}, {Ev::On, 288, 64}, {Ev::Off, 432, 60}, {Ev::Off, 432, 64}},
         {{0, 192, 4, R}, {192, 96, 8, R}, {288, 96, 8, N | T, 64}, {288, 96, 8, N | T, 60}}},
    };
    for (const Case& c : cases) {
        Bar bar(c.num, c.den, ppq());
        bar.feed(c.events);
        bar.finish();
        // Comparing the whole dump also pins the rests around the notes and the item order, so an
        // extra or missing rest fails the case.
        EXPECT_EQ(bar.Notes->dump(), bar.expect(c.items)) << c.name;
    }
}

// A note inside a beat written as one value under easy notation: it carries
// no tie (nothing follows it), and a length that is no single note value is
// written in tied values instead.
TEST_P(BarCompletion, EasyNotationOneValue)
{
    // The note from 240 to 336 crosses the beat at 288, yet its 96 ticks make exactly one quarter,
    // so it stays a single item.
    Bar quarter(4, 4, ppq(), 2);
    quarter.Section.NEasy = quarter.Section.NEasy_4M = true;
    quarter.marks({{0}, {0}, {11}, {11}});
    quarter.feed({{Ev::On, 240, 60}, {Ev::Off, 336, 60}});
    quarter.finish();
    EXPECT_EQ(quarter.Notes->dump(),
              quarter.expect({{0, 192, 4, R}, {192, 48, 13, R}, {240, 96, 8, N, 60}, {336, 48, 13, R}}));

    // 216 ticks are no single note value, so the note splits at the beats 96 and 192 into 48 + 96
    // + 72. The middle piece is tied on both sides and carries C and T together. The assertion
    // stops the test if feeding throws, before the dump is compared.
    Bar odd(3, 4, ppq(), 2);
    odd.Section.NEasy = odd.Section.NEasy_P4O = true;
    odd.marks({{11}, {0}, {0}});
    ASSERT_NO_THROW(odd.feed({{Ev::On, 48, 60}, {Ev::Off, 264, 60}}));
    odd.finish();
    EXPECT_EQ(odd.Notes->dump(), odd.expect({{0, 48, 13, R},
                                             {48, 48, 13, N | T, 60},
                                             {96, 96, 8, N | C | T, 60},
                                             {192, 72, 10, N | C | L, 60},
                                             {264, 24, 19, R}}));
}

TEST_P(BarCompletion, TieIntoTheNextBarNeedsMoreThanAThirtySecond)
{
    // A thirty-second is 12 ticks here, and the limit is exclusive: a note-off at 396 leaves the
    // note untied, one at 397 ties it. The written length is 96 either way; only the flag changes.
    struct Tie {
        std::int32_t past;
        int flags;
    } cases[] = {{5, N}, {12, N}, {13, N | T}, {96, N | T}};
    for (const Tie& c : cases) {
        Bar bar(4, 4, ppq());
        bar.feed({{Ev::On, 288, 60}, {Ev::RawOff, 384 + c.past, 60}});
        bar.finish();
        EXPECT_EQ(bar.Notes->dump(), bar.expect({{0, 192, 4, R}, {192, 96, 8, R}, {288, 96, 8, c.flags, 60}}))
            << c.past;
    }
    // With a thirty-second grid any amount ties on.
    Bar fine(4, 4, ppq());
    // The note-off at 389 is 5 past the bar line, which gave no tie in the first case above. The
    // grid has to be lowered before feeding for the tie to appear.
    fine.Notes->MinGrid = TickerRes.ThirtySecond;
    fine.feed({{Ev::On, 288, 60}, {Ev::RawOff, 389, 60}});
    EXPECT_EQ(fine.Notes->Items(fine.Notes->Count() - 1)->Flags, N | T);
}

TEST_P(BarCompletion, FirstPieceMarksTheBeat)
{
    // Closing a note on a beat boundary rewrites beat marks 0 and 12 by its
    // value; other marks stay.
    struct MarkCase {
        // The masks hold one bit per mark number. A length of 48 turns mark 0 into mark 11, 24 and
        // 72 give mark 9, 36 and 12 give mark 1, and 96 leaves mark 0 alone. The last case has
        // neither mark 0 nor 12, so the same 48 ticks change nothing.
        std::int32_t length;
        std::uint32_t before, after;
        bool groupMarked;
    } cases[] = {
        {48, 1, 1u << 11, true},       {24, 1, 1u << 9, true},    {72, 1, 1u << 9, true},
        {36, 1, 1u << 1, true},        {12, 1u << 12, 1u << 1, true}, {96, 1, 1, false},
        {48, 1u << 11 | 1u << 3, 1u << 11 | 1u << 3, false},
    };
    for (const MarkCase& c : cases) {
        Bar bar(4, 4, ppq(), 3);
        bar.Notes->MinGrid = bar.Notes->MinLength = TickerRes.ThirtySecond;
        bar.Struct.BeatMarks[0] = c.before;
        // Cleared so that bit 15, checked below, can only come from closing the note. A rewritten
        // beat mark and this group mark go together.
        bar.Struct.GroupMarks[0] = 0;
        bar.feed({{Ev::On, 0, 60}, {Ev::RawOff, c.length, 60}});
        EXPECT_EQ(bar.Struct.BeatMarks[0], c.after) << c.length;
        EXPECT_EQ(bar.Struct.GroupMarks[0] == (1u << 15), c.groupMarked) << c.length;
    }
}

TEST_P(BarCompletion, ClassifyCurrent)
{
    // Results in these tables: 1 is a rest, 2 a note on its own, 3 part of a beam, 4 a tuplet
    // without a beam. Kind 9 stands for no tuplet; otherwise it is the number of the tuplet mark.
    struct Step {
        int result, kind;
    };
    struct ClassCase {
        const char* name;
        std::initializer_list<std::initializer_list<int>> marks;
        std::initializer_list<Event> events;
        std::initializer_list<Step> steps; // item by item
        bool singleNote = false;
    };
    // Each table also lists the rests that fill the bar. In the sixteenth-triplet case the fourth
    // step is the eighth rest at 48, which still gets 3 and kind 2 because it shares the beat with
    // the triplets.
    const ClassCase cases[] = {
        {"a quarter stands alone, a rest is a rest", {{0}, {0}, {0}, {0}},
         {{Ev::On, 0, 60}, {Ev::Off, 96, 60}},
         {{2, 9}, {1, 9}, {1, 9}}},
        {"two eighths in a beat are beamed", {{0}, {0}, {0}, {0}},
         {{Ev::On, 0, 60}, {Ev::On, 48, 62}, {Ev::Off, 96, 62}},
         {{3, 9}, {2, 9}, {1, 9}, {1, 9}}},
        {"the single-note switch writes them alone", {{0}, {0}, {0}, {0}},
         {{Ev::On, 0, 60}, {Ev::On, 48, 62}, {Ev::Off, 96, 62}},
         {{2, 9}, {2, 9}, {1, 9}, {1, 9}}, true},
        {"eighth triplets: a beamed tuplet, the last alone a tuplet", {{10}, {0}, {0}, {0}},
         {{Ev::On, 0, 60}, {Ev::On, 32, 62}, {Ev::On, 64, 64}, {Ev::Off, 96, 64}},
         {{3, 10}, {3, 10}, {4, 10}, {1, 9}, {1, 9}}},
        {"sixteenth triplets in the first eighth", {{2, 3}, {0}, {0}, {0}},
         {{Ev::On, 0, 60}, {Ev::On, 16, 62}, {Ev::On, 32, 64}, {Ev::Off, 48, 64}},
         {{3, 2}, {3, 2}, {3, 2}, {3, 2}, {1, 9}, {1, 9}}},
    };
    for (const ClassCase& c : cases) {
        Bar bar(4, 4, ppq());
        bar.marks(c.marks);
        // The single-note switch goes to feeding, finishing and classifying alike, so that all
        // three stages work under the same rule.
        bar.feed(c.events, c.singleNote);
        bar.finish(c.singleNote);
        TBarNoteObject& n = *bar.Notes;
        // Classification looks at the item under the cursor, so the walk starts from the first
        // item and advances once per step.
        n.Reset();
        std::string got, want;
        for (const Step& s : c.steps) {
            // Reset for each item, so a kind left over from the previous one cannot pass for a
            // result.
            int kind = 0;
            const int result = n.ClassifyCurrent(kind, &bar.Section, c.singleNote);
            got += std::to_string(result) + "/" + std::to_string(kind) + " ";
            want += std::to_string(s.result) + "/" + std::to_string(s.kind) + " ";
            n.Next();
        }
        EXPECT_EQ(got, want) << c.name << "\n" << n.dump();
    }

    // Whole-bar symbols, and the tuplet grids of a bar or a group.
    Bar symbol(4, 4, ppq());
    symbol.Notes->AddBarSymbol(110, symbol.meter());
    symbol.Notes->Reset();
    int kind = 0;
    EXPECT_EQ(symbol.Notes->ClassifyCurrent(kind, &symbol.Section, false), 5);

    Bar halfTriplets(4, 4, ppq());
    // A mark on the whole bar: 128 ticks are a third of 384, a half-note triplet. The lookup by
    // tick finds the same kind 14.
    halfTriplets.Struct.BarMarks = 1u << 14;
    halfTriplets.feed({{Ev::On, 0, 60}, {Ev::Off, 128, 60}});
    halfTriplets.Notes->Reset();
    EXPECT_EQ(halfTriplets.Notes->ClassifyCurrent(kind, &halfTriplets.Section, false), 4);
    EXPECT_EQ(kind, 14);
    EXPECT_EQ(halfTriplets.Notes->TupletKindAt(halfTriplets.bar(0)), 14);

    Bar quarterTriplets(4, 4, ppq());
    // The second group starts at 192, and 64 ticks are a third of its 192. Item 0 is the rest
    // before it, hence the seek to item 1. Tick 0 lies in the unmarked first group and so reports
    // 9.
    quarterTriplets.Struct.GroupMarks[1] = 1u << 13;
    quarterTriplets.feed({{Ev::On, 192, 60}, {Ev::Off, 256, 60}});
    quarterTriplets.Notes->Seek(1);
    EXPECT_EQ(quarterTriplets.Notes->ClassifyCurrent(kind, &quarterTriplets.Section, false), 4);
    EXPECT_EQ(kind, 13);
    EXPECT_EQ(quarterTriplets.Notes->TupletKindAt(quarterTriplets.bar(0)), 9);

    Bar marked(4, 4, ppq());
    // Ticks 10 and 100 fall inside beats 1 and 2, showing that the lookup takes the beat
    // containing the tick, not only its start.
    marked.marks({{15}, {10}});
    EXPECT_EQ(marked.Notes->TupletKindAt(marked.bar(10)), 15);
    EXPECT_EQ(marked.Notes->TupletKindAt(marked.bar(100)), 10);
}

TEST_P(BarCompletion, BeamSpans)
{
    const std::int32_t q = TickerRes.Quarter;
    // Neighbouring keys differ, so no eighth repeats the key struck just before it.
    auto eighths = [](Bar& bar, int count) {
        for (int i = 0; i < count; ++i)
            bar.feed({{Ev::On, i * 48, 60 + i % 5}});
        bar.finish();
    };
    // 4/4: half-note groups.
    Bar even(4, 4, ppq());
    even.marks({{11}, {11}, {11}, {11}});
    eighths(even, 8);
    // The span is a length in ticks, starting from the given beat. Beats 0 and 2 open a half-note
    // group and reach over two beats.
    EXPECT_EQ(even.Notes->BeamSpan(0, q, false, even.bar(0)), 2 * q);
    EXPECT_EQ(even.Notes->BeamSpan(2, q, false, even.bar(192)), 2 * q);
    EXPECT_EQ(even.Notes->BeamSpan(1, q, false, even.bar(96)), q); // the group ends after one beat
    // Adding mark 9 to the second beat keeps the beam of the first from running into it. A
    // dotted-quarter beat length comes back unchanged.
    even.Struct.BeatMarks[1] = 1u << 11 | 1u << 9;
    EXPECT_EQ(even.Notes->BeamSpan(0, q, false, even.bar(0)), q);
    EXPECT_EQ(even.Notes->BeamSpan(0, TickerRes.DottedQuarter, false, even.bar(0)), TickerRes.DottedQuarter);

    // A rest at the start of the next beat ends the beam unless rests may
    // stand in beams.
    Bar rest(4, 4, ppq());
    rest.marks({{11}, {11}, {11}, {11}});
    // The gap from 96 to 144 puts an eighth rest at the start of beat 2, followed by an eighth
    // note that a beam over the rest can reach.
    rest.feed({{Ev::On, 0, 60}, {Ev::On, 48, 62}, {Ev::Off, 96, 62}, {Ev::On, 144, 64}, {Ev::Off, 192, 64}});
    rest.finish();
    EXPECT_EQ(rest.Notes->BeamSpan(0, q, false, rest.bar(0)), q);
    EXPECT_EQ(rest.Notes->BeamSpan(0, q, true, rest.bar(0)), 2 * q);

    // 3/4: one dotted-half group.
    Bar three(3, 4, ppq());
    three.marks({{11}, {11}, {11}});
    eighths(three, 6);
    EXPECT_EQ(three.Notes->BeamSpan(0, q, false, three.bar(0)), 3 * q);
    EXPECT_EQ(three.Notes->BeamSpan(1, q, false, three.bar(96)), 2 * q);
    EXPECT_EQ(three.Notes->BeamSpan(2, q, false, three.bar(192)), q);
    // Replacing the last beat's mark 11 with mark 0 takes that beat out of the beam, so both spans
    // before it shrink by one quarter.
    three.Struct.BeatMarks[2] = 1;
    EXPECT_EQ(three.Notes->BeamSpan(0, q, false, three.bar(0)), 2 * q);
    EXPECT_EQ(three.Notes->BeamSpan(1, q, false, three.bar(96)), q);
}

TEST_P(BarCompletion, CountGroupNotes)
{
    Bar bar(4, 4, ppq());
    const TMidiMsg* single = bar.message(62, true);
    TBarNoteObject& n = *bar.Notes;
    // Notes are added directly here because the one at 48 needs its own message. The beat context
    // is set first for the tick at which the note is added.
    auto on = [&](std::int32_t t96, std::uint8_t key, const TMidiMsg* msg) {
        n.SetBeatContext(bar.bar(t96));
        n.AddNote(key, bar.bar(t96), false, &bar.Section, 0, bar.Length, 0, msg);
    };
    on(0, 60, nullptr);
    on(0, 64, nullptr);
    on(48, 62, single);
    bar.feed({{Ev::Off, 96, 62}, {Ev::On, 144, 65}, {Ev::Off, 192, 65}});
    // The end is inclusive, so one tick is taken off to keep out the item starting at 192.
    bar.finish();
    // Chord at 0, an eighth at 48, an eighth rest at 96, an eighth at 144.
    const std::int32_t from = bar.bar(0), to = bar.bar(192) - 1;
    // The chord counts once, giving 3 with the eighths at 48 and 144. The last argument adds the
    // rest, and the one before it drops the note with the single-note message. Eighths have code
    // 13, so they count against a limit of 4 but not against 13 itself.
    EXPECT_EQ(TBarNoteObject::CountGroupNotes(n, from, to, 4, false, false), 3) << n.dump();
    EXPECT_EQ(TBarNoteObject::CountGroupNotes(n, from, to, 4, false, true), 4);
    EXPECT_EQ(TBarNoteObject::CountGroupNotes(n, from, to, 13, false, false), 0);
    EXPECT_EQ(TBarNoteObject::CountGroupNotes(n, from, to, 4, true, false), 2);
    EXPECT_EQ(TBarNoteObject::CountGroupNotes(n, bar.bar(48), to, 4, false, false), 2);
    n.Reset();
    EXPECT_EQ(n.NextValueInSpan(bar.bar(96), to), 13);
    // Tick 200 is already past the end at 191; an empty span yields 99.
    EXPECT_EQ(n.NextValueInSpan(bar.bar(200), to), 99);
}

TEST_P(BarCompletion, ChordHeads)
{
    struct HeadCase {
        const char* name;
        int layer, staffOffset;
        int steps[3];
        int offsets[3]; // in list order, the highest key first
    } cases[] = {
        {"stem up: D right of the stem", 0, 0, {28, 29, 30}, {0, 27, 0}},
        {"stem down: D left of the stem", 1, 0, {28, 29, 30}, {0, -27, 0}},
        {"automatic, low chord: stem up", 9, 0, {28, 29, 30}, {0, 27, 0}},
        {"automatic, high chord: stem down", 9, 0, {40, 41, 42}, {0, -27, 0}},
        {"lower staff layer 4 is up", 4, 4, {28, 29, 31}, {0, 27, 0}},
        {"no seconds, no shifts", 2, 0, {28, 30, 32}, {0, 0, 0}},
    };
    for (const HeadCase& c : cases) {
        Bar bar(4, 4, ppq());
        bar.feed({{Ev::On, 0, 60}, {Ev::On, 0, 62}, {Ev::On, 0, 64}, {Ev::Off, 96, 60}});
        bar.finish();
        TBarNoteObject& n = *bar.Notes;
        // Items run from the highest key down while the steps are written from low to high, so
        // they are read backwards. Overwriting Step lets each case choose the staff position
        // regardless of the keys fed. Steps 28 and 29 form a second and need a shift; once 29 has
        // moved, 30 can stay at the stem.
        for (int i = 0; i < 3; ++i)
            n.Items(i)->Step = static_cast<std::uint8_t>(c.steps[2 - i]);
        n.PlaceChordHeads(0, 0, false, false, false, &bar.Section, bar.meter(), c.staffOffset, c.layer);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(n.Items(i)->HeadOffset, c.offsets[2 - i]) << c.name << " item " << i;
    }

    // A stem change of the note attribute reverses the automatic choice.
    Bar flipped(4, 4, ppq());
    TMidiMsg msg(144, 60, 100);
    // The attribute sits on one note of the chord but turns the stem for both. Steps 28 and 29 are
    // low enough for an automatic stem up; reversed to down, the lower head moves left by 27 and
    // the upper one stays.
    msg.EnsureAttributes().ToggleChgDir(0, false);
    flipped.Notes->SetBeatContext(flipped.bar(0));
    flipped.Notes->AddNote(60, flipped.bar(0), false, &flipped.Section, 0, flipped.Length, 0, &msg);
    flipped.feed({{Ev::On, 0, 62}, {Ev::Off, 96, 62}});
    flipped.finish();
    flipped.Notes->Items(0)->Step = 29;
    flipped.Notes->Items(1)->Step = 28;
    flipped.Notes->PlaceChordHeads(0, 0, false, false, false, &flipped.Section, flipped.meter(), 0, 9);
    EXPECT_EQ(flipped.Notes->Items(0)->HeadOffset, 0);
    EXPECT_EQ(flipped.Notes->Items(1)->HeadOffset, -27);
}

// Every test runs at 96 and 480 ticks per quarter, so a tick count that is not scaled shows up at
// the second resolution.
INSTANTIATE_TEST_SUITE_P(Resolutions, BarCompletion, ::testing::Values(96, 480), ppqName);

} // namespace test_bar_notes_complete
} // namespace
