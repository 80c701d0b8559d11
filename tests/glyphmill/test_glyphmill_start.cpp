// The editor's start: language by the system, placement, the default
// library, the recent files, the language switch and closing.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QTest>
#include <gtest/gtest.h>

#include "Zor_Lib/Zor_WinCtrl.h"
#include "Zor_Lib/zor_scl_2.h"
#include "tests/glyphmill/glyphmill_window_fixture.h"

namespace {
namespace test_glyphmill_start {

using Start = GlyphmillWindowTest;

// Takes the texts in menu order, so comparing with an expected list also catches a wrong order or
// a doubled entry.
std::vector<std::string> entries(QMenu* m)
{
    std::vector<std::string> list;
    for (QAction* a : m->actions())
        list.push_back(a->text().toStdString());
    return list;
}

TEST_F(Start, FirstStartTakesTheSystemLanguageMaximisedWithTheLoadErrorCaption)
{
    struct Case {
        const char* Locale;
        int Language;
        const char* FileMenu;
    };
    // Index 0 is German and 1 is English. The French case shows that a system language without
    // captions of its own ends up in English.
    for (const Case& c : {Case{"de_DE", 0, "Datei"}, Case{"en_US", 1, "File"}, Case{"fr_FR", 1, "File"}}) {
        // The settings object and its file both go, so nothing stored in the previous pass can
        // decide the language, the placement or the library of this one.
        GlyphmillSettings.reset();
        std::filesystem::remove(dataFolder() + "Glyphmill.cfd");
        QLocale::setDefault(QLocale(QString::fromLatin1(c.Locale)));
        // The box count below is for this pass alone, so the load error of the previous locale
        // must not stay in the list.
        Answers.Shown.clear();
        TMainForm& w = start();
        EXPECT_EQ(w.Language(), c.Language) << c.Locale;
        EXPECT_EQ(w.FileItem->title().toStdString(), c.FileMenu) << c.Locale;
        EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
        EXPECT_EQ(w.windowTitle().toStdString(), "Glyphmill 1.4 - 02.09.21 - Load Error!!");
        ASSERT_EQ(Answers.Shown.size(), 1u);
        EXPECT_EQ(Answers.Shown[0].Caption, GetEditorLangText(504, ""));
        EXPECT_EQ(Answers.Shown[0].Text, GetEditorLangText(503, ""));
        EXPECT_EQ(w.Library()->FileName, "Macros.ini");
        EXPECT_EQ(w.Library()->Count(), 0);
        // Not stored: the system decides again next time.
        Window.reset();
        // A second TConfigFile reads what is really on disk. The default 99 is neither of the two
        // language numbers, so getting it back means that the entry is absent.
        TConfigFile s(dataFolder() + "Glyphmill.cfd", GmSettingsFileId);
        s.Load();
        EXPECT_EQ(s.GetInteger(GmSetLanguage, 99), 99);
    }
}

TEST_F(Start, TheDefaultLibraryOpensWhenItExists)
{
    // Two groups with two and one macros. The counts below tell them apart: two groups listed, and
    // two macros because the first group is the selected one.
    writeLibrary(defaultLibrary(), {2, 1});
    TMainForm& w = start();
    EXPECT_TRUE(Answers.Shown.empty());
    EXPECT_EQ(w.windowTitle().toStdString(), "Glyphmill 1.4 - 02.09.21 - " + defaultLibrary());
    EXPECT_EQ(w.GroupListBox->count(), 2);
    EXPECT_EQ(w.GroupListBox->currentRow(), 0);
    EXPECT_EQ(w.MacroListBox->count(), 2);
    // Asserted, not expected, since the next line dereferences the pointer.
    ASSERT_NE(w.WorkingCopy(), nullptr);
    EXPECT_EQ(w.WorkingCopy()->Name, "M0");
    EXPECT_FALSE(w.SaveMacroObjectBttn->isEnabled());
}

// The whole window has to lie in a monitor, not just its corner: 100 + 2000 = 2100 passes the
// right edge 1920 and is refused, while 100 + 1000 = 1100 fits. The monitor rectangles are given
// by their edges, the window by left, top, width and height.
TEST(GlyphmillPlacement, AStoredWindowIsRestoredOnlyInsideAMonitor)
{
    const std::vector<plat::TRect> one = {{0, 0, 1920, 1080}};
    EXPECT_FALSE(StoredPlacementFits(one, 2000, 0, 1000, 800));
    EXPECT_TRUE(StoredPlacementFits(one, 100, 50, 1000, 800));
    EXPECT_FALSE(StoredPlacementFits(one, 100, 50, 2000, 800));
    EXPECT_FALSE(StoredPlacementFits(one, -10, 50, 1000, 800));
    // The second monitor lies to the left of the first, so a negative left edge is valid here: the
    // window reaches from -1200 to -200 and from 10 to 810, inside -1280..0 and 0..1024.
    const std::vector<plat::TRect> two = {{0, 0, 1920, 1080}, {-1280, 0, 0, 1024}};
    EXPECT_TRUE(StoredPlacementFits(two, -1200, 10, 1000, 800));
}

TEST_F(Start, StoredPlacementOrTheDesignedOne)
{
    // The stored width of 600 is below TMainForm::MinWidth, so the position is taken over as it is
    // but the width is raised.
    settings().SetWindow(GmSetPlacement, 20, 30, 600, 500, false);
    TMainForm& w = start();
    w.show();
    QApplication::processEvents();
    EXPECT_FALSE(w.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(w.geometry().left(), 20);
    EXPECT_EQ(w.geometry().width(), TMainForm::MinWidth);
    // A window stores its placement when it goes. It has to be gone before the next placement is
    // set, or its own would overwrite the one this second half depends on.
    Window.reset();

    // Left beyond every monitor: the designed size.
    settings().SetWindow(GmSetPlacement, 5000, 0, 1000, 800, false);
    TMainForm& w2 = start();
    EXPECT_FALSE(w2.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(w2.width(), TMainForm::DesignWidth);
    EXPECT_EQ(w2.height(), TMainForm::DesignHeight);
}

TEST_F(Start, ANarrowWindowSnapsTo900AndTheSplitterKeepsItsStoredTop)
{
    settings().SetInteger(GmSetSplitter, 180);
    TMainForm& w = start();
    // With no stored placement the window starts maximised. That state has to be cleared first, or
    // the resize to 700 would not act on a normal window.
    w.setWindowState(Qt::WindowNoState);
    w.show();
    w.resize(700, 600);
    QApplication::processEvents();
    EXPECT_EQ(w.width(), 900);
    EXPECT_EQ(w.Splitter->sizes().front(), 180);
}

TEST_F(Start, PlacementAndSplitterAreStoredAtTheEnd)
{
    // A width of 700 is stored on purpose below the least width: the file must end up with the 900
    // the window really had, not with the number it was given.
    settings().SetWindow(GmSetPlacement, 10, 20, 700, 500, false);
    start().show();
    QApplication::processEvents();
    Window.reset();
    TConfigFile s(dataFolder() + "Glyphmill.cfd", GmSettingsFileId);
    s.Load();
    // The defaults differ from the expected values: a missing entry would give left 0, width 0 and
    // maximised, and the checks below would fail instead of passing by accident.
    const TConfigWindow* p = s.GetWindow(GmSetPlacement, 0, 0, 0, 0, true);
    EXPECT_EQ(p->Left, 10);
    EXPECT_EQ(p->Width, 900); // snapped to the least width
    EXPECT_FALSE(p->Maximised);
    // No splitter value was set before the start, so finding the entry shows that the window wrote
    // it. Its height is left open.
    EXPECT_NE(s.FindItem(GmSetSplitter, cfk::Integer), nullptr);
}

// Ten existing libraries f0..f9 under 1020..1029, f0 again in capitals under 1023.
TEST_F(Start, RecentListDropsTheLaterEqualNameMovesDownAndLosesTheLast)
{
    std::vector<std::string> f;
    for (int i = 0; i < 10; ++i) {
        f.push_back(dataFolder() + "f" + std::to_string(i) + ".ini");
        writeLibrary(f.back(), {1});
    }
    for (int i = 0; i < 10; ++i)
        settings().SetString(GmSetRecentFirst + i, f[static_cast<std::size_t>(i)]);
    // This replaces f3, which is why f3 is missing from the expected list. The capitals show that
    // names are compared without regard to case.
    settings().SetString(1023, dataFolder() + "F0.INI");
    TMainForm& w = start(); // opens f0 (1020): its own copy under 1023 goes
    const std::string added = dataFolder() + "new.ini";
    writeLibrary(added, {1});
    ASSERT_TRUE(w.OpenRecentFile(added));
    // Nine entries remain: the new file on top under 1020, the others moved down in their old
    // order, and f8 last under 1028. f9 has fallen off the end.
    EXPECT_EQ(entries(w.LoadLastMenu),
              (std::vector<std::string>{added, f[0], f[1], f[2], f[4], f[5], f[6], f[7], f[8]}));
    EXPECT_EQ(GlyphmillSettings->GetString(1020, ""), added);
    EXPECT_EQ(GlyphmillSettings->GetString(1028, ""), f[8]);
}

TEST_F(Start, ReopeningAListedFileKeepsItsMovedDownCopyUntilTheNextOpen)
{
    std::vector<std::string> f;
    for (int i = 0; i < 3; ++i) {
        f.push_back(dataFolder() + "r" + std::to_string(i) + ".ini");
        writeLibrary(f.back(), {1});
        settings().SetString(GmSetRecentFirst + i, f.back());
    }
    TMainForm& w = start(); // opens r0: r0, r0, r1, r2 -> r0 r1 r2 after the duplicate goes next time
    // Index 2 is r1 only because r0 stands twice at this moment, once from the stored list and
    // once from the start that opened it.
    QAction* third = w.LoadLastMenu->actions().at(2);
    ASSERT_EQ(third->text().toStdString(), f[1]);
    w.RecentFileClick(third);
    EXPECT_EQ(w.Library()->FileName, f[1]);
    const std::vector<std::string> list = entries(w.LoadLastMenu);
    // Equal names are dropped before the opened file goes on top, not after. So r0 r0 r1 r2 first
    // shrinks to r0 r1 r2 and then becomes r1 r0 r1 r2, with r1 listed twice until another file is
    // opened.
    EXPECT_EQ(list, (std::vector<std::string>{f[1], f[0], f[1], f[2]}));
}

TEST_F(Start, WithTheLatestFileMissingTheLoneEntryOpensTheDefaultLibrary)
{
    settings().SetString(GmSetRecentFirst, dataFolder() + "gone.ini");
    start(); // the missing file: load error
    ASSERT_EQ(Answers.Shown.size(), 1u);
    TMainForm& w = *Window;
    EXPECT_EQ(entries(w.LoadLastMenu), (std::vector<std::string>{"Macros.ini"}));
    // Written only after the start, so that the start fails but the click succeeds. The entry
    // shows the bare name, while the library opened through it carries the name from
    // defaultLibrary().
    writeLibrary(defaultLibrary(), {1});
    w.RecentFileClick(w.LoadLastMenu->actions().at(0));
    EXPECT_EQ(Answers.Shown.size(), 1u); // no second load error
    EXPECT_EQ(w.Library()->FileName, defaultLibrary());
    EXPECT_EQ(w.windowTitle().toStdString(), "Glyphmill 1.4 - 02.09.21 - " + defaultLibrary());
}

TEST_F(Start, TheLanguageSwitchRecaptionsEveryControlOfTheTable)
{
    TMainForm& w = start();
    struct Caption {
        // A function and not a string, because the table is read twice: a text fetched while the
        // table is built would still be the English one after the switch.
        std::function<std::string()> Get;
        const char* En;
        const char* De;
    };
    // toStdString gives UTF-8, so the captions with umlauts match only while this source is kept
    // in UTF-8. The buttons' Caption() needs no conversion.
    const auto s = [](const QString& q) { return q.toStdString(); };
    const std::vector<Caption> table = {
        {[&] { return s(w.FileItem->title()); }, "File", "Datei"},
        {[&] { return s(w.LoadMenu->text()); }, "Load..", "Laden.."},
        {[&] { return s(w.LoadLastMenu->title()); }, "Recent files..", "Zuletzt geladen.."},
        {[&] { return s(w.SaveMenu->text()); }, "Save", "Speichern"},
        {[&] { return s(w.SaveAsMenu->text()); }, "Save as..", "Speichern unter.."},
        {[&] { return s(w.NewMenu->text()); }, "New", "Neu"},
        {[&] { return s(w.ExitMenu->text()); }, "Exit", "Beenden"},
        {[&] { return s(w.SpracheMenuItem->title()); }, "Language", "Sprache"},
        {[&] { return s(w.WidthLabel->text()); }, "Width:", "Breite:"},
        {[&] { return s(w.HeightLabel->text()); }, "Height:", "Höhe:"},
        {[&] { return s(w.MouseLabel->text()); }, "Mouse:", "Maus:"},
        {[&] { return s(w.FunctionLabel->text()); }, "Function:", "Funktion:"},
        {[&] { return s(w.TextSplitCheckBox->text()); }, "Split text:", "Text teilen:"},
        {[&] { return s(w.FrameOnCheckBox->text()); }, "Frame:", "Rahmen:"},
        {[&] { return s(w.FrameWidthLabel->text()); }, "Frame width:", "Rahmenbreite:"},
        {[&] { return s(w.FrameColorLabel->text()); }, "Frame colour:", "Rahmenfarbe:"},
        {[&] { return s(w.InsCopyGroupMenuItem->title()); }, "Copy group", "Gruppe kopieren"},
        {[&] { return s(w.InsEmptyGroupMenuItem->text()); }, "Empty group", "Leere Gruppe"},
        {[&] { return s(w.InsCopySelectedMacroMenuItem->text()); }, "Copy selected symbol", "Gewähltes Symbol kopieren"},
        {[&] { return s(w.InsCopyMacroMenuItem->title()); }, "Copy symbol", "Symbol kopieren"},
        {[&] { return s(w.InsEmptyMacroMenuItem->text()); }, "Empty symbol", "Leeres Symbol"},
        {[&] { return s(w.InsCopySelectedElement->text()); }, "Copy selected element", "Gewähltes Element kopieren"},
        {[&] { return w.SaveMacroObjectBttn->Caption(); }, "Keep symbol", "Symbol übernehmen"},
        {[&] { return w.SaveMacroObjectToClipboardBttn->Caption(); }, "To the clipboard", "In die Zwischenablage"},
        {[&] { return w.InsGroupBttn->Caption(); }, "Insert", "Einfügen"},
        {[&] { return w.InsMarcroBttn->Caption(); }, "Insert", "Einfügen"},
        {[&] { return w.InsElementsBttn->Caption(); }, "Insert", "Einfügen"},
        {[&] { return w.DelGroubBttn->Caption(); }, "Delete", "Löschen"},
        {[&] { return w.DeleteMacroBttn->Caption(); }, "Delete", "Löschen"},
        {[&] { return w.DelElementBttn->Caption(); }, "Delete", "Löschen"},
        {[&] { return w.EditGroupBttn->Caption(); }, "Rename", "Umbenennen"},
    };
    for (const Caption& c : table)
        EXPECT_EQ(c.Get(), c.En);
    EXPECT_TRUE(w.ChangeToEnglischMenuItem->isChecked());
    // Triggering the action runs the same path as a click in the menu, including the check marks
    // and the stored setting tested below.
    w.ChangeToGermanMenuItem->trigger();
    for (const Caption& c : table)
        EXPECT_EQ(c.Get(), c.De);
    EXPECT_TRUE(w.ChangeToGermanMenuItem->isChecked());
    EXPECT_FALSE(w.ChangeToEnglischMenuItem->isChecked());
    // The choice is in the settings at once, while the window is still open. This differs from a
    // language taken from the system, which is not stored.
    EXPECT_EQ(GlyphmillSettings->GetInteger(GmSetLanguage, 99), 0);
}

TEST_F(Start, ClosingAModifiedLibraryAsksAndCancelKeepsTheWindow)
{
    writeLibrary(defaultLibrary(), {1, 1});
    TMainForm& w = start();
    w.show();
    w.Library()->Modified = true;
    // The answer has to be ready before close() is called, because the question is asked inside
    // that call. With 2 the close is refused; with 7 further down it goes through.
    Answers.Results = {2};
    EXPECT_FALSE(w.close());
    ASSERT_EQ(Answers.Shown.size(), 1u);
    EXPECT_EQ(Answers.Shown[0].Kind, 3);
    EXPECT_EQ(Answers.Shown[0].Text, en(500));
    Answers.Results = {7};
    EXPECT_TRUE(w.close());
}

TEST_F(Start, AFailedSaveAtCloseNamesTheFileKeepsModifiedAndTheWindow)
{
    writeLibrary(defaultLibrary(), {1, 1});
    TMainForm& w = start();
    w.show();
    // A name the library file's code page cannot hold: the save fails.
    w.Library()->Items(0)->Name = "\xE5\x90\x8D";
    w.Library()->Modified = true;
    // Two boxes appear in this one close, the question and then the message about the failed save,
    // so two answers are queued.
    Answers.Results = {1, 1};
    EXPECT_FALSE(w.close());
    ASSERT_EQ(Answers.Shown.size(), 2u);
    EXPECT_EQ(Answers.Shown[1].Text, en(514) + " " + defaultLibrary());
    EXPECT_TRUE(w.Library()->Modified);
    EXPECT_TRUE(w.isVisible());
    // With the flag cleared, a later close of this window has no unsaved change to ask about.
    w.Library()->Modified = false;
}

} // namespace test_glyphmill_start
} // namespace
