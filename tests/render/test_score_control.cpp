// The window half of a notation view combined with its engine: the paper it
// paints, the screen canvas it lends the layout (texts measured with the
// program's fonts) and the page bounds at the zoom.

// Model headers before Qt's: their names must not meet Qt's keyword macros.
#include "tests/render/score_view_fixture.h"

#include <QImage>

#include "render/u_ScoreControl.h"

namespace {
namespace test_score_control {

using namespace viewtest;

namespace {

// A view as the editors combine the halves.
class CombinedView : public TScoreBase, public TScoreControl {
public:
    CombinedView()
        : TScoreControl(static_cast<TScoreBase&>(*this))
    {
    }
};

// The room of bar 2 with a karaoke text of that bar measured on the control.
std::int32_t roomWithKaraoke(const std::string& text)
{
    Song song;
    TScoreData& l = twoBarsOfQuarters(song);
    l.PrintTracks()[0]->Lyrics = true;
    if (!text.empty())
        song.s.KaraokeList.AddText(song.bar(2), 0, 0, text);
    CombinedView v;
    v.resize(300, 200);
    v.BindSong(song.s, l, svk::Line, 0);
    v.PrepareLayout();
    TPageLineObject s(1, 0, std::make_unique<TBarInfoColl>(false), l.PrintTracks(), nullptr, 0, 0, 600, 1.0);
    v.FillPageLine(v.OutputCanvas(), 1, 2, s, nullptr, 0, false, false);
    return barRoom(*(*s.Bars)[1]);
}

} // namespace

TEST(ScoreControl, CombinedWithTheEngine)
{
    CombinedView v;
    v.resize(120, 80);
    v.show();
    const TScoreBase& engine = v;
    EXPECT_EQ(engine.GetViewName(), "NotionsWindow");
    EXPECT_EQ(&v.Engine(), &engine);
    EXPECT_EQ(v.OutputCanvas().GetKind(), 1);
    EXPECT_GT(v.FontPixelsPerInch(), 0);
    v.PageWidth = 4960;
    v.PageHeight = 7016;
    v.Zoom = 0.25;
    EXPECT_EQ(v.PageBounds(), (plat::TSize{1240, 1754}));
    const QImage img = v.grab().toImage();
    EXPECT_EQ(img.pixelColor(5, 5), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(115, 75), QColor(Qt::white));
    // A new size gives a new canvas to lay out on.
    v.resize(200, 90);
    EXPECT_EQ(v.OutputCanvas().GetKind(), 1);
}

TEST(ScoreControl, TextsAreMeasuredWithTheProgramsFonts)
{
    const std::int32_t none = roomWithKaraoke("");
    const std::int32_t narrow = roomWithKaraoke("il");
    const std::int32_t wide = roomWithKaraoke("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    EXPECT_GE(narrow, none);
    EXPECT_GT(wide, narrow + 200);
}

} // namespace test_score_control
} // namespace
