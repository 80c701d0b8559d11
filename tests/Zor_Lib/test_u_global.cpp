// Application globals: language texts and tables, language names and
// character sets, help pages, the recent-file list and the folders created at
// start on an empty home folder.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/u_global.h"
#include "tests/support/temp_folder.h"

namespace {
namespace test_u_global {

namespace fs = std::filesystem;

namespace {

// Points HOME and the XDG folders at a temporary folder for one test and
// resets the globals.
class GlobalsTest : public ::testing::Test {
protected:
    // The three folders are set by hand instead of through InitGlobals, so a test finds nothing in
    // them but what it puts there itself. LanguageTable stays empty until the test calls
    // ReloadLanguage.
    void SetUp() override
    {
        ::setenv("HOME", tmp.path().c_str(), 1);
        ::unsetenv("XDG_CONFIG_HOME");
        ::unsetenv("XDG_DATA_HOME");
        MainSettings.reset();
        LanguageTable.reset();
        FileHistory.reset();
        // The folder globals all end in a slash, because file names are appended to them directly;
        // tmp.dir() already brings its own.
        ProgramFolder = tmp.dir() + "prog/";
        fs::create_directories(ProgramFolder);
        UserDataFolder = tmp.dir() + "data/";
        SettingsFolder = tmp.dir() + "settings/";
        fs::create_directories(UserDataFolder);
        fs::create_directories(SettingsFolder);
        // No file of this name exists yet in the fresh folder, so Load finds nothing and a test
        // sees only the settings it makes. The result of Load is not checked for that reason.
        MainSettings = std::make_unique<TConfigFile>(SettingsFolder + "Orv7.cfd", 998);
        MainSettings->Load();
    }
    // Runs while tmp still exists, since members are destroyed after TearDown. The hooks must go
    // because the tests install lambdas that capture their local vectors by reference, and those
    // vectors are gone once the test body has returned.
    void TearDown() override
    {
        MainSettings.reset();
        LanguageTable.reset();
        FileHistory.reset();
        SetHelpHooks({});
    }
    // Writes a language table with one text into ProgramFolder. It works through a store of its
    // own and leaves LanguageTable alone, so the text can be looked up only after ReloadLanguage.
    void makeTable(const std::string& name, int number, const std::string& text)
    {
        TConfigFile t(ProgramFolder + name, 1212);
        t.Load();
        t.SetString(number, text);
        t.Save();
    }
    TempFolder tmp;
};

} // namespace

// LanguageTable is empty here, as ReloadLanguage is not called. GetLangText then hands back the
// caller's default, while GetLangTextE, which takes none, answers with the fixed text ".E.".
TEST_F(GlobalsTest, LangTextWithoutTableIsTheDefault)
{
    EXPECT_EQ(GetLangText(5, "dflt"), "dflt");
    EXPECT_EQ(GetLangTextE(5), ".E.");
}

TEST_F(GlobalsTest, LangTextByNumberKeepsTheFirstDefault)
{
    makeTable("s_orv_d.cfd", 12902, "fehlt");
    ReloadLanguage();
    EXPECT_EQ(LanguageFileName, ProgramFolder + "s_orv_d.cfd");
    EXPECT_EQ(RecentFileMissingText, "fehlt");
    // The table holds only number 12902, so the second text filled by ReloadLanguage shows the
    // mark for a missing entry.
    EXPECT_EQ(RecentFileNotCheckedText, ".E.");
    // Number 77 is not in the table. The first call leaves its default behind under that number,
    // so the second call gets "first" although it passes another default.
    EXPECT_EQ(GetLangText(77, "first"), "first");
    EXPECT_EQ(GetLangText(77, "second"), "first");
    EXPECT_EQ(GetLangTextE(12902), "fehlt");
    LanguageTable.reset();
    // 17 bytes is the size of the table with its single text. Had the remembered default for 77
    // been written when the table was released, the file would be longer.
    EXPECT_EQ(readBytes(ProgramFolder + "s_orv_d.cfd").size(), 17u) << "the table is never saved";
}

// The setting asks for "f", but only the English table is there. ReloadLanguage loads that one and
// also rewrites the setting to "e", so the stored language and the loaded table agree.
TEST_F(GlobalsTest, MissingTableSwitchesToTheFirstPresent)
{
    MainSettings->SetString(SettingLanguage, "f");
    makeTable("s_orv_gb.cfd", 1101, "Undo");
    ReloadLanguage();
    EXPECT_EQ(LanguageFileName, ProgramFolder + "s_orv_gb.cfd");
    EXPECT_EQ(MainSettings->GetString(SettingLanguage, ""), "e");
    EXPECT_EQ(GetLangTextE(1101), "Undo");

    // With the last table gone the name falls back to the German file, although that does not
    // exist either. The lookup of 1101 must now fail, which shows that the "Undo" loaded before is
    // not carried over.
    fs::remove(ProgramFolder + "s_orv_gb.cfd");
    MainSettings->SetString(SettingLanguage, "n");
    ReloadLanguage();
    EXPECT_EQ(LanguageFileName, ProgramFolder + "s_orv_d.cfd") << "no table at all";
    EXPECT_EQ(GetLangTextE(1101), ".E.");
}

// Checks the tables made by the build, not ones made by the test. The comparison of the two starts
// at item 1, so the first item of the German table is left out of it.
TEST(LanguageTables, BuiltTablesHoldTheTextsInTheFilersStringForms)
{
    const std::string share = TESSIL_SHARE_DIR_FOR_TESTS;
    TConfigFile de(share + "/s_orv_d.cfd", 1212);
    ASSERT_EQ(de.Load(), TConfigLoadResult::Loaded);
    // The literal is split after \xBC because a hex escape takes in every hex digit that follows,
    // and the "c" of "ckg" is one.
    EXPECT_EQ(de.GetString(1101, ""), "R\xC3\xBC" "ckg\xC3\xA4ngig");
    EXPECT_EQ(de.GetString(12902, ""), "Datei fehlt");
    TConfigFile gb(share + "/s_orv_gb.cfd", 1212);
    ASSERT_EQ(gb.Load(), TConfigLoadResult::Loaded);
    EXPECT_EQ(gb.GetString(1101, ""), "Undo");
    // Every number of the German table is in the English one.
    for (int i = 1; i < de.Items.Count(); ++i)
        EXPECT_NE(gb.FindItem(de.Items[i]->Id, cfk::String), nullptr) << de.Items[i]->Id;

    const auto raw = readBytes(share + "/s_orv_d.cfd");
    // A std::string can be searched across zero bytes. The pattern below is 17 bytes long: one for
    // the type, four for the length and twelve for the text, in which both umlauts take two bytes.
    // Its length is passed explicitly because the zero bytes of the length field would otherwise
    // end the literal early.
    const std::string s(raw.begin(), raw.end());
    // Written by the settings store's own writer: a text with letters
    // beyond 7 bits as a filer UTF-8 string (type 20, 4-byte length).
    EXPECT_NE(s.find(std::string("\x14\x0C\x00\x00\x00R\xC3\xBC" "ckg\xC3\xA4ngig", 17)), std::string::npos);
}

TEST(LanguageNames, CodesNamesAndFiles)
{
    // The last two pairs show the fallback: an unknown name and an empty one both give the German
    // code "d".
    const std::pair<const char*, const char*> names[] = {
        {"Czech", "t"}, {"Chinese", "c"}, {"Danish", "h"}, {"Greek", "g"}, {"Polnisch", "l"},
        {"Portuguese", "p"}, {"English", "e"}, {"Français", "f"}, {"Unknown", "d"}, {"", "d"},
    };
    for (auto [name, code] : names)
        EXPECT_EQ(LanguageCodeOfName(name), code) << name;
    // Goes from code to display name and back, so two codes sharing one display name would be
    // caught here.
    for (const char* code : {"d", "e", "n", "u", "f", "c", "s", "w", "h", "p", "t", "o", "g", "l", "i", "k"})
        EXPECT_EQ(LanguageCodeOfName(LanguageDisplayName(code)), code);
    EXPECT_EQ(LanguageDisplayName("x"), "Deutsch");
    EXPECT_EQ(LanguageFileOfCode("e"), "s_orv_gb.cfd");
    // LanguageFileOfCode keeps its last answer between calls and returns it for an empty code.
    // This check therefore has to follow the "e" call directly; after the "zz" call it would see
    // the German file.
    EXPECT_EQ(LanguageFileOfCode(""), "s_orv_gb.cfd") << "the name kept from the last call";
    EXPECT_EQ(LanguageFileOfCode("zz"), "s_orv_d.cfd");
    EXPECT_EQ(LanguageFileOfCode("sw"), "s_orv_es.cfd") << "the first character decides";
    // Besides the values outside the range, 11 lies between valid numbers and still has no
    // language. Callers must expect the path "ERROR" with an empty code.
    for (int index : {0, 11, 16, 17, -1}) {
        EXPECT_EQ(LanguageFileByIndex(index).Path, "ERROR") << index;
        EXPECT_EQ(LanguageFileByIndex(index).Code, "") << index;
    }
    EXPECT_EQ(LanguageFileByIndex(12).Code, "t");
}

TEST_F(GlobalsTest, InstalledLanguagesAndCharsets)
{
    makeTable("s_orv_gb.cfd", 1, "x");
    makeTable("s_orv_d.cfd", 1, "x");
    makeTable("s_orv_c.cfd", 1, "x");
    std::vector<std::string> list;
    ListInstalledLanguages(ProgramFolder, list);
    // The order is that of the program's own list: the tables were made as English, German,
    // Chinese, and the names are not sorted by alphabet either.
    EXPECT_EQ(list, (std::vector<std::string>{"Deutsch", "English", "Chinese"}));

    const std::pair<const char*, int> charsets[] = {{"c", 134}, {"u", 238}, {"e", 1}, {"d", 1}, {"", 1}};
    for (auto [code, charset] : charsets) {
        MainSettings->SetString(SettingLanguage, code);
        // Starts at 0, a value none of the cases expects, so a call that left the variable
        // untouched would fail.
        std::uint8_t cs = 0;
        SetFontCharsetForLanguage(cs, *MainSettings);
        EXPECT_EQ(cs, charset) << code;
    }
}

TEST_F(GlobalsTest, HelpOpensTheFileUrlWithoutShell)
{
    std::vector<std::string> opened, messages;
    SetHelpHooks({[&](const std::string& url) { opened.push_back(url); return true; },
                  [&](const std::string& text) { messages.push_back(text); }});

    MainSettings->SetString(SettingLanguage, "u");
    // A language without help ends quietly: the count of one message, checked after the next call,
    // covers both calls.
    EXPECT_EQ(ShowHelpTopic("?a"), THelpResult::NoHelpForLanguage);
    MainSettings->SetString(SettingLanguage, "d");
    EXPECT_EQ(ShowHelpTopic("?a"), THelpResult::PageMissing);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(ProgramFolder + "HelpD/Help_D.htm"), std::string::npos);

    fs::create_directories(ProgramFolder + "HelpD");
    writeText(ProgramFolder + "HelpD/Help_D.htm", "<html/>");
    EXPECT_EQ(ShowHelpTopic("?1.3,a1,a1.3"), THelpResult::Opened);
    ASSERT_EQ(opened.size(), 1u);
    // The expected URL uses ProgramFolder unescaped, which matches only while the temporary
    // folder's path has no characters that HelpUrl must encode.
    EXPECT_EQ(opened[0], "file://" + ProgramFolder + "HelpD/Help_D.htm?1.3,a1,a1.3");

    // Only the path is worked out here, without looking at the disk: HelpGB was never created in
    // this test. Unknown codes such as "z" get the German page, whereas "n" gets an empty path.
    EXPECT_EQ(HelpPageOfLanguage("e"), ProgramFolder + "HelpGB/Help_GB.htm");
    EXPECT_EQ(HelpPageOfLanguage("m"), ProgramFolder + "HelpD/Help_D.htm");
    EXPECT_EQ(HelpPageOfLanguage("z"), ProgramFolder + "HelpD/Help_D.htm");
    EXPECT_EQ(HelpPageOfLanguage("n"), "");
    // The path is percent-encoded except for its slashes, and the topic is appended after it with
    // its question mark intact.
    EXPECT_EQ(HelpUrl("/a b/\"x\".htm", "?a"), "file:///a%20b/%22x%22.htm?a") << "no quote reaches the URL";
}

TEST_F(GlobalsTest, HelpFileFollowsTheLanguage)
{
    std::vector<std::string> opened;
    SetHelpHooks({[&](const std::string& url) { opened.push_back(url); return true; }, {}});
    MainSettings->SetString(SettingLanguage, "e");
    // No page exists yet, so the call reports false and leaves HelpFile empty.
    EXPECT_FALSE(SetHelpFileForLanguage());
    EXPECT_EQ(HelpFile, "");
    // A language without its own page falls back to the English page, and the
    // page the help menu then opens is that same file.
    fs::create_directories(ProgramFolder + "HelpGB");
    writeText(ProgramFolder + "HelpGB/Help_GB.htm", "x");
    MainSettings->SetString(SettingLanguage, "f");
    EXPECT_TRUE(SetHelpFileForLanguage());
    EXPECT_EQ(HelpFile, ProgramFolder + "HelpGB/Help_GB.htm");
    // The fallback changes the stored language too. ShowHelpTopic reads that setting, which is why
    // it arrives at the same page as HelpFile.
    EXPECT_EQ(MainSettings->GetString(SettingLanguage, ""), "e");
    EXPECT_EQ(ShowHelpTopic("?a"), THelpResult::Opened);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "file://" + HelpFile + "?a");
}

TEST_F(GlobalsTest, EnglishHelpPageIsFoundAndOpened)
{
    std::vector<std::string> opened;
    SetHelpHooks({[&](const std::string& url) { opened.push_back(url); return true; }, {}});
    fs::create_directories(ProgramFolder + "HelpGB");
    writeText(ProgramFolder + "HelpGB/Help_GB.htm", "<html/>");
    // Codes with English help: English itself and the languages without pages.
    for (const char* code : {"e", "f", "s", "p"}) {
        // Set anew in each round, because SetHelpFileForLanguage may have switched the setting to
        // "e" in the round before.
        MainSettings->SetString(SettingLanguage, code);
        SetHelpFileForLanguage();
        if (std::string(code) == "e") {
            EXPECT_EQ(HelpFile, ProgramFolder + "HelpGB/Help_GB.htm");
        }
        // Emptied so that the size check below counts only the page opened for this code.
        opened.clear();
        EXPECT_EQ(ShowHelpTopic("?a"), THelpResult::Opened) << code;
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0], "file://" + ProgramFolder + "HelpGB/Help_GB.htm?a");
        // The gating file and the page opened are the same file.
        if (std::string(code) == "e") {
            EXPECT_EQ(opened[0], "file://" + HelpFile + "?a");
        }
    }
    // A language without a page of its own switches to English, whose page it shows.
    EXPECT_EQ(MainSettings->GetString(SettingLanguage, ""), "e");
}

TEST_F(GlobalsTest, FileHistoryRoundTrip)
{
    RecentFileMissingText = "missing";
    RecentFileNotCheckedText = "unchecked";
    const std::string present = tmp.file("song.tsn");
    writeText(present, "x");
    const std::string nonLatin = tmp.dir() + "\xE6\xAD\x8C.tsn"; // a name Windows-1252 cannot hold
    // The entries mix line ends on purpose: this one uses CRLF and the others a bare LF, and both
    // must be read.
    std::string ini = "[Items]\r\n  LastOpenDate=01.02.2024\r\n  FileName=" + present + "\r\n[/Items]\r\n";
    ini += "[Items]\n  LastOpenDate=02.02.2024\n  FileName=/no/such/G\xE4nse.tsn\n[/Items]\n"; // Windows-1252 ä
    ini += "[Items]\n  FileName=" + present + "\n[/Items]\n";                            // the same file again
    ini += "  FileName=/stray\n[/Items]\nnoise\n";                                        // no pending entry
    writeText(UserDataFolder + "FileHistory.ini", ini);

    TFileList list;
    list.Load();
    // Four closing lines give two entries: the repeated path is dropped in favour of its first
    // entry, which keeps its date, and the stray file name has no [Items] line before it.
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list[0]->FileName, present);
    // State 1 means the file was found, with its date and time as the text; state 2 means it is
    // missing and shows RecentFileMissingText.
    EXPECT_EQ(list[0]->State, 1);
    EXPECT_EQ(list[0]->LastOpenDate, "01.02.2024");
    EXPECT_EQ(list[0]->StateText, FileDateTimeText(present));
    EXPECT_EQ(list[1]->FileName, "/no/such/G\xC3\xA4nse.tsn");
    EXPECT_EQ(list[1]->State, 2);
    EXPECT_EQ(list[1]->StateText, "missing");
    // An index past the end gives an empty name instead of an error.
    EXPECT_EQ(list.GetFileName(5), "");

    // The first call adds a new entry at the top. The second names a file already listed, so that
    // entry moves up and gets today's date: the list grows from two to three, not four.
    list.AddRecent(nonLatin);
    list.AddRecent(present);
    EXPECT_EQ(list.GetFirstFileName(), present) << "moved to the top";
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list[1]->FileName, nonLatin);
    EXPECT_EQ(list[0]->LastOpenDate, TodayText());

    list.Save();
    const auto raw = readBytes(UserDataFolder + "FileHistory.ini");
    const std::string text(raw.begin(), raw.end());
    EXPECT_NE(text.find("  FileName=/no/such/G\xE4nse.tsn\r\n"), std::string::npos) << "Windows-1252 on disk";
    // A second list reads the saved file back. This covers the name Windows-1252 cannot hold,
    // which must return as the same UTF-8 text, and the order of the entries.
    TFileList again;
    again.Load();
    ASSERT_EQ(again.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(again[i]->FileName, list[i]->FileName);
        EXPECT_EQ(again[i]->LastOpenDate, list[i]->LastOpenDate);
    }
}

TEST_F(GlobalsTest, FileHistoryOlderPlaceAndHundredEntryLimit)
{
    RecentFileNotCheckedText = "unchecked";
    std::string ini;
    for (int i = 0; i < 101; ++i)
        ini += "[Items]\n  FileName=/f" + std::to_string(i) + "\n[/Items]\n";
    // Nothing is in UserDataFolder, so Load has to fall back to the file in SettingsFolder.
    writeText(SettingsFolder + "FileHistory.ini", ini);
    TFileList list;
    list.Load();
    ASSERT_EQ(list.Count(), 101);
    // Loading looks on the disk for the first hundred entries only. Index 99 is the last one
    // checked and found missing (2); index 100 stays unchecked (3) until RefreshStates, which has
    // no such limit.
    EXPECT_EQ(list[99]->State, 2);
    EXPECT_EQ(list[100]->State, 3);
    EXPECT_EQ(list[100]->StateText, "unchecked");
    list.RefreshStates();
    EXPECT_EQ(list[100]->State, 2);
}

TEST(FileHistoryLines, Kinds)
{
    EXPECT_EQ(ParseFileHistoryLine("[Items]").Kind, 1);
    EXPECT_EQ(ParseFileHistoryLine("[/Items]").Kind, 2);
    EXPECT_EQ(ParseFileHistoryLine("  LastOpenDate=1.1.2000").Value, "1.1.2000");
    TFileHistoryLine f = ParseFileHistoryLine("  FileName=/a=b");
    EXPECT_EQ(f.Kind, 4);
    // The line is split at its first equals sign, so a path may contain more of them.
    EXPECT_EQ(f.Value, "/a=b");
    EXPECT_EQ(ParseFileHistoryLine(" FileName=/x").Kind, 0) << "two leading blanks belong to the key";
}

TEST(GlobalServices, FormPlacementAndZoomLimits)
{
    // The results fit a form centred on the cursor and kept inside the screen: 500 - 300/2 = 350;
    // 10 - 150 would be negative and becomes 20; 1000 - 150 = 850 is too low and becomes 1080 -
    // 300 - 40 = 740.
    EXPECT_EQ(FormTopAtCursor(10, 300, 1080), 20);
    EXPECT_EQ(FormTopAtCursor(1000, 300, 1080), 740);
    EXPECT_EQ(FormTopAtCursor(500, 300, 1080), 350);

    // This test does not use the fixture, so it makes the global store itself and adds item 998 by
    // hand instead of calling Load.
    MainSettings = std::make_unique<TConfigFile>("unused.cfd", 998);
    MainSettings->AddInteger(998, 0);
    // The size is divided by the zoom setting. Without a setting 48 gives 2.0, so the default
    // divisor is 24. Below, 1000 is cut to 200 (400 / 200) and 1 is raised to 32 (64 / 32).
    EXPECT_DOUBLE_EQ(ZoomScaleX(48, false), 2.0);
    MainSettings->SetReal(1256, 1000);
    EXPECT_DOUBLE_EQ(ZoomScaleX(400, false), 2.0) << "kept within 5..200";
    MainSettings->SetReal(1287, 1);
    EXPECT_DOUBLE_EQ(ZoomScaleY(64, true), 2.0) << "kept within 32..81";
    // There is no TearDown to release the store here, and later tests must not find it.
    MainSettings.reset();
    // This test's own program, by the name its file has.
    EXPECT_TRUE(IsProcessRunning(std::filesystem::read_symlink("/proc/self/exe").filename().string()));
    EXPECT_FALSE(IsProcessRunning("no-such-program-here"));
}

TEST(GlobalServices, DefaultMusicFonts)
{
    // Nothing is set up first, so the fonts must have these values without a store or a start-up
    // call. A test that changes them would have to put them back.
    EXPECT_EQ(MainMusicFont.Name, "Orv6");
    EXPECT_EQ(SymbolMusicFont.Name, "Orv6 Symbole");
    EXPECT_EQ(ChordMusicFont.Name, "Orv5a Chords");
    EXPECT_EQ(NoteMusicFont.Name, "Orv6 Noten");
    EXPECT_EQ(NoteMusicFont.Size, 10);
    EXPECT_EQ(NoteMusicFont.SizeTab, 10);
    EXPECT_EQ(NoteMusicFont.ColBack, 0xFFFFFF);
}

TEST(GlobalServices, FontAndColourGroups)
{
    TConfigFile store("unused.cfd", 998);
    store.AddInteger(998, 0);
    ResetScoreFontDefaults(store);
    // The defaults passed in, Arial at 10, differ from the expected values, which proves that the
    // answer comes from what ResetScoreFontDefaults put into the store.
    TFontConfig f = ReadFontConfig(store, 3120, "Arial", 10);
    EXPECT_EQ(f.Face, "Times New Roman");
    EXPECT_EQ(f.Size, 36);
    EXPECT_EQ(f.Style, 8) << "framed";
    EXPECT_EQ(f.Percentage, 100);
    EXPECT_EQ(ReadFontConfig(store, 3040, "", 0).Face, "Orv5a Chords");

    // Two equal colours would make text invisible on its background. The read then replaces the
    // pair with 0 and 0xFFFFFF and also writes it back, as the last check on item 701 shows.
    store.SetInteger(700, 0x123456);
    store.SetInteger(701, 0x123456);
    std::uint32_t c1 = 1, c2 = 1;
    ReadColorPairConfig(store, c1, c2, 700);
    EXPECT_EQ(c1, 0u);
    EXPECT_EQ(c2, 0xFFFFFFu);
    EXPECT_EQ(store.GetInteger(701, 0), 0xFFFFFF);
}

TEST(StartUp, EmptyHomeGetsOnlyTheListedFolders)
{
    TempFolder home;
    ::setenv("HOME", home.path().c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("XDG_DATA_HOME");
    // The order is fixed: InitGlobals sets the folders, OpenMainSettings reads the settings and
    // the language table from them, and FinalizeGlobals ends the run. The folder is listed only
    // afterwards, so files written by any of the three are included.
    InitGlobals();
    EXPECT_EQ(UserDataFolder, home.dir() + "Documents/korvane/");
    EXPECT_EQ(SettingsFolder, home.dir() + ".local/share/Tessil/");
    EXPECT_EQ(ProgramFolder, std::string(TESSIL_SHARE_DIR_FOR_TESTS) + "/");
    OpenMainSettings();
    EXPECT_EQ(LanguageFileName, ProgramFolder + "s_orv_d.cfd");
    EXPECT_EQ(UndoMenuText, "R\xC3\xBC" "ckg\xC3\xA4ngig");
    EXPECT_EQ(DefaultTextFace, "Times New Roman");
    FinalizeGlobals();

    std::set<std::string> found;
    for (const auto& e : fs::recursive_directory_iterator(home.path()))
        found.insert(fs::relative(e.path(), home.path()).string());
    const std::set<std::string> expected = {
        "Documents", "Documents/korvane", "Documents/korvane/Songs", "Documents/korvane/Songs_Midi",
        "Documents/korvane/Songs_Band", "Documents/korvane/Layout", "Documents/korvane/FileHistory.ini",
        ".local", ".local/share", ".local/share/Tessil", ".local/share/Tessil/Orv7.cfd",
    };
    // Comparing whole sets fails on an extra file or folder as well as on a missing one.
    EXPECT_EQ(found, expected);
    EXPECT_FALSE(fs::exists(UserStyleFolder)) << "Styles is not created at start";
}

TEST(StartUp, DamagedSettingsAreReportedOnceAndEveryCopyKept)
{
    TempFolder home;
    ::setenv("HOME", home.path().c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("XDG_DATA_HOME");
    std::vector<std::string> messages;
    // Installed once for both runs: the hook has to survive FinalizeGlobals and the next
    // InitGlobals, or the second message would not arrive.
    SetHelpHooks({{}, [&](const std::string& text) { messages.push_back(text); }});

    // Two start-ups, each over a damaged file (a header promising items
    // that are not there), with the German table of the build.
    for (int run = 0; run < 2; ++run) {
        InitGlobals();
        // Must stand between the two calls: InitGlobals creates the folder and OpenMainSettings
        // reads the file. The last byte, "a" or "b", later tells which run a copy came from.
        writeText(SettingsFolder + "Orv7.cfd", std::string("\x03\x03\xE6\x03\x02\x05", 6) + char('a' + run));
        OpenMainSettings();
        // The second copy takes a numbered name, so it does not overwrite the first.
        const std::string copy = SettingsFolder + "Orv7.cfd.damaged" + (run == 0 ? "" : "-1");
        ASSERT_EQ(messages.size(), static_cast<std::size_t>(run + 1));
        EXPECT_EQ(messages.back(), GetLangTextE(TextSettingsDamaged) + "\n" + copy);
        EXPECT_NE(messages.back().find("besch\xC3\xA4" "digt"), std::string::npos) << "the language table's text";
        // The path is cleared once the user has been told. That is what makes the extra
        // ReportDamagedSettings call below do nothing.
        EXPECT_EQ(DamagedSettingsCopy, "");
        ReportDamagedSettings();
        EXPECT_EQ(messages.size(), static_cast<std::size_t>(run + 1)) << "told once";
        FinalizeGlobals();
    }
    // Read after both runs, so this also shows that the second start left the first copy alone.
    std::ifstream first(SettingsFolder + "Orv7.cfd.damaged", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(first), {}).back(), 'a');
    std::ifstream second(SettingsFolder + "Orv7.cfd.damaged-1", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(second), {}).back(), 'b');

    // A sound file says nothing; a damage found before the interface
    // installed its message hook is told when it does.
    InitGlobals();
    OpenMainSettings();
    EXPECT_EQ(messages.size(), 2u);
    FinalizeGlobals();
    // Without a hook the message cannot be shown, so the path must wait in DamagedSettingsCopy
    // until ReportDamagedSettings is called with a hook in place.
    SetHelpHooks({});
    InitGlobals();
    // A file of zero bytes counts as damaged too, unlike a missing one, and its copy takes the
    // next free number.
    writeText(SettingsFolder + "Orv7.cfd", "");
    OpenMainSettings();
    EXPECT_EQ(DamagedSettingsCopy, SettingsFolder + "Orv7.cfd.damaged-2");
    SetHelpHooks({{}, [&](const std::string& text) { messages.push_back(text); }});
    ReportDamagedSettings();
    EXPECT_EQ(messages.size(), 3u);
    FinalizeGlobals();
    // The hook refers to the local vector messages, so it must be removed before the test returns.
    SetHelpHooks({});
}

TEST(StartUp, XdgDocumentsFolderFromUserDirs)
{
    TempFolder home;
    ::setenv("HOME", home.path().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home.dir() + "cfg").c_str(), 1);
    fs::create_directories(home.dir() + "cfg");
    // The entry needs three steps: the comment line is passed over, the quotes are taken off and
    // $HOME is replaced by the home folder.
    writeText(home.dir() + "cfg/user-dirs.dirs", "# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
    EXPECT_EQ(XdgDocumentsFolder(), home.dir() + "Dokumente");
    ::unsetenv("XDG_CONFIG_HOME");
}

TEST(StartUp, UncreatableDataFolderStopsWithTheMessage)
{
    TempFolder home;
    ::setenv("HOME", home.path().c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("XDG_DATA_HOME");
    // A plain file in the place of a parent folder makes creation fail for root as well, which a
    // folder without write permission would not.
    writeText(home.dir() + "Documents", "a file where the folder should be");
    try {
        InitGlobals();
        // FAIL records the failure and returns; it does not throw, so the catch below cannot
        // swallow it.
        FAIL() << "no error";
    } catch (const EStartupError& e) {
        // The text is German whatever the language setting, because InitGlobals runs before
        // OpenMainSettings has loaded a language table.
        EXPECT_EQ(std::string(e.what()), "Verzeichnis " + home.dir() + "Documents/korvane kann nicht erstellt werden");
    }
}

TEST_F(GlobalsTest, MainSettingHelpersReadTheStoreOrGiveTheDefault)
{
    MainSettings->SetInteger(4004, 7);
    MainSettings->SetBoolean(1640, true);
    MainSettings->SetString(1610, "Blatt");
    MainSettings->SetReal(4011, 8.5);
    // Every default passed here differs from the stored value, so a helper that ignored the store
    // would be caught.
    EXPECT_EQ(MainSettingInt(4004, 4), 7);
    EXPECT_TRUE(MainSettingBool(1640, false));
    EXPECT_EQ(MainSettingString(1610, "Seite"), "Blatt");
    EXPECT_DOUBLE_EQ(MainSettingReal(4011, 10.0), 8.5);
    // Items the store lacks give the defaults.
    EXPECT_EQ(MainSettingInt(4005, 104), 104);
    // Both defaults are tried for missing switches, since a helper that simply answered false
    // would pass with one of them.
    EXPECT_FALSE(MainSettingBool(1641, false));
    EXPECT_TRUE(MainSettingBool(1642, true));
    EXPECT_EQ(MainSettingString(1622, "Printed"), "Printed");
    EXPECT_DOUBLE_EQ(MainSettingReal(4012, 7.0), 7.0);
    // Without a store every read is its default.
    MainSettings.reset();
    // Number 4004 gave 7 above; with the store released the same call gives its default 4, so
    // callers may use these helpers before the settings are opened.
    EXPECT_EQ(MainSettingInt(4004, 4), 4);
    EXPECT_TRUE(MainSettingBool(1640, true));
    EXPECT_FALSE(MainSettingBool(1640, false));
    EXPECT_EQ(MainSettingString(1610, "Seite"), "Seite");
    EXPECT_DOUBLE_EQ(MainSettingReal(4011, 10.0), 10.0);
}

} // namespace test_u_global
} // namespace
