/*
 * Checks the hot-key table and the program-wide variables that are filled at start and emptied at
 * the end. Each test runs on its own pair of in-memory stores: a THotKeys takes its keys from
 * MainSettings and its captions from LanguageTable, so stored values have to be in place before
 * the table is built. InitStartVars makes the clipboards and print records, the loaders and
 * EnsureHotKeys fill other globals later, and FinalizeStartVars releases what they hold.
 * LoadTrackDefaults copies settings into the record for new songs and has to run again after a
 * setting changes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "shell/u_StartVar.h"
#include "Zor_Lib/u_global.h"
#include "layout/u_HelpLines.h"
#include "layout/u_MarkedList.h"
#include "model/u_MacroLibrary.h"
#include "model/u_NotenMap.h"
#include "model/u_Part.h"
#include "song/u_TapeO.h"
#include "styles/u_Chorddat.h"
#include "styles/u_styles.h"
#include "../support/temp_folder.h"

namespace {
namespace test_u_StartVar {

namespace {

// A fresh main settings store and a small language table, both in memory.
class StartVars : public ::testing::Test {
protected:
    void SetUp() override
    {
        MainSettings = std::make_unique<TConfigFile>("unused.cfd", 998);
        LanguageTable = std::make_unique<TConfigFile>("unused_lang.cfd", 1212, true);
        // Just three captions are stored, so that KeyNamesAndCaptions can also ask for an id that
        // is absent.
        LanguageTable->AddString(9900, "Play");
        LanguageTable->AddString(9932, "Free");
        LanguageTable->AddString(9943, "Mark");
    }
    void TearDown() override
    {
        // Runs while both stores still exist. It also runs after tests that never called
        // InitStartVars, and a second time after GlobalsStartAndEnd, so it has to cope with
        // globals that are already empty.
        FinalizeStartVars();
        MainSettings.reset();
        LanguageTable.reset();
    }
};

} // namespace

TEST_F(StartVars, FreshStoreGetsTheDefaults)
{
    const int before = MainSettings->Items.Count();
    THotKeys keys;
    // Of the 48 slots, 0 to 47, five have no entry in the store: 48 - 5 = 43. Slot 15 is among the
    // 43 although its default is 0, so "no key" can be a stored value.
    EXPECT_EQ(MainSettings->Items.Count() - before, 43);
    EXPECT_EQ(keys.GetKey(0), 32);  // Space
    EXPECT_EQ(keys.GetKey(15), 0);  // no key
    EXPECT_EQ(keys.GetKey(45), 34); // PgDn
    for (int unlisted : {32, 34, 35, 46, 47})
        EXPECT_EQ(keys.GetKey(unlisted), 0);
    // Slot 0 is stored under id 2000, but 2117 lies beyond 2000 + 47: the ids do not simply count
    // up with the slots.
    EXPECT_EQ(MainSettings->GetInteger(2117, -1), 77);
    EXPECT_EQ(MainSettings->GetInteger(2033, -1), 67);
    // Loading again reads the same ids: nothing more is added.
    keys.Load();
    EXPECT_EQ(MainSettings->Items.Count() - before, 43);
}

TEST_F(StartVars, SearchAndEdits)
{
    THotKeys keys;
    EXPECT_EQ(keys.IndexOfKey(77), 13); // M: slots 13 and 41, the lower wins
    EXPECT_EQ(keys.IndexOfKey(200), NoHotKeySlot);
    EXPECT_EQ(keys.IndexOfKey(0), 15); // the first slot without a key
    // The search ends one slot before the last one GetKey accepts, which is 47.
    EXPECT_EQ(THotKeys::LastIndex(), 46);

    const auto before = keys.Keys;
    // SetKey takes the key first, then the slot. A slot outside 0 to 47 is ignored without an
    // error, whereas GetKey throws for the same slot.
    keys.SetKey(65, 48);
    keys.SetKey(65, -1);
    EXPECT_EQ(keys.Keys, before);
    EXPECT_THROW((void)keys.GetKey(48), zor::ZorError);
    EXPECT_THROW((void)keys.GetKey(-1), zor::ZorError);

    // Slot 47 is never searched.
    keys.SetKey(0, 15);
    keys.SetKey(0, 17);
    keys.SetKey(0, 19);
    keys.SetKey(0, 21);
    keys.SetKey(300, 47);
    EXPECT_EQ(keys.IndexOfKey(300), NoHotKeySlot);
    keys.SetKey(300, 46);
    EXPECT_EQ(keys.IndexOfKey(300), 46);

    // Defaults restore the listed slots and leave the five others.
    keys.SetKey(99, 0);
    keys.SetDefaults();
    EXPECT_EQ(keys.GetKey(0), 32);
    EXPECT_EQ(keys.GetKey(46), 300);
    EXPECT_EQ(keys.GetKey(47), 300);

    // A copy has its own slots.
    auto copy = THotKeys::CreateCopy(keys);
    EXPECT_EQ(copy->Keys, keys.Keys);
    copy->SetKey(1, 0);
    EXPECT_EQ(keys.GetKey(0), 32);
    EXPECT_EQ(copy->Captions[0], "Play");
}

TEST_F(StartVars, StoredKeyOutsideSixteenBitsTakesItsDefault)
{
    // A stored value counts as a key from 0 to 65535. 65536 would become 0 if it were cut to 16
    // bits, and -1 would become 65535; both give the default 32 instead. A stored 0 is kept as "no
    // key" and is not replaced by the default.
    struct Case {
        std::int32_t stored;
        std::uint16_t key;
    } cases[] = {{65536, 32}, {-1, 32}, {2147483647, 32}, {65535, 65535}, {0, 0}, {70, 70}};
    for (const Case& c : cases) {
        MainSettings->SetInteger(2000, c.stored);
        // A new table for each case, because the stored value is read when the table is built.
        THotKeys keys;
        EXPECT_EQ(keys.GetKey(0), c.key) << c.stored;
        EXPECT_EQ(MainSettings->GetInteger(2000, 0), c.stored); // the store is left as it is
    }
}

TEST_F(StartVars, KeyNamesAndCaptions)
{
    // 112 and 123 are the ends of the function keys; their neighbours 111 and 124 are named by
    // their character, "o" and "|". 128 gives the euro sign, as in Windows code page 1252, and
    // 0x263A shows that larger codes come out as UTF-8.
    struct Case {
        std::uint16_t key;
        const char* name;
    } cases[] = {{0, "None"},     {9, "Tab"},     {13, "Enter"},  {16, "Shift"},   {17, "Ctrl"},
                 {18, "Alt"},     {27, "Escape"}, {32, "Space"},  {33, "PgUp"},    {34, "PgDn"},
                 {35, "End"},     {36, "Home"},   {37, "Left"},   {38, "Up"},      {39, "Right"},
                 {40, "Down"},    {45, "Insert"}, {46, "Delete"}, {112, "F1"},     {123, "F12"},
                 {65, "A"},       {49, "1"},      {124, "|"},     {111, "o"},      {128, "\xE2\x82\xAC"},
                 {0x263A, "\xE2\x98\xBA"}};
    for (const Case& c : cases)
        EXPECT_EQ(HotKeyName(c.key), c.name) << c.key;

    THotKeys keys;
    std::string caption, name;
    // Caption ids do not follow the slot number throughout: slot 46 shows text 9932 and slot 13
    // text 9943, while slot 1 looks for 9901.
    keys.GetKeyText(46, caption, name);
    EXPECT_EQ(caption, "Free");
    EXPECT_EQ(name, "None");
    keys.GetKeyText(13, caption, name);
    EXPECT_EQ(caption, "Mark");
    EXPECT_EQ(name, "M");
    keys.GetKeyText(1, caption, name);
    EXPECT_EQ(caption, ".E."); // no text 9901 in this table
    EXPECT_EQ(name, "W");
    EXPECT_THROW(keys.GetKeyText(48, caption, name), zor::ZorError);
}

TEST_F(StartVars, HotKeyTableOnlyWithOpenSettings)
{
    InitStartVars();
    EXPECT_EQ(HotKeys, nullptr);
    // Moving the store out leaves MainSettings null, the state before the settings are opened.
    // EnsureHotKeys must then do nothing, so that a later call can still build the table from the
    // real store.
    auto settings = std::move(MainSettings);
    EnsureHotKeys();
    EXPECT_EQ(HotKeys, nullptr);
    MainSettings = std::move(settings);
    EnsureHotKeys();
    ASSERT_NE(HotKeys, nullptr);
    // The address is kept to show that a further call leaves the existing table in place; a
    // rebuilt one would lose edits and leave pointers to the old one dangling.
    THotKeys* first = HotKeys.get();
    EnsureHotKeys();
    EXPECT_EQ(HotKeys.get(), first);
}

TEST_F(StartVars, GlobalsStartAndEnd)
{
    InitStartVars();
    ASSERT_NE(PartClipboard, nullptr);
    ASSERT_NE(TapeClipboard, nullptr);
    ASSERT_NE(TapeClipboard2, nullptr);
    EXPECT_EQ(TapeClipboard->TrackCount, 64);
    EXPECT_EQ(TapeClipboard2->TrackCount, 64);
    ASSERT_NE(BandClipboard, nullptr);
    EXPECT_EQ(BandClipboard->Count, 0);
    EXPECT_TRUE(ScoreTextClipboard.empty());
    EXPECT_EQ(TrackClipboard, nullptr);
    EXPECT_EQ(InPartClipboard, nullptr);
    EXPECT_TRUE(PrintRange.AllPages);
    EXPECT_EQ(PrintRange.FirstPage, -1);
    EXPECT_EQ(PrintRange.LastPage, -1);
    EXPECT_EQ(PrintRange.Copies, 1);
    EXPECT_TRUE(PrintRange.SpareFlag);
    EXPECT_TRUE(NewsPageDue);
    EXPECT_EQ(NewSongPrintInfos.Name, "Noname");
    EXPECT_EQ(LayoutPrintInfos.Name, "Noname");
    EXPECT_EQ(StyleObject, nullptr);
    EXPECT_EQ(VentilMaps, nullptr);
    EXPECT_EQ(FreeTextPresets, nullptr);
    EXPECT_EQ(GuitarStyles, nullptr);
    EXPECT_EQ(HelpLineLibrary, nullptr);

    // What the loaders and editors put there is freed at the end.
    ScoreTextClipboard.push_back("text");
    TTapeSong song("x.tsn");
    // The clipboard gets a copy, so the song keeps its own track when the clipboard is released.
    TrackClipboard = TTrackHeader::CreateCopy(song.Track(1));
    VentilMaps = std::make_unique<TZorList<TVentilMap>>();
    VentilMaps->Add(std::make_unique<TVentilMap>("Trumpet"));
    GuitarStyles = std::make_unique<TZorList<TGitiStyle>>();
    FreeTextPresets = std::make_unique<TZorList<TFreeTextObject>>();
    HelpLineLibrary = std::make_unique<THelpLineLibrary>();
    // The folder is new and holds no map or macro file, yet both loaders must leave a library
    // behind.
    TempFolder data;
    LoadMidiMapFile(data.file(MidiMapFileName));
    (void)LoadMacroLibrary(data.dir());
    ASSERT_NE(ProgramNoteMaps(), nullptr);
    ASSERT_NE(GetMacroLibrary(), nullptr);
    // InitStartVars leaves HotKeys null, so without this call the check after FinalizeStartVars
    // would pass without anything having been freed.
    EnsureHotKeys();
    FinalizeStartVars();
    EXPECT_EQ(PartClipboard, nullptr);
    EXPECT_EQ(TapeClipboard, nullptr);
    EXPECT_EQ(BandClipboard, nullptr);
    EXPECT_TRUE(ScoreTextClipboard.empty());
    EXPECT_EQ(TrackClipboard, nullptr);
    EXPECT_EQ(HotKeys, nullptr);
    EXPECT_EQ(VentilMaps, nullptr);
    EXPECT_EQ(GuitarStyles, nullptr);
    EXPECT_EQ(FreeTextPresets, nullptr);
    EXPECT_EQ(HelpLineLibrary, nullptr);
    EXPECT_EQ(ProgramNoteMaps(), nullptr);
    EXPECT_EQ(GetMacroLibrary(), nullptr);
}

TEST_F(StartVars, TrackDefaultsForNewSongs)
{
    InitStartVars();
    LoadTrackDefaults();
    // Nothing was stored beforehand, so these are the built-in defaults.
    EXPECT_EQ(NewSongPrintInfos.yFirst, 85);
    EXPECT_EQ(NewSongPrintInfos.yNext, 140);
    EXPECT_EQ(NewSongPrintInfos.ySec, 160);
    EXPECT_EQ(NewSongPrintInfos.yToNextSys, 100);
    EXPECT_EQ(NewSongPrintInfos.yChord, 25);
    EXPECT_EQ(NewSongPrintInfos.yText, 100);
    EXPECT_TRUE(NewSongPrintInfos.ShowChords);
    EXPECT_TRUE(NewSongPrintInfos.ShowKaraoke);
    EXPECT_FALSE(NewSongPrintInfos.ShowLyrics);
    // New track headers find the same values in the store.
    TTrackHeader h(2);
    EXPECT_EQ(h.yFirst, NewSongPrintInfos.yFirst);
    EXPECT_EQ(h.ySec, NewSongPrintInfos.ySec);
    EXPECT_EQ(h.yChord, NewSongPrintInfos.yChord);
    EXPECT_EQ(h.yText, NewSongPrintInfos.yText);
    // After the options dialog changed the settings, the record follows.
    MainSettings->SetInteger(1630, 120);
    MainSettings->SetBoolean(1672, true);
    LoadTrackDefaults();
    EXPECT_EQ(NewSongPrintInfos.yFirst, 120);
    EXPECT_TRUE(NewSongPrintInfos.ShowLyrics);
    // Only the record for new songs takes the changed 120; the layout record still equals a newly
    // made TPrintInfos.
    EXPECT_EQ(LayoutPrintInfos.yFirst, TPrintInfos().yFirst); // the other records keep their values
}

} // namespace test_u_StartVar
} // namespace
