// Where the bar symbols land: the start and reach of voltas, repeats and
// break markers by their bar's place in the system, the band view's
// navigation texts, and the slashes on the beats of each meter.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "bar_symbols_fixture.h"
#include "model/u_NotenAttribute.h"
#include "model/u_TaktArt.h"

namespace {
namespace test_score_barsymbols_place {

namespace {

using namespace bartest;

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

// Repeat and slash signs on a staff with tablature are drawn again over the
// middle strings; the two-bar sign is not.
TEST_F(BarSymbolsTest, RepeatAndSlashSignsCopiedOnTheTablature)
{
    struct Case {
        std::uint8_t Code;
        std::uint8_t Kind;
        int Copies;
    };
    const Case cases[] = {{113, 0, 1}, {113, 9, 2}, {113, 10, 2}, {113, 15, 2}, {114, 9, 1},
                          {112, 0, 1}, {112, 9, 2},  {112, 15, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Code) + " on kind " + std::to_string(c.Kind));
        global().ClearAndFree();
        track().KeyType = c.Kind;
        track().DistSplit = 120;
        lay();
        const auto without = draw();
        add(song.bar(2), c.Code);
        const auto run = addedRun(draw(), without);
        const int beats = c.Code == 112 ? 4 : 1;
        const auto one = glyphOps(c.Code, 0);
        ASSERT_FALSE(one.empty());
        // The first drawing operation of each glyph drawn.
        const std::string kind = one[0].substr(0, one[0].find(' ') + 1);
        auto ofKind = [&](const std::vector<std::string>& ops) {
            std::vector<std::vector<int>> v;
            for (const std::string& o : ops)
                if (o.rfind(kind, 0) == 0)
                    v.push_back(numbers(o));
            return v;
        };
        const auto firsts = ofKind(run);
        ASSERT_EQ(firsts.size(), static_cast<std::size_t>(beats * c.Copies) * ofKind(one).size());
        if (c.Copies == 2) {
            // The copy: same x, over the middle strings.
            const int strings = track().TabArray[0];
            const double sc = view->view.Scale;
            const int down = static_cast<int>((((strings - 1) / 2) * 25 + 120 - 25) * sc);
            EXPECT_EQ(firsts[1][0], firsts[0][0]);
            EXPECT_EQ(firsts[1][1] - firsts[0][1], down);
        }
    }
}

// The one- and two-bar repeat signs stand at their stored height below the
// staff's top line: at 60 units they reach from the second line to the
// fourth. The band view counts the height from the top of the room the
// staff keeps above its lines.
TEST_F(BarSymbolsTest, RepeatSignsStandAtTheirStoredHeight)
{
    struct Case {
        std::uint8_t View;
        std::uint8_t Code;
    };
    const Case cases[] = {{svk::Page, 113}, {svk::Page, 114}, {svk::Band, 113}, {svk::Band, 114}};
    track().DistTop = 150;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Code) + (c.View == svk::Band ? " in the band view" : ""));
        global().ClearAndFree();
        lay(c.View);
        const auto without = draw();
        global().InsertSymbol(song.bar(2), 60, 0, c.Code, 0, 0, 0, 0, nullptr);
        const auto run = addedRun(draw(), without);
        const double sc = view->view.Scale;
        const int topLine = view->view.BarContentState().StaffY;
        const int from = c.View == svk::Band ? topLine - static_cast<int>(150 * sc) : topLine;
        int top = INT_MAX, bottom = INT_MIN;
        for (const std::string& o : run)
            if (o.rfind("Polygon ", 0) == 0) {
                const auto v = numbers(o);
                for (std::size_t i = 1; i < v.size(); i += 2) {
                    top = std::min(top, v[i]);
                    bottom = std::max(bottom, v[i]);
                }
            }
        ASSERT_NE(bottom, INT_MIN);
        EXPECT_EQ(bottom, from + static_cast<int>(60 * sc));
        EXPECT_EQ(top, bottom - static_cast<int>(std::lround(40 * sc)));
    }
}

// A lower-staff sign (length field 1) moves down by the second staff's
// offset; a segno at the bar start stands at the end of the start room,
// one after it at its tick.
TEST_F(BarSymbolsTest, SignsOnTheLowerStaffAndAtTheBarStart)
{
    track().KeyType = 1;
    track().DistSplit = 150;
    lay();
    const double sc = view->view.Scale;
    const auto without = draw();
    auto textOf = [&](std::int32_t tick, std::uint8_t code, std::int32_t length) {
        global().ClearAndFree();
        global().InsertSymbol(tick, 0, 0, code, length, 0, 0, 0, nullptr);
        return opAt(addedRun(draw(), without), "TextOut");
    };
    const auto upper = textOf(song.bar(2) + 48, 157, 0);
    const auto lower = textOf(song.bar(2) + 48, 157, 1);
    ASSERT_EQ(upper.size(), 2u);
    ASSERT_EQ(lower.size(), 2u);
    EXPECT_EQ(lower[0], upper[0]);
    EXPECT_EQ(lower[1] - upper[1], static_cast<int>(std::lround(150 * sc)));

    TBarInfoObject& bar = const_cast<TBarInfoObject&>(*barAt(song.bar(2)));
    const auto atStart = textOf(song.bar(2), 100, 0);
    ASSERT_EQ(atStart.size(), 2u);
    EXPECT_EQ(atStart[0], barX(bar) + static_cast<int>(bar.StartRoom * sc));
    const auto later = textOf(song.bar(2) + 96, 100, 0);
    ASSERT_EQ(later.size(), 2u);
    EXPECT_EQ(later[0], SystemX + static_cast<int>(bar.TickToX(song.bar(2) + 96, false) * sc));
}

// The band view marks every beat of every bar unless the first no-marks
// switch is set.
TEST_F(BarSymbolsTest, BandViewMarksEveryBeat)
{
    lay(svk::Band);
    const auto marked = draw();
    const auto gone = extra(marked, draw(false, true));
    const double sc = view->view.Scale;
    const auto one = glyphOps(112, 0);
    ASSERT_FALSE(one.empty());
    const int dx = firstX(one[0]);
    std::vector<int> want;
    for (int b = 1; b <= 4; ++b) {
        TBarInfoObject& bar = const_cast<TBarInfoObject&>(*barAt(song.bar(b)));
        for (int k = 0; k < 4; ++k)
            want.push_back(SystemX + static_cast<int>(bar.TickToX(song.bar(b) + k * 96, false) * sc) -
                           static_cast<int>(20 * sc) + dx);
    }
    std::vector<int> got;
    for (const std::string& o : gone)
        if (o.rfind(one[0].substr(0, one[0].find(' ') + 1), 0) == 0)
            got.push_back(firstX(o));
    std::sort(want.begin(), want.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, want);
}

// The volta's bracket hangs the chord offset plus 20 units above the staff,
// its number below the bracket.
TEST_F(BarSymbolsTest, VoltaBracketAboveTheStaffByTheChordOffset)
{
    for (const int chordOffset : {0, 40, 125}) {
        SCOPED_TRACE(chordOffset);
        global().ClearAndFree();
        track().DistChord = chordOffset;
        lay();
        const auto without = draw();
        // A plain glyph marks the staff's top line.
        add(song.bar(2) + 48, 72);
        const auto marked = draw();
        const auto mark = opAt(addedRun(marked, without), "TextOut");
        ASSERT_EQ(mark.size(), 2u);
        add(song.bar(2), 132);
        const auto run = addedRun(draw(), marked);
        const double sc = view->view.Scale;
        const int v = mark[1] - static_cast<int>((chordOffset + 20) * sc);
        const auto corner = opAt(run, "LineTo");
        ASSERT_EQ(corner.size(), 2u);
        EXPECT_EQ(corner[1], v);
        const auto number = opAt(run, "TextOut", "\"1.\"");
        ASSERT_EQ(number.size(), 2u);
        EXPECT_EQ(number[1], v + static_cast<int>(38 * sc));
    }
}

// The register sign (code 32) takes the notes face in both lists, every
// other glyph the symbol face.
TEST_F(BarSymbolsTest, RegisterSignInTheNotesFace)
{
    TAttributeList barSettings;
    barSettings.Add(std::make_unique<TBarInfoAttribut>());
    for (const bool inPart : {false, true})
        for (const std::uint8_t code : {32, 72}) {
            SCOPED_TRACE(std::to_string(code) + (inPart ? " in the part" : " in the layout"));
            global().ClearAndFree();
            part->GraficList.ClearAndFree();
            lay();
            const auto without = draw();
            if (inPart)
                part->GraficList.InsertSymbol(song.bar(2) + 10, 0, 0, code, 0, 0, 0, 0, &barSettings);
            else
                add(song.bar(2) + 10, code);
            const auto run = addedRun(draw(), without);
            const std::string face = code == 32 ? NotenFontSetting.Name : SymbolFontSetting.Name;
            const std::string applied = "ApplyFontSetting \"" + face + "\"";
            EXPECT_NE(std::find_if(run.begin(), run.end(),
                                   [&](const std::string& o) { return o.rfind(applied, 0) == 0; }),
                      run.end());
            ASSERT_FALSE(opAt(run, "TextOut").empty());
        }
}

// A multi-bar rest's sign in its first bar, its count over the middle of the
// group's notes area at the bar that ends it (two digits a little further
// right).
TEST_F(BarSymbolsTest, MultiBarRestSignAndCountPlaces)
{
    struct Case {
        int Last;          // the rest covers song bars 2 .. Last
        const char* Count;
        int Less;          // units the count stands left of the notes' middle
    };
    const Case cases[] = {{2, "1", 20}, {4, "3", 20}, {9, "8", 20}, {12, "11", 18}};
    song.layout().Fields.SetSingleRange(0, 12);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Count);
        global().ClearAndFree();
        for (int b = 2; b <= c.Last; ++b)
            add(song.bar(b), b == 2 ? 110 : 111);
        lay();
        const auto folded = draw();
        // The same layout with symbols of no drawing of their own.
        for (const auto& sym : global())
            sym->Char = 137;
        const auto more = extra(folded, draw());
        const double sc = view->view.Scale;
        auto t = [&](double v) { return static_cast<int>(v * sc); };
        TBarInfoObject& head = const_cast<TBarInfoObject&>(*barAt(song.bar(2)));
        const TBarInfoObject& end = *barAt(song.bar(c.Last));
        ASSERT_EQ(end.Fold, c.Last - 1);
        const int headTickX = SystemX + t(head.TickToX(song.bar(2), false));
        const auto sign = glyphOps(110, headTickX + t(head.NotesWidth / 2 - 105) + t(head.StartRoom));
        ASSERT_EQ(sign.size(), 1u);
        const std::string countText = std::string("\"") + c.Count + "\"";
        const auto drawnSign = std::find_if(more.begin(), more.end(), [&](const std::string& o) {
            return o.rfind("TextOut ", 0) == 0 && o.find(countText) == std::string::npos;
        });
        ASSERT_NE(drawnSign, more.end());
        EXPECT_EQ(firstX(*drawnSign), firstX(sign[0])) << *drawnSign;
        const auto count = opAt(more, "TextOut", countText);
        ASSERT_EQ(count.size(), 2u);
        const int from = c.Last == 2 ? headTickX : barX(end);
        EXPECT_EQ(count[0], from + t(end.NotesWidth / 2 + end.StartRoom - c.Less));
        EXPECT_EQ(drawn(more), 2);
    }
}

} // namespace

} // namespace test_score_barsymbols_place
} // namespace
