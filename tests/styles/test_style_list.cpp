// The style list: groups of style files, deep copies, user styles and the
// writer of "Styles.ini".
#include <filesystem>

#include <gtest/gtest.h>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/u_global.h"
#include "styles/u_styles.h"
#include "tests/styles/style_test_util.h"
#include "tests/support/temp_folder.h"

namespace {
namespace test_style_list {

namespace {

// Appends a group that has a file list, even when files is empty, and uses the name as the group's
// path too. The list owns the group; the returned pointer is borrowed and serves to look at or
// fill the group afterwards.
TStyleDir* addDir(TStyleList& l, const std::string& name, std::vector<std::pair<std::string, std::string>> files)
{
    TStyleDir* d = l.Add(std::make_unique<TStyleDir>(name, false, name));
    for (auto& [n, p] : files)
        d->Files->Add(std::make_unique<TStyleFile>(n, p));
    return d;
}

// Flattens a group to one string so that a single comparison covers names, paths and order. An
// absent list prints "(none)", while a list without entries prints nothing after the colon, as in
// "user:", so the two states cannot be mixed up.
std::string names(const TStyleDir& d)
{
    std::string s = d.Name + ":";
    if (d.Files)
        for (const auto& f : *d.Files)
            s += f->Name + "=" + f->Path + ";";
    else
        s += "(none)";
    return s;
}

// Goes through the raw bytes, so line ends and the encoding of each letter are compared exactly as
// they lie on disk.
std::string fileText(const std::string& path)
{
    const auto b = readBytes(path);
    return std::string(b.begin(), b.end());
}

} // namespace

TEST(StyleList, DirectoriesAndDeepCopies)
{
    TStyleList list;
    addDir(list, "Standard Styles", {{"Bossa &Nova", "styles/Standard/bossa.sty"}, {"Walzer", "styles/Standard/w.sty"}});
    // A group made with NoFileList set has a null Files pointer rather than an empty list, so code
    // that walks the groups has to test Files first.
    list.Add(std::make_unique<TStyleDir>("Favourite", true, "/home/u/fav.sty"));
    EXPECT_EQ(list[1]->Files, nullptr);
    EXPECT_TRUE(list[1]->NoFileList);
    EXPECT_TRUE(addDir(list, "Empty", {})->Files->Empty());

    TStyleListCopy copy(list);
    ASSERT_EQ(copy.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(names(*copy[i]), names(*list[i]));
        EXPECT_EQ(copy[i]->Path, list[i]->Path);
        EXPECT_EQ(copy[i]->NoFileList, list[i]->NoFileList);
        // Equal contents are not enough: the copy must hold group objects of its own, which the
        // differing addresses show.
        EXPECT_NE(copy[i], list[i]);
    }
    EXPECT_EQ(copy[1]->Files, nullptr); // an absent list stays absent
    // Renaming, deleting and adding are each done on the copy. Were a list or a style file shared,
    // one of these changes would show up in the source group checked below.
    copy[0]->Files->First()->Name = "Samba";
    copy[0]->Files->DeleteAndFree(1);
    copy[2]->Files->Add(std::make_unique<TStyleFile>("x", "y"));
    EXPECT_EQ(names(*list[0]), "Standard Styles:Bossa &Nova=styles/Standard/bossa.sty;Walzer=styles/Standard/w.sty;");
    EXPECT_TRUE(list[2]->Files->Empty());
}

TEST(StyleList, AddUserStyle)
{
    AddUserStyle(nullptr, "a", "b"); // no list: nothing to do

    TStyleList list;
    addDir(list, "Standard Styles", {{"Bossa", "s/bossa.sty"}});
    // The group is matched with regard to case: "user" is passed over, and a new group "User" is
    // appended at index 2.
    addDir(list, "user", {});
    AddUserStyle(&list, "Bossa2", "/u/Bossa2.sty");
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list[2]->Name, "User");
    EXPECT_EQ(list[2]->Path, "User");
    EXPECT_FALSE(list[2]->NoFileList);
    EXPECT_EQ(names(*list[1]), "user:");
    EXPECT_EQ(names(*list[2]), "User:Bossa2=/u/Bossa2.sty;");

    // The first "User" group takes later styles, wherever it stands.
    list.Move(2, 0);
    // After the move the order is User, Standard Styles, user, so this second "User" lands at
    // index 3 and has to stay empty.
    addDir(list, "User", {});
    AddUserStyle(&list, "Rumba", "/u/Rumba.sty");
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(names(*list[0]), "User:Bossa2=/u/Bossa2.sty;Rumba=/u/Rumba.sty;");
    EXPECT_EQ(names(*list[3]), "User:");
}

// The three groups cover the special cases of the writer: a path with backslashes and a name with
// a non-ASCII letter, a group without a file list, and a style name that itself contains "=".
struct StyleListFile : ::testing::Test {
    TempFolder tmp;
    std::string ini() const { return tmp.file("Styles.ini"); }
    TStyleList list;
    void SetUp() override
    {
        addDir(list, "Standard Styles", {{"Bossa &Nova", "styles\\Standard\\bossa.sty"}, {"K\xC3\xA4rntner", "k.sty"}});
        list.Add(std::make_unique<TStyleDir>("Favourite", true, "/home/u/fav.sty"));
        addDir(list, "Pack 1", {{"a=b", "c"}});
    }
};

TEST_F(StyleListFile, WritesEveryGroupInListOrder)
{
    // The file has to exist beforehand, since saving does not create it. Its old group must be
    // gone afterwards, because the whole file is replaced and nothing is merged.
    writeText(ini(), "[Old]\r\nx=y\r\n\r\n");
    AddUserStyle(&list, "Bossa2", tmp.file("Bossa2.sty"));
    SaveStyleDirectory(&list, tmp.dir());
    // Names are UTF-8 in memory but a single byte per letter here: C3 A4 becomes E4. The group
    // without a file list leaves just its heading and the blank line; its own path is not written.
    EXPECT_EQ(fileText(ini()), "[Standard Styles]\r\n"
                               "Bossa &Nova=styles\\Standard\\bossa.sty\r\n"
                               "K\xE4rntner=k.sty\r\n"
                               "\r\n"
                               "[Favourite]\r\n"
                               "\r\n"
                               "[Pack 1]\r\n"
                               "a=b=c\r\n"
                               "\r\n"
                               "[User]\r\n"
                               "Bossa2=" + tmp.file("Bossa2.sty") + "\r\n"
                               "\r\n");

    // The data folder of the program is the default.
    const std::string saved = UserDataFolder;
    // UserDataFolder is global, so its value is put back straight after the save for the tests
    // that follow.
    UserDataFolder = tmp.dir();
    TStyleList one;
    addDir(one, "User", {{"x", "y"}});
    SaveStyleDirectory(&one);
    UserDataFolder = saved;
    EXPECT_EQ(fileText(ini()), "[User]\r\nx=y\r\n\r\n");
}

TEST_F(StyleListFile, NamesAndPathsWindows1252CannotHoldAreKept)
{
    writeText(ini(), "[Old]\r\n");
    TStyleList names;
    // The literals are split before "d" because a hex escape takes in every hex digit that
    // follows; unsplit, B3 and the "d" would be read as one number.
    addDir(names, "\xC5\x81\xC3\xB3" "d\xC5\xBA", {{"\xD0\x96\xD1\x83\xD0\xBA", "/home/\xC5\x82ukasz/\xE6\x97\xA5.sty"}});
    SaveStyleDirectory(&names, tmp.dir());
    TTextLines back;
    // The lines are read back through the text loader, so the test fixes the text that comes back
    // and leaves open how it is encoded on disk.
    ASSERT_TRUE(LoadTextLines(ini(), back));
    ASSERT_GE(back.size(), 2u);
    EXPECT_EQ(back[0], "[\xC5\x81\xC3\xB3" "d\xC5\xBA]");
    EXPECT_EQ(back[1], "\xD0\x96\xD1\x83\xD0\xBA=/home/\xC5\x82ukasz/\xE6\x97\xA5.sty");
}

TEST_F(StyleListFile, AMissingFileIsNotCreated)
{
    SaveStyleDirectory(&list, tmp.dir());
    EXPECT_FALSE(std::filesystem::exists(ini()));
    writeText(ini(), "[Old]\r\n");
    // A null list must leave the existing file alone, not empty it.
    SaveStyleDirectory(nullptr, tmp.dir());
    EXPECT_EQ(fileText(ini()), "[Old]\r\n");
}

TEST_F(StyleListFile, AFailedWriteKeepsTheOldFile)
{
    writeText(ini(), "[Old]\r\nx=y\r\n\r\n");
    // The 50 lines alone take 1980 bytes (10 of 38 and 40 of 40), far beyond the limit of 64, so
    // the write is bound to fail.
    for (int i = 0; i < 50; ++i)
        AddUserStyle(&list, "Style " + std::to_string(i), "/home/user/styles/style" + std::to_string(i) + ".sty");
    {
        FileSizeLimit limit(64);
        try {
            SaveStyleDirectory(&list, tmp.dir());
            ADD_FAILURE() << "no error";
        } catch (const EWriteError& e) {
            EXPECT_NE(std::string(e.what()).find(ini()), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(fileText(ini()), "[Old]\r\nx=y\r\n\r\n");
    int files = 0;
    // The old file must be the one regular file in the folder; a second would be a leftover of the
    // broken save.
    for (const auto& e : std::filesystem::directory_iterator(tmp.path()))
        files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1);
    EXPECT_EQ(list.Last()->Files->Count(), 50); // the list in memory stays as it was
}


// A style name read from a file is one file name inside the user folder,
// never a path out of it.
TEST(StyleList, AUserStyleNameStaysInsideTheUserFolder)
{
    struct Case {
        const char* name;
        const char* component;
    };
    // Separators, the colon and the line break turn into "_", and leading dots and blanks go:
    // "../../evil.stl" becomes ".._.._evil.stl" and then "_.._evil.stl". When nothing is left, as
    // for "..", the name is "Style".
    for (const Case c : {Case{"Bossa2.stl", "Bossa2.stl"}, Case{"../../evil.stl", "_.._evil.stl"},
                         Case{"/etc/passwd", "_etc_passwd"}, Case{"C:\\x\\y.stl", "C__x_y.stl"},
                         Case{"..", "Style"}, Case{"", "Style"}, Case{" .hidden", "hidden"},
                         Case{"a\nb", "a_b"}, Case{"Walzer \xc3\xa4", "Walzer \xc3\xa4"}}) {
        const std::string component = UserStyleFileComponent(c.name);
        EXPECT_EQ(component, c.component) << c.name;
        const std::filesystem::path p = UserStylePath("/data/Styles/User", c.name);
        EXPECT_EQ(p.parent_path(), std::filesystem::path("/data/Styles/User")) << c.name;
        // The check before this one is not sufficient, since "/data/Styles/User/.." also has the
        // user folder as its parent. Normalising resolves the dots first, so such a path would
        // show up here.
        EXPECT_EQ(p.lexically_normal().parent_path(), std::filesystem::path("/data/Styles/User")) << c.name;
    }
}

// The favourite manager shows a song's file name without its extension.
TEST(StyleList, AFavouriteShowsItsFileNameWithoutTheExtensionOnly)
{
    EXPECT_EQ(FavouriteDisplayName("/home/a/My.Song.mid"), "My.Song");
    EXPECT_EQ(FavouriteDisplayName("/home/a/Lied.tsn"), "Lied");
    EXPECT_EQ(FavouriteDisplayName("Plain"), "Plain");
}

// "Styles.ini" read back: groups in order, names up to the first "=",
// relative paths below the data folder; no file gives no list.
TEST_F(StyleListFile, ReadsGroupsAndStylesBack)
{
    // "R&B=a=b.sty" splits at its first "=" into the name "R&B" and the path "a=b.sty". The blank
    // lines must not turn into styles, as the count of two below shows.
    SaveTextLines(ini(), {"[Standard Styles]", "Bossa=styles\\Standard\\bossa.sty", "R&B=a=b.sty", "",
                          "[User]", "Mine=/abs/mine.sty", ""});
    const auto list = ReadStyleDirectory(tmp.path());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ((*list)[0]->Name, "Standard Styles");
    ASSERT_EQ((*list)[0]->Files->Count(), 2);
    // The backslashes of the file become separators of the platform and the data folder goes in
    // front; an absolute path such as "/abs/mine.sty" is taken unchanged.
    EXPECT_EQ((*(*list)[0]->Files)[0]->Path, (std::filesystem::path(tmp.path()) / "styles/Standard/bossa.sty").string());
    EXPECT_EQ((*(*list)[0]->Files)[1]->Name, "R&B");
    EXPECT_EQ((*(*list)[1]->Files)[0]->Path, "/abs/mine.sty");
    std::filesystem::remove(ini());
    EXPECT_EQ(ReadStyleDirectory(tmp.path()), nullptr);
}

} // namespace test_style_list
} // namespace
