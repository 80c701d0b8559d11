// The drum grid under the offscreen platform: hits set by clicks at the
// start of their step, hits found alike at every zoom, deleting, moving and
// copying marked hits, painting, the rubber band, moving a drum onto a busy
// one, quantise and swing, and the painted shapes and colours; at 96 and
// 480 ticks per quarter, with the song's text form unchanged by every
// gesture.

#include "tests/editing/part_global_test_util.h"
#include "layout/u_MarkedList.h"
#include "Zor_Lib/Zor_Midi.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include "sequencer/k_Orv.h"
#include "tests/sequencer/grid_owner.h"

namespace {
namespace test_drum_grid {

using gridtest::RecordingOwner;
using gridtest::songText;
using gridtest::useResolution;
using partglobal::addNote;
using partglobal::addPart;

constexpr int GridW = 400, GridH = 168, Row = 14;

class DrumProbe : public TDrumGrid {
public:
    DrumProbe() : TDrumGrid(nullptr, Row) { resize(GridW, GridH); }
    bool Ctrl = false;
    void press(int x, int y, Qt::KeyboardModifiers m = Qt::NoModifier) { MouseDown(Qt::LeftButton, m, x, y); }
    void move(int x, int y) { MouseMove(Qt::NoModifier, x, y); }
    void release(int x, int y, Qt::MouseButton b = Qt::LeftButton) { MouseUp(b, Qt::NoModifier, x, y); }

protected:
    [[nodiscard]] bool CtrlHeld() const override { return Ctrl; }
};

// A drum set of the keys 35 to 46 on port 1.
std::unique_ptr<TInstrLib> drumLibrary()
{
    auto lib = std::make_unique<TInstrLib>("drums.lbr", 3);
    auto d = std::make_unique<TOutDevice>("Synth", 0, devtype::GeneralMidi, false);
    d->DevPort = 1;
    TInstrFamily* kit = d->AddFamily("Kit", 1, famkind::Drums).Family;
    for (int key = 35; key <= 46; ++key)
        kit->FamEntries->Add(std::make_unique<TInstrument>("Drum " + std::to_string(key), 0,
                                                           static_cast<std::uint8_t>(key), 0, 100));
    std::unique_ptr<TDevice> dev = std::move(d);
    lib->AddDevice(dev);
    return lib;
}

class DrumGrid : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        q = GetParam();
        useResolution(song, q);
        lib = drumLibrary();
        part = addPart(song, 3, 0, 2, "Beat");
        other = addPart(song, 3, 4, 1, "Fill");
        addNote(*part, 0, q / 16, 36);
        addNote(*part, 2 * q, 2 * q + q / 16, 36);
        addNote(*part, 0, q / 16, 38);
        addNote(*part, q, 2 * q, 42); // a long hit
        TInstrDef kit("Synth", "Kit", "Drum 36");
        song.Track(3).Setup("Drums", 1, 9, 0, 100, 0, &kit, true);
        before = songText(song);
        std::vector<int> keys;
        for (int k = 35; k <= 46; ++k)
            keys.push_back(k);
        grid.SetRowKeys(keys);
        grid.SetLibrary(lib.get());
        grid.SetOwner(&owner);
        grid.SetGridResolution(3); // sixteenths
        grid.SetPart(&song, 3, 11, 0, q / 32.0, part);
    }
    void TearDown() override
    {
        EXPECT_EQ(songText(song), before) << "the grid changed the song";
        TickerRes.SetResolution(96);
    }
    // y in the row of the key, x of a part tick.
    static int yOf(int key) { return (key - 35) * Row + Row / 2; }
    int xOf(std::int32_t tick) const { return zor::checkedRoundInt(tick / grid.TicksPerPixel()); }
    std::string n(int key, std::int32_t start, std::int32_t length)
    {
        return std::to_string(key) + "@" + std::to_string(start) + "+" + std::to_string(length);
    }
    using Notes = std::vector<std::string>;
    void click(int x, int y, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        grid.press(x, y, m);
        grid.release(x, y);
    }

    TTapeSong song{"drums"};
    std::unique_ptr<TInstrLib> lib;
    TPart* part = nullptr;
    TPart* other = nullptr;
    RecordingOwner owner;
    DrumProbe grid;
    std::int32_t q = 96;
    std::vector<std::string> before;
};

INSTANTIATE_TEST_SUITE_P(Resolutions, DrumGrid, ::testing::Values(96, 480));

TEST_P(DrumGrid, CreationValues)
{
    DrumProbe fresh;
    EXPECT_EQ(fresh.objectName().toStdString(), "DrumGrid");
    EXPECT_EQ(fresh.EditorKind(), 10);
    EXPECT_EQ(fresh.TicksPerPixel(), 3.0);
    EXPECT_FALSE(fresh.ShowOtherTracks());
    EXPECT_EQ(grid.KeyOfRow(3), 38);
    EXPECT_EQ(grid.KeyOfRow(20), 20);
    const struct {
        int Index;
        std::int32_t Step;
    } steps[] = {{1, q / 2}, {2, q / 3}, {3, q / 4}, {4, q / 6}, {5, q / 8}, {6, q / 12}, {0, q / 2}, {9, q / 2}};
    for (const auto& s : steps) {
        grid.SetGridResolution(s.Index);
        EXPECT_EQ(grid.GridStep(), s.Step) << s.Index;
        EXPECT_EQ(grid.LengthResolution(), q / 16);
    }
}

// A click late in an empty step sets a sixty-fourth hit with the default
// velocity at the step's start, and marks it.
TEST_P(DrumGrid, ClickLateInAStepSetsASixtyFourthHitAtItsStart)
{
    const std::int32_t step = q / 4;
    // the last pixel of the step
    click(static_cast<int>((3 * step - 1) / grid.TicksPerPixel()), yOf(40));
    ASSERT_EQ(owner.Edits.size(), 1u);
    EXPECT_EQ(owner.Edits[0].Operation, 1);
    EXPECT_EQ(owner.Edits[0].Kind, 10);
    EXPECT_EQ(owner.Edits[0].Track, 3);
    EXPECT_EQ(owner.Edits[0].Notes, (Notes{n(40, 2 * step, q / 16)}));
    EXPECT_TRUE(owner.Hands.empty());
}

// The hit test compares ticks: a marked hit late in its step is pressed (a
// quick release deletes it) whatever the zoom.
TEST_P(DrumGrid, HitsAreFoundAlikeAtEveryZoom)
{
    const std::int32_t step = q / 4;
    addNote(*part, step + step / 2, step + step / 2 + q / 16, 39); // off the grid
    before = songText(song);
    for (double tpp : {q / 200.0, q / 96.0, q / 32.0, q / 5.0}) {
        SCOPED_TRACE(tpp);
        owner.Edits.clear();
        grid.SetZoom(tpp);
        grid.SelectHitAt(step + step / 2, 39);
        ASSERT_EQ(song.MarkedList.Count(), 1);
        // at the hit's start or the first pixel after it
        const int x = static_cast<int>(std::ceil((step + step / 2) / tpp));
        click(x, yOf(39));
        ASSERT_EQ(owner.Edits.size(), 1u);
        EXPECT_EQ(owner.Edits[0].Operation, 2);
        EXPECT_EQ(owner.Edits[0].Notes, (Notes{n(39, step + step / 2, q / 16)}));
    }
}

TEST_P(DrumGrid, MarkedHitDeletesOnAQuickReleaseAndMovesOrCopiesWhenHeld)
{
    const std::int32_t step = q / 4;
    for (bool ctrl : {false, true}) {
        SCOPED_TRACE(ctrl);
        owner.Hands.clear();
        grid.SelectHitAt(0, 38);
        grid.Ctrl = ctrl;
        grid.press(xOf(1), yOf(38));
        EXPECT_TRUE(grid.HoldTimerRunning());
        EXPECT_EQ(grid.windowTimers().interval(TFirstWindow::HoldTimerId), 300);
        EXPECT_EQ(grid.PressedTick(), 0);
        EXPECT_EQ(grid.PressedHitKey(), 38);
        grid.HoldTimerTick();
        EXPECT_EQ(grid.DragMode(), ctrl ? dragmode::CopyDrag : dragmode::MoveDrag);
        grid.move(xOf(1 + 2 * step), yOf(38));
        grid.release(xOf(1 + 2 * step), yOf(38));
        ASSERT_EQ(owner.Hands.size(), 1u);
        EXPECT_EQ(owner.Hands[0].Kind, 10);
        EXPECT_EQ(owner.Hands[0].Added, (Notes{n(38, 2 * step, q / 16)}));
        EXPECT_EQ(owner.Hands[0].Removed, ctrl ? Notes{} : Notes{n(38, 0, q / 16)});
    }
    grid.Ctrl = false;
    grid.SelectHitAt(0, 38);
    owner.Edits.clear();
    click(xOf(2), yOf(38));
    ASSERT_EQ(owner.Edits.size(), 1u);
    EXPECT_EQ(owner.Edits[0].Operation, 2);
    EXPECT_EQ(owner.Edits[0].Notes, (Notes{n(38, 0, q / 16)}));
}

// In length mode a press at the end of a marked hit drags its length.
TEST_P(DrumGrid, LengthModeDragsTheEndOfAMarkedHit)
{
    const std::int32_t step = q / 4;
    grid.SetLengthMode(true);
    grid.SelectHitAt(q, 42);
    grid.press(xOf(2 * q) - 1, yOf(42));
    EXPECT_EQ(grid.DragMode(), dragmode::Resize);
    EXPECT_FALSE(grid.HoldTimerRunning());
    grid.move(xOf(2 * q) - 1 + xOf(step), yOf(42));
    grid.release(xOf(2 * q) - 1 + xOf(step), yOf(42));
    ASSERT_EQ(owner.Hands.size(), 1u);
    // the length grows by the drag and the 128th the length drag adds
    EXPECT_EQ(owner.Hands[0].Added, (Notes{n(42, q, q + step + q / 32)}));
    EXPECT_EQ(owner.Hands[0].Removed, (Notes{n(42, q, q)}));
    // away from the end the press is an ordinary press of a marked hit
    grid.SelectHitAt(q, 42);
    grid.press(xOf(q + step), yOf(42));
    EXPECT_EQ(grid.DragMode(), dragmode::Press);
    grid.release(xOf(q + step), yOf(42));
}

TEST_P(DrumGrid, PaintingSkipsTheStepsAlreadyPainted)
{
    const std::int32_t step = q / 4;
    grid.press(xOf(4 * step), yOf(44));
    for (std::int32_t t : {5 * step, 5 * step + 2, 5 * step + step / 2, 6 * step, 6 * step + 1, 7 * step})
        grid.move(xOf(t), yOf(44));
    grid.release(xOf(7 * step), yOf(44));
    Notes set;
    for (const auto& e : owner.Edits) {
        EXPECT_EQ(e.Operation, 1);
        set.insert(set.end(), e.Notes.begin(), e.Notes.end());
    }
    EXPECT_EQ(set, (Notes{n(44, 4 * step, q / 16), n(44, 5 * step, q / 16), n(44, 6 * step, q / 16),
                          n(44, 7 * step, q / 16)}));
}

TEST_P(DrumGrid, RubberBandMarksTheHitsOfEveryRowItCrosses)
{
    grid.press(xOf(0), yOf(35), Qt::ShiftModifier);
    EXPECT_EQ(grid.DragMode(), dragmode::RubberBand);
    grid.move(xOf(q + q / 2), yOf(42));
    grid.release(xOf(q + q / 2), yOf(42));
    // 36 at 0, 38 at 0 and 42 at q; not 36 at 2q
    EXPECT_EQ(song.MarkedList.Count(), 3);
    EXPECT_NE(owner.Log.find("info"), std::string::npos);
    EXPECT_TRUE(owner.Edits.empty());
}

TEST_P(DrumGrid, PressBeyondThePartSwitchesToTheTrackPartThere)
{
    grid.SetZoom(q / 8.0); // the second part starts at x = 128
    grid.press(140, yOf(36));
    grid.release(140, yOf(36));
    EXPECT_EQ(owner.Switched, other);
    EXPECT_TRUE(owner.Edits.empty());
}

// A drum moved onto one that has a hit at the same time keeps that hit in
// its own row; a copy is an insertion.
TEST_P(DrumGrid, MovingADrumOntoABusyOneKeepsTheHitThatWouldOverlap)
{
    grid.MoveDrumHits(1, 3, false); // 36 onto 38
    ASSERT_EQ(owner.Hands.size(), 1u);
    EXPECT_EQ(owner.Hands[0].Added, (Notes{n(38, 2 * q, q / 16)}));
    EXPECT_EQ(owner.Hands[0].Removed, (Notes{n(36, 2 * q, q / 16)}));
    grid.MoveDrumHits(1, 4, true);
    ASSERT_EQ(owner.Edits.size(), 1u);
    EXPECT_EQ(owner.Edits[0].Operation, 1);
    EXPECT_EQ(owner.Edits[0].Notes, (Notes{n(39, 0, q / 16), n(39, 2 * q, q / 16)}));
    grid.MoveDrumHits(0, 2, false); // 35 has no hits
    EXPECT_EQ(owner.Hands.size(), 1u);
}

TEST_P(DrumGrid, QuantiseAndSwingCases)
{
    const std::int32_t step = q / 4, n64 = q / 16;
    // hits off the grid: 40 a little late, 41 a little early, 43 on the grid
    addNote(*part, 3 * step + 2, 3 * step + 2 + n64, 40);
    addNote(*part, 5 * step - 3, 5 * step - 3 + n64, 41);
    addNote(*part, 6 * step, 6 * step + n64, 43);
    before = songText(song);
    const struct {
        const char* Name;
        bool ToGrid;
        Notes Added, Removed;
    } cases[] = {
        {"to the grid", true, {n(40, 3 * step, n64), n(41, 5 * step, n64)},
         {n(40, 3 * step + 2, n64), n(41, 5 * step - 3, n64)}},
        // on eighth triplets from the last marked to the first; the hit on
        // the sixteenth between two triplets goes to the later one
        {"swing", false, {n(43, 5 * (q / 3), n64), n(41, 4 * (q / 3), n64), n(40, 2 * (q / 3), n64)},
         {n(43, 6 * step, n64), n(41, 5 * step - 3, n64), n(40, 3 * step + 2, n64)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        owner.Hands.clear();
        song.MarkedList.UnmarkAll();
        grid.SelectHitsInRange(0, 8 * step, 40);
        grid.SelectHitsInRange(0, 8 * step, 41);
        grid.SelectHitsInRange(0, 8 * step, 43);
        grid.Quantise(c.ToGrid);
        ASSERT_EQ(owner.Hands.size(), 1u);
        EXPECT_EQ(owner.Hands[0].Kind, 10);
        EXPECT_EQ(owner.Hands[0].Added, c.Added);
        EXPECT_EQ(owner.Hands[0].Removed, c.Removed);
        EXPECT_EQ(grid.GridStep(), step) << "swing takes eighth triplets only for its run";
    }
    // nothing marked, nothing handed up
    owner.Hands.clear();
    song.MarkedList.UnmarkAll();
    grid.Quantise(true);
    EXPECT_TRUE(owner.Hands.empty());
}

TEST_P(DrumGrid, HitsAreTrianglesOrArrowsBlackOnTheGridLimeOffIt)
{
    const std::int32_t step = q / 4;
    addNote(*part, step / 2, step / 2 + q / 16, 40); // off the grid
    before = songText(song);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.repaint();
    const QImage img = grid.backingImage().convertToFormat(QImage::Format_RGB32);
    const auto at = [&](std::int32_t tick, int key, int dx, int dy) {
        return img.pixelColor(xOf(tick) + dx, (key - 35) * Row - 1 + dy).rgb() & 0xFFFFFF;
    };
    const QRgb nearBlack = 0x010000 /* $000001 */, lime = 0x00FF00;
    // a short hit: the triangle is filled near its point's row middle and
    // empty in its top right corner
    EXPECT_EQ(at(0, 36, 2, Row / 2), nearBlack);
    EXPECT_NE(at(0, 36, 5, 2), nearBlack);
    // the long hit (a quarter) is an arrow: filled along its top
    EXPECT_EQ(at(q, 42, 10, 2), nearBlack);
    EXPECT_EQ(at(step / 2, 40, 2, Row / 2), lime);
}

} // namespace test_drum_grid
} // namespace
