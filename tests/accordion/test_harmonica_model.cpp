/*
 * Exercises THarmonicaLayout as plain data: constructor defaults, velocity codes derived from a
 * base, button counts derived from the key tables, copying, comparing and resetting. Each test
 * builds its own layout, by constructor or from a harmtest fixture, and writes the public fields
 * directly. Such writes do not refresh derived fields, so UpdateVelocityCodes or CountButtons has
 * to follow where a test needs them in step. Rows and buttons count from 1 in the layout's arrays,
 * while the row returned by AccordionDecodeVelocity counts from 0.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "accordion/zor_Harmonica.h"
#include "model/u_InstrLib.h"
#include "tests/accordion/harmonica_test_util.h"

namespace {
namespace test_harmonica_model {

namespace {

// Skips index 0, because treble rows count from 1; the first element of the result is row 1.
std::vector<int> rowValues(const std::array<std::int32_t, HarmTrebleRows + 1>& a) { return {a.begin() + 1, a.end()}; }

} // namespace

TEST(HarmonicaLayout, NewLayoutHasTheDesignedDefaults)
{
    const std::string saved = DefaultOutDeviceName;
    // The constructor reads this global into all three DeviceName entries, so it must be set
    // before the layout is built. It is put back straight afterwards so that other tests do not
    // inherit the port name.
    DefaultOutDeviceName = "Synth Port";
    THarmonicaLayout l("Steirische");
    DefaultOutDeviceName = saved;

    EXPECT_EQ(l.Name, "Steirische");
    EXPECT_EQ(l.nDiskantRow, 3);
    EXPECT_EQ(rowValues(l.ReiheTasten), (std::vector<int>{11, 10, 9, 0, 0}));
    EXPECT_EQ(rowValues(l.ReiheVersatz), (std::vector<int>{5, 4, 4, 0, 0}));
    EXPECT_EQ(l.nBassRow, 2);
    EXPECT_EQ(l.nBass[1], 8);
    EXPECT_EQ(l.nBass[2], 7);
    std::string row1, row2;
    for (int b = 1; b <= 20; ++b) {
        row1 += l.BassText[1][b];
        row2 += l.BassText[2][b];
        for (int r = 3; r <= 6; ++r)
            EXPECT_EQ(l.BassText[r][b], " ");
    }
    // Ten letters and ten blanks make up the 20 buttons of a row. The default texts thus reach
    // beyond the 8 and 7 buttons that nBass puts in use.
    EXPECT_EQ(row1, "gGcCfFbBsE          ");
    EXPECT_EQ(row2, "WeEaAdDgG?          ");
    EXPECT_EQ(l.BassDelta, 1);
    EXPECT_EQ(l.Basschannel, 2);
    EXPECT_EQ(l.Chordchannel, 1);
    EXPECT_EQ(l.Velocitybase, 100);
    EXPECT_TRUE(l.Pausen);
    EXPECT_FALSE(l.Taktstriche || l.Hollerand || l.ShowSpezHeader || l.AlternateScore || l.CapitelLetterDown);
    EXPECT_EQ(l.SpaceBassChord, 80);
    EXPECT_EQ(l.DruckBalkenDelta, 0);
    EXPECT_EQ(l.SpareBytes, (std::array<std::uint8_t, 6>{0, 2, 1, 4, 6, 13}));
    EXPECT_EQ(l.DiskantVolume, 110);
    EXPECT_EQ(l.AkkordVolume, 70);
    EXPECT_EQ(l.BassVolume, 80);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(l.DeviceName[i], "Synth Port");
        EXPECT_EQ(l.FamilyName[i], "Organ");
        EXPECT_EQ(l.InstrName[i], "Tango Accordion");
    }
}

TEST(HarmonicaLayout, VelocityCodesForBase100)
{
    THarmonicaLayout l("x");
    // Codes 0 to 9 are the base minus their index. Codes 10 to 13 repeat the base minus 4 to minus
    // 7, so code 13 is 100 - 7 = 93.
    EXPECT_EQ(l.VelocityCodes,
              (std::array<std::uint8_t, 14>{100, 99, 98, 97, 96, 95, 94, 93, 92, 91, 96, 95, 94, 93}));
    l.Velocitybase = 60;
    // The codes are stored, so a new base needs this call to reach them: 60 - 9 = 51 for code 9
    // and 60 - 7 = 53 for code 13.
    l.UpdateVelocityCodes();
    EXPECT_EQ(l.VelocityCodes[9], 51);
    EXPECT_EQ(l.VelocityCodes[13], 53);
}

TEST(HarmonicaLayout, DecodesRowAndBellowsFromVelocity)
{
    THarmonicaLayout l("x");
    // The distance below the base gives the row as its half and the bellows as its parity, odd
    // being push: 95 is 5 below 100, hence row 2 push. Distances 0 to 7 decode this way. The other
    // velocities here, even 92 which is code 8, fall back to row 0 push, the same answer as a
    // genuine 99.
    struct Case {
        int velocity, row;
        bool push;
    } cases[] = {{100, 0, false}, {99, 0, true}, {98, 1, false}, {97, 1, true}, {96, 2, false},
                 {95, 2, true},   {94, 3, false}, {93, 3, true},  {92, 0, true},  {101, 0, true},
                 {1, 0, true},    {127, 0, true}};
    for (const Case& c : cases) {
        // 9 is no row that decoding yields, so a call that left the variable untouched would show
        // up.
        std::uint8_t row = 9;
        bool push = false;
        AccordionDecodeVelocity(l, 60, static_cast<std::uint8_t>(c.velocity), row, push);
        EXPECT_EQ(row, c.row) << c.velocity;
        EXPECT_EQ(push, c.push) << c.velocity;
    }
}

TEST(HarmonicaLayout, LowBaseKeepsItsCodesAndMatchesNoNoteBelowZero)
{
    THarmonicaLayout l("x");
    l.Velocitybase = 5;
    l.UpdateVelocityCodes();
    EXPECT_EQ(l.Velocitybase, 5);
    // Code 5 is a true 5 - 5 = 0, while the codes after it are held at 0. Stored in an unsigned
    // byte, -1 would otherwise wrap to 255 and could match a real velocity.
    EXPECT_EQ(l.VelocityCodes[5], 0);
    EXPECT_EQ(l.VelocityCodes[6], 0); // would be -1
    EXPECT_EQ(l.VelocityCodes[9], 0); // would be -4
    std::uint8_t row = 9;
    bool push = false;
    // Velocity 0 is code 5 (row 2 push) and nothing else.
    AccordionDecodeVelocity(l, 60, 0, row, push);
    EXPECT_EQ(row, 2);
    EXPECT_TRUE(push);
    AccordionDecodeVelocity(l, 60, 4, row, push);
    EXPECT_EQ(row, 0);
    EXPECT_TRUE(push);
    // UpdateVelocityCodes is deliberately not called here. The stored codes still belong to base
    // 5, where velocity 0 means row 2 push, so the expected row 1 pull shows that decoding follows
    // Velocitybase and not the table.
    l.Velocitybase = 2;
    AccordionDecodeVelocity(l, 60, 0, row, push);
    EXPECT_EQ(row, 1); // code 2, pull row 1; codes 3 to 7 fall below 0
    EXPECT_FALSE(push);
}

TEST(HarmonicaLayout, CountButtonsEdgeCases)
{
    THarmonicaLayout l("x");
    // No key is set yet, so the counts come out negative instead of 0. Code that uses ReiheTasten
    // after counting must cope with that.
    l.CountButtons();
    EXPECT_EQ(rowValues(l.ReiheTasten), (std::vector<int>{-16, -16, -16, 0, 0}));
    EXPECT_EQ(rowValues(l.ReiheVersatz), (std::vector<int>{-9, -10, -10, 0, 0}));

    l.nDiskantRow = 1;
    // Rows 2 and 3 are now outside nDiskantRow and get -1 and 6, different from a row in use
    // without keys. Rows 4 and 5 keep their zeros.
    l.CountButtons();
    EXPECT_EQ(rowValues(l.ReiheTasten), (std::vector<int>{-16, -1, -1, 0, 0}));
    EXPECT_EQ(rowValues(l.ReiheVersatz), (std::vector<int>{-9, 6, 6, 0, 0}));

    auto g = harmtest::threeRowLayout();
    EXPECT_EQ(rowValues(g->ReiheTasten), (std::vector<int>{11, 10, 9, 0, 0}));
    EXPECT_EQ(rowValues(g->ReiheVersatz), (std::vector<int>{6, 5, 4, 0, 0}));

    // Rows 4 and 5 in use take offset bases 5; a row used by pull keys only counts.
    g->nDiskantRow = 5;
    g->Zug[4][1] = 60;
    g->Zug[4][4] = 64;
    g->Druck[5][16] = 90;
    // The count spans the first to the last button with a key, gaps included: keys on 1 and 4 of
    // row 4 give 4. The offset is base + 1 - first button, so row 4 gets 5 + 1 - 1 = 5 and row 5,
    // with its only key on button 16, gets 5 + 1 - 16 = -10.
    g->CountButtons();
    EXPECT_EQ(g->ReiheTasten[4], 4);
    EXPECT_EQ(g->ReiheVersatz[4], 5);
    EXPECT_EQ(g->ReiheTasten[5], 1);
    EXPECT_EQ(g->ReiheVersatz[5], -10);
}

TEST(HarmonicaLayout, CopyIsDeepAndDerivesItsCodes)
{
    auto src = harmtest::unusualLayout();
    src->VelocityCodes[3] = 7; // out of step with the base
    auto copy = src->CreateCopy();
    EXPECT_EQ(copy->Name, src->Name);
    // The copy works out its codes from the base instead of taking over the stored 7: 90 - 3 = 87.
    EXPECT_EQ(copy->VelocityCodes[3], 87);
    // Equals compares the codes too, so the source must be brought back in step before the two can
    // match.
    src->UpdateVelocityCodes();
    EXPECT_TRUE(copy->Equals(*src));
    copy->BassText[1][1] = "Q";
    copy->Druck[1][2] = 1;
    EXPECT_EQ(src->BassText[1][1], "g");
    EXPECT_EQ(src->Druck[1][2], 50);
}

TEST(HarmonicaLayout, EqualsIgnoresSpareFlagAndTextsBeyondTheButtons)
{
    auto a = harmtest::unusualLayout();
    auto b = a->CreateCopy();
    // None of these four differences may count. Each text or key lies past the buttons in use of
    // its row, or in a row past nBassRow.
    b->SpareFlag = !a->SpareFlag;
    b->BassText[1][9] = "Z";        // row 1 has 8 buttons
    b->BassTextExt[2][8] = "beyond"; // row 2 has 7
    b->BassDruck[1][1][15] = 33;
    b->BassIsChord[3][1] = true; // rows beyond nBassRow
    EXPECT_TRUE(a->Equals(*b));
    EXPECT_TRUE(b->Equals(*a));

    using Change = std::function<void(THarmonicaLayout&)>;
    // Each entry alters one field that Equals must notice. The bass entries touch buttons still in
    // use, such as button 8 of row 1, the last one before the ignored range. An entry works only
    // while the fixture holds another value: setting Pausen to true needs a fixture with false, so
    // changes to unusualLayout must keep the two apart.
    const std::vector<std::pair<const char*, Change>> changes = {
        {"Name", [](THarmonicaLayout& l) { l.Name += "x"; }},
        {"Name case", [](THarmonicaLayout& l) { l.Name[0] = 'c'; }},
        {"nDiskantRow", [](THarmonicaLayout& l) { l.nDiskantRow = 2; }},
        {"ReiheTasten", [](THarmonicaLayout& l) { l.ReiheTasten[5] = 3; }},
        {"ReiheVersatz", [](THarmonicaLayout& l) { l.ReiheVersatz[1] = 3; }},
        {"Druck", [](THarmonicaLayout& l) { l.Druck[5][16] = 3; }},
        {"Zug", [](THarmonicaLayout& l) { l.Zug[4][1] = 3; }},
        {"nBass", [](THarmonicaLayout& l) { l.nBass[6] = 1; }},
        {"nBassRow", [](THarmonicaLayout& l) { l.nBassRow = 1; }},
        {"BassDelta", [](THarmonicaLayout& l) { l.BassDelta = 0; }},
        {"Basschannel", [](THarmonicaLayout& l) { l.Basschannel = 9; }},
        {"Chordchannel", [](THarmonicaLayout& l) { l.Chordchannel = 9; }},
        {"Velocitybase", [](THarmonicaLayout& l) { l.Velocitybase = 9; }},
        {"SubName", [](THarmonicaLayout& l) { l.SubName = "y"; }},
        {"VelocityCodes", [](THarmonicaLayout& l) { l.VelocityCodes[13] = 1; }},
        {"BassIsChord", [](THarmonicaLayout& l) { l.BassIsChord[2][7] = false; }},
        {"BassText", [](THarmonicaLayout& l) { l.BassText[1][8] = "Z"; }},
        {"BassTextExt", [](THarmonicaLayout& l) { l.BassTextExt[1][1] = "Z"; }},
        {"BassDruck key 4", [](THarmonicaLayout& l) { l.BassDruck[2][4][7] = 1; }},
        {"BassZug", [](THarmonicaLayout& l) { l.BassZug[1][1][8] = 1; }},
        {"DiskantVolume", [](THarmonicaLayout& l) { l.DiskantVolume = 1; }},
        {"AkkordVolume", [](THarmonicaLayout& l) { l.AkkordVolume = 1; }},
        {"BassVolume", [](THarmonicaLayout& l) { l.BassVolume = 1; }},
        {"Taktstriche", [](THarmonicaLayout& l) { l.Taktstriche = false; }},
        {"Pausen", [](THarmonicaLayout& l) { l.Pausen = true; }},
        {"Hollerand", [](THarmonicaLayout& l) { l.Hollerand = false; }},
        {"SpaceBassChord", [](THarmonicaLayout& l) { l.SpaceBassChord = 1; }},
        {"DruckBalkenDelta", [](THarmonicaLayout& l) { l.DruckBalkenDelta = 1; }},
        {"ShowSpezHeader", [](THarmonicaLayout& l) { l.ShowSpezHeader = false; }},
        {"AlternateScore", [](THarmonicaLayout& l) { l.AlternateScore = false; }},
        {"CapitelLetterDown", [](THarmonicaLayout& l) { l.CapitelLetterDown = false; }},
        {"SpareBytes", [](THarmonicaLayout& l) { l.SpareBytes[5] = 0; }},
        {"DeviceName", [](THarmonicaLayout& l) { l.DeviceName[2] = "z"; }},
        {"FamilyName", [](THarmonicaLayout& l) { l.FamilyName[1] = "z"; }},
        {"InstrName", [](THarmonicaLayout& l) { l.InstrName[0] = "z"; }},
    };
    for (const auto& [what, change] : changes) {
        auto c = a->CreateCopy();
        // Rules out the derived codes as a cause, so that inequality can come only from the change
        // applied next.
        c->VelocityCodes = a->VelocityCodes;
        change(*c);
        EXPECT_FALSE(a->Equals(*c)) << what;
    }
}

TEST(HarmonicaLayout, ResetToDefaultsKeepsIdentityAndVelocity)
{
    auto l = harmtest::unusualLayout();
    l->ReiheTasten[1] = 42;
    l->ResetToDefaults();
    EXPECT_EQ(l->Name, "Club \xC3\xA4 m\xC3\xBC");
    // The button count survives although the key tables are cleared, so a reset does not recount;
    // counts and keys disagree until CountButtons runs.
    EXPECT_EQ(l->ReiheTasten[1], 42);
    EXPECT_EQ(l->Basschannel, 3);
    EXPECT_EQ(l->Velocitybase, 90);
    EXPECT_EQ(l->VelocityCodes[0], 90);
    EXPECT_EQ(l->SubName, "Club-System");
    EXPECT_EQ(l->nDiskantRow, 3);
    EXPECT_EQ(l->Druck[1][2], 0);
    EXPECT_EQ(l->BassZug[2][3][1], 0);
    EXPECT_FALSE(l->BassIsChord[2][1]);
    EXPECT_EQ(l->BassText[2][1], "W");
    EXPECT_EQ(l->BassDelta, 1);
    EXPECT_TRUE(l->Pausen);
    EXPECT_FALSE(l->Taktstriche);
    EXPECT_EQ(l->DiskantVolume, 110);
    // A reset does not reproduce a new layout in full: the constructor sets "Tango Accordion"
    // here.
    EXPECT_EQ(l->InstrName[1], "Harmonica");
    EXPECT_EQ(l->FamilyName[2], "Organ");
    EXPECT_EQ(l->DeviceName[0], DefaultOutDeviceName);
}

} // namespace test_harmonica_model
} // namespace
