/*
 * Checks the compact text form of macros in both directions: ToCompactText writes a macro or a
 * single element, and CreateFromCompactText builds a macro from such a text. The tests compare
 * exact texts, then whole round trips, then what gets lost on the way, and last how the reader
 * behaves on damaged or random input. Writing depends on the program chosen through
 * MacroProgramScope, so a scope is opened before any text whose form is compared.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "glyphmill/u_GraficLibrary.h"
#include "tests/glyphmill/macro_test_util.h"

namespace {
namespace test_macro_compact {

namespace {

// Takes the element over, so it is destroyed on return and only its text remains. An element
// without a kind leaves the string empty.
std::string oneElement(std::unique_ptr<TGraficItem> e)
{
    std::string s;
    e->ToCompactText(s);
    return s;
}

} // namespace

TEST(MacroCompact, WriterForms)
{
    MacroProgramScope prog(TMacroProgram::Glyphmill);
    // A fresh macro writes only its size, 20 by 20. The next case sets the remaining fields, so
    // that their keys appear too.
    EXPECT_EQ(TMacroObject("Star").ToCompactText(), "Star@[m;mw=20;mh=20;]");

    TMacroObject m("S");
    m.MouseAnchor = 2;
    m.PlayFunction = 5;
    m.FrameOn = true;
    m.FrameWidth = 3;
    m.FrameColor = 255;
    m.TextSplit = true;
    EXPECT_EQ(m.ToCompactText(), "S@[m;mw=20;mh=20;mm=2;mf=5;mr=1;ml=3;mc=255;mt=1;]");

    // Each row holds a function that builds its element, because oneElement needs a unique_ptr it
    // can take over and one stored in a const row could not be moved out.
    struct Case {
        std::function<std::unique_ptr<TGraficItem>()> make;
        const char* text;
    } cases[] = {
        {[] { return item(gk::Rect, {{0, 0}, {50, 50}}); }, "<r;x=0;y=0;x=50;y=50;>"},
        {[] {
             // A brush is written only when it is not clear, hence no bc in the row before. This
             // grey has no colour name and comes out as $ with eight hex digits.
             auto r = item(gk::Rect, {{0, 0}, {50, 50}});
             r->BrushClear = 0;
             r->BrushColor = 0xAAAAAA;
             return r;
         },
         "<r;x=0;y=0;x=50;y=50;bc=$00AAAAAA;>"},
        {[] {
             auto c = item(gk::Circle, {{1, 2}, {3, 4}});
             c->BrushClear = 0;
             // Colours keep red in the lowest byte: 0x0000FF is written as clRed and 0xFF0000 as
             // clBlue.
             c->BrushColor = 0x0000FF;
             c->Color = 0xFF0000;
             c->LineWidth = 2;
             return c;
         },
         "<c;x=1;y=2;x=3;y=4;lw=2;lc=clBlue;bc=clRed;>"},
        {[] {
             auto l = item(gk::Line, {{1, 2}, {3, 4}});
             l->LineWidth = 0;
             l->Color = 0xFF0000; // no pen: no colour
             return l;
         },
         "<l;x=1;y=2;x=3;y=4;lw=0;>"},
        {[] {
             // The size fh=20 is written although it is not set here. Font style 2 becomes the
             // letter i.
             auto t = item(gk::Text, {{5, -6}});
             t->Caption = "pp";
             t->FontName = "Arial";
             t->FontStyle = 2;
             t->Color = 0x00FF00;
             return t;
         },
         "<t;x=5;y=-6;ca=pp;fn=Arial;fh=20;fc=clLime;fs=i;>"},
        {[] { return item(gk::Polyline, {{0, 0}, {1, 1}, {2, 0}}); }, "<p;x=0;y=0;x=1;y=1;x=2;y=0;>"},
        {[] { return item(gk::Bow, {{0, 0}, {50, 50}, {0, 45}}); }, "<b;x=0;y=0;x=50;y=50;x=0;y=45;>"},
        {[] {
             auto f = item(gk::Form, {{0, 0}, {1, 1}, {2, 0}});
             f->BrushClear = 0;
             f->BrushColor = 0; // solid black is not written by the editor
             return f;
         },
         "<f;x=0;y=0;x=1;y=1;x=2;y=0;>"},
        {[] { return std::make_unique<TGraficItem>(); }, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(oneElement(c.make()), c.text);

    // The main program writes a solid form's brush also for colour 0.
    MacroProgramScope tessil(TMacroProgram::Tessil);
    // From here on the Tessil scope is in force, so the same black form that lost its brush above
    // now carries bc=clBlack.
    auto f = item(gk::Form, {{0, 0}, {1, 1}, {2, 0}});
    f->BrushClear = 0;
    f->BrushColor = 0;
    EXPECT_EQ(oneElement(std::move(f)), "<f;x=0;y=0;x=1;y=1;x=2;y=0;bc=clBlack;>");
}

TEST(MacroCompact, ReadsBackWhatItWrites)
{
    for (TMacroProgram p : {TMacroProgram::Glyphmill, TMacroProgram::Tessil}) {
        MacroProgramScope prog(p);
        TMacroObject m("Name with blanks");
        m.Width = 30;
        m.Height = 10;
        m.MouseAnchor = 1;
        m.PlayFunction = 12;
        m.FrameOn = true;
        m.FrameWidth = 0;
        // A colour with the top bit set, to check that more than the lower 24 bits survive the
        // trip.
        m.FrameColor = static_cast<TMacroColor>(0x8000000F);
        m.TextSplit = true;
        auto t = item(gk::Text, {{1, 2}});
        // Brackets, commas and blanks are allowed inside a caption. A semicolon is not used,
        // because it ends a field and would cut the caption short.
        t->Caption = "a,b <c> [d]";
        t->FontName = "Liberation Serif";
        t->FontSize = 14;
        t->FontStyle = 3;
        t->Color = 0x123456;
        m.Add(std::move(t));
        auto r = item(gk::Rect, {{0, 0}, {9, 9}});
        r->BrushClear = 0;
        // Must not be black: under Glyphmill a solid black brush comes back clear and the
        // comparison would fail.
        r->BrushColor = 0x654321;
        r->LineWidth = 3;
        r->Color = 0x0000FF;
        m.Add(std::move(r));
        m.Add(item(gk::Polyline, {{0, 0}, {1, 5}, {2, -5}, {3, 0}}));
        auto b = item(gk::Bow, {{0, 0}, {20, 20}, {0, 180}});
        b->LineWidth = 2;
        b->Color = 0x00FFFF;
        m.Add(std::move(b));
        auto back = TMacroObject::CreateFromCompactText(m.ToCompactText());
        EXPECT_EQ(describe(*back), describe(m));
    }
}

// The losses are part of the format, so the fields are checked one by one instead of comparing the
// two macros as a whole. The line's colour is lost because its width is 0, which drops lc from the
// text.
TEST(MacroCompact, WhatTheFormDoesNotCarry)
{
    MacroProgramScope prog(TMacroProgram::Glyphmill);
    TMacroObject m("m");
    auto l = item(gk::Line, {{0, 0}, {1, 1}});
    l->LineEnd = "arrow";
    l->LineStyle = "dash";
    l->LineWidth = 0;
    l->Color = 0x0000FF;
    m.Add(std::move(l));
    auto r = item(gk::Rect, {{0, 0}, {1, 1}});
    r->BrushClear = 0;
    r->BrushColor = 0; // a solid black brush comes back clear
    m.Add(std::move(r));
    auto back = TMacroObject::CreateFromCompactText(m.ToCompactText());
    ASSERT_EQ(back->Count(), 2);
    EXPECT_EQ(back->Items(0)->LineEnd, "");
    EXPECT_EQ(back->Items(0)->LineStyle, "");
    EXPECT_EQ(back->Items(0)->Color, 0);
    EXPECT_EQ(back->Items(1)->BrushClear, 1);
}

TEST(MacroCompact, ReaderCases)
{
    MacroProgramScope prog(TMacroProgram::Tessil);
    auto star = TMacroObject::CreateFromCompactText("Star@[m;mw=30;mh=10;<l;x=0;y=0;x=30;y=10;>]");
    EXPECT_EQ(star->Name, "Star");
    EXPECT_EQ(star->Width, 30);
    EXPECT_EQ(star->Height, 10);
    ASSERT_EQ(star->Count(), 1);
    EXPECT_EQ(star->Items(0)->Kind, gk::Line);
    EXPECT_EQ(star->Items(0)->Points[1], (TMacroPoint{30, 10}));
    // The text has no bc, so this white comes from the reader itself.
    EXPECT_EQ(star->Items(0)->BrushColor, 0xFFFFFF);

    // Without the @[m; part the result is an empty macro with all sizes 0, not the 20 by 20 that a
    // text with an opened but broken body keeps.
    auto none = TMacroObject::CreateFromCompactText("just text");
    EXPECT_EQ(none->Name, "");
    EXPECT_EQ(none->Width, 0);
    EXPECT_EQ(none->Height, 0);
    EXPECT_EQ(none->FrameWidth, 0);
    EXPECT_EQ(none->Count(), 0);

    struct Flag {
        // On is 1 or the word true in any case. Another word such as yes counts as off.
        const char* text;
        bool on;
    } flags[] = {{"m@[m;mr=1;mt=1;]", true}, {"m@[m;MR=true;MT=TRUE;]", true}, {"m@[m;mr=0;mt=yes;]", false}};
    for (const Flag& f : flags) {
        auto m = TMacroObject::CreateFromCompactText(f.text);
        EXPECT_EQ(m->FrameOn, f.on) << f.text;
        EXPECT_EQ(m->TextSplit, f.on) << f.text;
    }

    // Keys in any case, mf out of range ignored, brush fields.
    auto m = TMacroObject::CreateFromCompactText("x@[m;MW=5;mf=13;<R;X=1;y=2;x=3;y=4;bs=SOLID;><c;x=0;y=0;x=1;y=1;bc=clRed;bs=clear;>]");
    EXPECT_EQ(m->Width, 5);
    // 13 is refused and the field keeps 0, while 12 passes in the round trip above.
    EXPECT_EQ(m->PlayFunction, 0);
    ASSERT_EQ(m->Count(), 2);
    EXPECT_EQ(m->Items(0)->BrushClear, 0);
    EXPECT_EQ(m->Items(0)->Points[1], (TMacroPoint{3, 4}));
    EXPECT_EQ(m->Items(1)->BrushColor, 0x0000FF);
    // The colour from bc is kept even though bs=clear turns the brush off.
    EXPECT_EQ(m->Items(1)->BrushClear, 1);
}

// Damaged text raises no error. The reader stops at the first thing it cannot use and keeps what
// it has read so far: after mw=5;; the width is 5, but the line that follows is not read. A width
// of 20 in the table means that no mw was taken over.
TEST(MacroCompact, BrokenTextEndsTheReader)
{
    MacroProgramScope prog(TMacroProgram::Glyphmill);
    struct Case {
        const char* text;
        int elements;
        std::int32_t width;
    } cases[] = {
        {"m@[m;mw=5;;<l;x=1;>]", 0, 5},              // a short field ends the reading
        {"m@[m;mw=7", 0, 7},                         // no ";" and no "]"
        {"m@[m;mw=7;<l;x=1;y=2", 1, 7},              // element without ">" nor "]"
        {"m@[m;<l;x=1;y=2;]", 1, 20},                // element without ">" before "]"
        {"m@[m;<l;x=1;>junk;mw=9;<l;>]", 1, 20},     // stray text after an element
        {"m@[m;<q;x=1;><l;>]", 1, 20},               // an unknown tag drops the rest
        {"m@[m;x", 0, 20},                           // a lone character
        {"m@[m;<", 0, 20},
        {"m@[m;<l", 1, 20},
        {"m@[m;<l;x=1;>>", 1, 20},
        {"@[m;", 0, 20},
        {"m@[m;mw=1;mh=2;mw=3;]trailing", 0, 3},
    };
    for (const Case& c : cases) {
        auto m = TMacroObject::CreateFromCompactText(c.text);
        EXPECT_EQ(m->Count(), c.elements) << c.text;
        EXPECT_EQ(m->Width, c.width) << c.text;
    }
    auto unknown = TMacroObject::CreateFromCompactText("m@[m;<q;x=1;><l;>]");
    // The unknown tag still leaves an element behind, one without a kind, which explains the count
    // of 1 in the table.
    EXPECT_EQ(unknown->Items(0)->Kind, gk::None);
}

TEST(MacroCompact, FuzzedTextsEnd)
{
    // Only characters that mean something to the format, so that random texts get deeper into the
    // reader than arbitrary bytes would.
    const std::string alphabet = "<>[];=@mwhlcxyrtfpb0123456789-$ ";
    for (std::uint32_t seed = 1; seed <= 2000; ++seed) {
        // Seeded with the loop number, so a failing text can be produced again. The body has 0 to
        // 79 characters.
        std::mt19937 rng(seed);
        std::string text = "F@[m;";
        for (std::size_t n = rng() % 80; n > 0; --n)
            text += alphabet[rng() % alphabet.size()];
        auto m = TMacroObject::CreateFromCompactText(text);
        for (const auto& e : *m) {
            ASSERT_LE(e->PointCount, MacroMaxPoints);
            ASSERT_LE(e->YCount, MacroMaxPoints);
        }
    }
    // Fifty points are offered and 31 are kept, at indexes 0 to 30. The last one is still (30,
    // 30), so the surplus is dropped and does not overwrite earlier points.
    std::string many = "P@[m;<p;";
    for (int i = 0; i < 50; ++i)
        many += "x=" + std::to_string(i) + ";y=" + std::to_string(i) + ";";
    many += ">]";
    auto p = TMacroObject::CreateFromCompactText(many);
    EXPECT_EQ(p->Items(0)->PointCount, 31);
    EXPECT_EQ(p->Items(0)->Points[30], (TMacroPoint{30, 30}));
}

} // namespace test_macro_compact
} // namespace
