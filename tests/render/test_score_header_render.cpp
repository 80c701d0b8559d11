// The line header of a piano staff rendered with the music fonts at the
// page view on a 96-dpi screen (scale 0.32) and on a 600-dpi page (scale
// 2): written as a glyph sheet under the build folder ("glyph_sheets/"),
// and probed: the brace spans both staves, the G and F clefs stand on
// their lines, the time signature's numbers sit in the upper and lower half
// of each staff.

#include <filesystem>

// The song model before any Qt header: its lists use names Qt defines as
// macros.
#include "tests/render/score_view_fixture.h"

#include "layout/layout_math.h"
#include "platform/plat_Bitmap.h"
#include "platform/plat_PainterCanvas.h"
#include "layout/u_LineWidths.h"
#include "layout/u_NoteFont.h"
#include "tests/render/glyph_outputs.h"
#include "tests/support/canvas_probe.h"

namespace {
namespace test_score_header_render {

using namespace viewtest;

namespace {

using glyphtest::kOutputs;
using glyphtest::Output;

// A piano staff (kind 1) of a two-bar song bound to a page view at the
// output's scale; its lower staff 150 units below the upper one.
struct PianoHeader {
    explicit PianoHeader(const Output& o)
    {
        ResetNoteFontSettings();
        InitNoteFontMetrics(43, 115, o.ppi, o.z);
        ResetLineWidths();
        TPart& p = song.part(2, 1, 2, 1);
        Song::note(p, 0, 90, 67);
        TScoreData& l = song.layout();
        l.Fields.SetSingleRange(0, 2);
        l.PrintTracks()[0]->KeyType = 1;
        view = std::make_unique<View>(song, svk::Page);
        view->view.Scale = o.z;
        system = &view->system();
        system->Staffs[0]->SecondDist = 150;
        args.X = static_cast<int>(40 * o.z);
        args.Y = static_cast<int>(150 * o.z);
        args.Staff = system->Staffs[0];
        args.MeterCode = 0x0403;
    }
    ~PianoHeader() { ResetNoteFontSettings(); }

    // The ink of the header on a white bitmap of the output.
    plat::TRect ink(const Output& o, const TScoreBase::TLineHeader& a)
    {
        plat::Bitmap b(static_cast<int>(400 * o.z), static_cast<int>(500 * o.z));
        {
            plat::PainterCanvas pc(&b.Image(), o.ppi, true);
            TPrinter_Canvas c(pc);
            view->view.DrawLineHeader(c, a);
        }
        return inkBox(b, plat::clWhite);
    }

    Song song;
    std::unique_ptr<View> view;
    TPageLineObject* system = nullptr;
    TScoreBase::TLineHeader args;
};

class HeaderRender : public ::testing::TestWithParam<Output> {};

} // namespace

TEST_P(HeaderRender, BraceClefsAndMetersOfAPianoStaff)
{
    const Output& o = GetParam();
    PianoHeader h(o);
    const double z = o.z;
    const double top = h.args.Y, lower = top + 150 * z;

    // The brace alone: from the upper staff's top line to the lower staff's
    // bottom line, left of the clefs.
    TScoreBase::TLineHeader a = h.args;
    a.DrawClef = a.DrawKey = a.DrawMeter = false;
    const plat::TRect brace = h.ink(o, a);
    EXPECT_NEAR(brace.Top, top, o.tol + z);
    EXPECT_NEAR(brace.Bottom, lower + 80 * z, o.tol + z);
    EXPECT_LE(brace.Right, h.args.X + o.tol);

    // The clefs alone: the G clef reaches 4.392 staff spaces above its G
    // line (60 units below the top line), the F clef 2.54 spaces below its
    // F line (20 units below the lower staff's top line).
    a = h.args;
    a.DrawBrace = a.DrawKey = a.DrawMeter = false;
    const plat::TRect clefs = h.ink(o, a);
    EXPECT_NEAR(clefs.Top, top + 60 * z - 4.392 * 20 * z, o.tol + z);
    EXPECT_NEAR(clefs.Bottom, lower + 20 * z + 2.54 * 20 * z, o.tol + 2 * z);

    // The meter alone: the "3" of the upper staff fills its upper half, the
    // "4" of the lower staff its lower half (one unit low).
    a = h.args;
    a.DrawBrace = a.DrawClef = a.DrawKey = false;
    const plat::TRect meter = h.ink(o, a);
    EXPECT_NEAR(meter.Top, top, o.tol + z);
    EXPECT_NEAR(meter.Bottom, lower + 81 * z, o.tol + z);

    // The whole header on a grand staff, for the eye.
    plat::Bitmap b(static_cast<int>(400 * z), static_cast<int>(500 * z));
    {
        plat::PainterCanvas pc(&b.Image(), o.ppi, true);
        TPrinter_Canvas c(pc);
        for (double staffTop : {top, lower})
            for (int i = 0; i < 5; ++i) {
                const int ly = layoutmath::roundReal(staffTop + 20 * i * z);
                c.DrawLineWidth(h.args.X, ly, static_cast<int>(380 * z), ly, plat::clBlack,
                                std::max(1, layoutmath::roundReal(1.5 * z)));
            }
        TScoreBase::TLineHeader all = h.args;
        all.SystemBar = true;
        all.SystemTop = static_cast<int>(top);
        all.SystemBottom = static_cast<int>(lower + 80 * z);
        h.view->view.DrawLineHeader(c, all);
    }
    const std::filesystem::path dir = std::filesystem::path(TESSIL_BINARY_DIR) / "glyph_sheets";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(b.SaveToFile((dir / (std::string("line_header_") + o.name + ".png")).string()));
}

INSTANTIATE_TEST_SUITE_P(Outputs, HeaderRender, ::testing::ValuesIn(kOutputs),
                         [](const ::testing::TestParamInfo<Output>& i) { return std::string(i.param.name); });

} // namespace test_score_header_render
} // namespace
