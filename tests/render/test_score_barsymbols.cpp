// The score symbols of a bar as the page line draws them: which codes the
// view kind, the show-note-symbols filter and the no-marks switches let
// through, the continuation of a two-bar repeat sign at the next system,
// slash beats and the extents written into the symbols.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Zor_Lib/zor_SVG.h"
#include "layout/u_BarInfoColl.h"
#include "layout/u_Page.h"
#include "layout/u_PageLine.h"
#include "layout/u_ScoreData.h"
#include "model/u_GraficCharCounter.h"
#include "model/u_GraficCollection.h"
#include "model/u_NotenAttribute.h"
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
        TPart& p = song.part(2, 1, 4);
        part = &p;
        for (int q = 0; q < 16; ++q)
            Song::note(p, q * 96, q * 96 + 90, 72);
        song.layout().Fields.SetSingleRange(0, 4);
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
    // Every system drawn, with the two no-marks switches of the page line.
    std::vector<std::string> draw(bool flagA = false, bool flagB = false)
    {
        TRecord_Canvas rec;
        view->view.ResetLineState();
        for (auto& s : view->systems)
            view->view.DrawPageLine(rec, SystemX, nullptr, *s, flagA, flagB, true, 2000000000, 0);
        return rec.Lines();
    }
    static constexpr int SystemX = 100;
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
    // The systems laid out (width per system given) put on a page of the
    // layout, where the drawing finds a system's predecessor.
    TPageObject& layOnPage(int width)
    {
        lay(svk::Page, width);
        TScoreData& layout = song.layout();
        TPageObject* page = layout.Pages.Add(std::make_unique<TPageObject>(1, 4, 0, 0, 0, 4 * 384));
        for (auto& sys : view->systems)
            page->Lines.Add(std::move(sys));
        view->systems.clear();
        layout.CurrentPage = page;
        return *page;
    }
    // One system of the page drawn on its own.
    std::vector<std::string> drawSystem(TPageLineObject& system)
    {
        TRecord_Canvas rec;
        view->view.ResetLineState();
        view->view.DrawPageLine(rec, SystemX, nullptr, system, false, false, true, 2000000000, 0);
        return rec.Lines();
    }
    // The drawing operations of a symbol glyph drawn alone at (x, 0).
    std::vector<std::string> glyphOps(std::uint8_t code, int x)
    {
        TRecord_Canvas one;
        TGraficCharCounter g(0, 0, 0, code, 0, 0, 0);
        TScoreBase::DrawSymbolGlyph(one, g, SymbolFontSetting, x, 0, view->view.Scale, false, 0);
        auto ops = one.Lines();
        std::erase_if(ops, stateOnly);
        return ops;
    }
    // The first number of a logged operation (its x).
    static int firstX(const std::string& op)
    {
        const auto at = op.find_first_of("-0123456789");
        return at == std::string::npos ? INT_MIN : std::stoi(op.substr(at));
    }
    // The operations a drawing has more than the one before, in the order
    // drawn (one symbol added: one run).
    static std::vector<std::string> addedRun(const std::vector<std::string>& with,
                                             const std::vector<std::string>& without)
    {
        std::size_t p = 0;
        while (p < without.size() && with[p] == without[p])
            ++p;
        const auto from = with.begin() + static_cast<std::ptrdiff_t>(p);
        return {from, from + static_cast<std::ptrdiff_t>(with.size() - without.size())};
    }
    // The numbers of a logged operation, points flattened.
    static std::vector<int> numbers(const std::string& op)
    {
        std::vector<int> v;
        std::string t = op;
        std::replace(t.begin(), t.end(), ',', ' ');
        const auto space = t.find(' ');
        std::istringstream in(space == std::string::npos ? "" : t.substr(space));
        for (int n; in >> n;)
            v.push_back(n);
        return v;
    }
    // The first operation of the kind with the text in it.
    static std::vector<int> opAt(const std::vector<std::string>& ops, const std::string& kind,
                                 const std::string& text = "")
    {
        for (const std::string& o : ops)
            if (o.rfind(kind + " ", 0) == 0 && o.find(text) != std::string::npos)
                return numbers(o);
        return {};
    }
    // The bar starting at the tick in the laid-out systems.
    const TBarInfoObject* barAt(std::int32_t tick) const
    {
        for (const auto& sys : view->systems)
            for (const auto& b : *sys->Bars)
                if (b->StartTick == tick)
                    return b.get();
        return nullptr;
    }
    // The bar's left edge as the page line draws it.
    int barX(const TBarInfoObject& bar) const { return SystemX + static_cast<int>(std::lround(bar.X * view->view.Scale)); }
    Song song;
    TPart* part = nullptr;
    std::unique_ptr<View> view;
};

TEST_F(BarSymbolsTest, CodesShownByViewFilterAndSwitches)
{
    // Where the symbol sits: the layout's global list, or the part's list
    // with or without bar settings.
    enum List { Global, Part, PartPlain };
    struct Case {
        const char* What;
        std::uint8_t Code;
        std::uint8_t View;
        std::uint8_t ShowNoteSymb;
        bool FlagA, FlagB;
        List In;
        bool Drawn;
    };
    const Case cases[] = {
        {"intro outside the band view", 128, svk::Page, 0, false, false, Global, false},
        {"part outside the band view", 129, svk::Page, 0, false, false, Global, false},
        {"intro in the band view", 128, svk::Band, 0, false, false, Global, true},
        {"part in the band view", 129, svk::Band, 0, false, false, Global, true},
        {"line break", 160, svk::Page, 0, false, false, Global, true},
        {"page break", 242, svk::Page, 0, false, false, Global, true},
        {"line break without marks", 160, svk::Page, 0, true, true, Global, false},
        {"page break without marks", 242, svk::Page, 0, true, true, Global, false},
        {"line break with the first switch only", 160, svk::Page, 0, true, false, Global, false},
        {"page break with the second switch only", 242, svk::Page, 0, false, true, Global, false},
        {"grey bar", 155, svk::Page, 0, false, false, Global, true},
        {"grey bar with the switch it reads", 155, svk::Page, 0, false, true, Global, false},
        {"grey bar with the other switch", 155, svk::Page, 0, true, false, Global, true},
        {"one-bar repeat", 113, svk::Page, 0, false, false, Global, true},
        {"one-bar repeat hidden", 113, svk::Page, 1, false, false, Global, false},
        {"two-bar repeat hidden", 114, svk::Page, 1, false, false, Global, false},
        {"slash hidden", 112, svk::Page, 1, false, false, Global, false},
        {"fingering", 225, svk::Page, 0, false, false, Global, true},
        {"fingering hidden", 225, svk::Page, 1, false, false, Global, false},
        {"fingering of the first range hidden", 163, svk::Page, 2, false, false, Global, false},
        {"dynamics stay", 141, svk::Page, 1, false, false, Global, true},
        {"lower-staff sign", 157, svk::Page, 0, false, false, Global, true},
        {"lower-staff sign hidden", 157, svk::Page, 1, false, false, Global, false},
        {"hairpin hidden", 186, svk::Page, 1, false, false, Global, false},
        {"coda sign of the bar set stays", 104, svk::Page, 1, false, false, Global, true},
        {"register sign always passes", 32, svk::Page, 1, false, false, Global, true},
        {"plain glyph hidden", 72, svk::Page, 1, false, false, Global, false},
        {"plain glyph", 72, svk::Page, 0, false, false, Global, true},
        {"sign of the filter's set", 65, svk::Page, 1, false, false, Global, true},
        {"al Coda in the band view", 106, svk::Band, 0, false, false, Global, true},
        {"part glyph with bar settings", 72, svk::Page, 0, false, false, Part, true},
        {"part glyph without bar settings", 72, svk::Page, 0, false, false, PartPlain, false},
        {"part hairpin without bar settings", 186, svk::Page, 0, false, false, PartPlain, false},
        {"part hairpin", 186, svk::Page, 0, false, false, Part, true},
        {"part hairpin hidden", 186, svk::Page, 1, false, false, Part, false},
        {"part accent glyph", 156, svk::Page, 0, false, false, Part, true},
        {"part accent glyph hidden", 156, svk::Page, 1, false, false, Part, false},
        {"part dynamics stay", 141, svk::Page, 1, false, false, Part, true},
        {"part coda sign is not of the part set", 104, svk::Page, 1, false, false, Part, false},
        {"part coda sign", 104, svk::Page, 0, false, false, Part, true},
        {"part register sign always passes", 32, svk::Page, 1, false, false, Part, true},
        {"part volta", 132, svk::Page, 0, false, false, Part, false},
        {"part intro in the band view", 128, svk::Band, 0, false, false, Part, false},
        {"part line break", 160, svk::Page, 0, false, false, Part, false},
        {"part page break", 242, svk::Page, 0, false, false, Part, false},
    };
    TAttributeList barSettings;
    barSettings.Add(std::make_unique<TBarInfoAttribut>());
    for (const Case& c : cases) {
        global().ClearAndFree();
        part->GraficList.ClearAndFree();
        track().ShowNoteSymb = c.ShowNoteSymb;
        track().Volten = true;
        lay(c.View);
        const auto without = draw(c.FlagA, c.FlagB);
        if (c.In == Global)
            add(384 + 10, c.Code);
        else
            part->GraficList.InsertSymbol(384 + 10, 0, 0, c.Code, 96, 0, 0, 0, c.In == Part ? &barSettings : nullptr);
        const auto with = draw(c.FlagA, c.FlagB);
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

TEST_F(BarSymbolsTest, TwoBarRepeatContinuedOnlyAtTheFirstBarOfTheNextSystem)
{
    struct Case {
        const char* What;
        int Width;      // 1: a bar a system; 1900: two bars a system
        int SignBar;    // song bar of the sign
        std::uint8_t ShowNoteSymb;
        int SignSystem; // system holding the sign, -1 when hidden
        int NextSystem; // system showing the continuation, -1 for none
    };
    const Case cases[] = {
        {"sign at a system end", 1, 2, 0, 1, 2},
        {"sign in the first system", 1, 1, 0, 0, 1},
        {"sign in the last bar", 1, 4, 0, 3, -1},
        {"sign at the end of the first of two-bar systems", 1900, 2, 0, 0, 1},
        {"sign in the first bar of a two-bar system", 1900, 1, 0, 0, -1},
        {"sign in the first bar of the last system", 1900, 3, 0, 1, -1},
        {"hidden sign", 1, 2, 1, -1, -1},
    };
    for (const Case& c : cases) {
        global().ClearAndFree();
        song.layout().Pages.ClearAndFree();
        track().ShowNoteSymb = c.ShowNoteSymb;
        TPageObject& page = layOnPage(c.Width);
        ASSERT_EQ(page.Lines.Count(), c.Width == 1 ? 4 : 2) << c.What;
        std::vector<std::vector<std::string>> without;
        for (int i = 0; i < page.Lines.Count(); ++i)
            without.push_back(drawSystem(*page.Lines[i]));
        add(song.bar(c.SignBar) + 10, 114);
        for (int i = 0; i < page.Lines.Count(); ++i) {
            const auto more = extra(drawSystem(*page.Lines[i]), without[i]);
            const TBarInfoObject& first = *(*page.Lines[i]->Bars)[0];
            if (i == c.NextSystem) {
                // The continuation sign at the left edge of the first bar.
                const auto want = glyphOps(154, barX(first));
                ASSERT_EQ(more.size(), want.size()) << c.What;
                EXPECT_EQ(firstX(more[0]), firstX(want[0])) << c.What << " " << more[0];
            } else if (i == c.SignSystem) {
                EXPECT_EQ(more.size(), glyphOps(114, 0).size()) << c.What << " system " << i;
            } else {
                EXPECT_TRUE(more.empty()) << c.What << " system " << i << " " << more[0];
            }
        }
    }
}

// Where a spanning bar symbol starts and how far it reaches, read from its
// drawing: a volta bracket from its first point to its farthest line end, a
// repeat's box and a break marker's polygon from their first x.
TEST_F(BarSymbolsTest, SpanningSymbolsStartAndReachByTheirPlaceInTheSystem)
{
    enum Shape { Volta, Box, Marker, Nothing };
    struct Geo {
        int X, W;          // bar x and width as drawn
        int StartRoom;
        double S;
        [[nodiscard]] int t(double v) const { return static_cast<int>(v * S); }
        [[nodiscard]] int r(double v) const { return static_cast<int>(std::lround(v * S)); }
    };
    struct Case {
        const char* What;
        std::uint8_t View;
        int Width;      // usable width: 100000 one system, 1900 two bars a system
        int Bar;        // song bar
        std::uint8_t Code;
        std::uint8_t Companion; // a symbol at the bar start too, 0 for none
        bool Volten;
        Shape Drawn;
        int (*Start)(const Geo&);
        int (*Reach)(const Geo&);  // start + span; unused for boxes and markers
    };
    const auto none = [](const Geo&) { return 0; };
    const Case cases[] = {
        {"volta in a middle bar", svk::Page, 100000, 2, 132, 0, true, Volta,
         [](const Geo& g) { return g.X - g.t(3); }, [](const Geo& g) { return g.X - g.t(3) + g.W; }},
        {"volta without the track's switch", svk::Page, 100000, 2, 132, 0, false, Nothing, none, none},
        {"volta in the first bar: past the start room less 40", svk::Page, 100000, 1, 132, 0, true, Volta,
         [](const Geo& g) { return g.X + std::max(0, g.t(g.StartRoom - 40)); },
         [](const Geo& g) { return g.X + g.W - g.t(3); }},
        {"volta in the first bar behind a repeat: start room less 65", svk::Page, 100000, 1, 132, 126, true, Volta,
         [](const Geo& g) { return g.X + std::max(0, g.t(g.StartRoom - 65)); },
         [](const Geo& g) { return g.X + g.W - g.t(3); }},
        {"closing volta in the last bar reaches the bar line", svk::Page, 100000, 4, 136, 0, true, Volta,
         [](const Geo& g) { return g.X - g.t(3); }, [](const Geo& g) { return g.X + g.W; }},
        {"closing volta in a middle bar", svk::Page, 100000, 2, 136, 0, true, Volta,
         [](const Geo& g) { return g.X - g.t(3); }, [](const Geo& g) { return g.X - g.t(3) + g.W; }},
        {"closing volta behind a second ending in its bar", svk::Page, 100000, 2, 136, 133, true, Volta,
         [](const Geo& g) { return g.X - g.t(3) + g.r(8); }, [](const Geo& g) { return g.X - g.t(3) + g.W; }},
        {"volta line", svk::Page, 100000, 3, 135, 0, true, Volta, [](const Geo& g) { return g.X - g.t(3); },
         [](const Geo& g) { return g.X - g.t(3) + g.W; }},
        {"start repeat in a middle bar", svk::Page, 100000, 2, 126, 0, true, Box,
         [](const Geo& g) { return g.X - g.t(3); }, none},
        {"start repeat in the band view", svk::Band, 100000, 2, 126, 0, true, Box,
         [](const Geo& g) { return g.X - g.t(3) - g.r(20); }, none},
        {"end repeat on the closing bar line", svk::Page, 100000, 2, 127, 0, true, Box,
         [](const Geo& g) { return g.X + g.W; }, none},
        {"line break in a first bar with its meter", svk::Page, 100000, 1, 160, 0, true, Marker,
         [](const Geo& g) { return g.X + g.t(g.StartRoom - 40); }, none},
        {"line break in a first bar without a meter", svk::Page, 1900, 3, 160, 0, true, Marker,
         [](const Geo& g) { return g.X; }, none},
        {"page break in a middle bar", svk::Page, 100000, 3, 242, 0, true, Marker,
         [](const Geo& g) { return g.X - g.t(3); }, none},
    };
    for (const Case& c : cases) {
        global().ClearAndFree();
        track().Volten = c.Volten;
        lay(c.View, c.Width);
        const std::int32_t tick = song.bar(c.Bar);
        if (c.Companion != 0)
            add(tick, c.Companion);
        const auto without = draw();
        TGraficCharCounter* sym = add(tick, c.Code);
        const auto with = draw();
        const auto block = addedRun(with, without);
        if (c.Drawn == Nothing) {
            EXPECT_TRUE(extra(with, without).empty()) << c.What;
            continue;
        }
        const TBarInfoObject* bar = barAt(tick);
        ASSERT_NE(bar, nullptr) << c.What;
        const double sc = view->view.Scale;
        const Geo g{barX(*bar), static_cast<int>((bar->TotalWidth - bar->ExtraWidth) * sc), bar->StartRoom, sc};
        const char* first = c.Drawn == Volta ? "MoveTo " : c.Drawn == Box ? "Rectangle " : "Polygon ";
        const auto at = std::find_if(block.begin(), block.end(),
                                     [&](const std::string& o) { return o.rfind(first, 0) == 0; });
        ASSERT_NE(at, block.end()) << c.What;
        EXPECT_EQ(numbers(*at)[0], c.Start(g)) << c.What << " " << *at;
        if (c.Drawn == Volta) {
            int reach = INT_MIN;
            for (const std::string& o : block)
                if (o.rfind("LineTo ", 0) == 0)
                    reach = std::max(reach, numbers(o)[0]);
            EXPECT_EQ(reach, c.Reach(g)) << c.What;
            EXPECT_EQ(sym->LayoutValue, static_cast<int>(g.W / sc)) << c.What;
        }
    }
}

// The band view's texts: "al Coda" and "Fine" right-aligned on the bar's
// end with a bracket below and to the right, "Intro" and "Part" framed and
// centred on the bar line, the segno letter and the line under a volta end.
TEST_F(BarSymbolsTest, BandViewNavigationTexts)
{
    enum Shape { Bracket, Frame, Letter, UnderLine };
    struct Case {
        const char* What;
        std::uint8_t Code;
        int Bar;
        const char* Text;
        Shape Drawn;
    };
    const Case cases[] = {
        {"al Coda", 106, 3, "al Coda", Bracket}, {"Fine", 131, 2, "Fine", Bracket},
        {"intro", 128, 1, "Intro", Frame},       {"part", 129, 4, "Part", Frame},
        {"segno in a first bar", 101, 1, "e", Letter}, {"segno in a later bar", 101, 3, "e", Letter},
        {"volta line", 135, 2, "", UnderLine},   {"volta end", 136, 3, "", UnderLine},
    };
    track().Volten = false;
    track().DistChord = 30;
    const TPrintSectionData& section = *song.layout().PrintSection;
    for (const Case& c : cases) {
        global().ClearAndFree();
        lay(svk::Band);
        const auto without = draw();
        add(song.bar(c.Bar), c.Code);
        const auto run = addedRun(draw(), without);
        const TBarInfoObject* bar = barAt(song.bar(c.Bar));
        ASSERT_NE(bar, nullptr) << c.What;
        const double sc = view->view.Scale;
        auto t = [&](double v) { return static_cast<int>(v * sc); };
        const int x = barX(*bar);
        const int end = x + static_cast<int>((bar->TotalWidth - bar->ExtraWidth) * sc);
        TRecord_Canvas measure;
        switch (c.Drawn) {
        case Bracket: {
            measure.SetFont("Times", t(38), 0, plat::fsItalic);
            const int w = measure.TextWidth(c.Text);
            ASSERT_GT(w, 0);
            const auto text = opAt(run, "TextOut", std::string("\"") + c.Text + "\"");
            ASSERT_EQ(text.size(), 2u) << c.What;
            EXPECT_EQ(text[0], end) << c.What;
            // Chord offset 30: the text 48 units, the bracket 52 to 90 units
            // below the staff's top.
            const int lineY = text[1] - t(48) + t(52);
            EXPECT_EQ(opAt(run, "MoveTo"), (std::vector<int>{end - w, lineY})) << c.What;
            std::vector<std::vector<int>> lines;
            for (const std::string& o : run)
                if (o.rfind("LineTo ", 0) == 0)
                    lines.push_back(numbers(o));
            ASSERT_GE(lines.size(), 2u) << c.What;
            EXPECT_EQ(lines[lines.size() - 2], (std::vector<int>{end, lineY})) << c.What;
            EXPECT_EQ(lines.back(), (std::vector<int>{end, text[1] - t(48) + t(90)})) << c.What;
            break;
        }
        case Frame: {
            measure.SetFont(section.MFonts, t(40), 0, section.MFontStyle);
            const int w = measure.TextWidth(c.Text);
            const auto text = opAt(run, "TextOut", std::string("\"") + c.Text + "\"");
            ASSERT_EQ(text.size(), 2u) << c.What;
            EXPECT_EQ(text[0], x) << c.What;
            const int top = text[1] - t(50) + t(5);
            const int left = x - t(8) - w / 2;
            EXPECT_EQ(opAt(run, "Rectangle"), (std::vector<int>{left, top, left + w + t(13), top + t(54)})) << c.What;
            break;
        }
        case Letter: {
            const auto text = opAt(run, "TextOut", "\"e\"");
            ASSERT_EQ(text.size(), 2u) << c.What;
            EXPECT_EQ(text[0], c.Bar == 1 ? x + t(bar->StartRoom - 20) : x) << c.What;
            break;
        }
        case UnderLine: {
            const auto from = opAt(run, "MoveTo");
            ASSERT_EQ(from.size(), 2u) << c.What;
            EXPECT_EQ(from[0], x) << c.What;
            EXPECT_EQ(opAt(run, "LineTo"), (std::vector<int>{end, from[1]})) << c.What;
            break;
        }
        }
    }
}

// A slash on every beat of the bar's meter: quarters, eighths under a
// denominator of 8. Code 112 draws them at its own tick; a staff showing
// slash notation draws them in every bar that holds no multi-bar rest.
TEST_F(BarSymbolsTest, SlashesOnEveryBeatOfTheMeter)
{
    struct Case {
        std::uint8_t Num, Den;
        std::int32_t Beat;
    };
    const Case cases[] = {{4, 4, 96}, {3, 4, 96}, {6, 8, 48}, {5, 8, 48}, {2, 2, 96}, {7, 4, 96}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Num) + "/" + std::to_string(c.Den));
        song.s.TaktArtList->SetMeter(0, MakeMeterStyle(c.Num, c.Den));
        const std::int32_t start = song.bar(2);
        // The x of every glyph drawn n beats from the bar start, less dx.
        auto expectedXs = [&](std::uint8_t code, int dx) {
            TBarInfoObject& bar = const_cast<TBarInfoObject&>(*barAt(start));
            const double sc = view->view.Scale;
            std::vector<int> xs;
            for (int k = 0; k < c.Num; ++k) {
                const int x = SystemX + static_cast<int>(bar.TickToX(start + k * c.Beat, false) * sc);
                for (const std::string& o : glyphOps(code, x - static_cast<int>(dx * sc)))
                    xs.push_back(firstX(o));
            }
            std::sort(xs.begin(), xs.end());
            return xs;
        };
        auto xsOf = [](const std::vector<std::string>& ops) {
            std::vector<int> xs;
            for (const std::string& o : ops)
                xs.push_back(firstX(o));
            std::sort(xs.begin(), xs.end());
            return xs;
        };

        // Slash notation: a rest symbol added to bar 2 takes its slashes away.
        global().ClearAndFree();
        track().ShowNoteSymb = 2;
        lay();
        ASSERT_FALSE(glyphOps(115, 0).empty());
        ASSERT_FALSE(glyphOps(112, 0).empty());
        const auto slashes = draw();
        add(start + 5, 110);
        const auto gone = extra(slashes, draw());
        EXPECT_EQ(xsOf(gone), expectedXs(115, 15));

        // Code 112 on its own.
        global().ClearAndFree();
        track().ShowNoteSymb = 0;
        lay();
        const auto without = draw();
        TGraficCharCounter* sym = add(start, 112);
        const auto more = extra(draw(), without);
        EXPECT_EQ(xsOf(more), expectedXs(112, 30));
        TBarInfoObject& bar = const_cast<TBarInfoObject&>(*barAt(start));
        const double sc = view->view.Scale;
        const int x0 = static_cast<int>(bar.TickToX(start, false) * sc);
        const int xn = static_cast<int>(bar.TickToX(start + c.Num * c.Beat, false) * sc);
        EXPECT_EQ(sym->LayoutValue, static_cast<int>((xn - x0) / sc));
    }
}

// Inside a multi-bar rest the closing bar symbols of the folded bars wait
// for the bar that ends the group; the group's first bar draws its own.
TEST_F(BarSymbolsTest, ClosingBarSymbolsOfAFoldedRestOnlyAtTheGroupEnd)
{
    for (const std::uint8_t code : {127, 130, 131, 153}) {
        for (int b = 2; b <= 4; ++b) {
            SCOPED_TRACE(std::to_string(code) + " in bar " + std::to_string(b));
            global().ClearAndFree();
            for (int r = 2; r <= 4; ++r)
                add(song.bar(r), r == 2 ? 110 : 111);
            lay();
            ASSERT_EQ(barAt(song.bar(4))->Fold, 3);
            const auto without = draw();
            add(song.bar(b) + 20, code);
            EXPECT_EQ(extra(draw(), without).empty(), b == 3);
        }
    }
}

} // namespace
