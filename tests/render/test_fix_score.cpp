// The fixed score strip under the offscreen platform: the scale at which
// notation appears, the inverted position cursor that moves without a
// repaint and comes back after one, scrolling by bars and refused scales.

// The song model before any Qt header: its lists use names Qt defines as
// macros.
#include "tests/render/score_view_fixture.h"
#include "model/u_GraficCollection.h"
#include "model/u_NotenAttribute.h"

#include <climits>

#include <QImage>
#include <QTest>

#include "layout/u_BarInfoColl.h"
#include "platform/plat_Bitmap.h"
#include "render/K_FixScore.h"

namespace {
namespace test_fix_score {

using namespace viewtest;

namespace {

// A strip that counts its repaints.
class CountingStrip : public TFixScoreEditor {
public:
    int Paints = 0;

protected:
    void Paint() override
    {
        ++Paints;
        TFixScoreEditor::Paint();
    }
};

constexpr int StripWidth = 400, StripHeight = 120;
constexpr std::int32_t BarTicks = 4 * 96;

// A song of 96 ticks per quarter with a part of quarters on track 2 over
// bars first .. first + bars - 1 (chords on beat 1, a key struck again
// where its last note ended).
struct StripSong {
    explicit StripSong(int first = 1, int bars = 16)
    {
        TPart& p = song.part(2, first, bars);
        for (int b = first; b < first + bars; ++b) {
            song.quarters(p, b, 4, 72);
            Song::note(p, song.bar(b), song.bar(b) + 90, 64);
        }
        part = &p;
    }
    Song song;
    TPart* part = nullptr;
};

// The strip shown at its size, bound to the part.
void bind(TFixScoreEditor& strip, StripSong& s, double ticksPerPixel)
{
    strip.resize(StripWidth, StripHeight);
    strip.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip));
    strip.SetPart(&s.song.s, 2, true, ticksPerPixel, s.part);
}

// The control's pixels after whatever repaint is due.
QImage painted(TFixScoreEditor& strip)
{
    strip.repaint();
    return strip.backingImage().convertToFormat(QImage::Format_RGB32);
}

bool dark(QRgb p) { return qGray(p) < 100; }

// Dark pixels of a row from x0 to x1 (exclusive).
int darkInRow(const QImage& img, int y, int x0, int x1)
{
    int n = 0;
    for (int x = x0; x < x1; ++x)
        n += dark(img.pixel(x, y)) ? 1 : 0;
    return n;
}

// Rows that are dark over most of the width: the staff lines.
int staffLineRows(const QImage& img)
{
    int rows = 0;
    for (int y = 0; y < img.height(); ++y)
        rows += darkInRow(img, y, 20, StripWidth - 20) > (StripWidth - 40) * 3 / 4 ? 1 : 0;
    return rows;
}

QRgb inverted(QRgb p) { return qRgb(255 - qRed(p), 255 - qGreen(p), 255 - qBlue(p)); }

QRgb bitmapPixel(const TFixScoreEditor& strip, int x, int y)
{
    const plat::TColor c = strip.Image().GetPixel(x, y);
    return qRgb(plat::GetRValue(c), plat::GetGValue(c), plat::GetBValue(c));
}

// Columns in which the two images differ.
std::vector<int> changedColumns(const QImage& a, const QImage& b)
{
    std::vector<int> cols;
    for (int x = 0; x < a.width(); ++x)
        for (int y = 0; y < a.height(); ++y)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                cols.push_back(x);
                break;
            }
    return cols;
}

} // namespace

TEST(FixScore, NotationOnlyFinerThanSixTicksPerPixel)
{
    StripSong s;
    TFixScoreEditor strip;
    bind(strip, s, 6.0);
    EXPECT_FALSE(strip.Drawable());
    ASSERT_NE(strip.System(), nullptr);
    EXPECT_EQ(strip.System()->BarCount(), 0);
    QImage img = painted(strip);
    // The diagonal from the top-left to the bottom-right corner, no staff.
    const int y = StripHeight / 2, x = y * StripWidth / StripHeight;
    EXPECT_GT(darkInRow(img, y, x - 3, x + 4), 0);
    EXPECT_EQ(darkInRow(img, y, 20, x - 10) + darkInRow(img, y, x + 10, StripWidth - 20), 0);
    EXPECT_EQ(staffLineRows(img), 0);

    strip.SetZoom(true, 5.0);
    EXPECT_TRUE(strip.Drawable());
    EXPECT_GT(strip.System()->BarCount(), 0);
    img = painted(strip);
    EXPECT_EQ(staffLineRows(img), 5);
    // Bars line up with the time axis: a bar of 384 ticks is as wide as
    // 384 / 5 pixels of it.
    for (const auto& bar : *strip.System()->Bars)
        EXPECT_NEAR(bar->TotalWidth * strip.Zoom, BarTicks / 5.0, 1.0) << bar->StartTick;
}

TEST(FixScore, CursorMovesByInvertingTwoLines)
{
    StripSong s;
    CountingStrip strip;
    bind(strip, s, 5.0);
    const QImage before = painted(strip);
    // The cursor at tick 0 stands at pixel 1 over the copied bitmap.
    EXPECT_EQ(strip.CursorPixel(), 1);
    for (int y = 0; y < StripHeight; y += 7)
        EXPECT_EQ(before.pixel(1, y), inverted(bitmapPixel(strip, 1, y))) << y;
    const int paints = strip.Paints;

    strip.ShowPositionCursor(480);
    QCoreApplication::processEvents();
    const QImage moved = strip.backingImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(strip.Paints, paints);
    EXPECT_EQ(strip.CursorPixel(), 97);
    EXPECT_EQ(changedColumns(before, moved), (std::vector<int>{1, 97}));
    for (int y = 0; y < StripHeight; y += 7) {
        EXPECT_EQ(moved.pixel(1, y), bitmapPixel(strip, 1, y)) << y;
        EXPECT_EQ(moved.pixel(97, y), inverted(bitmapPixel(strip, 97, y))) << y;
    }

    // The same tick, and another tick on the same pixel, change nothing.
    for (const std::int32_t tick : {480, 483}) {
        strip.ShowPositionCursor(tick);
        QCoreApplication::processEvents();
        EXPECT_TRUE(changedColumns(moved, strip.backingImage().convertToFormat(QImage::Format_RGB32)).empty())
            << tick;
    }
    EXPECT_EQ(strip.CursorTick(), 480);
    EXPECT_EQ(strip.Paints, paints);

    // A repaint copies the bitmap again and restores the cursor.
    strip.Invalidate();
    const QImage again = painted(strip);
    EXPECT_GT(strip.Paints, paints);
    EXPECT_TRUE(changedColumns(moved, again).empty());
}

TEST(FixScore, ScrollingLaysOutFromTheBar)
{
    // The part from bar 6 on: its white span starts (6 - 5) bars into the
    // strip once bar 5 is the first bar.
    StripSong s(6, 12);
    TFixScoreEditor strip;
    bind(strip, s, 5.0);
    strip.ScrollToBar(5, true);
    EXPECT_EQ(strip.FirstBar(), 5);
    EXPECT_EQ(strip.FirstTick(), s.song.bar(5));
    const int spanStart = BarTicks / 5; // round(384 / 5)
    const QImage img = painted(strip);
    const int y = StripHeight - 3;
    EXPECT_EQ(img.pixel(spanStart - 2, y), QColor(0xE0, 0xDE, 0xD8).rgb());
    EXPECT_EQ(img.pixel(spanStart + 2, y), qRgb(255, 255, 255));

    // 400 pixels of 5 ticks are 5.2 bars: the sixth, partly visible bar is
    // laid out too.
    EXPECT_EQ(strip.VisibleTicks(), 2000);
    EXPECT_EQ(strip.VisibleBarCount(), 6);
    ASSERT_NE(strip.System(), nullptr);
    EXPECT_EQ(strip.System()->BarCount(), 6);
    EXPECT_EQ((*strip.System()->Bars)[0]->StartTick, s.song.bar(5));
    EXPECT_EQ((*strip.System()->Bars)[5]->StartTick, s.song.bar(10));
}

TEST(FixScore, ScalesOfZeroOrBelowAreRefused)
{
    StripSong s;
    TFixScoreEditor strip;
    bind(strip, s, 4.0);
    const int bars = strip.System()->BarCount();
    for (const double bad : {0.0, -3.0}) {
        strip.SetZoom(true, bad);
        EXPECT_EQ(strip.TicksPerPixel(), 4.0);
        EXPECT_EQ(strip.VisibleTicks(), 1600);
        strip.SetPart(&s.song.s, 2, false, bad, s.part);
        EXPECT_EQ(strip.TicksPerPixel(), 4.0);
        EXPECT_EQ(strip.System()->BarCount(), bars);
    }
    painted(strip);
}

TEST(FixScore, NewBoundsStartAgainAtTheFirstBar)
{
    StripSong s;
    TFixScoreEditor strip;
    bind(strip, s, 5.0);
    strip.ScrollToBar(3, true);
    strip.SetBoundsAndRedraw(0, 0, 300, 90);
    EXPECT_EQ(strip.Image().Width(), 300);
    EXPECT_EQ(strip.Image().Height(), 90);
    EXPECT_EQ(strip.FirstBar(), 1);
    EXPECT_EQ(strip.FirstTick(), 0);
    EXPECT_EQ(strip.VisibleTicks(), 1500);
    EXPECT_EQ(strip.System()->BarCount(), 4);
    // The layout is kept and emptied: one system on its one page.
    EXPECT_EQ(strip.GetScoreData()->CurrentPage->Lines.Count(), 1);
    EXPECT_EQ(strip.GetScoreData()->PrintTracks().Count(), 1);
}

TEST(FixScore, NothingBoundStoresOnly)
{
    TFixScoreEditor strip;
    strip.resize(StripWidth, StripHeight);
    strip.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip));
    strip.SetZoom(true, 3.0);
    EXPECT_EQ(strip.TicksPerPixel(), 3.0);
    EXPECT_EQ(strip.VisibleTicks(), 1200);
    strip.ScrollToBar(4, true);
    EXPECT_EQ(strip.FirstBar(), 1);
    strip.Relayout();
    EXPECT_EQ(strip.System(), nullptr);
    strip.SetPart(nullptr, 2, true, 5.0, nullptr);
    EXPECT_EQ(strip.System(), nullptr);
    const QImage img = painted(strip);
    EXPECT_EQ(img.pixel(200, 60), QColor(0xE0, 0xDE, 0xD8).rgb());
}

TEST(FixScore, VisibleBarsEndWithAPartlyVisibleBar)
{
    struct Case {
        double TicksPerPixel;
        int Width;
        std::int32_t FirstBar;
        std::int32_t Bars;
    };
    // Bars of 384 ticks: a span that ends on a bar line shows no part of
    // the next bar; a tick more shows it.
    const Case cases[] = {
        {4.0, 384, 1, 4}, {4.0, 385, 1, 5}, {4.0, 400, 1, 5}, {4.0, 470, 1, 5},
        {4.0, 480, 1, 5}, {4.0, 481, 1, 6}, {5.0, 400, 3, 6}, {3.0, 128, 2, 1},
    };
    StripSong s;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Width) + " pixels of " + std::to_string(c.TicksPerPixel) + " from bar " +
                     std::to_string(c.FirstBar));
        TFixScoreEditor strip;
        strip.resize(c.Width, StripHeight);
        strip.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip));
        strip.SetPart(&s.song.s, 2, true, c.TicksPerPixel, s.part);
        strip.ScrollToBar(c.FirstBar, true);
        EXPECT_EQ(strip.VisibleTicks(), static_cast<std::int32_t>(std::lround(c.Width * c.TicksPerPixel)));
        EXPECT_EQ(strip.VisibleBarCount(), c.Bars);
        ASSERT_NE(strip.System(), nullptr);
        ASSERT_EQ(strip.System()->BarCount(), c.Bars);
        EXPECT_EQ((*strip.System()->Bars)[0]->StartTick, s.song.bar(c.FirstBar));
    }
}

TEST(FixScore, TwoStripsKeepTheirOwnScale)
{
    // Two controller windows, each with its strip at its own scale: laying
    // one out never takes the other's bar widths.
    StripSong s;
    TFixScoreEditor five, four;
    bind(five, s, 5.0);
    bind(four, s, 4.0);
    five.ScrollToBar(3, true);
    ASSERT_GT(five.System()->BarCount(), 0);
    for (const auto& bar : *five.System()->Bars)
        EXPECT_NEAR(bar->TotalWidth * five.Zoom, BarTicks / 5.0, 1.0) << bar->StartTick;
    four.Relayout();
    for (const auto& bar : *four.System()->Bars)
        EXPECT_NEAR(bar->TotalWidth * four.Zoom, BarTicks / 4.0, 1.0) << bar->StartTick;
}

// A part whose symbols hold field values at the ends of their 32-bit range
// (every symbol code) still paints its staff: drawing never raises out of
// the paint event.
TEST(FixScore, SymbolsWithExtremeValuesStillPaint)
{
    StripSong s(1, 4);
    TAttributeList barSettings;
    barSettings.Add(std::make_unique<TBarInfoAttribut>());
    for (int code = 0; code < 256; ++code)
        for (const std::int32_t v : {INT32_MIN, INT32_MAX})
            s.part->GraficList.InsertSymbol(BarTicks + code, v, v, static_cast<std::uint8_t>(code), v, 0, v, v,
                                            &barSettings);
    TFixScoreEditor strip;
    bind(strip, s, 2.0);
    ASSERT_TRUE(strip.Drawable());
    const QImage img = painted(strip);
    EXPECT_EQ(staffLineRows(img), 5);
}

// The strip laid out, then a note of its fifth bar lengthened into the
// sixth and the strip scrolled there: the sixth bar shows the note tied in,
// as a strip bound afresh to the edited song does, not what the fifth bar
// tied over before the edit.
TEST(FixScore, ScrollingAfterAnEditShowsTheEdit)
{
    StripSong s(1, 12);
    // The fifth bar's last quarter is a C alone.
    const std::int32_t on = s.song.bar(5) + 288;
    s.part->NoteList.DeleteNoteAt(on - s.part->StartTick, 72);
    Song::note(*s.part, on, on + 80, 60);
    TFixScoreEditor strip;
    bind(strip, s, 5.0);
    ASSERT_GE(strip.System()->BarCount(), 6);

    s.part->NoteList.DeleteNoteAt(on - s.part->StartTick, 60);
    Song::note(*s.part, on, s.song.bar(6) + 90, 60);
    strip.ScrollToBar(6, true);
    ASSERT_GT(strip.System()->BarCount(), 0);
    const TBarNoteObject& first = *strip.System()->Staffs[0]->Layer(1).Notes[0];
    bool tiedIn = false;
    for (const auto& it : first)
        tiedIn = tiedIn || (it->isNote() && it->Key == 60 && it->Tick == s.song.bar(6) && (it->Flags & nif::BeforeBar));
    EXPECT_TRUE(tiedIn) << dumpItems(first);

    TFixScoreEditor fresh;
    bind(fresh, s, 5.0);
    fresh.ScrollToBar(6, true);
    ASSERT_EQ(fresh.System()->BarCount(), strip.System()->BarCount());
    for (int b = 0; b < strip.System()->BarCount(); ++b)
        EXPECT_EQ(dumpItems(*strip.System()->Staffs[0]->Layer(1).Notes[b]),
                  dumpItems(*fresh.System()->Staffs[0]->Layer(1).Notes[b]))
            << "bar " << b;
}

} // namespace test_fix_score
} // namespace
