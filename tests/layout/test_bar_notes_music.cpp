// Seeded random bars in the shapes real music has: chords, a key struck
// again where its last note ended, notes tied over the bar lines (carried in
// and sounding out), eighth triplets, odd meters, upbeats and empty bars. The
// finished bar must be well formed whatever the rules did to the notes.

#include <algorithm>
#include <random>
#include <vector>

#include "tests/layout/bar_notes_fixture.h"

namespace {
namespace test_bar_notes_music {

using namespace bartest;

namespace {

struct Meter {
    int Num, Den;
};

// A note of the generated part: start and end (exclusive) in the bar at 96
// ticks per quarter; either may lie outside the bar.
struct Note {
    std::int32_t Start, End;
    int Key;
};

// Problems of a finished bar, one line each; empty when it is well formed.
std::string wellFormed(const TBarNoteObject& n)
{
    std::string problems;
    for (int i = 0; i < n.Count(); ++i) {
        const TNoteItem& it = *n.Items(i);
        if (it.EndTick == 0)
            problems += "open item " + it.dumpLine() + "\n";
        if (it.Tick < n.BarStart || it.Tick >= n.BarEnd)
            problems += "outside the bar " + it.dumpLine() + "\n";
        if (it.EndTick != 0 && it.EndTick < it.Tick)
            problems += "ends before it starts " + it.dumpLine() + "\n";
        if (i == 0)
            continue;
        const TNoteItem& prev = *n.Items(i - 1);
        if (prev.Tick > it.Tick)
            problems += "out of tick order " + it.dumpLine() + "\n";
        if (prev.Tick == it.Tick && prev.isNote() && it.isNote() && prev.Key < it.Key)
            problems += "chord not highest key first " + it.dumpLine() + "\n";
    }
    return problems;
}

} // namespace

class BarMusic : public BarTest {};

TEST_P(BarMusic, RandomBarsOfRealShapesAreWellFormed)
{
    std::mt19937 rng(2026);
    const Meter meters[] = {{4, 4}, {3, 4}, {2, 4}, {6, 8}, {9, 8}, {12, 8}, {5, 8}, {7, 8},
                            {13, 8}, {5, 4}, {7, 4}, {3, 16}, {7, 16}, {12, 4}, {13, 4}, {5, 2}, {2, 2}};
    for (int round = 0; round < 400; ++round) {
        const Meter m = meters[rng() % std::size(meters)];
        const bool first = rng() % 6 == 0;
        Bar bar(m.Num, m.Den, ppq(), static_cast<int>(rng() % 4), 0, first ? 1 : 5);
        const std::int32_t len96 = bar.Length * 96 / ppq();
        // Beats in eighth triplets, plain eighths, short values or untouched.
        std::vector<bool> triplet(12, false);
        for (int b = 0; b < 12; ++b) {
            const int kind = static_cast<int>(rng() % 5);
            const std::uint32_t sets[] = {1, 1u << 11, 1u << 10, 1u << 9, 1};
            bar.Struct.BeatMarks[b] = sets[kind];
            triplet[static_cast<std::size_t>(b)] = kind == 2;
        }
        TPrintSectionData& s = bar.Section;
        s.Auft = first && rng() % 2;
        s.Auftn = static_cast<std::uint8_t>(1 + rng() % 3);
        s.Aufte = static_cast<std::uint8_t>(rng() % 4);
        s.NEasy = rng() % 3 == 0;
        s.NEasy_Half = s.NEasy_P4B = s.NEasy_P4O = s.NEasy_4M = rng() % 2;
        s.NDouble = rng() % 4 == 0;
        s.NSplit3 = rng() % 3 == 0;
        s.NBInBeam = rng() % 2;
        s.NBInMid = rng() % 2;
        s.NBInStart = rng() % 2;
        const bool single = rng() % 8 == 0;

        // The part's notes: chords of one to three keys, one after another,
        // sometimes overlapping, sometimes the same key again where it ended;
        // the first may begin before the bar and the last sound past it.
        std::vector<Note> notes;
        const bool empty = rng() % 10 == 0;
        std::int32_t t = rng() % 3 == 0 ? -static_cast<std::int32_t>(1 + rng() % 120) : 0;
        int lastKey = 60;
        while (!empty && t < len96) {
            const int beat = bar.Info.BeatAt(std::clamp<std::int32_t>(bar.at(t), 0, bar.Length - 1));
            const bool trip = beat < 12 && triplet[static_cast<std::size_t>(beat)];
            const std::int32_t step = trip ? 32 : (rng() % 2 ? 24 : 48);
            const std::int32_t length = step * static_cast<std::int32_t>(1 + rng() % 6) +
                                        static_cast<std::int32_t>(rng() % 7) - 3;
            const int size = 1 + static_cast<int>(rng() % 3);
            const int base = rng() % 3 == 0 ? lastKey : 55 + static_cast<int>(rng() % 20);
            for (int k = 0; k < size; ++k) {
                // A key sounds once at a time, as on a keyboard.
                const int key = base + 4 * k;
                const std::int32_t start = t + static_cast<std::int32_t>(rng() % 5);
                if (std::none_of(notes.begin(), notes.end(),
                                 [&](const Note& o) { return o.Key == key && o.End > start; }))
                    notes.push_back({start, t + length, key});
            }
            lastKey = base;
            t += rng() % 4 == 0 ? length / 2 : length;
            t += rng() % 5 == 0 ? step : 0;
        }

        SCOPED_TRACE("round " + std::to_string(round) + " in " + std::to_string(m.Num) + "/" +
                     std::to_string(m.Den));
        TBarNoteObject& n = *bar.Notes;
        ASSERT_NO_THROW({
            // Notes sounding into the bar are carried in first, open; their
            // note-offs in the bar close them.
            n.SetBeatContext(n.BarStart);
            for (const Note& note : notes)
                if (note.Start < 0 && note.End > 0) {
                    const bool early = note.Start >= -12;
                    n.AddContinuedNote(static_cast<std::uint8_t>(note.Key), bar.bar(note.Start), &s, 0, nullptr,
                                       early ? nif::Sounding : nif::Carried | nif::BeforeBar, 0,
                                       bar.bar(note.Start));
                }
            // Then every note-on and note-off inside the bar in tick order.
            std::vector<Event> events;
            for (const Note& note : notes) {
                if (note.Start >= 0)
                    events.push_back({Ev::On, note.Start, note.Key});
                if (note.End < len96 && note.End > 0)
                    events.push_back({Ev::Off, note.End, note.Key});
            }
            std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
                return a.Tick < b.Tick || (a.Tick == b.Tick && a.Kind != Ev::On && b.Kind == Ev::On);
            });
            for (const Event& e : events)
                bar.feed({e}, single);
            bar.finish(single);
            n.PlaceChordHeads(0, 0, s.NBInBeam, false, single, &s, bar.meter(), 0, 9);
            n.Reset();
            while (n.Current()) {
                int kind = 0;
                (void)n.ClassifyCurrent(kind, &s, single);
                n.Next();
            }
        });
        EXPECT_EQ(wellFormed(n), "") << n.dump();
    }
}

// Shapes of real music, each a table of events and the notated items.
TEST_P(BarMusic, RealShapes)
{
    struct Case {
        const char* name;
        int num, den;
        std::initializer_list<std::initializer_list<int>> marks;
        std::initializer_list<Event> events;
        std::initializer_list<Item> items;
    };
    const Case cases[] = {
        {"eighth triplets on beat 1", 4, 4, {{10}},
         {{Ev::On, 0, 60}, {Ev::Off, 32, 60}, {Ev::On, 32, 62}, {Ev::Off, 64, 62}, {Ev::On, 64, 64},
          {Ev::Off, 96, 64}},
         {{0, 32, 18, N, 60}, {32, 32, 18, N, 62}, {64, 32, 18, N, 64}, {96, 96, 8, R}, {192, 192, 4, R}}},
        {"5/8 in eighths with a chord on the fourth", 5, 8, {{11}, {11}},
         {{Ev::On, 0, 60}, {Ev::Off, 48, 60}, {Ev::On, 48, 62}, {Ev::Off, 96, 62}, {Ev::On, 144, 64},
          {Ev::On, 144, 67}, {Ev::Off, 192, 64}, {Ev::Off, 192, 67}},
         {{0, 48, 13, N, 60}, {48, 48, 13, N, 62}, {96, 48, 13, R}, {144, 48, 13, N, 67}, {144, 48, 13, N, 64},
          {192, 48, 13, R}}},
        {"an empty 7/8 bar holds one whole-bar rest", 7, 8, {}, {}, {{0, 336, 1, R}}},
        {"an empty 13/8 bar holds one whole-bar rest", 13, 8, {}, {}, {{0, 624, 1, R}}},
        {"a note on beat 4 held over the bar line is tied on", 4, 4, {},
         {{Ev::On, 288, 60}, {Ev::Off, 432, 60}},
         {{0, 192, 4, R}, {192, 96, 8, R}, {288, 96, 8, N | T, 60}}},
        {"a key struck again where its last note ended, in 7/8", 7, 8, {{11}, {11}, {11}},
         {{Ev::On, 0, 62}, {Ev::Off, 96, 62}, {Ev::On, 96, 62}, {Ev::Off, 144, 62}, {Ev::On, 144, 62},
          {Ev::Off, 336, 62}},
         {{0, 96, 8, N, 62}, {96, 48, 13, N, 62}, {144, 144, 6, N | T, 62}, {288, 48, 13, N | C | L, 62}}},
    };
    for (const Case& c : cases) {
        Bar bar(c.num, c.den, ppq());
        bar.marks(c.marks);
        bar.feed(c.events);
        bar.finish();
        EXPECT_EQ(bar.Notes->dump(), bar.expect(c.items)) << c.name;
    }

    // The bar after a tie: the note carried in is open until its note-off,
    // marked as begun before the bar (closing adds the sounding head).
    Bar next(4, 4, ppq());
    next.Notes->SetBeatContext(next.bar(0));
    next.Notes->AddContinuedNote(60, next.bar(-96), &next.Section, 0, nullptr, nif::Carried | nif::BeforeBar, 0,
                                 next.bar(-96));
    next.feed({{Ev::Off, 48, 60}, {Ev::On, 96, 64}, {Ev::Off, 192, 64}});
    next.finish();
    EXPECT_EQ(next.Notes->dump(), next.expect({{0, 48, 13, N | nif::Carried | nif::BeforeBar, 60}, {48, 48, 13, R},
                                               {96, 96, 8, N, 64}, {192, 192, 4, R}}));
}

INSTANTIATE_TEST_SUITE_P(Resolutions, BarMusic, ::testing::Values(96, 480), ppqName);

} // namespace test_bar_notes_music
} // namespace
