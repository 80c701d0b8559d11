#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>
#include <sstream>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/zor_SVG.h"
#include "layout/u_FreeDraw.h"
#include "layout/u_NoteFont.h"

namespace {
namespace test_FreeDraw {

namespace {

std::unique_ptr<TFreeDrawMainObject> box(int x, int y, int w, int h)
{
    return std::make_unique<TFreeDrawPaintBoxObject>(x, y, w, h, "");
}

// One object of every kind, with values off their defaults.
std::unique_ptr<TFreeDrawList> everyKind()
{
    auto list = std::make_unique<TFreeDrawList>();
    auto rect = std::make_unique<TFreeDrawMainObject>(1, 2, 3, 4, "kept");
    list->AddObject(std::move(rect));
    auto text = std::make_unique<TFreeDrawTextObject>(100, 200, 1500, 0, "Allegro\\#con brio");
    text->SetFont("Times New Roman", 72, plat::fsBold | plat::fsItalic, 0x0000FF);
    text->Font.Adjust = 1;
    text->Font.Frame = true;
    list->AddObject(std::move(text));
    auto b = std::make_unique<TFreeDrawPaintBoxObject>(300, 400, 500, 600, "");
    b->SetColours(0x00FF00, 0xFF0000, 35, 0x123456, false);
    list->AddObject(std::move(b));
    auto pic = std::make_unique<TFreeDrawPictureObject>(10, 20, 30, 40, "C:\\Bilder\\logo.png");
    pic->ScalePercent = 75;
    list->AddObject(std::move(pic));
    auto grip = std::make_unique<TFreeDrawGuitarObject>(700, 800, 0, 0, std::string("Am7\\#\x05") + "\x01\x02\x03");
    grip->GripSize = 30;
    grip->UpdateSize();
    list->AddObject(std::move(grip));
    auto line = std::make_unique<TFreeDrawLineObject>(5, 6, -7, 8, "");
    line->LineColor = 0x804020;
    line->LineWidth = 40;
    list->AddObject(std::move(line));
    auto piano = std::make_unique<TFreeDrawPictureObject>(11, 12, 13, 14, "/tmp/c-dur.bmp");
    piano->Kind = fdk::PianoChord;
    list->AddObject(std::move(piano));
    return list;
}

std::vector<std::string> textOf(const TFreeDrawList& list)
{
    std::vector<std::string> lines;
    list.WriteToText(lines, " ");
    return lines;
}

std::vector<std::uint8_t> binaryOf(const TFreeDrawList& list)
{
    TMemoryStream m;
    {
        TWriter w(m);
        list.WriteToStream(w);
        w.FlushBuffer();
    }
    return m.Bytes();
}

std::unique_ptr<TFreeDrawList> fromBinary(const std::vector<std::uint8_t>& bytes)
{
    TMemoryStream m(bytes);
    TReader r(m);
    return TFreeDrawList::CreateFromReader(r);
}

} // namespace

TEST(FreeDraw, FindAtAndCollectInRectOnOverlapsAndEdges)
{
    TFreeDrawList list;
    list.AddObject(box(0, 0, 100, 100));
    list.AddObject(box(50, 50, 100, 100));
    EXPECT_EQ(list.FindAt(75, 75), list[1]);      // the later, drawn on top
    EXPECT_EQ(list.FindAt(10, 10), list[0]);
    EXPECT_EQ(list.FindAt(100, 100), list[1]);
    EXPECT_EQ(list.FindAt(150, 150), list[1]);    // right and bottom edge inside
    EXPECT_EQ(list.FindAt(0, 0), list[0]);
    EXPECT_EQ(list.FindAt(151, 100), nullptr);
    EXPECT_EQ(list.FindAt(-1, 0), nullptr);

    EXPECT_EQ(list.CollectInRect(1, 0, 149, 150), nullptr);   // each one unit short
    auto both = list.CollectInRect(0, 0, 150, 150);
    ASSERT_TRUE(both);
    ASSERT_EQ(both->size(), 2u);
    EXPECT_EQ((*both)[0], list[1]);   // from the last to the first
    EXPECT_EQ((*both)[1], list[0]);
    auto one = list.CollectInRect(1, 0, 200, 200);
    ASSERT_TRUE(one);
    ASSERT_EQ(one->size(), 1u);
    EXPECT_EQ((*one)[0], list[1]);
}

TEST(FreeDraw, ScaleRectAndNormalizeRect)
{
    TFreeDrawMainObject o(100, 200, 50, 40, "");
    EXPECT_EQ(o.ScaleRect(2.0, 0.5, 100, 200), (TScaledRect{100, 200, 200, 220}));
    EXPECT_EQ(o.ScaleRect(0, 0, 0, 0), (TScaledRect{100, 200, 150, 240}));    // 0 keeps the axis
    EXPECT_EQ(o.ScaleRect(1.5, 0, 0, 0), (TScaledRect{150, 200, 225, 240}));
    EXPECT_EQ(o.ScaleRect(0.25, 1.0, 0, 0), (TScaledRect{25, 200, 38, 240}));   // 37.5 rounds to even
    // Dragging the right edge past the left one.
    const TScaledRect r = o.ScaleRect(-1.0, 1.0, 150, 200);
    EXPECT_EQ(r, (TScaledRect{200, 200, 150, 240}));
    o.X = r.Left;
    o.Y = r.Top;
    o.Width = r.Right - r.Left;
    o.Height = r.Bottom - r.Top;
    EXPECT_EQ(o.Width, -50);
    o.NormalizeRect();
    EXPECT_EQ(o.X, 150);
    EXPECT_EQ(o.Width, 50);
    o.Height = -30;
    o.NormalizeRect();
    EXPECT_EQ(o.Y, 170);
    EXPECT_EQ(o.Height, 30);
}

TEST(FreeDraw, GripSizesAndTexts)
{
    TFreeDrawGuitarObject g(0, 0, 0, 0, "C\\#x");
    EXPECT_EQ(g.Width, 200);
    EXPECT_EQ(g.Height, 300);
    g.GripSize = 20;
    g.UpdateSize();
    EXPECT_EQ(g.Width, 300);
    EXPECT_EQ(g.Height, 450);
    g.GripSize = 4;   // round(0.53) = 1
    g.UpdateSize();
    EXPECT_EQ(g.Width, 100);
    EXPECT_EQ(g.GetChordText(), "C");
    EXPECT_EQ(g.GetGripText(), "#x");
    g.Name = "Cmaj7";
    EXPECT_EQ(g.GetChordText(), "");
    EXPECT_EQ(g.GetGripText(), "");
}

TEST(FreeDraw, TakeTextLine)
{
    std::string t = "eins\\#zwei\\#";
    bool brk = false;
    EXPECT_EQ(TakeTextLine(t, brk), "eins");
    EXPECT_TRUE(brk);
    EXPECT_EQ(TakeTextLine(t, brk), "zwei");
    EXPECT_TRUE(brk);
    EXPECT_EQ(t, "");
    t = "drei";
    EXPECT_EQ(TakeTextLine(t, brk), "drei");
    EXPECT_FALSE(brk);
    EXPECT_EQ(t, "");
}

TEST(FreeDraw, WrapText)
{
    // The recording surface measures each character half the em: size 24
    // at zoom 1 is an em of 32 pixels, so a character is 16 wide and a
    // width of 160 holds ten.
    struct Case {
        const char* text;
        int width;
        std::vector<std::string> lines;
    } cases[] = {
        {"eins zwei drei", 160, {"eins zwei ", "drei"}},
        {"eins\\#zwei", 160, {"eins", "zwei"}},             // a break even where both fit
        {"a b c", 0, {"a ", "b ", "c"}},                      // width 0: a line per word
        {"ab\\#  cd", 160, {"ab", "  cd"}},                   // a forced line keeps the blanks
        {"Donaudampfschiff fährt", 160, {"Donaudampfschiff ", "fährt"}},
        {"kurz", 160, {"kurz"}},
        {"eins zwei\\#drei vier", 320, {"eins zwei", "drei vier"}},
        {"eins   ", 64, {"eins "}},                            // no empty line for trailing blanks
        {"", 160, {}},
    };
    for (const Case& c : cases) {
        TRecord_Canvas canvas;
        TFreeDrawTextObject t(0, 0, c.width, 0, c.text);
        t.SetFont("Arial", 24, 0, 0);
        t.WrapText(canvas, false, 1.0);
        EXPECT_EQ(t.Lines, c.lines) << c.text;
        EXPECT_EQ(t.Height, RoundHalfEven(static_cast<double>(c.lines.size()) * 24 * 1.7)) << c.text;
        EXPECT_EQ(t.Width, c.width);
    }
    TRecord_Canvas canvas;
    TFreeDrawTextObject t(0, 0, 160, 0, "eins zwei drei");
    t.SetFont("Arial", 24, 0, 0);
    t.WrapText(canvas, true, 1.0);
    EXPECT_EQ(t.Width, 160);   // "eins zwei " is the widest line
    EXPECT_EQ(t.Height, 82);
}

TEST(FreeDraw, DrawnAsRecordedOperations)
{
    TFreeDrawList list;
    auto text = std::make_unique<TFreeDrawTextObject>(1000, 500, 2000, 0, "Vers 1\\#Refrain");
    text->SetFont("Arial", 60, plat::fsBold, 0x0000FF);
    text->Font.Adjust = 2;
    TRecord_Canvas measure;
    text->WrapText(measure, false, 1.0);
    list.AddObject(std::move(text));
    auto b = std::make_unique<TFreeDrawPaintBoxObject>(0, 0, 40, 20, "");
    b->SetColours(0x000000, 0x0000FF, 25, 0x808080, true);   // red from 0 to 255
    list.AddObject(std::move(b));
    auto plain = std::make_unique<TFreeDrawPaintBoxObject>(100, 100, 100, 50, "");
    plain->SetColours(0x00FFFF, 0x00FFFF, 5, 0, false);
    list.AddObject(std::move(plain));
    auto noFrame = std::make_unique<TFreeDrawPaintBoxObject>(300, 100, 0, 50, "");
    noFrame->SetColours(0, 0xFFFFFF, 0, 0, true);   // width 0: no column, no frame
    list.AddObject(std::move(noFrame));
    list.AddObject(std::make_unique<TFreeDrawMainObject>(0, 0, 10, 10, "plain"));
    list.AddObject(std::make_unique<TFreeDrawLineObject>(0, 0, 10, 10, ""));
    list.AddObject(std::make_unique<TFreeDrawPictureObject>(0, 0, 10, 10, "/no/such/picture.png"));

    TRecord_Canvas c;
    list.DrawAll(c, 5, 10, 0.1);
    EXPECT_EQ(c.Lines(), (std::vector<std::string>{
                             // the text: right-aligned lines, 1.7 sizes apart
                             "SetBrush bsClear $FFFFFF",
                             "SetPenColor $FFFFFF",
                             "SetFontDefaultCharset \"Arial\" 6 $0000FF 1",
                             "SetTextAlign 2",
                             "SetBkMode 1",
                             // widest line 28 at 6 points: the right ends at 95 + 28
                             "TextOut 123 40 \"Vers 1\"",
                             "TextOut 123 50 \"Refrain\"",
                             // the gradient: four columns 0, 64, 128, 191 of red
                             "SetBrush bsSolid $000000",
                             "SetBrushColor $000000",
                             "FillRect -5 -10 -4 -8",
                             "SetBrushColor $000040",
                             "FillRect -4 -10 -3 -8",
                             "SetBrushColor $000080",
                             "FillRect -3 -10 -2 -8",
                             "SetBrushColor $0000BF",
                             "FillRect -2 -10 -1 -8",
                             // FrameLine 25: (25 div 10) x 0.1 rounds to 0, so one pixel
                             "SetPen 1 psSolid $808080",
                             "MoveTo -5 -10",
                             "LineTo -1 -10",
                             "LineTo -1 -8",
                             "LineTo -5 -8",
                             "LineTo -5 -10",
                             // one colour: filled plainly; FrameLine 5 draws one pixel
                             "SetBrush bsClear $00FFFF",
                             "FillRect 5 0 15 5",
                             "SetPen 1 psSolid $000000",
                             "MoveTo 5 0",
                             "LineTo 15 0",
                             "LineTo 15 5",
                             "LineTo 5 5",
                             "LineTo 5 0",
                             // width 0 and FrameLine 0: the brush only
                             "SetBrush bsSolid $000000",
                         }));
}

TEST(FreeDraw, GripDrawsItsNameAndDiagramAtTheGripZoom)
{
    ResetNoteFontSettings();
    // The name's height in the chord font as the grip sets it.
    TRecord_Canvas probe(1, 600);
    probe.SetFont("Orv5a Chords", 45, 0, 0);
    const int h = probe.TextHeight("Am");

    TFreeDrawGuitarObject g(1000, 2000, 0, 0, "Am\\#\x05\x01");
    TRecord_Canvas c(1, 600);
    g.Draw(c, 0, 0, 0.5);   // z = round(15 / 7.5) x 0.5 = 1
    EXPECT_EQ(ChordFontSetting.Name, "Orv5a Chords");
    EXPECT_EQ(ChordFontSetting.Size, 80);
    EXPECT_DOUBLE_EQ(ChordFontSetting.Zoom, 0.16);
    ASSERT_GE(c.Lines().size(), 8u);
    EXPECT_EQ(c.Lines()[0], "SetFont \"Orv5a Chords\" 45 $000000 0");
    EXPECT_EQ(c.Lines()[1], "SetTextAlign 30");
    EXPECT_EQ(c.Lines()[2], "SetBkMode 1");
    // dx 40 x z for a six-string frame; the name a third of its height up
    EXPECT_EQ(c.Lines()[3], "TextOut 540 " + std::to_string(1000 - h / 3) + " \"Am\"");
    // The diagram under the name: the frame glyph of the grip code at the
    // corner, h + 80 z below the top.
    EXPECT_EQ(c.Lines()[6].rfind("SetFont \"Orv6\" ", 0), 0u) << c.Lines()[6];
    EXPECT_EQ(c.Lines()[7], "TextOut 500 " + std::to_string(1000 + h + 80) + " \"#\"");

    // "%" and "&" frames are narrower; a chord name is written by the chord
    // settings (the flat in the chord font's sign).
    TRecord_Canvas u(1, 600);
    TFreeDrawGuitarObject uke(1000, 2000, 0, 0, "C7b9\\%\x01");
    uke.Draw(u, 0, 0, 0.5);
    EXPECT_EQ(u.Lines()[3].rfind("TextOut 525 ", 0), 0u) << u.Lines()[3];
    EXPECT_NE(u.Lines()[3].find("\"C7%9\""), std::string::npos) << u.Lines()[3];

    // A name that is no chord symbol draws no name; the diagram still comes.
    TRecord_Canvas bad(1, 600);
    TFreeDrawGuitarObject odd(1000, 2000, 0, 0, "??\\#\x05\x01");
    odd.Draw(bad, 0, 0, 0.5);
    bool name = false, frame = false;
    for (const std::string& l : bad.Lines()) {
        name = name || l.find("\"??\"") != std::string::npos;
        frame = frame || l == "TextOut 500 1080 \"#\"";
    }
    EXPECT_FALSE(name);
    EXPECT_TRUE(frame);

    TRecord_Canvas none(1, 600);
    TFreeDrawGuitarObject empty(0, 0, 0, 0, "");
    empty.Draw(none, 0, 0, 1);
    EXPECT_TRUE(none.Lines().empty());
    ResetNoteFontSettings();
}

TEST(FreeDraw, CopiesAreDeepAndKeepTheirKinds)
{
    auto list = everyKind();
    list->PageIndex = 3;
    auto copy = TFreeDrawList::CreateCopy(*list);
    EXPECT_EQ(copy->PageIndex, 3);
    EXPECT_EQ(textOf(*copy), textOf(*list));
    ASSERT_EQ(copy->Count(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_NE(copy->Items(i), list->Items(i));
        EXPECT_EQ(copy->Items(i)->Kind, list->Items(i)->Kind);
    }
    EXPECT_EQ(copy->Items(6)->Kind, fdk::PianoChord);
}

TEST(FreeDraw, BinaryFormOfEveryKind)
{
    auto list = everyKind();
    const std::vector<std::uint8_t> bytes = binaryOf(*list);
    auto back = fromBinary(bytes);
    EXPECT_EQ(textOf(*back), textOf(*list));
    EXPECT_EQ(binaryOf(*back), bytes);
    ASSERT_EQ(back->Count(), 7);
    EXPECT_EQ(back->Items(0)->Kind, fdk::Rect);
    EXPECT_EQ(back->Items(0)->Name, "kept");
    EXPECT_EQ(back->Items(5)->Kind, fdk::Line);
    EXPECT_EQ(static_cast<TFreeDrawLineObject*>(back->Items(5))->LineWidth, 40);
    EXPECT_EQ(back->Items(6)->Kind, fdk::PianoChord);
    EXPECT_EQ(back->Items(4)->Name, list->Items(4)->Name);
    const auto& t = static_cast<const TFreeDrawTextObject&>(*back->Items(1));
    EXPECT_EQ(t.Font.Name, "Times New Roman");
    EXPECT_TRUE(t.Font.Frame);
    EXPECT_TRUE(t.Lines.empty());   // wrapped lines are not stored
    // The plain fields of a filled box, raw after the filer values.
    TFreeDrawList one;
    one.AddObject(std::make_unique<TFreeDrawPaintBoxObject>(1, 2, 3, 4, "B"));
    const std::vector<std::uint8_t> b = binaryOf(one);
    const std::vector<std::uint8_t> tail(b.end() - 17, b.end());
    EXPECT_EQ(tail, (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 20, 0, 0, 0}));
}

TEST(FreeDraw, BinaryKindAboveSixIsTheReadersError)
{
    TFreeDrawList one;
    one.AddObject(std::make_unique<TFreeDrawLineObject>(1, 2, 3, 4, ""));
    one.AddObject(std::make_unique<TFreeDrawLineObject>(5, 6, 7, 8, ""));
    std::vector<std::uint8_t> bytes = binaryOf(one);
    bytes[6] = 7;   // the first object's kind byte, after the list header
    EXPECT_THROW((void)fromBinary(bytes), EReadError);
    bytes[6] = 255;
    EXPECT_THROW((void)fromBinary(bytes), EReadError);
    // Cut short anywhere: the reader's error, never a half list.
    const std::vector<std::uint8_t> good = binaryOf(*everyKind());
    for (std::size_t n = 0; n < good.size(); ++n)
        EXPECT_THROW((void)fromBinary(std::vector<std::uint8_t>(good.begin(), good.begin() + n)), EReadError) << n;
}

TEST(FreeDraw, TextFormOfEveryKind)
{
    auto list = everyKind();
    const std::vector<std::string> lines = textOf(*list);
    const std::vector<std::string> expected{
        "   <FreeDObj=0/>",
        "    Name='kept'",
        "    x=1",
        "    y=2",
        "    w=3",
        "    h=4",
        "   </FreeDObj>",
        "  <FreeDObj=1/>",
        "   Name='Allegro\\#con brio'",
        "   x=100",
        "   y=200",
        "   w=1500",
    };
    ASSERT_GT(lines.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + expected.size()), expected);
    // The grip code as character codes; the kind lines of box, grip and line.
    auto has = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) != lines.end(); };
    EXPECT_TRUE(has("   Name='Am7\\#35#5#1#2#3'"));
    EXPECT_TRUE(has("   s=30"));
    EXPECT_TRUE(has("   FillC=65280"));
    EXPECT_TRUE(has("   FillC2=16711680"));
    EXPECT_TRUE(has("   FillBox=FALSE"));
    EXPECT_TRUE(has("   FrameC=1193046"));
    EXPECT_TRUE(has("   FrameLine=35"));
    EXPECT_TRUE(has("   Pic%=75"));
    EXPECT_TRUE(has("   FillC=8405024"));
    EXPECT_TRUE(has("   FrameLine=40"));
    EXPECT_TRUE(has("  <FreeDObj=6/>"));
    EXPECT_TRUE(has("  <Font>"));

    std::vector<std::string> framed{" <FreeDrawList>"};
    framed.insert(framed.end(), lines.begin(), lines.end());
    framed.push_back(" </FreeDrawList>");
    framed.push_back("  <FreeDObj=2/>");   // after the end tag: not read
    TFreeDrawList back;
    int index = 0;
    back.ReadFromText(framed, index, " </FreeDrawList>");
    EXPECT_EQ(index, static_cast<int>(framed.size()) - 2);
    EXPECT_EQ(textOf(back), lines);
    EXPECT_EQ(binaryOf(back), binaryOf(*list));
}

TEST(FreeDraw, TextFormEdgeCases)
{
    const std::vector<std::string> lines{
        "<FreeDrawList>",
        " <FreeDObj=9/>",            // unknown kind: no object
        "  Name='lost'",
        " </FreeDObj>",
        " <FreeDObj=2/>",
        "  x=7",                     // no FillBox line: filled
        " </FreeDObj>",
        " <FreeDObj=4/>",
        "  Name='G7'",               // no backslash: the name as it stands
        " </FreeDObj>",
        " <FreeDObj=4/>",
        "  Name='G7\\x'",            // a grip part not in codes reads empty
        " </FreeDObj>",
        " <FreeDObj=5/>",
        "  FillC=255",
        "  FrameC=77",               // not a line's key
        " </FreeDObj>",
        "</FreeDrawList>",
    };
    TFreeDrawList list;
    int index = 0;
    list.ReadFromText(lines, index, "</FreeDrawList>");
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list[0]->Kind, fdk::PaintBox);
    EXPECT_TRUE(static_cast<TFreeDrawPaintBoxObject*>(list[0])->FillBox);
    EXPECT_EQ(list[0]->X, 7);
    EXPECT_EQ(list[1]->Name, "G7");
    EXPECT_EQ(list[2]->Name, "G7\\");
    const auto* line = static_cast<TFreeDrawLineObject*>(list[3]);
    EXPECT_EQ(line->LineColor, 255);
    EXPECT_EQ(line->LineWidth, 20);

    // A grip name without a backslash is written unchanged and reads back.
    TFreeDrawList grips;
    grips.AddObject(std::make_unique<TFreeDrawGuitarObject>(0, 0, 0, 0, "Cmaj7"));
    grips.AddObject(std::make_unique<TFreeDrawGuitarObject>(0, 0, 0, 0, "\\x"));
    const std::vector<std::string> written = textOf(grips);
    EXPECT_EQ(written[1], "   Name='Cmaj7'");
    TFreeDrawList back;
    index = -1;
    back.ReadFromText(written, index, "</FreeDrawList>");
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back[0]->Name, "Cmaj7");
    EXPECT_EQ(back[1]->Name, "\\x");
}

// Damaged stored forms: every cut and fixed-seed mutations of both forms of
// every kind either read or raise the project's error; never anything else.
TEST(FreeDraw, DamagedStoredFormsReadOrRaiseTheProjectError)
{
    auto list = everyKind();
    auto text = std::make_unique<TFreeDrawTextObject>(0, 0, 800, 0, "Stra\xC3\x9F" "e\\#\xE2\x82\xAC 5 \\#");
    list->AddObject(std::move(text));
    const std::vector<std::uint8_t> bytes = binaryOf(*list);
    auto readBinary = [](const std::vector<std::uint8_t>& b) {
        try {
            auto back = fromBinary(b);
            (void)binaryOf(*back);
            TRecord_Canvas c;
            back->DrawAll(c, 0, 0, 0.5);
        } catch (const zor::ZorError&) {
        }
    };
    std::mt19937 rng(22);
    for (int round = 0; round < 400; ++round) {
        std::vector<std::uint8_t> b = bytes;
        const int hits = 1 + static_cast<int>(rng() % 4);
        for (int k = 0; k < hits; ++k)
            b[rng() % b.size()] = static_cast<std::uint8_t>(rng());
        ASSERT_NO_FATAL_FAILURE(readBinary(b)) << round;
    }

    const std::vector<std::string> lines = textOf(*list);
    auto readText = [](const std::vector<std::string>& l) {
        try {
            TFreeDrawList back;
            int index = -1;
            back.ReadFromText(l, index, "</FreeDrawList>");
            EXPECT_LE(index, static_cast<int>(l.size()));
            std::vector<std::string> again;
            back.WriteToText(again, " ");
            // Drawn as a page draws them after loading: texts wrapped first.
            TRecord_Canvas c;
            for (int i = 0; i < back.Count(); ++i)
                if (auto* t = dynamic_cast<TFreeDrawTextObject*>(back[i]))
                    t->WrapText(c, false, 1.0);
            back.DrawAll(c, 0, 0, 0.5);
        } catch (const zor::ZorError&) {
        }
    };
    // Cut after every line, and every line cut at every byte.
    for (std::size_t n = 0; n <= lines.size(); ++n)
        readText(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(n)));
    for (std::size_t i = 0; i < lines.size(); ++i)
        for (std::size_t c = 0; c < lines[i].size(); ++c) {
            std::vector<std::string> l(lines.begin(), lines.begin() + static_cast<long>(i) + 1);
            l.back().resize(c);
            readText(l);
        }
    const std::string alphabet = "0123456789-=#/\\'<> xyzTRUE\xC3\xA4\xFF";
    for (int round = 0; round < 400; ++round) {
        std::vector<std::string> l = lines;
        for (std::string& line : l)
            if (!line.empty() && rng() % 4 == 0)
                line[rng() % line.size()] = alphabet[rng() % alphabet.size()];
        readText(l);
    }
}

// A gradient fills each run of equal columns as one rectangle: the same
// pixels as column by column, and a box of a damaged file, millions of
// pixels wide, costs at most one rectangle per colour step.
TEST(FreeDraw, GradientRunsOfOneColourAreOneRectangle)
{
    struct Case {
        std::int32_t width, from, to;
    } cases[] = {{7, 0x000000, 0x0000FF}, {300, 0x102030, 0xF0E0D0}, {1000, 0xFFFFFF, 0x000000}, {5, 0x00, 0xFF}};
    for (const Case& k : cases) {
        TFreeDrawPaintBoxObject b(10, 0, k.width, 4, "");
        b.SetColours(k.from, k.to, 0, 0, true);
        TRecord_Canvas c;
        b.Draw(c, 0, 0, 1.0);
        // Expand the recorded rectangles back into columns.
        std::vector<std::uint32_t> columns;
        unsigned colour = 0;
        for (const std::string& l : c.Lines()) {
            if (l.rfind("SetBrushColor $", 0) == 0)
                colour = static_cast<unsigned>(std::stoul(l.substr(15), nullptr, 16));
            int left = 0, top = 0, right = 0, bottom = 0;
            if (std::sscanf(l.c_str(), "FillRect %d %d %d %d", &left, &top, &right, &bottom) == 4)
                for (int x = left; x < right; ++x) {
                    EXPECT_EQ(x - 10, static_cast<int>(columns.size()));
                    columns.push_back(colour);
                }
        }
        ASSERT_EQ(static_cast<int>(columns.size()), k.width);
        for (int i = 0; i < k.width; ++i) {
            auto ch = [&](int shift) {
                const int p = (k.from >> shift) & 0xFF, q = (k.to >> shift) & 0xFF;
                return p == q ? p : p + RoundHalfEven(i * double(q - p) / k.width);
            };
            EXPECT_EQ(columns[i], static_cast<std::uint32_t>(ch(0) | ch(8) << 8 | ch(16) << 16)) << i;
        }
    }
    TFreeDrawPaintBoxObject huge(0, 0, 1000000, 4, "");
    huge.SetColours(0x000000, 0xFFFFFF, 0, 0, true);
    TRecord_Canvas c;
    huge.Draw(c, 0, 0, 1.0);
    EXPECT_LE(c.Lines().size(), 2u * 256 + 2);
}

} // namespace test_FreeDraw
} // namespace
