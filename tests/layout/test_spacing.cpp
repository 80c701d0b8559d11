// The spacing state: note-value durations per resolution, the three
// presets to the byte, the settings items, the user preset and its store.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/zor_checked.h"
#include "layout/u_Spacing.h"
#include "tests/layout/layout_test_util.h"
#include "tests/support/temp_folder.h"

namespace {
namespace test_spacing {

namespace {

using Table = std::array<int, spw::Count>;

class Spacing : public LayoutTest {};

// Reads each entry through the checked accessor, so a whole preset can be compared with one of the
// tables below.
Table widths()
{
    Table t{};
    for (int i = 0; i < spw::Count; ++i)
        t[static_cast<std::size_t>(i)] = spacingState().width(i);
    return t;
}

std::array<int, 6> integers()
{
    const TSpacingState& s = spacingState();
    return {s.FirstNoteRoom, s.ClefWidth, s.MeterWidth, s.EndRoomDefault, s.reserved2604, s.reserved2605};
}

// The designed preset table, index 0 to 30.
const Table Narrow = {134, 117, 120, 103, 86, 86, 69, 69, 52, 52, 65, 65, 65, 48, 48, 48,
                      57,  57,  57,  40,  53, 39, 36, 36, 36, 160, 70, 114, 24, 2, 17};
// Entries 25 to 29 (160, 70, 114, 24, 2) are the same in all three tables; the other entries grow
// from narrow to standard to wide. Entry 8 is the quarter, and the last one is the dot width.
const Table Standard = {163, 144, 144, 125, 106, 102, 83, 83, 64, 64, 70, 70, 70, 51, 51, 51,
                        62,  62,  62,  43,  57,  42,  38, 38, 38, 160, 70, 114, 24, 2, 19};
const Table Wide = {224, 198, 197, 171, 145, 140, 114, 114, 88, 88, 96, 96, 96, 70, 70, 70,
                    85,  85,  85,  59,  79,  58,  53,  53,  53, 160, 70, 114, 24, 2, 26};

TEST_F(Spacing, PresetsToTheByte)
{
    struct Case {
        int kind;
        const Table& table;
        std::array<int, 6> ints;
    };
    // The user kind starts from the standard values, and a kind that is not known, here 5 and -1,
    // gives the narrow ones.
    const Case cases[] = {
        {spk::Narrow, Narrow, {36, 80, 50, -8, 2, 2}},
        {spk::Standard, Standard, {38, 80, 50, -9, 2, 2}},
        {spk::Wide, Wide, {53, 80, 50, -13, 3, 3}},
        {spk::User, Standard, {38, 80, 50, -9, 2, 2}},
        {5, Narrow, {36, 80, 50, -8, 2, 2}},
        {-1, Narrow, {36, 80, 50, -8, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        setSpacingPreset(c.kind);
        EXPECT_EQ(widths(), c.table);
        EXPECT_EQ(integers(), c.ints);
    }
    // The narrow sixteenth: 27 * 1.5 = 40.5, to even; a narrow dotted eighth
    // is wider than a quarter.
    EXPECT_EQ(Narrow[19], 40);
    EXPECT_GT(Narrow[10], Narrow[8]);

    // A score layout keeps narrow, wide and user; any other kind is standard.
    const std::pair<std::int32_t, int> kept[] = {{spk::Narrow, spk::Narrow}, {spk::Standard, spk::Standard},
                                                 {spk::Wide, spk::Wide},     {spk::User, spk::User},
                                                 {4, spk::Standard},         {-1, spk::Standard},
                                                 {256, spk::Standard},       {258, spk::Standard}};
    // Unlike setSpacingPreset, which falls back to narrow, this falls back to standard. 256 and
    // 258 would become 0 and 2 if cut to a byte, so the whole number has to be compared.
    for (const auto& [given, preset] : kept)
        EXPECT_EQ(knownSpacingPreset(given), preset) << given;
}

TEST_F(Spacing, StartUpStateIsTheStandardPreset)
{
    // Preset, scales and durations are all moved away from their start values first, so the reset
    // has something to undo in each.
    setSpacingPreset(spk::Wide);
    SetLayoutScale(2.0, 3.0);
    TickerRes.SetResolution(480);
    InitNoteDurations();
    // The durations were last built for 480, and no InitNoteDurations follows here, so the reset
    // itself has to bring the quarter back to 96.
    TickerRes.SetResolution(96);
    resetSpacingState();
    const TSpacingState& s = spacingState();
    EXPECT_EQ(s.width(1), 144);
    EXPECT_EQ(s.width(8), 64);
    EXPECT_EQ(s.width(13), 51);
    EXPECT_EQ(s.width(spw::DotWidth), 19);
    EXPECT_EQ(s.duration(nvc::Quarter), 96);
    EXPECT_EQ(s.NotesScale, 0.8);
    EXPECT_EQ(s.BarScale, 0.8);
    // s refers to the one shared state, so it shows the new scales without being fetched again.
    SetLayoutScale(1.5, 2.5);
    EXPECT_EQ(s.NotesScale, 1.5);
    EXPECT_EQ(s.BarScale, 2.5);
}

TEST_F(Spacing, DurationsFollowTheResolution)
{
    using D = std::array<int, nvc::Count>;
    const D at96 = {576, 384, 336, 288, 192, 168, 144, 128, 96, 76, 72, 64, 13, 48, 10,
                    9,   36,  8,   32,  24,  18,  16,  12,  6,  3,  384, 96, 96, 96, 96};
    // Uneven divisions are cut, not rounded: a quarter of 120 split in 32 gives 3.75 and is stored
    // as 3, and 384 / 5 = 76.8 in the table above is stored as 76.
    const D at120 = {720, 480, 420, 360, 240, 210, 180, 160, 120, 96, 90, 80, 17, 60, 13,
                     12,  45,  10,  40,  30,  22,  20,  15,  7,   3,  480, 120, 120, 120, 120};
    for (const auto& [ppq, want] : {std::pair{96, at96}, std::pair{120, at120}}) {
        TickerRes.SetResolution(static_cast<std::uint16_t>(ppq));
        InitNoteDurations();
        D got{};
        for (int c = 0; c < nvc::Count; ++c)
            got[static_cast<std::size_t>(c)] = spacingState().duration(c);
        EXPECT_EQ(got, want) << ppq;
    }
    // Valid indexes end at 29 for durations and at 30 for widths, so the first two calls are just
    // past the end.
    EXPECT_THROW((void)spacingState().duration(30), zor::ZorError);
    EXPECT_THROW((void)spacingState().width(31), zor::ZorError);
    EXPECT_THROW((void)spacingState().width(-1), zor::ZorError);
}

TEST_F(Spacing, SettingsItems)
{
    // The ids do not simply follow the indexes. Indexes 6, 25 and 29 fit index + 2499, so 6 gives
    // 2505, but 2 and 5 have their ids behind the row, at 2531 and 2532, and 30 skips 2529.
    EXPECT_EQ(spacingWidthItem(0), 2501);
    EXPECT_EQ(spacingWidthItem(2), 2531);
    EXPECT_EQ(spacingWidthItem(5), 2532);
    EXPECT_EQ(spacingWidthItem(6), 2505);
    EXPECT_EQ(spacingWidthItem(25), 2524);
    EXPECT_EQ(spacingWidthItem(29), 2528);
    EXPECT_EQ(spacingWidthItem(30), 2530);
    EXPECT_THROW((void)spacingWidthItem(31), zor::ZorError);
}

TEST_F(Spacing, UserPresetOnAnEmptyStoreAddsEveryItem)
{
    TConfigFile store("unused.cfd", 998);
    LoadSpacingSettings(spk::User, store);
    EXPECT_EQ(widths(), Standard);
    // Comparing with id != 2529 checks both ways: 31 ids must exist, one for each width, and 2529
    // must not.
    for (int id = 2501; id <= 2532; ++id)
        EXPECT_EQ(store.FindItem(id, cfk::Integer) != nullptr, id != 2529) << id;
    for (int id = 2600; id <= 2605; ++id)
        EXPECT_NE(store.FindItem(id, cfk::Integer), nullptr) << id;
    EXPECT_EQ(store.GetInteger(2507, 0), 64);
    EXPECT_EQ(store.GetInteger(2603, 0), -9);

    // Other kinds leave the store alone.
    TConfigFile untouched("unused.cfd", 998);
    LoadSpacingSettings(spk::Wide, untouched);
    EXPECT_TRUE(untouched.Items.Empty());
}

TEST_F(Spacing, StoredUserValuesReplaceTheStandardOnes)
{
    TConfigFile store("unused.cfd", 998);
    store.SetInteger(2507, 99);  // quarter
    store.SetInteger(2512, 300); // eighth: no byte, keeps the preset value
    store.SetInteger(2530, -1);  // DotWidth: likewise
    store.SetInteger(2600, 44);
    // A negative value is kept here, since this item fills an integer and not a width byte.
    store.SetInteger(2603, -20);
    LoadSpacingSettings(spk::User, store);
    const TSpacingState& s = spacingState();
    EXPECT_EQ(s.width(8), 99);
    // Item 2512 feeds width 13, and its 300 does not fit a byte.
    EXPECT_EQ(s.width(13), 51);
    EXPECT_EQ(s.width(spw::DotWidth), 19);
    EXPECT_EQ(s.FirstNoteRoom, 44);
    EXPECT_EQ(s.EndRoomDefault, -20);
    EXPECT_EQ(store.GetInteger(2512, 0), 300); // the stored item stays as it is
}

TEST_F(Spacing, SaveAndReadBackThroughTheFile)
{
    TempFolder dir;
    setSpacingPreset(spk::Wide);
    // Differs from the 114 of the wide preset, so it has to come back from the file.
    spacingState().widths[7] = 201;
    spacingState().ClefWidth = 91;
    {
        TConfigFile store(dir.file("spacing.cfd"), 998);
        ASSERT_EQ(store.Load(), TConfigLoadResult::Missing);
        SaveSpacingSettings(store);
        store.Save();
    }
    // Overwrites the shared state, so the wide values checked below can only come from the file.
    setSpacingPreset(spk::Narrow);
    TConfigFile back(dir.file("spacing.cfd"), 998);
    ASSERT_EQ(back.Load(), TConfigLoadResult::Loaded);
    const int items = back.Items.Count();
    ReadSpacingSettings(back);
    EXPECT_EQ(back.Items.Count(), items); // every item was there
    Table want = Wide;
    want[7] = 201;
    EXPECT_EQ(widths(), want);
    EXPECT_EQ(spacingState().ClefWidth, 91);
    EXPECT_EQ(spacingState().EndRoomDefault, -13);
}

} // namespace

} // namespace test_spacing
} // namespace
