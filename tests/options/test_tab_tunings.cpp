// The tuning sets file: a missing file is written as the program's default
// (golden file); the reading rules and their guards; a failed save keeps
// the old file; the names of string keys.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Zor_Lib/u_global.h"
#include "options/u_TabTunings.h"

namespace {
namespace test_tab_tunings {

namespace fs = std::filesystem;

// A file that can't be opened gives an empty string, not an error, so two missing files would
// compare as equal. Callers that compare contents need to know that at least one side has bytes.
std::string fileBytes(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class TabTunings : public ::testing::Test {
protected:
    // The process id in the folder name keeps test programs running at the same time apart, and
    // the removal clears what an earlier run with the same id left. UserDataFolder and the preset
    // table are globals, so both are kept here and put back in TearDown.
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("tab_tunings_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        savedFolder = UserDataFolder;
        UserDataFolder = dir.string() + "/";
        savedTable = TabPresets();
    }
    void TearDown() override
    {
        UserDataFolder = savedFolder;
        TabPresets() = savedTable;
        // A test that stops at a failed assertion may leave the folder read-only, and its entries
        // could then not be removed. The rights come back first for that reason.
        fs::permissions(dir, fs::perms::owner_all);
        fs::remove_all(dir);
    }
    fs::path dir;
    std::string savedFolder;
    TTabTable savedTable;
};

TEST_F(TabTunings, AMissingFileIsWrittenAsTheDefaultFile)
{
    ASSERT_TRUE(LoadTabTunings().Ok);
    const std::string golden = fileBytes(fs::path(TESSIL_TEST_DATA_DIR) / "options" / "GuitarTAB.ini");
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(fileBytes(dir / TabTuningsFileName), golden);
    const TTabTable& t = TabPresets();
    EXPECT_EQ(t[0].Name, "Standard Guitar (E-A-D-G-B-E)");
    EXPECT_EQ(t[0].Tab, DefaultTabArray);
    EXPECT_EQ(t[12].Name, "Baritone Ukulele (D-G-B-E)");
    // Element 0 is the number of strings and the keys follow from element 1. Here 4 strings use
    // 69, 64, 60 and 67, while the keys after them are still kept in the table.
    EXPECT_EQ(t[2].Tab, (TTabArray{4, 69, 64, 60, 67, 45, 40, 35, 31}));
    for (int i = FirstUserTabSet; i < TabPresetCount; ++i) {
        EXPECT_EQ(t[static_cast<std::size_t>(i)].Name, "empty");
        EXPECT_EQ(t[static_cast<std::size_t>(i)].Tab[0], 0);
    }
    // Written back unchanged, the file stays byte for byte.
    ASSERT_TRUE(SaveTunings().Ok);
    EXPECT_EQ(fileBytes(dir / TabTuningsFileName), golden);
}

TEST_F(TabTunings, ReadingRules)
{
    const struct {
        const char* Name;
        std::vector<std::string> Lines;
        std::vector<std::pair<std::string, TTabArray>> Expected; // the entries in use, from 0
    } cases[] = {
        {"lines before a section and \"[]\" are left out, sets fill from 0",
         {"nStrings=3", "String_1=99", "[]", "[Mandola]", "nStrings=4", "String_1=67", "String_2=62", "junk",
          "", "[Banjo]", "nStrings=5", "String_1=62"},
         {{"Mandola", {4, 67, 62, 0, 0, 0, 0, 0, 0}}, {"Banjo", {5, 62, 0, 0, 0, 0, 0, 0, 0}}}},
        {"a count above 8 and a key above 255 are left out",
         {"[Odd]", "nStrings=9", "String_1=300", "String_2=-1", "String_3=40", "nStrings=3"},
         {{"Odd", {3, 0, 0, 40, 0, 0, 0, 0, 0}}}},
    };
    // The table starts zeroed, so a string count of 0 marks an entry no set has filled. In the
    // second case the count 9 and the keys 300 and -1 leave their zeros, 40 lands at index 3, and
    // the later count 3 still takes effect.
    for (const auto& c : cases) {
        TTabTable table{};
        ReadTabTuningLines(c.Lines, table);
        std::vector<std::pair<std::string, TTabArray>> used;
        for (const RTabArray& e : table)
            if (e.Tab[0] != 0)
                used.emplace_back(e.Name, e.Tab);
        EXPECT_EQ(used, c.Expected) << c.Name;
    }
}

// A 22nd set is not read: the table's 21 entries hold the first 21.
TEST_F(TabTunings, MoreSetsThanTheTableHoldsAreLeftOut)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 23; ++i) {
        lines.push_back("[Set " + std::to_string(i) + "]");
        lines.push_back("nStrings=2");
        lines.push_back("String_1=" + std::to_string(40 + i));
    }
    TTabTable table{};
    ReadTabTuningLines(lines, table);
    // Set 20 carries key 40 + 20 = 60. Finding it in the last entry shows that sets 21 and 22 did
    // not overwrite it.
    EXPECT_EQ(table[20].Name, "Set 20");
    EXPECT_EQ(table[20].Tab[1], 60);
    EXPECT_EQ(table[0].Tab[1], 40);
}

TEST_F(TabTunings, AFailedSaveIsReportedAndKeepsTheOldFile)
{
    ASSERT_TRUE(LoadTabTunings().Ok);
    const std::string before = fileBytes(dir / TabTuningsFileName);
    // Only the table in memory changes, so a save that got through would make the file differ from
    // the bytes read before.
    TabPresets()[13] = {"Mine", {4, 60, 55, 50, 45, 0, 0, 0, 0}};
    // A data folder that is gone: nothing can be written.
    UserDataFolder = (dir / "gone").string() + "/";
    const TTabFileStatus lost = SaveTunings();
    EXPECT_FALSE(lost.Ok);
    EXPECT_EQ(lost.FileName, (dir / "gone" / TabTuningsFileName).string());
    UserDataFolder = dir.string() + "/";
    // Without write permission on the folder no entry can be created or renamed in it, though the
    // existing file itself could still be overwritten in place. The save has to fail here and
    // leave that file as it was.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    if (::access(dir.c_str(), W_OK) != 0) { // root may write anyway
        EXPECT_FALSE(SaveTunings().Ok);
        EXPECT_EQ(fileBytes(dir / TabTuningsFileName), before);
    }
    fs::permissions(dir, fs::perms::owner_all);
    ASSERT_TRUE(SaveTunings().Ok);
    ASSERT_TRUE(LoadTabTunings().Ok);
    EXPECT_EQ(TabPresets()[13].Name, "Mine");
}

TEST(TabKeyNames, ByOctave)
{
    // Keys 48 to 59 are small letters without a mark. Each octave above adds an apostrophe, so 64
    // is e' and 76 is e''. The octave below has capitals, and each one further down adds a leading
    // comma: 45 is A, 33 is ,A and 13 is ,,C#.
    const std::pair<int, const char*> names[] = {{64, "e'"}, {59, "b"}, {55, "g"}, {50, "d"}, {60, "c'"},
                                                 {45, "A"}, {40, "E"}, {33, ",A"}, {70, "bb'"}, {13, ",,C#"},
                                                 {0, ",,,C"}, {76, "e''"}};
    for (const auto& [key, name] : names)
        EXPECT_EQ(TabKeyName(key), name) << key;
}

} // namespace test_tab_tunings
} // namespace
