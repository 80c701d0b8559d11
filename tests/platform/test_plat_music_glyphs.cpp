// The glyph sheets of the notation faces "Orv6 Noten" and "Orv6 Symbole":
// every code drawn through the platform canvas at two zooms (written as
// PNG files under the build folder for review), each drawn sign checked
// against the ink box the mapping promises, and every glyph box against the
// shipped Bravura.

#include <cmath>
#include <filesystem>

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/zor_SVG.h"
#include "platform/plat_Bitmap.h"
#include "platform/plat_Fonts.h"
#include "platform/plat_MusicFont.h"
#include "layout/u_NoteFont.h"
#include "tests/support/canvas_probe.h"

namespace {
namespace test_plat_music_glyphs {

using namespace plat;

namespace {

const MusicFace& face(const char* name)
{
    const MusicFace* f = FindMusicFace(name);
    EXPECT_NE(f, nullptr) << name;
    return *f;
}

struct Sheet {
    int cell;        // cell height in pixels; cells are 1.5 as wide
    int originX;     // the text origin inside a cell
    int baseline;
    double z;        // glyph scale: one offset unit is z pixels
};

// Draws every code 32..255 of the face, paired rows twice (above, below),
// and checks each mapped sign's ink against MusicCharBox.
void drawSheet(const MusicFace& f, const Sheet& s, const std::string& file)
{
    const int columns = 16;
    std::vector<std::pair<int, bool>> cells;
    for (int code = 32; code < 256; ++code) {
        const MusicChar* mc = f.Find(static_cast<std::uint8_t>(code));
        cells.push_back({code, false});
        if (mc && mc->Paired)
            cells.push_back({code, true});
    }
    const int rows = (static_cast<int>(cells.size()) + columns - 1) / columns;
    const int cellW = s.cell * 3 / 2;
    Bitmap b(columns * cellW, rows * s.cell);
    Canvas& c = b.GetCanvas();
    c.Brush.Color = clWhite;
    c.FillRect({0, 0, b.Width(), b.Height()});
    c.Font.Name = std::string(f.Name);
    c.Font.SetHeight(-static_cast<int>(std::lround(s.z * 172.0 / 3.0)));   // em 57.33 u
    c.Font.Color = clBlack;
    c.SetTextAlign(TA_LEFT | TA_BASELINE);
    c.SetBkMode(TRANSPARENT);
    const double u = -c.Font.Height() * f.OffsetUnitPerEm;   // pixels per offset unit
    int checked = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const auto [code, below] = cells[i];
        const int cx = static_cast<int>(i % columns) * cellW, cy = static_cast<int>(i / columns) * s.cell;
        c.Font.GlyphsBelow = below;
        // The character as the drawing code writes it (Windows-1252).
        c.TextOut(cx + s.originX, cy + s.baseline, AnsiToUtf8(std::string(1, static_cast<char>(code))));
        const MusicChar* mc = f.Find(static_cast<std::uint8_t>(code));
        MusicBox box;
        if (!mc || !mc->Text.empty() || !MusicCharBox(f, static_cast<std::uint8_t>(code), below, box))
            continue;
        (void)b.Image();   // ends the painter, so the pixels are there
        const TRect ink = inkBox(b, clWhite, {cx, cy, cx + cellW, cy + s.cell});
        ASSERT_LT(ink.Left, ink.Right) << f.Name << " code " << code << " draws nothing";
        const double tol = 2.5 + 0.06 * s.cell;
        EXPECT_NEAR(ink.Left - cx - s.originX, box.Left * u, tol) << f.Name << " " << code << " left";
        EXPECT_NEAR(ink.Right - cx - s.originX, box.Right * u, tol) << f.Name << " " << code << " right";
        EXPECT_NEAR(ink.Top - cy - s.baseline, box.Top * u, tol) << f.Name << " " << code << " top";
        EXPECT_NEAR(ink.Bottom - cy - s.baseline, box.Bottom * u, tol) << f.Name << " " << code << " bottom";
        ++checked;
    }
    EXPECT_GE(checked, 15) << f.Name;
    const std::filesystem::path dir = std::filesystem::path(TESSIL_BINARY_DIR) / "glyph_sheets";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(b.SaveToFile((dir / file).string()));
}

} // namespace

TEST(PlatMusicGlyphs, SheetsOfNotenAndSymboleAtTwoZooms)
{
    const Sheet large{200, 100, 130, 1.0};
    const Sheet small{70, 32, 44, 0.32};
    drawSheet(face("Orv6 Noten"), large, "orv6_noten_z100.png");
    drawSheet(face("Orv6 Noten"), small, "orv6_noten_z32.png");
    drawSheet(face("Orv6 Symbole"), large, "orv6_symbole_z100.png");
    drawSheet(face("Orv6 Symbole"), small, "orv6_symbole_z32.png");
}

TEST(PlatMusicGlyphs, RowsOfTheRulings)
{
    const MusicFace& sym = face("Orv6 Symbole");
    auto glyph = [&](int code, int i = 0) -> std::string_view {
        const MusicChar* mc = sym.Find(static_cast<std::uint8_t>(code));
        return mc && mc->Count > i ? mc->Glyphs[i].Name : std::string_view();
    };
    EXPECT_EQ(glyph(74), "fermataAbove");
    EXPECT_EQ(glyph(99), "daCapo");
    EXPECT_EQ(glyph(100), "segno");
    EXPECT_EQ(glyph(101), "coda");
    for (int code : {110, 111, 240}) {   // one multi-bar rest
        EXPECT_EQ(glyph(code, 0), "restHBarLeft") << code;
        EXPECT_EQ(glyph(code, 1), "restHBarMiddle") << code;
        EXPECT_EQ(glyph(code, 2), "restHBarRight") << code;
    }
    EXPECT_EQ(glyph(59), "ottava");   // ";" and "<": the same "8"
    EXPECT_EQ(glyph(60), "ottava");
    EXPECT_EQ(sym.Find(32)->Path, MusicPath::ReturnArrow);
    EXPECT_EQ(sym.Find(63)->Path, MusicPath::FingeringCircle);
    EXPECT_EQ(sym.Find(64)->Path, MusicPath::GraceArc);
    EXPECT_EQ(sym.Find(102)->Text, "D.C. al Fine");
    EXPECT_EQ(sym.Find(107)->Text, "Fine");
    EXPECT_EQ(sym.Find(222)->Text, "H");
    // Meaning not given and no provisional glyph: the placeholder.
    for (int code : {38, 39, 40, 41, 62, 65, 72, 82, 85, 108, 119, 120, 121, 125})
        EXPECT_EQ(sym.Find(static_cast<std::uint8_t>(code)), nullptr) << code;
    const MusicFace& noten = face("Orv6 Noten");
    for (int code = 69; code <= 85; ++code)   // articulation codes 1-17
        EXPECT_NE(noten.Find(static_cast<std::uint8_t>(code)), nullptr) << code;
    for (int code : {104, 105, 106})
        EXPECT_EQ(noten.Find(static_cast<std::uint8_t>(code)), nullptr) << code;
    EXPECT_TRUE(noten.Find(69)->Paired);
    EXPECT_FALSE(noten.Find(77)->Paired);
    // The chord face draws only its own signs as glyphs: "o", "-" and "b"
    // stay text.
    const MusicFace& chords = face("Orv5a Chords");
    for (char ch : {'o', '-', 'b', 'm', '7'})
        EXPECT_EQ(chords.Find(static_cast<std::uint8_t>(ch)), nullptr) << ch;
}

TEST(PlatMusicGlyphs, ArticulationsDrawTheFormOfTheirSide)
{
    const MusicFace& noten = face("Orv6 Noten");
    MusicBox above, below;
    ASSERT_TRUE(MusicCharBox(noten, 76, false, above));   // fermata above
    ASSERT_TRUE(MusicCharBox(noten, 76, true, below));    // fermata below
    EXPECT_NEAR(above.Top, below.Top, 1.0);
    Bitmap a(200, 200), b(200, 200);
    for (Bitmap* bmp : {&a, &b}) {
        Canvas& c = bmp->GetCanvas();
        c.Font.Name = "Orv6 Noten";
        c.Font.SetHeight(-57);
        c.Font.GlyphsBelow = bmp == &b;
        c.SetTextAlign(TA_LEFT | TA_BASELINE);
        c.SetBkMode(TRANSPARENT);
        c.TextOut(80, 120, "L");
    }
    // Both forms are placed on the same spot (the mark's centre 9 units
    // above the baseline) and mirror each other: the pixels differ.
    EXPECT_FALSE(a.Image() == b.Image());
    EXPECT_NEAR(inkBox(a, clWhite).Top, inkBox(b, clWhite).Top, 2);
}

TEST(PlatMusicGlyphs, EveryGlyphBoxIsBravurasOwn)
{
    QFile meta(QString::fromLatin1(TESSIL_SHARE_DIR_FOR_TESTS) + "/fonts/bravura_metadata.json");
    ASSERT_TRUE(meta.open(QIODevice::ReadOnly));
    const QJsonObject boxes = QJsonDocument::fromJson(meta.readAll()).object().value("glyphBBoxes").toObject();
    int n = 0;
    for (const MusicFace& f : MusicFaces())
        for (const MusicChar& ch : f.Chars)
            for (int i = 0; i < ch.Count; ++i) {
                const MusicGlyph& g = ch.Glyphs[i];
                const MusicGlyphBox* b = FindMusicGlyphBox(g.CodePoint);
                ASSERT_NE(b, nullptr) << g.Name;
                const QJsonObject o =
                    boxes.value(QString::fromUtf8(g.Name.data(), static_cast<qsizetype>(g.Name.size()))).toObject();
                ASSERT_FALSE(o.isEmpty()) << g.Name;
                EXPECT_FLOAT_EQ(b->SwX, o.value("bBoxSW").toArray()[0].toDouble()) << g.Name;
                EXPECT_FLOAT_EQ(b->SwY, o.value("bBoxSW").toArray()[1].toDouble()) << g.Name;
                EXPECT_FLOAT_EQ(b->NeX, o.value("bBoxNE").toArray()[0].toDouble()) << g.Name;
                EXPECT_FLOAT_EQ(b->NeY, o.value("bBoxNE").toArray()[1].toDouble()) << g.Name;
                ++n;
            }
    EXPECT_GT(n, 150);
}

TEST(PlatMusicGlyphs, SymbolTextBoxesUseTheMusicFaceHeight)
{
    QtTextMeasurer measurer;
    TRecord_Canvas c(1, 96, &measurer);
    // 12 points at 96 ppi: em 16, text height 2.44 em = 39; dynamics take
    // the third of it.
    const TRect r = DrawSymbolText(c, EncodeFontText("mf", 1, 0, false, false, false, false, 12, "Orv6"), 0.2);
    EXPECT_EQ(r.Bottom, 13);
    EXPECT_EQ(r.Top, -10);
    EXPECT_GT(r.Right, 0);
    EXPECT_EQ(r.Left, -(r.Right / 2));
    EXPECT_EQ(c.TextHeight("mf"), 39);
}

TEST(PlatMusicGlyphs, TextFacesStandAndMeasureAsTheirStandIn)
{
    // Chord names and accordion texts written from their top: the letters
    // hang from the top as the stand-in's do, and the cell is the
    // stand-in's; the notation face keeps its tall cell.
    for (int height : {-21, -75}) {
        TFont standIn;
        standIn.Name = "Liberation Sans";
        standIn.SetHeight(height);
        const TTextMetric text = FontMetrics(standIn);
        for (const char* name : {"Orv5a Chords", "Orv6 Harmonika", "Orv6 Tarvo"}) {
            TFont f = standIn;
            f.Name = name;
            const TTextMetric m = FontMetrics(f);
            EXPECT_EQ(m.Ascent, text.Ascent) << name << " " << height;
            EXPECT_EQ(m.Height(), text.Height()) << name << " " << height;

            Bitmap written(400, 200), reference(400, 200);
            for (Bitmap* b : {&written, &reference}) {
                Canvas& c = b->GetCanvas();
                c.Font = b == &written ? f : standIn;
                c.SetTextAlign(TA_LEFT | TA_TOP);
                c.SetBkMode(TRANSPARENT);
                c.TextOut(20, 40, "Am7");
            }
            const TRect ink = inkBox(written, clWhite), expected = inkBox(reference, clWhite);
            ASSERT_LT(expected.Top, expected.Bottom) << name;
            EXPECT_NEAR(ink.Top, expected.Top, 1) << name << " " << height;
            EXPECT_NEAR(ink.Bottom, expected.Bottom, 1) << name << " " << height;
        }
        TFont notation = standIn;
        notation.Name = "Orv6";
        EXPECT_EQ(FontMetrics(notation).Ascent, std::lround(MusicFaceAscentEm * -height));
    }
}

TEST(PlatMusicGlyphs, CopiedGlyphPixelsMatchTheOutlines)
{
    // On images a glyph is made once and its pixels copied; a full turn of
    // escapement makes the painter fill the outline itself. Both must give
    // the same sign (up to the quarter pixel the copies are placed by).
    for (const char* name : {"Orv6", "Orv6 Noten", "Orv6 Symbole"}) {
        const MusicFace& f = face(name);
        for (const MusicChar& ch : f.Chars) {
            if (ch.Count == 0)
                continue;
            for (int height : {-23, -117}) {
                Bitmap copied(400, 500), filled(400, 500), clipped(400, 500);
                for (Bitmap* b : {&copied, &filled, &clipped}) {
                    Canvas& c = b->GetCanvas();
                    c.Font.Name = name;
                    c.Font.SetHeight(height);
                    c.Font.Escapement = b == &filled ? 3600 : 0;
                    c.SetTextAlign(TA_LEFT | TA_BASELINE);
                    c.SetBkMode(TRANSPARENT);
                    const TRect all{0, 0, 400, 500};
                    if (b == &clipped)
                        c.SetClipRect(&all);   // through the painter, not the lines
                    c.TextOut(150, 300, AnsiToUtf8(std::string(1, static_cast<char>(ch.Code))));
                }
                int ink = 0, differ = 0, differClip = 0;
                const QImage& ci = copied.Image();
                const QImage& fi = filled.Image();
                const QImage& ki = clipped.Image();
                const QRgb white = qRgb(255, 255, 255);
                for (int y = 0; y < 500; ++y) {
                    const auto* c = reinterpret_cast<const QRgb*>(ci.constScanLine(y));
                    const auto* f = reinterpret_cast<const QRgb*>(fi.constScanLine(y));
                    const auto* k = reinterpret_cast<const QRgb*>(ki.constScanLine(y));
                    for (int x = 0; x < 400; ++x) {
                        const bool a = (c[x] | 0xFF000000u) != white, b = (f[x] | 0xFF000000u) != white;
                        ink += a ? 1 : 0;
                        differ += a != b ? 1 : 0;
                        differClip += c[x] != k[x] ? 1 : 0;
                    }
                }
                EXPECT_GT(ink, 0) << name << " " << int(ch.Code);
                EXPECT_LE(differ, std::max(6, ink / 8)) << name << " " << int(ch.Code) << " at " << height;
                EXPECT_EQ(differClip, 0) << name << " " << int(ch.Code);
            }
        }
    }
}

// The notation's music faces are sized from the real zoom, not from the
// whole point size the setting rounds to: the G clef stands 7.024 staff
// spaces tall (Bravura's own box) at every zoom, cue signs at 0.7 of that.
// Zoom 0.32 on a 96-ppi screen is the page view, where the whole points
// (13 for 13.76) would leave the signs 7 % small.
TEST(PlatMusicGlyphs, NotationSignsScaleWithTheRealZoom)
{
    struct Case {
        double z;
        int ppi;
        bool small;
    };
    for (const Case k : {Case{0.32, 96, false}, Case{0.34, 96, false}, Case{0.32, 96, true}, Case{0.5, 96, false},
                         Case{1.0, 96, false}, Case{0.7, 600, false}}) {
        InitNoteFontMetrics(43, 115, k.ppi, k.z);
        Bitmap b(200, 400);
        Canvas& pc = b.GetCanvas();
        pc.Font.SetPixelsPerInch(k.ppi);
        pc.Brush.Color = clWhite;
        pc.FillRect({0, 0, b.Width(), b.Height()});
        TPrinter_Canvas c(pc);
        c.ApplyFontSetting(MusicFontSetting);
        if (k.small) {
            c.SetFontSize(static_cast<int>(std::lround(MusicFontSetting.Size * MusicFontSetting.Zoom * 0.7)));
            c.SetFontExactPoints(FontSettingExactPoints(MusicFontSetting) * 0.7);
        }
        c.SetFontColor(clBlack);
        c.SetBkMode(TRANSPARENT);
        c.SetTextAlign(TA_LEFT | TA_BASELINE);
        c.TextOut(20, 300, "=");
        (void)b.Image();
        const TRect ink = inkBox(b, clWhite);
        const double space = 20 * k.z * (k.small ? 0.7 : 1.0);
        EXPECT_NEAR(ink.Bottom - ink.Top, 7.024 * space, 1.5) << k.z << " at " << k.ppi << (k.small ? " small" : "");
    }
    ResetNoteFontSettings();
}

// A setting read or changed after its exact size was set keeps its whole
// size only: the exact size no longer stands behind it.
TEST(PlatMusicGlyphs, ExactSizeCountsOnlyBehindItsWholeSize)
{
    TFontSetting s;
    s.Name = "Orv6";
    s.Size = 13;
    s.ExactSize = 13.76;
    EXPECT_DOUBLE_EQ(FontSettingExactPoints(s), 13.76);
    s.Zoom = 0.16;
    EXPECT_DOUBLE_EQ(FontSettingExactPoints(s), 13.76 * 0.16);
    s.Size = 20;
    EXPECT_EQ(FontSettingExactPoints(s), 0);
    TFont f(96);
    ApplyFontSetting(f, s);
    EXPECT_EQ(f.ExactEm(), 0);
    s.Size = 13;
    s.Zoom = 1;
    ApplyFontSetting(f, s);
    EXPECT_NEAR(f.ExactEm(), 13.76 * 96 / 72, 1e-9);
    EXPECT_EQ(f.Height(), -17);
    f.SetSize(20);
    EXPECT_EQ(f.ExactEm(), 0);
}

} // namespace test_plat_music_glyphs
} // namespace
