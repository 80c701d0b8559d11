// The data libraries of the main window: a first start fills an empty data
// folder with the default files, the valve tables and favourites read as
// written, the favourites and guide-line menus follow their libraries, a
// file that cannot be read is reported by name while the start goes on, and
// the guide-line choice reaches the pages and the tool items show or hide
// the editor's panels.
#include "main_window_fixture.h"
#include "tests/shell/grand_staff_song.h"

#include "layout/u_HelpLines.h"
#include "model/u_NotenMap.h"
#include "styles/u_styles.h"

#include <filesystem>
#include <fstream>

#include <QAction>
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QStyle>
#include <QTest>

#include "Zor_Lib/Zor_FILE.h"
#include "score_editor/F_Score.h"
#include "score_editor/F_ScoreEditor.h"
#include "score_editor/K_ScoreEditor.h"
#include "shell/u_StartVar.h"

namespace {
namespace test_main_window_libraries {

namespace fs = std::filesystem;

class MainWindowLibraries : public MainWindowTest {
protected:
    static std::string data(const std::string& name) { return UserDataFolder + name; }
    static void write(const std::string& path, const std::vector<std::string>& lines) { SaveTextLines(path, lines); }
    static std::vector<std::string> read(const std::string& path)
    {
        std::vector<std::string> lines;
        (void)LoadTextLines(path, lines);
        return lines;
    }
    // The captions of a menu's items after its first skip items.
    static std::vector<std::string> captions(const QMenu& menu, int skip)
    {
        std::vector<std::string> v;
        const QList<QAction*> items = menu.actions();
        for (int i = skip; i < items.size(); ++i)
            v.push_back(items[i]->text().toStdString());
        return v;
    }
};

TEST_F(MainWindowLibraries, AnEmptyDataFolderGetsTheDefaultFiles)
{
    for (const char* name : {"Ventil.ini", "Styles.ini", "MidiMap.ini", "HarmonicaMap.ini", "FreeTrackText.ini",
                             "Favoriten.ini"})
        EXPECT_TRUE(fs::exists(data(name))) << name;
    for (const char* name : {"helplines.ini", "Macros.ini"})
        EXPECT_FALSE(fs::exists(data(name))) << name;
    EXPECT_TRUE(read(data("FreeTrackText.ini")).empty());
    EXPECT_TRUE(read(data("Favoriten.ini")).empty());
    ASSERT_TRUE(FreeTextPresets);
    ASSERT_EQ(FreeTextPresets->Count(), 1);
    EXPECT_EQ(FreeTextPresets->Items(0)->Name, "Fine");
    ASSERT_NE(orv->FavouritesMenu(), nullptr);
    EXPECT_EQ(orv->FavouritesMenu()->actions().size(), 3);
    ASSERT_NE(orv->HelpLineMenu(), nullptr);
    EXPECT_EQ(orv->HelpLineMenu()->actions().size(), 3);
    ASSERT_TRUE(VentilMaps);
    EXPECT_EQ(VentilMaps->Count(), 5);

    // The style directory: five sections, 70 entries, "[User]" empty and
    // last after one empty line.
    const std::vector<std::string> lines = read(data("Styles.ini"));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "[Standard Styles]");
    EXPECT_EQ(lines[1], "Blues slow=" + UserDataFolder + "styles/Standard/Bluesslw.sty");
    EXPECT_EQ(lines[lines.size() - 2], "");
    EXPECT_EQ(lines.back(), "[User]");
    int sections = 0, entries = 0;
    for (const std::string& l : lines)
        (l.starts_with("[") ? sections : entries) += l.empty() ? 0 : 1;
    EXPECT_EQ(sections, 5);
    EXPECT_EQ(entries, 70);
    ASSERT_TRUE(StyleList);
    ASSERT_EQ(StyleList->Count(), 5);
    EXPECT_EQ(StyleList->Items(1)->Name, "Pack 1");
    EXPECT_EQ(StyleList->Items(1)->Files->Items(2)->Name, "Hip Hop&1");
    EXPECT_EQ(StyleList->Items(2)->Files->Count(), 20);
    EXPECT_EQ(StyleList->Items(4)->Files->Count(), 0);
}

TEST_F(MainWindowLibraries, ValveTablesReadTheirCodesAndIgnoreKeysOutside)
{
    write(data("Ventil.ini"), {"65=\"x\"", "[Horn] F", "65=\"$34\" // quote", "71=\"$\"", "72=\"$65\"", "200=\"1\"",
                               "-3=\"n\"", "60=\"0\"", "no line"});
    orv->LoadVentilMaps();
    ASSERT_EQ(VentilMaps->Count(), 1);
    const TVentilMap& m = *VentilMaps->Items(0);
    // A header with text after its bracket keeps that text less its last
    // character.
    EXPECT_EQ(m.Name, "Horn] ");
    EXPECT_EQ(m.GetFingering(65), "\"");
    EXPECT_EQ(m.GetFingering(71), "$");
    EXPECT_EQ(m.GetFingering(72), "A");
    EXPECT_EQ(m.GetFingering(60), "0");
    EXPECT_EQ(m.GetFingering(3), "-");
    EXPECT_EQ(m.GetFingering(127), "-");
}

TEST_F(MainWindowLibraries, FavouritesReadDirectEntriesFirstAndListInReverse)
{
    write(data("Favoriten.ini"), {"A=/a.tsn", "B=/b.tsn", "C=/c.tsn", "[Folder]", "X=/x.tsn", "D=/d.tsn", "broken"});
    orv->LoadFavourites();
    ASSERT_EQ(FavouriteList->Count(), 4);
    EXPECT_TRUE(FavouriteList->Items(0)->NoFileList);
    const TStyleDir& folder = *FavouriteList->Items(3);
    EXPECT_FALSE(folder.NoFileList);
    ASSERT_EQ(folder.Files->Count(), 3);
    // A direct-looking entry after a folder belongs to that folder.
    EXPECT_EQ(folder.Files->Items(1)->Name, "D");
    EXPECT_EQ(folder.Files->Items(2)->Name, "-error-broken");
    EXPECT_EQ(folder.Files->Items(2)->Path, "/d.tsn");
    const std::vector<std::string> menu = captions(*orv->FavouritesMenu(), 3);
    EXPECT_EQ(menu, (std::vector<std::string>{"Folder", "C", "B", "A"}));
    const QMenu* sub = orv->FavouritesMenu()->actions()[3]->menu();
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(captions(*sub, 0), (std::vector<std::string>{"X", "D", "-error-broken"}));
    // Songs show the file picture, the folder the folder picture.
    auto pixels = [](const QIcon& icon) { return icon.pixmap(16, 16).toImage(); };
    const QImage song = pixels(orv->style()->standardIcon(QStyle::SP_FileIcon));
    const QImage folderPicture = pixels(orv->style()->standardIcon(QStyle::SP_DirIcon));
    ASSERT_FALSE(song.isNull());
    ASSERT_NE(song, folderPicture);
    const QList<QAction*> items = orv->FavouritesMenu()->actions();
    EXPECT_EQ(pixels(items[3]->icon()), folderPicture);
    for (int i = 4; i < items.size(); ++i)
        EXPECT_EQ(pixels(items[i]->icon()), song) << i;
    for (const QAction* a : sub->actions())
        EXPECT_EQ(pixels(a->icon()), song) << a->text().toStdString();
    // Reloading rebuilds the menu from its three fixed items.
    orv->LoadFavourites();
    EXPECT_EQ(orv->FavouritesMenu()->actions().size(), 7);
}

TEST_F(MainWindowLibraries, AFavouriteOpensByItsNameWithTheFirstAmpersandIgnored)
{
    const std::string song = songFile("Fav.tsn");
    write(data("Favoriten.ini"), {"[Songs]", "My &Song=" + song});
    orv->LoadFavourites();
    orv->FavoritenMenuClick("Other");
    EXPECT_EQ(songCount(), 0);
    orv->FavoritenMenuClick("&My Song");
    ASSERT_EQ(songCount(), 1);
    // The item shows the name with its "&" as text, and a click opens it.
    orv->CloseBttnClick();
    QMenu* sub = orv->FavouritesMenu()->actions()[3]->menu();
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->actions()[0]->text().toStdString(), "My &&Song");
    sub->actions()[0]->trigger();
    EXPECT_EQ(songCount(), 1);
}

TEST_F(MainWindowLibraries, AnUnreadableDataFileIsReportedAndTheStartGoesOn)
{
    orv->FormClose();
    orv.reset();
    // Folders where the files should be: neither can be read.
    fs::remove(data("Styles.ini"));
    fs::create_directories(data("Styles.ini"));
    fs::remove(data("Favoriten.ini"));
    fs::create_directories(data("Favoriten.ini"));
    asked.clear();
    makeWindow();
    int reports = 0;
    for (const Question& q : asked)
        if (q.Text.find(data("Styles.ini")) != std::string::npos ||
            q.Text.find(data("Favoriten.ini")) != std::string::npos)
            ++reports;
    EXPECT_EQ(reports, 2);
    // The libraries after them were loaded; the two stand empty.
    ASSERT_TRUE(StyleList);
    EXPECT_EQ(StyleList->Count(), 0);
    ASSERT_TRUE(FavouriteList);
    EXPECT_EQ(orv->FavouritesMenu()->actions().size(), 3);
    EXPECT_TRUE(GuitarStyles);
    EXPECT_TRUE(HelpLineLibrary);
    EXPECT_EQ(VentilMaps->Count(), 5);
}

TEST_F(MainWindowLibraries, TheGuideLineMenuListsTheLayoutsAndChecksTheChosenOne)
{
    THelpLineLibrary lib(data("helplines.ini"));
    lib.Add(std::make_unique<THelpLineLayout>("Lead sheet"));
    lib.Add(std::make_unique<THelpLineLayout>("Choir"));
    lib.SaveToFile();
    MainSettings->SetInteger(1307, 1);
    orv->LoadHelpLineLibrary();
    const QList<QAction*> items = orv->HelpLineMenu()->actions();
    ASSERT_EQ(items.size(), 5);
    EXPECT_EQ(items[1]->text().toStdString(), "Lead sheet");
    EXPECT_EQ(items[2]->text().toStdString(), "Choir");
    EXPECT_FALSE(items[1]->isChecked());
    EXPECT_TRUE(items[2]->isChecked());
    EXPECT_EQ(items[4], orv->Action("HelpLineSubEditHelpLine"));
    // "none" chooses no layout.
    orv->Action("HelpLineSubNone")->trigger();
    EXPECT_EQ(MainSettings->GetInteger(1307, 0), -1);
    EXPECT_TRUE(orv->Action("HelpLineSubNone")->isChecked());
    EXPECT_FALSE(orv->HelpLineMenu()->actions()[2]->isChecked());
}

class GuideLineMenu : public shelltest::GrandStaffWindowTest {
protected:
    // The grand-staff song in the page view of the shown main window.
    TScoreEditor* showPages()
    {
        orv->MakeScorePane = nullptr;
        orv->OpenFile(grandStaffSong("Hilfslinien.tsn", 8), false, false);
        showScorePage();
        orv->show();
        if (!QTest::qWaitForWindowExposed(orv.get()))
            return nullptr;
        auto* pane = orv->findChild<TScoreForm*>(QStringLiteral("TScoreForm"));
        return pane ? pane->EditorWindow().PageView() : nullptr;
    }
    // The pixels of the guide line's green.
    static int greenPixels(QWidget& view)
    {
        const QImage img = view.grab().toImage();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                n += c.green() > 200 && c.red() < 60 && c.blue() < 60 ? 1 : 0;
            }
        return n;
    }
};

TEST_F(GuideLineMenu, TheChosenLayoutReachesThePagesAndALostOneFallsBackToNone)
{
    THelpLineLibrary lib(UserDataFolder + "helplines.ini");
    lib.Add(std::make_unique<THelpLineLayout>("Lead sheet"));
    auto grid = std::make_unique<THelpLineLayout>("Grid");
    auto line = std::make_unique<THelpLine>();
    line->alignment = 1;
    line->pos = 400;
    line->color = 0x00FF00;
    grid->Add(std::move(line));
    lib.Add(std::move(grid));
    lib.SaveToFile();
    // The index of a layout deleted since.
    MainSettings->SetInteger(1307, 5);
    orv->LoadHelpLineLibrary();
    EXPECT_EQ(MainSettings->GetInteger(1307, 0), -1);
    QMenu& menu = *orv->HelpLineMenu();
    ASSERT_EQ(menu.actions().size(), 5);
    EXPECT_TRUE(orv->Action("HelpLineSubNone")->isChecked());
    EXPECT_FALSE(menu.menuAction()->isChecked());

    TScoreEditor* view = showPages();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(greenPixels(*view), 0);

    // Each item: the setting, its check mark alone, the submenu's mark and
    // the lines on the pages.
    struct Case {
        int item, setting;
        bool lines;
    };
    for (const Case c : {Case{2, 1, true}, Case{1, 0, false}, Case{2, 1, true}, Case{0, -1, false}}) {
        menu.actions()[c.item]->trigger();
        EXPECT_EQ(MainSettings->GetInteger(1307, 9), c.setting) << c.item;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(menu.actions()[i]->isChecked(), i == c.item) << c.item << " " << i;
        EXPECT_EQ(menu.menuAction()->isChecked(), c.setting != -1) << c.item;
        EXPECT_EQ(greenPixels(*view) > 100, c.lines) << c.item;
    }
}

// The paint events a widget receives.
class PaintCounter : public QObject {
public:
    int Count = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        Count += e->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

// The margin item stores its check; it and the guide-line items redraw the
// pages at once.
TEST_F(GuideLineMenu, TheViewItemsRedrawThePages)
{
    THelpLineLibrary lib(UserDataFolder + "helplines.ini");
    lib.Add(std::make_unique<THelpLineLayout>("Lead sheet"));
    lib.SaveToFile();
    orv->LoadHelpLineLibrary();
    TScoreEditor* view = showPages();
    ASSERT_NE(view, nullptr);
    QAction* margins = orv->Action("ViewMainMenuShowMargin");
    ASSERT_TRUE(margins->isChecked());
    const QImage framed = view->grab().toImage();
    PaintCounter painted;
    view->installEventFilter(&painted);
    for (QAction* item : {margins, orv->HelpLineMenu()->actions()[1], orv->Action("HelpLineSubNone"), margins}) {
        QTest::qWait(20);
        painted.Count = 0;
        item->trigger();
        QTest::qWait(20);
        EXPECT_GT(painted.Count, 0) << item->text().toStdString();
        if (item == margins) {
            EXPECT_EQ(MainSettingBool(1309, true), margins->isChecked());
        }
        EXPECT_EQ(view->grab().toImage() == framed, margins->isChecked());
    }
    view->removeEventFilter(&painted);
}

// The two tool items of the View menu: chosen without a song window the
// next score editor opens as the check mark says; with one its palette panel
// or left tool panel shows or hides at once and the page view takes the room.
TEST_F(GuideLineMenu, TheToolItemsShowAndHideTheEditorPanels)
{
    QAction* top = orv->Action("ViewMenuToolTop");
    QAction* left = orv->Action("ViewMenuToolLeft");
    ASSERT_TRUE(top->isChecked());
    ASSERT_TRUE(left->isChecked());
    top->trigger();
    EXPECT_FALSE(top->isChecked());
    EXPECT_FALSE(MainSettingBool(1319, true));
    TScoreEditor* view = showPages();
    ASSERT_NE(view, nullptr);
    auto* pane = orv->findChild<TScoreForm*>(QStringLiteral("TScoreForm"));
    TScoreEditorForm& w = pane->EditorWindow();
    EXPECT_FALSE(w.ScoreToolPanel->isVisibleTo(&w));
    EXPECT_TRUE(w.LeftPanel->isVisibleTo(&w));
    struct Case {
        QAction* item;
        bool top, left;
    };
    for (const Case c : {Case{top, true, true}, Case{left, true, false}, Case{top, false, false},
                         Case{left, false, true}, Case{top, true, true}}) {
        const QRect before(view->mapTo(&w, QPoint(0, 0)), view->size());
        c.item->trigger();
        EXPECT_EQ(top->isChecked(), c.top);
        EXPECT_EQ(left->isChecked(), c.left);
        EXPECT_EQ(MainSettingBool(1319, !c.top), c.top);
        EXPECT_EQ(MainSettingBool(1318, !c.left), c.left);
        EXPECT_EQ(w.ScoreToolPanel->isVisibleTo(&w), c.top);
        EXPECT_EQ(w.LeftPanel->isVisibleTo(&w), c.left);
        EXPECT_NE(QRect(view->mapTo(&w, QPoint(0, 0)), view->size()), before);
    }
}

} // namespace test_main_window_libraries
} // namespace
