// Safe saves at their edges: links of every kind, the old file's owner, group
// and mode, and saves that fail (a folder that refuses new files, a write
// that fails half-way), which must leave the old file as it was, say so and
// leave no temporary file behind.

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Zor_Lib/Zor_FILE.h"
#include "tests/support/temp_folder.h"

namespace {
namespace test_safe_save {

namespace {

namespace fs = std::filesystem;

// The test's folder, open to every user (the failing saves run as another
// user).
const fs::path& openFolder(const TempFolder& tmp)
{
    fs::permissions(tmp.path(), fs::perms::all);
    return tmp.path();
}

std::string fileText(const fs::path& p)
{
    const std::vector<std::uint8_t> b = readBytes(p.string());
    return {b.begin(), b.end()};
}

void putText(const fs::path& p, const std::string& text) { writeText(p.string(), text); }

void save(const fs::path& target, const std::string& text)
{
    TSafeFileWriter sw(target.string());
    sw.Stream().WriteAll(text.data(), text.size());
    sw.Commit();
}

std::vector<std::string> namesIn(const fs::path& dir)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Exit codes of a save run in a child process.
constexpr int Saved = 0, Refused = 1, OtherError = 2, NoChild = -1;

// Runs the save in a child process as a user without root's rights (root
// passes every permission check), optionally with a file size limit that
// makes writes fail; answers Saved, Refused (EWriteError) or OtherError.
int saveInChild(const std::function<void()>& step, rlim_t fileSizeLimit = RLIM_INFINITY)
{
    const pid_t pid = ::fork();
    if (pid < 0)
        return NoChild;
    if (pid == 0) {
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(90);
        if (fileSizeLimit != RLIM_INFINITY) {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{fileSizeLimit, fileSizeLimit};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                ::_exit(91);
        }
        int code = Saved;
        try {
            step();
        } catch (const EWriteError&) {
            code = Refused;
        } catch (...) {
            code = OtherError;
        }
        ::_exit(code);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return NoChild;
    return WEXITSTATUS(status);
}

} // namespace

TEST(SafeSave, LinksAreSavedThroughAndStayLinks)
{
    TempFolder tmp;
    const fs::path dir = openFolder(tmp);
    fs::create_directories(dir / "real");
    putText(dir / "real" / "song.tsn", "old");

    struct Case {
        const char* name;
        fs::path link; // where the link points
        fs::path real; // the file the save must reach
    } cases[] = {
        {"absolute", dir / "real" / "song.tsn", dir / "real" / "song.tsn"},
        {"relative", "real/song.tsn", dir / "real" / "song.tsn"},
        {"relative upwards", "../real/song.tsn", dir / "real" / "song.tsn"},
        {"dangling absolute", dir / "real" / "new1.tsn", dir / "real" / "new1.tsn"},
        {"dangling relative", "real/new2.tsn", dir / "real" / "new2.tsn"},
    };
    fs::create_directories(dir / "links");
    for (const Case& c : cases) {
        const fs::path linkDir = c.link.string().rfind("../", 0) == 0 ? dir / "links" : dir;
        const fs::path link = linkDir / "link.tsn";
        fs::remove(link);
        fs::create_symlink(c.link, link);
        save(link, c.name);
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link))) << c.name;
        EXPECT_EQ(fs::read_symlink(link), c.link) << c.name;
        EXPECT_EQ(fileText(c.real), c.name) << c.name;
        fs::remove(link);
    }
    EXPECT_EQ(namesIn(dir / "real"), (std::vector<std::string>{"new1.tsn", "new2.tsn", "song.tsn"}));

    // A link named relative to the working folder.
    const fs::path before = fs::current_path();
    fs::current_path(dir);
    fs::create_symlink("real/song.tsn", "here.tsn");
    save("here.tsn", "from here");
    fs::current_path(before);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "here.tsn")));
    EXPECT_EQ(fileText(dir / "real" / "song.tsn"), "from here");
}

TEST(SafeSave, KeepsOwnerGroupAndMode)
{
    TempFolder tmp;
    const fs::path file = openFolder(tmp) / "lib.lbr";
    putText(file, "old");
    ::chmod(file.c_str(), 02640);
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    // Root can hand the file to another owner and group; anyone else keeps
    // their own, which the save must keep as well.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(file.c_str(), 4321, 4322), 0);
        ASSERT_EQ(::chmod(file.c_str(), 02640), 0);
        ASSERT_EQ(::stat(file.c_str(), &before), 0);
    }
    save(file, "new");
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(fileText(file), "new");
    EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_NE(after.st_ino, before.st_ino) << "the old file is replaced, not written over";
}

TEST(SafeSave, AFolderThatRefusesNewFilesLeavesTheOldFile)
{
    TempFolder tmp;
    const fs::path dir = openFolder(tmp) / "locked";
    fs::create_directories(dir);
    const fs::path file = dir / "song.tsn";
    putText(file, "old");
    fs::permissions(file, fs::perms::all); // the file itself could be written
    fs::permissions(dir, fs::perms(0555));
    EXPECT_EQ(saveInChild([&] { save(file, "new"); }), Refused);
    EXPECT_EQ(fileText(file), "old");
    EXPECT_EQ(namesIn(dir), std::vector<std::string>{"song.tsn"});
    fs::permissions(dir, fs::perms::all);
}

TEST(SafeSave, AFailedWriteLeavesTheOldFileAndNoTemporaryFile)
{
    TempFolder tmp;
    const fs::path file = openFolder(tmp) / "song.tsn";
    putText(file, "old");
    const std::string big(200000, 'x');
    // The write fails on the way (the disk is full, a quota is reached).
    EXPECT_EQ(saveInChild([&] { save(file, big); }, 5000), Refused);
    EXPECT_EQ(fileText(file), "old");
    EXPECT_EQ(namesIn(tmp.path()), std::vector<std::string>{"song.tsn"});

    // The last bytes fail only when the filer writer is closed, which keeps
    // its error to itself: the commit must still see it and refuse.
    EXPECT_EQ(saveInChild(
                  [&] {
                      TSafeFileWriter sw(file.string());
                      {
                          TWriter w(sw.Stream(), 100000);
                          w.Write(big.data(), 9000);
                      }
                      sw.Commit();
                  },
                  5000),
              Refused);
    const std::string left = fileText(file);
    EXPECT_TRUE(left == "old") << left.size() << " bytes instead of the old file";
    EXPECT_EQ(namesIn(tmp.path()), std::vector<std::string>{"song.tsn"});
}

TEST(SafeSave, NamesAsLongAsAFolderTakes)
{
    TempFolder tmp;
    // The temporary name must not grow beyond the longest name a folder
    // takes; a name cut inside a character still works.
    for (const std::string& name : {std::string(251, 'n') + ".tsn", std::string(246, 'n') + "\xC3\xA4\xC3\xA4.tsn"}) {
        const fs::path file = tmp.path() / name;
        save(file, "first");
        save(file, "second");
        EXPECT_EQ(fileText(file), "second");
        fs::remove(file);
        EXPECT_TRUE(namesIn(tmp.path()).empty());
    }
}

TEST(SafeSave, ASecondCommitIsRefused)
{
    TempFolder tmp;
    const fs::path file = tmp.path() / "song.tsn";
    TSafeFileWriter sw(file.string());
    sw.Stream().WriteAll("third", 5);
    sw.Commit();
    EXPECT_THROW(sw.Commit(), EWriteError);
    EXPECT_EQ(fileText(file), "third");
}

TEST(SafeSave, NewFilesFollowTheFileModeMask)
{
    TempFolder tmp;
    const mode_t before = ::umask(027);
    for (mode_t mask : {mode_t(027), mode_t(002), mode_t(077)}) {
        ::umask(mask);
        const fs::path file = tmp.path() / ("new" + std::to_string(mask));
        save(file, "x");
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask) << std::oct << mask;
    }
    ::umask(before);
}

TEST(DocumentFiles, WrittenAndReadTheOneWay)
{
    TempFolder tmp;
    const std::string path = tmp.file("doc.bin");
    WriteDocumentFile(
        path, 11, 4, [](TWriter& w) { w.WriteU16(4711); },
        [](TFileHeader& h, TWriter&) { h.ObjectVersions[ovi::Pattern] = 3; });
    std::uint16_t body = 0;
    std::uint8_t kind = 0, pattern = 0, applied = 0;
    ASSERT_TRUE(ReadDocumentFile(path, [&](TReader& r, const TFileHeader& h) {
        kind = h.Kind;
        pattern = h.ObjectVersions[ovi::Pattern];
        applied = r.LoadedObjectVersions[ovi::Pattern];
        body = r.ReadU16();
    }));
    EXPECT_EQ(kind, 11);
    EXPECT_EQ(pattern, 3);
    EXPECT_EQ(applied, 3);
    EXPECT_EQ(body, 4711);

    // A file of another kind is not read at all; a cut one raises.
    writeText(tmp.file("text.ini"), "MThd and more");
    bool called = false;
    EXPECT_FALSE(ReadDocumentFile(tmp.file("text.ini"), [&](TReader&, const TFileHeader&) { called = true; }));
    EXPECT_FALSE(called);
    std::vector<std::uint8_t> bytes = readBytes(path);
    bytes.resize(6);
    writeBytes(tmp.file("cut.bin"), bytes);
    EXPECT_THROW((void)ReadDocumentFile(tmp.file("cut.bin"), [&](TReader&, const TFileHeader&) { called = true; }),
                 zor::ZorError);
    EXPECT_FALSE(called);
    EXPECT_THROW((void)ReadDocumentFile(tmp.file("missing.bin"), [](TReader&, const TFileHeader&) {}),
                 zor::ZorError);
}

TEST(TextLineFiles, LinesWindows1252CannotHoldAreKeptAsUtf8)
{
    TempFolder tmp;
    const std::string path = tmp.file("data.ini");
    const std::vector<std::string> lines = {"K\xC3\xA4rntner", "/home/\xC5\x82ukasz/", "\xD0\x96\xD1\x83\xD0\xBA",
                                            "\xE6\x97\xA5", "plain"};
    SaveTextLines(path, lines);
    // Windows-1252 where it holds the line, the UTF-8 itself where not.
    EXPECT_EQ(fileText(path), "K\xE4rntner\r\n/home/\xC5\x82ukasz/\r\n\xD0\x96\xD1\x83\xD0\xBA\r\n\xE6\x97\xA5\r\nplain\r\n");
    std::vector<std::string> back;
    ASSERT_TRUE(LoadTextLines(path, back));
    EXPECT_EQ(back, lines);
    // On request the characters become '?'.
    SaveTextLines(path, lines, TUnkeptChars::Replace);
    ASSERT_TRUE(LoadTextLines(path, back));
    EXPECT_EQ(back[1], "/home/?ukasz/");
    EXPECT_EQ(back[0], "K\xC3\xA4rntner");
}

} // namespace test_safe_save
} // namespace
