// The file associations through the main window's Extras item: a kind
// registered in a temporary desktop tree shows this program, a kind opened
// by another program shows that one, a known kind without a default
// application shows the prefix and no name, and an unknown kind none.
#include "main_window_fixture.h"

#include <filesystem>

#include <QLabel>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/zor_scl_2.h"
#include "shell/D_Registry.h"

namespace {
namespace test_file_associations {

namespace fs = std::filesystem;

class FileAssociations : public MainWindowTest {
protected:
    std::string data, config;
    void SetUp() override
    {
        MainWindowTest::SetUp();
        data = (home.path() / "xdg-data").string();
        config = (home.path() / "xdg-config").string();
        ::setenv("XDG_DATA_HOME", data.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        // No system folder: only what the test writes is known.
        ::setenv("XDG_DATA_DIRS", (home.path() / "none").c_str(), 1);
    }
    void TearDown() override
    {
        ::unsetenv("XDG_DATA_DIRS");
        ::unsetenv("XDG_CONFIG_HOME");
        MainWindowTest::TearDown();
    }
    static void write(const std::string& path, const std::vector<std::string>& lines)
    {
        fs::create_directories(fs::path(path).parent_path());
        SaveTextLines(path, lines);
    }
    static std::string text(QLabel* l) { return l->text().toStdString(); }
};

TEST_F(FileAssociations, TheDialogShowsEachKindAndRegistersThisProgram)
{
    // A MIDI file opened by another program; a band song whose type is
    // known without a default application.
    write(config + "/mimeapps.list", {"[Default Applications]", "audio/midi=other.desktop;", "text/plain=ed.desktop"});
    write(data + "/applications/other.desktop", {"[Desktop Entry]", "Name=Other Player", "Exec=other --play %U"});
    write(data + "/mime/packages/korvane-orv-bandsong.xml", {"<mime-info/>"});
    std::vector<std::array<std::string, 2>> before, after;
    orv->OnDialog = [&](plat::Form& f) {
        auto& d = dynamic_cast<TRegistryDlg&>(f);
        for (const auto& r : d.Rows)
            before.push_back({text(r.StatusLabel), text(r.CommandLabel)});
        d.Rows[0].Button->Click();
        for (const auto& r : d.Rows)
            after.push_back({text(r.StatusLabel), text(r.CommandLabel)});
        QTimer::singleShot(0, &f, [&f] { f.SetModalResult(plat::mrOk); });
    };
    orv->Action("DateiVerknpfung")->trigger();
    ASSERT_EQ(before.size(), 5u);
    const std::string opened = GetLangTextE(7842) + ": ", command = GetLangTextE(7843) + ": ";
    EXPECT_EQ(before[0][0], GetLangTextE(7844));
    EXPECT_EQ(before[0][1], "--");
    EXPECT_EQ(before[1][0], opened + "Other Player");
    EXPECT_EQ(before[1][1], command + "other --play %U");
    EXPECT_EQ(before[2][0], opened);
    EXPECT_EQ(before[2][1], command);
    EXPECT_EQ(before[3][0], GetLangTextE(7844));
    ASSERT_EQ(after.size(), 5u);
    EXPECT_EQ(after[0][0], opened + "Korvane");
    const std::string program = QCoreApplication::applicationFilePath().toStdString();
    EXPECT_EQ(after[0][1], command + "\"" + program + "\" %f");
    EXPECT_EQ(after[1], before[1]);
    // The other defaults stay.
    std::vector<std::string> lines;
    ASSERT_TRUE(LoadTextLines(config + "/mimeapps.list", lines));
    EXPECT_NE(std::find(lines.begin(), lines.end(), "text/plain=ed.desktop"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "application/x-korvane-tapesong=korvane.desktop;"), lines.end());
    EXPECT_TRUE(fs::exists(data + "/mime/packages/korvane-orv-tapesong.xml"));
}

TEST_F(FileAssociations, AProgramPathIsQuotedForTheDesktopEntry)
{
    RegisterFileType(FileKinds()[4], "/opt/my \"k\"/$bin/Tessil 100%");
    const TAssociation a = ReadAssociation(FileKinds()[4]);
    EXPECT_TRUE(a.Registered);
    EXPECT_EQ(a.Command, "\"/opt/my \\\"k\\\"/\\$bin/Tessil 100%%\" %f");
    EXPECT_EQ(ReadAssociation(FileKinds()[0]).Name, "");
}

} // namespace test_file_associations
} // namespace
