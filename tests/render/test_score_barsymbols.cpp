// The score symbols of a bar as the page line draws them: which codes the
// view kind, the show-note-symbols filter and the no-marks switches let
// through, the continuation of a two-bar repeat sign at the next system,
// slash beats and the extents written into the symbols.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Zor_Lib/Zor_FILE.h"
#include "bar_symbols_fixture.h"
#include "model/u_NotenAttribute.h"

namespace {
namespace test_score_barsymbols {

namespace {

using namespace bartest;

// A row is drawn twice with the same settings, first without and then with the symbol. Drawing
// operations found just in the second pass mean that the code got through, so staff lines and bar
// lines play no part in the verdict.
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
        // Passed to draw() in this order. Either switch alone is expected to stop a break sign
        // (160 with the first, 242 with the second), while 155 gives way to the second one and is
        // still drawn with the first.
        bool FlagA, FlagB;
        List In;
        bool Drawn;
    };
    // Neighbouring rows mostly differ in one input, so the name of a failing row points at the
    // rule. Code 113, for instance, is drawn with ShowNoteSymb 0 and gone with 1, all else equal.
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
    // Shared by the Part rows. PartPlain rows pass nullptr instead, so for code 72 this list is
    // the sole difference between drawn and not drawn.
    TAttributeList barSettings;
    barSettings.Add(std::make_unique<TBarInfoAttribut>());
    for (const Case& c : cases) {
        // Both lists are emptied first, or the symbol of the previous row would already be in the
        // baseline and hide or fake a difference.
        global().ClearAndFree();
        part->GraficList.ClearAndFree();
        track().ShowNoteSymb = c.ShowNoteSymb;
        // Voltas are switched on for the track, so the row with code 132 in the part's list cannot
        // come out empty merely because of that switch.
        track().Volten = true;
        lay(c.View);
        // The baseline uses the row's own switches and filter. What these change elsewhere in the
        // bar then appears in both passes and cancels out.
        const auto without = draw(c.FlagA, c.FlagB);
        if (c.In == Global)
            add(384 + 10, c.Code);
        else
            part->GraficList.InsertSymbol(384 + 10, 0, 0, c.Code, 96, 0, 0, 0, c.In == Part ? &barSettings : nullptr);
        const auto with = draw(c.FlagA, c.FlagB);
        const auto more = extra(with, without);
        // The first extra operation is added to the message for rows that should have stayed
        // empty. The test on empty() keeps more[0] from being read when a symbol is missing.
        EXPECT_EQ(!more.empty(), c.Drawn) << c.What << (more.empty() ? "" : " " + more[0]);
    }
}

TEST_F(BarSymbolsTest, BandTextsAreFramedOrBracketed)
{
    // The symbols are added after the layout. Drawing reads the list afresh, so no second lay() is
    // needed for them to appear.
    lay(svk::Band);
    add(384, 128);
    add(2 * 384 + 10, 106);
    const auto ops = draw();
    // Recorded texts stand in double quotes. Searching with the quotes asks for the whole text,
    // not for a part of a longer one.
    EXPECT_NE(std::find_if(ops.begin(), ops.end(),
                           [](const std::string& o) { return o.find("\"Intro\"") != std::string::npos; }),
              ops.end());
    EXPECT_NE(std::find_if(ops.begin(), ops.end(),
                           [](const std::string& o) { return o.find("\"al Coda\"") != std::string::npos; }),
              ops.end());
    // An operation line begins with its name, so rfind at position 0 is a prefix test and a text
    // that happens to contain the word is not counted.
    EXPECT_EQ(std::count_if(ops.begin(), ops.end(),
                            [](const std::string& o) { return o.rfind("Rectangle ", 0) == 0; }) > 0,
              true);
}

// The symbol face has no sign for fingerings and spanning lines: the band
// view draws them as the page view does (fingerings in the fingering font,
// lines as lines), not as a character of the symbol face. The same holds
// for fingerings in a part's list.
TEST_F(BarSymbolsTest, BandViewDrawsFingeringsAndLinesAsThePageView)
{
    struct Case {
        std::uint8_t Code;
        const char* Shows;   // a text the drawing writes; nullptr: lines only
    };
    // The expected texts include their quotes, so "2" for code 165 would not be satisfied by a
    // "12". The entries with nullptr are checked just for drawing something and for not showing
    // their own character.
    const Case cases[] = {{165, "\"2\""}, {172, "\"9\""}, {212, "\"S\""}, {225, "\"0\""}, {234, "\"9\""},
                          {186, nullptr},   {190, nullptr},   {195, nullptr},   {205, nullptr},   {209, nullptr}};
    // The text that would be recorded if the code were written out as a character: one ANSI byte
    // turned into UTF-8 and quoted. These codes lie above 127, so the raw byte would not match the
    // recorded form.
    const auto own = [](std::uint8_t code) { return "\"" + AnsiToUtf8(std::string(1, static_cast<char>(code))) + "\""; };
    TAttributeList barSettings;
    barSettings.Add(std::make_unique<TBarInfoAttribut>());
    for (const Case& c : cases) {
        for (const bool inPart : {false, true}) {
            // The spanning lines are tried in the global list alone; the part's list is covered
            // here for fingerings.
            if (inPart && c.Shows == nullptr)
                continue;
            // Both views go through the same checks, so the band view is held to what the page
            // view shows.
            for (const std::uint8_t kind : {svk::Page, svk::Band}) {
                global().ClearAndFree();
                part->GraficList.ClearAndFree();
                lay(kind);
                const auto without = draw();
                if (inPart)
                    part->GraficList.InsertSymbol(384 + 10, 0, 96, c.Code, 40, 0, 0, 0, &barSettings);
                else
                    global().InsertSymbol(384 + 10, 0, 96, c.Code, 40, 0, 0, 0, nullptr);
                const auto more = extra(draw(), without);
                const std::string what = std::to_string(c.Code) + (kind == svk::Band ? " band" : " page") +
                                         (inPart ? " part" : " global");
                // Must stop here when nothing was drawn: the loop below would run zero times and
                // pass without having checked anything.
                ASSERT_FALSE(more.empty()) << what;
                for (const std::string& o : more)
                    EXPECT_EQ(o.find(own(c.Code)), std::string::npos) << what << ": " << o;
                if (c.Shows) {
                    EXPECT_TRUE(std::any_of(more.begin(), more.end(),
                                            [&](const std::string& o) { return o.find(c.Shows) != std::string::npos; }))
                        << what;
                }
            }
        }
    }
}

TEST_F(BarSymbolsTest, TwoBarRepeatGoesOnOnlyAtTheNextSystemsFirstBar)
{
    // One bar a system: the sign in bar 2 continues at bar 3 only.
    lay(svk::Page, 1);
    // A usable width of 1 forces a new system for each bar. Four systems are needed to see that
    // bar 3 shows the continuation and bar 4 does not.
    ASSERT_GE(view->systems.size(), 4u);
    // The systems on a page, where the drawing finds the previous one.
    TScoreData& layout = song.layout();
    TPageObject* page = layout.Pages.Add(std::make_unique<TPageObject>(1, 4, 0, 0, 0, 4 * 384));
    // Ownership moves to the page and view->systems is left with null pointers. From here on the
    // systems must be drawn through page->Lines.
    for (auto& sys : view->systems)
        page->Lines.Add(std::move(sys));
    // Set before drawing, since the previous system is looked up on the current page.
    layout.CurrentPage = page;
    auto drawPage = [&] {
        TRecord_Canvas rec;
        // Line state is reset once a page and then carried from system to system, which are drawn
        // from top to bottom.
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
    // Free-standing symbols, in neither list. Drawing them alone tells how many operations one
    // sign and one continuation take.
    TGraficCharCounter s114(0, 0, 0, 114, 0, 0, 0), s154(0, 0, 0, 154, 0, 0, 0);
    TScoreBase::DrawSymbolGlyph(one, s114, SymbolFontSetting, 0, 0, view->view.Scale, false, 0);
    const int perSign = drawn(one.Lines());
    // Cleared between the two signs, or the second count would include the operations of the
    // first.
    one.Clear();
    TScoreBase::DrawSymbolGlyph(one, s154, SymbolFontSetting, 0, 0, view->view.Scale, false, 0);
    const int perContinuation = drawn(one.Lines());
    // With a count of zero the sum below would hold even if the continuation were missing.
    ASSERT_GT(perContinuation, 0);
    // The exact sum also rules out repetition: a second continuation at bar 4 would add
    // perContinuation once more.
    EXPECT_EQ(drawn(more), perSign + perContinuation);
    // The sign stands at the closing bar line: its extent is the notes' width.
    const TGraficCharCounter& sign = *global()[0];
    // Read after drawPage(), because drawing is what writes the extent into the symbol.
    EXPECT_GT(sign.LayoutValue, 10);
}

TEST_F(BarSymbolsTest, SlashBeatsOneGlyphABeatAndTheirExtent)
{
    lay();
    const auto without = draw();
    // The pointer is kept so that the extent can be read back from the same symbol once it has
    // been drawn.
    TGraficCharCounter* slash = add(384, 112);
    const auto with = draw();
    TRecord_Canvas one;
    TScoreBase::DrawSymbolGlyph(one, *slash, SymbolFontSetting, 0, 0, view->view.Scale, false, 0);
    // One symbol stands for a whole bar of slashes: in 4/4 the bar of 384 ticks has four beats, so
    // four times the operations of a single glyph are expected.
    EXPECT_EQ(drawn(extra(with, without)), 4 * drawn(one.Lines()));
    // Four beats of 96 ticks from the bar start: the bar's notes width, near enough.
    EXPECT_GT(slash->LayoutValue, 100);
}

TEST_F(BarSymbolsTest, MultiBarRestSuppressesSlashBeats)
{
    // With this filter value the slashes come from the track setting, without a symbol 112 in any
    // list.
    track().ShowNoteSymb = 2;
    lay();
    const auto slashes = draw();
    // Added after lay(), so the bar keeps the layout it had and the change must come from the
    // drawing.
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
    // Remembered to show that a suppressed volta leaves the extent alone: the value is written
    // together with the drawing, not by the layout.
    const std::int32_t before = volta->LayoutValue;
    track().Volten = false;
    EXPECT_TRUE(extra(draw(), without).empty());
    EXPECT_EQ(volta->LayoutValue, before);
    // The switch is read at drawing time. The same layout and the same symbol now give output
    // without another lay().
    track().Volten = true;
    EXPECT_FALSE(extra(draw(), without).empty());
    const TBarInfoObject& bar2 = *(*view->systems[0]->Bars)[1];
    // The extent follows the bar's width less its ExtraWidth. The tolerance of 2 leaves room for
    // rounding on the way.
    EXPECT_NEAR(volta->LayoutValue, bar2.TotalWidth - bar2.ExtraWidth, 2);
}

TEST_F(BarSymbolsTest, MultiBarRestCountOnceAtTheGroupEnd)
{
    // Bars 2 to 4 laid out as one rest of three bars.
    std::vector<TGraficCharCounter*> rest;
    // The group is one 110 at tick 384 followed by 111 at 768 and 1152. They go in before lay(),
    // because folding the bars is done by the layout.
    for (int b = 1; b <= 3; ++b)
        rest.push_back(add(b * 384, b == 1 ? 110 : 111));
    lay();
    const TBarInfoColl& bars = *view->systems[0]->Bars;
    ASSERT_GE(bars.Count(), 4);
    for (int b = 1; b <= 3; ++b) {
        // Fold counts the bars of the group up to this one, 1, 2, 3, and the third alone carries
        // GroupEnd. Bar 1 at index 0 lies outside the group.
        ASSERT_EQ(bars[b]->Fold, b);
        ASSERT_EQ(bars[b]->GroupEnd, b == 3);
    }
    const auto folded = draw();
    // The same layout with symbols of no drawing of their own.
    for (TGraficCharCounter* s : rest)
        s->Char = 137;
    // The codes were changed without a new lay(), so widths and folding are the same in both
    // passes and the difference is just the rest's own drawing.
    const auto more = extra(folded, draw());
    auto count = [&](const char* text) {
        return std::count_if(more.begin(), more.end(), [&](const std::string& o) {
            return o.rfind("TextOut ", 0) == 0 && o.find(text) != std::string::npos;
        });
    };
    // The bars hold the running counts 1, 2 and 3, but the last one alone may be written, and
    // once.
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
    // The counter-check: code 72 at this same tick does draw from the global list, so the empty
    // result above is not due to the glyph or its position.
    EXPECT_FALSE(extra(draw(), without).empty());
}

// A view that keeps the bar spans handed to the accordion texts.
class SpanView : public TScoreBase {
public:
    struct Span {
        const TBarInfoObject* Bar;
        int Left, Right;
    };
    // Records the call and draws nothing itself. Spans therefore stand in drawing order, one entry
    // a call.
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
        // Written to the track's KeyType; the rows use 12 for an accordion staff and 0 for a plain
        // one.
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
        // A new view for each row, so spans starts out empty and calls of an earlier row are not
        // counted.
        SpanView v;
        v.BindSong(song.s, song.layout(), svk::Page, 0);
        v.PrepareLayout();
        // Wide enough for bar 3 to land in the first system, where the check below looks it up as
        // Bars[2].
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
        // Rows without a handover end here, as there is no span to compare.
        if (!c.Handed) {
            EXPECT_TRUE(v.spans.empty()) << c.What;
            continue;
        }
        ASSERT_EQ(v.spans.size(), 1u) << c.What;
        TBarInfoObject& bar3 = *(*systems[0]->Bars)[2];
        // Compared by address: the very bar object of the layout must be handed over, not an equal
        // copy.
        EXPECT_EQ(v.spans[0].Bar, &bar3) << c.What;
        const double s = v.Scale;
        // The two terms are turned into whole numbers separately, the first cut off and the second
        // rounded. With a scale of 0.5, a tick position of 75 and rooms adding up to 25, that is
        // 32 - 8 = 24, whereas scaling the difference at once would give 25.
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
    // The scale of 1.0 need not match the view's, since just the number of operations is used.
    TScoreBase::DrawSymbolGlyph(one, glyph, SymbolFontSetting, 0, 0, 1.0, false, 0);
    const int perGlyph = drawn(one.Lines());
    ASSERT_GT(perGlyph, 0);
    for (const Case& c : cases) {
        global().ClearAndFree();
        // Set before lay(), because the kind decides which staves the layout provides for.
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
            // Both lines write the same "3", so they can differ only in where or how it is drawn.
            // Equal lines would mean that the copy landed on top of the first.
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
    // One bar a system, so the bar after the sign opens a new system and needs the continuation.
    v.UsableWidth = 1;
    TStateCanvas measure(1, 96, nullptr);
    std::vector<std::unique_ptr<TPageLineObject>> systems;
    layOutSystems(v, song.layout().PrintTracks(), measure, systems);
    ASSERT_GE(systems.size(), 4u);
    TScoreData& layout = song.layout();
    TPageObject* page = layout.Pages.Add(std::make_unique<TPageObject>(1, 4, 0, 0, 0, 4 * 384));
    // After the move the local vector holds null pointers; the bars are reached through the page
    // from now on.
    for (auto& sys : systems)
        page->Lines.Add(std::move(sys));
    layout.CurrentPage = page;
    add(384 + 10, 114);
    TRecord_Canvas rec;
    v.ResetLineState();
    for (int i = 0; i < page->Lines.Count(); ++i)
        v.DrawPageLine(rec, 100, nullptr, *page->Lines[i], false, false, true, 2000000000, 0);
    // One call for the sign and one for its continuation. The recorded drawing itself is not
    // looked at here.
    ASSERT_EQ(v.spans.size(), 2u);
    EXPECT_EQ(v.spans[0].Bar, (*page->Lines[1]->Bars)[0]);
    // The second span names bar 3, the first bar of the third system, and not bar 2 where the
    // symbol is stored.
    EXPECT_EQ(v.spans[1].Bar, (*page->Lines[2]->Bars)[0]);
}

TEST_F(BarSymbolsTest, TwoBarRepeatContinuedOnlyAtTheFirstBarOfTheNextSystem)
{
    struct Case {
        const char* What;
        int Width;      // 1: a bar a system; 1900: two bars a system
        // Counted from 1, while the system numbers below count from 0. With one bar a system, bar
        // 2 is therefore in system 1 and continues in system 2.
        int SignBar;    // song bar of the sign
        std::uint8_t ShowNoteSymb;
        int SignSystem; // system holding the sign, -1 when hidden
        int NextSystem; // system showing the continuation, -1 for none
    };
    // What matters is whether the bar after the sign opens a system. At width 1900 bars 1 and 2
    // share system 0: a sign in bar 2 continues in system 1, a sign in bar 1 has its second bar
    // beside it and needs no continuation.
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
        // The page of the previous row goes as well, so that its systems cannot be taken for the
        // previous system of this one.
        song.layout().Pages.ClearAndFree();
        track().ShowNoteSymb = c.ShowNoteSymb;
        TPageObject& page = layOnPage(c.Width);
        ASSERT_EQ(page.Lines.Count(), c.Width == 1 ? 4 : 2) << c.What;
        // A baseline for each system rather than one for the page, so that extra operations can be
        // assigned to the system they appear in.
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
                // Sizes are compared first: an operation too many or a missing sign ends the test
                // before positions are looked at.
                ASSERT_EQ(more.size(), want.size()) << c.What;
                auto leftmost = [](const std::vector<std::string>& ops) {
                    // Starts at the largest int so that the first operation replaces it, whatever
                    // its position.
                    int x = INT_MAX;
                    for (const auto& o : ops)
                        x = std::min(x, firstX(o));
                    return x;
                };
                // The smallest x of the drawn sign must equal that of a sign placed at the bar's
                // left edge, which tells the continuation from a sign at the closing bar line.
                EXPECT_EQ(leftmost(more), leftmost(want)) << c.What << " " << more[0];
            } else if (i == c.SignSystem) {
                // Just the number of operations counts, so the reference glyph can be drawn at x
                // 0.
                EXPECT_EQ(more.size(), glyphOps(114, 0).size()) << c.What << " system " << i;
            } else {
                // The message is built only on failure, that is when more has an element, so
                // more[0] exists. A hidden sign sends all systems through this branch.
                EXPECT_TRUE(more.empty()) << c.What << " system " << i << " " << more[0];
            }
        }
    }
}

// Inside a multi-bar rest the closing bar symbols of the folded bars wait
// for the bar that ends the group; the group's first bar draws its own.
TEST_F(BarSymbolsTest, ClosingBarSymbolsOfAFoldedRestOnlyAtTheGroupEnd)
{
    for (const std::uint8_t code : {127, 130, 131, 153}) {
        for (int b = 2; b <= 4; ++b) {
            // Names the code and the bar in any failure below, as the same expectations run for
            // twelve combinations.
            SCOPED_TRACE(std::to_string(code) + " in bar " + std::to_string(b));
            global().ClearAndFree();
            for (int r = 2; r <= 4; ++r)
                add(song.bar(r), r == 2 ? 110 : 111);
            lay();
            // Makes sure that bars 2 to 4 really were folded; without the group the closing
            // symbols would have nothing to wait for.
            ASSERT_EQ(barAt(song.bar(4))->Fold, 3);
            const auto without = draw();
            add(song.bar(b) + 20, code);
            // Empty for bar 3 alone. Bar 2 opens the group and draws its own symbol, bar 4 ends
            // the group and draws too, while bar 3 in the middle shows nothing.
            EXPECT_EQ(extra(draw(), without).empty(), b == 3);
        }
    }
}

} // namespace

} // namespace test_score_barsymbols
} // namespace
