// The open-song list: backup names, names of new songs, opening and
// importing, the backup pass and closing songs.
#include <gtest/gtest.h>

#include <filesystem>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/u_global.h"
#include "layout/u_Spacing.h"
#include "song_file_util.h"
#include "tests/support/temp_folder.h"

namespace {
namespace test_song_list {

namespace {

// Gives each test a new temporary folder, settings object and song list. tmp is declared before
// list, so the list and its songs are destroyed while the folder still exists.
struct SongList : ::testing::Test {
    TempFolder tmp;
    TTapeSongList list;
    // BackupFolder has to be set before the first add, because a song takes its backup name when
    // it enters the list.
    void SetUp() override
    {
        MainSettings = std::make_unique<TConfigFile>("test.cfd", 998);
        list.BackupFolder = tmp.path().string();
    }
    // The tick resolution lives outside the fixture, so it goes back to 96 here whatever a test
    // left behind; the note durations are set up after it.
    void TearDown() override
    {
        MainSettings.reset();
        TickerRes.SetResolution(96);
        InitNoteDurations();
    }
    // The list takes over the song; the pointer handed back is borrowed and ends with CloseSong or
    // with the list.
    TTapeSong* add(const std::string& name)
    {
        return list.AddSong(std::make_unique<TTapeSong>(name));
    }
};

} // namespace

TEST_F(SongList, BackupNamesCountToNinetyNineAndStartAgain)
{
    EXPECT_EQ(list.Current, -1);
    EXPECT_EQ(list.BackupInterval, 2);
    const std::string folder = tmp.path().string();
    std::vector<std::string> names;
    // One call more than there are names: calls 0 to 99 give Temp00 to Temp99 and the last starts
    // again at Temp00, which leaves the counter at 1. Temp00 comes twice because merely asking for
    // a name does not reserve it; a song or a file must hold it.
    for (int i = 0; i < 101; ++i)
        names.push_back(list.NextTempName());
    EXPECT_EQ(names[0], folder + "/Temp00.tsn");
    EXPECT_EQ(names[9], folder + "/Temp09.tsn");
    EXPECT_EQ(names[10], folder + "/Temp10.tsn");
    EXPECT_EQ(names[99], folder + "/Temp99.tsn");
    EXPECT_EQ(names[100], folder + "/Temp00.tsn");
    EXPECT_EQ(list.NextBackupNumber, 1);
}

TEST_F(SongList, BackupNamesHeldOrOnDiskArePassedOver)
{
    TTapeSong* a = add("a");
    EXPECT_EQ(a->TempFileName, tmp.file("Temp00.tsn"));
    writeText(tmp.file("Temp01.tsn"), "someone's backup");
    TTapeSong* b = add("b");
    EXPECT_EQ(b->TempFileName, tmp.file("Temp02.tsn"));
    // After the wrap the names of open songs and of files are passed over.
    list.NextBackupNumber = 0;
    // Counting from 0: Temp00 belongs to a, Temp01 is on disk, Temp02 belongs to b, so 03 is the
    // first free number.
    EXPECT_EQ(add("c")->TempFileName, tmp.file("Temp03.tsn"));
    // With every name taken a song gets none (and is never backed up).
    for (int i = 0; i < 100; ++i)
        writeText(tmp.file((i < 10 ? "Temp0" : "Temp") + std::to_string(i) + ".tsn"), "x");
    // The search has to give up after a full round; an empty name marks the failure.
    EXPECT_EQ(add("d")->TempFileName, "");
}

TEST_F(SongList, UniqueNonameDiffersFromEveryOpenSong)
{
    struct Case {
        std::vector<std::string> open;
        std::string name;
    };
    // The name grows by a 1 for as long as an open song has it: with Noname and Noname1 open it
    // goes Noname, Noname1, Noname11. The folder part of an open song's name is ignored, the order
    // in the list makes no difference, and case counts, so noname does not block Noname.
    for (const Case& c : {Case{{}, "Noname"}, Case{{"/n/Noname", "/n/Noname1"}, "Noname11"},
                          Case{{"/n/Noname1"}, "Noname"}, Case{{"/n/Noname1", "/n/Noname"}, "Noname11"},
                          Case{{"/n/Noname11", "/n/Noname1", "/n/Noname"}, "Noname111"},
                          Case{{"/n/noname"}, "Noname"}}) {
        TTapeSongList l;
        for (const auto& n : c.open)
            l.AddSong(std::make_unique<TTapeSong>(n));
        EXPECT_EQ(l.UniqueNoname(), c.name) << c.open.size();
    }
}

TEST_F(SongList, OpeningSongFiles)
{
    TTapeSong s(tmp.file("Lied.tsn"));
    fillFullSong(s);
    SaveSongBinary(tmp.file("Lied.tsn"), 4, s);
    MainSettings->SetInteger(1110, 2);

    bool extra = true;
    TTapeSong* song = nullptr;
    EXPECT_EQ(list.OpenSongFile("Lied.tsn", tmp.dir(), false, extra, song), 1);
    ASSERT_TRUE(song);
    EXPECT_FALSE(extra);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(song->ViewSettings.F1, 2);
    EXPECT_EQ(song->TempFileName, tmp.file("Temp00.tsn"));
    EXPECT_EQ(list.IndexOfFile(tmp.file("Lied.tsn")), 0);
    EXPECT_EQ(list.IndexOfFile(tmp.file("lied.tsn")), -1);
    list.SetCurrent(song);
    EXPECT_EQ(list.Current, 0);

    // Already open: 0 and no song.
    TTapeSong* again = song;
    // again goes in non-null, so the check below proves that a refused open resets the caller's
    // pointer.
    EXPECT_EQ(list.OpenSongFile("Lied.tsn", tmp.dir(), false, extra, again), 0);
    EXPECT_FALSE(again);
    EXPECT_EQ(list.Count(), 1);

    // A damaged file: a message naming it, no song, the open song as it was.
    auto bytes = readBytes(tmp.file("Lied.tsn"));
    // Half the bytes keep a proper beginning, so the file starts like a song and then breaks off.
    bytes.resize(bytes.size() / 2);
    writeBytes(tmp.file("Kaputt.tsn"), bytes);
    const std::vector<std::string> before = songText(*song);
    std::string error;
    TTapeSong* bad = nullptr;
    EXPECT_EQ(list.OpenSongFile("Kaputt.tsn", tmp.dir(), false, extra, bad, &error), SongFileDamaged);
    EXPECT_FALSE(bad);
    EXPECT_NE(error.find(tmp.file("Kaputt.tsn")), std::string::npos);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(songText(*song), before);

    list.SetCurrent(&s);
    EXPECT_EQ(list.Current, -1);

    // Only a binary song read clears the caller's extra flag.
    SaveSongAsText(tmp.file("Text.tsn"), s, 0);
    extra = true;
    TTapeSong* text = nullptr;
    EXPECT_EQ(list.OpenSongFile("Text.tsn", tmp.dir(), false, extra, text), 1);
    ASSERT_TRUE(text);
    EXPECT_TRUE(extra);
    // Temp01, not a later number: the repeated open and the damaged file used up no backup name.
    EXPECT_EQ(text->TempFileName, tmp.file("Temp01.tsn"));
}

TEST_F(SongList, ImportingMusicXml)
{
    TTapeSong* song = nullptr;
    std::string error;
    EXPECT_EQ(list.ImportMusicXml("fehlt.xml", tmp.dir(), song, &error), 0);
    EXPECT_FALSE(song);
    EXPECT_NE(error.find("fehlt.xml"), std::string::npos);
    EXPECT_EQ(list.Count(), 0);

    writeText(tmp.file("s.xml"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<!DOCTYPE score-timewise PUBLIC \"-//Recordare//DTD MusicXML 3.1 Timewise//EN\">\n"
                                 "<score-timewise>\n"
                                 "  <measure number=\"1\">\n"
                                 "    <part id=\"P1\">\n"
                                 "    </part>\n"
                                 "  </measure>\n"
                                 "</score-timewise>\n");
    EXPECT_EQ(list.ImportMusicXml("s.xml", tmp.dir(), song), 1);
    ASSERT_TRUE(song);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(song->TempFileName, tmp.file("Temp00.tsn"));

    // Well-formed XML with another root element is refused as well, and the count stays at the one
    // song imported before.
    writeText(tmp.file("not.xml"), "<html>\n</html>\n");
    TTapeSong* other = nullptr;
    EXPECT_EQ(list.ImportMusicXml("not.xml", tmp.dir(), other), 0);
    EXPECT_FALSE(other);
    EXPECT_EQ(list.Count(), 1);
}

TEST_F(SongList, BackupPassWritesEveryDueSongToItsBackupFile)
{
    // A text-form song with a file of its own, a binary song, a song without
    // a backup name and one that is not modified.
    writeText(tmp.file("eigen.tsn"), "the user's own file");
    TTapeSong* text = add(tmp.file("eigen.tsn"));
    fillFullSong(*text);
    text->FileKind = 5;
    text->Modified = true;
    TTapeSong* binary = add(tmp.file("bin.tsn"));
    binary->Modified = true;
    TTapeSong* unnamed = add("unnamed");
    unnamed->TempFileName.clear();
    unnamed->Modified = true;
    TTapeSong* clean = add("clean");
    EXPECT_TRUE(list.AnyModified());

    list.AutoSaveAll();
    // 19 is the length of the text written above: the pass writes to TempFileName, while SongName
    // still points at the user's file.
    EXPECT_EQ(readBytes(tmp.file("eigen.tsn")).size(), 19u); // never touched
    EXPECT_EQ(text->FileKind, 5);
    EXPECT_EQ(binary->FileKind, 4);
    for (TTapeSong* s : {text, binary}) {
        EXPECT_FALSE(s->Modified);
        EXPECT_TRUE(s->BackupWritten);
        EXPECT_TRUE(s->BackupDue);
        ASSERT_TRUE(std::filesystem::exists(s->TempFileName));
    }
    EXPECT_TRUE(unnamed->Modified);
    EXPECT_FALSE(unnamed->BackupWritten);
    EXPECT_FALSE(std::filesystem::exists(clean->TempFileName));
    EXPECT_FALSE(list.AnyModified() && !unnamed->Modified);

    // The backup is a binary song the recovery lists and the loader reads.
    const auto lines = SongFileInfoList({text->TempFileName});
    ASSERT_EQ(lines.size(), 1u);
    // The listing carries the song's own path after a percent sign, so a backup called Temp00 can
    // be matched to the file it came from.
    EXPECT_NE(lines[0].find("%" + tmp.file("eigen.tsn")), std::string::npos);
    TSongLoad l;
    auto back = LoadSongFile(text->TempFileName, true, l);
    ASSERT_TRUE(back) << l.Error;
    EXPECT_EQ(back->SongName, tmp.file("eigen.tsn"));
    EXPECT_EQ(back->Track(3).Parts.Count(), 1);

    // A song that is not due is left for the pass that writes it.
    text->Modified = true;
    text->BackupDue = false;
    const auto size = std::filesystem::file_size(text->TempFileName);
    text->Track(5).Name = "neu";
    list.AutoSaveAll();
    EXPECT_TRUE(text->Modified);
    EXPECT_EQ(std::filesystem::file_size(text->TempFileName), size);
}

TEST_F(SongList, FailedBackupIsReportedOnceAndStaysDue)
{
    std::vector<std::string> reports;
    list.ReportError = [&](const std::string& m) { reports.push_back(m); };
    list.BackupFolder = tmp.file("gone");
    // Added after BackupFolder is set, so its backup name lies in a folder that does not exist and
    // writing fails.
    TTapeSong* s = add("lied");
    s->Modified = true;
    list.AutoSaveAll();
    list.AutoSaveAll();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find(s->TempFileName), std::string::npos);
    EXPECT_TRUE(s->Modified);
    EXPECT_TRUE(s->BackupDue);
    EXPECT_FALSE(s->BackupWritten);
    EXPECT_EQ(s->FileKind, 4);

    std::filesystem::create_directory(tmp.file("gone"));
    // The song was not edited in between: the flags left by the failure are enough for the retry.
    list.AutoSaveAll();
    EXPECT_FALSE(s->Modified);
    EXPECT_TRUE(s->BackupWritten);
    EXPECT_EQ(reports.size(), 1u);

    // Failing again after a success is news again.
    std::filesystem::remove_all(tmp.file("gone"));
    s->Modified = true;
    list.AutoSaveAll();
    // The success in between rearmed the report, so the count goes from 1 to 2.
    EXPECT_EQ(reports.size(), 2u);
}

TEST_F(SongList, ClosingSongs)
{
    TTapeSong* a = add("a");
    TTapeSong* b = add("b");
    a->Modified = true;
    b->Modified = true;
    list.AutoSaveAll();
    ASSERT_TRUE(std::filesystem::exists(a->TempFileName));
    // Copied now, because closing destroys the songs and a and b then dangle.
    const std::string backupA = a->TempFileName, backupB = b->TempFileName;
    a->ViewSettings.F1 = 1;
    b->ViewSettings.F1 = 2;
    // Three different values, 1, 2 and 3, show by whom setting 1110 was last written: it stays 3
    // when a closes and becomes b's 2 when the list runs empty.
    MainSettings->SetInteger(1110, 3);

    TTapeSong other("other");
    list.CloseSong(&other); // not in the list: nothing
    EXPECT_EQ(list.Count(), 2);
    list.CloseSong(a);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_FALSE(std::filesystem::exists(backupA));
    EXPECT_TRUE(std::filesystem::exists(backupB));
    EXPECT_EQ(MainSettings->GetInteger(1110, 0), 3); // not the last song
    list.CloseSong(b);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_FALSE(std::filesystem::exists(backupB));
    EXPECT_EQ(MainSettings->GetInteger(1110, 0), 2); // the last song's settings
}

TEST_F(SongList, DefaultBackupFolderIsTheSettingsFolder)
{
    // The fixture does not restore this global, so the test does; EXPECT rather than ASSERT keeps
    // a failure from leaving before the value is put back.
    const std::string saved = SettingsFolder;
    SettingsFolder = "/home/u/.local/share/Tessil/";
    EXPECT_EQ(DefaultBackupFolder(), "/home/u/.local/share/Tessil");
    // Setting 1361 goes before the settings folder. The closing slash is dropped from either,
    // since NextTempName puts its own in front of the file name.
    MainSettings->SetString(1361, "/backups/");
    EXPECT_EQ(DefaultBackupFolder(), "/backups");
    SettingsFolder = saved;
    EXPECT_EQ(&OpenSongs(), &OpenSongs());
}

} // namespace test_song_list
} // namespace
