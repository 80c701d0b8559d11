// The main window's button bar in its two sizes, the tempo panel's drag, the
// language texts of every item, and the Edit and Tools items that follow
// the active pane of the song window.
#include "main_window_fixture.h"
#include "tests/editing/part_global_test_util.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QToolButton>

#include "editing/F_Song.h"
#include "model/u_Part.h"
#include "model/u_TrackHeader.h"
#include "sequencer/F_Sequenzer.h"
#include "sequencer/F_Tape.h"
#include "sequencer/u_TapeControl.h"
#include "shell/u_StartVar.h"
#include "song/u_Undo.h"

namespace {
namespace test_main_window_menus {

// Fixture for tests of the button bar, the tempo panel and the menus. It reads widget positions by
// object name, feeds mouse events straight to the tempo panel, gathers menu items recursively, and
// opens a song that was first saved to disk.
class MainWindowMenus : public StubScoreWindowTest {
protected:
    int x(const char* name) const
    {
        // Tool buttons are asked for first, then any child widget of that object name. The result
        // is relative to the widget's parent. An unknown name gives -1000, so a mistyped name
        // fails the position check instead of dereferencing null.
        if (QToolButton* b = orv->Button(name))
            return b->x();
        if (auto* w = orv->findChild<QWidget*>(QString::fromLatin1(name)))
            return w->x();
        return -1000;
    }
    QWidget* child(const char* name) const { return orv->findChild<QWidget*>(QString::fromLatin1(name)); }
    // The mouse on the tempo panel as the user moves it.
    void mouse(QEvent::Type type, int px, Qt::MouseButtons held)
    {
        QLabel* panel = orv->TempoPanel();
        const QPointF at(px, 5);
        // Qt reports NoButton as the cause of a move and passes the buttons still down separately
        // in held. Press and release name the left button, and a release is sent with none held.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, at, panel->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(panel, &e);
    }
    // Every named item of the menu bar, its menus and submenus.
    static void collect(QMenu* menu, std::vector<QAction*>& items)
    {
        // A menu's own entry is added before the entries below it, so a submenu counts as an item
        // too. Separators are left out because they have no caption to check.
        for (QAction* a : menu->actions()) {
            if (a->isSeparator())
                continue;
            items.push_back(a);
            if (a->menu())
                collect(a->menu(), items);
        }
    }
    // A song at 480 ticks a quarter: a melody on track 2 ("Lead", with a
    // chord and a note over the bar line), a bass on track 3, chord symbols.
    TTapeSong* openSong()
    {
        // The song is built in an inner scope, saved and destroyed before the window loads the
        // file, so the tests work on the loaded song and not on this one.
        const std::string path = home.file("Menus.tsn");
        {
            TTapeSong s(path);
            // Set before any note is added, so the ticks below count 480 to the quarter. A bar of
            // four quarters is 1920 ticks: the note from 1800 to 2100 crosses the bar line, and
            // "G7" stands at the start of the second bar.
            s.SetResolution(480);
            s.Track(2).Setup("Lead", 2, 0, 0, 100, 0, nullptr, true);
            TPart* lead = partglobal::addPart(s, 2, 0, 2, "Lead");
            partglobal::addNote(*lead, 0, 470, 60, 80);
            partglobal::addNote(*lead, 0, 470, 64, 80);
            partglobal::addNote(*lead, 1800, 2100, 67, 90);
            s.Track(3).Setup("Bass", 2, 1, 0, 100, 0, nullptr, true);
            TPart* bass = partglobal::addPart(s, 3, 0, 2, "Bass");
            partglobal::addNote(*bass, 0, 900, 36, 100);
            s.ChordList.AddText(0, 0, 0, "C");
            s.ChordList.AddText(1920, 0, 0, "G7");
            SaveSongBinary(path, SongBinaryVersion, s);
        }
        orv->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(orv.get()));
        orv->OpenFile(path, false, false);
        return orv->ShownSong();
    }
    // Needs an open song, since the song window is dereferenced. The cast gives null when the pane
    // is of another class, and sequencer() passes that null on.
    TTapeForm* tape() const { return dynamic_cast<TTapeForm*>(orv->SongWindow()->Control().TapePane()); }
    TSequenzerForm* sequencer() const
    {
        TTapeForm* t = tape();
        return t ? t->findChild<TSequenzerForm*>("SequenzerEditor", Qt::FindDirectChildrenOnly) : nullptr;
    }
};

// Checks fixed pixel positions with captions shown: the button is 52 high inside a panel limited
// to 54. Only the bar label is checked relative to its neighbour, because it depends on the width
// of the time label.
TEST_F(MainWindowMenus, TheLargeButtonBarStandsWhereItsGroupsSay)
{
    EXPECT_EQ(x("RedoBttn"), 424);
    EXPECT_EQ(x("HeaderPanel3"), 485);
    EXPECT_EQ(x("RecordBttn"), 489);
    EXPECT_EQ(x("TempoBttn"), 728);
    EXPECT_EQ(x("TempoPanel"), 786);
    EXPECT_EQ(orv->TempoPanel()->y(), 14);
    EXPECT_EQ(orv->Button("PlayBttn")->height(), 52);
    EXPECT_EQ(child("MainPanel")->maximumHeight(), 54);
    EXPECT_FALSE(orv->Button("PlayBttn")->text().isEmpty());
    EXPECT_EQ(x("TaktLabel"), x("BarPosLabel") - child("TimeLabel")->width() - 4);
}

TEST_F(MainWindowMenus, SmallButtonsGoWithoutCaptionsAndBackAfterTheOptions)
{
    // Setting 1115 takes effect only when ApplyOptions reads it again. The test switches it off
    // and on within one window, so the captions and the panel height must also come back.
    SetMainSettingBool(1115, false);
    orv->ApplyOptions(false);
    for (const char* name : {"NewBttn", "PlayBttn", "TempoBttn", "CloseBttn", "StartBttn"}) {
        EXPECT_TRUE(orv->Button(name)->text().isEmpty()) << name;
        EXPECT_EQ(orv->Button(name)->width(), 42) << name;
    }
    EXPECT_EQ(child("MainPanel")->maximumHeight(), 44);
    EXPECT_EQ(child("BarPosLabel")->y(), 6);
    EXPECT_EQ(child("TimePosLabel")->y(), 22);
    EXPECT_EQ(orv->TempoPanel()->y(), 10);
    // Seven buttons of 42 pixels plus 18 pixels of gaps put this button at 312, against 424 in the
    // large bar.
    EXPECT_EQ(x("RedoBttn"), 7 * 42 + 18);
    SetMainSettingBool(1115, true);
    orv->ApplyOptions(false);
    EXPECT_EQ(orv->Button("PlayBttn")->text().toStdString(), GetLangTextE(1075));
    EXPECT_EQ(child("MainPanel")->maximumHeight(), 54);
}

TEST_F(MainWindowMenus, DraggingTheTempoPanelShowsHalfAStepAPixelAndAppliesOnRelease)
{
    TTapeSong* song = openSong();
    ASSERT_NE(song, nullptr);
    orv->SetTempo(120, false);
    // The song's content and its undo count are kept from before the drag, to tell a change of the
    // panel's text from a change of the song.
    const partglobal::TSongForms before = partglobal::songForms(*song);
    const int records = song->Undo->UndoCount();
    mouse(QEvent::MouseButtonPress, 150, Qt::LeftButton);
    // From 150 to 50 is 100 pixels to the left, which is 50 steps down: 120 becomes 70. The next
    // move, to 550, would give 120 + 200 = 320 and stops at 240.
    mouse(QEvent::MouseMove, 50, Qt::LeftButton);
    EXPECT_EQ(orv->TempoPanel()->text().toStdString(), "70");
    mouse(QEvent::MouseMove, 550, Qt::LeftButton);
    EXPECT_EQ(orv->TempoPanel()->text().toStdString(), "240");
    // Only the panel changed while dragging.
    EXPECT_TRUE(partglobal::songForms(*song) == before);
    // The tempo comes from where the button is released, not from the last move: the panel showed
    // 240, yet a release at 50 applies 70.
    mouse(QEvent::MouseButtonRelease, 50, Qt::NoButton);
    EXPECT_EQ(orv->ShownTempo(), 70);
    EXPECT_EQ(song->GetTempoAt(0), 70);
    // The drag leaves a single undo record. After this call the count is back at records, which
    // the last check of the test relies on.
    expectOneRecordUndone(*song, before, records);
    // A move without the button held ends the drag: the release does nothing.
    mouse(QEvent::MouseButtonPress, 150, Qt::LeftButton);
    mouse(QEvent::MouseMove, 100, Qt::NoButton);
    mouse(QEvent::MouseButtonRelease, 100, Qt::NoButton);
    EXPECT_EQ(song->Undo->UndoCount(), records);
}

TEST_F(MainWindowMenus, GermanAndEnglishRelabelEveryItem)
{
    // Filled in the "d" pass only, and compared after the loop, when the window already shows the
    // "e" texts.
    std::map<std::string, std::string> german;
    for (const char* language : {"d", "e"}) {
        MainSettings->SetString(1007, language);
        ReloadLanguage();
        orv->ApplyLanguageAll();
        std::vector<QAction*> items;
        for (QAction* a : orv->findChild<QMenuBar*>()->actions())
            if (a->menu()) {
                items.push_back(a);
                collect(a->menu(), items);
            }
        int named = 0;
        for (QAction* a : items) {
            const std::string text = a->text().toStdString();
            // Menus are named by their caption.
            const std::string name = a->objectName().isEmpty() ? "menu " + text : a->objectName().toStdString();
            if (text.empty() || !a->isVisible())
                continue;
            ++named;
            EXPECT_EQ(text.find(".E."), std::string::npos) << language << " " << name;
            if (*language == 'd')
                german[name] = text;
        }
        // Guards against an empty pass: without it the loop above would succeed even if no item
        // had been collected.
        EXPECT_GT(named, 60);
        for (QToolButton* b : orv->findChildren<QToolButton*>()) {
            if (!b->objectName().isEmpty()) {
                EXPECT_EQ(b->toolTip().indexOf(QStringLiteral(".E.")), -1)
                    << language << " " << b->objectName().toStdString();
            }
        }
        // child() returns a plain QWidget, so the caption is read through Qt's property system.
        EXPECT_EQ(child("TaktLabel")->property("text").toString().toStdString(), GetLangTextE(1090) + ":");
    }
    EXPECT_EQ(german["neuerSong"], "neuer Song...");
    EXPECT_EQ(orv->ItemCaption("neuerSong"), "New song...");
    EXPECT_EQ(orv->ItemCaption("DateiMenu"), "File");
    EXPECT_EQ(orv->ItemCaption("zudenFavoritenhinzufgen"), "Add to favourites...");
    // The fonts take the character set of the language.
    const std::pair<const char*, int> charsets[] = {{"c", 134}, {"u", 238}, {"e", 1}};
    for (const auto& [code, charset] : charsets) {
        MainSettings->SetString(1007, code);
        orv->ApplyLanguage();
        EXPECT_EQ(orv->FontCharset, charset) << code;
    }
    // The loop above ends with the setting at "e", so the setting and the loaded table are both
    // put back to "d".
    MainSettings->SetString(1007, "d");
    ReloadLanguage();
}

TEST_F(MainWindowMenus, ThePartEditorRelabelsTheBarItemsAndTheSequencerRestoresThem)
{
    ASSERT_NE(openSong(), nullptr);
    orv->ShowTapeBttnClick();
    TSequenzerForm* s = sequencer();
    ASSERT_NE(s, nullptr);
    // Part is the text number of the caption while the part editor is active; Initial is the whole
    // caption expected once the sequencer is active again.
    struct Row {
        const char* Name;
        int Part;
        std::string Initial;
    };
    const Row rows[] = {{"InsertMenu", 1118, GetLangTextE(1106) + "..."},
                        {"InsertEmptyBarsMenu", 1119, GetLangTextE(1108) + "..."},
                        {"DeleteBarsMenu", 1120, GetLangTextE(1107) + "..."},
                        {"InsertBeatsMenu", 1112, GetLangTextE(1110) + "..."},
                        {"DeleteBeatsMenu", 1113, GetLangTextE(1111) + "..."}};
    TTapeSong* song = orv->ShownSong();
    s->OpenPartInEditor(2, song->Track(2).Parts.Items(0));
    ASSERT_EQ(tape()->Control().GetActivePane(), 8);
    for (const Row& r : rows) {
        EXPECT_EQ(orv->ItemCaption(r.Name), GetLangTextE(r.Part) + "...") << r.Name;
        // The paste item is left out here because its state also depends on what the clipboard
        // holds.
        if (r.Part != 1118) {
            EXPECT_TRUE(orv->ItemEnabled(r.Name)) << r.Name;
        }
    }
    tape()->ActivateSequencer();
    ASSERT_EQ(tape()->Control().GetActivePane(), 3);
    for (const Row& r : rows)
        EXPECT_EQ(orv->ItemCaption(r.Name), r.Initial) << r.Name;
    EXPECT_TRUE(orv->ItemEnabled("ChangeBarStyleMenu"));
    // The event list: the five bar items are off.
    tape()->Control().SetActivePane(5);
    for (const char* name :
         {"InsertEmptyBarsMenu", "DeleteBarsMenu", "ChangeBarStyleMenu", "InsertBeatsMenu", "DeleteBeatsMenu"})
        EXPECT_FALSE(orv->ItemEnabled(name)) << name;
}

TEST_F(MainWindowMenus, PasteIsOffInTheScoreWithoutABarSelection)
{
    // The window receives the pane as a unique_ptr; this plain pointer lets the test change the
    // selection that the pane reports.
    songtest::TStubScore* score = nullptr;
    orv->MakeScorePane = [this, &score](int kind) {
        auto p = std::make_unique<songtest::TStubScore>(paneLog, kind);
        score = p.get();
        return p;
    };
    TTapeSong* song = openSong();
    ASSERT_NE(song, nullptr);
    // The score-bar clipboard holds a bar.
    song->CopyToTapeClip(1, 1, *TapeClipboard2, false, barscode::CopySongBars);
    // Without content Paste would be off anyway, so this makes sure the missing selection is what
    // disables it below.
    ASSERT_TRUE(TapeClipboard2->HasContent());
    showScorePage();
    ASSERT_NE(score, nullptr);
    EXPECT_FALSE(orv->ItemEnabled("InsertMenu"));
    EXPECT_FALSE(orv->ItemEnabled("InsertBeatsMenu"));
    EXPECT_TRUE(orv->ItemEnabled("DeleteBarsMenu"));
    // Bars of one staff selected: Paste takes the clipboard.
    score->First = 0, score->Last = 0, score->SelKind = 1, score->Staff = 0;
    // Writing the stub's fields notifies nobody, so the menus have to be updated explicitly for
    // pane 4.
    orv->SongWindow()->Control().UpdateMenusForPane(4);
    EXPECT_TRUE(orv->ItemEnabled("InsertMenu"));
    // The clipboard is global and would otherwise carry its bar into later tests.
    TapeClipboard2->Clear();
}

TEST_F(MainWindowMenus, TheHarmoniserItemNamesTheCurrentPartAndKeepsItsWholeCaption)
{
    // A caption of several words keeps every word.
    LanguageTable->SetString(1133, "Harmonie Stimmen");
    // The changed table entry reaches the items only through this call. ReloadLanguage at the end
    // drops the entry again.
    orv->ApplyLanguageAll();
    ASSERT_NE(openSong(), nullptr);
    orv->ShowTapeBttnClick();
    TSequenzerForm* s = sequencer();
    ASSERT_NE(s, nullptr);
    TTapeSong* song = orv->ShownSong();
    s->SelectPart(3, song->Track(3).Parts.Items(0));
    // The caption is the language text, "... ", the track number, a slash and the part's name, so
    // selecting a part on track 3 ends it in "3/Bass".
    EXPECT_EQ(orv->ItemCaption("Harmoniser"), "Harmonie Stimmen... 3/Bass");
    EXPECT_TRUE(orv->ItemEnabled("Harmoniser"));
    EXPECT_TRUE(orv->ItemEnabled("Guitarchords"));
    EXPECT_FALSE(orv->ItemEnabled("HarmonikaBassgenarator"));
    s->SelectPart(2, song->Track(2).Parts.Items(0));
    EXPECT_EQ(orv->ItemCaption("Harmoniser"), "Harmonie Stimmen... 2/Lead");
    ReloadLanguage();
}

} // namespace test_main_window_menus
} // namespace
