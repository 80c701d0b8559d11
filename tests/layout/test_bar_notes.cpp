// Notated bar contents: items built from note-on and note-off sequences.

#include "tests/layout/bar_notes_fixture.h"

namespace {
namespace test_bar_notes {

using namespace bartest;

class BarNotes : public BarTest {};

TEST_P(BarNotes, CreateAndSetupGrids)
{
    const TTickerResolution& r = TickerRes;
    TBarNoteObject fresh(nullptr, 1000, 1000 + r.Whole, 3);
    EXPECT_EQ(fresh.MinGrid, r.Sixteenth);
    EXPECT_EQ(fresh.MinLength, r.Sixteenth);
    EXPECT_EQ(fresh.MainGrid, r.Sixteenth);
    EXPECT_EQ(fresh.TripletGrid, r.EighthTriplet);
    EXPECT_EQ(fresh.Remainder, r.ThirtySecond - 1);
    EXPECT_EQ(fresh.UpbeatStart, 1000);
    EXPECT_EQ(fresh.CursorIndex(), -1);

    struct Case {
        int num, den, gridKind;
        std::int32_t mainGrid;
    } cases[] = {{4, 4, 0, r.Quarter}, {6, 8, 0, r.Eighth}, {4, 4, 1, r.Eighth},
                 {4, 4, 3, r.ThirtySecond}, {4, 4, 2, r.Sixteenth}, {3, 4, 7, r.Sixteenth}};
    for (const Case& c : cases) {
        Bar bar(c.num, c.den, ppq(), c.gridKind);
        EXPECT_EQ(bar.Notes->MainGrid, c.mainGrid) << c.gridKind;
        EXPECT_EQ(bar.Notes->MinGrid, r.Sixteenth);
        EXPECT_EQ(bar.Notes->Remainder, ppq() == 96 ? 11 : 59);
        EXPECT_EQ(bar.Struct.MeterNum, c.num);
        EXPECT_EQ(bar.Struct.MeterDen, c.den);
    }
}

TEST_P(BarNotes, StartAndEndSequences)
{
    struct Case {
        const char* name;
        std::initializer_list<Event> events;
        std::initializer_list<Item> items;
    };
    const Case cases[] = {
        {"a key struck twice at one tick gives one item",
         {{Ev::On, 0, 60}, {Ev::On, 0, 60}, {Ev::Off, 96, 60}},
         {{0, 96, 8, N, 60}, {96, 96, 8, R}, {192, 192, 4, R}}},
        {"a held note ends at a later start; its own note-off changes nothing",
         {{Ev::On, 0, 60}, {Ev::On, 96, 64}, {Ev::Off, 192, 60}, {Ev::Off, 192, 64}},
         {{0, 96, 8, N, 60}, {96, 96, 8, N, 64}, {192, 192, 4, R}}},
        {"a key struck again where its last note ended",
         {{Ev::On, 0, 62}, {Ev::Off, 96, 62}, {Ev::On, 96, 62}, {Ev::Off, 192, 62}},
         {{0, 96, 8, N, 62}, {96, 96, 8, N, 62}, {192, 192, 4, R}}},
        {"a chord is closed by its first note-off and lists the highest key first",
         {{Ev::On, 0, 60}, {Ev::On, 0, 64}, {Ev::On, 0, 67}, {Ev::Off, 48, 64}, {Ev::Off, 96, 60},
          {Ev::Off, 96, 67}},
         {{0, 48, 13, N, 67}, {0, 48, 13, N, 64}, {0, 48, 13, N, 60}, {48, 48, 13, R}, {96, 96, 8, R},
          {192, 192, 4, R}}},
        {"a note-off at the note's own start gives the minimum length",
         {{Ev::On, 96, 60}, {Ev::RawOff, 96, 60}},
         {{0, 96, 8, R}, {96, 24, 19, N, 60}, {120, 72, 10, R}, {192, 192, 4, R}}},
        {"a key struck again at the quantised start of its short note is one note",
         {{Ev::On, 0, 60}, {Ev::Off, 3, 60}, {Ev::On, 5, 60}, {Ev::Off, 96, 60}},
         {{0, 96, 8, N, 60}, {96, 96, 8, R}, {192, 192, 4, R}}},
        {"a chord note released early stays in the chord",
         {{Ev::On, 0, 60}, {Ev::Off, 3, 60}, {Ev::On, 5, 64}, {Ev::Off, 96, 64}},
         {{0, 48, 13, N, 64}, {0, 48, 13, N, 60}, {48, 48, 13, R}, {96, 96, 8, R}, {192, 192, 4, R}}},
        {"a note-off without an open note is ignored",
         {{Ev::Off, 48, 60}, {Ev::On, 96, 60}, {Ev::Off, 192, 60}, {Ev::Off, 240, 60}},
         {{0, 96, 8, R}, {96, 96, 8, N, 60}, {192, 192, 4, R}}},
        {"a note at the bar end is not added",
         {{Ev::On, 0, 60}, {Ev::Off, 384, 60}, {Ev::On, 384, 62}},
         {{0, 384, 1, N, 60}}},
    };
    for (const Case& c : cases) {
        Bar bar(4, 4, ppq());
        bar.feed(c.events);
        bar.finish();
        EXPECT_EQ(bar.Notes->dump(), bar.expect(c.items)) << c.name;
    }
}

// A start inside a beat of sixteenth triplets closes the note before it as a
// quarter, which then reaches past the new start: the note is split there.
TEST_P(BarNotes, NoteSplitByAFollowingStart)
{
    Bar bar(4, 4, ppq());
    bar.marks({{2, 4}});
    bar.feed({{Ev::On, 0, 60}, {Ev::On, 80, 64}, {Ev::Off, 96, 60}, {Ev::Off, 96, 64}});
    bar.finish();
    EXPECT_EQ(bar.Notes->dump(), bar.expect({{0, 80, 99, N | nif::TiedOn, 60},
                                             {80, 16, 21, N, 64},
                                             {80, 16, 21, N | nif::Continuation, 60},
                                             {96, 96, 8, R},
                                             {192, 192, 4, R}}));

    // With easy notation a quarter is not split: the later note takes its
    // notated end.
    Bar easy(4, 4, ppq());
    easy.marks({{2, 4}});
    easy.Section.NEasy = easy.Section.NEasy_4M = true;
    easy.feed({{Ev::On, 0, 60}, {Ev::On, 80, 64}, {Ev::Off, 96, 60}, {Ev::Off, 96, 64}});
    easy.finish();
    EXPECT_EQ(easy.Notes->dump(), easy.expect({{0, 96, 8, N, 60}, {80, 16, 8, N, 64}, {96, 96, 8, R},
                                               {192, 192, 4, R}}));
}

// What a new start does to the items that already start at its tick: the
// pieces of notes that were sounding there are all dropped (and the piece
// before each is no longer tied on), notes struck at that tick stay with the
// new one as a chord.
TEST_P(BarNotes, ItemsAtANewStart)
{
    // A chord struck inside a beat of sixteenth triplets under a held chord:
    // the first new note splits the held notes and takes their value; the
    // second drops both held pieces and keeps the first new note.
    Bar under(4, 4, ppq());
    under.marks({{2, 4}});
    under.feed({{Ev::On, 0, 60}, {Ev::On, 0, 64}, {Ev::On, 80, 67}, {Ev::On, 80, 72}, {Ev::Off, 96, 60},
                {Ev::Off, 96, 64}, {Ev::Off, 96, 67}, {Ev::Off, 96, 72}});
    under.finish();
    EXPECT_EQ(under.Notes->dump(), under.expect({{0, 80, 99, N, 64},
                                                 {0, 80, 99, N, 60},
                                                 {80, 16, 21, N, 72},
                                                 {80, 16, 21, N, 67},
                                                 {96, 96, 8, R},
                                                 {192, 192, 4, R}}));

    // Two notes tied over the bar line end where a note of the layer starts
    // on the downbeat: both are dropped, not one of them.
    const int carried = nif::Carried | nif::BeforeBar;
    Bar tied(4, 4, ppq());
    for (int key : {64, 60})
        tied.Notes->AddContinuedNote(static_cast<std::uint8_t>(key), tied.bar(0), &tied.Section, 0, nullptr,
                                     static_cast<std::uint16_t>(carried), tied.bar(96) - 1, tied.bar(-96));
    tied.feed({{Ev::On, 0, 67}, {Ev::Off, 96, 67}});
    tied.finish();
    EXPECT_EQ(tied.Notes->dump(), tied.expect({{0, 96, 8, N, 67}, {96, 96, 8, R}, {192, 192, 4, R}}));

    // A chord whose lower note was struck just before the bar line: that note
    // is entered at the bar start as a note of this bar and stays in the
    // chord when the others arrive on the downbeat.
    Bar early(4, 4, ppq());
    early.Notes->AddContinuedNote(60, early.bar(-6), &early.Section, 0, nullptr, N, early.bar(96) - 1,
                                  early.bar(-6));
    early.feed({{Ev::On, 0, 67}, {Ev::On, 2, 64}, {Ev::Off, 90, 67}, {Ev::Off, 92, 64}});
    early.finish();
    EXPECT_EQ(early.Notes->dump(), early.expect({{0, 96, 8, N, 67}, {0, 96, 8, N, 64}, {0, 96, 8, N, 60},
                                                 {96, 96, 8, R}, {192, 192, 4, R}}));
}

TEST_P(BarNotes, WholeBarSymbols)
{
    struct Case {
        int num, den, symbol, count, length, code;
    } cases[] = {
        {6, 8, 112, 6, 48, 8}, {3, 4, 112, 3, 96, 8}, {4, 4, 110, 1, 384, 25}, {3, 4, 111, 1, 288, 25},
        {4, 4, 113, 1, 384, 4}, {4, 4, 115, 8, 48, 6},  {6, 8, 115, 6, 48, 6},   {4, 4, 120, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Bar bar(c.num, c.den, ppq());
        bar.Notes->AddBarSymbol(c.symbol, bar.meter());
        std::string want;
        for (int i = 0; i < c.count; ++i) {
            TNoteItem n(0, bar.bar(i * c.length), bar.bar(i * c.length), bar.bar((i + 1) * c.length) - 1,
                        static_cast<std::uint8_t>(c.code), nif::BarSymbol, 0, 0);
            want += n.dumpLine() + "\n";
        }
        EXPECT_EQ(bar.Notes->dump(), want) << c.symbol << " in " << c.num << "/" << c.den;
    }
}

TEST_P(BarNotes, Upbeats)
{
    struct Case {
        const char* name;
        int num, den, barNumber, count, value;
        std::initializer_list<Event> events;
        std::initializer_list<Item> items;
    };
    const Case cases[] = {
        {"an empty first bar with two quarters holds only rests from beat 3", 4, 4, 1, 2, 3, {},
         {{192, 192, 4, R}}},
        {"a note on beat 4: a rest from the upbeat start before it, none before", 4, 4, 1, 2, 3,
         {{Ev::On, 288, 60}, {Ev::Off, 384, 60}},
         {{192, 96, 8, R}, {288, 96, 8, N, 60}}},
        {"the same section on a later bar changes nothing", 4, 4, 2, 2, 3,
         {{Ev::On, 288, 60}, {Ev::Off, 384, 60}},
         {{0, 192, 4, R}, {192, 96, 8, R}, {288, 96, 8, N, 60}}},
        // An upbeat set longer than the first bar shows the whole bar; no
        // rest goes before the bar start.
        {"three quarters of upbeat in 2/4", 2, 4, 1, 3, 3, {{Ev::On, 96, 60}, {Ev::Off, 192, 60}},
         {{0, 96, 8, R}, {96, 96, 8, N, 60}}},
        {"a quarter of upbeat in an empty 3/16 bar", 3, 16, 1, 1, 3, {}, {{0, 72, 1, R}}},
    };
    for (const Case& c : cases) {
        Bar bar(c.num, c.den, ppq(), 1, 0, c.barNumber);
        bar.Section.Auft = true;
        bar.Section.Auftn = static_cast<std::uint8_t>(c.count);
        bar.Section.Aufte = static_cast<std::uint8_t>(c.value);
        bar.Notes->SetUpbeatStart(bar.Section);
        EXPECT_GE(bar.Notes->UpbeatStart, bar.Notes->BarStart) << c.name;
        bar.feed(c.events);
        bar.finish();
        EXPECT_EQ(bar.Notes->dump(), bar.expect(c.items)) << c.name;
    }
}

TEST_P(BarNotes, CarriedNotes)
{
    const int carried = nif::Carried | nif::BeforeBar;
    // Carried in at the bar start, still sounding: its note-off closes it.
    Bar open(4, 4, ppq());
    open.Notes->AddContinuedNote(60, open.bar(0), &open.Section, 0, nullptr, carried, 0, open.bar(-96));
    open.feed({{Ev::Off, 96, 60}});
    open.finish();
    EXPECT_EQ(open.Notes->dump(), open.expect({{0, 96, 8, N | carried, 60}, {96, 96, 8, R}, {192, 192, 4, R}}));

    // Carried with its end known; a later start of the layer keeps it.
    Bar closed(4, 4, ppq());
    closed.Notes->AddContinuedNote(60, closed.bar(0), &closed.Section, 0, nullptr, carried, closed.bar(48) - 1,
                                   closed.bar(-96));
    closed.feed({{Ev::On, 48, 64}, {Ev::Off, 96, 64}});
    closed.finish();
    EXPECT_EQ(closed.Notes->dump(), closed.expect({{0, 48, 13, carried, 60}, {48, 48, 13, N, 64}, {96, 96, 8, R},
                                                   {192, 192, 4, R}}));

    // A start before the bar: moved to the bar start. A note that began
    // well before the bar is a continuation of the previous bar's note; one
    // struck at most the minimum length early is a fresh head of this bar.
    struct Case {
        std::int32_t startBefore;
        int flags;
    } cases[] = {{96, carried}, {12, N}, {24, N}};
    for (const Case& c : cases) {
        Bar bar(4, 4, ppq());
        bar.Notes->AddContinuedNote(60, bar.bar(-c.startBefore), &bar.Section, 0, nullptr, nif::Carried,
                                    bar.bar(96) - 1, bar.bar(-c.startBefore));
        EXPECT_EQ(bar.Notes->dump(), bar.expect({{0, 96, 8, c.flags, 60}})) << c.startBefore;
    }
    // A carried note ending off the sixteenth grid leaves a gap shorter than
    // the grid; its rest is the value that fills it (a thirty-second), never
    // one that runs past the next start. The next note keeps its own
    // length: only a held note lends its value.
    Bar offGrid(4, 4, ppq());
    offGrid.Notes->AddContinuedNote(60, offGrid.bar(0), &offGrid.Section, 0, nullptr, carried,
                                    offGrid.bar(84) - 1, offGrid.bar(-96));
    offGrid.feed({{Ev::On, 96, 62}, {Ev::Off, 192, 62}});
    offGrid.finish();
    EXPECT_EQ(offGrid.Notes->dump(), offGrid.expect({{0, 84, 99, carried, 60}, {84, 12, 22, R}, {96, 96, 8, N, 62},
                                                     {192, 192, 4, R}}));

    // Nothing is added when it ends before the bar or starts after it.
    Bar none(4, 4, ppq());
    none.Notes->AddContinuedNote(60, none.bar(-96), &none.Section, 0, nullptr, carried, none.bar(0) - 1, 0);
    none.Notes->AddContinuedNote(60, none.bar(384), &none.Section, 0, nullptr, carried, 0, 0);
    EXPECT_EQ(none.Notes->Count(), 0);
}

TEST_P(BarNotes, CursorWalk)
{
    Bar bar(4, 4, ppq());
    bar.feed({{Ev::On, 0, 60}, {Ev::On, 0, 64}, {Ev::Off, 96, 60}, {Ev::On, 96, 62}, {Ev::Off, 192, 62}});
    bar.finish();
    TBarNoteObject& n = *bar.Notes;
    n.Reset();
    EXPECT_EQ(n.CurrentTick(), bar.bar(0));
    EXPECT_EQ(n.Current()->Key, 64);
    EXPECT_EQ(n.NextStartAfterChord(), bar.bar(96));
    std::int32_t offset = 5;
    EXPECT_EQ(n.CurrentChordExtent(offset, 0), 1);
    EXPECT_EQ(offset, 0);
    EXPECT_EQ(n.CurrentLength(), bar.at(96) - 1);
    n.Next();
    n.Next();
    EXPECT_EQ(n.CurrentTick(), bar.bar(96));
    EXPECT_EQ(n.Prev(), bar.bar(0));
    EXPECT_TRUE(n.Seek(n.Count() - 1));
    n.Next();
    EXPECT_EQ(n.CursorIndex(), -1);
    EXPECT_EQ(n.Current(), nullptr);
    EXPECT_EQ(n.CurrentTick(), n.BarEnd);
    EXPECT_EQ(n.CurrentValueCode(), 8);
    EXPECT_EQ(n.CurrentLength(), bar.at(96));
    EXPECT_EQ(n.CurrentSpan(), 0);
    EXPECT_EQ(n.CurrentEnd(), -1);
    EXPECT_EQ(n.CurrentChordExtent(offset, 0), -1);
    EXPECT_EQ(n.Prev(), n.BarEnd);
    EXPECT_FALSE(n.Seek(-1));
    EXPECT_FALSE(n.Seek(n.Count()));
}

TEST_P(BarNotes, LayerLookups)
{
    Bar bar(4, 4, ppq());
    bar.feed({{Ev::On, 0, 60}, {Ev::On, 0, 67}, {Ev::Off, 96, 60}, {Ev::On, 192, 72}, {Ev::Off, 288, 72}});
    bar.finish();
    const TBarNoteObject& n = *bar.Notes;
    // Items: 67, 60 at 0; a quarter rest at 96; 72 at 192; a quarter rest.
    EXPECT_NE(TBarNoteObject::FindRestInLayer(n, bar.bar(96), 8), nullptr);
    EXPECT_EQ(TBarNoteObject::FindRestInLayer(n, bar.bar(96), 4), nullptr);
    EXPECT_EQ(TBarNoteObject::FindRestInLayer(n, bar.bar(0), 8), nullptr);
    EXPECT_EQ(TBarNoteObject::HighestStepInSpan(n, bar.bar(0), bar.at(384)), 67);
    EXPECT_EQ(TBarNoteObject::LowestStepInSpan(n, bar.bar(0), bar.at(192)), 60);
    EXPECT_EQ(TBarNoteObject::HighestStepInSpan(n, bar.bar(96), bar.at(96)), 0);
    EXPECT_EQ(TBarNoteObject::LowestStepInSpan(n, bar.bar(96), bar.at(96)), 127);
    // A rest without the rest mark breaks a beam; the first two never do.
    EXPECT_FALSE(TBarNoteObject::PrevBreaksBeam(n, 1));
    EXPECT_FALSE(TBarNoteObject::PrevBreaksBeam(n, 2));
    EXPECT_TRUE(TBarNoteObject::PrevBreaksBeam(n, 3));
    n.Items(2)->Flags |= nif::RestMark;
    EXPECT_FALSE(TBarNoteObject::PrevBreaksBeam(n, 3));
}

TEST_P(BarNotes, AttributesOfTheNoteOn)
{
    Bar bar(4, 4, ppq());
    TMidiMsg msg(144, 60, 100);
    TAttributeList& list = msg.EnsureAttributes();
    list.SetHeader(0, 7);
    list.SetSingle(3);
    list.SetArtik(0, 4);
    bar.Notes->SetBeatContext(bar.bar(0));
    bar.Notes->AddNote(60, bar.bar(0), false, &bar.Section, 3, bar.Length, 2, &msg);
    const TNoteItem& item = *bar.Notes->Items(0);
    EXPECT_EQ(item.HeadKind(), 7);
    EXPECT_EQ(item.IsSingle(), 1);
    EXPECT_EQ(item.ArtKind(), 4);
    EXPECT_FALSE(item.HasTie());
    TNoteItem plain(62, 0, 0, 0, 0, N, 0, 5);
    EXPECT_EQ(plain.HeadKind(), 5);
    EXPECT_EQ(plain.TabZone(3), 1);
    EXPECT_EQ(plain.GraceKind(), 0);
}

INSTANTIATE_TEST_SUITE_P(Resolutions, BarNotes, ::testing::Values(96, 480), ppqName);

} // namespace test_bar_notes
} // namespace
