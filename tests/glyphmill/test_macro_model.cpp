/*
 * Checks the macro model in memory, without reading or writing library text: defaults on
 * construction, deep copies at the levels of macro, group and library, and index checks. Two
 * smaller tests cover number parsing and the name functions.
 */
#include <gtest/gtest.h>

#include "glyphmill/u_GraficLibrary.h"
#include "tests/glyphmill/macro_test_util.h"

namespace {
namespace test_macro_model {

TEST(MacroModel, ElementDefaultsDifferByProgram)
{
    {
        // Must come before the element, which picks up its defaults on construction. The block
        // ends this scope before the next program is set.
        MacroProgramScope p(TMacroProgram::Glyphmill);
        TGraficItem e;
        EXPECT_EQ(e.Kind, gk::None);
        EXPECT_EQ(e.FontSize, 20);
        EXPECT_EQ(e.LineWidth, 1);
        EXPECT_EQ(e.BrushClear, 1);
        EXPECT_EQ(e.BrushColor, 0xAAAAAA);
        EXPECT_EQ(e.PointCount, 0);
    }
    {
        MacroProgramScope p(TMacroProgram::Tessil);
        EXPECT_EQ(TGraficItem().BrushColor, 0xFFFFFF);
    }
}

TEST(MacroModel, CopyIsDeepAndDropsChanged)
{
    // Fields get non-default values so that one left out of the copy shows up in the comparison.
    TMacroObject m("Sym");
    m.Width = 33;
    m.FrameOn = true;
    m.TextSplit = true;
    m.PlayFunction = 9;
    m.Changed = true;
    auto e = std::make_unique<TGraficItem>();
    e->Kind = gk::Polyline;
    e->PointCount = e->YCount = 3;
    e->Points[2] = {7, -8};
    // Lies beyond the point count of 3, so copying just the used points would lose it.
    e->Points[30] = {1, 2}; // all 31 points are copied
    e->LineEnd = "arrow";
    m.Add(std::move(e));

    auto c = TMacroObject::CreateCopy(m);
    EXPECT_FALSE(c->Changed);
    // Equal although Changed differs, so the description leaves that flag out.
    EXPECT_EQ(describe(*c), describe(m));
    ASSERT_EQ(c->Count(), 1);
    EXPECT_NE(c->Items(0), m.Items(0));
    EXPECT_EQ(c->Items(0)->Points[30], (TMacroPoint{1, 2}));
    m.Items(0)->Points[2].x = 99; // the copy is independent
    EXPECT_EQ(c->Items(0)->Points[2].x, 7);

    TMacroGroup g("G");
    g.Add(TMacroObject::CreateCopy(m));
    TGraficLibrary lib("x.ini");
    lib.Add(TMacroGroup::CreateCopy(g));
    auto lc = TGraficLibrary::CreateCopy(lib);
    EXPECT_EQ(describe(*lc), describe(lib));
    EXPECT_NE(lc->GetMacro(0, 0), lib.GetMacro(0, 0));
}

TEST(MacroModel, KindZeroSurvivesAndOneColourField)
{
    TGraficItem e;
    e.Kind = gk::Text;
    e.Color = 0x0000FF;
    e.Kind = gk::Line; // the text colour becomes the line colour
    EXPECT_EQ(e.Color, 0x0000FF);

    TMacroObject m("m");
    m.Add(std::make_unique<TGraficItem>());
    auto c = TMacroObject::CreateCopy(m);
    EXPECT_EQ(c->Count(), 1);
    EXPECT_EQ(c->Items(0)->Kind, gk::None);
}

TEST(MacroModel, GetMacroChecksBothIndexes)
{
    TGraficLibrary lib;
    auto g = std::make_unique<TMacroGroup>("G");
    // Makes m0 to m4, so index 4 is the last valid one and 5 is one past the end.
    for (int i = 0; i < 5; ++i)
        g->Add(std::make_unique<TMacroObject>(std::string("m").append(std::to_string(i))));
    lib.Add(std::move(g));
    EXPECT_EQ(lib.GetMacro(0, 4)->Name, "m4");
    EXPECT_EQ(lib.GetMacro(0, 5), nullptr);
    EXPECT_EQ(lib.GetMacro(0, -1), nullptr);
    EXPECT_EQ(lib.GetMacro(1, 0), nullptr);
    EXPECT_EQ(lib.GetMacro(-1, 0), nullptr);
}

TEST(MacroModel, IntegerValues)
{
    // No digits gives 0 and succeeds; a minus after the first digit is skipped, so "1-2" is 12.
    // Just overflow fails.
    struct Case {
        const char* text;
        bool ok;
        std::int32_t value;
    } cases[] = {
        {"12pt", true, 12},  {"-5", true, -5},       {"", true, 0},    {"-", true, 0},
        {"abc", true, 0},    {"1-2", true, 12},      {"--5", true, -5}, {"2147483647", true, 2147483647},
        {"-2147483648", true, INT32_MIN}, {"2147483648", false, 9}, {"99999999999999", false, 9},
    };
    for (const Case& c : cases) {
        // Starts at 9, the value expected in the failing rows, to show that a failed read leaves
        // the variable alone.
        std::int32_t v = 9;
        EXPECT_EQ(macrotext::ReadInt(c.text, v), c.ok) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
}

TEST(MacroModel, Names)
{
    EXPECT_STREQ(GraficKindName(gk::Bow), "Bow");
    EXPECT_STREQ(GraficKindName(gk::None), "none");
    EXPECT_STREQ(PlayFunctionName(8), "PlayFunction_DaCapoAlFine");
    EXPECT_STREQ(PlayFunctionName(12), "DalSegnoAlFine");
    // Past the last name the result is an empty string, not null, which EXPECT_STREQ tells apart.
    EXPECT_STREQ(PlayFunctionName(13), "");
}

} // namespace test_macro_model
} // namespace
