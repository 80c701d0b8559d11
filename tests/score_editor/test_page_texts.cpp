// The page view's page texts and staff headings: the indents measured from
// the print tracks' titles, group brackets and braces; the title block,
// credit lines, running header and footer with their placeholder codes as
// the operations a page draws and as a rendered page.

// The song model before any Qt header: its lists use names Qt defines as
// macros.
#include "tests/render/score_view_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <QImage>
#include <QTest>

#include "Zor_Lib/zor_SVG.h"
#include "layout/u_Page.h"
#include "layout/u_PageLine.h"
#include "layout/u_PrintSection.h"
#include "layout/u_PrintTrack.h"
#include "layout/u_ScoreData.h"
#include "platform/plat_Bitmap.h"
#include "score_editor/K_ScoreEditor.h"
#include "tests/support/recorded_ops.h"
#include "tests/support/temp_folder.h"

namespace {
namespace test_page_texts {

struct PageTexts : ::testing::Test {
    void SetUp() override
    {
        viewtest::barsOfQuarters(song, 120, 60);
        song.layout().Fields.SetSingleRange(0, 120);
        // Equal margins: the mirrored sides do not move the texts.
        song.layout().LM = song.layout().RM = 300;
    }
    void open()
    {
        view = std::make_unique<TScoreEditor>(nullptr, 4960, 7016);
        view->resize(700, 900);
        view->SetSong(&song.s, 0, nullptr);
        view->FZoomTable = {0.1, 0.12, 0.14, 0.2, 0.3, 0.4, 0.5, 0.6, 0.8, 1.0, 1.2};
        view->ApplyLayout(1);
    }
    TPrintSectionData& section() { return *song.layout().PrintSection; }
    TPrintTrackObject& track(int i) { return *song.layout().PrintTracks()[i]; }

    viewtest::Song song;
    std::unique_ptr<TScoreEditor> view;
};

TEST_F(PageTexts, StaffHeadingsMakeRoomForTitlesBracketsAndBraces)
{
    section().TFirstPage = true;
    section().TNextPage = false;
    section().TAllways = false;
    section().xFirstS = 999;   // measured anew, never taken as stored
    struct Case {
        const char* Title;
        bool Joined;
        std::uint8_t Kind;
        bool Bracket, Brace;   // expected room
    };
    // Room at the layout's drawing scale.
    const double scale = section().NotSize;
    const auto units = [&](int n) { return static_cast<std::int32_t>(std::lround(scale * n)); };
    const std::int32_t gap = units(20);
    std::int32_t titled = 0;
    for (const Case& c : {Case{"Klavier", false, 0, false, false}, Case{"Klavier", true, 0, true, false},
                          Case{"Klavier", false, 1, false, true}, Case{"Klavier", true, 1, true, true},
                          Case{"", true, 1, false, false}}) {
        SCOPED_TRACE(std::string(c.Title) + (c.Joined ? " joined" : "") + " kind " + std::to_string(c.Kind));
        track(0).TrackTitle = c.Title;
        track(0).ShortTitle = "Kl.";
        track(0).ToNext = c.Joined;
        track(0).KeyType = c.Kind;
        open();
        if (titled == 0)
            titled = section().xFirstS;
        if (*c.Title == 0) {
            EXPECT_EQ(section().xFirstS, 0);
            EXPECT_EQ(section().xNextPageS, 0);
            EXPECT_EQ(song.layout().LineIndent, 0);
            continue;
        }
        EXPECT_GT(titled, gap);
        const std::int32_t room = (c.Bracket ? units(20) : 0) + (c.Brace ? units(25) : 0);
        EXPECT_EQ(section().xFirstS, titled + room);
        // No names on the following pages: only the group's room.
        EXPECT_EQ(section().xNextPageS, room);
        EXPECT_EQ(song.layout().LineIndent, (c.Bracket ? units(20) : 0) + (c.Brace ? units(28) : 0));
        const TPageObject& page = *song.layout().Pages[0];
        ASSERT_GE(page.Lines.Count(), 2);
        EXPECT_EQ(page.Lines[0]->Left, section().xFirstS + 300);
        EXPECT_EQ(page.Lines[1]->Left, song.layout().LineIndent + 300);
    }
}

// Page texts: titles and credits on page 1, the header on the others, a
// footer and a page text placed by their codes.
struct PlacedTexts : PageTexts {
    void SetUp() override
    {
        PageTexts::SetUp();
        TPrintSectionData& s = section();
        s.Ti1 = "Sonate";
        s.Ti2 = "in C";
        s.TitelAllign = 1;
        s.TeL1 = "Am7";
        s.TeL1ZorF = true;
        s.TeR1 = "Musik: Tessil";
        s.TiNext = "&ct&tSonate in C";
        s.Fooder = "&lb&fb&tVerlag Orv";
        s.PageNumOn = true;
        s.PageString = "&rb&tSeite";
        open();
        ASSERT_GE(view->PageCount(), 2);
    }
    // The (x, y) of the text's TextOut, (-1, -1) when the page does not
    // write it.
    static std::pair<int, int> placed(const TRecord_Canvas& rec, const std::string& text)
    {
        for (const std::string& l : opsStartingWith(rec, "TextOut ")) {
            if (l.size() < text.size() + 2 || l.compare(l.size() - text.size() - 2, std::string::npos,
                                                         "\"" + text + "\"") != 0)
                continue;
            int x = 0, y = 0;
            if (std::sscanf(l.c_str(), "TextOut %d %d", &x, &y) == 2)
                return {x, y};
        }
        return {-1, -1};
    }
};

TEST_F(PlacedTexts, APageWritesItsTextsWhereTheLayoutAndTheCodesPlaceThem)
{
    const TPrintSectionData& s = section();
    const TScoreData& l = song.layout();
    TRecord_Canvas first(1, 600), second(1, 600);
    view->PaintPageToCanvas(first, 0, {});
    view->PaintPageToCanvas(second, 1, {});
    // The title centred on the page, the subtitle below it.
    EXPECT_EQ(placed(first, "Sonate"), std::pair(4960 / 2, l.TM + s.SpaceTop));
    EXPECT_EQ(placed(first, "in C").second,
              l.TM + s.SpaceTop + 20 + static_cast<int>(std::lround(s.K.High * 1.4)));
    // The credits: right-aligned by their width, the left one in the chord
    // face.
    const int creditY = l.TM + s.FirstHH - s.SpaceBottom + 60;
    EXPECT_EQ(placed(first, "Am7"), std::pair(300, creditY));
    EXPECT_EQ(placed(first, "Musik: Tessil").second, creditY);
    EXPECT_LT(placed(first, "Musik: Tessil").first, 4960 - 300);
    EXPECT_FALSE(opsStartingWith(first, "SetFont \"Orv5a Chords\"").empty());
    // The header only on the following pages, centred between the margins.
    EXPECT_EQ(placed(first, "Sonate in C").first, -1);
    EXPECT_EQ(placed(second, "Sonate in C"), std::pair((300 + 4960 - 300) / 2, l.TM + s.K.High));
    EXPECT_EQ(placed(second, "Sonate").first, -1);
    // The footer bottom left on every page; the page text bottom right with
    // its number.
    const int bottom = 7016 - l.BM - s.K.High;
    EXPECT_EQ(placed(first, "Verlag Orv"), std::pair(300, bottom));
    EXPECT_EQ(placed(second, "Verlag Orv"), std::pair(300, bottom));
    EXPECT_EQ(placed(first, "Seite 1"), std::pair(4960 - 300, bottom));
    EXPECT_EQ(placed(second, "Seite 2"), std::pair(4960 - 300, bottom));
    // The plain page text is not written besides the placed one.
    EXPECT_EQ(placed(first, "&rb&tSeite 1").first, -1);
}

TEST_F(PlacedTexts, PlainTextsAndAPageNumberBaseKeepTheirPlaces)
{
    TPrintSectionData& s = section();
    const TScoreData& l = song.layout();
    s.TiNext = "Sonate in C";
    s.Fooder = "Verlag Orv";
    s.PageString = "Seite";
    TRecord_Canvas first(1, 600), second(1, 600);
    view->PaintPageToCanvas(first, 0, {});
    view->PaintPageToCanvas(second, 1, {});
    const int footY = 7016 - l.BM - 30;
    EXPECT_EQ(placed(second, "Sonate in C"), std::pair(300, l.TM));
    EXPECT_EQ(placed(first, "Verlag Orv"), std::pair(300, footY));
    // The plain footer only on odd pages, the number at the outer margin.
    EXPECT_EQ(placed(second, "Verlag Orv").first, -1);
    EXPECT_EQ(placed(first, "Seite 1").second, footY);
    EXPECT_EQ(placed(second, "Seite 2"), std::pair(300, footY));
    // A base of 5 counts from 5 and moves the alternating side: page 1
    // plus 5 is even, the number goes to the left margin.
    s.PageString = "&lrb&pn5";
    TRecord_Canvas based(1, 600), next(1, 600);
    view->PaintPageToCanvas(based, 0, {});
    view->PaintPageToCanvas(next, 1, {});
    EXPECT_EQ(placed(based, "5"), std::pair(300, 7016 - l.BM - s.K.High));
    EXPECT_EQ(placed(next, "6"), std::pair(4960 - 300, 7016 - l.BM - s.K.High));
}

// On a printer or PDF canvas the page positions move by the device's
// offset; on other canvases they stay. The screen's zoom, glyph size,
// dimming and current page come back afterwards.
TEST_F(PlacedTexts, DeviceCanvasesTakeTheOffsetAndTheScreenStaysAsItWas)
{
    const TPrintSectionData& s = section();
    const TScoreData& l = song.layout();
    view->SetDimMode(1, false);
    const double zoom = view->ViewZoom(), glyphs = view->Zoom;
    const int page = view->FPageNumber;
    struct Case {
        int Kind;
        int Dx, Dy;
    };
    for (const Case& c : {Case{3, 100, 40}, Case{0, 100, 40}, Case{2, 0, 0}, Case{1, 0, 0}}) {
        TRecord_Canvas rec(c.Kind, 600);
        view->PaintPageToCanvas(rec, 0, {1.0, 100, 40, 600});
        EXPECT_EQ(placed(rec, "Sonate"), std::pair(4960 / 2 - c.Dx, l.TM + s.SpaceTop - c.Dy)) << c.Kind;
    }
    EXPECT_EQ(view->ViewZoom(), zoom);
    EXPECT_EQ(view->Zoom, glyphs);
    EXPECT_EQ(view->DimMode(), 1);
    EXPECT_EQ(view->FPageNumber, page);
}

// The empty cover page on an outside canvas leaves it blank: neither the
// paper nor its frame is drawn there.
TEST_F(PlacedTexts, TheEmptyCoverPageLeavesTheCanvasBlank)
{
    section().FirstEmpty = true;
    open();
    const double zoom = 0.2;
    const int w = static_cast<int>(4960 * zoom), h = static_cast<int>(7016 * zoom);
    plat::Bitmap bitmap(w, h);
    bitmap.Image().fill(Qt::white);
    TBitmap_Canvas canvas(bitmap);
    view->PaintPageToCanvas(canvas, 0, {zoom, 0, 0, 96});
    const QImage image = bitmap.Image().convertToFormat(QImage::Format_RGB32);
    int marked = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            marked += image.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
    EXPECT_EQ(marked, 0);
}

TEST_F(PlacedTexts, TheRenderedPagesShowTitleCreditsHeaderAndFooter)
{
    const double zoom = 0.2;
    const int w = static_cast<int>(4960 * zoom), h = static_cast<int>(7016 * zoom);
    TempFolder tmp;
    std::vector<QImage> pages;
    for (int p = 0; p < 2; ++p) {
        plat::Bitmap bitmap(w, h);
        bitmap.Image().fill(Qt::white);
        TBitmap_Canvas canvas(bitmap);
        view->PaintPageToCanvas(canvas, p, {zoom, 0, 0, 96});
        const std::string file = tmp.dir() + "page" + std::to_string(p + 1) + ".png";
        ASSERT_TRUE(bitmap.SaveToFile(file));
        QImage image(QString::fromStdString(file));
        ASSERT_FALSE(image.isNull());
        pages.push_back(image.convertToFormat(QImage::Format_RGB32));
    }
    const TScoreData& l = song.layout();
    const TPrintSectionData& s = section();
    const auto dark = [&](const QImage& img, double left, double top, double right, double bottom) {
        int n = 0;
        for (int y = std::max(0, static_cast<int>(top * zoom)); y < std::min(h, static_cast<int>(bottom * zoom)); ++y)
            for (int x = std::max(0, static_cast<int>(left * zoom)); x < std::min(w, static_cast<int>(right * zoom));
                 ++x)
                n += qGray(img.pixel(x, y)) < 128 ? 1 : 0;
        return n;
    };
    const int titleY = l.TM + s.SpaceTop, creditY = l.TM + s.FirstHH - s.SpaceBottom + 60;
    const int bottom = 7016 - l.BM - s.K.High;
    // Title in the middle, credits at both margins, footer and page text.
    EXPECT_GT(dark(pages[0], 1800, titleY - s.MT.High, 3160, titleY + 10), 20);
    EXPECT_GT(dark(pages[0], 300, creditY - s.K.High * 2, 1500, creditY + 20), 5);
    EXPECT_GT(dark(pages[0], 3500, creditY - s.K.High, 4660, creditY + 20), 5);
    EXPECT_GT(dark(pages[0], 300, bottom - s.K.High, 1500, bottom + 20), 5);
    EXPECT_GT(dark(pages[0], 3800, bottom - s.K.High, 4660, bottom + 20), 5);
    // Page 2: the header, no title.
    EXPECT_GT(dark(pages[1], 1500, l.TM, 3460, l.TM + s.K.High + 20), 5);
    EXPECT_EQ(dark(pages[1], 1800, titleY - s.MT.High, 3160, l.TM - 1), 0);
    EXPECT_GT(dark(pages[1], 3800, bottom - s.K.High, 4660, bottom + 20), 5);
}

} // namespace test_page_texts
} // namespace
