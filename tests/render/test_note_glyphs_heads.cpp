// Note heads with accidentals, parentheses, head marks, dots and drum-map
// labels, as recorded operations.

#include <memory>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/u_global.h"
#include "model/u_NotenAttribute.h"
#include "model/u_NotenMap.h"
#include "layout/u_BarNotes.h"
#include "render/u_ScoreBase.h"
#include "tests/render/note_glyphs_fixture.h"

namespace {
namespace test_note_glyphs_heads {

namespace {

using V = std::vector<std::string>;

// One head call: a note at x 200 on a staff at y 100, zoom 1, stem up,
// staff kind 0, unless a case says otherwise.
struct Head {
    int step = 34;
    int value = 8;   // quarter
    int spare = 0;   // accidental code
    std::uint16_t flags = 0;
    int headCode = 0;
    int headOffset = 0;
    int stemMode = 0;
    int stem = 1;
    int kind = 0;
    int stepOffset = 0;
    bool secondInChord = false;
    bool small = false;
    bool alternate = false;
    bool showImplied = false;
    double zoom = 1.0;
    // note attribute
    int header = 0, showSign = 0, vor = 0, inClamp = 0;
    bool marked = false;
};

struct HeadCase {
    const char* what;
    Head h;
    V expected;
};

class NoteHeads : public NoteGlyphsTest {
protected:
    V draw(const Head& h, const TMapValue* entry = nullptr, const TNotenMap* map = nullptr,
           plat::TColor colour = plat::clBlack)
    {
        TNoteItem item(60, 0, 0, 0, static_cast<std::uint8_t>(h.value), h.flags, static_cast<std::uint8_t>(h.spare),
                       static_cast<std::uint8_t>(h.headCode));
        item.Step = static_cast<std::uint8_t>(h.step);
        item.HeadOffset = h.headOffset;
        item.StemMode = static_cast<std::uint8_t>(h.stemMode);
        item.Marked = h.marked ? 1 : 0;
        TNotenAttribut attr(1);
        attr.Header = static_cast<std::uint8_t>(h.header);
        attr.ShowSign = static_cast<std::uint8_t>(h.showSign);
        attr.Vor = static_cast<std::uint8_t>(h.vor);
        attr.InClamp = static_cast<std::uint8_t>(h.inClamp);
        if (h.header || h.showSign || h.vor || h.inClamp)
            item.NoteAttr = &attr;
        rec.Clear();
        DrawNoteHead(rec, 200, 100, h.stepOffset, h.small, h.secondInChord, h.zoom, h.alternate, h.showImplied, entry,
                     map, colour, h.stem, h.kind, h.value, item);
        return drawn(rec);
    }

    TRecord_Canvas rec;
};

} // namespace

TEST_F(NoteHeads, ShapesDotsAndStaffPositions)
{
    // Step 34 is the middle line: baseline 100 + 390 - 340 = 150, the head's
    // centre 10 units higher on the line at 140.
    const HeadCase cases[] = {
        {"quarter", {}, {text(200, 150, "E")}},
        {"whole 4 units left", {.value = 1}, {text(196, 150, "C")}},
        {"dotted whole: dot from the column, not the glyph", {.value = 0}, {text(196, 150, "C"), text(221, 150, "c")}},
        {"half", {.value = 4}, {text(200, 150, "D")}},
        {"dotted half on a space: dot 10 lower", {.step = 35, .value = 3}, {text(200, 140, "D"), text(221, 150, "c")}},
        {"double-dotted quarter", {.value = 5}, {text(200, 150, "E"), text(221, 150, "c"), text(221 + spacingState().width(spw::DotWidth), 150, "c")}},
        {"step offset makes the step odd", {.value = 6, .stepOffset = -7},
         {text(200, 220, "E"), text(221, 230, "c")}},
        {"bass staff reference", {.step = 22, .kind = 2}, {text(200, 150, "E")}},
        {"alto reference", {.step = 28, .kind = 6}, {text(200, 150, "E")}},
        {"kind 7 reference", {.step = 26, .kind = 7}, {text(200, 150, "E")}},
        {"second in chord, stem up: dot further right", {.value = 6, .secondInChord = true},
         {text(200, 150, "E"), text(245, 150, "c")}},
        {"shifted column (stem mode 2)", {.value = 6, .stemMode = 2}, {text(226, 150, "E"), text(247, 150, "c")}},
        {"filled head right of an up stem", {.headOffset = 27}, {text(226, 150, "E")}},
        {"half head right of an up stem", {.value = 4, .headOffset = 27}, {text(227, 150, "D")}},
        {"head left of a down stem", {.spare = 1, .headOffset = -27, .stem = 2},
         {text(173, 150, "E"), text(144, 168, "G")}},
        {"second in chord, stem down: accidental a column further left", {.spare = 1, .stem = 4, .secondInChord = true},
         {text(200, 150, "E"), text(200 - spacingState().width(spw::AccidentalWidth) - 28, 168, "G")}},
        {"cue size", {.value = 6, .small = true},
         {text(200, 100 + 35, "E"), text(221, 135, "c")}},   // round(50 x 0.7) = 35
        {"zoom 0.32", {.value = 0, .spare = 2, .zoom = 0.32},
         // baseline round(50 x 0.32) = 16; whole head trunc(1.28) = 1 left;
         // flat trunc(27 x 0.32) = 8 left of it, trunc(1.6) = 1 lower;
         // dot round(6.72) = 7 right of the column
         {text(199, 116, "C"), text(191, 117, "F"), text(207, 116, "c")}},
    };
    for (const HeadCase& c : cases)
        EXPECT_EQ(draw(c.h), c.expected) << c.what;
}

TEST_F(NoteHeads, AccidentalColumnsBracketsAndParentheses)
{
    const HeadCase cases[] = {
        {"sharp", {.spare = 1}, {text(200, 150, "E"), text(172, 168, "G")}},
        {"flat", {.spare = 2}, {text(200, 150, "E"), text(173, 155, "F")}},
        {"natural", {.spare = 3}, {text(200, 150, "E"), text(176, 168, "H")}},
        {"sharp, second column", {.spare = 4}, {text(200, 150, "E"), text(148, 168, "G")}},
        {"flat, second column", {.spare = 5}, {text(200, 150, "E"), text(151, 155, "F")}},
        {"natural, second column", {.spare = 6}, {text(200, 150, "E"), text(152, 168, "H")}},
        {"sharp, third column", {.spare = 7}, {text(200, 150, "E"), text(128, 168, "G")}},
        {"flat, third column", {.spare = 8}, {text(200, 150, "E"), text(131, 155, "F")}},
        {"natural, third column", {.spare = 9}, {text(200, 150, "E"), text(132, 168, "H")}},
        {"cautionary sharp: bracket 2 right, 3 further left",
         {.spare = 1, .showSign = 1}, {text(200, 150, "E"), text(169, 168, "G"), text(171, 168, "I")}},
        {"cautionary flat: bracket at the flat", {.spare = 2, .showSign = 1},
         {text(200, 150, "E"), text(170, 155, "F"), text(170, 155, "I")}},
        {"no cautionary bracket on a tied-on piece", {.spare = 2, .flags = nif::BeforeBar, .showSign = 1},
         {text(200, 150, "E")}},
        {"parentheses take the place of the bracket", {.spare = 1, .showSign = 1, .inClamp = 1},
         {text(200, 150, "E"), text(230, 166, "}"), text(172, 168, "G"), text(158, 166, "{")}},
        {"parentheses round a whole head without accidental", {.value = 1, .inClamp = 1},
         {text(196, 150, "C"), text(230, 166, "}"), text(182, 166, "{")}},
        {"continuation piece: no accidental", {.spare = 1, .flags = nif::Continuation}, {text(200, 150, "E")}},
    };
    for (const HeadCase& c : cases)
        EXPECT_EQ(draw(c.h), c.expected) << c.what;
}

TEST_F(NoteHeads, ImpliedAccidentalsOfNotesBegunBeforeTheBar)
{
    // Without showImplied none is drawn; with it every kind stands in its
    // bracket.
    for (int spare : {1, 2, 3})
        EXPECT_EQ(draw({.spare = spare, .flags = nif::BeforeBar}), V{text(200, 150, "E")}) << spare;
    EXPECT_EQ(draw({.spare = 1, .flags = nif::BeforeBar, .showImplied = true}),
              (V{text(200, 150, "E"), text(172, 168, "G"), text(174, 168, "I")}));
    EXPECT_EQ(draw({.spare = 2, .flags = nif::BeforeBar, .showImplied = true}),
              (V{text(200, 150, "E"), text(173, 155, "F"), text(173, 155, "I")}));
    EXPECT_EQ(draw({.spare = 3, .flags = nif::BeforeBar, .showImplied = true}),
              (V{text(200, 150, "E"), text(176, 168, "H"), text(176, 168, "I")}));
    // A note tied into the first bar of a system shows its sign again,
    // plainly, as a continued piece too.
    const std::uint16_t restated = nif::Carried | nif::BeforeBar | nif::Continuation | nif::Restated;
    EXPECT_EQ(draw({.spare = 1, .flags = restated}), (V{text(200, 150, "E"), text(172, 168, "G")}));
    EXPECT_EQ(draw({.spare = 2, .flags = restated, .showImplied = true}),
              (V{text(200, 150, "E"), text(173, 155, "F")}));
}

TEST_F(NoteHeads, HeadKindsWithoutMap)
{
    // Every kind but the plain shapes stands 7 units higher; its accidental
    // and dots stay on the plain baseline.
    const char* glyphs[] = {"E", "Q", "O", "P", "T", "S", "R", "M", "U", "V", "W", "", "Y", "X", "Z"};
    for (int k = 0; k <= 14; ++k) {
        const V got = draw({.value = 6, .spare = 1, .header = k});
        V expected;
        if (k == 11) {
            expected = {text(221, 150, "c")};   // no head and no accidental
        } else {
            expected = {text(200, k == 0 ? 150 : 143, glyphs[k]), text(172, 168, "G"), text(221, 150, "c")};
        }
        EXPECT_EQ(got, expected) << "kind " << k;
    }
    EXPECT_EQ(draw({.value = 4, .header = 7}), V{text(200, 143, "N")}) << "open slash head";
    EXPECT_EQ(draw({.headCode = 2}), V{text(200, 143, "O")}) << "the item's head code without attribute";
    EXPECT_EQ(draw({.stemMode = 2, .header = 11}), V{text(226, 150, "E")}) << "a shifted column keeps its head";
}

TEST_F(NoteHeads, DrumMapHeadsAndLabels)
{
    TNotenMap map;
    map.MapName = "Drums";
    TMapValue entry;
    entry.Value = 2;
    entry.Color = 0x00AA00;
    entry.NColor = 0x0000AA;
    entry.Name = "BD";

    // The entry's kind and colour; head, accidental and dots 7 units up.
    draw({.value = 6, .spare = 1}, &entry, &map);
    EXPECT_EQ(ops(rec, {"SetFontColor"}), (V{"SetFontColor $000000", "SetFontColor $00AA00"}));
    EXPECT_EQ(drawn(rec), (V{text(200, 143, "O"), text(172, 161, "G"), text(221, 143, "c")}));

    // A marked item keeps the caller's colour.
    draw({.marked = true}, &entry, &map, plat::clBlue);
    EXPECT_EQ(ops(rec, {"SetFontColor"}), V{"SetFontColor $FF0000"});

    // Parentheses and head marks keep the plain head's height.
    EXPECT_EQ(draw({.vor = 1, .inClamp = 1}, &entry, &map),
              (V{text(200, 143, "O"), text(230, 166, "}"), text(186, 166, "{"), text(134 + 26, 158, "Y")}));

    // Kind 11: no head and no accidental; the item's own kind wins.
    entry.Value = 11;
    EXPECT_EQ(draw({.spare = 1}, &entry, &map), V{});
    EXPECT_EQ(draw({.spare = 1, .header = 3}, &entry, &map), (V{text(200, 143, "P"), text(172, 161, "G")}));
    EXPECT_EQ(draw({.spare = 1, .stemMode = 2}, &entry, &map), V{}) << "also in a shifted column";

    // Kind 12: a filled circle centred on the head's staff position (10
    // above the plain baseline), in the entry's colour.
    entry.Value = 12;
    draw({}, &entry, &map);
    EXPECT_EQ(drawn(rec), V{"Circle 214 140 15"});
    EXPECT_EQ(ops(rec, {"SetPenColor", "SetBrush"}), (V{"SetPenColor $00AA00", "SetBrush bsSolid $00AA00"}));
    draw({.marked = true}, &entry, &map);
    EXPECT_EQ(ops(rec, {"SetPenColor"}), V{"SetPenColor $FF0000"});

    // The plain label, centred under the head.
    entry.Value = 2;
    map.NoteText = true;
    draw({}, &entry, &map);
    EXPECT_EQ(drawn(rec), (V{text(200, 143, "O"), text(214, 161, "BD")}));
    EXPECT_EQ(ops(rec, {"SetFontDefaultCharset", "SetTextAlign"}),
              (V{"SetTextAlign 24", "SetTextAlign 30", "SetFontDefaultCharset \"Arial Black\" 18 $0000AA 0",
                 "SetTextAlign 24"}));
    // An entry of kind 0 keeps the plain head on its baseline.
    entry.Value = 0;
    EXPECT_EQ(draw({}, &entry, &map), (V{text(200, 150, "E"), text(214, 168, "BD")}));
}

TEST_F(NoteHeads, NumberedLabelsOfAccordionMaps)
{
    TNotenMap map;
    map.MapName = "Lindfor Bass";
    map.NoteText = true;
    TMapValue entry;
    entry.Value = 0;
    entry.NColor = 0x0000AA;
    // Character widths of the label font (size 20): the recording canvas's
    // stand-in measure, the same for every character.
    TRecord_Canvas m;
    m.SetFontDefaultCharset("Arial Black", 20, 0, 0);
    const int h = m.TextWidth("5") / 2;
    ASSERT_GT(h, 0);
    const int q = 214, y = 150;
    struct Case {
        const char* name;
        V labels;
    } cases[] = {
        {"5", {text(q + 1, y, "5")}},
        {"12", {text(q + h - 2, y, "2"), text(q + 1 - h, y, "1")}},
        {"\"5", {text(q + 1, y, "5"), "TextOutRotated " + std::to_string(q - 2 * h) + " 136 \"Arial Black\" \",\" 26 180",
                 "TextOutRotated " + std::to_string(q + 6 - 2 * h) + " 136 \"Arial Black\" \",\" 26 180"}},
        {"'5", {text(q + 1, y, "5"), "TextOutRotated " + std::to_string(q + 5 - 2 * h) + " 136 \"Arial Black\" \",\" 26 180"}},
        {":5", {text(q + 1, y, "5"), text(q - 2 * h, y, ":")}},
        {"5\"", {text(q + 1, y, "5"), text(q + 1 + 2 * h, 136, ","), text(q + 8 + 2 * h, 136, ",")}},
        {"5'", {text(q + 1, y, "5"), text(q + 2 + 2 * h, 136, ",")}},
        {"5:", {text(q + 1, y, "5"), text(q + 3 + 2 * h, y, ":")}},
        {"'12", {text(q + h, y, "2"), text(q + 3 - h, y, "1"),
                 "TextOutRotated " + std::to_string(q - 1 - 2 * h) + " 136 \"Arial Black\" \",\" 26 180"}},
        {":12", {text(q + h, y, "2"), text(q + 3 - h, y, "1"), text(q - 4 - 2 * h, y, ":")}},
        {"12\"", {text(q + 3 - h, y, "1"), text(q + h, y, "2"), text(q + 5 + 2 * h, 136, ","),
                  text(q + 12 + 2 * h, 136, ",")}},
        {"12:", {text(q + 3 - h, y, "1"), text(q + h, y, "2"), text(q + 7 + 2 * h, y, ":")}},
        // No row mark in first or third place: the whole name, centred
        // where a plain label stands.
        {"123", {text(q, y + 18, "123")}},
        // Letters beyond ASCII are never split into their bytes.
        {"\xC3\xA4", {text(q, y + 18, "\xC3\xA4")}},
    };
    for (const Case& c : cases) {
        entry.Name = c.name;
        V expected{text(200, 150, "E")};
        expected.insert(expected.end(), c.labels.begin(), c.labels.end());
        EXPECT_EQ(draw({}, &entry, &map), expected) << c.name;
    }
    // Marked labels are red; the opening parenthesis then stands left of
    // the label's centre.
    entry.Name = "5";
    draw({.inClamp = 1, .marked = true}, &entry, &map);
    EXPECT_EQ(ops(rec, {"SetFontDefaultCharset"}), V{"SetFontDefaultCharset \"Arial Black\" 20 $0000FF 0"});
    EXPECT_EQ(drawn(rec).back(), text(q - 14, 166, "{"));
}

TEST_F(NoteHeads, HeadMarks)
{
    // P = 200 - trunc(66.5) = 134; marks after the head at P + 100 (112
    // dotted), before it at P + 26, 20, 4 and so on; y from the baseline 150.
    struct Case {
        int vor;
        V mark;
    } cases[] = {
        {1, {text(160, 158, "Y")}},  {2, {text(160, 142, "Z")}},  {3, {text(234, 158, "[")}},
        {4, {text(234, 142, "Y")}},  {5, {text(160, 160, "\\")}}, {6, {text(160, 142, "]")}},
        {7, {text(234, 160, "]")}},  {8, {text(234, 142, "\\")}}, {9, {text(138, 150, "`")}},
        {10, {text(138, 150, "a")}}, {11, {text(138, 150, "b")}}, {12, {text(138, 150, "c")}},
        {13, {text(138, 132, "d")}}, {14, {text(138, 132, "e")}}, {15, {text(138, 132, "f")}},
        {16, {text(138, 132, "g")}}, {17, {text(154, 158, "^")}}, {18, {text(154, 142, "_")}},
        {19, {text(234, 158, "_")}}, {20, {text(234, 142, "^")}}, {21, {text(140, 142, "h")}},
        {22, {text(137, 142, "i")}}, {23, {text(115, 142, "j")}},
    };
    for (const Case& c : cases) {
        V expected{text(200, 150, "E")};
        expected.insert(expected.end(), c.mark.begin(), c.mark.end());
        EXPECT_EQ(draw({.vor = c.vor}), expected) << c.vor;
        // The marks are characters of the articulation face.
        EXPECT_EQ(ops(rec, {"ApplyFontSetting"})[1].rfind("ApplyFontSetting \"Orv6 Noten\"", 0), 0u) << c.vor;
    }
    // Code 3 on a dotted value stands 112 right of P; its dot follows.
    EXPECT_EQ(draw({.value = 6, .vor = 3}), (V{text(200, 150, "E"), text(246, 158, "["), text(221, 150, "c")}));
    // Marks before the head move left past the accidental columns, and by
    // round(AccidentalWidth - 5) more at a second.
    const int aw = spacingState().width(spw::AccidentalWidth);
    EXPECT_EQ(draw({.spare = 4, .vor = 1}).back(), text(160 - 50, 158, "Y"));
    EXPECT_EQ(draw({.spare = 7, .secondInChord = true, .vor = 1}).back(), text(160 - 70 - (aw - 5), 158, "Y"));
    // Marks after the head follow a head right of the stem.
    EXPECT_EQ(draw({.headOffset = 27, .vor = 4}).back(), text(234 + 27, 142, "Y"));
    // Which pieces of a tied note carry a mark.
    EXPECT_EQ(draw({.flags = nif::TiedOn, .vor = 3}).size(), 1u);
    EXPECT_EQ(draw({.flags = nif::LastPiece, .vor = 3}).size(), 2u);
    EXPECT_EQ(draw({.flags = nif::LastPiece, .vor = 1}).size(), 1u);
    EXPECT_EQ(draw({.flags = nif::Carried, .vor = 9}).size(), 1u);
}

TEST_F(NoteHeads, AccordionTablature)
{
    // Half and whole values of the cross and bold-cross kinds become the
    // row heads A1-A4; on the alternate form the plain shapes with a row
    // sign A5 or A6 where a sharp would stand.
    const HeadCase cases[] = {
        {"half, cross: A1", {.value = 4, .kind = 12, .header = 2}, {text(200, 143, "n")}},
        {"half, bold cross: A2", {.value = 4, .kind = 12, .header = 1}, {text(200, 143, "o")}},
        {"whole, cross: A3", {.value = 1, .kind = 12, .header = 2}, {text(196, 143, "n")}},
        {"whole, bold cross: A4", {.value = 1, .kind = 12, .header = 1}, {text(196, 143, "o")}},
        {"whole, filled diamond becomes open", {.value = 1, .kind = 12, .header = 6}, {text(196, 143, "S")}},
        {"half, filled triangle becomes open", {.value = 4, .kind = 12, .header = 13}, {text(200, 143, "Z")}},
        {"alternate whole with row sign A5", {.value = 1, .spare = 1, .kind = 12, .alternate = true, .header = 2},
         {text(196, 150, "C"), text(196 - 32, 150 - 8, "t")}},
        {"alternate half with row sign A6, second column",
         {.value = 4, .spare = 4, .kind = 12, .alternate = true, .header = 1},
         {text(200, 150, "D"), text(200 - 52, 142, "v")}},
        {"alternate filled, third column", {.spare = 7, .kind = 12, .alternate = true, .header = 1},
         {text(200, 150, "E"), text(200 - 28, 150, "v")}},
        {"plain row sign is the cross", {.spare = 1, .kind = 12}, {text(200, 150, "E"), text(168, 142, "O")}},
        {"flat on accordion staffs, also on continuation pieces",
         {.spare = 2, .flags = nif::Continuation, .kind = 12}, {text(200, 150, "E"), text(173, 155, "F")}},
        {"head right of an up stem", {.headOffset = 27, .kind = 12}, {text(227, 150, "E")}},
        {"head left of an up stem", {.headOffset = -27, .kind = 12}, {text(174, 150, "E")}},
        {"head far left of a down stem", {.spare = 3, .headOffset = -30, .stem = 2, .kind = 12},
         {text(170, 150, "E"), text(170 - 14 - 24, 168, "H")}},
        {"head just left of a down stem", {.spare = 3, .headOffset = -20, .stem = 2, .kind = 12},
         {text(180, 150, "E"), text(180 - 2 - 24, 168, "H")}},
    };
    for (const HeadCase& c : cases)
        EXPECT_EQ(draw(c.h), c.expected) << c.what;
}

TEST_F(NoteHeads, HeadCharactersFromTheSettings)
{
    auto saved = std::move(MainSettings);
    MainSettings = std::make_unique<TConfigFile>("", 1);
    MainSettings->SetChar(1941, U'w');
    MainSettings->SetChar(1946, U'x');
    LoadAccordionHeadChars();
    EXPECT_EQ(AccordionHeadChars, (std::array<char32_t, 6>{U'w', U'o', U'n', U'o', U't', U'x'}));
    EXPECT_EQ(draw({.value = 4, .kind = 12, .header = 2}), V{text(200, 143, "w")});
    MainSettings = std::move(saved);
    LoadAccordionHeadChars();
    EXPECT_EQ(AccordionHeadChars, (std::array<char32_t, 6>{U'n', U'o', U'n', U'o', U't', U'v'}));
}

TEST_F(NoteHeads, APlainNotationViewLeavesTheHeadCharacters)
{
    // Only an editing view reads them when it opens; a view that only
    // draws (printing, the strip, the band view) keeps what is loaded.
    auto saved = std::move(MainSettings);
    MainSettings = std::make_unique<TConfigFile>("", 1);
    MainSettings->SetChar(1943, U'q');
    ResetAccordionHeadChars();
    {
        TScoreBase view;
        EXPECT_EQ(AccordionHeadChars[2], U'n');
    }
    MainSettings = std::move(saved);
    ResetAccordionHeadChars();
}

TEST_F(NoteHeads, FullOperationListOfACueSharpInColour)
{
    // Set-up first (font at 0.7 size, solid brush, colour, transparent,
    // baseline-left), then the head, the accidental and the dot; the font
    // stays set for the caller.
    TNoteItem item(61, 0, 0, 0, 6, 0, 1, 0);
    item.Step = 33;
    DrawNoteHead(rec, 200, 100, 0, true, false, 1.0, false, false, nullptr, nullptr, plat::clBlue, 1, 0, 6, item);
    EXPECT_EQ(rec.Lines(), (V{"ApplyFontSetting \"Orv6\" 43 1 $000000 0", "SetFontSize 30", "SetBrushStyle bsSolid",
                              "SetBkMode 1", "SetTextAlign 24", "SetFontColor $FF0000", text(200, 142, "E"),
                              text(172, 154, "G"), text(221, 149, "c")}));
}

TEST_F(NoteHeads, EveryStaffKindPlacesTheMiddleLineHead)
{
    // The middle line lies 40 below the staff origin on every kind: step 34
    // on treble kinds, 22 on bass kinds, 28 on kind 6 and 26 on kind 7.
    const int middle[16] = {34, 34, 22, 34, 34, 22, 28, 26, 34, 34, 22, 34, 34, 34, 34, 34};
    for (int kind = 0; kind < 16; ++kind) {
        const V got = draw({.step = middle[kind], .value = 6, .kind = kind});
        EXPECT_EQ(got, (V{text(200, 150, "E"), text(221, 150, "c")})) << "kind " << kind;
        // Cue size: 0.7 of the distance from the origin.
        EXPECT_EQ(draw({.step = middle[kind], .kind = kind, .small = true}), V{text(200, 135, "E")}) << kind;
    }
}

} // namespace test_note_glyphs_heads
} // namespace
