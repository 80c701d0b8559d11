// Glyph sheets of the glyph routines drawn through the platform canvas with
// the Bravura mapping, at page zoom on a 96-dpi screen (z 0.32) and on a
// 600-dpi page (z 2): written as PNG files under the build folder for
// review, and probed where engraving puts each sign (heads on their staff
// positions, accidentals and dots at their notes' heights, rests on their
// reference lines, repeat dots in the middle spaces, time-signature digits
// centred on the second and fourth lines).

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <QImage>
#include <gtest/gtest.h>

#include "Zor_Lib/zor_SVG.h"
#include "layout/u_Spacing.h"
#include "model/u_NotenAttribute.h"
#include "model/u_NotenMap.h"
#include "platform/plat_MusicFont.h"
#include "platform/plat_PainterCanvas.h"
#include "layout/u_BarNotes.h"
#include "layout/u_LineWidths.h"
#include "layout/u_NoteFont.h"
#include "render/u_NoteGlyphs.h"
#include "tests/support/recorded_ops.h"

namespace {
namespace test_note_glyphs_render {

namespace {

struct Output {
    int ppi;
    double z;   // device units per page unit
    const char* tag;
};

// Ink: dark pixels only, so the silver staff lines do not count.
struct Ink {
    int left = 1 << 20, top = 1 << 20, right = -(1 << 20), bottom = -(1 << 20);
    [[nodiscard]] bool empty() const { return right < left; }
    [[nodiscard]] double cx() const { return (left + right) / 2.0; }
    [[nodiscard]] double cy() const { return (top + bottom) / 2.0; }
};

class GlyphSheet {
public:
    GlyphSheet(const Output& o, int widthUnits, int heightUnits)
        : m_out(o)
        , m_image(std::max(1, static_cast<int>(widthUnits * o.z)), std::max(1, static_cast<int>(heightUnits * o.z)),
                  QImage::Format_RGB32)
    {
        m_image.fill(Qt::white);
        m_painter = std::make_unique<plat::PainterCanvas>(&m_image, o.ppi, true);
        m_canvas = std::make_unique<TPrinter_Canvas>(*m_painter);
        InitNoteFontMetrics(43, 115, o.ppi, o.z);
    }

    TZor_Canvas& c() { return *m_canvas; }
    [[nodiscard]] double z() const { return m_out.z; }
    // Device position of a page-unit position.
    [[nodiscard]] int d(double units) const { return static_cast<int>(std::lround(units * m_out.z)); }

    // Five staff lines in silver from x1 to x2 (units), the top one at y.
    void staff(double x1, double x2, double y)
    {
        for (int i = 0; i < 5; ++i)
            c().DrawLineWidth(d(x1), d(y + 20 * i), d(x2), d(y + 20 * i), plat::clSilver,
                              std::max(1, d(StaffLineWidth)));
    }

    // The dark ink inside a box given in units.
    Ink ink(double x1, double y1, double x2, double y2)
    {
        m_painter->Suspend();
        Ink r;
        for (int y = std::max(0, d(y1)); y < std::min(m_image.height(), d(y2)); ++y)
            for (int x = std::max(0, d(x1)); x < std::min(m_image.width(), d(x2)); ++x) {
                const QRgb p = m_image.pixel(x, y);
                if (qRed(p) < 110 && qGreen(p) < 110 && qBlue(p) < 110) {
                    r.left = std::min(r.left, x);
                    r.top = std::min(r.top, y);
                    r.right = std::max(r.right, x + 1);
                    r.bottom = std::max(r.bottom, y + 1);
                }
            }
        return r;
    }

    // Allowed distance in device units from the engraved place.
    [[nodiscard]] double tolerance() const { return 1.5 + 1.0 * m_out.z; }

    void save(const std::string& name)
    {
        m_painter->Suspend();
        const std::filesystem::path dir = std::filesystem::path(TESSIL_BINARY_DIR) / "glyph_sheets";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(m_image.save(QString::fromStdString((dir / (name + "_" + m_out.tag + ".png")).string())));
    }

private:
    Output m_out;
    QImage m_image;
    std::unique_ptr<plat::PainterCanvas> m_painter;
    std::unique_ptr<TPrinter_Canvas> m_canvas;
};

class NoteGlyphSheets : public ::testing::TestWithParam<Output> {
protected:
    void SetUp() override
    {
        resetSpacingState();
        ResetLineWidths();
        ResetAccordionHeadChars();
    }
    void TearDown() override { ResetNoteFontSettings(); }
};

} // namespace

TEST_P(NoteGlyphSheets, HeadsAccidentalsAndDots)
{
    GlyphSheet s(GetParam(), 1400, 300);
    const double top = 100;   // staff origin: the top line
    s.staff(0, 1400, top);
    // Steps 29 (D4) to 40 (A5), each a dotted quarter with a sharp, a
    // natural or nothing; and one accordion column with its row head.
    for (int i = 0; i < 12; ++i) {
        const int step = 29 + i;
        TNoteItem item(60, 0, 0, 0, 6, 0, static_cast<std::uint8_t>(i % 3 == 0 ? 1 : i % 3 == 1 ? 3 : 0), 0);
        item.Step = static_cast<std::uint8_t>(step);
        DrawNoteHead(s.c(), s.d(80 + 110 * i), s.d(top), 0, false, false, s.z(), false, false, nullptr, nullptr,
                     plat::clBlack, 1, 0, 6, item);
    }
    for (int i = 0; i < 12; ++i) {
        const int step = 29 + i;
        const double x = 80 + 110 * i;
        const double centre = top + 380 - 10 * step;   // the head's staff position
        const Ink head = s.ink(x - 2, centre - 16, x + 29, centre + 16);
        ASSERT_FALSE(head.empty()) << "step " << step;
        EXPECT_NEAR(head.cy(), centre * s.z(), s.tolerance()) << "head of step " << step;
        EXPECT_NEAR(head.cx(), (x + 13.5) * s.z(), s.tolerance()) << "head of step " << step;
        EXPECT_NEAR(head.right - head.left, 27 * s.z(), s.tolerance()) << "head width, step " << step;
        if (i % 3 != 2) {
            const Ink acc = s.ink(x - 34, centre - 34, x - 3, centre + 34);
            ASSERT_FALSE(acc.empty()) << "accidental of step " << step;
            EXPECT_NEAR(acc.cy(), centre * s.z(), s.tolerance()) << "accidental of step " << step;
            EXPECT_LE(acc.right, head.left) << "accidental clear of the head, step " << step;
        }
        // The dot in the space: at the head's height on a space, half a
        // space higher on a line.
        const double dotY = step % 2 != 0 ? centre : centre - 10;
        const Ink dot = s.ink(x + 29, centre - 25, x + 60, centre + 16);
        ASSERT_FALSE(dot.empty()) << "dot of step " << step;
        EXPECT_NEAR(dot.cy(), dotY * s.z(), s.tolerance()) << "dot of step " << step;
    }
    s.save("note_heads");
}

TEST_P(NoteGlyphSheets, DrumHeadsCentredOnTheirStaffPositions)
{
    // Every head kind (kind 11 has none) on the middle line, then the round
    // head of a drum map, drawn as a circle.
    GlyphSheet s(GetParam(), 1800, 240);
    const double top = 80;
    s.staff(0, 1800, top);
    TNotenMap map;
    TMapValue entry;
    entry.Value = 12;
    const int kinds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 0};
    for (std::size_t i = 0; i < std::size(kinds); ++i) {
        TNotenAttribut attr(1);
        attr.Header = static_cast<std::uint8_t>(kinds[i]);
        TNoteItem item(60, 0, 0, 0, 8, 0, 0, 0);
        item.Step = 34;
        item.NoteAttr = &attr;
        const bool circle = kinds[i] == 0;
        DrawNoteHead(s.c(), s.d(60 + 120 * static_cast<double>(i)), s.d(top), 0, false, false, s.z(), false, false,
                     circle ? &entry : nullptr, circle ? &map : nullptr, plat::clBlack, 1, 8, 8, item);
    }
    for (std::size_t i = 0; i < std::size(kinds); ++i) {
        const double x = 60 + 120 * static_cast<double>(i);
        const Ink head = s.ink(x - 6, top + 15, x + 40, top + 65);
        ASSERT_FALSE(head.empty()) << "kind " << kinds[i];
        EXPECT_NEAR(head.cy(), (top + 40) * s.z(), s.tolerance()) << "kind " << kinds[i];
        EXPECT_NEAR(head.cx(), (x + 13.5) * s.z(), s.tolerance() + 2 * s.z()) << "kind " << kinds[i];
    }
    // The diamond head with cross (kind 9) has ink at its centre, the plain
    // open diamond (kind 5) none.
    const double cross = 60 + 120 * 8, open = 60 + 120 * 4;
    EXPECT_FALSE(s.ink(cross + 12.5, top + 39, cross + 14.5, top + 41).empty());
    EXPECT_TRUE(s.ink(open + 12.5, top + 39, open + 14.5, top + 41).empty());
    s.save("drum_heads");
}

TEST_P(NoteGlyphSheets, HeadMarksBeforeAndAfterTheHead)
{
    // Marks 1 to 23 on a quarter on the middle line, one column each: the
    // slides after the head (3, 4, 7, 8, 19, 20) stand right of it, every
    // other mark left of it; the grace notes (9 to 16) carry their own head
    // near the note's height.
    GlyphSheet s(GetParam(), 23 * 160 + 100, 260);
    const double top = 80;
    s.staff(0, 23 * 160 + 100, top);
    for (int vor = 1; vor <= 23; ++vor) {
        TNotenAttribut attr(1);
        attr.Vor = static_cast<std::uint8_t>(vor);
        TNoteItem item(60, 0, 0, 0, 8, 0, 0, 0);
        item.Step = 34;
        item.NoteAttr = &attr;
        DrawNoteHead(s.c(), s.d(100 + 160 * (vor - 1)), s.d(top), 0, false, false, s.z(), false, false, nullptr,
                     nullptr, plat::clBlack, 1, 0, 8, item);
    }
    for (int vor = 1; vor <= 23; ++vor) {
        const double x = 100 + 160 * (vor - 1);
        const bool after = vor == 3 || vor == 4 || vor == 7 || vor == 8 || vor == 19 || vor == 20;
        const Ink mark = after ? s.ink(x + 29, top - 40, x + 100, top + 120)
                               : s.ink(x - 90, top - 40, x - 1, top + 120);
        ASSERT_FALSE(mark.empty()) << "mark " << vor;
        if (after)
            EXPECT_GE(mark.left, (x + 27) * s.z() - s.tolerance()) << "mark " << vor;
        else
            EXPECT_LE(mark.right, x * s.z() + s.tolerance()) << "mark " << vor;
        // Marks stay near the head: within two staff spaces of its centre.
        EXPECT_LT(std::abs(mark.cy() - (top + 40) * s.z()), 40 * s.z() + s.tolerance()) << "mark " << vor;
    }
    s.save("head_marks");
}

TEST_P(NoteGlyphSheets, RestsOnTheirLines)
{
    GlyphSheet s(GetParam(), 1200, 260);
    const double top = 80;
    s.staff(0, 1200, top);
    struct Rest {
        int code, layer;
        const char* probe;   // "top" hangs from, "bottom" sits on, "centre" centred on
        double line;         // below the top line
    } rests[] = {
        {1, 9, "top", 20},    {1, 0, "top", 40},    {4, 0, "bottom", 40}, {8, 0, "centre", 40},
        {6, 0, "centre", 40}, {13, 0, "none", 40},  {19, 0, "none", 40},  {22, 0, "none", 40},
    };
    // Each rest 140 units after the previous one; the next event 200 after
    // its column (so whole rests stand 53 right of it, others 13).
    for (std::size_t i = 0; i < std::size(rests); ++i) {
        const int x = s.d(40 + 140 * static_cast<double>(i));
        DrawRest(s.c(), x, s.d(top), rests[i].code, x + s.d(200), plat::clBlack, rests[i].layer, 0, 0, s.z(), false,
                 false);
    }
    for (std::size_t i = 0; i < std::size(rests); ++i) {
        const Rest& r = rests[i];
        const double x = 40 + 140 * static_cast<double>(i);
        const Ink ink = s.ink(x, top - 30, x + 130, top + 110);
        ASSERT_FALSE(ink.empty()) << "rest code " << r.code;
        const double line = (top + r.line) * s.z();
        const std::string probe = r.probe;
        if (probe == "top") {
            EXPECT_NEAR(ink.top, line, s.tolerance()) << "rest code " << r.code << " layer " << r.layer;
        } else if (probe == "bottom") {
            EXPECT_NEAR(ink.bottom, line, s.tolerance()) << "rest code " << r.code;
        } else if (probe == "centre") {
            EXPECT_NEAR(ink.cy(), line, s.tolerance() + 2 * s.z()) << "rest code " << r.code;
        }
        // Every rest stays inside the staff.
        EXPECT_GE(ink.top, (top - 2) * s.z() - s.tolerance()) << "rest code " << r.code;
        EXPECT_LE(ink.bottom, (top + 82) * s.z() + s.tolerance()) << "rest code " << r.code;
    }
    s.save("rests");
}

TEST_P(NoteGlyphSheets, ClefsKeysAndMeters)
{
    GlyphSheet s(GetParam(), 900, 260);
    const double top = 80;
    s.staff(0, 900, top);
    DrawClef(s.c(), s.d(0), s.d(top), true, 0, false, 1, 0, false, 80, s.z(), plat::clBlack, false);
    DrawKeySignature(s.c(), s.d(100), s.d(top), 9, 0, s.z(), plat::clBlack, false);   // one sharp: F#
    // Numerator baseline on the middle line, denominator 1 unit below the
    // bottom line: the digits stand 105 below the y they are given.
    DrawMeterDigit(s.c(), s.d(200), s.d(top - 65), 3, s.z(), plat::clBlack, false);
    DrawMeterDigit(s.c(), s.d(200), s.d(top - 24), 4, s.z(), plat::clBlack, false);
    DrawMeterDigit(s.c(), s.d(300), s.d(top - 65), 13, s.z(), plat::clBlack, false);
    DrawMeterDigit(s.c(), s.d(300), s.d(top - 24), 16, s.z(), plat::clBlack, false);
    DrawKeySignature(s.c(), s.d(500), s.d(top), 6, 0, s.z(), plat::clBlack, false);   // one flat: Bb
    DrawMeterDigit(s.c(), s.d(700), s.d(top), 65, s.z(), plat::clBlack, false);

    // The G clef curls round the second line from the bottom and reaches
    // above and below the staff.
    const Ink clef = s.ink(0, top - 60, 90, top + 140);
    ASSERT_FALSE(clef.empty());
    EXPECT_LT(clef.top, top * s.z());
    EXPECT_GT(clef.bottom, (top + 80) * s.z());
    // F sharp on the top line, B flat on the middle line.
    const Ink sharp = s.ink(100, top - 40, 160, top + 40);
    ASSERT_FALSE(sharp.empty());
    EXPECT_NEAR(sharp.cy(), top * s.z(), s.tolerance());
    // Meter numbers: the upper centred on the second line, the lower on
    // the fourth; both numbers of 13/16 drawn.
    const Ink upper = s.ink(190, top - 5, 280, top + 40);
    const Ink lower = s.ink(190, top + 40, 280, top + 90);
    ASSERT_FALSE(upper.empty());
    ASSERT_FALSE(lower.empty());
    EXPECT_NEAR(upper.cy(), (top + 20) * s.z(), s.tolerance());
    EXPECT_NEAR(lower.cy(), (top + 60) * s.z(), s.tolerance());
    const Ink upper13 = s.ink(270, top - 5, 380, top + 40);
    const Ink lower16 = s.ink(270, top + 40, 380, top + 90);
    ASSERT_FALSE(upper13.empty());
    ASSERT_FALSE(lower16.empty());
    EXPECT_GT(upper13.right - upper13.left, 50 * s.z()) << "two digits";
    EXPECT_GT(lower16.right - lower16.left, 50 * s.z()) << "two digits";
    const Ink flat = s.ink(500, top - 10, 560, top + 60);
    ASSERT_FALSE(flat.empty());
    EXPECT_LT(flat.top, (top + 40) * s.z());
    EXPECT_GT(flat.bottom, (top + 40) * s.z());
    s.save("clefs_keys_meters");
}

TEST_P(NoteGlyphSheets, BarLinesAndRepeats)
{
    GlyphSheet s(GetParam(), 700, 220);
    const double top = 60;
    s.staff(0, 700, top);
    const int y = s.d(top), yb = s.d(top + 80);
    DrawBarLine(s.c(), s.d(50), y, yb, plat::clBlack, 1, s.z());
    DrawBarSymbol(s.c(), s.d(200), y, 0, 0, 0, 126, 0, plat::clBlack, s.z(), y, yb, 5, "Arial", false);
    DrawBarSymbol(s.c(), s.d(400), y, 0, 0, 0, 127, 0, plat::clBlack, s.z(), y, yb, 5, "Arial", false);
    DrawBarSymbol(s.c(), s.d(550), y, 200, s.d(-50), 0, 132, 0, plat::clBlack, s.z(), y, yb, 5, "Liberation Sans",
                  false);

    // The thin bar line one device unit right of its x.
    const Ink line = s.ink(45, top, 60, top + 80);
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(line.left, s.d(50) + 1);
    // Repeat dots in the two middle spaces, right of the start repeat and
    // left of the end repeat.
    for (double x : {225.0, 365.0}) {
        const Ink upper = s.ink(x, top + 22, x + 15, top + 38);
        const Ink lower = s.ink(x, top + 42, x + 15, top + 58);
        ASSERT_FALSE(upper.empty()) << x;
        ASSERT_FALSE(lower.empty()) << x;
        EXPECT_NEAR(upper.cy(), (top + 30) * s.z(), s.tolerance()) << x;
        EXPECT_NEAR(lower.cy(), (top + 50) * s.z(), s.tolerance()) << x;
    }
    // The thick bars span the staff.
    const Ink thick = s.ink(200, top - 5, 212, top + 85);
    ASSERT_FALSE(thick.empty());
    EXPECT_LE(thick.top, y);
    EXPECT_GE(thick.bottom, yb);
    s.save("bar_symbols");
}

// The closing bar line with its "D.C." mark: the mark ends before the bar
// line, clear of it, as the navigation texts end at their place.
TEST_P(NoteGlyphSheets, DaCapoMarkStandsBeforeTheBarLine)
{
    GlyphSheet s(GetParam(), 500, 220);
    const double top = 60;
    const int y = s.d(top), yb = s.d(top + 80);
    DrawBarSymbol(s.c(), s.d(300), y, 0, 0, 0, 153, 0, plat::clBlack, s.z(), y, yb, 5, "Arial", false);
    const Ink bar = s.ink(280, top + 2, 300, top + 20);
    ASSERT_FALSE(bar.empty());
    // Near the bottom line, left of the bar line: the mark.
    const Ink mark = s.ink(100, top + 40, bar.left / s.z(), top + 100);
    ASSERT_FALSE(mark.empty());
    EXPECT_LT(mark.right, bar.left - s.d(5));
    EXPECT_GT(mark.right - mark.left, s.d(15));
    // Nothing right of the bar line.
    EXPECT_TRUE(s.ink(bar.right / s.z() + 1, top - 20, 500, top + 120).empty());
    s.save("da_capo");
}

INSTANTIATE_TEST_SUITE_P(Outputs, NoteGlyphSheets,
                         ::testing::Values(Output{96, 0.32, "96dpi"}, Output{600, 2.0, "600dpi"}),
                         [](const auto& info) { return std::string(info.param.tag); });

TEST(NoteGlyphCodes, EveryDrawnCodeHasItsBravuraRow)
{
    resetSpacingState();
    ResetAccordionHeadChars();
    InitNoteFontMetrics(43, 115, 96, 1.0);
    TRecord_Canvas rec;
    // Heads of every kind and shape on every staff kind, with accidentals,
    // parentheses, head marks and dots; accordion heads in both forms.
    for (int kind = 0; kind < 16; ++kind)
        for (int value : {0, 2, 5})
            for (int header = 0; header <= 14; ++header)
                for (int vor = 0; vor <= 23; vor += 1) {
                    TNotenAttribut attr(1);
                    attr.Header = static_cast<std::uint8_t>(header);
                    attr.Vor = static_cast<std::uint8_t>(vor);
                    attr.InClamp = vor % 2;
                    attr.ShowSign = 1;
                    TNoteItem item(60, 0, 0, 0, static_cast<std::uint8_t>(value), 0,
                                   static_cast<std::uint8_t>(vor % 10), 0);
                    item.Step = 34;
                    item.NoteAttr = &attr;
                    for (bool alternate : {false, true})
                        DrawNoteHead(rec, 200, 100, 0, false, false, 1.0, alternate, true, nullptr, nullptr,
                                     plat::clBlack, 1, kind, value, item);
                }
    for (int code = 0; code <= 25; ++code) {
        DrawRest(rec, 200, 100, code, 300, plat::clBlack, 0, 0, 5, 1.0, false, false);
        DrawDrumRest(rec, 200, 100, code, 300, plat::clBlack, 0, 5, 1.0, 3, false, false);
    }
    for (int kind = 0; kind < 16; ++kind) {
        DrawClef(rec, 100, 200, true, kind, false, 1, 0, false, kind % 2 ? 125 : 50, 1.0, plat::clBlack, false);
        for (int key = 0; key < 32; ++key)
            DrawKeySignature(rec, 100, 200, key, kind, 1.0, plat::clBlack, false);
    }
    for (int digit : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 20, 45, 67, 89, 65, 66})
        DrawMeterDigit(rec, 100, 200, digit, 1.0, plat::clBlack, false);
    for (int code : {110, 111, 126, 127, 130, 131, 132, 133, 134, 135, 136, 153, 160, 242})
        DrawBarSymbol(rec, 300, 100, 200, -60, 150, code, 1, plat::clBlack, 1.0, 100, 180, 5, "Arial", false);

    const std::set<std::pair<std::string, int>> drawn = musicCharsOf(rec);
    EXPECT_GT(drawn.size(), 70u);
    for (const auto& [face, code] : drawn) {
        const plat::MusicFace* f = plat::FindMusicFace(face);
        ASSERT_NE(f, nullptr) << face;
        // Head marks 21 to 23 keep the placeholder: their sign is not known.
        if (face == "Orv6 Noten" && code >= 104 && code <= 106)
            continue;
        EXPECT_NE(f->Find(static_cast<std::uint8_t>(code)), nullptr) << face << " code " << code;
    }
    // The signs the rulings name are among them.
    for (const auto& want : std::vector<std::pair<std::string, int>>{
             {"Orv6", 'n'}, {"Orv6", 'o'}, {"Orv6", 't'}, {"Orv6", 'v'}, {"Orv6", 'W'}, {"Orv6 Symbole", 'o'},
             {"Orv6 Symbole", ' '}, {"Orv6 Symbole", '~'}, {"Orv6 Noten", 'j'}, {"Orv6", '|'}})
        EXPECT_EQ(drawn.count(want), 1u) << want.first << " " << want.second;
    ResetNoteFontSettings();
}

} // namespace test_note_glyphs_render
} // namespace
