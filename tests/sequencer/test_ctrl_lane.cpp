// The controller lane driven by mouse events on its window, with recording
// hosts: what it paints (bars, hold areas, handles), what it marks, and the
// hand-ups and edit lists of its gestures, compared exactly.
#include "song/u_TapeO.h"
#include "tests/editing/part_global_test_util.h"
#include "layout/u_MarkedList.h"
#include "layout/u_MarkedObj.h"
#include "model/u_MidiCounterColl.h"
#include "model/u_Part.h"
#include "song/u_Undo.h"
#include "Zor_Lib/Zor_Midi.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QImage>
#include <QTest>
#include <QWidget>

#include "sequencer/k_Orv.h"

namespace {
namespace test_ctrl_lane {

using partglobal::addNote;
using partglobal::addPart;

// The part lanes' host: one line per call, the last points and lists kept.
struct LaneHost : TCtrlLaneHost {
    std::vector<std::string> Calls;
    std::vector<grafic::TLanePoint> Points;
    std::int32_t Start = -1;
    double Scale = 0, Tpp = 0;
    int Extra = 0;
    std::unique_ptr<TNoteMsgList> Notes;
    std::unique_ptr<TZorList<TCtrlMsg>> Events;
    TPart* Switched = nullptr;

    void keep(const char* name, const std::vector<grafic::TLanePoint>& p, std::int32_t start, double scale,
              double tpp, int extra)
    {
        Calls.emplace_back(name);
        Points = p, Start = start, Scale = scale, Tpp = tpp, Extra = extra;
    }
    void SelectionCleared() override { Calls.emplace_back("SelectionCleared"); }
    void DrawnLineToVelocities(const std::vector<grafic::TLanePoint>& p, std::int32_t start, int key, double scale,
                               double tpp) override
    {
        keep("velocities", p, start, scale, tpp, key);
    }
    void DrawnLineToEvents(const std::vector<grafic::TLanePoint>& p, std::int32_t start, double scale,
                           double tpp) override
    {
        keep("events", p, start, scale, tpp, 0);
    }
    void DrawnCurveToControllers(const std::vector<grafic::TLanePoint>& p, std::int32_t start, double scale,
                                 double tpp, int rangeKind) override
    {
        keep("controllers", p, start, scale, tpp, rangeKind);
    }
    void EraseRange(const std::vector<grafic::TLanePoint>& p, std::int32_t start, double tpp) override
    {
        keep("erase", p, start, 1.0, tpp, 0);
    }
    void HandValueScale(std::unique_ptr<TNoteMsgList> notes, std::unique_ptr<TZorList<TCtrlMsg>> events) override
    {
        Calls.emplace_back("scale");
        Notes = std::move(notes), Events = std::move(events);
    }
    void HandValueShift(std::unique_ptr<TZorList<TCtrlMsg>> events) override
    {
        Calls.emplace_back("shift");
        Events = std::move(events);
    }
    void ShowTrackPart(int track, TPart* part) override
    {
        Calls.push_back("ShowTrackPart " + std::to_string(track));
        Switched = part;
    }
};

struct TempoHost : TTempoLaneHost {
    std::vector<std::string> Calls;
    std::unique_ptr<TZorList<TGlobalObj>> Edits;
    void ApplyTempoCurve(const std::vector<grafic::TLanePoint>&, std::int32_t, double, double) override
    {
        Calls.emplace_back("curve");
    }
    void DeleteTempoRange(const std::vector<grafic::TLanePoint>&, std::int32_t, double) override
    {
        Calls.emplace_back("erase");
    }
    void MoveTempoEntries(std::unique_ptr<TZorList<TGlobalObj>> moves) override
    {
        Calls.emplace_back("move");
        Edits = std::move(moves);
    }
    void ChangeTempoValues(std::unique_ptr<TZorList<TGlobalObj>> changes) override
    {
        Calls.emplace_back("values");
        Edits = std::move(changes);
    }
    void ClearEventSelection() override { Calls.emplace_back("ClearEventSelection"); }
};

std::string text(const TCtrlMsg& m)
{
    return std::to_string(m.Status) + " " + std::to_string(m.Data1) + " " + std::to_string(m.Data2) + " " +
           std::to_string(m.Spare1) + " " + std::to_string(m.Spare2) + " @" + std::to_string(m.Tick) + " k" +
           std::to_string(m.Mode);
}

std::vector<std::string> texts(const TZorList<TCtrlMsg>& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i)
        out.push_back(text(*list[i]));
    return out;
}

// 480 ticks a quarter, 16 ticks a pixel: bar 3 (the current part B) starts
// at x 240, its end at x 480. A part event at part tick t lies at x
// round((3840 + t + 1) / 16).
class CtrlLane : public ::testing::Test {
protected:
    void SetUp() override
    {
        song.SetResolution(480);
        TickerRes.SetResolution(480);
        a = addPart(song, 2, 0, 2, "A");
        b = addPart(song, 2, 2, 2, "B");
        addNote(*a, 0, 400, 60, 100);
        a->CtrlList.AddMsg(100, 208, 40, 0);
        a->CtrlList.AddMsg(200, 176, 7, 90);
        // Part B: a chord of two keys struck at once and one later.
        addNote(*b, 0, 400, 60, 127);
        addNote(*b, 0, 400, 64, 30);
        addNote(*b, 480, 900, 62, 64);
        window.resize(600, 300);
        lane.setGeometry(0, 0, 500, 200);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        lane.SetLaneHost(&host);
        lane.SetTempoHost(&tempo);
        lane.SetPart(&song, 2, 1, 0, 16.0, b);
        lane.SetZoom(16.0);
        lane.SetLane(144, -1, 1);
        lane.UpdateLayout();
    }
    QColor pixel(int x, int y)
    {
        lane.Refresh();
        return lane.backingImage().pixelColor(x, y);
    }
    void stroke(const std::vector<QPoint>& points, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::mousePress(&lane, Qt::LeftButton, m, points.front());
        for (std::size_t i = 1; i < points.size(); ++i)
            QTest::mouseMove(&lane, points[i]);
        QTest::mouseRelease(&lane, Qt::LeftButton, m, points.back());
    }
    void lanePreset(int kind, int scale)
    {
        lane.SetLane(kind, -1, scale);
        lane.UpdateLayout();
        host.Calls.clear();
    }
    // The tempo lane over the song with these (tick, tempo) events.
    void showTempo(const std::vector<std::pair<std::int32_t, int>>& tempos)
    {
        for (const auto& [tick, value] : tempos)
            song.GlobalCtrlColl.AddTempo(tick, value);
        lane.SetPart(&song, -1, 1, 0, 16.0, nullptr);
        lane.SetTempoLane();
        lane.UpdateLayout();
    }
    TMarkedMidiObj& entry(int i) { return static_cast<TMarkedMidiObj&>(*song.MarkedList[i]); }

    TTapeSong song{"lane"};
    TPart* a = nullptr;
    TPart* b = nullptr;
    QWidget window;
    TCtrlRoll lane{&window};
    LaneHost host;
    TempoHost tempo;
    const QColor blue{0, 0, 255}, hold{0x80, 0xFF, 0xFF};
};

TEST_F(CtrlLane, AKeyFilterShowsOneKeysBarsAndVelocity127Spans185Pixels)
{
    // 127 at a height of 200: from y 195 up to y 10.
    EXPECT_EQ(pixel(240, 10), blue);
    EXPECT_EQ(pixel(241, 194), blue);
    EXPECT_NE(pixel(240, 9), blue);
    EXPECT_NE(pixel(240, 195), blue);
    EXPECT_EQ(pixel(270, 190), blue); // key 62
    lane.SetKeyFilter(60);
    EXPECT_EQ(pixel(240, 10), blue);
    EXPECT_NE(pixel(270, 190), blue);
    lane.SetKeyFilter(62);
    EXPECT_NE(pixel(240, 190), blue);
    EXPECT_EQ(pixel(270, 190), blue);
}

TEST_F(CtrlLane, HoldAreasStartAtTheFirstEventOrAtAnEarlierPartsValue)
{
    // Key pressure: none before the part, one event at part tick 960 (x
    // 300, 50 -> 73 pixels): no hold area before it, one after it.
    b->CtrlList.AddMsg(960, 160, 60, 50);
    lanePreset(160, 1);
    EXPECT_NE(pixel(285, 190), hold);
    EXPECT_EQ(pixel(320, 190), hold);
    EXPECT_EQ(pixel(320, 122), hold);
    EXPECT_NE(pixel(320, 121), hold);
    // Controller 7: part B has none, part A left it at 90 (131 pixels):
    // one hold area over the whole of part B at that value.
    lanePreset(7, 1);
    for (int x : {245, 355, 475}) {
        EXPECT_EQ(pixel(x, 190), hold) << x;
        EXPECT_EQ(pixel(x, 64), hold) << x;
        EXPECT_NE(pixel(x, 63), hold) << x;
    }
    // Channel pressure of part A holds 40 over part B from its left edge.
    lanePreset(208, 1);
    EXPECT_EQ(pixel(245, 190), hold);
}

TEST_F(CtrlLane, ARubberBandSelectsEveryKeyAndVelocityEntriesHaveNoTimeHandles)
{
    lane.SetKeyFilter(60);
    stroke({{230, 100}, {260, 120}, {300, 120}}, Qt::ShiftModifier);
    ASSERT_EQ(song.MarkedList.Count(), 3);
    EXPECT_EQ(host.Calls, std::vector<std::string>{"SelectionCleared"});
    lane.Refresh();
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(entry(i).HasValueHandle) << i;
        EXPECT_FALSE(entry(i).HasTimeHandle) << i;
        EXPECT_EQ(entry(i).Kind, mk::MidiNote);
    }
    // The chord's keys at a tick come highest first: key 64 at 30 (44
    // pixels), then key 60 at 127 with its handle at the bar's top.
    EXPECT_EQ(entry(0).ValueHandle, (plat::TPoint{240, 151}));
    EXPECT_EQ(entry(1).ValueHandle, (plat::TPoint{240, 10}));
    EXPECT_EQ(lane.HitValueHandle(237, 5), 1);
    EXPECT_EQ(lane.HitValueHandle(245, 11), 1);
    EXPECT_EQ(lane.HitValueHandle(245, 12), -1) << "the bottom edge is outside";
}

TEST_F(CtrlLane, AStaircaseStrokeHandsUpItsPointsAndFactorPerLaneKind)
{
    const struct {
        int Kind, Scale;
        const char* Call;
        double Factor;
        int Zero;
    } cases[] = {
        {144, 1, "velocities", 185.0 / 127, 195}, {160, 1, "events", 185.0 / 127, 195},
        {208, 1, "events", 185.0 / 127, 195},     {224, 6, "events", 190.0 / 16384, 100},
        {7, 1, "controllers", 185.0 / 127, 195},  {10, 5, "controllers", 190.0 / 127, 100},
        {11, 9, "controllers", 190.0 / 48, 100},  {12, 10, "controllers", 185.0 / 24, 195},
        {13, 11, "controllers", 185.0 / 240, 195},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Kind);
        lanePreset(c.Kind, c.Scale);
        stroke({{250, 100}, {260, 100}, {270, 50}});
        ASSERT_EQ(host.Calls, (std::vector<std::string>{"SelectionCleared", c.Call}));
        EXPECT_DOUBLE_EQ(host.Scale, c.Factor);
        EXPECT_DOUBLE_EQ(host.Tpp, 16.0);
        EXPECT_EQ(host.Start, 0);
        ASSERT_EQ(host.Points.size(), 21u);
        for (int x = 250; x <= 270; ++x) {
            const grafic::TLanePoint& p = host.Points[static_cast<std::size_t>(x - 250)];
            EXPECT_EQ(p.X, x);
            EXPECT_EQ(p.Y, c.Zero - (x < 260 ? 100 : 50)) << x;
        }
        if (c.Kind == 144) {
            EXPECT_EQ(host.Extra, -1) << "the key filter";
        } else if (c.Kind < 128) {
            EXPECT_EQ(host.Extra, c.Scale) << "the range kind";
        }
        EXPECT_TRUE(lane.CurvePoints().empty());
    }
}

TEST_F(CtrlLane, ADrawingMoveRepaintsOnlyItsSweptColumns)
{
    lane.Refresh();
    const QImage before = lane.backingImage().copy();
    QTest::mousePress(&lane, Qt::LeftButton, Qt::NoModifier, QPoint(300, 100));
    QTest::mouseMove(&lane, QPoint(320, 100));
    const QImage& now = lane.backingImage();
    // Outside 300 .. 320 nothing changed; the stroke covers 300 .. 319.
    for (int x = 0; x < now.width(); ++x) {
        bool same = true;
        for (int y = 0; y < now.height(); ++y)
            same = same && now.pixel(x, y) == before.pixel(x, y);
        if (x < 300 || x > 320) {
            EXPECT_TRUE(same) << x;
        } else if (x < 320) {
            EXPECT_FALSE(same) << x;
        }
    }
    // The stroke: from the mouse down to the zero line.
    EXPECT_EQ(now.pixelColor(310, 100), blue);
    EXPECT_EQ(now.pixelColor(310, 194), blue);
    EXPECT_NE(now.pixelColor(310, 99), blue);
    QTest::mouseRelease(&lane, Qt::LeftButton, Qt::NoModifier, QPoint(320, 100));
}

TEST_F(CtrlLane, AnEraseStrokeEitherWayErasesOneRangeAndTheNextStrokeDraws)
{
    lanePreset(7, 1);
    for (const std::vector<QPoint>& s : {std::vector<QPoint>{{300, 100}, {350, 90}, {400, 80}},
                                         std::vector<QPoint>{{400, 100}, {350, 90}, {300, 80}},
                                         std::vector<QPoint>{{350, 100}, {300, 90}, {400, 80}}}) {
        host.Calls.clear();
        lane.SetEraseTool();
        stroke(s);
        ASSERT_EQ(host.Calls, std::vector<std::string>{"erase"});
        ASSERT_EQ(host.Points.size(), 2u);
        EXPECT_EQ(host.Points[0].X, 300);
        EXPECT_EQ(host.Points[1].X, 400);
    }
    host.Calls.clear();
    stroke({{300, 100}, {320, 100}});
    EXPECT_EQ(host.Calls, (std::vector<std::string>{"SelectionCleared", "controllers"}));
    // The velocity lane erases nothing.
    lanePreset(144, 1);
    lane.SetEraseTool();
    stroke({{300, 100}, {400, 100}});
    EXPECT_TRUE(host.Calls.empty());
}

TEST_F(CtrlLane, AClickOnEmptySpaceOnlyClearsTheSelection)
{
    lane.MarkRange(0, 3840, b->NoteList);
    ASSERT_EQ(song.MarkedList.Count(), 3);
    const std::vector<std::string> before = partglobal::songForms(song).Text;
    QTest::mouseClick(&lane, Qt::LeftButton, Qt::NoModifier, QPoint(350, 100));
    EXPECT_EQ(host.Calls, std::vector<std::string>{"SelectionCleared"});
    EXPECT_EQ(song.MarkedList.Count(), 0);
    EXPECT_EQ(partglobal::songForms(song).Text, before);
}

TEST_F(CtrlLane, ValueDragsScaleTheSelectedEventsWithinTheirRange)
{
    const struct {
        const char* Name;
        int Status, Data1, Data2, Lane, Scale;
        plat::TPoint Handle;
        int ToY;
        std::string Edit;
    } cases[] = {
        // A zero controller takes the value under the mouse: y 100 gives
        // round(100 / (185 / 127)) = 69.
        {"zero controller", 176, 7, 0, 7, 1, {240, 195}, 100, "176 7 69 7 0 @0 k3"},
        // +4096 (stored 12288: low 0, high 96) is 47 pixels above the
        // middle; dragged to the top it scales past +8191 and stays there.
        {"pitch bend past the top", 224, 0, 96, 224, 6, {240, 53}, 0, "224 127 127 0 96 @0 k3"},
        // Channel pressure scales its first data byte, kept within 127.
        {"channel pressure", 208, 100, 0, 208, 1, {240, 49}, 10, "208 127 0 100 0 @0 k3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        b->CtrlList.AddMsg(0, static_cast<std::uint8_t>(c.Status), static_cast<std::uint8_t>(c.Data1),
                           static_cast<std::uint8_t>(c.Data2));
        lanePreset(c.Lane, c.Scale);
        song.MarkedList.UnmarkAll();
        lane.MarkRange(0, 0, b->CtrlList);
        ASSERT_EQ(song.MarkedList.Count(), 1);
        lane.Refresh();
        ASSERT_TRUE(entry(0).HasValueHandle);
        EXPECT_EQ(entry(0).ValueHandle, c.Handle);
        const QPoint p(c.Handle.X, c.Handle.Y);
        stroke({p, QPoint(p.x(), (p.y() + c.ToY) / 2), QPoint(p.x(), c.ToY)});
        ASSERT_EQ(host.Calls, std::vector<std::string>{"scale"});
        ASSERT_TRUE(host.Events);
        EXPECT_EQ(texts(*host.Events), std::vector<std::string>{c.Edit});
        EXPECT_EQ(lane.DragAmount(), 0.0);
        EXPECT_EQ(lane.GrabbedEntry(), -1);
    }
}

TEST_F(CtrlLane, ATimeDragStopsTheFirstAtThePartStartAndTheLastFiveTicksBeforeTheEnd)
{
    b->CtrlList.AddMsg(480, 176, 7, 50);
    b->CtrlList.AddMsg(1915, 176, 7, 60);
    const struct {
        int ToX;
        std::vector<std::string> Edits;
    } cases[] = {
        // Left: the first entry stops at tick 0 (30 pixels), the second
        // moves as far.
        {0, {"176 7 50 255 255 @480 k2", "176 7 50 255 255 @0 k1", "176 7 60 255 255 @1915 k2",
             "176 7 60 255 255 @1435 k1"}},
        // Right: the last stops 5 ticks before the part's end (3840).
        {499, {"176 7 50 255 255 @480 k2", "176 7 50 255 255 @2400 k1", "176 7 60 255 255 @1915 k2",
               "176 7 60 255 255 @3835 k1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ToX);
        lanePreset(7, 1);
        song.MarkedList.UnmarkAll();
        lane.MarkRange(0, 3840, b->CtrlList);
        ASSERT_EQ(song.MarkedList.Count(), 2);
        lane.Refresh();
        ASSERT_TRUE(entry(0).HasTimeHandle);
        EXPECT_EQ(entry(0).TimeHandle, (plat::TPoint{270, 195}));
        stroke({{270, 195}, {(270 + c.ToX) / 2, 195}, {c.ToX, 195}});
        ASSERT_EQ(host.Calls, std::vector<std::string>{"shift"});
        EXPECT_EQ(texts(*host.Events), c.Edits);
    }
}

TEST_F(CtrlLane, TheTempoLaneShowsItsTemposWithHoldAreasAndEveryFourthBar)
{
    song.MasterTempo = 120;
    showTempo({{480, 200}, {960, 40}});
    // 120 before the first event (92 pixels), 200 at x 30 (154), 40 at
    // x 60 (31) held to the end.
    EXPECT_EQ(pixel(15, 190), hold);
    EXPECT_EQ(pixel(15, 103), hold);
    EXPECT_NE(pixel(15, 102), hold);
    EXPECT_EQ(pixel(30, 41), blue);
    EXPECT_EQ(pixel(30, 194), blue);
    EXPECT_EQ(pixel(45, 41), hold);
    EXPECT_EQ(pixel(100, 164), hold);
    EXPECT_NE(pixel(100, 163), hold);
    // Bar lines at bars 1 and 5 (x 0 and 480), none at bar 2 (x 120).
    const QColor shadow(0xA0, 0xA0, 0xA0);
    EXPECT_EQ(pixel(480, 50), shadow);
    EXPECT_EQ(pixel(0, 50), shadow);
    EXPECT_NE(pixel(120, 50), shadow);
}

TEST_F(CtrlLane, ATempoTimeDragKeepsEveryTempoInsideTheSong)
{
    showTempo({{480, 140}, {1920, 100}});
    // Selected in the order 1920, 480: the drag only stops the first.
    lane.MarkRange(1920, 1920, song.GlobalCtrlColl);
    lane.MarkRange(480, 480, song.GlobalCtrlColl);
    ASSERT_EQ(song.MarkedList.Count(), 2);
    lane.Refresh();
    ASSERT_TRUE(entry(0).HasTimeHandle);
    EXPECT_EQ(entry(0).TimeHandle, (plat::TPoint{120, 195}));
    // 75 pixels left: 1200 ticks.
    stroke({{120, 195}, {80, 195}, {45, 195}});
    ASSERT_EQ(tempo.Calls, std::vector<std::string>{"move"});
    ASSERT_EQ(tempo.Edits->Count(), 2);
    const TGlobalObj& first = *(*tempo.Edits)[0];
    const TGlobalObj& second = *(*tempo.Edits)[1];
    EXPECT_EQ(first.First, 1920);
    EXPECT_EQ(first.Third, 100);
    EXPECT_EQ(first.Second, 720);
    EXPECT_EQ(second.First, 480);
    EXPECT_EQ(second.Third, 140);
    EXPECT_EQ(second.Second, 0) << "no tempo before the song's start";
    EXPECT_EQ(entry(1).Tick, 0);
}

TEST_F(CtrlLane, ATempoValueDragKeepsThirtyToTwoHundredForty)
{
    showTempo({{480, 200}, {960, 40}});
    lane.MarkRange(0, 960, song.GlobalCtrlColl);
    lane.Refresh();
    ASSERT_TRUE(entry(0).HasValueHandle);
    // 200 at 185 / 240 a unit: 154 pixels, the handle at y 41; dragged to
    // y 10 it asks round(190 / (185 / 240)) = 246, a factor of 1.23.
    EXPECT_EQ(entry(0).ValueHandle, (plat::TPoint{30, 41}));
    stroke({{30, 41}, {30, 20}, {30, 10}});
    ASSERT_EQ(tempo.Calls, std::vector<std::string>{"values"});
    ASSERT_EQ(tempo.Edits->Count(), 2);
    EXPECT_EQ((*tempo.Edits)[0]->Second, 240);
    EXPECT_EQ((*tempo.Edits)[1]->Second, 49);
    EXPECT_EQ((*tempo.Edits)[1]->Third, 40);
}

TEST_F(CtrlLane, AReleaseBeyondThePartSwitchesToThePartThere)
{
    lanePreset(7, 1);
    stroke({{100, 100}, {110, 100}, {120, 100}});
    EXPECT_EQ(host.Calls, (std::vector<std::string>{"SelectionCleared", "ShowTrackPart 2"}));
    EXPECT_EQ(host.Switched, a);
    // Inside the part nothing switches.
    host.Calls.clear();
    stroke({{300, 100}, {310, 100}});
    EXPECT_EQ(host.Calls, (std::vector<std::string>{"SelectionCleared", "controllers"}));
}

} // namespace test_ctrl_lane
} // namespace
