/*
 * Tests the Layout.ini file of score layouts through its public calls: list, load, save, rename,
 * delete, and the exchange with the settings store. Each test puts a file in a temporary folder,
 * runs calls that find it through the global UserDataFolder, then checks the bytes on disk, the
 * section names or the values read back. The global MainSettings is the second shared state:
 * loading or saving the section at index 0 also stores its values there as defaults. Indexes count
 * sections from 0 in file order, and -1 stands for the standard section, provided it comes first.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/u_global.h"
#include "layout/u_PrintSection.h"
#include "layout/u_ScoreData.h"
#include "layout/u_ScoreLayouts.h"
#include "tests/support/temp_folder.h"

namespace {
namespace test_ScoreLayouts {

namespace {

// The data folder in a fresh temporary folder and an empty settings store.
struct LayoutIniTest : ::testing::Test {
    TempFolder tmp;
    // Both globals must be set before any layout call: UserDataFolder decides where Layout.ini is
    // looked for, and MainSettings supplies and receives the defaults. No Layout.ini is written
    // here, so a test that writes none starts with the missing-file case.
    void SetUp() override
    {
        UserDataFolder = tmp.dir();
        MainSettings = std::make_unique<TConfigFile>(tmp.file("test.cfd"), 998);
    }
    // Runs before the member tmp is destroyed, so the settings object is released while its folder
    // still exists and no global keeps a path into a deleted folder for the next test.
    void TearDown() override
    {
        UserDataFolder.clear();
        MainSettings.reset();
    }
    std::string path() const { return tmp.file("Layout.ini"); }
    // The raw file content as a string, for checks where line ends and single non-ASCII bytes
    // matter. The string may hold bytes that are not valid UTF-8.
    std::string bytes() const
    {
        const std::vector<std::uint8_t> b = readBytes(path());
        return {b.begin(), b.end()};
    }
    // Ends every line with CR LF, the last one included, and passes the bytes on as given, so a
    // test can put single Windows-1252 bytes such as \xE9 into the file.
    void writeLines(const std::vector<std::string>& lines) const
    {
        std::string all;
        for (const std::string& l : lines)
            all += l + "\r\n";
        writeText(path(), all);
    }
    std::vector<std::string> lines() const
    {
        std::vector<std::string> l;
        // An ASSERT_ macro returns without a value and so cannot be used in a function with a
        // result. A failed read is recorded here and the caller goes on with whatever was loaded,
        // which is why callers check the size before using fixed positions.
        EXPECT_TRUE(LoadTextLines(path(), l));
        return l;
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> n;
        EXPECT_TRUE(ListScoreLayouts(n).Ok);
        return n;
    }
    // A small section holding the given key lines.
    static std::vector<std::string> section(const std::string& name, std::vector<std::string> keys)
    {
        // The keys come in by value, so the caller's list stays as it was. Name "Test" with one
        // key line gives three lines: "[Test]", the key, "[]".
        keys.insert(keys.begin(), "[" + name + "]");
        keys.emplace_back("[]");
        return keys;
    }
};

// Gives each load a separate target, so values left by an earlier load or by the layout that was
// saved cannot make a read-back check pass.
std::unique_ptr<TScoreData> newLayout() { return std::make_unique<TScoreData>(5, TPrintInfos()); }

// The default file, as it is created when it is missing.
const char* const DefaultFile =
    "[Standard Layout]\n"
    "  Page.TopBorder=15.0\n  Page.BottomBorder=10.0\n  Page.LeftBorder=20.0\n  Page.RightBorder=10.0\n"
    "  Page.Orientation=True\n  Page.Layout=2\n  Page.Type=2\n  Page.Width=210.0\n  Page.Height=297.0\n"
    "  Page.Header=25.0\n  Page.NextHeader=10.0\n  Page.Fooder=10.0\n  Page.TitleDist=10.0\n"
    "  Page.CommentDist=10.0\n  Page.SystemDist=236\n"
    "  Titel.Position=1\n  Titel.Comment1=[=60\n  Titel.Comment2=Tempo:\n  Titel.Comment3=Words and Music by\n"
    "  Titel.Comment4=\n  Titel.Comment1ZorStyle=True\n  Titel.Comment2ZorStyle=False\n  Titel.PageNumber=True\n"
    "  Titel.PageText=Seite\n  Titel.Fooder=Printed by Korvane\n"
    "  Fonts.TitelFont=Times New Roman\n  Fonts.TitelSize=36\n"
    "  Fonts.CommentFont=Times New Roman\n  Fonts.CommentSize=12\n"
    "  Fonts.TrackFont=Times New Roman\n  Fonts.TrackSize=12\n"
    "  Fonts.KaraokeFont=Times New Roman\n  Fonts.KaraokeSize=10\n"
    "  Fonts.LyricsFont=Times New Roman\n  Fonts.LyricsSize=10\n"
    "  Fonts.PartFont=Times New Roman\n  Fonts.PartSize=12\n"
    "  Fonts.BarNrFont=Times New Roman\n  Fonts.BarNrSize=7\n"
    "  Fonts.FreeTrackTextFont=Times New Roman\n  Fonts.FreeTrackTextSize=10\n"
    "  Fonts.FreeTextFont=Times New Roman\n  Fonts.FreeTextSize=10\n"
    "  Fonts.FingerSetFont=Times New Roman\n  Fonts.FingerSetSize=8\n"
    "  Fonts.ChordFont=Orv5a Chords\n  Fonts.ChordSize=14\n"
    "  Fonts.HarmonikaFont=Orv6 Harmonika\n  Fonts.HarmonikaSize=10\n"
    "  Fonts.TvbFont=Orv6 Tarvo\n  Fonts.TvbSize=10\n"
    "  Fonts.GuitarTabFont=Arial\n  Fonts.GuitarTabSize=8\n"
    "  Notation.FillLastLine=True\n  Notation.FreeDivision=True\n  Notation.BarPerLine=4\n"
    "  Notation.BarNumberType=3\n  Notation.BarNumberFrame=True\n  Notation.Skale=104\n"
    "  Notation.NoteLength=2\n  Notation.MinNoteLength=1\n  Notation.Compactness=3\n"
    "  Notation.Ext.EasyNotesOn=True\n  Notation.Ext.GroupNotesOn=False\n  Notation.Ext.BreakInBeamOn=False\n"
    "  Notation.Ext.SplitBreakInTripple=False\n  Notation.Ext.DoubleDottedOn=False\n  Notation.Ext.SwingOn=True\n"
    "  Notation.Ext.NoteLine=1.5\n  Notation.Ext.BarLine=3.0\n  Notation.Ext.NeckLine=2.0\n"
    "  Notation.Ext.Stave=10.0\n  Notation.Ext.PressStave=7.0\n  Notation.Ext.Note2=True\n"
    "  Notation.Ext.NotePunktBeat=True\n  Notation.Ext.NotePunktOff=False\n  Notation.Ext.NoteMid4=False\n"
    "  Notation.Ext.NoteMid8=False\n  Notation.Ext.Group2Beat=False\n  Notation.Ext.BreakInBeamMid=False\n"
    "  Notation.Ext.BreakInBeamEnd=False\n"
    "  {System}\n"
    "    System.ShowNameFirst=True\n    System.ShowNameNext=True\n    System.ShowNameAlways=False\n"
    "    System.TopSpacing=85\n    System.BottomSpacing=140\n    System.SplitSpacing=160\n"
    "    System.ChordSpacing=45\n    System.TextSpacing=120\n"
    "      System.Lines.GroupAllways=True\n      System.Lines.BowEnds=False\n"
    "      System.Lines.ConnectLineEnds=True\n      System.Lines.OpenLineStart=False\n"
    "    System.ShowKaraoke=True\n    System.ShowChords=True\n    System.ShowLyrics=False\n"
    "    System.ShowPart=True\n    System.TakePartFromMeta=True\n    System.ShowVolten=True\n"
    "    System.ShowGuitarChords=False\n"
    "  {}\n"
    "[]\n";

// The expected text above is written with bare LF while the file on disk has CR LF. The input must
// not hold CR already, since "a\r\n" would become "a\r\r\n".
std::string withCrLf(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// Runs the step in a child process whose files may not grow beyond the
// limit; the child's exit code (0 when the step returned true).
int runLimited(const std::function<bool()>& step, rlim_t limit)
{
    // The limit is set in a child because an unprivileged process cannot raise a lowered hard
    // limit again; in the test process it would hit all later tests. The child works on a copy of
    // the memory, so what the step changes there is not seen by the parent, but its file changes
    // are.
    const pid_t pid = ::fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        // By default SIGXFSZ ends the process as soon as a write passes the limit. Ignored, it
        // lets the write fail with an error that the code under test can report.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit l{limit, limit};
        // The child leaves through _exit, so it neither runs destructors, which would remove the
        // parent's temporary folder, nor flushes copied output buffers a second time. Code 91
        // keeps a failed setrlimit apart from a step that returned false, which gives 1.
        if (::setrlimit(RLIMIT_FSIZE, &l) != 0)
            ::_exit(91);
        ::_exit(step() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal has no exit code and gives -1, the same as a failed fork, so
    // neither can be taken for the reported failure 1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST_F(LayoutIniTest, AMissingFileIsCreatedWithTheDefaultSection)
{
    // Starts as false so that the check sees the call set it: the flag tells the state after the
    // call, and is true even though the file was made only during it.
    bool exists = false;
    EXPECT_EQ(GetLayoutFileName(exists), path());
    EXPECT_TRUE(exists);
    EXPECT_EQ(bytes(), withCrLf(DefaultFile));
    EXPECT_EQ(names(), std::vector<std::string>{"Standard Layout"});
}

TEST_F(LayoutIniTest, TheDefaultFileReadsBackAsItsValues)
{
    auto l = newLayout();
    TStaffDefaults d;
    ASSERT_TRUE(LoadScoreLayout(0, *l, d).Ok);
    // Page sizes in the file are millimetres and become units of 1/600 inch, rounded: 210.0 / 25.4
    // x 600 = 4960.6, giving 4961, and 25.0 gives 591.
    const TPrintSectionData& s = *l->PrintSection;
    EXPECT_EQ(l->TM, 354);   // 15.0 mm
    EXPECT_EQ(l->LM, 472);
    EXPECT_EQ(l->Layout, 1);
    EXPECT_EQ(l->PWith, 4961);
    EXPECT_EQ(s.FirstHH, 591);
    // Page.SystemDist is taken over as it stands, without the millimetre conversion; 10.0 mm
    // happens to give the same 236.
    EXPECT_EQ(s.yToNextSys, 236);
    // The value itself holds an equals sign, so the line may be split only at its first one:
    // "Titel.Comment1=[=60" gives "[=60".
    EXPECT_EQ(s.TeL1, "[=60");
    EXPECT_TRUE(s.TeL1ZorF);
    EXPECT_EQ(s.MT.FontName, "Times New Roman");
    EXPECT_EQ(s.MT.High, 216);   // 36 points x 6
    EXPECT_EQ(s.C.FontName, "Orv5a Chords");
    // Fonts other than the title use a factor of 3 instead of 6: 14 points give 42 here, and 10
    // points give 30 for the lyrics below.
    EXPECT_EQ(s.C.High, 42);
    EXPECT_EQ(s.SLHighArray[0], 30);
    EXPECT_EQ(s.SLFactorArray[0], 100);   // no distance factor in the file
    // The scale is stored as a whole number and divided by 50: 104 gives 2.08.
    EXPECT_DOUBLE_EQ(s.NotSize, 2.08);
    // The two note lengths are shifted in opposite directions: NoteLength=2 is held as 1, one
    // less, while MinNoteLength=1 is held as 2, one more.
    EXPECT_EQ(s.NoteBest, 1);
    EXPECT_EQ(s.NoteMin, 2);
    EXPECT_EQ(s.NotSpace, 3);
    EXPECT_DOUBLE_EQ(s.BeamH, 10.0);
    EXPECT_TRUE(s.GroupAllways);
    EXPECT_TRUE(s.EndAllays);
    EXPECT_EQ(d.Distances[sdf::Top], 85);
    EXPECT_EQ(d.Distances[sdf::Chord], 45);
    EXPECT_EQ(d.Distances[sdf::Text], 120);
    EXPECT_EQ(d.Distances[sdf::ChordBass], 80);   // absent: the setting's default
    EXPECT_FALSE(d.Flags[sdf::Lyrics]);
    EXPECT_TRUE(d.Flags[sdf::Volten]);
}

TEST_F(LayoutIniTest, KeysMatchByContainmentTheFirstInOrderWins)
{
    // One key line per case and a check of what it set. Leading blanks belong to the match: six in
    // front of Notation.Skale still contain the expected two, but a single one does not, and
    // System keys need four. Those blanks also keep Page.Header from matching a Page.NextHeader
    // line. Letter case is ignored in keys and in True and False.
    struct Case {
        const char* line;
        std::function<bool(const TScoreData&, const TStaffDefaults&)> check;
    } cases[] = {
        {"  Notation.BarNumberType=7", [](auto& l, auto&) { return l.PrintSection->NumTyp == 3; }},
        {"  Notation.BarNumberType=2", [](auto& l, auto&) { return l.PrintSection->NumTyp == 2; }},
        {"  Notation.Skale=104", [](auto& l, auto&) { return l.PrintSection->NotSize == 2.08; }},
        {"  notation.skale=150", [](auto& l, auto&) { return l.PrintSection->NotSize == 3.0; }},
        {"      Notation.Skale=150", [](auto& l, auto&) { return l.PrintSection->NotSize == 3.0; }},
        {" Notation.Skale=150", [](auto& l, auto&) { return l.PrintSection->NotSize == 2.0; }},
        {"  Page.Header=20.0", [](auto& l, auto&) { return l.PrintSection->FirstHH == 472 && l.PrintSection->NextHH == 236; }},
        {"  Page.NextHeader=20.0", [](auto& l, auto&) { return l.PrintSection->NextHH == 472 && l.PrintSection->FirstHH == 591; }},
        {"  Titel.Comment1=Allegro", [](auto& l, auto&) { return l.PrintSection->TeL1 == "Allegro" && !l.PrintSection->TeL1ZorF; }},
        {"  Titel.Comment1ZorStyle=true", [](auto& l, auto&) { return l.PrintSection->TeL1ZorF && l.PrintSection->TeL1.empty(); }},
        {"  Notation.NoteLength=3", [](auto& l, auto&) { return l.PrintSection->NoteBest == 2 && l.PrintSection->NoteMin == 2; }},
        {"  Notation.MinNoteLength=2", [](auto& l, auto&) { return l.PrintSection->NoteMin == 3 && l.PrintSection->NoteBest == 1; }},
        {"  Page.Layout=1", [](auto& l, auto&) { return l.Layout == 0; }},
        {"  Page.Layout=9", [](auto& l, auto&) { return l.Layout == 2; }},
        {"  Page.Orientation=FALSE", [](auto& l, auto&) { return !l.Portrait; }},
        {"  Fonts.TitelSize=20", [](auto& l, auto&) { return l.PrintSection->MT.High == 120; }},
        {"  Fonts.TitelStyle=F K U", [](auto& l, auto&) { return l.PrintSection->MT.Style == 7; }},
        {"  Fonts.BarNrSize=9", [](auto& l, auto&) { return l.PrintSection->TNr.High == 27; }},
        {"  Notation.Ext.Stave=12.5", [](auto& l, auto&) { return l.PrintSection->BeamH == 12.5 && l.PrintSection->PressH == 7.0; }},
        {"  Notation.Ext.AllaBreve=True", [](auto& l, auto&) { return l.PrintSection->AllaBreve; }},
        {"    System.AkkordBassDelta=33", [](auto&, auto& d) { return d.Distances[sdf::ChordBass] == 33; }},
        {"    SYSTEM.SHOWLYRICS=True", [](auto&, auto& d) { return d.Flags[sdf::Lyrics]; }},
        {"    System.ShowVolten=True", [](auto&, auto& d) { return d.Flags[sdf::Volten]; }},
        {"  System.ShowVolten=True", [](auto&, auto& d) { return !d.Flags[sdf::Volten]; }},   // two blanks short
        {"  Notation.BarPerLine=99999999999", [](auto& l, auto&) { return l.PrintSection->BarsPLine == 4; }},   // kept
    };
    // The cases share one file path, and each overwrites the file with its own single section,
    // read at index 0.
    for (const Case& c : cases) {
        writeLines(section("Test", {c.line}));
        // The first section becomes the defaults: every case starts afresh.
        MainSettings = std::make_unique<TConfigFile>(tmp.file("test.cfd"), 998);
        auto l = newLayout();
        // Known start values make it visible whether a line was applied. A line that does not
        // match must leave 2.0 in NotSize, and Comment1ZorStyle must leave TeL1 empty. The bar
        // count of 99999999999 does not fit an int, so the 4 set here has to survive.
        l->PrintSection->TeL1.clear();
        l->PrintSection->TeL1ZorF = false;
        l->PrintSection->NotSize = 2.0;
        l->PrintSection->FirstHH = 591;
        l->PrintSection->NextHH = 236;
        l->PrintSection->BarsPLine = 4;
        l->PrintSection->NoteBest = 1;
        l->PrintSection->NoteMin = 2;
        TStaffDefaults d;
        ASSERT_TRUE(LoadScoreLayout(0, *l, d).Ok);
        // The key line is printed on failure, since the cases share this one check and its
        // position alone would not tell which of them failed.
        EXPECT_TRUE(c.check(*l, d)) << c.line;
    }
}

TEST_F(LayoutIniTest, SavingAsNewMakesTheNameUnique)
{
    auto l = newLayout();
    const TLayoutPageValues page = PageValuesOf(*l);
    // The save appends "1" until the name is free, rather than counting up. The third "Jazz" finds
    // "Jazz" and "Jazz1" taken and ends as "Jazz11". The first save also creates the missing file,
    // hence the standard section in front.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(SaveScoreLayout("Jazz", true, -1, *l->PrintSection, page).Ok);
    EXPECT_EQ(names(), (std::vector<std::string>{"Standard Layout", "Jazz", "Jazz1", "Jazz11"}));
    // An empty name is replaced by "New", so no section is written with an empty heading "[]",
    // which is the closing line of a section.
    ASSERT_TRUE(SaveScoreLayout("", true, -1, *l->PrintSection, page).Ok);
    EXPECT_EQ(names().back(), "New");
}

TEST_F(LayoutIniTest, ASavedLayoutReadsBack)
{
    auto l = newLayout();
    TPrintSectionData& s = *l->PrintSection;
    s.TeL2 = "Swing";
    s.TeL2ZorF = true;
    s.K.Style = 2;
    // Heights go back to points in the file: 120 / 6 = 20 for the title and 27 / 3 = 9 for the
    // lyric line. Both divide evenly, so the round trip returns the same numbers.
    s.MT.High = 120;
    s.NotSize = 1.5;
    s.NumTyp = 2;
    s.SLIsSetArray[2] = true;
    s.SLFontNameArray[2] = "Arial";
    s.SLHighArray[2] = 27;
    s.SLStyleArray[2] = 5;
    s.SLFactorArray[2] = 90;
    s.AllaBreve = true;
    // Margins are written in millimetres with one decimal, a step of about 2.4 units. 472 is 19.98
    // mm, saved as 20.0 and read back as 472; a value between two steps could return slightly
    // changed.
    l->TM = 472;
    l->Portrait = false;
    l->Layout = 0;
    // The System keys are filled from the track in the layout, and a load hands them back in
    // TStaffDefaults instead of as a track. Of these arguments 70 returns as Top, 110 as Text and
    // 40 as Chord.
    auto track = TPrintTrackObject::Create(70, 130, 150, 110, 40, 0);
    track->Strophen = true;
    track->GitCH = true;
    track->yDruckBDelta = 12;
    // The track is complete before the move; after it the list holds the object and the local
    // variable is not used again.
    s.PrintTracks->Add(std::move(track));
    ASSERT_TRUE(SaveScoreLayout("Mine", true, -1, s, PageValuesOf(*l)).Ok);

    auto back = newLayout();
    TStaffDefaults d;
    // Index 1, because the save created the default file first and put "Mine" behind its standard
    // section.
    ASSERT_TRUE(LoadScoreLayout(1, *back, d).Ok);
    const TPrintSectionData& r = *back->PrintSection;
    EXPECT_EQ(r.TeL2, "Swing");
    EXPECT_TRUE(r.TeL2ZorF);   // comment 2 in music-font style
    EXPECT_EQ(r.K.Style, 2);
    EXPECT_EQ(r.MT.High, 120);
    EXPECT_DOUBLE_EQ(r.NotSize, 1.5);
    EXPECT_EQ(r.NumTyp, 2);
    EXPECT_TRUE(r.AllaBreve);
    EXPECT_EQ(back->TM, 472);   // 20.0 mm
    EXPECT_FALSE(back->Portrait);
    EXPECT_EQ(back->Layout, 0);
    EXPECT_TRUE(r.SLIsSetArray[2]);
    EXPECT_EQ(r.SLFontNameArray[2], "Arial");
    EXPECT_EQ(r.SLHighArray[2], 27);
    EXPECT_EQ(r.SLStyleArray[2], 5);
    EXPECT_EQ(r.SLFactorArray[2], 90);
    EXPECT_EQ(d.Distances[sdf::Top], 70);
    EXPECT_EQ(d.Distances[sdf::Text], 110);
    EXPECT_EQ(d.Distances[sdf::Chord], 40);
    EXPECT_EQ(d.Distances[sdf::PushBar], 12);
    EXPECT_TRUE(d.Flags[sdf::Lyrics]);
    EXPECT_TRUE(d.Flags[sdf::GuitarChords]);
    // A lyric line that is not set follows line 1.
    EXPECT_FALSE(r.SLIsSetArray[3]);
    EXPECT_EQ(r.SLFontNameArray[3], r.SLFontNameArray[0]);
}

TEST_F(LayoutIniTest, AnUnsetLyricLineTakesLineOne)
{
    writeLines(section("L", {"  Fonts.LyricsFont=Arial", "  Fonts.LyricsSize=11", "  Fonts.LyricsStyle=K ",
                             "  Fonts.LyricsDistanceFactor=70", "  Fonts.Lyrics_2_Font=Courier New",
                             "  Fonts.Lyrics_2_isSet=True", "  Fonts.Lyrics_3_Font=Ignored"}));
    auto l = newLayout();
    l->PrintSection->SLIsSetArray[2] = true;   // cleared before reading
    TStaffDefaults d;
    ASSERT_TRUE(LoadScoreLayout(0, *l, d).Ok);
    const TPrintSectionData& s = *l->PrintSection;
    EXPECT_EQ(s.SLFontNameArray[0], "Arial");
    EXPECT_EQ(s.SLHighArray[0], 33);
    EXPECT_EQ(s.SLStyleArray[0], 2);
    EXPECT_EQ(s.SLFactorArray[0], 70);
    EXPECT_TRUE(s.SLIsSetArray[1]);
    EXPECT_EQ(s.SLFontNameArray[1], "Courier New");
    for (std::size_t i : {2u, 3u, 4u}) {
        // The flag stays false although the values are filled in, so a copied line can still be
        // told from one that was set.
        EXPECT_FALSE(s.SLIsSetArray[i]);
        EXPECT_EQ(s.SLFontNameArray[i], "Arial") << i;
        EXPECT_EQ(s.SLHighArray[i], 33);
        EXPECT_EQ(s.SLStyleArray[i], 2);
        EXPECT_EQ(s.SLFactorArray[i], 70);
    }
}

TEST_F(LayoutIniTest, SavingInPlaceKeepsTheLinesAroundTheSection)
{
    const std::vector<std::string> before = {"; a note", "[Standard Layout]", "  Notation.BarPerLine=6", "[]",
                                             "between", "[Jazz]", "  Notation.BarPerLine=5", "[]", "after"};
    auto l = newLayout();
    l->PrintSection->BarsPLine = 8;
    const TLayoutPageValues page = PageValuesOf(*l);

    // The lines around the section keep their bytes, Windows-1252 ones too.
    writeLines({"; caf\xE9", "[Standard Layout]", "  Titel.Comment3=\x80 5", "[]", "[Jazz]", "[]", "\xFC"});
    const std::string kept = bytes();
    ASSERT_TRUE(SaveScoreLayout("x", false, 1, *l->PrintSection, page).Ok);
    const std::string now = bytes();
    // The 8 is the length of "[Jazz]" plus CR LF, so the comparison covers everything up to and
    // including the heading. The 7 below is "[]" with CR LF, four bytes, and \xFC with CR LF,
    // three.
    const std::size_t head = kept.find("[Jazz]\r\n") + 8;
    EXPECT_EQ(now.substr(0, head), kept.substr(0, head));
    EXPECT_EQ(now.substr(now.size() - 7), "[]\r\n\xFC\r\n");

    writeLines(before);
    ASSERT_TRUE(SaveScoreLayout("Other name", false, 1, *l->PrintSection, page).Ok);
    std::vector<std::string> got = lines();
    // Stops the test if the file came out too short, since the six-line range and the last two
    // lines are taken by position.
    ASSERT_GE(got.size(), 9u);
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + 6),
              (std::vector<std::string>{"; a note", "[Standard Layout]", "  Notation.BarPerLine=6", "[]", "between",
                                        "[Jazz]"}));   // the section keeps its name
    EXPECT_EQ(got.back(), "after");
    EXPECT_EQ(got[got.size() - 2], "[]");
    EXPECT_EQ(names(), (std::vector<std::string>{"Standard Layout", "Jazz"}));
    auto back = newLayout();
    TStaffDefaults d;
    ASSERT_TRUE(LoadScoreLayout(1, *back, d).Ok);
    EXPECT_EQ(back->PrintSection->BarsPLine, 8);

    // Index 0: lines before the first section move behind the new one, and
    // the standard layout becomes the defaults.
    writeLines(before);
    ASSERT_TRUE(SaveScoreLayout("x", false, 0, *l->PrintSection, page).Ok);
    got = lines();
    EXPECT_EQ(got.front(), "[Standard Layout]");
    const auto close = std::find(got.begin(), got.end(), "[]");
    // Without a closing line the iterator would be end(), and the two lines read behind it would
    // lie outside the vector.
    ASSERT_NE(close, got.end());
    EXPECT_EQ(*(close + 1), "; a note");
    EXPECT_EQ(*(close + 2), "between");
    EXPECT_EQ(MainSettings->GetInteger(4004, 0), 8);

    // An index beyond the sections changes nothing.
    writeLines(before);
    const std::string old = bytes();
    // The file has two sections, so 2 is the first index past them. The status is still Ok: it
    // tells whether the file could be handled, not whether a section was found.
    ASSERT_TRUE(SaveScoreLayout("x", false, 2, *l->PrintSection, page).Ok);
    EXPECT_EQ(bytes(), old);
}

TEST_F(LayoutIniTest, RenameAndDelete)
{
    // A Windows-1252 byte and a section without its closing line.
    writeText(path(), "[Standard Layout]\r\n  Titel.Comment3=Caf\xE9\r\n[]\r\n[Jazz]\r\n  Notation.BarPerLine=5\r\n"
                      "[]\r\n[Open]\r\n  Notation.BarPerLine=3\r\n");
    const std::string original = bytes();
    // Giving a section its present name must not count as a clash with itself, or "Jazz" would
    // turn into "Jazz1" and the bytes would differ.
    ASSERT_TRUE(RenameScoreLayout("Jazz", 1).Ok);
    EXPECT_EQ(bytes(), original);   // read and written unchanged: the same bytes
    ASSERT_TRUE(RenameScoreLayout("Swing", 1).Ok);
    EXPECT_EQ(names(), (std::vector<std::string>{"Standard Layout", "Swing", "Open"}));
    EXPECT_NE(bytes().find("Caf\xE9\r\n"), std::string::npos);
    ASSERT_TRUE(RenameScoreLayout("Nothing", 7).Ok);
    EXPECT_EQ(names().size(), 3u);

    // Sections behind the deleted one move up, so the second call with index 1 hits "Open". That
    // section has no closing line and therefore reaches to the end of the file.
    ASSERT_TRUE(DeleteScoreLayout(1).Ok);
    EXPECT_EQ(names(), (std::vector<std::string>{"Standard Layout", "Open"}));
    ASSERT_TRUE(DeleteScoreLayout(1).Ok);   // runs to the end of the file
    EXPECT_EQ(bytes(), "[Standard Layout]\r\n  Titel.Comment3=Caf\xE9\r\n[]\r\n");
    ASSERT_TRUE(DeleteScoreLayout(3).Ok);
    EXPECT_EQ(names().size(), 1u);

    auto l = newLayout();
    TStaffDefaults d;
    ASSERT_TRUE(LoadScoreLayout(0, *l, d).Ok);
    // The file keeps the single byte \xE9, while loading turns it into the two UTF-8 bytes
    // \xC3\xA9. Text is thus converted on reading, and the unchanged bytes above show that it is
    // converted back on writing.
    EXPECT_EQ(l->PrintSection->TeR1, "Caf\xC3\xA9");   // UTF-8 in memory
}

TEST_F(LayoutIniTest, TheStandardSectionFromTheSettingsComesFirst)
{
    // The standard section stands second here, so the call has to remove it from its place as well
    // as write the new one in front; the old bar count 6 must not turn up a second time.
    writeLines({"[Jazz]", "  Notation.BarPerLine=5", "[]", "", "[Standard Layout]", "  Notation.BarPerLine=6", "[]",
                "tail"});
    MainSettings->SetInteger(4004, 7);
    // The language setting picks the page word: "e" gives "Page", where the default file has
    // "Seite".
    MainSettings->SetString(1007, "e");
    MainSettings->SetBoolean(3022, true);    // comment bold
    MainSettings->SetBoolean(3025, true);    // comment struck out
    MainSettings->SetBoolean(3175, true);    // lyric line 2 shown
    MainSettings->SetString(3168, "Arial");
    MainSettings->SetInteger(3174, 60);
    ASSERT_TRUE(WriteStandardLayoutFromSettings().Ok);
    const std::vector<std::string> got = lines();
    EXPECT_EQ(got.front(), "[Standard Layout]");
    auto has = [&](const std::string& l) { return std::find(got.begin(), got.end(), l) != got.end(); };
    EXPECT_TRUE(has("  Notation.BarPerLine=7"));
    EXPECT_FALSE(has("  Notation.BarPerLine=6"));
    EXPECT_TRUE(has("  Titel.PageText=Page"));
    EXPECT_TRUE(has("  Fonts.CommentStyle=F R"));
    // Not set by this test: 80 is the setting's own default, unlike the 100 a load uses when the
    // file has no distance factor.
    EXPECT_TRUE(has("  Fonts.LyricsDistanceFactor=80"));
    EXPECT_TRUE(has("  Fonts.Lyrics_2_Font=Arial"));
    EXPECT_TRUE(has("  Fonts.Lyrics_2_DistanceFactor=60"));
    EXPECT_TRUE(has("  Fonts.Lyrics_2_isSet=True"));
    EXPECT_FALSE(has("  Fonts.Lyrics_3_isSet=True"));
    EXPECT_FALSE(has(""));   // empty lines are dropped
    // What is left of the old file follows the new section in its old order, with the text behind
    // the last section still at the end.
    const std::vector<std::string> tail(got.end() - 4, got.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"[Jazz]", "  Notation.BarPerLine=5", "[]", "tail"}));
    EXPECT_EQ(names(), (std::vector<std::string>{"Standard Layout", "Jazz"}));

    // Without a standard section: one is made in front.
    writeLines({"[Jazz]", "[]"});
    ASSERT_TRUE(WriteStandardLayoutFromSettings().Ok);
    EXPECT_EQ(names(), (std::vector<std::string>{"Standard Layout", "Jazz"}));
}

TEST_F(LayoutIniTest, TheFirstSectionBecomesTheDefaults)
{
    writeLines(section("Standard Layout", {"  Page.TopBorder=30.0", "  Notation.Skale=150", "  Notation.NoteLength=3",
                                           "  Fonts.ChordFont=Arial", "  Fonts.ChordSize=20", "  Notation.Ext.Stave=8.0",
                                           "    System.TopSpacing=99", "  Page.Layout=1"}));
    ASSERT_TRUE(InitLayoutDefaults().Ok);
    TConfigFile& st = *MainSettings;
    // Settings do not all use the units of the file. The margin is stored converted, 30.0 mm as
    // 709, and the chord font as a height, 20 x 3 = 60, but scale, note length and page layout are
    // stored as the file has them: 150, 3 and 1.
    EXPECT_EQ(st.GetInteger(1602, 0), 709);
    EXPECT_EQ(st.GetInteger(4005, 0), 150);
    EXPECT_EQ(st.GetInteger(4000, 0), 3);
    EXPECT_EQ(st.GetInteger(1614, 0), 1);
    EXPECT_EQ(st.GetString(3040, ""), "Arial");
    EXPECT_EQ(st.GetInteger(3041, 0), 60);
    EXPECT_DOUBLE_EQ(st.GetReal(4011, 0), 8.0);
    EXPECT_EQ(st.GetInteger(1630, 0), 99);

    // Another section than the first leaves the settings alone.
    writeLines({"[Standard Layout]", "[]", "[Jazz]", "  Notation.Skale=50", "[]"});
    auto l = newLayout();
    TStaffDefaults d;
    ASSERT_TRUE(LoadScoreLayout(1, *l, d).Ok);
    // Scale 50 gives 1.0 in the layout, while setting 4005 must still hold the 150 stored from the
    // first section above.
    EXPECT_DOUBLE_EQ(l->PrintSection->NotSize, 1.0);
    EXPECT_EQ(st.GetInteger(4005, 0), 150);
    // -1 reads the first section only when it is the standard one.
    writeLines({"[Jazz]", "  Notation.Skale=50", "[]"});
    auto m = newLayout();
    ASSERT_TRUE(LoadScoreLayout(-1, *m, d).Ok);
    // Reading the section would have given 50 / 50 = 1.0, so 2.0 shows that "Jazz" was not
    // applied. The status is Ok all the same, because the file itself could be read.
    EXPECT_DOUBLE_EQ(m->PrintSection->NotSize, 2.0);
}

TEST_F(LayoutIniTest, AFailedWriteLeavesTheOldFile)
{
    // This file is 48 bytes long, below the limit of 100, while the one with the added section
    // goes over it. The write therefore breaks off partway, and a save that wrote straight into
    // Layout.ini would have destroyed the old content.
    writeLines(section("Standard Layout", {"  Notation.BarPerLine=6"}));
    const std::string old = bytes();
    auto l = newLayout();
    const int code = runLimited(
        [&] { return SaveScoreLayout("Big", true, -1, *l->PrintSection, PageValuesOf(*l)).Ok; }, 100);
    EXPECT_EQ(code, 1);   // reported, not raised
    // Checked in the parent after the child has ended, so it is the file on disk that counts and
    // not any state in the child.
    EXPECT_EQ(bytes(), old);
    EXPECT_EQ(names(), std::vector<std::string>{"Standard Layout"});
}

TEST(LayoutIni, AFileThatCannotBeHadChangesNothing)
{
    TempFolder tmp;
    // Two folder levels that do not exist, so the default file cannot be created. This test sets
    // and clears the globals itself instead of using the fixture, whose folder does exist.
    UserDataFolder = tmp.dir() + "missing/folder/";
    MainSettings = std::make_unique<TConfigFile>(tmp.file("t.cfd"), 998);
    std::vector<std::string> list;
    const TLayoutFileStatus st = ListScoreLayouts(list);
    EXPECT_FALSE(st.Ok);
    EXPECT_EQ(st.FileName, tmp.dir() + "missing/folder/Layout.ini");
    // Even on failure the list holds the standard name, so a caller that shows it has one entry to
    // offer.
    EXPECT_EQ(list, std::vector<std::string>{"Standard Layout"});
    auto l = newLayout();
    TPrintSectionData& s = *l->PrintSection;
    s.BarsPLine = 9;
    s.SLStyleArray[0] = 2;
    s.SLFactorArray[0] = 70;
    s.SLIsSetArray[2] = true;
    s.SLFontNameArray[3] = "Courier New";
    // Writes the section out as key lines, so one comparison covers everything that WriteToText
    // puts out instead of field by field.
    auto text = [](const TPrintSectionData& p) {
        std::vector<std::string> lines;
        p.WriteToText(lines, "");
        return lines;
    };
    const std::vector<std::string> before = text(s);
    TStaffDefaults d;
    EXPECT_FALSE(LoadScoreLayout(0, *l, d).Ok);
    EXPECT_EQ(text(s), before);   // the layout as it was, lyric lines included
    // 145 comes from the settings; the default file would have given 160. The staff defaults are
    // filled in even when the load fails, so the caller has usable distances.
    EXPECT_EQ(d.Distances[sdf::Split], 145);   // the staff defaults from the settings
    std::string name = "kept";
    EXPECT_FALSE(LoadScoreLayout(0, *l, name));
    EXPECT_EQ(name, "kept");
    EXPECT_FALSE(SaveScoreLayout("x", true, -1, *l->PrintSection, PageValuesOf(*l)).Ok);
    EXPECT_FALSE(RenameScoreLayout("x", 0).Ok);
    const TLayoutFileStatus del = DeleteScoreLayout(0);
    EXPECT_FALSE(del.Ok);
    EXPECT_FALSE(del.Reason.empty());
    // A failed call must not leave folders behind, so not even the outer one may have been
    // created.
    EXPECT_FALSE(std::filesystem::exists(tmp.dir() + "missing"));

    // A folder where the file should be: it cannot be read.
    UserDataFolder = tmp.dir();
    // Here the name exists but is a folder, so creating a default file is no way out and reading
    // it as text has to fail.
    std::filesystem::create_directory(tmp.file("Layout.ini"));
    // Emptied so that the entry checked next must come from the second call and not from the
    // first.
    list.clear();
    EXPECT_FALSE(ListScoreLayouts(list).Ok);
    EXPECT_EQ(list, std::vector<std::string>{"Standard Layout"});
    EXPECT_FALSE(DeleteScoreLayout(0).Ok);
    UserDataFolder.clear();
    MainSettings.reset();
}

TEST_F(LayoutIniTest, LoadingByIndexGivesTheSectionName)
{
    writeLines({"[Standard Layout]", "[]", "[Jazz]", "  Notation.BarPerLine=5", "[]"});
    auto l = newLayout();
    std::string name = "kept";
    // This overload returns whether a section was read, and writes the name only in that case. It
    // is stricter than the one with TStaffDefaults, which reports Ok for -1 even when the first
    // section is not the standard one.
    ASSERT_TRUE(LoadScoreLayout(1, *l, name));
    EXPECT_EQ(name, "Jazz");
    EXPECT_EQ(l->PrintSection->BarsPLine, 5);
    ASSERT_TRUE(LoadScoreLayout(-1, *l, name));
    EXPECT_EQ(name, "Standard Layout");
    name = "kept";
    // Index 2 lies just behind the two sections. The name is set to "kept" beforehand so that a
    // failed load which cleared or replaced it would be noticed.
    EXPECT_FALSE(LoadScoreLayout(2, *l, name));
    EXPECT_EQ(name, "kept");
    writeLines({"[Jazz]", "[]"});
    EXPECT_FALSE(LoadScoreLayout(-1, *l, name));
    EXPECT_EQ(name, "kept");
}

} // namespace test_ScoreLayouts
} // namespace
