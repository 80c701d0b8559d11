// Path pieces, wildcard matching, the recursive file search and the file
// operations of the open dialog.

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include <gtest/gtest.h>

#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/zor_Strings.h"
#include "tests/support/temp_folder.h"

namespace {
namespace test_zor_tool_files {

namespace fs = std::filesystem;

// Checks the file helpers by their results: the string functions run on literals, while the drive
// state, the search and the shell operations work on real files in a fresh TempFolder per test.
// The tests that delete into the trash first point XDG_DATA_HOME into that folder, so the trash
// can be read back there, and unset the variable at their end. The matcher is tested alone before
// the search that takes such masks, because the two treat upper and lower case differently.
TEST(FileOps, PathPieces)
{
    EXPECT_EQ(RemoveExtension("/a/song.tsn"), "/a/song");
    // The only dot stands before the last slash, so it belongs to the folder name and the path
    // stays whole.
    EXPECT_EQ(RemoveExtension("/a.b/song"), "/a.b/song");
    EXPECT_EQ(RemoveExtension("x.tar.gz"), "x.tar");
    EXPECT_EQ(NameAfterLastBackslash("/a/b.txt"), "b.txt");
    EXPECT_EQ(NameAfterLastBackslash("b.txt"), "b.txt");
    std::string p = "/c/a/b.txt";
    // The string is changed in place: the name is returned and p keeps the folder without its
    // closing slash.
    EXPECT_EQ(SplitFolderAndName(p), "b.txt");
    EXPECT_EQ(p, "/c/a");
    std::string bare = "b.txt";
    EXPECT_EQ(SplitFolderAndName(bare), "b.txt");
    // Without a slash nothing is cut off, so the argument still holds the file name afterwards and
    // not an empty folder.
    EXPECT_EQ(bare, "b.txt");
    // The inserted text contains the search text. It must not be searched again, or the
    // replacement would never end.
    EXPECT_EQ(ReplaceAll("a-b-c", "-", "--"), "a--b--c");
    // An empty search text would match at every position; the input comes back unchanged instead.
    EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
}

TEST(FileOps, DriveStateOfRealFolders)
{
    TempFolder tmp;
    fs::create_directories(tmp.path() / "empty");
    fs::create_directories(tmp.path() / "full");
    writeText(tmp.file("full/a.tsn"), "x");
    // The states are 0 for a readable folder, 1 for one that exists but can't be read, and 2 when
    // there is no folder of that name.
    EXPECT_EQ(DriveStateOfFolder(tmp.file("full")), 0);
    EXPECT_EQ(DriveStateOfFolder(tmp.file("empty")), 0) << "an empty drive is ready";
    EXPECT_EQ(DriveStateOfFolder(tmp.file("none")), 2);
    EXPECT_EQ(DriveStateOfFolder(tmp.file("full/a.tsn")), 2) << "a file is no drive";
    // Root may read a folder whatever its permission bits say, so state 1 can't be produced when
    // the tests run as root.
    if (::geteuid() != 0) {
        // There but not readable: not ready.
        fs::permissions(tmp.path() / "empty", fs::perms::none);
        EXPECT_EQ(DriveStateOfFolder(tmp.file("empty")), 1);
        // Gives the access back, so that whatever walks the folder afterwards can list it again.
        fs::permissions(tmp.path() / "empty", fs::perms::owner_all);
    }
    // The letter C stands for the root folder in either case, while Q has no folder behind it.
    EXPECT_EQ(DriveState('C'), 0) << "the root file system";
    EXPECT_EQ(DriveState('c'), 0);
    EXPECT_EQ(DriveState('Q'), 2);
}

TEST(FileOps, WildcardMatch)
{
    struct Case {
        const char* text;
        const char* mask;
        bool match;
    };
    // The mask has to cover the whole text and is case-sensitive here. "abcbc" against "*bc" needs
    // a second try: the star first takes "a", which leaves "bc" over after the match, and only
    // succeeds once it has grown to "abc".
    const Case cases[] = {
        {"song.tsn", "*.tsn", true}, {"song.tsn", "*.TSN", false}, {"", "", true},
        {"", "*", true},             {"", "?", false},             {"axxbyyc", "a*b*c", true},
        {"abc", "a?c", true},        {"ac", "a?c", false},         {"abcbc", "*bc", true},
        {"abcd", "*bc", false},      {"x.mid", "*.m?d", true},     {"song.tsnv", "*.tsn", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WildcardMatch(c.text, c.mask), c.match) << c.text << " / " << c.mask;
}

TEST(FileOps, CollectFiles)
{
    TempFolder tmp;
    fs::create_directories(tmp.path() / "sub" / "deep");
    // A folder whose name fits the mask, to tell a search for files from one that lists folders
    // too.
    fs::create_directories(tmp.path() / "other.TSN");
    for (const char* f : {"a.tsn", "B.TSN", "c.mid", "sub/d.tsn", "sub/deep/e.tsn", "sub/f.txt"})
        writeText(tmp.file(f), "x");
    // The link leads back to the root, so a search that followed it would go through
    // sub/loop/sub/loop and so on.
    fs::create_directory_symlink(tmp.path(), tmp.path() / "sub" / "loop");
    const std::string root = tmp.path().string(); // without the trailing "/"

    std::vector<TFoundFile> found;
    // The three switches are: go into subfolders, list folders too, and list folders even if the
    // mask doesn't fit. Matching ignores case here, unlike WildcardMatch. "B.TSN" comes before
    // "a.tsn" because capitals sort first in byte order.
    CollectFiles(found, root, "*.TSN", true, false, false);
    const std::vector<TFoundFile> files = {{root + "/B.TSN", 0},
                                           {root + "/a.tsn", 0},
                                           {root + "/sub/d.tsn", 0},
                                           {root + "/sub/deep/e.tsn", 0}};
    EXPECT_EQ(found, files) << "only files, and no endless walk through the link";

    found.clear();
    // The root may end in a slash without the results getting a double one. The second field of a
    // result is 1 for a folder and 0 for a file.
    CollectFiles(found, root + "/", "*.tsn", false, true, false);
    EXPECT_EQ(found, (std::vector<TFoundFile>{{root + "/B.TSN", 0}, {root + "/a.tsn", 0}, {root + "/other.TSN", 1}}));

    found.clear();
    // With the last switch on, "other.TSN" and "sub" are listed although neither fits "*.mid"; the
    // files still have to fit.
    CollectFiles(found, root, "*.mid", false, true, true);
    EXPECT_EQ(found, (std::vector<TFoundFile>{{root + "/c.mid", 0}, {root + "/other.TSN", 1}, {root + "/sub", 1}}));
}

TEST(FileOps, ShellFileOperations)
{
    TempFolder tmp;
    ::setenv("XDG_DATA_HOME", tmp.file("data").c_str(), 1);
    fs::create_directories(tmp.path() / "to");
    writeText(tmp.file("a.tsn"), "a");
    writeText(tmp.file("b.tsn"), "b");

    // The target is an existing folder, so the copy keeps its name inside it. The source stays,
    // and the rename below needs it.
    EXPECT_EQ(ShellFileOperation(FO_COPY, {tmp.file("a.tsn")}, tmp.file("to"), 0), 0);
    EXPECT_TRUE(fs::exists(tmp.path() / "to" / "a.tsn"));
    EXPECT_EQ(ShellFileOperation(FO_RENAME, {tmp.file("a.tsn")}, tmp.file("c.tsn"), 0), 0);
    EXPECT_TRUE(fs::exists(tmp.path() / "c.tsn"));
    EXPECT_EQ(ShellFileOperation(FO_MOVE, {tmp.file("c.tsn")}, tmp.file("to"), 0), 0);
    EXPECT_TRUE(fs::exists(tmp.path() / "to" / "c.tsn"));

    // FOF_ALLOWUNDO turns the deletion into a move to the trash; the target is left empty.
    EXPECT_EQ(ShellFileOperation(FO_DELETE, {tmp.file("b.tsn")}, "", FOF_ALLOWUNDO), 0);
    EXPECT_FALSE(fs::exists(tmp.path() / "b.tsn"));
    EXPECT_TRUE(fs::exists(tmp.path() / "data/Trash/files/b.tsn")) << "deleted into the trash";
    EXPECT_TRUE(fs::exists(tmp.path() / "data/Trash/info/b.tsn.trashinfo"));
    // Without the flag the folder goes for good, together with the two files it holds by now.
    EXPECT_EQ(ShellFileOperation(FO_DELETE, {tmp.file("to")}, "", 0), 0);
    EXPECT_FALSE(fs::exists(tmp.path() / "to"));

    EXPECT_NE(ShellFileOperation(FO_RENAME, {tmp.file("none")}, tmp.file("x"), 0), 0);
    EXPECT_NE(ShellFileOperation(FO_DELETE, {tmp.file("none")}, "", FOF_ALLOWUNDO), 0);
    EXPECT_EQ(ShellFileOperation(FO_DELETE, {tmp.file("none")}, "", 0), ENOENT) << "nothing deleted is no success";
    ::unsetenv("XDG_DATA_HOME");
}

TEST(FileOps, TrashEntriesRestoreAnyName)
{
    TempFolder tmp;
    ::setenv("XDG_DATA_HOME", tmp.file("data").c_str(), 1);
    const std::string folder = tmp.dir() + "Meine Lieder";
    fs::create_directories(folder);
    const std::string name = "Gr\xC3\xBC\xC3\x9F Gott & 100%.tsn";
    // Two files of the same name deleted one after the other.
    for (int round = 0; round < 2; ++round) {
        // The content is the number of the round, which later shows which of the two files got
        // which name in the trash.
        writeText(folder + "/" + name, std::to_string(round));
        EXPECT_EQ(ShellFileOperation(FO_DELETE, {folder + "/" + name}, "", FOF_ALLOWUNDO), 0);
    }
    const std::string encoded = PercentEncodePath(folder + "/" + name);
    // Encoding works byte by byte, so one umlaut gives two escapes, and the percent sign itself
    // becomes %25. Slashes stay. Only the tail is compared, as the temp folder's own path differs
    // from run to run.
    EXPECT_NE(encoded.find("/Meine%20Lieder/Gr%C3%BC%C3%9F%20Gott%20%26%20100%25.tsn"), std::string::npos);
    // The second file gets ".2" after its whole name, extension included. Both info files name the
    // same original path.
    for (const std::string& entry : {name, name + ".2"}) {
        std::ifstream info(tmp.file("data/Trash/info/" + entry + ".trashinfo"));
        std::string header, pathLine, dateLine;
        std::getline(info, header);
        std::getline(info, pathLine);
        std::getline(info, dateLine);
        EXPECT_EQ(header, "[Trash Info]");
        EXPECT_EQ(pathLine, "Path=" + encoded);
        // Searching backwards from position 0 can only match at the start, so this tests for a
        // prefix.
        EXPECT_EQ(dateLine.rfind("DeletionDate=", 0), 0u);
        // The time of deletion isn't known in advance, so only the length is compared: 13
        // characters for the key and 19 for the time, 32 in all.
        EXPECT_EQ(dateLine.size(), std::string("DeletionDate=2026-12-16T23:59:59").size());
    }
    std::ifstream first(tmp.file("data/Trash/files/" + name)), second(tmp.file("data/Trash/files/" + name + ".2"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(first), {}), "0");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(second), {}), "1");
    ::unsetenv("XDG_DATA_HOME");
}

} // namespace test_zor_tool_files
} // namespace
