// The bar header preview of the option dialogs: recorded drawing and pixels.
//
// The items are drawn as the dialogs draw them: X0 70, horizontal scale kind
// 2 (1.0) and vertical scale kind 1 (1.5). The measures below are those of
// that scale: V(v) = v / 1.5 rounded, the staff's top line V(28) = 19 below
// the picture's top, line spacing V(6) = 4, music signs top-aligned with
// their baseline 21 below the top (1.94 ems of the 8-point face), the key
// signature at zoom 0.2, the staff from 82 (X0 + 12) to 70 + 90 + 47.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <QImage>
#include <gtest/gtest.h>

#include "Zor_Lib/zor_checked.h"
#include "platform/plat_Bitmap.h"
#include "platform/plat_RecordingCanvas.h"
#include "render/zor_BarHeader.h"
#include "tests/support/canvas_probe.h"
#include "tests/support/recorded_ops.h"

namespace {
namespace test_bar_header {

namespace {

struct Item {
    int kind = 0;
    int key = 0;
    int meterIndex = 6;       // 4/4
    int lineCount = 5;
    int meterSymbol = 0;
    int showKeyName = 1;
    int showMeter = 1;
    int y = 0;
    int bottom = 60;
    std::uint8_t flags[6] = {1, 0, 0, 0, 0, 0};
};

void draw(plat::Canvas& c, const Item& it)
{
    TBarHeader h;
    h.SetCanvas(&c, 70, it.y, it.bottom, 2, 1);
    h.SetFlags(it.flags[0], it.flags[1], it.flags[2], it.flags[3], it.flags[4], it.flags[5]);
    h.SetContent(static_cast<std::uint8_t>(it.key), 1, it.kind, it.lineCount, it.meterIndex,
                 static_cast<std::uint8_t>(it.showKeyName), static_cast<std::uint8_t>(it.showMeter), it.meterSymbol);
}

std::vector<std::string> record(const Item& it)
{
    plat::RecordingCanvas c;
    draw(c, it);
    return c.Lines();
}

plat::Bitmap picture(const Item& it, int width = 240, int height = 80)
{
    plat::Bitmap b(width, height);
    draw(b.GetCanvas(), it);
    return b;
}

// A music sign as the recording logs it: at (x, baseline), "Orv6" with the
// 11-pixel em of the scale, left on the baseline, transparent, black.
std::string musicSign(int x, int baseline, const std::string& s)
{
    return "TextOut " + std::to_string(x) + " " + std::to_string(baseline) + " \"" + s +
           "\" font \"Orv6\" -11 24 1 $000000";
}

std::string staffLine(int x1, int y, int x2)
{
    return "LineTo " + std::to_string(x1) + " " + std::to_string(y) + " " + std::to_string(x2) + " " +
           std::to_string(y) + " pen 1 0 $000000 mode 13";
}

std::vector<std::string> textsOf(const std::vector<std::string>& lines, const std::string& font)
{
    std::vector<std::string> out;
    for (const auto& l : lines)
        if (l.rfind("TextOut", 0) == 0 && l.find("font \"" + font + "\"") != std::string::npos)
            out.push_back(l);
    return out;
}

bool has(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

int blackIn(const plat::Bitmap& b, plat::TRect r)
{
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            n += b.GetPixel(x, y) == plat::clBlack;
    return n;
}

} // namespace

TEST(BarHeader, CreateSetCanvasAndFlags)
{
    TBarHeader h;
    EXPECT_EQ(h.KeyCode, 0);
    EXPECT_EQ(h.ShowKeyName, 1);
    EXPECT_EQ(h.Reserved, 1);
    EXPECT_EQ(h.LineCount, 5);
    EXPECT_EQ(h.Canvas, nullptr);
    EXPECT_EQ(h.ScaleX, 2.0);
    EXPECT_EQ(h.ScaleY, 2.0);
    EXPECT_EQ(h.MeterSymbol, 0);

    // Scale kinds: 2 gives 1.0, 3 gives 2.0, any other 1.5.
    plat::RecordingCanvas c;
    const struct {
        int kind;
        double scale;
    } scales[] = {{2, 1.0}, {3, 2.0}, {1, 1.5}, {0, 1.5}, {4, 1.5}};
    for (const auto& s : scales) {
        h.SetCanvas(&c, 70, 5, 40, s.kind, 2);
        EXPECT_EQ(h.ScaleX, s.scale) << s.kind;
        EXPECT_EQ(h.ScaleY, 1.0) << s.kind;
        h.SetCanvas(&c, 70, 5, 40, 2, s.kind);
        EXPECT_EQ(h.ScaleY, s.scale) << s.kind;
    }
    EXPECT_EQ(h.X0, 70);
    EXPECT_EQ(h.Y0, 5);
    EXPECT_EQ(h.Bottom, 40);
    h.SetFlags(1, 0, 1, 0, 1, 1);
    EXPECT_EQ(h.StartLine, 1);
    EXPECT_EQ(h.NoIndent, 0);
    EXPECT_EQ(h.StartFromTop, 1);
    EXPECT_EQ(h.StartToBottom, 0);
    EXPECT_EQ(h.BracketFromTop, 1);
    EXPECT_EQ(h.BracketToBottom, 1);
    EXPECT_TRUE(c.Lines().empty());
}

TEST(BarHeader, ContentLooksUpTheMeterAndDrawsOnlyWithACanvas)
{
    TBarHeader h;
    h.SetContent(17, 0, 2, 4, 24, 0, 1, 2);   // no canvas: stored, nothing drawn
    EXPECT_EQ(h.KeyCode, 17);
    EXPECT_EQ(h.Reserved, 0);
    EXPECT_EQ(h.StaffKind, 2);
    EXPECT_EQ(h.LineCount, 4);
    EXPECT_EQ(h.MeterIndex, 24);
    EXPECT_EQ(h.MeterNum, 12);
    EXPECT_EQ(h.MeterDen, 8);
    EXPECT_EQ(h.ShowKeyName, 0);
    EXPECT_EQ(h.ShowMeter, 1);
    EXPECT_EQ(h.MeterSymbol, 2);
    // An index outside the meter table raises and keeps the content.
    EXPECT_THROW(h.SetContent(3, 1, 0, 5, 25, 1, 1, 0), zor::ZorError);
    EXPECT_THROW(h.SetContent(3, 1, 0, 5, -1, 1, 1, 0), zor::ZorError);
    EXPECT_EQ(h.KeyCode, 17);
    EXPECT_EQ(h.MeterIndex, 24);

    plat::RecordingCanvas c;
    h.SetCanvas(&c, 70, 0, 40, 2, 1);
    h.SetContent(0, 1, 0, 5, 0, 1, 1, 0);   // 2/2
    EXPECT_EQ(h.MeterNum, 2);
    EXPECT_EQ(h.MeterDen, 2);
    EXPECT_FALSE(c.Lines().empty());
}

TEST(BarHeader, TrebleStaffKeyAndTwelveEight)
{
    Item it;
    it.key = 11;          // A major: three sharps
    it.meterIndex = 24;   // 12/8
    const auto l = record(it);
    // key name at X0, on the staff's top line
    EXPECT_EQ(textsOf(l, "MS Sans Serif"), std::vector<std::string>{"TextOut 70 19 \"A \" font \"MS Sans Serif\" -7 0 1 $000000"});
    // five lines, 4 apart, from 82 to 70 + 90 + 47
    for (int y : {19, 23, 27, 31, 35})
        EXPECT_TRUE(has(l, staffLine(82, y, 207))) << y;
    const std::vector<std::string> signs = {
        musicSign(98, 31, "="),                                                 // G clef, top 10
        musicSign(118, 24, "G"), musicSign(123, 30, "G"), musicSign(128, 22, "G"),   // sharps from top 3
        musicSign(136, 35, "8"),                                                // denominator on the bottom line
        musicSign(133, 27, "1"), musicSign(138, 27, "2"),                       // numerator on the middle line
    };
    EXPECT_EQ(textsOf(l, "Orv6"), signs);
    // the start line from the top line to the bottom line
    EXPECT_TRUE(has(l, "LineTo 82 19 82 36 pen 1 0 $000000 mode 13"));
}

TEST(BarHeader, SignsInsteadOfDigits)
{
    Item it;
    it.key = 6;   // F major: one flat, so the meter does not move
    for (int symbol : {1, 2}) {
        it.meterSymbol = symbol;
        const auto l = record(it);
        const std::vector<std::string> signs = {
            musicSign(98, 31, "="),
            musicSign(118, 30, "F"),                         // flat from top 9
            musicSign(124, 31, symbol == 1 ? "B" : "A"),     // on the middle line
        };
        EXPECT_EQ(textsOf(l, "Orv6"), signs) << symbol;
    }
    // Any other value draws digits.
    it.meterSymbol = 3;
    const auto digits = textsOf(record(it), "Orv6");
    ASSERT_EQ(digits.size(), 4u);
    EXPECT_EQ(digits[2], musicSign(126, 35, "4"));
    EXPECT_EQ(digits[3], musicSign(126, 27, "4"));
    // Without the meter: no sign, and the staff is 47 shorter.
    it.showMeter = 0;
    const auto bare = record(it);
    EXPECT_EQ(textsOf(bare, "Orv6").size(), 2u);
    EXPECT_TRUE(has(bare, staffLine(82, 19, 160)));
}

TEST(BarHeader, KeyCodesFromSixteenAreDrawnAsC)
{
    Item it;
    it.meterIndex = 5;
    const auto c = record(it);
    ASSERT_EQ(textsOf(c, "MS Sans Serif").size(), 1u);
    EXPECT_NE(textsOf(c, "MS Sans Serif")[0].find("\"C \""), std::string::npos);
    for (int key : {16, 17, 18, 200}) {
        it.key = key;
        EXPECT_EQ(record(it), c) << key;
    }
    // C itself has no accidentals: clef and meter only.
    EXPECT_EQ(textsOf(c, "Orv6").size(), 3u);
}

TEST(BarHeader, KeyNameAndIndent)
{
    Item it;
    it.key = 4;   // E flat major
    it.showKeyName = 0;
    auto l = record(it);
    EXPECT_TRUE(textsOf(l, "MS Sans Serif").empty());
    EXPECT_TRUE(has(l, staffLine(82, 19, 70 + 570 + 47)));
    it.showKeyName = 1;
    l = record(it);
    EXPECT_NE(textsOf(l, "MS Sans Serif")[0].find("\"Eb\""), std::string::npos);
    // Without the indent the picture starts at X0.
    it.flags[1] = 1;
    l = record(it);
    EXPECT_TRUE(has(l, staffLine(70, 19, 207)));
    EXPECT_EQ(textsOf(l, "Orv6")[0], musicSign(86, 31, "="));
    EXPECT_EQ(textsOf(l, "Orv6")[1], musicSign(106, 30, "F"));
}

TEST(BarHeader, ClefsOfEveryStaffKind)
{
    // The clef signs of each kind (x, baseline, sign); T is the picture's
    // top, 0 for one staff and -V(16) = -11 for the kinds with two staffs.
    const struct {
        int kind;
        std::vector<std::string> clefs;
    } cases[] = {
        {0, {musicSign(98, 31, "=")}},
        {1, {musicSign(98, 20, "="), musicSign(98, 46, "<")}},
        {2, {musicSign(98, 33, "<")}},
        {3, {musicSign(98, 31, "="), musicSign(100, 45, ">")}},
        {4, {musicSign(98, 31, "="), musicSign(103, 13, ">")}},
        {5, {musicSign(98, 32, "<"), musicSign(98, 41, ">")}},
        {6, {musicSign(98, 35, "?")}},
        {7, {musicSign(98, 31, "?")}},
        {8, {musicSign(98, 31, "@")}},
        {9, {musicSign(98, 20, "="), musicSign(100, 34, ">"), musicSign(98, 51, ";")}},
        {10, {musicSign(98, 22, "<"), musicSign(98, 51, ";")}},
        {11, {musicSign(98, 38, ";")}},
        {12, {}},
        {13, {musicSign(98, 31, "="), musicSign(100, 45, "|")}},
        {14, {musicSign(98, 31, "="), musicSign(103, 13, "|")}},
        {15, {musicSign(98, 20, "="), musicSign(98, 51, ";")}},
        {-1, {musicSign(98, 31, "=")}},
        {16, {}},
    };
    for (const auto& c : cases) {
        Item it;
        it.kind = c.kind;
        it.showMeter = 0;   // C major and no meter: the clefs alone
        EXPECT_EQ(textsOf(record(it), "Orv6"), c.clefs) << c.kind;
    }
    // Drum staffs place their clef by the line count.
    const struct {
        int lines;
        std::string clef;
    } drums[] = {{1, musicSign(98, 28, "@")}, {2, musicSign(98, 28, "@")}, {3, musicSign(98, 31, "@")},
                 {4, musicSign(98, 29, "@")}, {5, musicSign(98, 31, "@")}};
    for (const auto& d : drums) {
        Item it;
        it.kind = 8;
        it.lineCount = d.lines;
        it.showMeter = 0;
        EXPECT_EQ(textsOf(record(it), "Orv6"), std::vector<std::string>{d.clef}) << d.lines;
    }
}

TEST(BarHeader, KeySignaturePlacesByClef)
{
    // The first accidental of each kind (x 118), for a sharp and a flat key;
    // staffs without a key (8, 11, 12) draw none.
    const struct {
        int kind;
        int sharpTop, flatTop;   // -1: no key signature
    } cases[] = {
        {0, 3, 9}, {2, 7, 13}, {3, 3, 9}, {6, 5, 11}, {7, 2, 8}, {9, -8, -2}, {10, -4, 2},
        {13, 3, 9}, {15, -8, -2}, {8, -1, -1}, {11, -1, -1}, {12, -1, -1},
    };
    for (const auto& c : cases) {
        for (bool flats : {false, true}) {
            Item it;
            it.kind = c.kind;
            it.key = flats ? 6 : 9;   // F major or G major: one accidental
            it.showMeter = 0;
            const auto signs = textsOf(record(it), "Orv6");
            const std::string glyph = flats ? "\"F\"" : "\"G\"";
            std::vector<std::string> keys;
            for (const auto& s : signs)
                if (s.find(glyph) != std::string::npos)
                    keys.push_back(s);
            const int top = flats ? c.flatTop : c.sharpTop;
            if (c.kind == 8 || c.kind == 11 || c.kind == 12) {
                EXPECT_TRUE(keys.empty()) << c.kind;
                continue;
            }
            ASSERT_EQ(keys.size(), 1u) << c.kind << " " << flats;
            EXPECT_EQ(keys[0], musicSign(118, top + 21, flats ? "F" : "G")) << c.kind << " " << flats;
        }
    }
    // The grand staff draws it again on the lower staff.
    Item grand;
    grand.kind = 1;
    grand.key = 2;   // D flat major: five flats
    grand.showMeter = 0;
    const auto g = textsOf(record(grand), "Orv6");
    ASSERT_EQ(g.size(), 2u + 10u);
    EXPECT_EQ(g[2], musicSign(118, -11 + 9 + 21, "F"));
    EXPECT_EQ(g[7], musicSign(118, -11 + 9 + 29 + 21, "F"));
    // Seven sharps, and the tenor clef takes its own table.
    Item tenor;
    tenor.kind = 7;
    tenor.key = 1;
    tenor.showMeter = 0;
    const auto t = textsOf(record(tenor), "Orv6");
    ASSERT_EQ(t.size(), 8u);
    EXPECT_EQ(t[2], musicSign(123, 2 + 21 - 8, "G"));    // -40 at zoom 0.2
    EXPECT_EQ(t[7], musicSign(149, 2 + 21 - 6, "G"));    // the seventh: 26 x 6 x 0.2 across, -30 up
}

TEST(BarHeader, MeterFollowsTheKeySignature)
{
    // The time signature stands one accidental's room after the key's
    // place and moves 26 x 0.2 for every further accidental, on every staff
    // that shows a key signature.
    const struct {
        int kind, key;
        int x;   // the numerator's x
    } cases[] = {
        {0, 0, 126}, {0, 9, 126}, {0, 3, 131}, {0, 1, 157}, {0, 15, 157}, {2, 5, 141},
        {13, 1, 157}, {14, 11, 136}, {15, 2, 146},
        {8, 1, 126}, {11, 7, 126}, {12, 15, 126},
    };
    for (const auto& c : cases) {
        Item it;
        it.kind = c.kind;
        it.key = c.key;
        const auto signs = textsOf(record(it), "Orv6");
        ASSERT_FALSE(signs.empty()) << c.kind;
        EXPECT_EQ(signs.back().rfind("TextOut " + std::to_string(c.x) + " ", 0), 0u) << c.kind << " " << c.key << " "
                                                                                       << signs.back();
    }
    // The grand staff repeats the meter 36 lower.
    Item grand;
    grand.kind = 1;
    const auto g = textsOf(record(grand), "Orv6");
    ASSERT_EQ(g.size(), 2u + 4u);
    EXPECT_EQ(g[2], musicSign(126, 24, "4"));
    EXPECT_EQ(g[3], musicSign(126, 16, "4"));
    EXPECT_EQ(g[4], musicSign(126, 48, "4"));
    EXPECT_EQ(g[5], musicSign(126, 40, "4"));
}

TEST(BarHeader, StaffLinesOfEveryShape)
{
    const struct {
        int kind, lines;
        std::vector<int> ys;
    } cases[] = {
        {0, 1, {23}},
        {0, 2, {19, 27}},
        {0, 3, {19, 27, 35}},
        {0, 4, {19, 23, 27, 31}},
        {0, 5, {19, 23, 27, 31, 35}},
        {0, 6, {19, 23, 27, 31, 35}},
        {0, 0, {19, 23, 27, 31, 35}},
        // two staffs: the picture 11 higher, the second staff 43 below its top
        {1, 3, {8, 16, 24, 32, 36, 40, 44, 48}},
        {9, 4, {8, 12, 16, 20, 24, 32, 36, 40, 44}},
        {10, 1, {8, 12, 16, 20, 24, 36}},
        {15, 5, {8, 12, 16, 20, 24, 32, 36, 40, 44, 48}},
    };
    for (const auto& c : cases) {
        Item it;
        it.kind = c.kind;
        it.lineCount = c.lines;
        it.flags[0] = 0;
        it.showKeyName = 0;
        std::vector<int> ys;
        for (const auto& l : record(it))
            if (l.rfind("LineTo 82 ", 0) == 0)
                ys.push_back(std::stoi(l.substr(10)));
        EXPECT_EQ(ys, c.ys) << c.kind << " " << c.lines;
    }
}

TEST(BarHeader, StartLineAndBracketJoinTheItems)
{
    // The item from y 5 to 60: the staff's lines at 24 to 40.
    const struct {
        std::uint8_t flags[6];
        std::vector<std::string> ops;   // the vertical line and the bracket
    } cases[] = {
        {{0, 0, 0, 0, 0, 0}, {}},
        {{1, 0, 0, 0, 0, 0}, {"LineTo 82 24 82 41 pen 1 0 $000000 mode 13"}},
        {{1, 0, 1, 0, 0, 0}, {"LineTo 82 5 82 41 pen 1 0 $000000 mode 13"}},
        {{1, 0, 1, 1, 0, 0}, {"LineTo 82 5 82 60 pen 1 0 $000000 mode 13"}},
        {{0, 0, 0, 0, 1, 0}, {"Rectangle 76 5 80 41 pen 1 0 $000000 mode 13 brush 0 $000000"}},
        {{0, 0, 0, 0, 0, 1}, {"Rectangle 76 24 80 60 pen 1 0 $000000 mode 13 brush 0 $000000"}},
        {{1, 1, 0, 1, 1, 1},
         {"LineTo 70 24 70 60 pen 1 0 $000000 mode 13",
          "Rectangle 64 5 68 60 pen 1 0 $000000 mode 13 brush 0 $000000"}},
    };
    for (const auto& c : cases) {
        Item it;
        it.y = 5;
        it.bottom = 60;
        std::copy(std::begin(c.flags), std::end(c.flags), std::begin(it.flags));
        plat::RecordingCanvas rc;
        draw(rc, it);
        std::vector<std::string> joins;
        for (const auto& l : rc.Lines()) {
            if (l.rfind("Rectangle", 0) == 0)
                joins.push_back(l);
            int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            if (std::sscanf(l.c_str(), "LineTo %d %d %d %d", &x1, &y1, &x2, &y2) == 4 && x1 == x2)
                joins.push_back(l);
        }
        EXPECT_EQ(joins, c.ops);
    }
}

TEST(BarHeader, PixelsOfTheDrawnPicture)
{
    Item it;
    it.key = 11;
    it.meterIndex = 24;
    it.y = 10;
    const plat::Bitmap b = picture(it);
    // staff lines black from 82 to 206, white between them
    for (int y : {29, 33, 37, 41, 45}) {
        EXPECT_EQ(b.GetPixel(82, y), plat::clBlack) << y;
        EXPECT_EQ(b.GetPixel(206, y), plat::clBlack) << y;
        EXPECT_EQ(b.GetPixel(207, y), plat::clWhite) << y;
        EXPECT_EQ(b.GetPixel(190, y + 2), plat::clWhite) << y;
    }
    EXPECT_EQ(b.GetPixel(81, 33), plat::clWhite);
    // the start line joins the top and bottom lines
    for (int y = 29; y <= 45; ++y)
        EXPECT_EQ(b.GetPixel(82, y), plat::clBlack) << y;
    EXPECT_EQ(b.GetPixel(82, 28), plat::clWhite);
    EXPECT_EQ(b.GetPixel(82, 46), plat::clWhite);

    // What the signs add to the bare staff, place by place.
    Item bareItem = it;
    bareItem.kind = 12;   // no clef and no key
    bareItem.showMeter = 1;
    bareItem.meterSymbol = 0;
    const plat::Bitmap bare = picture(bareItem);
    auto added = [&](const plat::Bitmap& p, const plat::Bitmap& q, plat::TRect r) {
        int n = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                n += p.GetPixel(x, y) == plat::clBlack && q.GetPixel(x, y) != plat::clBlack;
        return n;
    };
    // the G clef reaches above and below the staff
    EXPECT_GT(added(b, bare, {90, 0, 116, 80}), 30);
    EXPECT_GT(added(b, bare, {90, 0, 116, 28}), 0);
    EXPECT_GT(added(b, bare, {90, 47, 116, 80}), 0);
    EXPECT_EQ(added(b, bare, {83, 0, 97, 80}), 0);
    // three sharps between the clef and the meter, the first on the top line
    const plat::TRect sharps = inkBox(b, plat::clWhite, {116, 0, 133, 28});
    EXPECT_GE(sharps.Left, 117);
    EXPECT_LT(sharps.Top, 27);
    EXPECT_GT(added(b, bare, {116, 20, 133, 40}), 20);
    EXPECT_EQ(added(b, bare, {116, 40, 133, 80}), 0);
    // "1" "2" above the middle line, "8" below it
    Item noMeter = it;
    noMeter.showMeter = 0;
    const plat::Bitmap staffOnly = picture(noMeter);
    EXPECT_GT(added(b, staffOnly, {133, 28, 150, 37}), 10);
    EXPECT_GT(added(b, staffOnly, {133, 38, 150, 46}), 10);
    EXPECT_EQ(blackIn(b, {150, 0, 240, 80}), 5 * (207 - 150));
    // the key name left of the staff
    EXPECT_GT(blackIn(b, {70, 29, 80, 38}), 3);
    EXPECT_EQ(blackIn(b, {70, 0, 82, 28}), 0);

    // A key code of 16 or more paints C major's pixels; a sign paints
    // other pixels than the digits.
    const plat::Bitmap c = picture({});
    Item high;
    high.key = 18;
    EXPECT_EQ(picture(high).Image(), c.Image());
    Item sign;
    sign.meterSymbol = 2;
    const plat::Bitmap s = picture(sign);
    EXPECT_NE(s.Image(), c.Image());
    EXPECT_GT(added(s, c, {120, 10, 145, 40}), 10);
    EXPECT_GT(added(c, s, {120, 10, 145, 40}), 10);
}

TEST(BarHeader, PicturePerStaffKind)
{
    // One picture per staff kind, as a dialog item and enlarged four times,
    // for a person to look at.
    const std::filesystem::path dir = std::filesystem::path(TESSIL_BINARY_DIR) / "bar_header";
    std::filesystem::create_directories(dir);
    for (int kind = 0; kind <= 15; ++kind) {
        Item it;
        it.kind = kind;
        it.key = kind % 2 ? 11 : 12;   // three sharps or two flats
        it.meterIndex = kind % 3 ? 24 : 5;
        it.meterSymbol = kind == 4 ? 1 : kind == 6 ? 2 : 0;
        it.y = 20;
        it.bottom = 100;
        it.flags[4] = kind % 4 == 1;
        const plat::Bitmap b = picture(it, 240, 100);
        EXPECT_GT(countColour(b, plat::clBlack), 600) << kind;
        EXPECT_TRUE(b.SaveToFile((dir / ("kind" + std::to_string(kind) + ".png")).string()));
        plat::Bitmap big(960, 400);
        big.GetCanvas().StretchDraw({0, 0, 960, 400}, b);
        EXPECT_TRUE(big.SaveToFile((dir / ("kind" + std::to_string(kind) + "_x4.png")).string()));
    }
}

} // namespace test_bar_header
} // namespace
