/*
 * Checks how five global drawing widths are filled, either from the real-valued items 4008 to 4012
 * of the MainSettings store or from the fields of a print section. Both routes write the same
 * globals, so the later call wins, and both leave them alone while no store exists. The fixture
 * therefore resets the globals and builds a fresh store before each test, and clears both
 * afterwards.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/u_global.h"
#include "layout/u_PrintSection.h"
#include "layout/u_LineWidths.h"

namespace {
namespace test_line_widths {

namespace {

struct LineWidthsTest : ::testing::Test {
    void SetUp() override
    {
        ResetLineWidths();
        MainSettings = std::make_unique<TConfigFile>("test.cfd", 998);
    }
    void TearDown() override
    {
        MainSettings.reset();
        ResetLineWidths();
    }
};

} // namespace

TEST_F(LineWidthsTest, AbsentItemsAreAddedWithTheirDefaults)
{
    LoadLineWidthSettings();
    struct Item {
        int id;
        double value;
    } items[] = {{4008, 1.5}, {4009, 3.0}, {4010, 2.0}, {4011, 10.0}, {4012, 7.0}};
    for (const Item& i : items) {
        ASSERT_NE(MainSettings->FindItem(i.id, cfk::Real), nullptr) << i.id;
        // The fallback -1 matches none of the expected values, so a match shows that loading
        // really stored the item.
        EXPECT_DOUBLE_EQ(MainSettings->GetReal(i.id, -1), i.value) << i.id;
    }
    EXPECT_DOUBLE_EQ(StaffLineWidth, 1.5);
    EXPECT_DOUBLE_EQ(BarLineWidth, 3.0);
    EXPECT_DOUBLE_EQ(StemWidth, 2.0);
    EXPECT_DOUBLE_EQ(BeamHeight, 10.0);
    EXPECT_DOUBLE_EQ(PressBarHeight, 7.0);
}

TEST_F(LineWidthsTest, SettingsBeamHeightHasAFloorButASectionDoesNot)
{
    MainSettings->SetReal(4008, 1.0);
    MainSettings->SetReal(4009, 4.5);
    MainSettings->SetReal(4010, 2.5);
    MainSettings->SetReal(4011, 2.0);
    MainSettings->SetReal(4012, 6.0);
    LoadLineWidthSettings();
    // The 2.0 from item 4011 is raised to 3.0 on its way to the global.
    EXPECT_DOUBLE_EQ(BeamHeight, 3.0);
    EXPECT_DOUBLE_EQ(StaffLineWidth, 1.0);
    EXPECT_DOUBLE_EQ(BarLineWidth, 4.5);
    EXPECT_DOUBLE_EQ(StemWidth, 2.5);
    EXPECT_DOUBLE_EQ(PressBarHeight, 6.0);
    EXPECT_DOUBLE_EQ(MainSettings->GetReal(4011, -1), 2.0);   // the stored value stays

    TPrintSectionData section;
    section.LineW = 0.5;
    section.NeckLW = 1.25;
    section.BarLW = 6.0;
    // Below the floor of 3.0 as well, yet a section's value is taken as it stands.
    section.BeamH = 2.0;
    section.PressH = 9.0;
    SetLineWidthsFromSection(section);
    EXPECT_DOUBLE_EQ(BeamHeight, 2.0);
    EXPECT_DOUBLE_EQ(StaffLineWidth, 0.5);
    EXPECT_DOUBLE_EQ(StemWidth, 1.25);
    EXPECT_DOUBLE_EQ(BarLineWidth, 6.0);
    EXPECT_DOUBLE_EQ(PressBarHeight, 9.0);
}

TEST_F(LineWidthsTest, NoSettingsStoreLeavesTheGlobals)
{
    MainSettings.reset();
    TPrintSectionData section;
    // Differs from the 10.0 expected below, so a section applied without a store would show.
    section.BeamH = 2.0;
    LoadLineWidthSettings();
    SetLineWidthsFromSection(section);
    EXPECT_DOUBLE_EQ(BeamHeight, 10.0);
    // A new section starts with the program's values.
    TPrintSectionData fresh;
    EXPECT_DOUBLE_EQ(fresh.LineW, 1.5);
    EXPECT_DOUBLE_EQ(fresh.NeckLW, 2.0);
    EXPECT_DOUBLE_EQ(fresh.BarLW, 3.0);
    EXPECT_DOUBLE_EQ(fresh.BeamH, 10.0);
    EXPECT_DOUBLE_EQ(fresh.PressH, 7.0);
    for (std::int32_t v : EmptyLedgerRecord)
        EXPECT_EQ(v, 0);
}

} // namespace test_line_widths
} // namespace
