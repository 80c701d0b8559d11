// Bar symbols drawn by the page drawing into a 96-dpi screen bitmap at page
// zoom: each symbol changes pixels in its own bar and nowhere else. The song
// is laid out with the symbol in place (a repeat sign or a multi-bar rest
// changes its bar's layout); the page is drawn once as it is and once with
// the symbol turned into a code that draws nothing, and the pixels that
// differ are the symbol's own.

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "Zor_Lib/zor_SVG.h"
#include "layout/layout_math.h"
#include "layout/u_BarInfoColl.h"
#include "layout/u_MarkedObj.h"
#include "layout/u_PrintSection.h"
#include "layout/u_PrintTrack.h"
#include "layout/u_PageLine.h"
#include "layout/u_ScoreData.h"
#include "model/u_GraficCharCounter.h"
#include "model/u_GraficCollection.h"
#include "model/u_NotenAttribute.h"
#include "model/u_Part.h"
#include "layout/u_LineWidths.h"
#include "layout/u_NoteFont.h"
#include "score_view_fixture.h"
#include "render/u_ScorePages.h"

// The platform's headers after the model's (the toolkit defines "slots").
#include <QTemporaryDir>

#include "platform/plat_Bitmap.h"
#include "platform/plat_Documents.h"
#include "tests/support/canvas_probe.h"

namespace {
namespace test_score_barsymbols_render {

namespace {

using namespace viewtest;

// An A4 page on a 96-dpi screen.
constexpr double PageZoom = 96.0 / scoredraw::PrinterPixelsPerInch;
// A code in the bar-symbol range that draws nothing of its own.
constexpr std::uint8_t Inert = 137;

plat::Bitmap pageBitmap()
{
    return plat::Bitmap(static_cast<int>(scoredraw::A4Width * PageZoom) + 1,
                        static_cast<int>(scoredraw::A4Height * PageZoom) + 1);
}

class BarSymbolsRender : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetNoteFontSettings();
        ResetLineWidths();
        part = &barsOfQuarters(song, 4, 72);
    }
    void TearDown() override
    {
        ResetNoteFontSettings();
        ResetLineWidths();
    }
    TPrintTrackObject& track() { return *song.layout().PrintTracks()[0]; }
    // Every symbol code once, with the given field values, in the layout's,
    // the part's and the print track's symbol lists (emptied first).
    void insertEverySymbol(std::int32_t y, std::int32_t data, std::int32_t length, std::int32_t xDelta,
                           std::int32_t val2, TAttributeList& barSettings)
    {
        TPrintTrackObject& t = track();
        song.layout().GlobalGrafics.ClearAndFree();
        part->GraficList.ClearAndFree();
        t.TrackGraficList.ClearAndFree();
        for (int code = 0; code < 256; ++code) {
            const auto ch = static_cast<std::uint8_t>(code);
            const std::int32_t tick = song.bar(1 + code % 4) + (code * 7) % 384;
            song.layout().GlobalGrafics.InsertSymbol(tick, y, data, ch, length, 0, xDelta, val2, nullptr);
            part->GraficList.InsertSymbol(tick - part->StartTick, y, data, ch, length, 0, xDelta, val2, &barSettings);
            t.TrackGraficList.InsertSymbol(tick, y, data, ch, length, 0, xDelta, val2, nullptr);
        }
    }
    TGraficCharCounter* add(int bar, std::int32_t tickInBar, std::uint8_t code, std::int32_t y = 0)
    {
        return song.layout().GlobalGrafics.InsertSymbol(song.bar(bar) + tickInBar, y, 0, code, 0, 10, 0, 0,
                                                        nullptr);
    }

    // Lays the song out in the view kind and draws page 1 with the symbols
    // and with them made inert; keeps both bitmaps.
    void drawBoth(const std::vector<TGraficCharCounter*>& symbols, std::uint8_t viewKind = svk::Page)
    {
        pages = std::make_unique<scoredraw::TScorePages>(song.s, 96, PageZoom, viewKind);
        ASSERT_GT(pages->SystemCount(), 0);
        with = pageBitmap();
        {
            TBitmap_Canvas c(with);
            pages->DrawPage(c, 0);
        }
        staffTop = pages->View().BarContentState().StaffY;
        std::vector<std::uint8_t> codes;
        for (TGraficCharCounter* s : symbols) {
            codes.push_back(s->Char);
            s->Char = Inert;
        }
        without = pageBitmap();
        {
            TBitmap_Canvas c(without);
            pages->DrawPage(c, 0);
        }
        for (std::size_t i = 0; i < symbols.size(); ++i)
            symbols[i]->Char = codes[i];
    }
    // The device span of bars first .. last (1-based) of the first system
    // over the whole page height, two pixels of slack either side, widened
    // by the layout units given on the left and the right.
    plat::TRect bars(int first, int last, int left = 0, int right = 0) const
    {
        const TPageLineObject& s = pages->System(0);
        const double scale = pages->View().Scale;
        const int x = layoutmath::truncReal(pages->Layout()->LM * PageZoom);
        const TBarInfoObject& a = *(*s.Bars)[first - 1];
        const TBarInfoObject& b = *(*s.Bars)[last - 1];
        return {x + layoutmath::truncReal((a.X - left) * scale) - 2, 0,
                x + layoutmath::truncReal((b.X + b.TotalWidth + right) * scale) + 2, with.Height()};
    }
    [[nodiscard]] int changed(const plat::TRect& area = {0, 0, 1 << 20, 1 << 20}) const
    {
        return differingPixels(with, without, {area});
    }
    // Every changed pixel lies in the area, and there are some.
    void expectOnlyIn(const plat::TRect& area, const char* what) const
    {
        const int all = changed();
        EXPECT_GT(all, 0) << what << ": nothing drawn";
        EXPECT_EQ(changed(area), all) << what << ": drawn outside " << area.Left << ".." << area.Right
                                      << ", changed box " << changedBox(with, without).Left << ".."
                                      << changedBox(with, without).Right;
    }

    Song song;
    TPart* part = nullptr;
    std::unique_ptr<scoredraw::TScorePages> pages;
    plat::Bitmap with, without;
    int staffTop = 0;
};

TEST_F(BarSymbolsRender, ScreenPageBreaksItsSystemsAsThePrintedPage)
{
    TPart& p = song.part(3, 1, 16);
    for (int b = 1; b <= 16; ++b)
        song.quarters(p, b, 4, 67);
    song.layout().Fields.SetSingleRange(0, 16);
    scoredraw::TScorePages printed(song.s, scoredraw::PrinterPixelsPerInch, 1.0);
    scoredraw::TScorePages screen(song.s, 96, PageZoom);
    ASSERT_GT(printed.SystemCount(), 1);
    ASSERT_EQ(screen.SystemCount(), printed.SystemCount());
    for (int i = 0; i < printed.SystemCount(); ++i)
        EXPECT_EQ(screen.System(i).BarCount(), printed.System(i).BarCount()) << "system " << i;
    // The screen page's ink stays left of its right margin.
    plat::Bitmap b = pageBitmap();
    {
        TBitmap_Canvas c(b);
        screen.DrawPage(c, 0);
    }
    const plat::TRect ink = inkBox(b, plat::clWhite);
    ASSERT_LT(ink.Left, ink.Right);
    EXPECT_LE(ink.Right, static_cast<int>((scoredraw::A4Width - screen.Layout()->RM) * PageZoom) + 2);
}

TEST_F(BarSymbolsRender, EachSymbolInkStaysInItsOwnBar)
{
    struct Case {
        const char* What;
        int Bar;
        std::int32_t Tick;
        std::uint8_t Code;
        std::int32_t Y;
        // Layout units the ink may reach past the bar's start and end: a sign
        // at the bar start is centred on its bar line, the thick line of an
        // end symbol stands right of the closing line.
        int Left, Right;
    };
    const Case cases[] = {
        {"first-time volta", 2, 0, 132, 0, 0, 0},
        {"second-time volta", 3, 0, 133, 0, 0, 0},
        {"slash notation sign", 2, 0, 112, 40, 0, 0},
        {"one-bar repeat", 2, 0, 113, 40, 0, 0},
        {"segno at the bar start", 2, 0, 100, 0, 40, 0},
        {"coda at the bar start", 3, 0, 101, 0, 40, 0},
        {"closing repeat", 2, 380, 127, 0, 0, 12},
        {"final bar line", 4, 380, 131, 0, 0, 12},
    };
    for (const Case& c : cases) {
        song.layout().GlobalGrafics.ClearAndFree();
        track().Volten = true;
        TGraficCharCounter* s = add(c.Bar, c.Tick, c.Code, c.Y);
        drawBoth({s});
        expectOnlyIn(bars(c.Bar, c.Bar, c.Left, c.Right), c.What);
    }
}

TEST_F(BarSymbolsRender, VoltaIsDrawnAboveItsBarWhenTheTrackShowsVoltas)
{
    TGraficCharCounter* volta = add(2, 0, 132);
    track().Volten = false;
    drawBoth({volta});
    EXPECT_EQ(changed(), 0);
    track().Volten = true;
    drawBoth({volta});
    expectOnlyIn(bars(2, 2), "volta");
    // The bracket's line lies above the staff's top line.
    const plat::TRect box = changedBox(with, without);
    EXPECT_LT(box.Top, staffTop);
    EXPECT_GT(box.Top, 0);
}

TEST_F(BarSymbolsRender, TwoBarRepeatStandsAtTheEndOfItsBar)
{
    TGraficCharCounter* sign = add(2, 0, 114, 40);
    drawBoth({sign});
    const plat::TRect two = bars(2, 2);
    expectOnlyIn(two, "two-bar repeat");
    // At the closing bar line, nothing in the bar's left half.
    EXPECT_EQ(changed({two.Left, 0, (two.Left + two.Right) / 2, two.Bottom}), 0);
}

TEST_F(BarSymbolsRender, MultiBarRestSignAndCountInTheFoldedGroup)
{
    std::vector<TGraficCharCounter*> rest{add(2, 0, 110, 60), add(3, 0, 111, 60), add(4, 0, 111, 60)};
    drawBoth(rest);
    const TBarInfoColl& laid = *pages->System(0).Bars;
    ASSERT_EQ(laid[3]->Fold, 3);
    // The folded bars stand where the group's first bar stands.
    expectOnlyIn(bars(2, 2), "multi-bar rest");
    // Sign and count lie over the staff's middle: the count above the top
    // line, the sign across the staff.
    const plat::TRect box = changedBox(with, without);
    EXPECT_LT(box.Top, staffTop);
    EXPECT_GT(box.Bottom, staffTop + static_cast<int>(20 * pages->View().Scale));
}

TEST_F(BarSymbolsRender, SlashBeatsInEveryBarOfSlashNotation)
{
    track().ShowNoteSymb = 2;
    pages = std::make_unique<scoredraw::TScorePages>(song.s, 96, PageZoom);
    with = pageBitmap();
    {
        TBitmap_Canvas c(with);
        pages->DrawPage(c, 0);
    }
    // The same layout drawn without slash notation: only the slashes differ.
    track().ShowNoteSymb = 0;
    without = pageBitmap();
    {
        TBitmap_Canvas c(without);
        pages->DrawPage(c, 0);
    }
    const int bars4 = pages->System(0).BarCount();
    ASSERT_EQ(bars4, 4);
    int inBars = 0;
    for (int b = 1; b <= 4; ++b) {
        const int here = changed(bars(b, b));
        EXPECT_GT(here, 0) << "bar " << b;
        inBars += here;
    }
    EXPECT_EQ(inBars, changed());
}

TEST_F(BarSymbolsRender, BandViewNavigationTextsInTheirBars)
{
    struct Case {
        const char* What;
        int Bar;
        std::int32_t Tick;
        std::uint8_t Code;
        int Left, Right; // layout units past the bar's start and end
    };
    const Case cases[] = {
        {"al Coda", 2, 10, 106, 0, 0},
        {"Fine with its end bar", 3, 380, 131, 0, 12},
        {"Intro framed over the bar's opening line", 2, 0, 128, 80, 0},
    };
    for (const Case& c : cases) {
        song.layout().GlobalGrafics.ClearAndFree();
        TGraficCharCounter* s = add(c.Bar, c.Tick, c.Code, 16);
        drawBoth({s}, svk::Band);
        expectOnlyIn(bars(c.Bar, c.Bar, c.Left, c.Right), c.What);
    }
}

} // namespace

// Drawing never raises: every symbol code, with its height, data, length,
// x offset and second value at the ends of their 32-bit range, in the
// part's, the track's and the layout's symbol lists, drawn in the page and
// the band view on the recording and measuring surfaces, a screen bitmap,
// a metafile and a 600-dpi PDF page. The systems are laid out before the
// symbols are added, so what is tested is the drawing.
TEST_F(BarSymbolsRender, EverySymbolWithExtremeValuesDrawsOnEveryCanvas)
{
    struct Values {
        const char* What;
        std::int32_t Y, Data, Length, XDelta, Val2;
    };
    constexpr std::int32_t Lo = INT32_MIN, Hi = INT32_MAX;
    const Values values[] = {
        {"height max", Hi, 0, 0, 0, 0},     {"height min", Lo, 0, 0, 0, 0},
        {"data max", 0, Hi, 0, 0, 0},       {"data min", 0, Lo, 0, 0, 0},
        {"length max", 0, 0, Hi, 0, 0},     {"length min", 0, 0, Lo, 0, 0},
        {"x offset max", 0, 0, 0, Hi, 0},   {"x offset min", 0, 0, 0, Lo, 0},
        {"value 2 max", 0, 0, 0, 0, Hi},    {"value 2 min", 0, 0, 0, 0, Lo},
        {"all max", Hi, Hi, Hi, Hi, Hi},    {"all min", Lo, Lo, Lo, Lo, Lo},
        {"mixed", Hi - 1, Lo + 1, Hi, Lo, Hi},
    };
    TAttributeList barSettings;
    barSettings.Add(std::make_unique<TBarInfoAttribut>());
    TPrintTrackObject& t = track();
    t.Volten = true;
    const int w = static_cast<int>(scoredraw::A4Width * PageZoom) + 1;
    const int h = static_cast<int>(scoredraw::A4Height * PageZoom) + 1;
    QTemporaryDir dir;
    for (const std::uint8_t kind : {svk::Page, svk::Band}) {
        song.layout().GlobalGrafics.ClearAndFree();
        part->GraficList.ClearAndFree();
        t.TrackGraficList.ClearAndFree();
        scoredraw::TScorePages screen(song.s, 96, PageZoom, kind);
        scoredraw::TScorePages printed(song.s, scoredraw::PrinterPixelsPerInch, 1.0, kind);
        ASSERT_GT(screen.SystemCount(), 0);
        ASSERT_GT(printed.SystemCount(), 0);
        for (const Values& v : values) {
            insertEverySymbol(v.Y, v.Data, v.Length, v.XDelta, v.Val2, barSettings);
            const std::string what = std::string(v.What) + (kind == svk::Page ? ", page view" : ", band view");
            try {
                TRecord_Canvas rec;
                screen.DrawPage(rec, 0);
                plat::Bitmap b(w, h);
                TMeasure_Canvas measure(b.GetCanvas());
                screen.DrawPage(measure, 0);
                TBitmap_Canvas onBitmap(b);
                screen.DrawPage(onBitmap, 0);
                plat::Metafile meta(w, h);
                TMeta_Canvas onMeta(meta.GetCanvas());
                screen.DrawPage(onMeta, 0);

                plat::PdfDocument pdf(dir.filePath("page.pdf").toStdString(), scoredraw::A4Width,
                                      scoredraw::A4Height);
                ASSERT_TRUE(pdf.BeginDoc());
                TPDF_Canvas onPdf(pdf);
                printed.DrawPage(onPdf, 0);
                EXPECT_TRUE(pdf.EndDoc()) << what;
            } catch (const std::exception& e) {
                ADD_FAILURE() << what << ": " << e.what();
            }
        }
    }
}

// Laying out never raises either: the same extreme values, added before the
// pages are laid out, in the page and the band view.
TEST_F(BarSymbolsRender, EverySymbolWithExtremeValuesLaysOut)
{
    constexpr std::int32_t Lo = INT32_MIN, Hi = INT32_MAX;
    TAttributeList barSettings;
    barSettings.Add(std::make_unique<TBarInfoAttribut>());
    for (const std::int32_t v : {Hi, Lo})
        for (const std::uint8_t kind : {svk::Page, svk::Band}) {
            insertEverySymbol(v, v, v, v, v, barSettings);
            const std::string what = std::string(v == Hi ? "max" : "min") + (kind == svk::Page ? ", page" : ", band");
            try {
                scoredraw::TScorePages screen(song.s, 96, PageZoom, kind);
                EXPECT_GT(screen.SystemCount(), 0) << what;
                TRecord_Canvas rec;
                screen.DrawPage(rec, 0);
                // A click anywhere in the first system finds its symbols
                // without raising either.
                TPageLineObject& system = screen.System(0);
                TRecord_Canvas measure;
                for (int staff = 0; staff < system.StaffCount(); ++staff) {
                    const TPageLineTrackObject& st = *system.Staffs[staff];
                    if (!st.PrintTrack)
                        continue;
                    for (int bar = 0; bar < system.Bars->Count(); ++bar)
                        for (const std::int32_t x : {0, 200, 1000})
                            for (const std::int32_t y : {0, 100, 400}) {
                                TSymbolMsgInfos info;
                                (void)system.HitTestGlobalSymbols(x, y, PageZoom, bar, st, *st.PrintTrack,
                                                                  song.layout().GlobalGrafics, info);
                                (void)system.HitTestTexts(x, y, PageZoom, measure, bar, st, part, *st.PrintTrack,
                                                          *song.layout().PrintSection, info);
                            }
                }
            } catch (const std::exception& e) {
                ADD_FAILURE() << what << ": " << e.what();
            }
        }
}

} // namespace test_score_barsymbols_render
} // namespace
