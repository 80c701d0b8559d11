// The floor check of the includes: it passes on the project itself and fails,
// naming file, line and floors, on a planted upward include, an unlisted
// folder of sources and a circle between folders of one floor.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/support/temp_folder.h"

namespace {
namespace test_check_floors {

namespace {

const std::string SourceRoot = TESSIL_SOURCE_DIR;

// ExitCode stays -1 when the script could not be started or did not end by itself, so such a run
// can pass for neither 0 (passed) nor 1 (faults found).
struct CheckRun {
    int ExitCode = -1;
    std::string Output;
};

CheckRun runCheck(const std::string& root, const std::string& table)
{
    // The single quotes keep paths with blanks in one piece. 2>&1 joins the error stream to the
    // output, so a test finds a message whichever stream the script used.
    const std::string command = "python3 '" + SourceRoot + "/scripts/check_floors' --root '" + root + "' --table '" +
                                table + "' 2>&1";
    CheckRun run;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[512];
        // fgets hands over at most 511 characters at a time; appending the pieces joins longer
        // lines again.
        while (std::fgets(buf, sizeof buf, p))
            run.Output += buf;
        // pclose gives a wait status, not the exit code. WEXITSTATUS holds only after a normal
        // exit, so an end by a signal becomes -1.
        const int status = ::pclose(p);
        run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return run;
}

// A small tree of three floors: base/ at the bottom, mid/ and side/ on the
// second, top/ above; every include points down.
class FloorTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each line of the table is a floor number and the folders on it. "free" names folders
        // that stand outside the floors, so tests/ may include anything.
        writeText(tmp.file("floors.txt"), "# test table\n1 base\n2 mid side\n3 top\nfree tests\n");
        put("base/a.h", "#pragma once\n#include <vector>\n");
        put("base/a.cpp", "#include \"base/a.h\"\n");
        put("mid/m.h", "#pragma once\n#include \"base/a.h\"\n");
        // "m_local.h" has no folder and is found beside the file that includes it, in mid/.
        put("mid/m.cpp", "#include \"mid/m.h\"\n#include \"m_local.h\"\n");
        put("mid/m_local.h", "#pragma once\n");
        // side/ and mid/ share floor 2. An include between them is allowed as long as none leads
        // back, and the circle tests below add just that way back.
        put("side/s.h", "#pragma once\n#include \"mid/m.h\"\n");
        put("top/t.cpp", "#include \"side/s.h\"\n#include \"base/a.h\"\n");
        put("tests/base/test_a.cpp", "#include \"top/t.cpp\"\n");
    }
    // Writes the whole file anew and makes its folders when needed, so a test plants a fault by
    // putting one file of the tree again.
    void put(const std::string& rel, const std::string& text)
    {
        const std::filesystem::path p = tmp.path() / rel;
        std::filesystem::create_directories(p.parent_path());
        writeText(p.string(), text);
    }
    CheckRun check() { return runCheck(tmp.path().string(), tmp.file("floors.txt")); }

    TempFolder tmp;
};

} // namespace

TEST(CheckFloors, PassesOnTheProject)
{
    const CheckRun run = runCheck(SourceRoot, SourceRoot + "/scripts/floors.txt");
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    EXPECT_NE(run.Output.find("every include points down"), std::string::npos) << run.Output;
}

TEST_F(FloorTree, PassesWhenEveryIncludePointsDownAndTestsIncludeAnything)
{
    const CheckRun run = check();
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
}

TEST_F(FloorTree, UpwardIncludeNamesFileLineAndBothFloors)
{
    put("base/a.cpp", "#include \"base/a.h\"\n\n#include \"top/t.cpp\"\n");
    const CheckRun run = check();
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_NE(run.Output.find("base/a.cpp:3: includes \"top/t.cpp\" upward: base/ is on floor 1, top/ on floor 3"),
              std::string::npos)
        << run.Output;
}

TEST_F(FloorTree, UpwardIncludeByRelativePathIsFound)
{
    // The path counts from mid/ and leads to top/t.cpp, from floor 2 to floor 3. The message
    // quotes it as written, not resolved.
    put("mid/m.cpp", "#include \"../top/t.cpp\"\n");
    const CheckRun run = check();
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_NE(run.Output.find("mid/m.cpp:1: includes \"../top/t.cpp\" upward"), std::string::npos) << run.Output;
}

TEST_F(FloorTree, EveryFormOfUpwardIncludeIsFound)
{
    struct Case {
        const char* file;
        const char* text;
        const char* message;
    } cases[] = {
        {"base/b.cpp", "#include <top/t.cpp>\n", "base/b.cpp:1: includes \"top/t.cpp\" upward"},
        {"base/b.inl", "#include \"top/t.cpp\"\n", "base/b.inl:1: includes \"top/t.cpp\" upward"},
        {"base/b.h", "  #  include \"mid/../top/t.cpp\"\n", "base/b.h:1: includes \"mid/../top/t.cpp\" upward"},
        {"mid/b.cpp", "#include \"top/gone.h\"\n", "mid/b.cpp:1: includes \"top/gone.h\", which names no file"},
    };
    for (const Case& c : cases) {
        put(c.file, c.text);
        const CheckRun run = check();
        EXPECT_EQ(run.ExitCode, 1) << c.file;
        EXPECT_NE(run.Output.find(c.message), std::string::npos) << run.Output;
        // Without the removal the next run would still fail because of this file, and its exit
        // code would prove nothing about the new case.
        std::filesystem::remove(tmp.path() / c.file);
    }
    // System headers in either form are not the project's.
    put("base/b.cpp", "#include <vector>\n#include <QtCore/QString>\n#include \"zlib.h\"\n");
    // "zlib.h" names no file of the tree and no folder of it, so it is passed over, while
    // "top/gone.h" above is reported because top/ is a folder of the project.
    EXPECT_EQ(check().ExitCode, 0);
}

TEST_F(FloorTree, ProductCodeMayNotIncludeTests)
{
    // The freedom of tests/ goes one way only: it may include the floors, but no floor may include
    // it.
    put("top/t.cpp", "#include \"tests/base/test_a.cpp\"\n");
    const CheckRun run = check();
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_NE(run.Output.find("top/t.cpp:1: includes \"tests/base/test_a.cpp\" of tests/"), std::string::npos)
        << run.Output;
}

TEST_F(FloorTree, FolderWithoutFloorFails)
{
    // The file includes nothing; being in a folder that the table does not name is enough to fail.
    put("extra/e.cpp", "int e;\n");
    const CheckRun run = check();
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_NE(run.Output.find("extra/: a folder of sources without a floor"), std::string::npos) << run.Output;
}

TEST_F(FloorTree, CircleBetweenFoldersOfOneFloorFails)
{
    // mid/m.h -> base, side/s.h -> mid/m.h; mid/m.cpp -> side/s.h closes a
    // circle of the folders only, mid/m_local.h -> side/x.h -> mid/m_local.h
    // one of files as well.
    put("mid/m_local.h", "#pragma once\n#include \"side/x.h\"\n");
    put("side/x.h", "#pragma once\n#include \"mid/m_local.h\"\n");
    const CheckRun run = check();
    EXPECT_EQ(run.ExitCode, 1);
    // One run must report both circles: the two headers that include each other, and the folders
    // they lie in.
    EXPECT_NE(run.Output.find("include circle of 2 files through mid/, side/"), std::string::npos) << run.Output;
    EXPECT_NE(run.Output.find("folders include each other in a circle: mid/, side/"), std::string::npos)
        << run.Output;
}

TEST_F(FloorTree, FolderCircleWithoutFileCircleFails)
{
    // mid/m.cpp includes side/s.h, which includes mid/m.h. No file includes m.cpp, so the files
    // form no circle, but mid/ and side/ now each need the other.
    put("mid/m.cpp", "#include \"side/s.h\"\n");
    const CheckRun run = check();
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Output.find("include circle of"), std::string::npos) << run.Output;
    EXPECT_NE(run.Output.find("folders include each other in a circle: mid/, side/"), std::string::npos)
        << run.Output;
}

} // namespace test_check_floors
} // namespace
