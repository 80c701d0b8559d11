// The open dialog on a temporary tree: which entries are listed and in which
// order, the previews, OK by kind, the name dialog's refusals, the trash, the
// favourites, and Load from the main window.
#include "tests/shell/main_window_fixture.h"

#include <unistd.h>

#include <functional>

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QListWidget>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTest>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"
#include "editing/D_Rename.h"
#include "shell/D_Laden.h"
#include "song/u_TapeO.h"
#include "tests/support/modal_steps.h"
#include "tests/support/temp_folder.h"

namespace {
namespace test_load_dialog {

namespace {

// A Standard MIDI File header of format 1, two tracks, 96 ticks a quarter,
// with one empty track chunk.
std::vector<std::uint8_t> smfBytes()
{
    // The numbers are big-endian: header length 6, format 1, track count 2, division 96, then a
    // track chunk of length 4 holding delta 0 and the end-of-track event FF 2F 00. The header
    // names two tracks while one chunk follows, so the "nTrack:2" that PreviewsByKind expects can
    // come from the header field but not from counting chunks.
    return {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 2, 0, 96, 'M', 'T', 'r', 'k', 0, 0, 0, 4, 0, 0xFF, 0x2F, 0};
}

// The root element carries no version attribute, so the "MusicXML Version = 1" expected in
// PreviewsByKind has to come from the lines above it.
const char* const kMusicXml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<!DOCTYPE score-timewise PUBLIC \"-//Recordare//DTD MusicXML 1.0 Timewise//EN\">\n"
                              "<score-timewise>\n</score-timewise>\n";

// Gives a test its own home folder, settings and language table on a temporary tree. A test fills
// dir with files, calls prepare on a dialog, drives it with run and checks its fields, the
// settings, the disk and asked afterwards. Values that exist while the dialog is up are copied out
// by a step and compared after run has returned.
struct LoadDlgTest : ::testing::Test {
    TempFolder tmp;
    std::string dir;     // the listed folder, without trailing slash
    // Caption and text of the questions in the order they came. It grows until a test clears it,
    // also across several dialogs in one test, and is filled only by dialogs that went through
    // prepare.
    std::vector<std::pair<std::string, std::string>> asked;
    // Results for the coming questions, taken from the front. Reports the user merely acknowledges
    // go through Ask as well and use up an entry too.
    std::deque<int> answers;

    // HOME points at the temporary tree, which is why FavouritesAndTheirFolders can expect
    // tmp.path() where a favourite's folder is missing.
    void SetUp() override
    {
        ::setenv("HOME", tmp.path().c_str(), 1);
        ::setenv("XDG_DATA_HOME", (tmp.path() / ".local/share").c_str(), 1);
        MainSettings = std::make_unique<TConfigFile>(tmp.file("s.cfd"), 998);
        ProgramFolder = TESSIL_SHARE_DIR_FOR_TESTS "/";
        ReloadLanguage();
        // The trailing slash is part of the value, since tests append a name directly, as in
        // UserDataFolder + "Songs". The folder itself is not created here.
        UserDataFolder = tmp.dir() + "data/";
        dir = tmp.file("t");
        std::filesystem::create_directories(dir);
    }
    void TearDown() override
    {
        // The dialogs are locals of the test bodies, so they are already destroyed when the
        // language table and the settings they work with are released.
        LanguageTable.reset();
        MainSettings.reset();
    }
    std::string at(const std::string& name) const { return dir + "/" + name; }
    // Must run before run: it routes the dialog's questions into asked and answers, so that no
    // real message box waits for a user, and makes dir the folder to list.
    void prepare(TLoadDlg& d)
    {
        // The lambda keeps a pointer to the fixture, so a prepared dialog must not outlive the
        // test object.
        d.Ask = [this](const std::string& caption, const std::string& text, int) {
            asked.emplace_back(caption, text);
            // With no answer queued the question counts as refused, so a test that forgets an
            // answer deletes nothing by accident.
            if (answers.empty())
                return int(plat::mrNo);
            const int a = answers.front();
            answers.pop_front();
            return a;
        };
        // The start folder is given with a trailing slash, whereas ListedFolder returns the folder
        // without one; the comparisons in the tests depend on that difference.
        d.SetStartFolder(dir + "/");
    }
    // Runs the dialog modally with the steps run one after the other once it
    // is up; a dialog the steps leave open ends with -1.
    static int run(TLoadDlg& d, const std::vector<std::function<void()>>& steps)
    {
        // The value returned is the dialog's modal result. As the tests below expect it, the
        // Cancel button gives mrAbort, Escape gives mrCancel and an accepted file gives mrOk.
        return modal_steps::RunModal(d, steps);
    }
    static std::vector<std::string> names(const TLoadDlg& d)
    {
        // Names are copied, so the result stays valid after the dialog has re-read its folder or
        // closed.
        std::vector<std::string> out;
        for (int i = 0; i < d.Rows().Count(); ++i)
            out.push_back(d.Rows()[i]->Name);
        return out;
    }
    static int rowOf(const TLoadDlg& d, const std::string& name)
    {
        // The index found here is also used for ZorFileList, so Rows and the lines of the list
        // widget must stay in the same order. The comparison is exact, including case: after a
        // rename the name has to be given as it is on disk.
        for (int i = 0; i < d.Rows().Count(); ++i)
            if (d.Rows()[i]->Name == name)
                return i;
        return -1;
    }
    // Clicks the row of the name in the list, as the user does.
    static void clickRow(TLoadDlg& d, const std::string& name)
    {
        const int i = rowOf(d, name);
        // A fatal assertion returns from this helper only. The step that called it and the steps
        // after it still run, so a missing row may show up as further failures.
        ASSERT_GE(i, 0) << name;
        QListWidgetItem* item = d.ZorFileList->item(i);
        // visualItemRect is in viewport coordinates and the click goes to that point, so a row
        // outside the visible part has to be scrolled in first.
        d.ZorFileList->scrollToItem(item);
        QTest::mouseClick(d.ZorFileList->viewport(), Qt::LeftButton, {},
                          d.ZorFileList->visualItemRect(item).center());
    }
    // Types the name into the name dialog that is about to open and presses
    // Enter there; the name dialog's key release is lost with it.
    static void answerNameDialog(const QString& name)
    {
        // Has to be registered before the call that opens the name dialog, because that call comes
        // back only once the dialog has closed. The name is captured by value since the lambda
        // runs after this function has returned.
        modal_steps::WhenModal<TRenameDlg>([name](TRenameDlg& r) {
            // The field may already hold the old name; selecting it makes the typed text replace
            // it instead of being added to it.
            r.Edit->selectAll();
            QTest::keyClicks(r.Edit, name);
            // A press without a release: the press closes the dialog, and the tests that need the
            // release send it to the list themselves, where a real keyboard would deliver it.
            QTest::keyPress(r.Edit, Qt::Key_Return);
        });
    }
    // Types the name into the name dialog that is about to open and clicks
    // its OK button.
    static void answerNameDialogByMouse(const QString& name)
    {
        modal_steps::WhenModal<TRenameDlg>([name](TRenameDlg& r) {
            r.Edit->selectAll();
            QTest::keyClicks(r.Edit, name);
            // No Enter is involved on this path, so the dialog has no key release to wait for
            // afterwards.
            QTest::mouseClick(r.OkBtn, Qt::LeftButton);
        });
    }
    bool askedText(int text) const
    {
        // Compares the beginning only, because a message may go on after the table text, for
        // example with a name.
        const std::string t = GetLangTextE(text);
        return std::any_of(asked.begin(), asked.end(), [&t](const auto& a) { return a.second.starts_with(t); });
    }
};

TEST(LoadDlgRows, SortingByEveryColumn)
{
    struct Row { const char* name; int kind; std::int64_t size, date; };
    // The order of these rows matters as much as their values. Zed stands before alpha and has the
    // smaller date, yet alpha comes first in every case, so folders go by name whatever the
    // column. a.mid and d.tsnv share size 100 to show what happens to ties.
    const Row rows[] = {{"b.TSN", ShellSong, 300, 5},  {"Zed", ShellFolder, 0, 1},  {"a.mid", ShellMidiFile, 100, 9},
                        {"C.bsn", ShellBandSong, 200, 7}, {"alpha", ShellFolder, 0, 2}, {"d.tsnv", ShellSong, 100, 3}};
    struct Case { int column; bool descending; std::vector<std::string> order; };
    // Names compare without regard to case: C.bsn falls between b.TSN and d.tsnv. Descending is
    // not a reversal of the ascending list: by size it gives 300, 200, 100, 100 with a.mid still
    // before d.tsnv, as in the rows. Column 5 leaves the files in the order they were added, b, a,
    // C, d.
    const Case cases[] = {
        {1, false, {"alpha", "Zed", "a.mid", "b.TSN", "C.bsn", "d.tsnv"}},
        {1, true, {"alpha", "Zed", "d.tsnv", "C.bsn", "b.TSN", "a.mid"}},
        {2, false, {"alpha", "Zed", "a.mid", "d.tsnv", "C.bsn", "b.TSN"}},   // equal sizes keep their order
        {2, true, {"alpha", "Zed", "b.TSN", "C.bsn", "a.mid", "d.tsnv"}},
        {3, false, {"alpha", "Zed", "C.bsn", "a.mid", "b.TSN", "d.tsnv"}},
        {3, true, {"alpha", "Zed", "C.bsn", "a.mid", "b.TSN", "d.tsnv"}},    // kind order is never reversed
        {4, false, {"alpha", "Zed", "d.tsnv", "b.TSN", "C.bsn", "a.mid"}},
        {4, true, {"alpha", "Zed", "a.mid", "C.bsn", "b.TSN", "d.tsnv"}},
        {5, true, {"alpha", "Zed", "b.TSN", "a.mid", "C.bsn", "d.tsnv"}},    // directory order
    };
    for (const Case& c : cases) {
        // Built anew for each case, since the sort works in place and ties depend on the order
        // going in.
        TZorList<TMyShellItem> list;
        for (const Row& r : rows) {
            auto item = std::make_unique<TMyShellItem>();
            item->Name = r.name;
            item->Kind = r.kind;
            item->Size = r.size;
            item->Date = r.date;
            list.Add(std::move(item));
        }
        SortShellItems(list, c.column, c.descending);
        std::vector<std::string> got;
        for (int i = 0; i < list.Count(); ++i)
            got.push_back(list[i]->Name);
        EXPECT_EQ(got, c.order) << c.column << " " << c.descending;
    }
}

TEST(LoadDlgRows, TypedNamesAndSizes)
{
    // Refused are the empty name, the two dot entries and whatever contains a slash or a
    // backslash, in front, in the middle or after dots.
    for (const char* bad : {"", ".", "..", "a/b", "../x", "/abs", "a\\b"})
        EXPECT_FALSE(IsPlainEntryName(bad)) << bad;
    // Three dots are an ordinary name: only exactly "." and ".." are special. Blanks and UTF-8
    // letters are accepted.
    for (const char* good : {"New", "a.b", "...", "Lied 2", "Grüße"})
        EXPECT_TRUE(IsPlainEntryName(good)) << good;
    struct Case { const char *old, *typed, *result; };
    // The old extension is added when the typed name has no known one: the ".2" of "Take 1.2" does
    // not count, so the result is "Take 1.2.mid". The same extension in other case takes the old
    // spelling, "Song2.TSN" becoming "Song2.tsn", and a different known one such as ".mid" is kept
    // as typed.
    const Case cases[] = {{"Song1.tsn", "Song2", "Song2.tsn"},       {"Song1.tsn", "Song2.TSN", "Song2.tsn"},
                          {"Song1.tsn", "Song2.mid", "Song2.mid"},   {"x.mid", "Take 1.2", "Take 1.2.mid"},
                          {"Lied.tsnv", "Neu", "Neu.tsnv"},          {"noext", "other", "other"},
                          {"a.sty", "b.STY", "b.sty"}};
    for (const Case& c : cases)
        EXPECT_EQ(RenamedFileName(c.old, c.typed), c.result) << c.old << " -> " << c.typed;
    // Sizes are rounded up to whole units of 1024 bytes, so 1 byte shows as 1 KB and 1025 bytes as
    // 2 KB, while an empty file stays at 0.
    EXPECT_EQ(ShellSizeText(0), "0 KB");
    EXPECT_EQ(ShellSizeText(1), "1 KB");
    EXPECT_EQ(ShellSizeText(1024), "1 KB");
    EXPECT_EQ(ShellSizeText(1025), "2 KB");
    // 5000000 / 1024 is 4882.8, rounded up to 4883, with an apostrophe between the thousands.
    EXPECT_EQ(ShellSizeText(5000000), "4'883 KB");
}

TEST_F(LoadDlgTest, ListsFoldersAndSongFilesOnlyWithoutChangingTheProcessFolder)
{
    // b.TSN checks that the extension is recognised in capitals, d.txt that other files are left
    // out, and .e.tsn that a hidden file is left out despite its song extension.
    for (const char* f : {"a.tsnv", "b.TSN", "c.mid", "d.txt", ".e.tsn"})
        writeText(at(f), "x");
    for (const char* f : {".hidden", "Beta", "alpha"})
        std::filesystem::create_directory(at(f));
    char before[4096];
    // Taken before the dialog is constructed, so a change of the working folder in its constructor
    // would show as well.
    ASSERT_TRUE(::getcwd(before, sizeof before));
    TLoadDlg d;
    prepare(d);
    std::vector<std::string> listed;
    int lines = 0;
    (void)run(d, {[&] {
                      listed = names(d);
                      lines = d.ZorFileList->count();
                  },
                  [&] { QTest::mouseClick(d.CancelBtn, Qt::LeftButton); }});
    // Folders A to Z first, then the files Z to A (the default order).
    EXPECT_EQ(listed, (std::vector<std::string>{"alpha", "Beta", "c.mid", "b.TSN", "a.tsnv"}));
    // Five lines for five names: the widget holds no extra line, such as one for the parent
    // folder.
    EXPECT_EQ(lines, 5);
    char after[4096];
    ASSERT_TRUE(::getcwd(after, sizeof after));
    EXPECT_STREQ(before, after);
}

TEST_F(LoadDlgTest, HeaderClickSortsByKindAndOkStoresTheSortState)
{
    writeText(at("s.tsn"), "x");
    writeText(at("b.bsn"), "x");
    writeBytes(at("m.mid"), smfBytes());
    writeText(at("a.tsn"), "x");
    TLoadDlg d;
    prepare(d);
    std::vector<std::string> listed;
    const int r = run(d, {[&] {
                              // The middle between borders 2 and 3 lies inside the third column's
                              // header, well away from the borders themselves.
                              const int x = (d.ListBoxHeader->ColumnBorder2 + d.ListBoxHeader->ColumnBorder3) / 2;
                              QTest::mouseClick(d.ListBoxHeader, Qt::LeftButton, {}, QPoint(x, 8));
                          },
                          [&] { listed = names(d); }, [&] { clickRow(d, "m.mid"); },
                          [&] { QTest::mouseClick(d.OkBtn, Qt::LeftButton); }});
    // Band song, MIDI file, then songs. The dialog opens with names Z to A, which would put s.tsn
    // before a.tsn, so this order also shows that the click took effect.
    EXPECT_EQ(listed, (std::vector<std::string>{"b.bsn", "m.mid", "a.tsn", "s.tsn"}));
    EXPECT_EQ(r, plat::mrOk);
    // The stored number is that of the clicked column, counted from one as in SortShellItems.
    EXPECT_EQ(MainSettings->GetInteger(1112, 0), 3);
    EXPECT_EQ(d.FileName, "m.mid");
    EXPECT_EQ(d.Folder, dir + "/");
    // The setting holds the folder without the trailing slash that d.Folder has.
    EXPECT_EQ(MainSettings->GetString(1057, ""), dir);
}

TEST_F(LoadDlgTest, PreviewsByKind)
{
    TTapeSong song(at("lied.tsn"));
    SaveSongAsText(at("lied.tsn"), song, 1);
    writeBytes(at("smf.mid"), smfBytes());
    writeText(at("plain.sty"), "no header here");
    // Same extension as plain.sty but with a MIDI header, so the differing previews must come from
    // the content and not from the name.
    writeBytes(at("good.sty"), smfBytes());
    writeText(at("score.xml"), kMusicXml);
    writeText(at("bad.mid"), "RIFX");
    struct Case { const char *name, *type, *comment; };
    // These are the labels' exact texts, leading blanks included; they are compared as a whole, so
    // a change of wording in the dialog has to be made here too.
    const Case cases[] = {
        {"lied.tsn", "Korvane Song", "Version 7"},
        {"smf.mid", " (mid/kar)", "Format:1 nTrack:2 ppQ:96"},
        {"bad.mid", "no MIDI File", "error"},
        {"plain.sty", " (sty)", "not loadabel"},
        {"good.sty", "Yamaha-MIDI-Style (sty)", "Format:1 nTrack:2 ppQ:96"},
        {"score.xml", "MusicXML Song", "MusicXML Version = 1"},
    };
    TLoadDlg d;
    prepare(d);
    std::vector<std::function<void()>> steps;
    // Sized before the steps are built, because they write to seen[i] later, while run is
    // executing.
    std::vector<std::array<std::string, 3>> seen(std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // i is captured by value: the steps run after this loop has ended. The other captures are
        // references to locals that live until the end of the test.
        steps.push_back([&, i] { clickRow(d, cases[i].name); });
        // The labels are read in a step of their own, after the click on the row has been dealt
        // with.
        steps.push_back([&, i] {
            seen[i] = {d.FileLabel->text().toStdString(), d.TypeLabel->text().toStdString(),
                       d.CommentLabel->text().toStdString()};
        });
    }
    steps.push_back([&] { QTest::mouseClick(d.CancelBtn, Qt::LeftButton); });
    EXPECT_EQ(run(d, steps), plat::mrAbort);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(seen[i][0], GetLangTextE(9517) + ": " + at(cases[i].name)) << cases[i].name;
        EXPECT_EQ(seen[i][1], cases[i].type) << cases[i].name;
        EXPECT_EQ(seen[i][2], cases[i].comment) << cases[i].name;
    }
}

TEST_F(LoadDlgTest, OkByKind)
{
    writeText(at("plain.sty"), "no header here");
    std::filesystem::create_directory(at("Sub"));
    {
        // A style without a MIDI header keeps the dialog open.
        TLoadDlg d;
        prepare(d);
        // Starts as false, so the check also fails if the step that reads the visibility is not
        // reached.
        bool open = false;
        // The OK click must leave the dialog up, so the last step needs another way out; Escape
        // also gives a result that OK cannot give.
        const int r = run(d, {[&] { clickRow(d, "plain.sty"); }, [&] { QTest::mouseClick(d.OkBtn, Qt::LeftButton); },
                              [&] { open = d.isVisible(); }, [&] { QTest::keyClick(d.ZorFileList, Qt::Key_Escape); }});
        EXPECT_TRUE(open);
        EXPECT_EQ(r, plat::mrCancel); // Esc
    }
    {
        // OK on a folder row: not found, Abort.
        TLoadDlg d;
        prepare(d);
        const int r = run(d, {[&] { clickRow(d, "Sub"); }, [&] { QTest::mouseClick(d.OkBtn, Qt::LeftButton); }});
        EXPECT_EQ(r, plat::mrAbort);
        EXPECT_TRUE(askedText(12252));
    }
    {
        // Without a row: Abort, no message.
        asked.clear();
        TLoadDlg d;
        prepare(d);
        EXPECT_EQ(run(d, {[&] { QTest::mouseClick(d.OkBtn, Qt::LeftButton); }}), plat::mrAbort);
        // asked was cleared at the top of this block because the folder case before it left its
        // message there.
        EXPECT_TRUE(asked.empty());
    }
    {
        // A double click on a folder row opens it.
        TLoadDlg d;
        prepare(d);
        std::string listed;
        (void)run(d, {[&] {
                          // Folders are listed before files, so Sub is row 0 and needs no
                          // scrolling before the double click.
                          const int i = rowOf(d, "Sub");
                          QTest::mouseDClick(d.ZorFileList->viewport(), Qt::LeftButton, {},
                                             d.ZorFileList->visualItemRect(d.ZorFileList->item(i)).center());
                      },
                      [&] { listed = d.ListedFolder(); }, [&] { QTest::mouseClick(d.CancelBtn, Qt::LeftButton); }});
        EXPECT_EQ(listed, at("Sub"));
    }
}

TEST_F(LoadDlgTest, RenameThroughTheNameDialog)
{
    writeText(at("Song1.tsn"), "x");
    std::filesystem::create_directory(at("Ordner"));
    TLoadDlg d;
    prepare(d);
    bool openAfterEnter = false;
    int result = run(d, {[&] { clickRow(d, "Song1.tsn"); },
                         [&] {
                             answerNameDialog(QStringLiteral("Song2"));
                             d.umbenennenMenuClick();
                             // The release of the Enter that closed the name
                             // dialog reaches the list: it must not confirm.
                             QTest::keyRelease(d.ZorFileList, Qt::Key_Return);
                         },
                         [&] { openAfterEnter = d.isVisible(); },
                         [&] { clickRow(d, "Ordner"); },
                         [&] {
                             // A folder name without an extension gets none: "Mappe" stays as
                             // typed, whereas "Song2" above takes over ".tsn".
                             answerNameDialog(QStringLiteral("Mappe"));
                             d.umbenennenMenuClick();
                         },
                         [&] { QTest::mouseClick(d.CancelBtn, Qt::LeftButton); }});
    // The lone key release in the second step must have been swallowed; otherwise the dialog would
    // have closed with mrOk and Song2.tsn.
    EXPECT_TRUE(openAfterEnter);
    EXPECT_EQ(result, plat::mrAbort);
    EXPECT_TRUE(FileIsPresent(at("Song2.tsn")));
    EXPECT_FALSE(FileIsPresent(at("Song1.tsn")));
    EXPECT_TRUE(IsDirectory(at("Mappe")));
    EXPECT_FALSE(askedText(12233));
}

TEST_F(LoadDlgTest, EnterInTheListConfirmsAfterTheRenameEnterWasSkipped)
{
    writeText(at("Song1.tsn"), "x");
    TLoadDlg d;
    prepare(d);
    const int r = run(d, {[&] { clickRow(d, "Song1.tsn"); },
                          [&] {
                              // Typed with a capital extension but listed and returned as
                              // Song3.tsn, because the old file's spelling of the extension wins.
                              answerNameDialog(QStringLiteral("Song3.TSN"));
                              d.umbenennenMenuClick();
                              // This release uses up the skip left by the rename. The key click in
                              // the last step is then an Enter of its own and has to confirm.
                              QTest::keyRelease(d.ZorFileList, Qt::Key_Return);
                          },
                          [&] { clickRow(d, "Song3.tsn"); },
                          [&] { QTest::keyClick(d.ZorFileList, Qt::Key_Return); }});
    EXPECT_EQ(r, plat::mrOk);
    EXPECT_EQ(d.FileName, "Song3.tsn");
}

TEST_F(LoadDlgTest, NamesThatLeaveTheFolderAreRefused)
{
    writeText(at("Song1.tsn"), "x");
    for (const char* bad : {"..", ".", "../out", "sub/x"}) {
        // Cleared per name, so that the count of two below belongs to this name alone.
        asked.clear();
        TLoadDlg d;
        prepare(d);
        (void)run(d, {[&] {
                          // First the new folder, then the rename, each with its own prepared
                          // answer: a prepared answer serves one name dialog.
                          answerNameDialog(QString::fromUtf8(bad));
                          d.neuerOrdnerClick();
                          clickRow(d, "Song1.tsn");
                          answerNameDialog(QString::fromUtf8(bad));
                          d.umbenennenMenuClick();
                      },
                      [&] { QTest::mouseClick(d.CancelBtn, Qt::LeftButton); }});
        const std::string refused = GetLangTextE(12233);
        // One refusal from the new folder and one from the rename. A count of one would mean that
        // either of them let the name through.
        EXPECT_EQ(std::count_if(asked.begin(), asked.end(), [&](const auto& a) { return a.second == refused; }), 2)
            << bad;
        EXPECT_TRUE(FileIsPresent(at("Song1.tsn"))) << bad;
    }
    // dir is the folder "t" inside the temporary tree, so "../out" would end up beside it: as
    // "out" from the new folder and as "out.tsn" from the rename, which adds the extension.
    EXPECT_FALSE(std::filesystem::exists(tmp.file("out")));
    EXPECT_FALSE(std::filesystem::exists(tmp.file("out.tsn")));
    EXPECT_FALSE(std::filesystem::exists(at("sub")));
    // A plain name makes the folder and moves there.
    TLoadDlg d;
    prepare(d);
    std::string listed;
    (void)run(d, {[&] {
                      answerNameDialog(QStringLiteral("Neu"));
                      d.neuerOrdnerClick();
                      // Read right after the call, in the same step: the dialog has already moved
                      // into the new folder when neuerOrdnerClick returns.
                      listed = d.ListedFolder();
                  },
                  [&] { QTest::mouseClick(d.CancelBtn, Qt::LeftButton); }});
    EXPECT_TRUE(IsDirectory(at("Neu")));
    EXPECT_EQ(listed, at("Neu"));
}

TEST_F(LoadDlgTest, DeleteAsksFirstAndReportsWhatHappened)
{
    writeText(at("a.tsn"), "x");
    writeText(at("b.tsn"), "x");
    TLoadDlg d;
    prepare(d);
    // In order: No to the first question for a.tsn, Yes to the second, acknowledging the report of
    // success, Yes for b.tsn, acknowledging the report of failure. A missing entry would count as
    // No and shift the meaning of those after it.
    answers = {plat::mrNo, plat::mrOk, plat::mrOk, plat::mrOk, plat::mrOk};
    std::vector<std::string> afterDelete;
    (void)run(d, {[&] { clickRow(d, "a.tsn"); },
                  [&] { d.DeleteMenuClick(); },   // No: nothing happens
                  [&] { d.DeleteMenuClick(); },   // Yes: to the trash
                  [&] { afterDelete = names(d); },
                  [&] { clickRow(d, "b.tsn"); },
                  [&] {
                      // The row stays in the list although its file is gone, so the deletion gets
                      // past the question and then fails.
                      std::filesystem::remove(at("b.tsn")); // gone behind the dialog's back
                      d.DeleteMenuClick();
                  },
                  [&] { QTest::mouseClick(d.CancelBtn, Qt::LeftButton); }});
    EXPECT_FALSE(FileIsPresent(at("a.tsn")));
    // The tests' data folder (QStandardPaths in test mode) holds the trash.
    EXPECT_TRUE(FileIsPresent(
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString() + "/Trash/files/a.tsn"));
    EXPECT_EQ(afterDelete, (std::vector<std::string>{"b.tsn"}));
    std::vector<std::string> texts;
    for (const auto& a : asked)
        texts.push_back(a.second);
    // Fatal, because the lines below index up to texts[4]. Five texts are three questions and two
    // reports; the refused deletion adds no report.
    ASSERT_EQ(texts.size(), 5u);
    // The question goes on after the table text, so only its beginning is compared; the two
    // reports are compared whole.
    EXPECT_TRUE(texts[0].starts_with(GetLangTextE(9526)));
    EXPECT_TRUE(texts[1].starts_with(GetLangTextE(9526)));
    EXPECT_EQ(texts[2], GetLangTextE(12156));
    EXPECT_TRUE(texts[3].starts_with(GetLangTextE(9526)));
    EXPECT_EQ(texts[4], GetLangTextE(12157));
}

TEST_F(LoadDlgTest, FavouritesAndTheirFolders)
{
    std::filesystem::create_directories(UserDataFolder + "Songs");
    // Setting 1054 belongs to the fourth favourite, FavoritButtons[3], and 1055 to the fifth,
    // FavoritButtons[4]. The folder named here is not created.
    MainSettings->SetString(1054, tmp.file("missing"));
    // Not passed through prepare, which would set dir as the start folder; the first folder listed
    // has to come from the favourites.
    TLoadDlg d;
    d.SetStartFolder("");
    std::string first, fourth, fifth;
    (void)run(d, {[&] { first = d.ListedFolder(); },
                  [&] { QTest::mouseClick(d.FavoritButtons[3], Qt::LeftButton); },
                  [&] { fourth = d.ListedFolder(); },
                  [&] {
                      // The menu entry stores the folder being listed, so dir must be shown before
                      // FavoritNr[4] is triggered.
                      d.ShowFolder(dir);
                      d.FavoritNr[4]->trigger();
                  },
                  [&] { QTest::mouseClick(d.FavoritButtons[4], Qt::LeftButton); },
                  [&] { fifth = d.ListedFolder(); },
                  [&] { QTest::mouseClick(d.CancelBtn, Qt::LeftButton); }});
    EXPECT_EQ(first, UserDataFolder + "Songs");  // favourite 1, set at creation
    EXPECT_EQ(fourth, tmp.path().string());      // missing: the home folder
    EXPECT_EQ(fifth, dir);
    EXPECT_EQ(MainSettings->GetString(1055, ""), dir);
    // The favourite's number is stored counting from one: 5 for index 4.
    EXPECT_EQ(MainSettings->GetInteger(1101, 0), 5);
    EXPECT_EQ(MainSettings->GetString(1052, ""), UserDataFolder + "Songs");
    EXPECT_EQ(d.FavoritButtons[4]->toolTip().toStdString(), "5. " + dir);
    EXPECT_EQ(d.FavoritNr[4]->text().toStdString(), "5. / " + dir);
}

TEST_F(LoadDlgTest, SelectedRowIsDrawnOnTheFormColour)
{
    // 3000 bytes are 2.9 units of 1024, shown as "3 KB", which the ink count below looks for.
    writeText(at("a.tsn"), std::string(3000, 'x'));
    writeText(at("b.tsn"), "x");
    TLoadDlg d;
    prepare(d);
    QImage img;
    QRect selected, other;
    (void)run(d, {[&] { clickRow(d, "a.tsn"); },
                  [&] {
                      // Both rectangles and the picture are taken in the same step, so the
                      // coordinates fit the pixels even if the list scrolls or closes later.
                      selected = d.ZorFileList->visualItemRect(d.ZorFileList->item(rowOf(d, "a.tsn")));
                      other = d.ZorFileList->visualItemRect(d.ZorFileList->item(rowOf(d, "b.tsn")));
                      img = d.ZorFileList->viewport()->grab().toImage();
                  },
                  [&] { QTest::mouseClick(d.CancelBtn, Qt::LeftButton); }});
    ASSERT_FALSE(img.isNull());
    // Beyond the last column border there is background only, so the pixel checked cannot hit a
    // letter.
    const int x = d.ColumnBorder[3] + 60; // right of every text
    EXPECT_EQ(img.pixelColor(x, selected.top() + 1), QColor(0xE0, 0xDE, 0xD8));
    EXPECT_EQ(img.pixelColor(x, other.top() + 1), QColor(Qt::white));
    // The size column holds ink ("3 KB") left of border 2.
    int ink = 0;
    // Counts dark pixels of the selected row between the first two borders. The form colour has a
    // grey value of 221, far above the limit of 100, so only text can count.
    for (int y = selected.top(); y <= selected.bottom(); ++y)
        for (int px = d.ColumnBorder[0]; px < d.ColumnBorder[1]; ++px)
            ink += qGray(img.pixel(px, y)) < 100;
    // A low threshold, so that the check does not depend on the font while still failing on an
    // empty column.
    EXPECT_GT(ink, 5);
}

TEST_F(LoadDlgTest, TheWheelMovesTheListByOneLine)
{
    // Eighty rows are meant to exceed the visible height, since a scroll bar without a range would
    // stay at 0. Numbering from 100 keeps the names equally long.
    for (int i = 0; i < 80; ++i)
        writeText(at("s" + std::to_string(100 + i) + ".tsn"), "x");
    TLoadDlg d;
    prepare(d);
    std::vector<int> tops;
    auto wheel = [&d](int delta) {
        QWidget* v = d.ZorFileList->viewport();
        const QPointF at(10, 10);
        // The pixel delta stays empty and the angle delta carries the movement; 120 is one notch
        // of an ordinary wheel, negative towards the user.
        QWheelEvent e(at, v->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(v, &e);
    };
    (void)run(d, {[&] {
                      wheel(-120);
                      tops.push_back(d.ZorFileList->verticalScrollBar()->value());
                      wheel(-120);
                      // A delta of 0 counts as a line down: from 1 the notch leads to 2 and this
                      // event to 3, the second value expected below. Three notches up then lead
                      // back to 0.
                      wheel(0);
                      tops.push_back(d.ZorFileList->verticalScrollBar()->value());
                      wheel(120);
                      wheel(120);
                      wheel(120);
                      tops.push_back(d.ZorFileList->verticalScrollBar()->value());
                  },
                  [&] { QTest::mouseClick(d.CancelBtn, Qt::LeftButton); }});
    EXPECT_EQ(tops, (std::vector<int>{1, 3, 0}));
}

// Load from the main window runs the open dialog and opens the chosen file.
using MainWindowLoad = MainWindowTest;

TEST_F(MainWindowLoad, LoadOpensTheChosenFile)
{
    ReloadLanguage();
    const std::string path = songFile("Lied.tsn");
    std::string shownFolder;
    // The window calls this with the dialog it is about to run. The hook only registers the steps;
    // they run once the dialog is modal, so registering them after the click would be too late.
    orv->OnOpenDialog = [&](QWidget& w) {
        (void)dynamic_cast<TLoadDlg&>(w);
        modal_steps::WhenModal<TLoadDlg>([this](TLoadDlg& d) {
            // The dialog need not start in the folder of the song, so it is taken there before the
            // row is looked up.
            d.ShowFolder(home.path().string());
            for (int i = 0; i < d.Rows().Count(); ++i)
                if (d.Rows()[i]->Name == "Lied.tsn")
                    d.ZorFileList->setCurrentRow(i);
            QTest::mouseClick(d.OkBtn, Qt::LeftButton);
        });
    };
    QTest::mouseClick(orv->Button("LoadBttn"), Qt::LeftButton);
    // Fatal, because the next line goes through the pointer.
    ASSERT_NE(orv->ShownSong(), nullptr);
    EXPECT_EQ(orv->ShownSong()->SongName, path);
    EXPECT_EQ(MainSettings->GetString(1057, ""), home.path().string());
    // The menu entry runs the same dialog; Cancel opens nothing.
    const int before = songCount();
    // Replaces the first hook, which would otherwise choose Lied.tsn again.
    orv->OnOpenDialog = [](QWidget& w) {
        (void)dynamic_cast<TLoadDlg&>(w);
        modal_steps::WhenModal<TLoadDlg>([](TLoadDlg& d) { QTest::mouseClick(d.CancelBtn, Qt::LeftButton); });
    };
    orv->Action("LadenMenu")->trigger();
    EXPECT_EQ(songCount(), before);
}

} // namespace

namespace {

// The Enter that confirms the new-folder name goes up on the list once the
// name dialog has closed, as the rename one does: it confirms nothing,
// whether the folder is made or already exists.
TEST_F(LoadDlgTest, TheEnterConfirmingANewFolderNameDoesNotConfirmTheDialog)
{
    writeText(at("a.tsn"), "x");
    TLoadDlg d;
    prepare(d);
    bool open = false;
    const int r = run(d, {[&] { clickRow(d, "a.tsn"); },
                          [&] {
                              // The folder does not exist yet, so the dialog moves into it and
                              // a.tsn is no longer listed when the key release arrives.
                              answerNameDialog(QStringLiteral("Neu"));
                              d.neuerOrdnerClick();
                              QTest::keyRelease(d.ZorFileList, Qt::Key_Return);
                          },
                          [&] { open = d.isVisible(); },
                          [&] { QTest::mouseClick(d.CancelBtn, Qt::LeftButton); }});
    EXPECT_TRUE(open) << "result " << r;
    // An existing name: the list stays, the selected file is opened.
    TLoadDlg d2;
    prepare(d2);
    std::filesystem::create_directory(at("Neu2"));
    bool open2 = false;
    const int r2 = run(d2, {[&] { clickRow(d2, "a.tsn"); },
                          [&] {
                              answerNameDialog(QStringLiteral("Neu2"));
                              d2.neuerOrdnerClick();
                              QTest::keyRelease(d2.ZorFileList, Qt::Key_Return);
                          },
                          [&] { open2 = d2.isVisible(); },
                          [&] { QTest::mouseClick(d2.CancelBtn, Qt::LeftButton); }});
    // Here the list stays where it was with a.tsn still selected, so an Enter that was not skipped
    // would accept that file; the message then shows the result and the file name.
    EXPECT_TRUE(open2) << "result " << r2 << " file " << d2.FileName;
}

// Rename through the list's context menu: offered only with a row chosen,
// and the chosen item renames the row through the name dialog.
TEST_F(LoadDlgTest, RenameThroughTheContextMenu)
{
    writeText(at("Song1.tsn"), "x");
    TLoadDlg d;
    prepare(d);
    auto openMenu = [&d] {
        // The event takes both the position in the viewport and the same point on the screen.
        // openMenu returns with the menu still up, which lets the step read its entries.
        QContextMenuEvent ev(QContextMenuEvent::Mouse, QPoint(10, 10), d.ZorFileList->viewport()->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(d.ZorFileList->viewport(), &ev);
    };
    // Each flag starts with the opposite of what is expected, so a step that did not run makes the
    // test fail.
    bool shownBefore = false, renameBefore = true, deleteBefore = true, renameAfter = false, deleteAfter = false;
    const int r = run(d, {[&] {
                              openMenu();
                              shownBefore = d.PopupMenu->isVisible();
                              renameBefore = d.umbenennenMenu->isEnabled();
                              deleteBefore = d.DeleteMenu->isEnabled();
                              // Closed before the next step, which clicks a row in the list and
                              // not in the menu.
                              d.PopupMenu->close();
                          },
                          [&] { clickRow(d, "Song1.tsn"); },
                          [&] {
                              openMenu();
                              renameAfter = d.umbenennenMenu->isEnabled();
                              deleteAfter = d.DeleteMenu->isEnabled();
                              // Prepared before the menu item is clicked, because that click opens
                              // the name dialog.
                              answerNameDialog(QStringLiteral("Lied"));
                              // actionGeometry is in the menu's own coordinates, so the click is
                              // sent to the menu and not to the list.
                              QTest::mouseClick(d.PopupMenu, Qt::LeftButton, {},
                                                d.PopupMenu->actionGeometry(d.umbenennenMenu).center());
                          },
                          [&] { QTest::mouseClick(d.CancelBtn, Qt::LeftButton); }});
    EXPECT_EQ(r, plat::mrAbort);
    EXPECT_TRUE(shownBefore);
    EXPECT_FALSE(renameBefore);
    EXPECT_FALSE(deleteBefore);
    EXPECT_TRUE(renameAfter);
    EXPECT_TRUE(deleteAfter);
    EXPECT_TRUE(FileIsPresent(at("Lied.tsn")));
    EXPECT_FALSE(FileIsPresent(at("Song1.tsn")));
}

// A rename confirmed with the mouse leaves no Enter to skip: the next Enter
// in the list confirms the dialog.
TEST_F(LoadDlgTest, AfterARenameConfirmedByMouseTheNextEnterConfirms)
{
    writeText(at("Song1.tsn"), "x");
    TLoadDlg d;
    prepare(d);
    const int r = run(d, {[&] { clickRow(d, "Song1.tsn"); },
                          [&] {
                              // Confirming with the OK button is the point here: a skip set
                              // regardless of how the name dialog was closed would swallow the
                              // Enter of the last step and leave the dialog open.
                              answerNameDialogByMouse(QStringLiteral("Song4"));
                              d.umbenennenMenuClick();
                          },
                          [&] { clickRow(d, "Song4.tsn"); },
                          [&] { QTest::keyClick(d.ZorFileList, Qt::Key_Return); }});
    EXPECT_EQ(r, plat::mrOk);
    EXPECT_EQ(d.FileName, "Song4.tsn");
}
} // namespace

} // namespace test_load_dialog
} // namespace
