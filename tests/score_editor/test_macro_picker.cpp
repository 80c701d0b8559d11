// The graphic macro picker: its lists drawn from the global library, the
// letters, the wheel, its place, the editor start and the reload after the
// editor saved the library.

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"
#include "model/u_MacroLibrary.h"
#include "score_editor/D_FreeGrafic.h"
#include "tests/support/temp_folder.h"

namespace {
namespace test_macro_picker {

// Builds one straight-line drawing item from two end points, in the macro's own units. Both counts
// are set to 2 to match the two points filled in.
std::unique_ptr<TGraficItem> lineItem(int x1, int y1, int x2, int y2)
{
    auto e = std::make_unique<TGraficItem>();
    e->Kind = gk::Line;
    e->Points[0] = {x1, y1};
    e->Points[1] = {x2, y2};
    e->PointCount = e->YCount = 2;
    return e;
}

// Makes a macro with no drawing items; the caller adds them and takes ownership. The default size
// of 20 by 20 is for tests that only look at names and order.
std::unique_ptr<TMacroObject> macro(const std::string& name, int w = 20, int h = 20)
{
    auto m = std::make_unique<TMacroObject>(name);
    m->Width = w;
    m->Height = h;
    return m;
}

// The library file as the editor writes it: groups "G0".. with macros
// "G<g>M<m>".
void writeLibrary(const std::string& path, const std::vector<int>& macrosPerGroup)
{
    // Save() takes no path, so the one handed over here decides which file is written.
    TGraficLibrary lib(path);
    for (std::size_t g = 0; g < macrosPerGroup.size(); ++g) {
        auto group = std::make_unique<TMacroGroup>("G" + std::to_string(g));
        for (int m = 0; m < macrosPerGroup[g]; ++m)
            group->Add(macro("G" + std::to_string(g) + "M" + std::to_string(m)));
        lib.Add(std::move(group));
    }
    // A failed ASSERT leaves only this function, not the test that called it; the calling test
    // carries on and is marked as failed.
    ASSERT_TRUE(lib.Save());
}

// Reads the entry texts in row order, so one comparison covers number, order and wording.
std::vector<std::string> names(const QListWidget* list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list->count(); ++i)
        out.push_back(list->item(i)->text().toStdString());
    return out;
}

// Fixture that gives each test its own data folder, settings and library file. The picker works on
// globals and static hooks, so the fixture swaps them for its own and puts them back or clears
// them afterwards. No editor process is launched: the hooks only record what was asked for.
class MacroPicker : public ::testing::Test {
protected:
    void SetUp() override
    {
        UserDataFolder = tmp.dir();
        MainSettings = std::make_unique<TConfigFile>(tmp.file("Orv7.cfd"), 998);
        TFreeGraficDLG::StartProgram = [this](const std::string& path) { started.push_back(path); };
        // The answer comes from the flag at the time of the call, so a test can switch it halfway
        // through.
        TFreeGraficDLG::ProgramRunning = [this](const std::string& name) {
            asked.push_back(name);
            return running;
        };
        // The uneven counts tell the groups apart: G2 holds three macros for the letter C, and G3
        // holds none for the empty case. The file must be written before the global library is
        // loaded from the same folder.
        writeLibrary(libraryPath(), {2, 1, 3, 0});
        (void)LoadMacroLibrary(UserDataFolder);
    }
    void TearDown() override
    {
        // The window goes first, while the library and settings it works with still exist.
        picker.reset();
        FreeMacroLibrary();
        MainSettings.reset();
        UserDataFolder.clear();
    }
    [[nodiscard]] std::string libraryPath() const { return tmp.file("Macros.ini"); }
    // Opens a new window and records each insertion as "group/macro", counted from 0. A second
    // call destroys the earlier window, so references from the first call must not be used after
    // it.
    TFreeGraficDLG& open()
    {
        picker = std::make_unique<TFreeGraficDLG>();
        picker->OnInsertMacro = [this](int g, int m) { inserted.push_back(std::to_string(g) + "/" + std::to_string(m)); };
        return *picker;
    }

    // Declared before the picker, so it is destroyed after it and the folder outlives the window.
    TempFolder tmp;
    std::unique_ptr<TFreeGraficDLG> picker;
    std::vector<std::string> started, asked, inserted;
    bool running = false;
    // Copied when the fixture is constructed, which is before SetUp replaces the hooks.
    const std::function<void(const std::string&)> oldStart = TFreeGraficDLG::StartProgram;
    const std::function<bool(const std::string&)> oldRunning = TFreeGraficDLG::ProgramRunning;

public:
    // Runs after TearDown. The replacement hooks capture this fixture, so they must not stay in
    // the static members once it is gone.
    ~MacroPicker() override
    {
        TFreeGraficDLG::StartProgram = oldStart;
        TFreeGraficDLG::ProgramRunning = oldRunning;
    }
};

TEST_F(MacroPicker, OpensOnTheFirstGroupWithoutInserting)
{
    TFreeGraficDLG& p = open();
    EXPECT_EQ(names(p.GroupListBox), (std::vector<std::string>{"G0", "G1", "G2", "G3"}));
    EXPECT_EQ(p.GroupListBox->currentRow(), 0);
    EXPECT_EQ(names(p.MacroListBox), (std::vector<std::string>{"G0M0", "G0M1"}));
    EXPECT_EQ(p.MacroListBox->currentRow(), 0);
    EXPECT_TRUE(inserted.empty());
    EXPECT_FALSE(p.ReloadLibraryBttn->isEnabled()) << "disabled until the editor was started";
    EXPECT_TRUE(p.OpenEditorBttn->Caption().ends_with(".."));
}

// The song window hands Shift and Ctrl letters through the picker interface.
TEST_F(MacroPicker, LettersChooseGroupsAndInsertMacros)
{
    auto holder = MakeMacroPicker(nullptr, {}, [this](int g, int m) {
        inserted.push_back(std::to_string(g) + "/" + std::to_string(m));
    });
    holder->ShowWindow();
    // The interface does not give out its window, so it is looked up among the visible top level
    // widgets. That works only after ShowWindow, and the cast relies on the object name.
    TFreeGraficDLG* p = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "TFreeGraficDLG" && w->isVisible())
            p = static_cast<TFreeGraficDLG*>(w);
    ASSERT_NE(p, nullptr);
    holder->HandleShortcut('C', false); // Shift+C: the third group
    EXPECT_EQ(p->GroupListBox->currentRow(), 2);
    EXPECT_EQ(names(p->MacroListBox), (std::vector<std::string>{"G2M0", "G2M1", "G2M2"}));
    EXPECT_TRUE(inserted.empty());
    holder->HandleShortcut('C', true); // Ctrl+C: the third macro
    EXPECT_EQ(inserted, (std::vector<std::string>{"2/2"}));
    EXPECT_EQ(p->MacroListBox->currentRow(), 2);
    // Past the end of either list: nothing.
    holder->HandleShortcut('E', false);
    // G2 has rows 0 to 2, so D, row 3, is one too far. In the same way E, row 4, misses the four
    // groups, and '[' is the character right after 'Z'.
    holder->HandleShortcut('D', true);
    holder->HandleShortcut('[', true);
    EXPECT_EQ(p->GroupListBox->currentRow(), 2);
    EXPECT_EQ(inserted.size(), 1U);
    // A group without macros: Ctrl letters do nothing.
    holder->HandleShortcut('D', false);
    EXPECT_TRUE(names(p->MacroListBox).empty());
    holder->HandleShortcut('A', true);
    EXPECT_EQ(inserted.size(), 1U);
    holder->ClosePicker();
}

TEST_F(MacroPicker, ClickingAMacroInsertsIt)
{
    TFreeGraficDLG& p = open();
    p.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
    // Item rectangles are in viewport coordinates, so the click goes to the viewport and not to
    // the list itself. Row 1 of group 0 gives "0/1".
    const QRect second = p.MacroListBox->visualItemRect(p.MacroListBox->item(1));
    QTest::mouseClick(p.MacroListBox->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(inserted, (std::vector<std::string>{"0/1"}));
}

TEST_F(MacroPicker, NoLibraryLeavesBothListsEmpty)
{
    // Freed before the window opens, so the constructor, both kinds of letter and the click
    // handler all have to cope without a library.
    FreeMacroLibrary();
    TFreeGraficDLG& p = open();
    EXPECT_EQ(p.GroupListBox->count(), 0);
    EXPECT_EQ(p.MacroListBox->count(), 0);
    p.HandleShortcut('A', true);
    p.HandleShortcut('A', false);
    p.MacroListBoxClick();
    EXPECT_TRUE(inserted.empty());
    EXPECT_EQ(p.CurrentGroup(), nullptr);
}

TEST_F(MacroPicker, PlaceAtGivesTheFixedSizeAndLayout)
{
    TFreeGraficDLG& p = open();
    p.PlaceAt(40, 70);
    EXPECT_EQ(p.geometry(), QRect(40, 70, 296, 606));
    // The panel starts 20 below the window's top and fills the rest: 20 + 586 = 606.
    EXPECT_EQ(p.MainPanel->geometry(), QRect(0, 20, 296, 586));
    EXPECT_EQ(p.GroupListBox->geometry(), QRect(1, 41, 140, 543));
    EXPECT_EQ(p.MacroListBox->geometry(), QRect(142, 41, 151, 543));
    // QRect::right() is x + width - 1, so the group list ends at 1 + 140 - 1 = 140 and its label
    // at 138. The macro list ends at 292 and its label at 290.
    EXPECT_EQ(p.Shift_Label->geometry().right(), p.GroupListBox->geometry().right() - 2);
    EXPECT_EQ(p.Ctrl_Label->geometry().right(), p.MacroListBox->geometry().right() - 2);
}

TEST_F(MacroPicker, OpenEditorStartsItOnceAndEnablesReload)
{
    TFreeGraficDLG& p = open();
    p.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
    QTest::mouseClick(p.OpenEditorBttn, Qt::LeftButton);
    ASSERT_EQ(started.size(), 1U);
    EXPECT_TRUE(std::filesystem::path(started[0]).is_absolute());
    EXPECT_EQ(std::filesystem::path(started[0]).filename(), "Glyphmill");
    // The running check gets the bare program name, while the start gets the full path.
    EXPECT_EQ(asked, (std::vector<std::string>{"Glyphmill"}));
    EXPECT_TRUE(p.ReloadLibraryBttn->isEnabled());
    // Running already: no second start, reload still enabled in a new window.
    running = true;
    // This replaces the first window, so p is dead from here on. The new one starts with reload
    // disabled, which shows that the click enables it even when nothing is started.
    TFreeGraficDLG& q = open();
    q.OpenEditorBttnClick();
    EXPECT_EQ(started.size(), 1U);
    EXPECT_TRUE(q.ReloadLibraryBttn->isEnabled());
}

TEST_F(MacroPicker, TheEditorPathIsTheBuiltProgram)
{
    // Needs the editor to be built already; the checks below look at the real file on disk.
    const std::filesystem::path path = TFreeGraficDLG::EditorProgramPath();
    // The tests sit in the build's bin/ beside both programs.
    EXPECT_EQ(path, std::filesystem::path(TESSIL_BINARY_DIR) / "bin" / "Glyphmill");
    std::error_code ec;
    const auto perms = std::filesystem::status(path, ec).permissions();
    ASSERT_TRUE(std::filesystem::is_regular_file(path, ec));
    EXPECT_NE(perms & std::filesystem::perms::owner_exec, std::filesystem::perms::none);
}

TEST_F(MacroPicker, AMacroSavedByTheEditorShowsAfterReload)
{
    TFreeGraficDLG& p = open();
    // Enables the reload button, which would otherwise ignore the mouse click further down.
    p.OpenEditorBttnClick();
    p.HandleShortcut('C', true); // choose the third group
    ASSERT_EQ(p.GroupListBox->currentRow(), 2);
    // The editor: open the library, add a macro, save.
    {
        // A separate library object changes only the file, as another process would; the global
        // library in memory stays as it was.
        TGraficLibrary lib;
        (void)lib.Load(libraryPath());
        lib.Items(0)->Add(macro("Fermata"));
        ASSERT_TRUE(lib.Save());
    }
    EXPECT_EQ(names(p.MacroListBox).size(), 3U) << "edits stay invisible until the reload";
    QTest::mouseClick(p.ReloadLibraryBttn, Qt::LeftButton);
    EXPECT_EQ(p.GroupListBox->currentRow(), 0) << "the first group again";
    EXPECT_EQ(names(p.MacroListBox), (std::vector<std::string>{"G0M0", "G0M1", "Fermata"}));
    p.HandleShortcut('C', false);
    EXPECT_EQ(inserted, (std::vector<std::string>{"0/2"}));
    ASSERT_NE(FindLibraryMacro(0, 2), nullptr);
    // Checks the global library as well as the list, since the reload has to replace both.
    EXPECT_EQ(FindLibraryMacro(0, 2)->Name, "Fermata");
}

// The library path from the settings wins over the data folder; a file
// without the version line, or none, leaves the library as it was.
TEST_F(MacroPicker, ReloadTakesTheSettingsPathAndRefusesForeignFiles)
{
    TFreeGraficDLG& p = open();
    const std::string other = tmp.file("Other.ini");
    writeLibrary(other, {1});
    MainSettings->SetString(1446, other);
    // Calls the handler directly, because the button is still disabled while no editor was
    // started.
    p.ReloadLibraryBttnClick();
    EXPECT_EQ(names(p.GroupListBox), (std::vector<std::string>{"G0"}));
    EXPECT_EQ(names(p.MacroListBox), (std::vector<std::string>{"G0M0"}));

    struct Case {
        const char* what;
        std::string content; // empty: no file
    };
    // The library now has one group, while the data folder's file has four. A refused file that
    // fell back to the data folder would therefore show up as four names.
    for (const Case& c : {Case{"missing", ""}, Case{"foreign", "[Macros]\r\nx=1\r\n"}}) {
        SCOPED_TRACE(c.what);
        const std::string path = tmp.file(std::string(c.what) + ".ini");
        if (!c.content.empty())
            writeBytes(path, std::vector<std::uint8_t>(c.content.begin(), c.content.end()));
        MainSettings->SetString(1446, path);
        p.ReloadLibraryBttnClick();
        EXPECT_EQ(names(p.GroupListBox), (std::vector<std::string>{"G0"}));
        EXPECT_EQ(names(p.MacroListBox), (std::vector<std::string>{"G0M0"}));
    }
    // No library before: the reload makes one.
    FreeMacroLibrary();
    MainSettings->SetString(1446, "");
    p.ReloadLibraryBttnClick();
    // The four groups are those SetUp wrote to the data folder.
    EXPECT_EQ(names(p.GroupListBox).size(), 4U);
}

TEST_F(MacroPicker, WheelScrollsTheListUnderThePointerWithinItsEntries)
{
    std::vector<int> many(15, 1);
    // Overwrites the file from SetUp with 15 groups of one macro each, enough to need scrolling.
    // The global library must be loaded again before the window opens.
    writeLibrary(libraryPath(), many);
    (void)LoadMacroLibrary(UserDataFolder);
    TFreeGraficDLG& p = open();
    p.PlaceAt(0, 0);
    p.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
    QWidget* port = p.GroupListBox->viewport();
    auto wheel = [&](int delta) {
        const QPointF at(20, 20);
        QWheelEvent e(at, port->mapToGlobal(at), {}, QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(port, &e);
    };
    // The row now drawn at the top of the view, or -1 if there is no entry at that point.
    auto top = [&] { return p.GroupListBox->indexAt(QPoint(5, 5)).row(); };
    wheel(-120);
    EXPECT_EQ(top(), 1);
    // A delta of 0 counts as a step down too, taking the top row from 1 to 2.
    wheel(0);
    EXPECT_EQ(top(), 2);
    for (int i = 0; i < 30; ++i)
        wheel(-120);
    // Thirty steps are more than the 15 entries. Scrolling past the end would leave no entry at
    // the top, and the row of -1 would fail here.
    EXPECT_GE(top(), 2);
    EXPECT_LE(top(), 14);
    for (int i = 0; i < 30; ++i)
        wheel(120);
    EXPECT_EQ(top(), 0);
    EXPECT_EQ(p.MacroListBox->verticalScrollBar()->value(), 0) << "only the list under the pointer";
}

TEST_F(MacroPicker, ReleasedAboveTheScreenTopComesBackTo10)
{
    TFreeGraficDLG& p = open();
    p.PlaceAt(50, -30);
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(100, 300), QPointF(150, 270), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(&p, &up);
    // Only the height is corrected; the horizontal position of 50 is kept.
    EXPECT_EQ(p.pos(), QPoint(50, 10));
    p.PlaceAt(50, 0);
    QApplication::sendEvent(&p, &up);
    // A top edge at exactly 0 is not above the screen, so the window stays put.
    EXPECT_EQ(p.pos(), QPoint(50, 0));
}

// The entries by pixels: the chosen one on its colour, a black line at the
// bottom, the letter; a macro of no height at half size, a wide one fitted
// to the entry's width less 60.
TEST_F(MacroPicker, EntriesDrawTheMacroPictures)
{
    {
        TGraficLibrary lib(libraryPath());
        auto g = std::make_unique<TMacroGroup>("G");
        auto flat = macro("", 40, 0);
        flat->Add(lineItem(0, 0, 40, 0));
        auto wide = macro("", 1000, 20);
        wide->Add(lineItem(0, 0, 1000, 0));
        // The first macro is empty and, being the chosen row, shows the selection colour. The two
        // with lines follow on white, so black pixels are easy to find.
        g->Add(macro(""));
        g->Add(std::move(flat));
        g->Add(std::move(wide));
        lib.Add(std::move(g));
        ASSERT_TRUE(lib.Save());
    }
    (void)LoadMacroLibrary(UserDataFolder);
    TFreeGraficDLG& p = open();
    p.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
    // Grabs the viewport alone, so y = 0 is the top of the first entry. Entries are 50 pixels
    // high: the second starts at 50, the third at 100.
    const QImage img = p.MacroListBox->viewport()->grab().toImage();
    const int width = p.MacroListBox->viewport()->width();
    EXPECT_EQ(img.pixelColor(2, 2), QColor(0x83, 0x83, 0x76)) << "the chosen entry";
    EXPECT_EQ(img.pixelColor(2, 52), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(20, 49), QColor(Qt::black)) << "the line along the bottom";
    EXPECT_EQ(img.pixelColor(width - 1, 60), QColor(Qt::black)) << "the line along the right edge";
    // Finds the first and last black pixel in one row of the image, or -1 for both if there is
    // none. The last 20 columns are left out to keep the letter and the right edge line from
    // counting as ink.
    auto inkRun = [&](int y) {
        int first = -1, last = -1;
        for (int x = 0; x < width - 20; ++x)
            if (img.pixelColor(x, y) == QColor(Qt::black)) {
                if (first < 0)
                    first = x;
                last = x;
            }
        return std::pair{first, last};
    };
    // The line is 40 units long, so half size gives 20 pixels, from x = 10 to 29.
    EXPECT_EQ(inkRun(50 + 32), (std::pair{10, 29})) << "no height: scale 0.5, 20 pixels long";
    EXPECT_EQ(inkRun(100 + 32).first, 10);
    // The 1000 units shrink to width - 60 pixels. With a viewport 150 wide, that would be 90
    // pixels, from 10 to 99.
    EXPECT_EQ(inkRun(100 + 32).second, 10 + (width - 60) - 1) << "wide: fitted to the width less 60";
    // The letter sits in the entry's top right corner.
    bool letter = false;
    // Searches a small box in the second entry, clear of the lines at the bottom and right. Any
    // dark pixel counts, since smoothed text need not be pure black.
    for (int y = 52; y < 66; ++y)
        for (int x = width - 12; x < width - 2; ++x)
            letter = letter || img.pixelColor(x, y).lightness() < 128;
    EXPECT_TRUE(letter);
}

} // namespace test_macro_picker
} // namespace
