// The staff line header of the notation view: opening bar line, clefs and
// brace halves, staff name, key and time signature of one staff, and the
// time signature alone. Each header is recorded and compared with the glyph
// routines called where the header must place them.

#include <functional>
#include <tuple>

#include "layout/layout_math.h"
#include "model/u_GraficCollection.h"
#include "model/u_Tonart.h"
#include "layout/u_LineWidths.h"
#include "model/u_NotationTables.h"
#include "layout/u_NoteFont.h"
#include "render/u_NoteGlyphs.h"
#include "tests/render/score_view_fixture.h"

namespace {
namespace test_score_header {

using namespace viewtest;

namespace {

// What lands on the page: texts, lines and shapes.
std::vector<std::string> drawn(const TRecord_Canvas& c)
{
    std::vector<std::string> out;
    for (const std::string& l : c.Lines()) {
        const std::string op = l.substr(0, l.find(' '));
        if (op == "TextOut" || op == "MoveTo" || op == "LineTo" || op == "DrawLineWidth" || op == "Rectangle" ||
            op == "Polygon" || op == "FillPathPolygon")
            out.push_back(l);
    }
    return out;
}

constexpr plat::TColor kNote = 0x102030;
constexpr plat::TColor kStaffLine = 0x405060;

// One staff of the given kind on track 2 with a song of two bars, bound to a
// page view at scale 1 (or the scale given), its system laid out.
struct Header {
    explicit Header(std::uint8_t kind, double scale = 1.0,
                    const std::function<void(Song&, TScoreData&)>& setUp = {}, std::uint8_t viewKind = svk::Page)
    {
        ResetNoteFontSettings();
        InitNoteFontMetrics(43, 115, 96, scale);
        ResetLineWidths();
        TPart& p = song.part(2, 1, 2, kind);
        Song::note(p, 0, 90, 67);
        TScoreData& l = song.layout();
        l.Fields.SetSingleRange(0, 2);
        l.PrintTracks()[0]->KeyType = kind;
        if (setUp)
            setUp(song, l);
        view = std::make_unique<View>(song, viewKind);
        view->view.Scale = scale;
        view->view.Colours[1] = kNote;
        view->view.Colours[2] = kStaffLine;
        system = &view->system();
        staff = system->Staffs[0];
        staff->SecondDist = 150;
        args.X = 100;
        args.Y = 1000;
        args.Staff = staff;
        args.SystemTop = 900;
        args.SystemBottom = 1400;
        args.MeterCode = 0x0403;   // 3/4
    }
    ~Header() { ResetNoteFontSettings(); }

    std::vector<std::string> draw()
    {
        TRecord_Canvas c(1, 96, nullptr);
        view->view.DrawLineHeader(c, args);
        return drawn(c);
    }
    [[nodiscard]] const TPrintTrackObject& track() const { return *staff->PrintTrack; }

    Song song;
    std::unique_ptr<View> view;
    TPageLineObject* system = nullptr;
    TPageLineTrackObject* staff = nullptr;
    TScoreBase::TLineHeader args;
};

// The expected operations of a list of glyph calls.
std::vector<std::string> expected(const std::function<void(TZor_Canvas&)>& calls)
{
    TRecord_Canvas c(1, 96, nullptr);
    calls(c);
    return drawn(c);
}

// The two numbers of a meter at x on a staff top y (plain staff kinds).
void meter(TZor_Canvas& c, int x, int y, int n, int d, double z)
{
    DrawMeterDigit(c, x, y - layoutmath::truncReal(65 * z), n, z, kNote, false);
    DrawMeterDigit(c, x, y - layoutmath::truncReal(24 * z), d, z, kNote, false);
}

std::uint8_t keyOf(int accidentals) { return KeyCodeOfAccidentals(accidentals); }

} // namespace

TEST(ScoreHeader, TwoStaffSystemGetsBothClefsBothBraceHalvesKeysAndMeters)
{
    Header h(1, 1.0, [](Song& s, TScoreData&) { s.s.TuneList.SetKeyAtBar(1, 0, keyOf(2)); });
    h.args.SystemBar = true;
    const int key = keyOf(2);
    const int kw = KeySignatureWidth(key);
    const TSpacingState& sp = spacingState();
    const int c = 100 + (sp.ClefWidth - 6);
    const auto want = expected([&](TZor_Canvas& e) {
        DrawBarLine(e, 108, 900, 1400, kStaffLine, layoutmath::roundReal(BarLineWidth), 1.0);
        DrawClef(e, 108, 1000, true, 0, true, 1, (150 + 80) / 2, false, 80, 1.0, kNote, false);
        DrawClef(e, 108, 1150, true, 2, true, 2, (150 + 80) / 2, false, 80, 1.0, kNote, false);
        DrawKeySignature(e, c, 1000, key, 0, 1.0, kNote, false);
        DrawKeySignature(e, c, 1150, key, 2, 1.0, kNote, false);
        const int mx = c + (kw - 8) + 22;
        meter(e, mx, 1000, 3, 4, 1.0);
        DrawMeterDigit(e, mx, 1000 + 150 - 64, 3, 1.0, kNote, false);
        DrawMeterDigit(e, mx, 1000 + 150 - 24, 4, 1.0, kNote, false);
    });
    EXPECT_EQ(h.draw(), want);

    // After a bar line and without the system bar: no bar line, the meter
    // 22 units further left; the clefs start at x itself.
    h.args.SystemBar = false;
    h.args.AfterBar = true;
    const auto after = expected([&](TZor_Canvas& e) {
        DrawClef(e, 100, 1000, true, 0, true, 1, 115, false, 80, 1.0, kNote, false);
        DrawClef(e, 100, 1150, true, 2, true, 2, 115, false, 80, 1.0, kNote, false);
        DrawKeySignature(e, c, 1000, key, 0, 1.0, kNote, false);
        DrawKeySignature(e, c, 1150, key, 2, 1.0, kNote, false);
        meter(e, c + kw - 8, 1000, 3, 4, 1.0);
        DrawMeterDigit(e, c + kw - 8, 1086, 3, 1.0, kNote, false);
        DrawMeterDigit(e, c + kw - 8, 1126, 4, 1.0, kNote, false);
    });
    EXPECT_EQ(h.draw(), after);
}

TEST(ScoreHeader, BassClefInTheUpperStaffKeepsTheLowerClefAndTheBrace)
{
    Header h(1, 1.0, [](Song&, TScoreData& l) {
        // A bass clef on the upper staff at the start.
        l.PrintTracks()[0]->TrackGraficList.InsertSymbol(0, 0, 0, 157, 0, 0, 0, 2, nullptr);
    });
    h.args.DrawKey = false;
    h.args.DrawMeter = false;
    const auto want = expected([&](TZor_Canvas& e) {
        DrawClef(e, 100, 1000, true, 2, true, 1, 115, false, 80, 1.0, kNote, false);
        DrawClef(e, 100, 1150, true, 2, true, 2, 115, false, 80, 1.0, kNote, false);
    });
    EXPECT_EQ(h.draw(), want);
}

TEST(ScoreHeader, KeyChangeToCInsideALineDrawsTheCancellingNaturals)
{
    const int old = keyOf(-3);
    Header h(0, 1.0, [&](Song& s, TScoreData&) {
        s.s.TuneList.SetKeyAtBar(1, 0, static_cast<std::uint8_t>(old));
        s.s.TuneList.SetKeyAtBar(2, s.bar(2), 0);
    });
    h.args.InsideLine = true;
    h.args.DrawClef = false;
    h.args.DrawMeter = false;
    h.args.BarNumber = 2;
    h.args.PreviousBar = 1;
    h.args.KeyXOffset = 200;
    const int cancel = old + 16;
    const int c = 100 + 200 - 7;
    const auto want = expected([&](TZor_Canvas& e) {
        // The key drawn inside a line opens with the system's bar line.
        DrawBarLine(e, 108, 900, 1400, kStaffLine, layoutmath::roundReal(BarLineWidth), 1.0);
        DrawKeySignature(e, c - (19 + KeySignatureWidth(cancel)), 1000, cancel, 0, 1.0, kNote, false);
    });
    EXPECT_EQ(h.draw(), want);
    // A layout of drum staffs only has no key to open with a bar line.
    {
        Header d(8);
        d.args = h.args;
        d.args.Staff = d.staff;
        EXPECT_TRUE(d.draw().empty());
    }
    // Without a previous bar the C major key draws nothing.
    h.args.PreviousBar = -1;
    EXPECT_EQ(h.draw(), expected([&](TZor_Canvas& e) {
                  DrawBarLine(e, 108, 900, 1400, kStaffLine, layoutmath::roundReal(BarLineWidth), 1.0);
              }));
}

TEST(ScoreHeader, DrumTablatureAndAccordionStaffsShowNoKey)
{
    for (std::uint8_t kind : {8, 11, 12}) {
        Header h(kind, 1.0, [](Song& s, TScoreData&) { s.s.TuneList.SetKeyAtBar(1, 0, keyOf(4)); });
        h.args.DrawMeter = false;
        const std::vector<std::string> withKey = h.draw();
        h.args.DrawKey = false;
        EXPECT_EQ(withKey, h.draw()) << int(kind);
        for (const std::string& l : withKey)
            EXPECT_EQ(l.find("\"G\""), std::string::npos) << int(kind) << ": " << l;
    }
    // A treble staff of that key shows its four sharps.
    Header h(0, 1.0, [](Song& s, TScoreData&) { s.s.TuneList.SetKeyAtBar(1, 0, keyOf(4)); });
    h.args.DrawMeter = false;
    int sharps = 0;
    for (const std::string& l : h.draw())
        sharps += l.find("\"G\"") != std::string::npos;
    EXPECT_EQ(sharps, 4);
    // The staff's transposition moves the song's key: C a whole tone up
    // shows the two sharps of D.
    Header t(0);
    t.args.DrawMeter = false;
    t.staff->PrintTrack->Transpose = 2;
    sharps = 0;
    for (const std::string& l : t.draw())
        sharps += l.find("\"G\"") != std::string::npos;
    EXPECT_EQ(sharps, 2);
}

TEST(ScoreHeader, ClefsOfTheStaffKinds)
{
    struct Case {
        std::uint8_t kind;
        std::function<void(TZor_Canvas&)> want;
    };
    const int tab6 = 25 * 5;
    const Case cases[] = {
        {0, [](TZor_Canvas& e) { DrawClef(e, 100, 1000, true, 0, false, 1, 0, false, 80, 1.0, kNote, false); }},
        {2, [](TZor_Canvas& e) { DrawClef(e, 100, 1000, true, 2, false, 1, 0, false, 80, 1.0, kNote, false); }},
        {9,
         [&](TZor_Canvas& e) {
             DrawClef(e, 100, 1000, true, 3, true, 1, (150 + tab6) / 2, false, 80, 1.0, kNote, false);
             DrawClef(e, 100, 1150, true, 9, true, 2, (150 + tab6) / 2, false, tab6, 1.0, kNote, false);
         }},
        {10,
         [&](TZor_Canvas& e) {
             DrawClef(e, 100, 1000, true, 2, true, 1, (150 + tab6) / 2, false, 80, 1.0, kNote, false);
             DrawClef(e, 100, 1150, true, 10, true, 2, (150 + tab6) / 2, false, tab6, 1.0, kNote, false);
         }},
        {15,
         [&](TZor_Canvas& e) {
             DrawClef(e, 100, 1000, true, 0, true, 1, (150 + tab6) / 2, false, 80, 1.0, kNote, false);
             DrawClef(e, 100, 1150, true, 15, true, 2, (150 + tab6) / 2, false, tab6, 1.0, kNote, false);
         }},
        {11, [&](TZor_Canvas& e) { DrawClef(e, 100, 1000, true, 11, false, 1, 0, false, tab6, 1.0, kNote, false); }},
        // A five-line drum staff: its clef 23 units up.
        {8, [](TZor_Canvas& e) { DrawClef(e, 100, 1000 - 23, true, 8, false, 1, 0, false, 80, 1.0, kNote, false); }},
    };
    for (const Case& k : cases) {
        Header h(k.kind);
        h.args.DrawKey = false;
        h.args.DrawMeter = false;
        h.staff->PrintTrack->nMapLine = 5;
        EXPECT_EQ(h.draw(), expected(k.want)) << int(k.kind);
    }
    // One- and two-line drum staffs raise it 44 units, four lines 32; the
    // drum layout kind 3 shows the treble clef.
    for (const auto& [lines, up, mapKind, clef] :
         {std::tuple{1, 44, 1, 8}, std::tuple{2, 44, 1, 8}, std::tuple{4, 32, 1, 8}, std::tuple{5, 23, 3, 0}}) {
        Header h(8);
        h.args.DrawKey = false;
        h.args.DrawMeter = false;
        h.staff->PrintTrack->nMapLine = lines;
        h.staff->PrintTrack->MapTyp = static_cast<std::uint8_t>(mapKind);
        EXPECT_EQ(h.draw(), expected([&](TZor_Canvas& e) {
                      DrawClef(e, 100, 1000 - up, true, clef, false, 1, 0, false, 80, 1.0, kNote, false);
                  }))
            << lines;
    }
}

TEST(ScoreHeader, AllaBreveSignOnEveryStaffKindForFourFourAndTwoTwoOnly)
{
    for (std::uint8_t kind : {0, 1, 8, 11, 12}) {
        for (const auto& [code, sign] : {std::pair{0x0404, true}, std::pair{0x0202, true}, std::pair{0x0403, false}}) {
            Header h(kind, 1.0, [](Song&, TScoreData& l) {
                l.PrintSection->AllaBreve = true;
                l.PrintSection->AllaBreveKind = 1;
            });
            TRecord_Canvas c(1, 96, nullptr);
            h.view->view.DrawClefKeyMeter(c, 300, true, static_cast<std::uint16_t>(code), false, *h.staff, 0, 1000);
            int signs = 0, digits = 0;
            for (const std::string& l : drawn(c)) {
                signs += l.find("\"A\"") != std::string::npos;
                digits += l.find("\"4\"") != std::string::npos || l.find("\"3\"") != std::string::npos ||
                          l.find("\"2\"") != std::string::npos;
            }
            const int staves = kind == 1 ? 2 : 1;
            EXPECT_EQ(signs, sign ? staves : 0) << int(kind) << " " << code;
            EXPECT_EQ(digits, sign ? 0 : 2 * staves) << int(kind) << " " << code;
        }
    }
    // Kind 2 of the sign is the cut-time glyph.
    Header h(0, 1.0, [](Song&, TScoreData& l) { l.PrintSection->AllaBreve = true; });
    TRecord_Canvas c(1, 96, nullptr);
    h.view->view.DrawClefKeyMeter(c, 300, true, 0x0404, false, *h.staff, 0, 1000);
    EXPECT_EQ(drawn(c), expected([](TZor_Canvas& e) { DrawMeterDigit(e, 300, 1016, 66, 1.0, kNote, false); }));
}

TEST(ScoreHeader, TimeSignaturePlacesOfTablatureDrumAndAccordionStaffs)
{
    // Tablature by string count: numerator and denominator heights.
    const int up[] = {0, 106, 90, 80, 67, 60, 48, 48, 22};
    const int down[] = {0, -64, -48, -40, -27, -10, 3, 28, 40};
    for (int strings = 1; strings <= 8; ++strings) {
        Header h(11);
        h.staff->PrintTrack->TabArray[0] = static_cast<std::uint8_t>(strings);
        TRecord_Canvas c(1, 96, nullptr);
        h.view->view.DrawClefKeyMeter(c, 300, true, 0x0806, false, *h.staff, 0, 1000);
        EXPECT_EQ(drawn(c), expected([&](TZor_Canvas& e) {
                      DrawMeterDigit(e, 300, 1000 - up[strings], 6, 1.0, kNote, false);
                      DrawMeterDigit(e, 300, 1000 + down[strings], 8, 1.0, kNote, false);
                  }))
            << strings;
    }
    // A two-line drum staff: both numbers 20 units up.
    {
        Header h(8);
        h.staff->PrintTrack->nMapLine = 2;
        TRecord_Canvas c(1, 96, nullptr);
        h.view->view.DrawClefKeyMeter(c, 300, true, 0x0403, false, *h.staff, 0, 1000);
        EXPECT_EQ(drawn(c), expected([](TZor_Canvas& e) { meter(e, 300, 980, 3, 4, 1.0); }));
    }
    // An accordion staff moves 44 units left in a header at a line start and
    // at a change inside a line outside a header.
    for (const auto& [header, inside, dx] :
         {std::tuple{true, false, -44}, std::tuple{false, true, -44}, std::tuple{true, true, 0}}) {
        Header h(12);
        TRecord_Canvas c(1, 96, nullptr);
        h.view->view.DrawClefKeyMeter(c, 300, header, 0x0403, inside, *h.staff, 0, 1000);
        EXPECT_EQ(drawn(c), expected([&](TZor_Canvas& e) { meter(e, 300 + dx, 1000, 3, 4, 1.0); }));
    }
}

TEST(ScoreHeader, StripShowsNoTimeSignatureAndTheLineViewKeyStartsAtTen)
{
    {
        Header h(0, 1.0, {}, svk::Strip);
        h.args.DrawKey = false;
        h.args.DrawClef = false;
        EXPECT_TRUE(h.draw().empty());
    }
    Header h(0, 0.5, [](Song& s, TScoreData&) { s.s.TuneList.SetKeyAtBar(1, 0, keyOf(1)); }, svk::Line);
    h.args.DrawClef = false;
    h.args.DrawMeter = false;
    EXPECT_EQ(h.draw(), expected([](TZor_Canvas& e) { DrawKeySignature(e, 5, 1000, keyOf(1), 0, 0.5, kNote, false); }));
}

TEST(ScoreHeader, SmallStaffAndStaffNameAtAPageViewScale)
{
    // A small two-staff staff at the page view's scale: the lower staff at
    // 0.7 of its distance, glyphs at 0.7 of the scale; the name in the
    // staff-name font left of x by the text zoom.
    const double z = 0.32;
    Header h(1, z, [](Song& s, TScoreData& l) {
        l.PrintTracks()[0]->SmallNote = true;
        s.s.TuneList.SetKeyAtBar(1, 0, keyOf(-1));
    });
    h.args.DrawMeter = false;
    h.args.DrawName = true;
    h.args.StaffName = "Piano";
    h.args.NameOffset = 100;
    h.args.StaffYOffset = 33;
    h.args.BarYOffset = 10;
    const double zs = 0.7 * z;
    const int y = 1000 + layoutmath::truncReal(43 * z);
    const int lowerY = y + layoutmath::roundReal(150 * zs);
    const TSpacingState& sp = spacingState();
    const int c = 100 + layoutmath::truncReal((sp.ClefWidth - 6) * z);
    const int size = h.view->layout.PrintSection->TkN.High;
    const auto want = expected([&](TZor_Canvas& e) {
        DrawClef(e, 100, y, true, 0, true, 1, 115, false, 80, zs, kNote, true);
        DrawClef(e, 100, lowerY, true, 2, true, 2, 115, false, 80, zs, kNote, true);
        e.TextOut(100 - 200, y + layoutmath::truncReal(150 * z) / 2 + layoutmath::roundReal(size * z) / 2, "Piano");
        DrawKeySignature(e, c, y, keyOf(-1), 0, zs, kNote, true);
        DrawKeySignature(e, c, y + layoutmath::truncReal(150 * zs), keyOf(-1), 2, zs, kNote, true);
    });
    EXPECT_EQ(h.draw(), want);
}

} // namespace test_score_header
} // namespace
