#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "song/u_TapeO.h"
#include "../support/event_dump.h"

namespace {
namespace test_part_placement {

// Part placement and selection of the song. Meter 4/4 at 96 ticks per
// quarter: bar k starts at (k - 1) * 384.

namespace {

constexpr std::int32_t Bar = 384;

std::int32_t barTick(int bar) { return (bar - 1) * Bar; }

void addNote(TPart& p, std::int32_t on, std::int32_t off, int key)
{
    p.NoteList.AddMsg(on, 144, static_cast<std::uint8_t>(key), 100);
    p.NoteList.AddMsg(off, 128, static_cast<std::uint8_t>(key), 0);
}

// A part over the bars firstBar .. firstBar + bars - 1 on a track in use.
TPart* addPart(TTapeSong& s, int track, int firstBar, int bars, bool selected = false)
{
    TTrackHeader& t = s.Track(track);
    if (t.IsUnused())
        t.Setup("T" + std::to_string(track), 2, 0, 0, 100, 0, nullptr, true);
    int index = 0;
    TPart* p = t.AddPart("p" + std::to_string(firstBar), barTick(firstBar), barTick(firstBar + bars) - 1, 2, bars,
                         firstBar - 1, index);
    p->Selected = selected;
    return p;
}

std::vector<std::string> partText(const TPart& p)
{
    std::vector<std::string> lines;
    p.WriteToText(lines, " ");
    return lines;
}

template <class L>
std::vector<std::int32_t> ticksOf(const L& list)
{
    std::vector<std::int32_t> t;
    for (const auto& e : list)
        t.push_back(e->Tick);
    return t;
}

std::unique_ptr<TSysexMsg> sysex()
{
    const std::uint8_t bytes[] = {0xF0, 0x43, 0x10, 0xF7};
    return std::make_unique<TSysexMsg>(bytes, 4);
}

void addMeta(TPart& p, std::int32_t tick)
{
    const std::uint8_t text[] = {'m'};
    int index = -1;
    p.MetaList.InsertAt(std::make_unique<TMetaStrCounter>(tick, 1, text, 1), index);
}

// A part of bars 1-4 holding every kind of event on both sides of bar 3
// and a note held across it.
TPart* fullPart(TTapeSong& s, int track)
{
    TPart* p = addPart(s, track, 1, 4);
    addNote(*p, 0, 96, 60);
    addNote(*p, 700, 800, 62);
    addNote(*p, 768, 864, 64);
    p->CtrlList.AddMsg(10, 176, 7, 100);
    p->CtrlList.AddMsg(900, 176, 7, 90);
    p->SysexList.AddSysex(100, sysex(), false);
    p->SysexList.AddSysex(1000, sysex(), false);
    (void)p->GraficList.InsertSymbol(300, 10, 0, 65, 0, 0, 0, 0, nullptr);
    (void)p->GraficList.InsertSymbol(768, 10, 0, 66, 0, 0, 0, 0, nullptr);
    p->LyricsList.AddText(10, 0, 0, "la");
    p->LyricsList.AddText(800, 0, 0, "lu");
    addMeta(*p, 50);
    addMeta(*p, 1200);
    return p;
}

} // namespace

// ---------------------------------------------------------------- selection walks

TEST(PartSelection, NothingSelected)
{
    TTapeSong s("x.tsn");
    addPart(s, 2, 1, 2);
    TPart* part = s.GetPart(2, 0);
    int track = 7;
    EXPECT_EQ(s.CollectSelectedParts(part, track), 0);
    EXPECT_EQ(part, nullptr);
    EXPECT_EQ(track, -1);
    TPart* last = part;
    EXPECT_EQ(s.CountSelectedParts(last), 0);
    EXPECT_EQ(last, nullptr);
    int n = -1, index = -1;
    TPart* next = s.GetPart(2, 0);
    EXPECT_FALSE(s.NextSelectedPart(n, index, next));
    EXPECT_EQ(next, nullptr);
}

TEST(PartSelection, OnlyPartOnTrackFiveIsGivenOnce)
{
    TTapeSong s("x.tsn");
    addPart(s, 2, 1, 2);
    TPart* only = addPart(s, 5, 3, 1, true);
    int track = -1, index = -1;
    TPart* part = nullptr;
    ASSERT_TRUE(s.NextSelectedPart(track, index, part));
    EXPECT_EQ(part, only);
    EXPECT_EQ(track, 5);
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(s.NextSelectedPart(track, index, part));
    EXPECT_EQ(part, nullptr);
    EXPECT_FALSE(s.NextSelectedPart(track, index, part)); // stays at the end
}

TEST(PartSelection, WalksAgreeAndSkipUnusedTracks)
{
    TTapeSong s("x.tsn");
    TPart* a = addPart(s, 2, 1, 2);
    TPart* b = addPart(s, 2, 5, 2, true);
    TPart* c = addPart(s, 2, 9, 1, true);
    TPart* d = addPart(s, 5, 1, 4, true);
    TPart* hidden = addPart(s, 7, 1, 1, true);
    s.Track(7).Condition = ntc::None; // a slot not in use: left out
    TPart* e = addPart(s, 64, 2, 1, true);
    (void)a;
    (void)hidden;

    TPart* last = nullptr;
    EXPECT_EQ(s.CountSelectedParts(last), 4);
    EXPECT_EQ(last, e);

    // The given part is selected: it stays, its track is returned.
    TPart* part = d;
    int track = 0;
    ASSERT_EQ(s.CollectSelectedParts(part, track), 4);
    EXPECT_EQ(part, d);
    EXPECT_EQ(track, 5);
    // A part that is not selected gives way to the first selected one.
    part = a;
    ASSERT_EQ(s.CollectSelectedParts(part, track), 4);
    EXPECT_EQ(part, b);
    EXPECT_EQ(track, 2);

    // The step walk gives exactly the collected list, in its order.
    std::vector<std::pair<int, TPart*>> walked;
    int t = -1, index = -1;
    TPart* p = nullptr;
    while (s.NextSelectedPart(t, index, p))
        walked.emplace_back(t, p);
    const std::vector<std::pair<int, TPart*>> expected{{2, b}, {2, c}, {5, d}, {64, e}};
    EXPECT_EQ(walked, expected);
    for (int n = 1; n <= 4; ++n) {
        int tr = 0;
        EXPECT_EQ(s.GetSelectedPart(n, tr), expected[static_cast<std::size_t>(n - 1)].second);
        EXPECT_EQ(tr, expected[static_cast<std::size_t>(n - 1)].first);
    }
    int tr = 99;
    EXPECT_EQ(s.GetSelectedPart(5, tr), nullptr);
    EXPECT_EQ(s.GetSelectedPart(0, tr), nullptr);
    EXPECT_EQ(tr, 99);
}

// ---------------------------------------------------------------- room and fit

TEST(PartRoom, TrackQueriesOutsideTheSongAreFalse)
{
    TTapeSong s("x.tsn");
    TPart* p = addPart(s, 3, 2, 2);
    EXPECT_TRUE(s.TrackHoldsPart(3, p));
    EXPECT_FALSE(s.TrackHoldsPart(4, p));
    EXPECT_FALSE(s.TrackHoldsPart(0, p));
    EXPECT_FALSE(s.TrackHoldsPart(65, p));
    EXPECT_FALSE(s.IsTrackRangeFree(0, 100, 65));
    EXPECT_FALSE(s.IsTrackRangeFree(0, 100, 0));
    EXPECT_TRUE(s.IsTrackRangeFree(0, barTick(2), 3)); // ends where the part starts
    EXPECT_FALSE(s.IsTrackRangeFree(0, barTick(2) + 1, 3));
    EXPECT_FALSE(s.IsTrackRangeFree(-1, 10, 3));
    p->Selected = true;
    EXPECT_FALSE(s.IsTrackRangeFreeEx(barTick(2), barTick(3), 3, true));
    EXPECT_TRUE(s.IsTrackRangeFreeEx(barTick(2), barTick(3), 3, false));
}

TEST(PartRoom, RoomAfterPart)
{
    TTapeSong s("x.tsn");
    TPart* first = addPart(s, 2, 1, 2); // bars 1-2
    TPart* next = addPart(s, 2, 5, 1);  // bar 5
    struct Case {
        std::int32_t amount, room;
    } cases[] = {{1, 1}, {2, 2}, {3, 2}, {10, 2}, {0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(s.GetRoomAfterPart(2, *first, c.amount), c.room) << c.amount;
    // The last part of its track gets the asked amount unchanged.
    EXPECT_EQ(s.GetRoomAfterPart(2, *next, 7), 7);
    EXPECT_EQ(s.GetRoomAfterPart(2, *next, 500), 500);
    // A part that is not on the track has no room.
    EXPECT_EQ(s.GetRoomAfterPart(3, *first, 1), 0);

    int count = 0;
    EXPECT_FALSE(s.GrowSelectionBlocked(3, count));
    EXPECT_EQ(count, 0);
    first->Selected = next->Selected = true;
    EXPECT_FALSE(s.GrowSelectionBlocked(2, count));
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(s.GrowSelectionBlocked(3, count));
}

TEST(PartRoom, SnapPartEndKeepsTheBarOfTheLastEvent)
{
    // A part of bars 1-4 whose last event (a note-off) lies at the tick.
    struct Case {
        std::int32_t lastTick, amount, result;
    } cases[] = {
        {800, -1, -1}, {800, -2, -1}, {800, -3, -1}, {800, 0, 0}, // bar 3 stays
        {1140, -3, -1},                                            // nearest bar line after it
        {1300, -1, 0}, {1300, -3, 0},                              // bar 4 holds it: no shortening
        {768, -2, -2},                                             // a note-off on the bar line ends bar 2
    };
    for (const Case& c : cases) {
        TTapeSong s("x.tsn");
        TPart* p = addPart(s, 2, 1, 4);
        addNote(*p, 100, c.lastTick, 60);
        EXPECT_EQ(s.SnapPartEnd(*p, c.amount), c.result) << c.lastTick << " " << c.amount;
    }
    TTapeSong s("x.tsn");
    // No event: any shortening that leaves the part a bar, wherever the
    // part starts.
    TPart* empty = addPart(s, 3, 1, 4);
    TPart* later = addPart(s, 4, 2, 4);
    TPart* atEnd = addPart(s, 5, 40, 1);
    for (const std::int32_t amount : {-1, -3, -4, -5, -1000})
        for (TPart* p : {empty, later}) {
            const std::int32_t r = s.SnapPartEnd(*p, amount);
            EXPECT_EQ(r, std::max(amount, -3)) << p->StartTaktNr << " " << amount;
            EXPECT_GE(p->TaktNum + r, 1);
        }
    EXPECT_EQ(s.SnapPartEnd(*atEnd, -1), 0); // one bar: nothing to take
    // Events only at the part's first tick (at tick 0 and later): the first
    // bar stays.
    TPart* first = addPart(s, 6, 1, 4);
    first->CtrlList.AddMsg(0, 0xB0, 7, 100);
    TPart* firstLater = addPart(s, 7, 3, 4);
    firstLater->CtrlList.AddMsg(0, 0xB0, 7, 100);
    for (TPart* p : {first, firstLater}) {
        EXPECT_EQ(s.SnapPartEnd(*p, -4), -3);
        EXPECT_EQ(s.SnapPartEnd(*p, -2), -2);
    }
}

TEST(PartRoom, ShrinkBlockedByEventsAfterTheNewEnd)
{
    TTapeSong s("x.tsn");
    TPart* p = addPart(s, 2, 1, 4, true);
    addNote(*p, 100, 800, 60); // last event in bar 3
    int count = 0;
    EXPECT_FALSE(s.ShrinkSelectionBlocked(-1, count));
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(s.ShrinkSelectionBlocked(-2, count));
    addPart(s, 3, 1, 2, true); // two bars, no events
    EXPECT_FALSE(s.ShrinkSelectionBlocked(-1, count));
    EXPECT_EQ(count, 2);
    EXPECT_FALSE(s.ShrinkSelectionBlocked(1, count));
    EXPECT_TRUE(s.ShrinkSelectionBlocked(2, count)); // a bar count not above the amount
}

TEST(PartRoom, ShrinkingAPartAwayIsBlocked)
{
    // Shrinking amounts are negative; taking all bars of a part, or more,
    // is a conflict even when the part holds no event.
    struct Case {
        int bars;
        std::int32_t amount;
        bool blocked;
    } cases[] = {{2, -1, false}, {2, -2, true}, {2, -3, true}, {1, -1, true}, {4, -3, false}, {4, -4, true}};
    for (const Case& c : cases)
        for (const int firstBar : {1, 5}) {
            TTapeSong s("x.tsn");
            addPart(s, 2, firstBar, c.bars, true);
            int count = 0;
            EXPECT_EQ(s.ShrinkSelectionBlocked(c.amount, count), c.blocked)
                << c.bars << " bars from bar " << firstBar << " by " << c.amount;
            EXPECT_EQ(count, 1);
        }
}

TEST(PartRoom, CopyOntoTracksBeyondTheSongConflicts)
{
    TTapeSong s("x.tsn");
    TPart* a = addPart(s, 63, 1, 2, true);
    TPart* b = addPart(s, 64, 1, 2, true);
    int count = 0;
    // Track offset 1: the part of track 64 would land on track 65.
    EXPECT_TRUE(s.CopySelectionBlocked(0, 1, true, count));
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(s.CopySelectionBlocked(0, 2147483647, true, count));
    // One track down: track 64's part lands on track 63, which holds the
    // other selected part; a copy leaves it there, a move takes it away.
    EXPECT_TRUE(s.CopySelectionBlocked(0, -1, true, count));
    EXPECT_FALSE(s.CopySelectionBlocked(0, -1, false, count));
    // Two bars later the copies fit beside the originals.
    EXPECT_FALSE(s.CopySelectionBlocked(2, 0, true, count));
    EXPECT_TRUE(s.CopySelectionBlocked(1, 0, true, count));

    EXPECT_TRUE(s.PartFitsOnTrack(*a, 10, 0, true));
    EXPECT_FALSE(s.PartFitsOnTrack(*a, 65, 0, true));
    EXPECT_FALSE(s.PartFitsOnTrack(*a, 0, 0, true));
    EXPECT_FALSE(s.PartFitsOnTrack(*b, 10, -1, true)); // before bar 1
}

TEST(PartRoom, MovingOntoCoveringParts)
{
    TTapeSong s("x.tsn");
    TPart* big = addPart(s, 3, 1, 8); // bars 1-8
    TPart* p = addPart(s, 2, 3, 2, true);
    EXPECT_EQ(s.PartAtTarget(*p, 3, 0), big);
    EXPECT_EQ(s.PartAtTarget(*p, 3, 4), big);     // bars 7-8: still covered
    EXPECT_EQ(s.PartAtTarget(*p, 3, 5), nullptr); // bars 8-9 pass its end
    EXPECT_EQ(s.PartAtTarget(*p, 4, 0), nullptr);
    EXPECT_EQ(s.PartAtTarget(*p, 65, 0), nullptr);
    int count = 0;
    EXPECT_TRUE(s.CanMoveSelection(0, 1, count));
    EXPECT_EQ(count, 1);
    EXPECT_FALSE(s.CanMoveSelection(5, 1, count));
    EXPECT_FALSE(s.CanMoveSelection(0, 63, count)); // beyond track 64
    addPart(s, 5, 1, 1, true);                      // no part below it on track 6
    EXPECT_FALSE(s.CanMoveSelection(0, 1, count));
    EXPECT_EQ(count, 2);
    p->Selected = false;
    s.Track(5).Parts[0]->Selected = false;
    EXPECT_FALSE(s.CanMoveSelection(0, 1, count)); // nothing to move
    EXPECT_EQ(count, 0);
}

TEST(PartRoom, MeterChangeFitsWhenPartBoundariesLieOnTheNewBars)
{
    TTapeSong s("x.tsn");
    addPart(s, 2, 1, 2); // 0..767
    addPart(s, 2, 3, 2); // 768..1535
    const std::int32_t range = 8 * Bar;
    EXPECT_TRUE(s.SnapPartRanges(0, range, MakeMeterStyle(2, 4)));  // bars of 192
    EXPECT_TRUE(s.SnapPartRanges(0, range, MakeMeterStyle(4, 4)));
    EXPECT_FALSE(s.SnapPartRanges(0, range, MakeMeterStyle(3, 4))); // 768 is no multiple of 288
    EXPECT_FALSE(s.SnapPartRanges(0, range, MakeMeterStyle(6, 8))); // bars of 288 too
    EXPECT_TRUE(s.SnapPartRanges(0, range, MakeMeterStyle(2, 2)));
}

TEST(PartRoom, SinglePartTracksCountUnlessTheWholeSongChanges)
{
    TTapeSong s("x.tsn");
    addPart(s, 5, 1, 2); // ends at 767
    EXPECT_FALSE(s.SnapPartRanges(0, 8 * Bar, MakeMeterStyle(3, 4)));
    EXPECT_TRUE(s.SnapPartRanges(0, TickSentinel, MakeMeterStyle(3, 4)));
    EXPECT_TRUE(s.SnapPartRanges(0, 8 * Bar, MakeMeterStyle(2, 4)));
    // A denominator of 0 gives no grid: boundaries inside are refused.
    EXPECT_FALSE(s.SnapPartRanges(0, 8 * Bar, 3));
    // A range that no part boundary enters is always accepted.
    EXPECT_TRUE(s.SnapPartRanges(100, 200, MakeMeterStyle(3, 4)));
}

TEST(PartRoom, OddMetersGiveTheSongsOwnBars)
{
    // 7/8 (bars of 336 ticks), 5/4 (480) from bar 4 on.
    TTapeSong s("x.tsn");
    s.TaktArtList->SetMeter(0, MakeMeterStyle(7, 8));
    s.TaktArtList->SetMeter(3 * 336, MakeMeterStyle(5, 4));
    const auto bar = [&](int k) { return s.TaktArtList->BarToTick(k); };
    ASSERT_EQ(bar(4), 1008);
    ASSERT_EQ(bar(6), 1968);
    int index = 0;
    TTrackHeader& t = s.Track(1);
    t.Setup("T1", 2, 0, 0, 100, 0, nullptr, true);
    TPart* p = t.AddPart("p", bar(2), bar(6) - 1, 2, 4, 1, index); // bars 2-5
    TPart* next = t.AddPart("q", bar(8), bar(9) - 1, 2, 1, 7, index);
    addNote(*p, 10, 772, 60); // the note-off in bar 4

    EXPECT_EQ(s.SnapPartEnd(*p, -3), -1); // bar 4 stays the last
    EXPECT_EQ(s.SnapPartEnd(*p, -1), -1);
    EXPECT_EQ(s.GetRoomAfterPart(1, *p, 1), 1);
    EXPECT_EQ(s.GetRoomAfterPart(1, *p, 5), 2); // bars 6 and 7 before the next part
    EXPECT_EQ(s.GetRoomAfterPart(1, *next, 5), 5);
    EXPECT_TRUE(s.PartFitsOnTrack(*p, 2, 0, true));
    EXPECT_FALSE(s.PartFitsOnTrack(*p, 1, 3, true)); // onto the next part

    auto n = s.SplitPart(*p, bar(4), "New");
    EXPECT_EQ(p->TaktNum, 2);
    EXPECT_EQ(p->EndTick, 1007);
    EXPECT_EQ(n->StartTick, 1008);
    EXPECT_EQ(n->StartTaktNr, 3);
    EXPECT_EQ(n->TaktNum, 2);
    EXPECT_EQ(dumpEvents(n->NoteList), "100:128/60/0 |");
}

// ---------------------------------------------------------------- splitting and joining

TEST(PartSplit, SplitAtABarStartMovesTheLaterEvents)
{
    TTapeSong s("x.tsn");
    s.BeatStyle = 3;
    TPart* p = fullPart(s, 2);
    p->BeatStyle = 2;
    auto n = s.SplitPart(*p, barTick(3), "New");
    ASSERT_TRUE(n);
    EXPECT_EQ(n->Name, "New");
    EXPECT_EQ(n->StartTick, 768);
    EXPECT_EQ(n->EndTick, 1535);
    EXPECT_EQ(n->TaktNum, 2);
    EXPECT_EQ(n->StartTaktNr, 2);
    EXPECT_EQ(n->Condition, ptype::Normal);
    EXPECT_EQ(n->BeatStyle, 3);
    EXPECT_EQ(p->EndTick, 767);
    EXPECT_EQ(p->TaktNum, 2);
    EXPECT_EQ(p->StartTaktNr, 0);

    EXPECT_EQ(dumpEvents(p->NoteList), "0:144/60/100 |96:128/60/0 |700:144/62/100 |");
    // The held note's note-off and the note at the bar line go along.
    EXPECT_EQ(dumpEvents(n->NoteList), "0:144/64/100 |32:128/62/0 |96:128/64/0 |");
    EXPECT_EQ(ticksOf(p->CtrlList), std::vector<std::int32_t>{10});
    EXPECT_EQ(ticksOf(n->CtrlList), std::vector<std::int32_t>{132});
    EXPECT_EQ(ticksOf(n->SysexList), std::vector<std::int32_t>{232});
    EXPECT_EQ(ticksOf(p->GraficList), std::vector<std::int32_t>{300});
    EXPECT_EQ(ticksOf(n->GraficList), std::vector<std::int32_t>{0});
    EXPECT_EQ(ticksOf(n->LyricsList), std::vector<std::int32_t>{32});
    EXPECT_EQ(n->LyricsList[0]->Text, "lu");
    EXPECT_EQ(ticksOf(p->MetaList), std::vector<std::int32_t>{50});
    EXPECT_EQ(ticksOf(n->MetaList), std::vector<std::int32_t>{432});
}

TEST(PartSplit, TicksThatCannotSplitLeaveThePart)
{
    TTapeSong s("x.tsn");
    TPart* p = fullPart(s, 2);
    const auto before = partText(*p);
    for (std::int32_t tick : {0, 800, 1536, 4 * Bar + Bar, -Bar})
        EXPECT_THROW((void)s.SplitPart(*p, tick, "x"), zor::ZorError) << tick;
    EXPECT_EQ(partText(*p), before);
}

TEST(PartSplit, JoiningTheSplitPartBackRestoresIt)
{
    TTapeSong s("x.tsn");
    for (int at : {2, 3, 4}) {
        TPart* p = fullPart(s, 1 + at);
        const auto before = partText(*p);
        auto side = s.SplitPart(*p, barTick(at), "New");
        s.ClipPartEvents(*p, *side);
        EXPECT_EQ(partText(*p), before) << at;
        EXPECT_TRUE(side->NoteList.Empty());
        EXPECT_TRUE(side->CtrlList.Empty());
        EXPECT_TRUE(side->SysexList.Empty());
        EXPECT_TRUE(side->GraficList.Empty());
        EXPECT_TRUE(side->LyricsList.Empty());
        EXPECT_TRUE(side->MetaList.Empty());
    }
}

TEST(PartSplit, JoinRepairsNotesWithinThePartsOwnTicks)
{
    TTapeSong s("x.tsn");
    TPart* p = addPart(s, 2, 3, 2);    // bars 3-4, starts at 768
    TPart* side = addPart(s, 2, 5, 2); // bars 5-6
    addNote(*p, 10, 50, 60);
    side->NoteList.AddMsg(10, 128, 62, 0); // a note-off whose note-on is gone
    s.ClipPartEvents(*p, *side);
    EXPECT_EQ(p->EndTick, barTick(7) - 1);
    EXPECT_EQ(p->TaktNum, 4);
    // The stray note-off gets its note-on at the part's own start.
    EXPECT_EQ(dumpEvents(p->NoteList), "0:144/62/64 |10:144/60/100 |50:128/60/0 |778:128/62/0 |");
}

TEST(PartSplit, JoinKeepsEveryListInTickOrder)
{
    TTapeSong s("x.tsn");
    TPart* p = addPart(s, 2, 1, 4);
    TPart side("side", 100, 1535, 0, 2, 1, 0); // overlapping: its events fall between the part's
    p->SysexList.AddSysex(500, sysex(), false);
    side.SysexList.AddSysex(0, sysex(), false);
    side.SysexList.AddSysex(600, sysex(), false);
    p->LyricsList.AddText(300, 0, 0, "b");
    side.LyricsList.AddText(0, 0, 0, "a");
    addMeta(*p, 400);
    addMeta(side, 300);
    (void)p->GraficList.InsertSymbol(200, 10, 0, 65, 0, 0, 0, 0, nullptr);
    (void)side.GraficList.InsertSymbol(0, 10, 0, 66, 0, 0, 0, 0, nullptr);
    p->CtrlList.AddMsg(150, 176, 7, 1);
    side.CtrlList.AddMsg(50, 176, 7, 2);
    s.ClipPartEvents(*p, side);
    EXPECT_EQ(ticksOf(p->SysexList), (std::vector<std::int32_t>{100, 500, 700}));
    EXPECT_EQ(ticksOf(p->LyricsList), (std::vector<std::int32_t>{100, 300}));
    EXPECT_EQ(ticksOf(p->MetaList), (std::vector<std::int32_t>{400, 400}));
    EXPECT_EQ(ticksOf(p->GraficList), (std::vector<std::int32_t>{100, 200}));
    EXPECT_EQ(ticksOf(p->CtrlList), (std::vector<std::int32_t>{150}));
    EXPECT_EQ(p->CtrlList[0]->Messages.Count(), 2);
}

TEST(PartList, RangeOnGridCountsTheTickAfterAPartsEnd)
{
    TPartList l;
    l.Add(std::make_unique<TPart>("", 0, 767, 0, 2, 2, 0));
    l.Add(std::make_unique<TPart>("", 768, 1535, 0, 2, 2, 2));
    EXPECT_TRUE(l.IsRangeOnGrid(0, 3072, 384));
    EXPECT_TRUE(l.IsRangeOnGrid(0, 3072, 192));
    EXPECT_FALSE(l.IsRangeOnGrid(0, 3072, 288));
    EXPECT_FALSE(l.IsRangeOnGrid(0, 3072, 0));
    EXPECT_TRUE(l.IsRangeOnGrid(384, 3072, 384));
    EXPECT_FALSE(l.IsRangeOnGrid(100, 3072, 384));
}

} // namespace test_part_placement
} // namespace
