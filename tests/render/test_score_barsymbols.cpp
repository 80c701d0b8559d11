// The score symbols of a bar as the page line draws them: which codes the
// view kind, the show-note-symbols filter and the no-marks switches let
// through, the continuation of a two-bar repeat sign at the next system,
// slash beats and the extents written into the symbols.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Zor_Lib/zor_SVG.h"
#include "layout/u_BarInfoColl.h"
#include "layout/u_Page.h"
#include "layout/u_PageLine.h"
#include "layout/u_ScoreData.h"
#include "model/u_GraficCharCounter.h"
#include "model/u_GraficCollection.h"
#include "model/u_Part.h"
#include "render/u_LineWidths.h"
#include "render/u_NoteFont.h"
#include "score_view_fixture.h"
#include "tests/support/recorded_ops.h"

namespace {

using namespace viewtest;

class BarSymbolsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetNoteFontSettings();
        InitNoteFontMetrics(43, 115, 96, 1.0);
        ResetLineWidths();
        part = &barsOfQuarters(song, 4, 72);
    }
    void TearDown() override
    {
        ResetNoteFontSettings();
        ResetLineWidths();
    }
    TPrintTrackObject& track() { return *song.layout().PrintTracks()[0]; }
    TGraficCollection& global() { return song.layout().GlobalGrafics; }
    TGraficCharCounter* add(std::int32_t tick, std::uint8_t code)
    {
        return global().InsertSymbol(tick, 0, 0, code, 0, 0, 0, 0, nullptr);
    }
    // Lays the song out (width per system given); the symbols added later
    // leave the layout as it is.
    void lay(std::uint8_t viewKind = svk::Page, int width = 100000)
    {
        view = std::make_unique<View>(song, viewKind);
        view->view.UsableWidth = width;
        view->flowAll();
        ASSERT_FALSE(view->systems.empty());
    }
    // Every system drawn.
    std::vector<std::string> draw(bool noMarks = false)
    {
        TRecord_Canvas rec;
        view->view.ResetLineState();
        for (auto& s : view->systems)
            view->view.DrawPageLine(rec, 100, nullptr, *s, noMarks, noMarks, true, 2000000000, 0);
        return rec.Lines();
    }
    // The drawing operations (not state changes) a drawing has more than the
    // one without the symbols.
    static bool stateOnly(const std::string& o)
    {
        for (const char* p :
             {"TextOut ", "LineTo ", "Rectangle ", "Polygon", "Ellipse ", "FillPath", "Arc ", "PolyBezier"})
            if (o.rfind(p, 0) == 0)
                return false;
        return true;
    }
    static std::vector<std::string> extra(std::vector<std::string> with, std::vector<std::string> without)
    {
        std::erase_if(with, stateOnly);
        std::erase_if(without, stateOnly);
        std::sort(with.begin(), with.end());
        std::sort(without.begin(), without.end());
        std::vector<std::string> out;
        std::set_difference(with.begin(), with.end(), without.begin(), without.end(), std::back_inserter(out));
        return out;
    }
    // The count of drawing operations.
    static int drawn(const std::vector<std::string>& ops)
    {
        return static_cast<int>(std::count_if(ops.begin(), ops.end(), [](const std::string& o) { return !stateOnly(o); }));
    }
    Song song;
    TPart* part = nullptr;
    std::unique_ptr<View> view;
};

TEST_F(BarSymbolsTest, CodesShownByViewFilterAndSwitches)
{
    struct Case {
        const char* What;
        std::uint8_t Code;
        std::uint8_t View;
        std::uint8_t ShowNoteSymb;
        bool NoMarks;
        bool Drawn;
    };
    const Case cases[] = {
        {"intro outside the band view", 128, svk::Page, 0, false, false},
        {"part outside the band view", 129, svk::Page, 0, false, false},
        {"intro in the band view", 128, svk::Band, 0, false, true},
        {"part in the band view", 129, svk::Band, 0, false, true},
        {"line break", 160, svk::Page, 0, false, true},
        {"line break without marks", 160, svk::Page, 0, true, false},
        {"page break without marks", 242, svk::Page, 0, true, false},
        {"one-bar repeat", 113, svk::Page, 0, false, true},
        {"one-bar repeat hidden", 113, svk::Page, 1, false, false},
        {"slash hidden", 112, svk::Page, 1, false, false},
        {"fingering", 225, svk::Page, 0, false, true},
        {"fingering hidden", 225, svk::Page, 1, false, false},
        {"dynamics stay", 141, svk::Page, 1, false, true},
        {"plain glyph hidden", 72, svk::Page, 1, false, false},
        {"plain glyph", 72, svk::Page, 0, false, true},
        {"sign of the filter's set", 65, svk::Page, 1, false, true},
    };
    for (const Case& c : cases) {
        global().ClearAndFree();
        track().ShowNoteSymb = c.ShowNoteSymb;
        lay(c.View);
        const auto without = draw(c.NoMarks);
        add(384 + 10, c.Code);
        const auto with = draw(c.NoMarks);
        const auto more = extra(with, without);
        EXPECT_EQ(!more.empty(), c.Drawn) << c.What << (more.empty() ? "" : " " + more[0]);
    }
}

TEST_F(BarSymbolsTest, BandTextsAreFramedOrBracketed)
{
    lay(svk::Band);
    add(384, 128);
    add(2 * 384 + 10, 106);
    const auto ops = draw();
    EXPECT_NE(std::find_if(ops.begin(), ops.end(),
                           [](const std::string& o) { return o.find("\"Intro\"") != std::string::npos; }),
              ops.end());
    EXPECT_NE(std::find_if(ops.begin(), ops.end(),
                           [](const std::string& o) { return o.find("\"al Coda\"") != std::string::npos; }),
              ops.end());
    EXPECT_EQ(std::count_if(ops.begin(), ops.end(),
                            [](const std::string& o) { return o.rfind("Rectangle ", 0) == 0; }) > 0,
              true);
}

TEST_F(BarSymbolsTest, TwoBarRepeatGoesOnOnlyAtTheNextSystemsFirstBar)
{
    // One bar a system: the sign in bar 2 continues at bar 3 only.
    lay(svk::Page, 1);
    ASSERT_GE(view->systems.size(), 4u);
    // The systems on a page, where the drawing finds the previous one.
    TScoreData& layout = song.layout();
    TPageObject* page = layout.Pages.Add(std::make_unique<TPageObject>(1, 4, 0, 0, 0, 4 * 384));
    for (auto& sys : view->systems)
        page->Lines.Add(std::move(sys));
    layout.CurrentPage = page;
    auto drawPage = [&] {
        TRecord_Canvas rec;
        view->view.ResetLineState();
        for (int i = 0; i < page->Lines.Count(); ++i)
            view->view.DrawPageLine(rec, 100, nullptr, *page->Lines[i], false, false, true, 2000000000, 0);
        return rec.Lines();
    };
    const auto without = drawPage();
    add(384 + 10, 114);
    const auto with = drawPage();
    const auto more = extra(with, without);
    // The sign itself and its continuation, one glyph each.
    TRecord_Canvas one;
    TGraficCharCounter s114(0, 0, 0, 114, 0, 0, 0), s154(0, 0, 0, 154, 0, 0, 0);
    TScoreBase::DrawSymbolGlyph(one, s114, SymbolFontSetting, 0, 0, view->view.Scale, false, 0);
    const int perSign = drawn(one.Lines());
    one.Clear();
    TScoreBase::DrawSymbolGlyph(one, s154, SymbolFontSetting, 0, 0, view->view.Scale, false, 0);
    const int perContinuation = drawn(one.Lines());
    ASSERT_GT(perContinuation, 0);
    EXPECT_EQ(drawn(more), perSign + perContinuation);
    // The sign stands at the closing bar line: its extent is the notes' width.
    const TGraficCharCounter& sign = *global()[0];
    EXPECT_GT(sign.LayoutValue, 10);
}

TEST_F(BarSymbolsTest, SlashBeatsOneGlyphABeatAndTheirExtent)
{
    lay();
    const auto without = draw();
    TGraficCharCounter* slash = add(384, 112);
    const auto with = draw();
    TRecord_Canvas one;
    TScoreBase::DrawSymbolGlyph(one, *slash, SymbolFontSetting, 0, 0, view->view.Scale, false, 0);
    EXPECT_EQ(drawn(extra(with, without)), 4 * drawn(one.Lines()));
    // Four beats of 96 ticks from the bar start: the bar's notes width, near enough.
    EXPECT_GT(slash->LayoutValue, 100);
}

TEST_F(BarSymbolsTest, MultiBarRestSuppressesSlashBeats)
{
    track().ShowNoteSymb = 2;
    lay();
    const auto slashes = draw();
    add(384 + 5, 110);
    const auto rested = draw();
    // Bar 2 loses its four slashes; the rest sign and count come instead.
    EXPECT_NE(slashes, rested);
}

TEST_F(BarSymbolsTest, VoltasOnlyWithTheTracksSwitchAndTheirExtentIsTheBarWidth)
{
    lay();
    const auto without = draw();
    TGraficCharCounter* volta = add(384, 132);
    const std::int32_t before = volta->LayoutValue;
    track().Volten = false;
    EXPECT_TRUE(extra(draw(), without).empty());
    EXPECT_EQ(volta->LayoutValue, before);
    track().Volten = true;
    EXPECT_FALSE(extra(draw(), without).empty());
    const TBarInfoObject& bar2 = *(*view->systems[0]->Bars)[1];
    EXPECT_NEAR(volta->LayoutValue, bar2.TotalWidth - bar2.ExtraWidth, 2);
}

TEST_F(BarSymbolsTest, MultiBarRestCountOnceAtTheGroupEnd)
{
    // Bars 2 to 4 laid out as one rest of three bars.
    std::vector<TGraficCharCounter*> rest;
    for (int b = 1; b <= 3; ++b)
        rest.push_back(add(b * 384, b == 1 ? 110 : 111));
    lay();
    const TBarInfoColl& bars = *view->systems[0]->Bars;
    ASSERT_GE(bars.Count(), 4);
    for (int b = 1; b <= 3; ++b) {
        ASSERT_EQ(bars[b]->Fold, b);
        ASSERT_EQ(bars[b]->GroupEnd, b == 3);
    }
    const auto folded = draw();
    // The same layout with symbols of no drawing of their own.
    for (TGraficCharCounter* s : rest)
        s->Char = 137;
    const auto more = extra(folded, draw());
    auto count = [&](const char* text) {
        return std::count_if(more.begin(), more.end(), [&](const std::string& o) {
            return o.rfind("TextOut ", 0) == 0 && o.find(text) != std::string::npos;
        });
    };
    EXPECT_EQ(count("\"3\""), 1);
    EXPECT_EQ(count("\"2\""), 0);
    EXPECT_EQ(count("\"1\""), 0);
    // The rest sign once, in the group's first bar.
    EXPECT_GT(rest[0]->LayoutValue, 0);
}

TEST_F(BarSymbolsTest, PartSymbolsWithoutBarSettingsAreNotDrawn)
{
    lay();
    const auto without = draw();
    // A plain glyph and a hairpin of the part, neither with bar settings.
    part->GraficList.InsertSymbol(10, 0, 0, 72, 0, 0, 0, 0, nullptr);
    part->GraficList.InsertSymbol(20, 0, 96, 186, 0, 0, 0, 0, nullptr);
    EXPECT_TRUE(extra(draw(), without).empty());
    // The same glyph in the layout's list is drawn.
    add(10, 72);
    EXPECT_FALSE(extra(draw(), without).empty());
}

// A view that keeps the bar spans handed to the accordion texts.
class SpanView : public TScoreBase {
public:
    struct Span {
        const TBarInfoObject* Bar;
        int Left, Right;
    };
    void DrawAccordionBarText(TBarInfoObject& bar, int left, int right) override
    {
        spans.push_back({&bar, left, right});
    }
    std::vector<Span> spans;
};

TEST_F(BarSymbolsTest, SlashAndRepeatSignsHandTheBarSpanToTheAccordionTexts)
{
    struct Case {
        const char* What;
        std::uint8_t Code;
        int Kind;
        std::uint8_t ShowNoteSymb;
        bool Handed;
    };
    const Case cases[] = {
        {"slash beats on an accordion staff", 112, 12, 0, true},
        {"one-bar repeat on an accordion staff", 113, 12, 0, true},
        {"two-bar repeat on an accordion staff", 114, 12, 0, true},
        {"one-bar repeat on a plain staff", 113, 0, 0, false},
        {"slash beats on a plain staff", 112, 0, 0, false},
        {"hidden repeat on an accordion staff", 113, 12, 1, false},
        {"hidden slashes on an accordion staff", 112, 12, 1, false},
        {"plain glyph on an accordion staff", 72, 12, 0, false},
    };
    for (const Case& c : cases) {
        global().ClearAndFree();
        track().KeyType = static_cast<std::uint8_t>(c.Kind);
        track().ShowNoteSymb = c.ShowNoteSymb;
        SpanView v;
        v.BindSong(song.s, song.layout(), svk::Page, 0);
        v.PrepareLayout();
        v.UsableWidth = 100000;
        TStateCanvas measure(1, 96, nullptr);
        std::vector<std::unique_ptr<TPageLineObject>> systems;
        layOutSystems(v, song.layout().PrintTracks(), measure, systems);
        ASSERT_FALSE(systems.empty()) << c.What;
        add(2 * 384, c.Code);
        TRecord_Canvas rec;
        v.ResetLineState();
        for (auto& sys : systems)
            v.DrawPageLine(rec, 100, nullptr, *sys, false, false, true, 2000000000, 0);
        if (!c.Handed) {
            EXPECT_TRUE(v.spans.empty()) << c.What;
            continue;
        }
        ASSERT_EQ(v.spans.size(), 1u) << c.What;
        TBarInfoObject& bar3 = *(*systems[0]->Bars)[2];
        EXPECT_EQ(v.spans[0].Bar, &bar3) << c.What;
        const double s = v.Scale;
        const int left = static_cast<int>((bar3.TickToX(2 * 384, false) - 10) * s) -
                         static_cast<int>(std::lround((bar3.StartRoom + bar3.LeadRoom - 10) * s));
        EXPECT_EQ(v.spans[0].Left, left) << c.What;
        // The bar line of bar 3 lies right of the bar's own left offset.
        EXPECT_GT(v.spans[0].Right, 0) << c.What;
    }
}

TEST_F(BarSymbolsTest, MultiBarRestCopiedOnTheSecondStaffAndTheTablature)
{
    struct Case {
        const char* What;
        std::uint8_t Kind;
        int Copies;
    };
    const Case cases[] = {
        {"single staff", 0, 1},
        {"two staves", 1, 2},
        {"staff with tablature 9", 9, 2},
        {"staff with tablature 10", 10, 2},
        {"staff with tablature 15", 15, 2},
    };
    TRecord_Canvas one;
    TGraficCharCounter glyph(0, 0, 0, 110, 0, 0, 0);
    TScoreBase::DrawSymbolGlyph(one, glyph, SymbolFontSetting, 0, 0, 1.0, false, 0);
    const int perGlyph = drawn(one.Lines());
    ASSERT_GT(perGlyph, 0);
    for (const Case& c : cases) {
        global().ClearAndFree();
        track().KeyType = c.Kind;
        // Bars 2 to 4 laid out as one rest of three bars.
        std::vector<TGraficCharCounter*> rest;
        for (int b = 1; b <= 3; ++b)
            rest.push_back(add(b * 384, b == 1 ? 110 : 111));
        lay();
        ASSERT_EQ((*view->systems[0]->Bars)[3]->Fold, 3) << c.What;
        const auto folded = draw();
        for (TGraficCharCounter* s : rest)
            s->Char = 137;
        const auto more = extra(folded, draw());
        std::vector<std::string> counts;
        for (const std::string& o : more)
            if (o.rfind("TextOut ", 0) == 0 && o.find("\"3\"") != std::string::npos)
                counts.push_back(o);
        EXPECT_EQ(static_cast<int>(counts.size()), c.Copies) << c.What;
        // The rest sign and the count, each once on every staff drawn.
        EXPECT_EQ(drawn(more), c.Copies * (perGlyph + 1)) << c.What;
        if (counts.size() == 2) {
            EXPECT_NE(counts[0], counts[1]) << c.What;
        }
    }
}

TEST_F(BarSymbolsTest, TwoBarRepeatContinuationHandsItsBarToTheAccordionTexts)
{
    // One bar a system on an accordion staff: the sign in bar 2 and its
    // continuation at bar 3 each hand their own bar over.
    track().KeyType = 12;
    SpanView v;
    v.BindSong(song.s, song.layout(), svk::Page, 0);
    v.PrepareLayout();
    v.UsableWidth = 1;
    TStateCanvas measure(1, 96, nullptr);
    std::vector<std::unique_ptr<TPageLineObject>> systems;
    layOutSystems(v, song.layout().PrintTracks(), measure, systems);
    ASSERT_GE(systems.size(), 4u);
    TScoreData& layout = song.layout();
    TPageObject* page = layout.Pages.Add(std::make_unique<TPageObject>(1, 4, 0, 0, 0, 4 * 384));
    for (auto& sys : systems)
        page->Lines.Add(std::move(sys));
    layout.CurrentPage = page;
    add(384 + 10, 114);
    TRecord_Canvas rec;
    v.ResetLineState();
    for (int i = 0; i < page->Lines.Count(); ++i)
        v.DrawPageLine(rec, 100, nullptr, *page->Lines[i], false, false, true, 2000000000, 0);
    ASSERT_EQ(v.spans.size(), 2u);
    EXPECT_EQ(v.spans[0].Bar, (*page->Lines[1]->Bars)[0]);
    EXPECT_EQ(v.spans[1].Bar, (*page->Lines[2]->Bars)[0]);
}

} // namespace
