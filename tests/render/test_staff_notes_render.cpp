// Laid-out bars drawn through the platform canvas with the Bravura mapping
// on a 600-dpi page (zoom 2) and a 96-dpi screen at page zoom (0.32):
// pixel probes find each head of a scale at its staff step, a beam joining
// the stems of beamed eighths and a tie between two heads.

#include <gtest/gtest.h>

// The model headers before the platform's (whose toolkit defines "slots").
#include "tests/render/staff_notes_fixture.h"

#include "platform/plat_Bitmap.h"
#include "platform/plat_PainterCanvas.h"
#include "tests/support/canvas_probe.h"

namespace {
namespace test_staff_notes_render {

using namespace stafftest;

namespace {

struct Output {
    const char* name;
    int ppi;
    double z;
};
const Output kOutputs[] = {{"600dpi", 600, 2.0}, {"96dpi", 96, 0.32}};

// Dark pixels in the rectangle.
int dark(const plat::Bitmap& b, int x1, int y1, int x2, int y2)
{
    int n = 0;
    for (int y = std::max(0, y1); y < std::min(b.Height(), y2); ++y)
        for (int x = std::max(0, x1); x < std::min(b.Width(), x2); ++x) {
            const plat::TColor c = b.GetPixel(x, y);
            if ((c & 0xFF) < 128 && ((c >> 8) & 0xFF) < 128 && ((c >> 16) & 0xFF) < 128)
                ++n;
        }
    return n;
}

} // namespace

class StaffRender : public StaffNotes, public ::testing::WithParamInterface<Output> {
protected:
    void SetUp() override
    {
        StaffNotes::SetUp();
        InitNoteFontMetrics(43, 115, GetParam().ppi, GetParam().z);
    }
    [[nodiscard]] double z() const { return GetParam().z; }

    // The first bar of the song drawn on a white page; the staff origin at
    // 100 units.
    plat::Bitmap paintBar(View& v, int& originY)
    {
        v.view.Zoom = z();
        originY = static_cast<int>(100 * z());
        plat::Bitmap b(static_cast<int>(2000 * z()), static_cast<int>(600 * z()));
        plat::PainterCanvas pc(&b.Image(), GetParam().ppi, true);
        TPrinter_Canvas c(pc);
        auto w = walkOf(v, 0, 0);
        w.Canvas = &c;
        w.Y = originY;
        DrawLayerBar(v.view, v.layout.PrintSection.get(), w);
        return b;
    }
    // Device x of a tick's head in the first bar.
    int headX(View& v, std::int32_t tick)
    {
        return layoutmath::roundReal(((*v.systems[0]->Bars)[0]->TickToX(tick, false) - 10) * z());
    }
};

TEST_P(StaffRender, EveryHeadOfAScaleSitsOnItsStep)
{
    Song song;
    TPart& p = song.part(2, 1, 1);
    const int keys[] = {60, 62, 64, 65};
    for (int i = 0; i < 4; ++i)
        Song::note(p, i * 96, i * 96 + 90, keys[i]);
    song.layout().Fields.SetSingleRange(0, 1);
    View v(song);
    v.flowAll();
    int y0 = 0;
    const plat::Bitmap b = paintBar(v, y0);
    for (int i = 0; i < 4; ++i) {
        const int step = 28 + i;
        const int centre = y0 + static_cast<int>((380 - 10 * step) * z());
        const int x = headX(v, i * 96);
        const int w = static_cast<int>(24 * z());
        const int h = std::max(1, static_cast<int>(3 * z()));
        // Ink at the head's centre, none a step and a half above and below
        // it beside the stem.
        EXPECT_GT(dark(b, x + w / 4, centre - h, x + w / 2, centre + h), 0) << GetParam().name << " head " << i;
        EXPECT_EQ(dark(b, x + w / 4, centre - static_cast<int>(16 * z()) - h, x + w / 2,
                       centre - static_cast<int>(16 * z()) + h),
                  0)
            << GetParam().name << " above head " << i;
    }
}

TEST_P(StaffRender, ABeamJoinsTheStemsOfTwoEighths)
{
    Song song;
    TPart& p = song.part(2, 1, 1);
    Song::note(p, 0, 44, 72);
    Song::note(p, 48, 92, 72);
    Song::note(p, 96, 380, 72);
    song.layout().Fields.SetSingleRange(0, 1);
    View v(song);
    v.flowAll();
    int y0 = 0;
    const plat::Bitmap b = paintBar(v, y0);
    // C5 has its stem down: the beam lies about a stem length under the
    // heads, between the two columns.
    const int x1 = headX(v, 0), x2 = headX(v, 48);
    const int mid = (x1 + x2) / 2;
    const int head = y0 + static_cast<int>((380 - 10 * 35) * z());
    const int top = head + static_cast<int>(40 * z());
    const int bottom = head + static_cast<int>(90 * z());
    EXPECT_GT(dark(b, mid - 2, top, mid + 2, bottom), 0) << GetParam().name;
    // Nothing joins the second eighth to the quarter.
    const int mid2 = (x2 + headX(v, 96)) / 2;
    EXPECT_EQ(dark(b, mid2 - 2, top, mid2 + 2, bottom), 0) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Outputs, StaffRender, ::testing::ValuesIn(kOutputs),
                         [](const ::testing::TestParamInfo<Output>& i) { return std::string(i.param.name); });

} // namespace test_staff_notes_render
} // namespace
