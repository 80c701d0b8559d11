// One A4 page on a 96-dpi screen holding every spanning symbol, bar symbol
// and text a bar shows: hairpins, trill lines and waves, vibrato, bends,
// slides, voltas, repeats, a one-bar repeat, segno and coda, navigation
// signs, a multi-bar rest, slash beats, lyrics joined by hyphens, two
// verses, chord names with a grip, and below them the same song in the band
// view with its framed and bracketed navigation texts. The page is written
// under the build folder ("glyph_sheets/score_page_96dpi.png"). Each item
// is then switched off in turn (made inert, its track's switch off or its
// hyphen dropped) on the same layout: the pixels that change are its own
// and lie in its bars.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Zor_Lib/zor_SVG.h"
#include "layout/layout_math.h"
#include "layout/u_BarInfoColl.h"
#include "layout/u_PageLine.h"
#include "layout/u_PrintSection.h"
#include "layout/u_PrintTrack.h"
#include "layout/u_ScoreData.h"
#include "model/u_GraficCharCounter.h"
#include "model/u_GraficCollection.h"
#include "model/u_Part.h"
#include "model/u_StrCounter.h"
#include "model/u_StrCounterColl.h"
#include "layout/u_LineWidths.h"
#include "layout/u_NoteFont.h"
#include "score_view_fixture.h"
#include "render/u_ScorePages.h"

// The platform's headers after the model's (the toolkit defines "slots").
#include "platform/plat_Bitmap.h"
#include "tests/support/canvas_probe.h"

namespace {
namespace test_score_page_render {

namespace {

using namespace viewtest;

constexpr double PageZoom = 96.0 / scoredraw::PrinterPixelsPerInch;
constexpr int Bars = 12;
// A code in the bar-symbol range that draws nothing of its own.
constexpr std::uint8_t Inert = 137;
// Room over and under a system that its marks may take (layout units): the
// band view places a symbol from the top of its staff's room, not from the
// top staff line.
constexpr int Margin = 250;

// The views an item shows in.
constexpr int PageView = 1, BandView = 2, BothViews = 3;

struct Region {
    int Views;
    int First, Last; // printed bars
    int Left = 0, Right = 0; // layout units the ink may reach past them
};

class ScorePageRender : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetNoteFontSettings();
        ResetLineWidths();
        // The lower staff first: the layout takes the tracks there are.
        TPart& slashes = song.part(3, 1, Bars);
        for (int b = 1; b <= Bars; ++b)
            song.quarters(slashes, b, 4, 60);
        TPart& melody = barsOfQuarters(song, Bars, 72);
        ASSERT_EQ(song.layout().PrintTracks().Count(), 2);
        ASSERT_EQ(song.layout().PrintTracks()[0]->TrackNr, 2);
        for (auto& pt : song.layout().PrintTracks())
            pt->Lyrics = pt->Chords = pt->Strophen = pt->GitCH = pt->Volten = true;
        // Room over the melody's staff for chord names, voltas and lines,
        // under it for lyrics and verses.
        TPrintTrackObject& top = *song.layout().PrintTracks()[0];
        top.DistTop = top.yFirst = 220;
        top.DistBottom = top.yNext = 300;
        top.DistChord = top.yChord = 90;
        // Slash notation on the lower staff.
        song.layout().PrintTracks()[1]->ShowNoteSymb = 2;
        song.layout().PrintTracks()[1]->Lyrics = song.layout().PrintTracks()[1]->Strophen = false;
        song.layout().PrintTracks()[1]->Chords = false;

        const std::pair<int, const char*> words[] = {{0, "Hal_"}, {192, "le_"}, {384, "lu_"}, {576, "ja"}};
        for (const auto& [tick, text] : words)
            syllables.push_back(song.s.KaraokeList.AddText(tick, 0, 0, text));
        for (int verse = 1; verse <= 2; ++verse) {
            melody.LyricsList.AddText(0, verse, 0, "Sing_@" + std::to_string(verse));
            melody.LyricsList.AddText(96, verse, 0, "en@" + std::to_string(verse));
        }
        song.s.ChordList.AddText(0, 0, 0, "Am7@#\x01\x02\x01\xc3\xa7\x03\x01\xc3\xa5");
        song.s.ChordList.AddText(384, 0, 0, "G7");

        // Spanning symbols.
        sym("crescendo", {BothViews, 1, 1}, {{1, 0, -40, 300, 161}});
        sym("decrescendo", {BothViews, 3, 3}, {{3, 0, -40, 300, 162}});
        sym("trill with its wave", {BothViews, 2, 2}, {{2, 96, -90, 250, 188}});
        sym("octave line", {BothViews, 3, 3}, {{3, 96, -170, 200, 186}});
        sym("vibrato", {BothViews, 4, 4}, {{4, 0, -100, 250, 197}, {4, 192, -100, 0, 196, 80}});
        sym("bends", {BothViews, 5, 6},
            {{5, 0, 140, 40, 200}, {5, 72, 140, 40, 202}, {5, 144, 140, 40, 203}, {5, 216, 140, 40, 205},
             {6, 0, 140, 40, 206}, {6, 96, 140, 40, 208}, {6, 192, 140, 40, 209}});
        sym("slide with SL", {BothViews, 6, 6}, {{6, 288, 200, 80, 198, -40}});
        // Bar symbols.
        sym("voltas", {BothViews, 2, 3}, {{2, 0, 0, 0, 132}, {3, 0, 0, 0, 133}});
        sym("repeat bar lines", {BothViews, 2, 2, 25, 12}, {{2, 0, 0, 0, 126}, {2, 380, 0, 0, 127}});
        sym("one-bar repeat", {BothViews, 4, 4}, {{4, 0, 60, 0, 113}});
        sym("segno", {BothViews, 5, 5, 40, 0}, {{5, 0, 0, 0, 100}});
        sym("coda", {BothViews, 10, 10, 40, 0}, {{10, 0, 0, 0, 101}});
        sym("multi-bar rest", {BothViews, 7, 7}, {{7, 0, 60, 0, 110}, {8, 0, 60, 0, 111}, {9, 0, 60, 0, 111}});
        sym("final bar line", {BothViews, 12, 12, 0, 12}, {{12, 380, 0, 0, 131}});
        // Navigation texts: the page view draws no intro mark and shows
        // "al Coda" as the sign of the symbol face, the band view frames
        // the one and brackets the other.
        sym("Intro", {BandView, 1, 1, 80, 0}, {{1, 0, 16, 0, 128}});
        sym("al Coda", {BothViews, 11, 11}, {{11, 10, 16, 0, 106}});
    }
    void TearDown() override
    {
        ResetNoteFontSettings();
        ResetLineWidths();
    }

    struct Placed {
        int Bar;
        std::int32_t Tick, Y, Length;
        std::uint8_t Code;
        std::int32_t Val = 0;
    };
    struct Item {
        std::string What;
        Region Where;
        std::function<void(bool)> Show;
    };
    void sym(const char* what, Region where, std::initializer_list<Placed> placed)
    {
        std::vector<std::pair<TGraficCharCounter*, std::uint8_t>> made;
        for (const Placed& p : placed) {
            TGraficCharCounter* s = song.layout().GlobalGrafics.InsertSymbol(song.bar(p.Bar) + p.Tick, p.Y, p.Length,
                                                                             p.Code, p.Val, 10, 0, 0, nullptr);
            made.emplace_back(s, p.Code);
        }
        items.push_back({what, where, [made](bool on) {
                             for (const auto& [s, code] : made)
                                 s->Char = on ? code : Inert;
                         }});
    }
    void flag(const char* what, Region where, bool TPrintTrackObject::*field)
    {
        TPrintTrackObject* t = song.layout().PrintTracks()[0];
        items.push_back({what, where, [t, field](bool on) { t->*field = on; }});
    }

    void layOut()
    {
        page = std::make_unique<scoredraw::TScorePages>(song.s, 96, PageZoom);
        band = std::make_unique<scoredraw::TScorePages>(song.s, 96, PageZoom, svk::Band);
        ASSERT_EQ(page->PageCount, 1);
        // The band view's systems under the page view's, all on one sheet.
        const TPrintSectionData& section = *band->Layout()->PrintSection;
        int y = page->Places.back().second + 2000;
        for (int i = 0; i < band->SystemCount(); ++i) {
            band->Places[i] = {0, y};
            std::int32_t staffs = 0;
            for (const auto& staff : band->System(i).Staffs)
                staffs += staff->Height;
            y += static_cast<int>(staffs * section.NotSize) + section.yToNextSys;
        }
        height = static_cast<int>(y * PageZoom);
    }
    plat::Bitmap draw()
    {
        plat::Bitmap b(static_cast<int>(scoredraw::A4Width * PageZoom) + 1, height);
        TBitmap_Canvas c(b);
        page->DrawPage(c, 0);
        band->DrawPage(c, 0);
        return b;
    }
    // The device boxes of the region's bars: each bar's span from its
    // system's top to the next system's top.
    std::vector<plat::TRect> boxes(const Region& r) const
    {
        std::vector<plat::TRect> out;
        for (const scoredraw::TScorePages* pages : {page.get(), band.get()}) {
            if (!(r.Views & (pages == page.get() ? PageView : BandView)))
                continue;
            const double scale = pages->View().Scale;
            const int x = layoutmath::truncReal(pages->Layout()->LM * PageZoom);
            for (int i = 0; i < pages->SystemCount(); ++i) {
                // Staff heights and distances are layout units, drawn at the
                // view's scale; the systems' places are page units.
                const TPageLineObject& system = pages->System(i);
                const int top = static_cast<int>(pages->Places[i].second * PageZoom);
                std::int32_t height = 0;
                for (const auto& staff : system.Staffs)
                    height += staff->Height;
                const int bottom = i + 1 < pages->SystemCount()
                                       ? static_cast<int>(pages->Places[i + 1].second * PageZoom)
                                       : top + layoutmath::truncReal((height + Margin) * scale);
                const TBarInfoColl& bars = *system.Bars;
                for (int k = 0; k < bars.Count(); ++k) {
                    const TBarInfoObject& b = *bars[k];
                    if (b.PrintedNr < r.First || b.PrintedNr > r.Last || (b.Fold > 1 && b.TotalWidth == 0))
                        continue;
                    const int left = b.PrintedNr == r.First ? r.Left : 0;
                    const int right = b.PrintedNr == r.Last ? r.Right : 0;
                    out.push_back({x + layoutmath::truncReal((b.X - left) * scale) - 2,
                                   top - layoutmath::truncReal(Margin * scale),
                                   x + layoutmath::truncReal((b.X + b.TotalWidth + right) * scale) + 2, bottom});
                }
            }
        }
        return out;
    }

    Song song;
    std::vector<TStrCounter*> syllables;
    std::vector<Item> items;
    std::unique_ptr<scoredraw::TScorePages> page, band;
    int height = 0;
};

TEST_F(ScorePageRender, EveryItemOfTheTestPageInkedInItsBars)
{
    // Texts of the melody's staff.
    flag("lyrics", {BothViews, 1, 2}, &TPrintTrackObject::Lyrics);
    flag("verses", {PageView, 1, 1}, &TPrintTrackObject::Strophen);
    flag("chord names", {BothViews, 1, 2}, &TPrintTrackObject::Chords);
    flag("grip", {BothViews, 1, 1}, &TPrintTrackObject::GitCH);
    TPrintTrackObject* lower = song.layout().PrintTracks()[1];
    items.push_back({"slash beats", {BothViews, 1, Bars}, [lower](bool on) { lower->ShowNoteSymb = on ? 2 : 0; }});
    TStrCounter* hal = syllables[0];
    items.push_back({"hyphen after Hal", {BothViews, 1, 1}, [hal](bool on) { hal->Text = on ? "Hal_" : "Hal"; }});
    layOut();

    // The lower staff stands under the upper one.
    const TPageLineObject& first = page->System(0);
    ASSERT_EQ(first.StaffCount(), 2);
    EXPECT_EQ(first.Staffs[1]->Offset, first.Staffs[0]->Height);
    EXPECT_GT(first.Staffs[0]->Height, 0);

    const plat::Bitmap full = draw();
    const std::filesystem::path dir = std::filesystem::path(TESSIL_BINARY_DIR) / "glyph_sheets";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(full.SaveToFile((dir / "score_page_96dpi.png").string()));

    for (const Item& it : items) {
        it.Show(false);
        const plat::Bitmap off = draw();
        it.Show(true);
        const int all = differingPixels(full, off, {{0, 0, full.Width(), full.Height()}});
        EXPECT_GT(all, 0) << it.What << ": not on the page";
        const plat::TRect d = changedBox(full, off);
        EXPECT_EQ(differingPixels(full, off, boxes(it.Where)), all)
            << it.What << ": ink outside its bars; changed " << d.Left << "," << d.Top << " to " << d.Right << ","
            << d.Bottom;
    }
    // Switching everything back gives the same page.
    EXPECT_EQ(differingPixels(full, draw(), {{0, 0, full.Width(), full.Height()}}), 0);
}

} // namespace

} // namespace test_score_page_render
} // namespace
