// The note grid base: grid codes and zoom limits at 96 and 480 ticks per
// quarter, attaching a part (stale marks dropped), the start bar, press and
// hold turning into a move or copy drag, and auto-scroll by rows and bars
// within the part; none of it changes the song.

#include "tests/editing/part_global_test_util.h"
#include "layout/u_MarkedList.h"
#include "layout/u_MarkedObj.h"
#include "model/u_Device.h"
#include "model/u_InstrDef.h"
#include "model/u_InstrLib.h"
#include "model/u_Instrument.h"
#include "model/u_MidiCounterColl.h"
#include "model/u_Part.h"
#include "model/u_TaktArt.h"
#include "model/u_TrackHeader.h"
#include "Zor_Lib/Zor_Midi.h"

#include <gtest/gtest.h>

#include <string>

#include "sequencer/k_Orv.h"
#include "tests/sequencer/grid_owner.h"

namespace {
namespace test_grid_base {

using partglobal::addNote;
using partglobal::addPart;
using gridtest::RecordingOwner;
using gridtest::songText;
using gridtest::useResolution;

constexpr int GridWidth = 200, GridHeight = 100, RowPixels = 8;

// A grid whose scroll slots scroll it as its owner form would.
class GridProbe : public TFirstGridWindow {
public:
    GridProbe() : TFirstGridWindow(nullptr, RowPixels) { resize(GridWidth, GridHeight); }
    bool Ctrl = false;
    std::string Log;
    void press(int x, int y) { MouseDown(Qt::LeftButton, Qt::NoModifier, x, y); }

protected:
    void ScrollToBar(std::int32_t bar) override
    {
        Log += "bar " + std::to_string(bar) + " ";
        SetStartBar(bar);
    }
    void ScrollToRow(std::int32_t row) override
    {
        Log += "row " + std::to_string(row) + " ";
        SetTopRow(row);
    }
    [[nodiscard]] bool CtrlHeld() const override { return Ctrl; }

public:
    void MakeDrumGrid() { m_editorKind = DrumGridKind; }
    void SetPressPoint(QPoint p) { m_pressPoint = m_lastPoint = p; }
};

class GridBase : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        q = GetParam();
        useResolution(song, q);
        part = addPart(song, 2, 0, 4, "A"); // bars 1 to 4
        addNote(*part, 0, q, 60);
        addNote(*part, q, 2 * q, 62);
        before = songText(song);
    }
    void TearDown() override
    {
        EXPECT_EQ(songText(song), before) << "the grid changed the song";
        TickerRes.SetResolution(96);
    }
    void attach(std::int32_t topRow = 40)
    {
        grid.SetOwner(&owner);
        grid.SetPart(&song, 2, 127, topRow, q / 16.0, part);
    }
    // Marks the note of the key at the tick.
    void mark(std::int32_t tick, int key)
    {
        const TNoteFind n = part->NoteList.FindNoteAt(tick, key);
        ASSERT_TRUE(n);
        grid.MarkEvent(tick, n.Off.Msg, n.On.Msg);
    }
    std::string n(int key, std::int32_t start, std::int32_t length)
    {
        return std::to_string(key) + "@" + std::to_string(start) + "+" + std::to_string(length);
    }
    using Notes = std::vector<std::string>;

    RecordingOwner owner;

    TTapeSong song{"grid"};
    GridProbe grid;
    TPart* part = nullptr;
    std::int32_t q = 96;
    std::vector<std::string> before;
};

INSTANTIATE_TEST_SUITE_P(Resolutions, GridBase, ::testing::Values(96, 480));

TEST_P(GridBase, GridCodes)
{
    const struct {
        int Code;
        std::int32_t Ticks; // in 96ths of a quarter
    } cases[] = {{2, 96}, {3, 48}, {4, 32}, {5, 24}, {6, 16}, {7, 12}, {8, 8}, {1, 0}, {9, 0}, {0, 0}, {-1, 0}};
    for (const auto& c : cases) {
        grid.SetGrid(c.Code, c.Code);
        EXPECT_EQ(grid.GridResolution(), c.Ticks * q / 96) << c.Code;
        EXPECT_EQ(grid.LengthResolution(), c.Ticks * q / 96) << c.Code;
    }
    grid.SetGrid(3, 0);
    EXPECT_EQ(grid.GridResolution(), q / 2);
    EXPECT_EQ(grid.LengthResolution(), 0);
}

TEST_P(GridBase, CreatedWithASixteenthGridAndTheSlowScroll)
{
    GridProbe fresh;
    EXPECT_EQ(fresh.GridResolution(), q / 4);
    EXPECT_EQ(fresh.DisplayGrid(), q / 4);
    EXPECT_EQ(fresh.LengthResolution(), 0);
    EXPECT_EQ(fresh.ScrollInterval(), 400u);
    EXPECT_EQ(fresh.objectName().toStdString(), "GridGridWindow");
    EXPECT_EQ(fresh.TicksPerPixel(), q / 16.0);
}

TEST_P(GridBase, ZoomByKeepsTheLimits)
{
    attach();
    grid.ZoomBy(5, 200, q / 200.0);
    EXPECT_DOUBLE_EQ(grid.TicksPerPixel(), q / 16.0 + q / 200.0);
    grid.ZoomBy(5, 200, 1000.0 * q);
    EXPECT_DOUBLE_EQ(grid.TicksPerPixel(), q / 5.0);
    grid.ZoomBy(5, 200, -1000.0 * q);
    EXPECT_DOUBLE_EQ(grid.TicksPerPixel(), q / 200.0);
    grid.ZoomBy(32, 81, 0);
    EXPECT_DOUBLE_EQ(grid.TicksPerPixel(), q / 81.0);
    grid.ZoomBy(0, 81, 1); // bad limits do nothing
    EXPECT_DOUBLE_EQ(grid.TicksPerPixel(), q / 81.0);
}

TEST_P(GridBase, SetPartDropsStaleMarks)
{
    const TNoteFind kept = part->NoteList.FindNoteOnAndOff(60, 100, 0);
    ASSERT_TRUE(kept);
    song.MarkedList.Add(std::make_unique<TMarkedMidiObj>(0, kept.Off.Msg, kept.On.Msg, part->StartTick));
    // a mark of a note the part does not hold (another velocity)
    TMidiMsg stale = *kept.On.Msg;
    stale.Data2 = 55;
    song.MarkedList.Add(std::make_unique<TMarkedMidiObj>(0, nullptr, &stale, part->StartTick));
    before = songText(song);
    attach();
    ASSERT_EQ(song.MarkedList.Count(), 1);
    EXPECT_EQ(static_cast<TMarkedMidiObj*>(song.MarkedList.Items(0))->Data2, 100);
    EXPECT_EQ(grid.TrackNumber(), 2);
    EXPECT_EQ(grid.RowLimit(), 128);
    EXPECT_EQ(grid.TopRow(), 40);
}

TEST_P(GridBase, SetPartWithoutAPartClearsTheMarks)
{
    const TNoteFind kept = part->NoteList.FindNoteOnAndOff(60, 100, 0);
    song.MarkedList.Add(std::make_unique<TMarkedMidiObj>(0, kept.Off.Msg, kept.On.Msg, part->StartTick));
    before = songText(song);
    grid.SetStartBar(3);
    grid.SetPart(&song, 2, 127, 7, q / 16.0, nullptr);
    EXPECT_EQ(song.MarkedList.Count(), 0);
    EXPECT_EQ(grid.TrackNumber(), -1);
    EXPECT_EQ(grid.StartBar(), 1);
    EXPECT_EQ(grid.TopRow(), 7);
    grid.SetPart(nullptr, 2, 127, 9, q / 16.0, part); // no song: nothing more
    EXPECT_EQ(grid.TrackNumber(), -1);
    EXPECT_EQ(grid.TopRow(), 7);
}

TEST_P(GridBase, StartBar)
{
    attach();
    grid.SetStartBar(3);
    EXPECT_EQ(grid.StartBar(), 3);
    EXPECT_EQ(grid.GetStartTick(), 8 * q);
    grid.SetStartBar(1);
    EXPECT_EQ(grid.GetStartTick(), 0);
    grid.SetStartBar(1);
    EXPECT_EQ(grid.GetStartTick(), 0);
}

TEST_P(GridBase, HoldTurnsAPressIntoAMoveOrCopyDrag)
{
    attach();
    const struct {
        std::uint8_t Mode;
        bool Ctrl;
        std::uint8_t After;
    } cases[] = {{2, false, 7}, {2, true, 9}, {0, false, 0}, {6, true, 6}, {3, false, 3}};
    for (const auto& c : cases) {
        grid.SetDragMode(c.Mode);
        grid.Ctrl = c.Ctrl;
        grid.HoldTimerTick();
        EXPECT_EQ(grid.DragMode(), c.After) << int(c.Mode) << c.Ctrl;
    }
}

TEST_P(GridBase, UpwardAutoScrollStopsAtRowZero)
{
    attach(1);
    grid.press(50, 50);
    grid.ScrollTimerTick(50, -10);
    EXPECT_EQ(grid.TopRow(), 0);
    EXPECT_EQ(grid.PressPoint().y(), 50 + RowPixels);
    grid.ScrollTimerTick(50, -100);
    EXPECT_EQ(grid.TopRow(), 0);
    EXPECT_EQ(grid.Log, "row 0 ");
}

TEST_P(GridBase, VerticalAutoScrollSteps)
{
    attach(10);
    grid.press(50, 50);
    grid.ScrollTimerTick(50, -51);
    EXPECT_EQ(grid.TopRow(), 6);
    grid.ScrollTimerTick(50, -50);
    EXPECT_EQ(grid.TopRow(), 4);
    grid.SetTopRow(125);
    grid.ScrollTimerTick(50, GridHeight + 51);
    EXPECT_EQ(grid.TopRow(), 128); // cut to the row limit
    grid.ScrollTimerTick(50, GridHeight + 1);
    EXPECT_EQ(grid.TopRow(), 128);
    EXPECT_EQ(grid.PressPoint().y(), 50 + 6 * RowPixels - 3 * RowPixels);
}

TEST_P(GridBase, RightAutoScrollStopsAtThePartEnd)
{
    attach();
    grid.press(150, 50);
    // 200 pixels show 12.5 quarters: bar 1 leaves the part's end unseen
    grid.ScrollTimerTick(GridWidth + 5, 50);
    EXPECT_EQ(grid.StartBar(), 2);
    EXPECT_EQ(grid.PressPoint().x(), 150 - 64);
    grid.ScrollTimerTick(GridWidth + 5, 50);
    grid.ScrollTimerTick(GridWidth + 5, 50);
    EXPECT_EQ(grid.StartBar(), 2);
    EXPECT_EQ(grid.Log, "bar 2 ");
}

TEST_P(GridBase, LeftAutoScrollStopsAtThePartStart)
{
    attach();
    grid.SetStartBar(3);
    grid.press(50, 50);
    grid.ScrollTimerTick(-5, 50);
    grid.ScrollTimerTick(-5, 50);
    grid.ScrollTimerTick(-5, 50);
    EXPECT_EQ(grid.StartBar(), 1);
    EXPECT_EQ(grid.Log, "bar 2 bar 1 ");
    EXPECT_EQ(grid.PressPoint().x(), 50 + 2 * 64);
}

TEST_P(GridBase, NoScrollWithoutAPart)
{
    grid.SetPart(&song, -1, 127, 5, q / 16.0, nullptr);
    grid.ScrollTimerTick(-5, -5);
    grid.ScrollTimerTick(GridWidth + 5, GridHeight + 5);
    EXPECT_EQ(grid.Log, "");
}

TEST_P(GridBase, HighlightRowToggles)
{
    grid.ToggleHighlightRow(5);
    EXPECT_EQ(grid.HighlightedRow(), 5);
    grid.ToggleHighlightRow(5);
    EXPECT_EQ(grid.HighlightedRow(), -1);
}

// ---- moving, copying and lengthening the marked notes

TEST_P(GridBase, ReleaseAtThePressPointChangesNothing)
{
    attach();
    mark(0, 60);
    grid.press(40, 40);
    grid.MoveMarkedNotes(40, 40, false, true);
    grid.MoveMarkedNotes(40, 40, false, false);
    EXPECT_TRUE(owner.Hands.empty());
}

TEST_P(GridBase, MoveByAQuarter)
{
    attach();
    mark(0, 60);
    grid.press(40, 40);
    grid.MoveMarkedNotes(56, 40, false, true); // 16 pixels of q / 16 ticks
    ASSERT_EQ(owner.Hands.size(), 1u);
    EXPECT_EQ(owner.Hands[0].Track, 2);
    EXPECT_EQ(owner.Hands[0].Added, Notes{n(60, q, q)});
    EXPECT_EQ(owner.Hands[0].Removed, Notes{n(60, 0, q)});
}

TEST_P(GridBase, KeyOnlyMove)
{
    attach();
    mark(q, 62);
    grid.press(40, 40);
    grid.MoveMarkedNotes(40, 40 - 2 * RowPixels - 3, false, true); // two rows up, two keys higher
    ASSERT_EQ(owner.Hands.size(), 1u);
    EXPECT_EQ(owner.Hands[0].Added, Notes{n(64, q, q)});
    EXPECT_EQ(owner.Hands[0].Removed, Notes{n(62, q, q)});
}

TEST_P(GridBase, StartBeforeThePartIsKeptAtZero)
{
    attach();
    mark(q, 62);
    grid.press(40, 40);
    grid.MoveMarkedNotes(40 - 24, 40, false, true); // 1.5 quarters left
    ASSERT_EQ(owner.Hands.size(), 1u);
    EXPECT_EQ(owner.Hands[0].Added, Notes{n(62, 0, q / 2)});
}

TEST_P(GridBase, WhollyBeforeThePartIsDropped)
{
    attach();
    mark(0, 60);
    grid.press(40, 40);
    grid.MoveMarkedNotes(40 - 16, 40, false, true);
    EXPECT_TRUE(owner.Hands.empty());
}

// With auto quantise a moved note lands on the grid, and its end on the
// length grid less 6 ticks when one is set.
TEST_P(GridBase, MoveWithAutoQuantise)
{
    attach();
    grid.SetAutoQuantise(true);
    const struct {
        int LengthCode;
        std::string Added;
    } cases[] = {
        {0, n(60, q / 2, q)},     // 0.6875 quarters: the eighth at 0.5
        {3, n(60, q / 2, q - 6)}, // the end at 1.6875: the eighth at 1.5
    };
    for (const auto& c : cases) {
        owner.Hands.clear();
        song.MarkedList.UnmarkAll();
        mark(0, 60);
        grid.SetGrid(3, c.LengthCode);
        grid.press(40, 40);
        grid.MoveMarkedNotes(40 + 11, 40, false, true); // 11 sixteenths of a quarter
        ASSERT_EQ(owner.Hands.size(), 1u) << c.LengthCode;
        EXPECT_EQ(owner.Hands[0].Added, Notes{c.Added}) << c.LengthCode;
        EXPECT_EQ(owner.Hands[0].Removed, Notes{n(60, 0, q)}) << c.LengthCode;
    }
}

TEST_P(GridBase, CopyOntoANoteOfItsKeyMerges)
{
    addNote(*part, 2 * q, 3 * q, 60);
    before = songText(song);
    attach();
    mark(0, 60);
    grid.press(40, 40);
    grid.MoveMarkedNotes(40 + 24, 40, false, false);
    ASSERT_EQ(owner.Hands.size(), 1u);
    EXPECT_EQ(owner.Hands[0].Added, Notes{n(60, 3 * q / 2, 3 * q / 2)});
    EXPECT_EQ(owner.Hands[0].Removed, Notes{n(60, 2 * q, q)});
}

TEST_P(GridBase, LengthDragStopsBeforeTheNextNote)
{
    addNote(*part, 2 * q, 3 * q, 60);
    before = songText(song);
    attach();
    mark(0, 60);
    grid.ResizeMarkedNotes(2 * q);
    ASSERT_EQ(owner.Hands.size(), 1u);
    const std::int32_t t128 = q / 32;
    EXPECT_EQ(owner.Hands[0].Added, Notes{n(60, 0, 2 * q - t128)});
    EXPECT_EQ(owner.Hands[0].Removed, Notes{n(60, 0, q)});
}

TEST_P(GridBase, LengthDragStopsAtThePartEnd)
{
    attach();
    mark(q, 62);
    grid.ResizeMarkedNotes(100 * q);
    ASSERT_EQ(owner.Hands.size(), 1u);
    EXPECT_EQ(owner.Hands[0].Added, Notes{n(62, q, part->EndTick - part->StartTick - q / 32 - q)});
}

TEST_P(GridBase, PlacingInsideANoteAddsNothing)
{
    attach();
    TMidiCounterColl list(part->NoteList);
    std::unique_ptr<TNoteMsgList> added, removed;
    std::int32_t s = q / 4, e = q / 2;
    grid.PlaceNote(s, e, {}, list, &list, added, removed, false, 0, 90, 60, 16 * q);
    EXPECT_EQ(e, -1);
    EXPECT_TRUE(RecordingOwner::describe(added).empty());
    EXPECT_TRUE(RecordingOwner::describe(removed).empty());
}

TEST_P(GridBase, PlacingOverNotesMergesThem)
{
    attach();
    TMidiCounterColl list(part->NoteList);
    struct {
        std::int32_t S, E; // in 96ths
        int Key;
        Notes Added, Removed;
    } cases[] = {
        {24, 120, 60, {n(60, 0, 120)}, {n(60, 0, 96)}},               // starts inside a note
        {300, 400, 60, {n(60, 300, 100)}, {}},                        // free space
        {192, 300, 62, {n(62, 96, 204)}, {n(62, 96, 96)}},             // joins the note that ends where it starts
        {0, 200, 62, {n(62, 0, 200)}, {n(62, 96, 96)}},               // covers a note
    };
    for (auto& c : cases) {
        TMidiCounterColl work(list);
        std::unique_ptr<TNoteMsgList> added, removed;
        std::int32_t s = c.S * q / 96, e = c.E * q / 96;
        grid.PlaceNote(s, e, {}, work, &work, added, removed, false, 0, 90, c.Key, 16 * q);
        const auto scaled = [&](const Notes& v) {
            Notes out;
            for (const std::string& t : v) {
                const int key = std::stoi(t.substr(0, t.find('@')));
                const int st = std::stoi(t.substr(t.find('@') + 1, t.find('+') - t.find('@') - 1));
                const int len = std::stoi(t.substr(t.find('+') + 1));
                out.push_back(n(key, st * q / 96, len * q / 96));
            }
            return out;
        };
        EXPECT_EQ(RecordingOwner::describe(added), scaled(c.Added)) << c.S << " " << c.Key;
        EXPECT_EQ(RecordingOwner::describe(removed), scaled(c.Removed)) << c.S << " " << c.Key;
    }
}

TEST_P(GridBase, QuantiseRoundsHalfToEven)
{
    attach();
    grid.SetGrid(5, 0); // sixteenths
    const struct {
        std::int32_t Start, End, NewStart, NewEnd; // in 96ths
    } cases[] = {
        {36, 60, 48, 72},  // 1.5 sixteenths: the even neighbour 2
        {60, 90, 48, 78},  // 2.5: 2
        {84, 96, 96, 108}, // 3.5: 4
        {0, 10, 0, 10},    // on the bar line: unchanged
    };
    for (const auto& c : cases) {
        std::int32_t s = 0, e = 0;
        grid.QuantiseNote(70, c.Start * q / 96, false, e, s, c.End * q / 96, part->NoteList);
        EXPECT_EQ(s, c.NewStart * q / 96) << c.Start;
        EXPECT_EQ(e, c.NewEnd * q / 96) << c.Start;
    }
    grid.SetGrid(5, 3); // eighth lengths
    std::int32_t s = 0, e = 0;
    grid.QuantiseNote(70, 36 * q / 96, false, e, s, 72 * q / 96, part->NoteList);
    EXPECT_EQ(s, q / 2);
    EXPECT_EQ(e, q - 6); // 1.5 eighths: the even neighbour 2, less 6 ticks
}

// A note of the list quantised in place keeps clear of the notes of its key:
// it stays when the note before ends at or after its new start, its start
// stays when it would reach the next note, and its end stops 6 ticks before
// the next note unless that leaves a 32nd or less.
TEST_P(GridBase, QuantisingAnExistingNoteKeepsClearOfItsNeighbours)
{
    attach();
    grid.SetGrid(5, 0); // sixteenths
    const struct {
        std::int32_t Start, End, PrevOn, PrevOff, NextOn; // in 96ths; -1 no neighbour
        std::int32_t NewStart, NewEnd, Less;               // NewEnd in 96ths less Less ticks
    } cases[] = {
        {34, 50, -1, -1, -1, 24, 40, 0}, // alone: to the grid
        {34, 50, 0, 30, -1, 34, 50, 0},  // the note before ends after the new start: stays
        {34, 50, 0, 24, -1, 34, 50, 0},  // ... or just at it
        {34, 50, 0, 20, -1, 24, 40, 0},  // it ends before: moves
        {40, 60, -1, -1, 70, 48, 68, 0}, // the next note is not reached
        {40, 60, -1, -1, 66, 48, 66, 6}, // the end stops 6 ticks before the next note
        {40, 60, -1, -1, 58, 48, 60, 0}, // a 32nd or less up to it: the end stays
        {40, 44, -1, -1, 46, 40, 44, 0}, // the start would reach it: start and end stay
    };
    const int key = 65;
    for (const auto& c : cases) {
        TMidiCounterColl list(part->NoteList);
        const auto note = [&](std::int32_t on, std::int32_t off) {
            list.AddMsg(on * q / 96, 144, key, 90, 0);
            list.AddMsg(off * q / 96, 128, key, 0, 0);
        };
        note(c.Start, c.End);
        if (c.PrevOn >= 0)
            note(c.PrevOn, c.PrevOff);
        if (c.NextOn >= 0)
            note(c.NextOn, c.NextOn + 8);
        std::int32_t s = 0, e = 0;
        grid.QuantiseNote(key, c.Start * q / 96, true, e, s, c.End * q / 96, list);
        EXPECT_EQ(s, c.NewStart * q / 96) << c.Start << " " << c.PrevOff << " " << c.NextOn;
        EXPECT_EQ(e, c.NewEnd * q / 96 - c.Less) << c.Start << " " << c.PrevOff << " " << c.NextOn;
    }
}

// ---- marks, remembered places and the window's bars

TEST_P(GridBase, MarkAllAndExtendMarks)
{
    attach();
    addNote(*part, 3 * q, 4 * q, 64);
    before = songText(song);
    attach();
    grid.MarkAllNotes();
    EXPECT_EQ(song.MarkedList.Count(), 3);
    song.MarkedList.UnmarkAll();
    grid.ExtendMarks(q); // no marks: nothing
    EXPECT_EQ(song.MarkedList.Count(), 0);
    mark(q, 62);
    grid.ExtendMarks(3 * q); // after the marks: up to the tick
    EXPECT_EQ(song.MarkedList.Count(), 2);
    song.MarkedList.UnmarkAll();
    mark(q, 62);
    grid.ExtendMarks(0); // before the marks: from the tick
    EXPECT_EQ(song.MarkedList.Count(), 2);
    EXPECT_TRUE(owner.Hands.empty());
}

TEST_P(GridBase, SingleMarkedNote)
{
    attach();
    std::int32_t tick = -1, length = -1;
    EXPECT_EQ(grid.GetSingleMarkedNote(tick, length), -1);
    mark(q, 62);
    EXPECT_EQ(grid.GetSingleMarkedNote(tick, length), 62);
    EXPECT_EQ(tick, q);
    EXPECT_EQ(length, q);
    mark(0, 60);
    EXPECT_EQ(grid.GetSingleMarkedNote(tick, length), -1);
}

TEST_P(GridBase, RemembersRowAndBar)
{
    grid.StoreTrackRow(2, 40); // no part: nothing
    EXPECT_EQ(song.Track(2).GetTag(), -1);
    attach();
    grid.StoreTrackRow(2, 40);
    EXPECT_EQ(song.Track(2).GetTag(), 40);
    grid.StorePartBar(3);
    EXPECT_EQ(part->GridValue, 3);
    before = songText(song); // the owner's own call: the places belong to the song
}

TEST_P(GridBase, WindowLength)
{
    int width = 200;
    std::int32_t bars = 5, first = 0;
    grid.CalcWindowsLength(width, 1, bars, first, true); // no song
    EXPECT_EQ(width, 0);
    EXPECT_EQ(bars, -1);
    EXPECT_EQ(first, -1);
    attach();
    width = 200; // 12.5 quarters: bars 2 to 4 fit before bar 5
    bars = 5;
    grid.CalcWindowsLength(width, 1, bars, first, true);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(width, 192);
    EXPECT_EQ(bars, 1);
    EXPECT_EQ(grid.WindowBarCount(), 1);
}

// Swing on eighth triplets: starts late in an eighth move to the swung
// off-beat, a start on the beat stays, neighbours of the key keep the note
// clear of them, and a note left shorter than a sixteenth stays as it was.
TEST_P(GridBase, SwingQuantise)
{
    attach();
    grid.SetGrid(4, 0);
    const struct {
        std::int32_t Start, End, NewStart, NewEnd; // in 96ths
        std::int32_t NextOn;                       // a later note of the key; 0 none
    } cases[] = {
        {0, 48, 0, 48, 0},     // on the beat: stays
        {20, 44, 32, 56, 0},   // late in the first eighth: the swung off-beat
        {10, 40, 0, 30, 0},    // early in the first eighth: back to the beat
        {60, 84, 64, 88, 0},   // inside the second eighth
        {92, 116, 96, 120, 0}, // the end of an eighth: the next triplet
        {10, 20, 10, 20, 0},   // shorter than a sixteenth after the move: stays
        {92, 140, 96, 0, 142}, // the next note's start less 6 ticks
    };
    for (const auto& c : cases) {
        TMidiCounterColl list;
        list.AddMsg(c.Start * q / 96, 144, 70, 90);
        list.AddMsg(c.End * q / 96, 128, 70, 0);
        if (c.NextOn != 0) {
            list.AddMsg(c.NextOn * q / 96, 144, 70, 90);
            list.AddMsg(c.NextOn * q / 96 + q, 128, 70, 0);
        }
        std::int32_t s = 0, e = 0;
        grid.SwingQuantiseNote(70, c.Start * q / 96, c.End * q / 96, s, e, list);
        EXPECT_EQ(s, c.NewStart * q / 96) << c.Start;
        EXPECT_EQ(e, c.NextOn != 0 ? c.NextOn * q / 96 - 6 : c.NewEnd * q / 96) << c.Start;
    }
    // with a length grid a short note on the beat gets a quarter triplet
    grid.SetGrid(4, 4);
    TMidiCounterColl list;
    std::int32_t s = 0, e = 0;
    grid.SwingQuantiseNote(70, 0, q / 2, s, e, list);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(e, 2 * q / 3 - 6);
}

// The drum grid's moves: hits stay on the grid with their length and go to
// the drum row the drag reaches; rows outside the drum set drop the hit.
TEST_P(GridBase, DrumHitsMoveByRows)
{
    TInstrLib lib("drums.lbr", 3);
    auto d = std::make_unique<TOutDevice>("Synth", 0, devtype::GeneralMidi, false);
    d->DevPort = 1;
    auto* kit = d->AddFamily("Kit", 1, famkind::Drums).Family;
    kit->FamEntries->Add(std::make_unique<TInstrument>("Kick", 25, 36, 0, 0));
    kit->FamEntries->Add(std::make_unique<TInstrument>("Snare", 25, 38, 0, 0));
    kit->FamEntries->Add(std::make_unique<TInstrument>("Hat", 25, 42, 0, 0));
    std::unique_ptr<TDevice> dev = std::move(d);
    lib.AddDevice(dev);
    addNote(*part, 2 * q, 2 * q + q / 4, 36);
    TInstrDef sound("Synth", "Kit", "Kick");
    song.Track(2).Setup("Drums", 2, 9, 0, 90, 0, &sound, true);
    before = songText(song);
    grid.SetLibrary(&lib);
    grid.MakeDrumGrid();
    attach();
    ASSERT_NE(grid.DrumFamily(), nullptr);
    grid.SetGrid(3, 0); // eighths
    mark(2 * q, 36);
    grid.SetPressPoint(QPoint(50, 50));
    // 10 pixels (a 10/16 quarter, onto the next eighth) and two rows down
    grid.MoveMarkedNotes(60, 50 + 2 * RowPixels, false, true);
    ASSERT_EQ(owner.Hands.size(), 1u);
    EXPECT_EQ(owner.Hands[0].Kind, 10);
    EXPECT_EQ(owner.Hands[0].Added, Notes{n(42, 2 * q + q / 2, q / 4)});
    EXPECT_EQ(owner.Hands[0].Removed, Notes{n(36, 2 * q, q / 4)});
    mark(2 * q, 36);
    grid.MoveMarkedNotes(50, 50 + 3 * RowPixels, false, true); // below the set: dropped
    EXPECT_EQ(owner.Hands.size(), 1u);
}

} // namespace test_grid_base
} // namespace
