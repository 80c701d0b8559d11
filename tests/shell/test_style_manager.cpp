// The style and favourite manager through the main window's menus: the
// style directory's commands and its fixed first folder, the favourites'
// folders and single entries, the drags of both modes as a table, and adding
// the open song as a favourite. OK writes the list, Cancel leaves it.
#include "main_window_fixture.h"

#include <algorithm>

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/zor_scl_2.h"
#include "accompaniment/D_StVerwChngName.h"
#include "accompaniment/D_StyleVerwaltung.h"
#include "shell/u_StartVar.h"
#include "styles/u_styles.h"

namespace {
namespace test_style_manager {

class StyleManager : public MainWindowTest {
protected:
    // Run on the manager once it is up; then OK (or Cancel) unless it ended.
    std::function<void(TStyleVerwaltungDlg&)> step;
    bool cancel = false;
    int refusals = 0, opened = 0;

    void SetUp() override
    {
        MainWindowTest::SetUp();
        orv->OnDialog = [this](plat::Form& f) {
            auto* d = dynamic_cast<TStyleVerwaltungDlg*>(&f);
            if (!d)
                return;
            ++opened;
            d->Refuse = [this](int, int text) {
                EXPECT_EQ(text, TStyleVerwaltungDlg::TextFirstFolderFixed);
                ++refusals;
            };
            QTimer::singleShot(0, d, [this, d] {
                if (step)
                    step(*d);
                if (d->isVisible() && d->ModalResult() == plat::mrNone)
                    (cancel ? d->CancelBtn : d->OkBtn)->Click();
            });
        };
        loadLists();
    }
    // The style directory (tree in list order: Standard Styles, A, P, B, C,
    // Q, D) and the favourites (shown reversed: G, G0, F, E0, E1, S1, S0).
    void loadLists()
    {
        SaveTextLines(UserDataFolder + "Styles.ini",
                      {"[Standard Styles]", "A=/a.sty", "", "[P]", "B=/b.sty", "C=/c.sty", "", "[Q]", "D=/d.sty"});
        orv->LoadStyleList();
        SaveTextLines(UserDataFolder + "Favoriten.ini",
                      {"S0=/Songs/S0.tsn", "S1=/s1.tsn", "[F]", "E0=/e0.tsn", "E1=/e1.tsn", "", "[G]", "G0=/g0.tsn", ""});
        orv->LoadFavourites();
    }
    // The list in list order: a single entry by name, a folder as
    // name(entries).
    static std::string shape(const TStyleList& list)
    {
        std::string s;
        for (const auto& d : list) {
            s += s.empty() ? "" : " ";
            s += d->Name;
            if (d->NoFileList)
                continue;
            s += "(";
            for (int i = 0; i < d->Files->Count(); ++i)
                s += (i ? " " : "") + d->Files->Items(i)->Name;
            s += ")";
        }
        return s;
    }
    static std::vector<std::string> lines(const std::string& path)
    {
        std::vector<std::string> v;
        (void)LoadTextLines(path, v);
        return v;
    }
    // The tree item shown for a name (a folder's, or an entry's before " ->").
    static QTreeWidgetItem* item(TStyleVerwaltungDlg& d, const std::string& name)
    {
        for (QTreeWidgetItemIterator it(d.StyleTreeView); *it; ++it) {
            const std::string t = (*it)->text(0).toStdString();
            if (t == name || t.starts_with(name + " ->"))
                return *it;
        }
        ADD_FAILURE() << name;
        return nullptr;
    }
    static QPoint at(TStyleVerwaltungDlg& d, const std::string& name)
    {
        return d.StyleTreeView->visualItemRect(item(d, name)).center() + QPoint(20, 0);
    }
    // A drag with the left button from the node onto the node (empty: the
    // free space below the last node).
    static void drag(TStyleVerwaltungDlg& d, const std::string& from, const std::string& to)
    {
        QWidget* v = d.StyleTreeView->viewport();
        const QPoint start = at(d, from);
        const QPoint end = to.empty() ? QPoint(start.x(), v->height() - 20) : at(d, to);
        QTest::mousePress(v, Qt::LeftButton, {}, start);
        QTest::mouseMove(v, start + QPoint(0, 4));
        QTest::mouseMove(v, end);
        QTest::mouseRelease(v, Qt::LeftButton, {}, end);
    }
    // The next name dialog gets the name (and a typed path) and OK.
    static void answer(TStyleVerwaltungDlg& d, const std::string& name, const std::string& path = {},
                       bool* okBeforePath = nullptr)
    {
        d.OnNameDialog = [=](TStVerwChngNameDlg& n) {
            QTimer::singleShot(0, &n, [=, &n] {
                if (okBeforePath)
                    *okBeforePath = n.OKBtn->isEnabled();
                n.StyName->setText(QString::fromStdString(name));
                if (!path.empty()) {
                    n.StyPfad->clear();
                    QTest::keyClicks(n.StyPfad, QString::fromStdString(path));
                }
                if (n.OKBtn->isEnabled())
                    n.OKBtn->Click();
                else
                    n.CancelBtn->Click();
            });
        };
    }
};

TEST_F(StyleManager, TheStyleDirectoryKeepsItsFirstFolderAndIsWrittenOnOk)
{
    std::string caption, treeText;
    bool enabledBefore = true, okBeforePath = true;
    step = [&](TStyleVerwaltungDlg& d) {
        caption = d.Caption();
        treeText = d.StyleTreeView->topLevelItem(1)->child(1)->text(0).toStdString();
        enabledBefore = d.InsertStyle->isEnabled();
        // The first folder and its styles cannot be deleted.
        d.StyleTreeView->setCurrentItem(item(d, "A"));
        d.DelSelected->Click();
        d.StyleTreeView->setCurrentItem(item(d, "Standard Styles"));
        d.DelSelected->Click();
        // A new folder at the end, a style in it, the folder renamed.
        answer(d, "Mine");
        d.MakeOrdner->Click();
        EXPECT_EQ(d.Selected(), (TStyleVerwaltungDlg::TNode{3, -1}));
        answer(d, "Song", "/x.sty", &okBeforePath);
        d.InsertStyle->Click();
        EXPECT_EQ(d.Selected(), (TStyleVerwaltungDlg::TNode{3, 0}));
        d.StyleTreeView->setCurrentItem(item(d, "Mine"));
        answer(d, "Ours");
        d.ChangeSel->Click();
        // Q goes; its neighbour above takes the selection.
        d.StyleTreeView->setCurrentItem(item(d, "Q"));
        d.DelSelected->Click();
        EXPECT_EQ(d.StyleTreeView->currentItem()->text(0).toStdString(), "Ours");
    };
    orv->Action("StyleVerwaltung")->trigger();
    ASSERT_EQ(opened, 1);
    EXPECT_EQ(caption, GetLangTextE(TStyleVerwaltungDlg::TextStylesCaption));
    EXPECT_EQ(treeText, "C ->/c.sty");
    EXPECT_FALSE(enabledBefore);
    EXPECT_FALSE(okBeforePath);
    EXPECT_EQ(refusals, 2);
    EXPECT_EQ(shape(*StyleList), "Standard Styles(A) P(B C) Ours(Song)");
    EXPECT_EQ(StyleList->Items(2)->Path, "Ours");
    const std::vector<std::string> written = lines(UserDataFolder + "Styles.ini");
    EXPECT_NE(std::find(written.begin(), written.end(), "[Ours]"), written.end());
    EXPECT_NE(std::find(written.begin(), written.end(), "Song=/x.sty"), written.end());

    // Cancel: neither the list nor the file change.
    step = [&](TStyleVerwaltungDlg& d) {
        d.StyleTreeView->setCurrentItem(item(d, "P"));
        d.DelSelected->Click();
    };
    cancel = true;
    orv->Action("StyleVerwaltung")->trigger();
    EXPECT_EQ(shape(*StyleList), "Standard Styles(A) P(B C) Ours(Song)");
    EXPECT_EQ(lines(UserDataFolder + "Styles.ini"), written);
}

TEST_F(StyleManager, DragsFollowTheRulesOfTheMode)
{
    struct Case {
        const char* command;
        const char* from;
        const char* to;
        const char* after;
    };
    const Case cases[] = {
        // Styles, in list order.
        {"StyleVerwaltung", "C", "B", "Standard Styles(A) P(C B) Q(D)"},
        {"StyleVerwaltung", "B", "Q", "Standard Styles(A) P(C) Q(D B)"},
        {"StyleVerwaltung", "Q", "P", "Standard Styles(A) Q(D) P(B C)"},
        {"StyleVerwaltung", "A", "P", "Standard Styles(A) P(B C) Q(D)"},
        {"StyleVerwaltung", "D", "Standard Styles", "Standard Styles(A) P(B C) Q(D)"},
        {"StyleVerwaltung", "P", "D", "Standard Styles(A) P(B C) Q(D)"},
        {"StyleVerwaltung", "Standard Styles", "Q", "Standard Styles(A) P(B C) Q(D)"},
        // Favourites, shown in reverse (G, G0, F, E0, E1, S1, S0).
        {"Favoritenverwalten", "E1", "", "E1 S0 S1 F(E0) G(G0)"},
        {"Favoritenverwalten", "S1", "E0", "S0 F(S1 E0 E1) G(G0)"},
        {"Favoritenverwalten", "S0", "S1", "S1 S0 F(E0 E1) G(G0)"},
        {"Favoritenverwalten", "S1", "G", "S0 F(E0 E1) G(G0 S1)"},
        {"Favoritenverwalten", "E0", "G0", "S0 S1 F(E1) G(E0 G0)"},
        {"Favoritenverwalten", "E0", "S0", "S0 E0 S1 F(E1) G(G0)"},
        {"Favoritenverwalten", "F", "G", "S0 S1 G(G0) F(E0 E1)"},
        {"Favoritenverwalten", "F", "S0", "S0 S1 F(E0 E1) G(G0)"},
        {"Favoritenverwalten", "G", "E0", "S0 S1 F(E0 E1) G(G0)"},
        {"Favoritenverwalten", "S0", "G0", "S1 F(E0 E1) G(S0 G0)"},
    };
    for (const Case& c : cases) {
        loadLists();
        std::string selected;
        step = [&](TStyleVerwaltungDlg& d) {
            drag(d, c.from, c.to);
            if (QTreeWidgetItem* i = d.StyleTreeView->currentItem())
                selected = i->text(0).toStdString();
        };
        orv->Action(c.command)->trigger();
        const bool styles = std::string(c.command) == "StyleVerwaltung";
        EXPECT_EQ(shape(styles ? *StyleList : *FavouriteList), c.after) << c.from << " onto " << c.to;
        // A move leaves the moved node selected.
        const bool moved = shape(styles ? *StyleList : *FavouriteList) !=
                           (styles ? "Standard Styles(A) P(B C) Q(D)" : "S0 S1 F(E0 E1) G(G0)");
        if (moved) {
            EXPECT_TRUE(selected.starts_with(c.from)) << c.from << " onto " << c.to;
        }
    }
    // The favourites' file follows the last OK; a moved entry keeps its
    // path as it was written.
    EXPECT_EQ(lines(UserDataFolder + "Favoriten.ini"),
              (std::vector<std::string>{"S1=/s1.tsn", "[F]", "E0=/e0.tsn", "E1=/e1.tsn", "", "[G]", "S0=/Songs/S0.tsn",
                                        "G0=/g0.tsn", ""}));
}

TEST_F(StyleManager, FavouriteFoldersStandAboveTheSingleEntries)
{
    step = [&](TStyleVerwaltungDlg& d) {
        EXPECT_EQ(d.StyleTreeView->topLevelItem(0)->text(0).toStdString(), "G");
        answer(d, "New");
        d.MakeOrdner->Click();
        // A favourite added at a single entry becomes the bottom node.
        d.StyleTreeView->setCurrentItem(item(d, "S1"));
        answer(d, "Low", "/low.tsn");
        d.InsertStyle->Click();
        EXPECT_EQ(d.StyleTreeView->topLevelItem(d.StyleTreeView->topLevelItemCount() - 1)->text(0).toStdString(),
                  "Low ->/low.tsn");
        // A file chosen by browsing keeps its name's case (the system's names
    // differ by case) and enables OK.
    std::string browsed;
    bool okAfterBrowse = false;
    d.OnNameDialog = [&](TStVerwChngNameDlg& n) {
        n.AskFile = [](const std::string& filter, const std::string&) {
            EXPECT_EQ(filter, "Songs (*.TSN ,*.BSN ,*.MID)|*.TSN;*.BSN;*.MID");
            return std::string("/Data/Mixed/Song.TSN");
        };
        QTimer::singleShot(0, &n, [&, p = &n] {
            p->LoadBmp->Click();
            browsed = p->StyPfad->text().toStdString();
            okAfterBrowse = p->OKBtn->isEnabled();
            p->CancelBtn->Click();
        });
    };
    d.InsertStyle->Click();
    EXPECT_EQ(browsed, "/Data/Mixed/Song.TSN");
    EXPECT_TRUE(okAfterBrowse);
    // A single entry renamed keeps its place; any node can go.
        answer(d, "Top", "/top.tsn");
        d.StyleTreeView->setCurrentItem(item(d, "S0"));
        d.ChangeSel->Click();
        d.StyleTreeView->setCurrentItem(item(d, "G"));
        d.DelSelected->Click();
    };
    orv->Action("Favoritenverwalten")->trigger();
    EXPECT_EQ(refusals, 0);
    EXPECT_EQ(shape(*FavouriteList), "Low Top S1 New() F(E0 E1)");
    EXPECT_EQ(FavouriteList->Items(1)->Path, "/top.tsn");
    const QList<QAction*> menu = orv->FavouritesMenu()->actions();
    ASSERT_EQ(menu.size(), 3 + 5);
    EXPECT_EQ(menu[3]->text().toStdString(), "F");
    EXPECT_EQ(menu.back()->text().toStdString(), "Low");
}

TEST_F(StyleManager, AddingTheSongShowsItsNameAndKeepsItsPath)
{
    // Without a song the command only says so.
    orv->Action("zudenFavoritenhinzufgen")->trigger();
    EXPECT_EQ(opened, 0);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back().Text, GetLangTextE(12182));

    const std::string song = songFile("My.Song.tsn");
    orv->OpenFile(song, false, false);
    std::string shown;
    bool entryButtons = true;
    int treeTop = 0;
    step = [&](TStyleVerwaltungDlg& d) {
        shown = d.Favorit_Text->text().toStdString();
        entryButtons = d.InsertStyle->isVisible() || d.DelSelected->isVisible() || d.ChangeSel->isVisible();
        treeTop = d.StyleTreeView->y();
    };
    cancel = true;
    orv->Action("zudenFavoritenhinzufgen")->trigger();
    EXPECT_EQ(shown, "My.Song");
    EXPECT_FALSE(entryButtons);
    EXPECT_EQ(treeTop, 50);
    EXPECT_EQ(shape(*FavouriteList), "S0 S1 F(E0 E1) G(G0)");

    // OK without a selection: the bottom node, with the full path.
    cancel = false;
    orv->Action("zudenFavoritenhinzufgen")->trigger();
    EXPECT_EQ(shape(*FavouriteList), "My.Song S0 S1 F(E0 E1) G(G0)");
    EXPECT_EQ(FavouriteList->Items(0)->Path, song);
    EXPECT_EQ(orv->FavouritesMenu()->actions().back()->text().toStdString(), "My.Song");
    EXPECT_EQ(lines(UserDataFolder + "Favoriten.ini").front(), "My.Song=" + song);
    // With a folder selected it goes into the folder.
    step = [&](TStyleVerwaltungDlg& d) { d.StyleTreeView->setCurrentItem(item(d, "G")); };
    orv->Action("zudenFavoritenhinzufgen")->trigger();
    EXPECT_EQ(shape(*FavouriteList), "My.Song S0 S1 F(E0 E1) G(G0 My.Song)");
}

} // namespace test_style_manager
} // namespace
