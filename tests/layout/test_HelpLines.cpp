/*
 * Checks how help-line layouts are saved as a sectioned text file and read back, including files
 * that are damaged, cut short or absent. The fixture gives a test its own temporary directory and
 * helpers for raw bytes, so what is expected can be stated byte by byte. A typical test puts text
 * on disk, loads it into a THelpLineLibrary and compares the layouts or the ToLines form. The
 * start-up test works on the process-wide HelpLineLibrary instead, which the fixture clears after
 * a test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "layout/u_HelpLines.h"

namespace {
namespace test_HelpLines {

namespace fs = std::filesystem;

namespace {

struct HelpLinesTest : ::testing::Test {
    fs::path dir;
    void SetUp() override
    {
        // Seed and test name go into the directory name, so two tests of this fixture do not meet
        // in one directory, even in parallel processes.
        dir = fs::temp_directory_path() /
              ("helplines_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Leftovers of an aborted run must go first: the start-up test, for one, relies on finding
        // no helplines.ini.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override
    {
        // The global library outlives the test object, so without this a later test in the same
        // process would start with loaded layouts.
        HelpLineLibrary.reset();
        fs::remove_all(dir);
    }
    std::string path(const char* name = "helplines.ini") const { return (dir / name).string(); }
    void write(const std::string& bytes, const char* name = "helplines.ini") const
    {
        // Binary mode keeps CR LF as given on any platform. The temporary stream is closed at the
        // end of the statement, so a following load sees all the bytes, and a second call replaces
        // the earlier content.
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    std::string read(const char* name = "helplines.ini") const
    {
        std::ifstream in(path(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

// Lines joined with CR LF, as the file holds them.
std::string crlf(std::initializer_list<const char*> lines)
{
    std::string s;
    for (const char* l : lines)
        s += std::string(l) + "\r\n";
    return s;
}

// Builds an entry the caller owns. Type 0 is saved as p and 1 as n, alignment 0 as h and 1 as v;
// colours are in blue-green-red order, so 0x0000FF is clRed.
std::unique_ptr<THelpLine> line(int type, int alignment, int pos, std::int32_t colour)
{
    auto l = std::make_unique<THelpLine>();
    l->type = type;
    l->alignment = alignment;
    l->pos = pos;
    l->color = colour;
    return l;
}

} // namespace

TEST_F(HelpLinesTest, WritesTheFileExactlyAndReadsItBack)
{
    THelpLineLibrary lib(path());
    auto a = std::make_unique<THelpLineLayout>("Ränder");   // written in Windows-1252
    // This colour has a name and is saved as clSilver, while 0x123456 below has none and is saved
    // as $ with eight hex digits.
    a->Add(line(0, 0, 236, 0xC0C0C0));
    a->Add(line(1, 1, -40, 0x123456));
    lib.Add(std::move(a));
    auto b = std::make_unique<THelpLineLayout>("Quer");
    // The first layout left these fields alone and shows their defaults in the file: FALSE, 2,
    // 1000 and 1400. Here all four differ from them.
    b->orientation = true;
    b->layoutidx = 0;
    b->width = 4960;
    b->height = 7016;
    b->Add(line(0, 1, 2480, 0x0000FF));
    lib.Add(std::move(b));
    lib.SaveToFile();
    EXPECT_EQ(read(), crlf({"<!helpline version=1!>", "{helpline-layout=R\xE4nder}", "  orientation=FALSE",
                            "  layoutidx=2", "  width=1000", "  height=1400", "  <line>", "    type=p",
                            "    alignment=h", "    pos=236", "    color=clSilver", "  <>", "  <line>",
                            "    type=n", "    alignment=v", "    pos=-40", "    color=$00123456", "  <>", "{}",
                            "{helpline-layout=Quer}", "  orientation=TRUE", "  layoutidx=0", "  width=4960",
                            "  height=7016", "  <line>", "    type=p", "    alignment=v", "    pos=2480",
                            "    color=clRed", "  <>", "{}"}));

    THelpLineLibrary back;
    // Set beforehand, so the check after loading proves that LoadFromFile clears the flag and does
    // not merely leave a fresh one.
    back.Modified = true;
    back.LoadFromFile(path());
    EXPECT_FALSE(back.Modified);
    EXPECT_EQ(back.FileName, path());
    EXPECT_EQ(back.ToLines(), lib.ToLines());
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back[0]->name, "Ränder");
    EXPECT_EQ(back[0]->Items(1)->pos, -40);
    EXPECT_EQ(back[0]->Items(1)->color, 0x123456);
    EXPECT_TRUE(back[1]->orientation);

    auto copy = THelpLineLibrary::CreateCopy(back);
    EXPECT_EQ(copy->ToLines(), lib.ToLines());
    EXPECT_EQ(copy->FileName, path());
    EXPECT_FALSE(copy->Modified);
}

TEST_F(HelpLinesTest, EmptyLibraryIsTheMarkerAlone)
{
    THelpLineLibrary lib(path());
    lib.SaveToFile();
    // Even without layouts the marker line is written, and it alone is enough for IsHelpLineFile
    // to accept the file.
    EXPECT_EQ(read(), "<!helpline version=1!>\r\n");
    THelpLineLibrary back;
    back.LoadFromFile(path());
    EXPECT_EQ(back.Count(), 0);
    EXPECT_TRUE(IsHelpLineFile(path()));
}

TEST_F(HelpLinesTest, Describe)
{
    std::string text;
    line(0, 0, 120, 0)->Describe(text);
    EXPECT_EQ(text, "line page/horz  120 ");
    line(1, 1, -5, 0)->Describe(text);
    EXPECT_EQ(text, "line note/vert  -5 ");
    // Values beyond 0 and 1 fall on the side of 1: type 7 gives note and alignment 3 gives vert.
    line(7, 3, 0, 0)->Describe(text);
    EXPECT_EQ(text, "line note/vert  0 ");
}

TEST_F(HelpLinesTest, ReadingEdgeCases)
{
    write(crlf({"xx <!helpline version=7!> yy",
                "{helpline-layout=a}b}",          // the closing brace goes, the inner one stays
                "",
                "  ORIENTATION=tRuE",
                "  width=",
                "  height=12.5",                   // the point is dropped
                "  layoutidx=-3x",
                "<line>",
                "    type=P",                      // not exactly "p": staff-relative
                "    alignment=H",                 // not exactly "h": vertical
                "    <line>",                      // no key: skipped
                "    pos=-12",
                "  <>",
                "  <line>",
                "    type=p alignment=h pos=5",    // type decides alone
                "  <>",
                "  <>",                            // a "<" line in a layout starts a line
                "    type=p ",                     // "p " is not "p"
                "    Color=clAqua",
                "  <>",
                "{}",
                " {helpline-layout=skipped}",      // leading blank: no layout start
                "{helpline-layout=open",           // no closing brace at all
                "  orientation=yes",
                "  <line>",
                "    pos=7",
                "  <>"}));                          // no closing "{}": read to the end
    THelpLineLibrary lib;
    lib.LoadFromFile(path());
    ASSERT_EQ(lib.Count(), 2);
    const THelpLineLayout& a = *lib[0];
    EXPECT_EQ(a.name, "a}b");
    EXPECT_TRUE(a.orientation);
    EXPECT_EQ(a.width, 0);
    EXPECT_EQ(a.height, 125);
    // The x is dropped like the point in 12.5, which leaves -3.
    EXPECT_EQ(a.layoutidx, -3);
    // The nested line tag adds no entry, whereas the stray closing tag after the second entry
    // opens the third.
    ASSERT_EQ(a.Count(), 3);
    EXPECT_EQ(a[0]->type, 1);
    EXPECT_EQ(a[0]->alignment, 1);
    EXPECT_EQ(a[0]->pos, -12);
    EXPECT_EQ(a[1]->type, 1);      // "p alignment=h pos=5" is not "p"
    EXPECT_EQ(a[1]->alignment, 0);
    EXPECT_EQ(a[1]->pos, 0);
    EXPECT_EQ(a[2]->type, 1);
    EXPECT_EQ(a[2]->color, 0xFFFF00);
    const THelpLineLayout& b = *lib[1];
    EXPECT_EQ(b.name, "open");
    EXPECT_FALSE(b.orientation);
    ASSERT_EQ(b.Count(), 1);
    EXPECT_EQ(b[0]->pos, 7);
}

TEST_F(HelpLinesTest, MissingFileOrMarkerGivesAnEmptyLibrary)
{
    THelpLineLibrary lib;
    lib.Add(std::make_unique<THelpLineLayout>("old"));
    lib.LoadFromFile(path("absent.ini"));
    EXPECT_EQ(lib.Count(), 0);
    EXPECT_EQ(lib.FileName, path("absent.ini"));
    EXPECT_FALSE(IsHelpLineFile(path("absent.ini")));

    write(crlf({"helplines", "{helpline-layout=x}", "{}"}));
    lib.LoadFromFile(path());
    EXPECT_EQ(lib.Count(), 0);
    EXPECT_FALSE(IsHelpLineFile(path()));
    write("");
    EXPECT_FALSE(IsHelpLineFile(path()));
}

TEST_F(HelpLinesTest, BrokenValuesTakeTheirDefaultsAndReadingGoesOn)
{
    // 99999999999 is far beyond 32 bits, -2147483649 just one below the smallest value; the second
    // layout holds both limits themselves, which must still be accepted.
    write(crlf({"<!helpline version=1!>", "{helpline-layout=one}", "  width=99999999999", "  height=-2147483649",
                "  layoutidx=4294967298", "  <line>", "    pos=5", "    color=clNoSuchColour", "  <>", "  <line>",
                "    color=", "    pos=-4294967296", "  <>", "{}", "{helpline-layout=two}", "  width=2147483647",
                "  height=-2147483648", "  <line>", "    color=$FF", "    pos=3", "  <>", "{}"}));
    THelpLineLibrary lib;
    lib.LoadFromFile(path());
    ASSERT_EQ(lib.Count(), 2);
    // A number beyond 32 bits leaves the field at its default, not 0.
    EXPECT_EQ(lib[0]->width, 1000);
    EXPECT_EQ(lib[0]->height, 1400);
    EXPECT_EQ(lib[0]->layoutidx, 2);
    EXPECT_EQ(lib[1]->width, 2147483647);
    // Written as a difference because 2147483648 does not fit an int, so its negation would have a
    // wider type.
    EXPECT_EQ(lib[1]->height, -2147483647 - 1);
    ASSERT_EQ(lib[0]->Count(), 2);
    EXPECT_EQ(lib[0]->Items(0)->pos, 5);
    EXPECT_EQ(lib[0]->Items(0)->color, 0xC0C0C0);
    // An empty colour takes the default, unlike an empty width, which reads as 0.
    EXPECT_EQ(lib[0]->Items(1)->color, 0xC0C0C0);
    EXPECT_EQ(lib[0]->Items(1)->pos, 0);
    EXPECT_EQ(lib[1]->name, "two");
    EXPECT_EQ(lib[1]->Items(0)->color, 0xFF);
    // Written again, nothing of the later layout is lost.
    lib.FileName = path("again.ini");
    // Saving goes by FileName, so the damaged source file stays untouched. The defaults are now
    // written as ordinary values, and the second load must give the same lines.
    lib.SaveToFile();
    THelpLineLibrary back;
    back.LoadFromFile(path("again.ini"));
    EXPECT_EQ(back.ToLines(), lib.ToLines());
}

TEST_F(HelpLinesTest, FuzzedValuesNeverStopReadingNorDropALayout)
{
    THelpLineLibrary lib(path());
    for (int i = 0; i < 5; ++i) {
        auto l = std::make_unique<THelpLineLayout>("layout " + std::to_string(i));
        for (int k = 0; k <= i; ++k)
            l->Add(line(k % 2, (k / 2) % 2, k * 100 - 50, 0x808080));
        lib.Add(std::move(l));
    }
    const std::vector<std::string> good = lib.ToLines();
    // Has the format's own signs and bytes above 127, but no CR or LF, since a line break would
    // change the structure that must stay whole.
    const std::string alphabet = "0123456789-+$.=xyzclSilver \t{}<>\xE4\xFF";
    for (unsigned seed = 1; seed <= 200; ++seed) {
        std::mt19937 rng(seed);
        std::vector<std::string> lines = good;
        // Damage the values behind "=" of value lines only; the structure
        // lines stay, so every layout stays complete.
        for (std::string& l : lines) {
            const std::size_t eq = l.find('=');
            // The marker and the layout headers contain an equals sign as well and are kept out by
            // the word helpline. Of the value lines about one in three is damaged.
            if (eq == std::string::npos || l.find("helpline") != std::string::npos || rng() % 3 != 0)
                continue;
            std::string v;
            const int len = static_cast<int>(rng() % 24);
            for (int k = 0; k < len; ++k)
                v += alphabet[rng() % alphabet.size()];
            l = l.substr(0, eq + 1) + v;
        }
        std::string bytes;
        for (const std::string& l : lines)
            bytes += l + "\r\n";
        write(bytes);
        THelpLineLibrary back;
        ASSERT_NO_THROW(back.LoadFromFile(path())) << seed;
        ASSERT_EQ(back.Count(), 5) << seed;
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(back[i]->name, "layout " + std::to_string(i)) << seed;
            EXPECT_EQ(back[i]->Count(), i + 1) << seed;
        }
    }
}

TEST_F(HelpLinesTest, FileCutAtEveryByteKeepsTheLayoutsBeforeTheCut)
{
    THelpLineLibrary lib(path());
    for (int i = 0; i < 3; ++i) {
        // The literal is split because e is a hex digit and would otherwise be taken into the
        // escape before it.
        auto l = std::make_unique<THelpLineLayout>("Stra\xC3\x9F" "e " + std::to_string(i));
        l->Add(line(i % 2, 1, i * 10, 0x0000FF));
        l->Add(line(1, 0, -i, 0x123456));
        lib.Add(std::move(l));
    }
    lib.SaveToFile();
    const std::string bytes = read();
    for (std::size_t n = 0; n <= bytes.size(); ++n) {
        write(bytes.substr(0, n), "cut.ini");
        THelpLineLibrary back;
        ASSERT_NO_THROW(back.LoadFromFile(path("cut.ini"))) << n;
        // Every layout whose closing line lies before the cut is there whole.
        int complete = 0;
        // The closing line is four bytes long: one that starts at byte 100 counts from n = 104 on.
        for (std::size_t at = bytes.find("{}\r\n"); at != std::string::npos && at + 4 <= n;
             at = bytes.find("{}\r\n", at + 1))
            ++complete;
        // Not equality, as a layout begun before the cut may be loaded in part.
        ASSERT_GE(back.Count(), complete) << n;
        auto linesOf = [](const THelpLineLayout& l) {
            std::vector<std::string> out;
            l.WriteToText(out);
            return out;
        };
        for (int i = 0; i < complete; ++i)
            EXPECT_EQ(linesOf(*back[i]), linesOf(*lib[i])) << n;
    }
}

TEST_F(HelpLinesTest, StartUpLoadsOrCreatesTheProcessLibrary)
{
    LoadHelpLineLibrary(path());
    ASSERT_TRUE(HelpLineLibrary);
    EXPECT_EQ(HelpLineLibrary->Count(), 0);
    EXPECT_EQ(HelpLineLibrary->FileName, path());

    write(crlf({"<!helpline version=1!>", "{helpline-layout=x}", "{}"}));
    // Must be gone after the second load, which replaces the library's content instead of adding
    // to it.
    HelpLineLibrary->Add(std::make_unique<THelpLineLayout>("stale"));
    LoadHelpLineLibrary(path());
    ASSERT_EQ(HelpLineLibrary->Count(), 1);
    EXPECT_EQ(HelpLineLibrary->Items(0)->name, "x");

    THelpLineLibrary unwritable(path("no/such/folder/helplines.ini"));
    EXPECT_ANY_THROW(unwritable.SaveToFile());
    EXPECT_EQ(unwritable.Count(), 0);
}

} // namespace test_HelpLines
} // namespace
