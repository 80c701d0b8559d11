// The score options from the main window's notation menu, on the grand-staff
// song at 480 ticks a quarter in the real notation view: each item opens
// its page; OK without a change keeps the score's objects; a title change
// moves the copies in; OK without staffs is refused; a newly split staff
// and a changed track go up as one record that Undo takes back byte for
// byte; the track lists' entries; the layout presets.
#include "tests/options/score_options_window.h"

#include <filesystem>

#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QScrollArea>

#include "Zor_Lib/D_Msg.h"
#include "Zor_Lib/u_global.h"
#include "editing/D_Rename.h"
#include "layout/u_PrintSection.h"
#include "layout/u_ScoreData.h"
#include "layout/u_ScoreLayouts.h"
#include "Zor_Lib/Zor_Midi.h"
#include "model/u_InstrLib.h"
#include "model/u_MidiCounterColl.h"
#include "model/u_MidiMsg.h"
#include "model/u_Part.h"
#include "model/u_TrackHeader.h"
#include "options/u_ScoreOptionsApply.h"
#include "shell/F_Orv.h"
#include <QLineEdit>

#include "options/D_FontV6.h"
#include "options/D_ScoreOptions.h"
#include "options/F_ScoreOption_Schriften_Frame.h"
#include "options/F_ScoreOption_Spur_Frame.h"
#include "options/F_ScoreOption_Titel_Frame.h"
#include "options/F_OptionFrame.h"
#include "platform/plat_RecordingCanvas.h"
#include "score_editor/F_Score.h"
#include "score_editor/F_ScoreEditor.h"
#include "score_editor/K_ScoreEditor.h"
#include "song/u_Undo.h"
#include "tests/editing/edit_fixture_song.h"
#include "tests/support/modal_steps.h"
#include "tests/support/temp_folder.h"

namespace {
namespace test_score_options {

using edittest::FirstDifference;
using edittest::SongBytes;
using edittest::SongLines;

// The text form of every track (headers, parts, notes): what the score
// editor's record covers; the layout itself is the dialog's and no record's.
std::vector<std::string> trackLines(const TTapeSong& s)
{
    TTextLines lines;
    for (int n = 1; n <= 64; ++n)
        s.Track(n).WriteToText(lines, "");
    return lines;
}

class ScoreOptions : public shelltest::ScoreOptionsWindowTest {
protected:
    static std::vector<TOptionFrame*> visibleFrames(TScoreOptionsDlg& d)
    {
        std::vector<TOptionFrame*> shown;
        for (TOptionFrame* f : d.Frames())
            if (f->isVisibleTo(d.MainPanel))
                shown.push_back(f);
        return shown;
    }

};

TEST_F(ScoreOptions, EachNotationItemOpensItsPage)
{
    const struct {
        const char* Item;
        int Page;
        int Title;
    } items[] = {{"Einstellungen", 0, 1476}, {"KeyTransponieren", 1, 1478}, {"Notendarstellung", 3, 1465},
                 {"Spureinstellungen", 2, 1468}, {"Seiteneinstellungen", 5, 1467}, {"TitelTexte", 4, 1477}};
    for (const auto& it : items)
        runItem(it.Item, [&](TScoreOptionsDlg& d) {
            EXPECT_EQ(d.StartPage, it.Page) << it.Item;
            EXPECT_EQ(d.PageListBox->ItemIndex, it.Page) << it.Item;
            EXPECT_EQ(d.PageTitel->text().toStdString(), GetLangTextE(it.Title)) << it.Item;
            const auto shown = visibleFrames(d);
            ASSERT_FALSE(shown.empty()) << it.Item;
            EXPECT_EQ(shown[0], d.FrameOfPage(it.Page)) << it.Item;
            // The titles page shows the fonts below it.
            EXPECT_EQ(shown.size(), it.Page == TScoreOptionsDlg::PageTitles ? 2u : 1u) << it.Item;
            EXPECT_EQ(d.windowTitle().toStdString(), GetLangTextE(1465));
            // The page list: 80 pixels an entry, the chosen one dark grey
            // with white text, each with its picture at 6, 6.
            const QImage list = d.PageListBox->grab().toImage();
            for (int row = 0; row < TScoreOptionsDlg::PageCount; ++row) {
                const QColor back = list.pixelColor(2, row * 80 + 2);
                EXPECT_EQ(back, row == it.Page ? QColor(0x6E, 0x6D, 0x6A) : QColor(Qt::white)) << it.Item << row;
                int picture = 0, text = 0;
                for (int y = row * 80 + 6; y < row * 80 + 49; ++y)
                    for (int x = 6; x < 48; ++x)
                        picture += list.pixelColor(x, y) != back;
                for (int y = row * 80 + 10; y < row * 80 + 50; ++y)
                    for (int x = 52; x < list.width(); ++x)
                        text += list.pixelColor(x, y) == (row == it.Page ? QColor(Qt::white) : QColor(Qt::black));
                EXPECT_GT(picture, 100) << it.Item << row;
                EXPECT_GT(text, 20) << it.Item << row;
            }
        }, false);
}

// The titles page with the fonts below it is taller than the page area, so
// it scrolls: every control of both frames (font rows 15-17 and the reset
// and face buttons among them) can be scrolled wholly into the page, where
// it is the widget under its own centre; the last row's button, clicked
// there, opens the font dialog.
TEST_F(ScoreOptions, EveryControlOfTheTitlesPageCanBeScrolledIntoViewAndUsed)
{
    int fontDialogs = 0;
    runItem("TitelTexte", [&](TScoreOptionsDlg& d) {
        QScrollArea* box = d.TitlesScrollBox;
        ASSERT_TRUE(box->isVisibleTo(&d));
        EXPECT_TRUE(d.MainPanel->rect().contains(box->geometry()));
        QWidget* view = box->viewport();
        std::vector<QWidget*> leaves;
        for (QWidget* frame : {static_cast<QWidget*>(d.ScoreOption_Titel_Frame),
                               static_cast<QWidget*>(d.ScoreOption_Schriften_Frame)})
            for (QWidget* w : frame->findChildren<QWidget*>()) {
                bool leaf = w->window() == &d && w->isVisibleTo(frame);
                for (QWidget* c : w->findChildren<QWidget*>())
                    leaf = leaf && !c->isVisibleTo(w);
                if (leaf)
                    leaves.push_back(w);
            }
        ASSERT_GT(leaves.size(), 40u);
        for (QWidget* w : leaves) {
            box->ensureWidgetVisible(w, 0, 0);
            const QRect shown(w->mapTo(view, QPoint(0, 0)), w->size());
            EXPECT_TRUE(view->rect().contains(shown)) << w->metaObject()->className();
            // Controls answer the mouse there (the column captions of the
            // font list may overlap one another).
            QWidget* hit = d.childAt(w->mapTo(&d, w->rect().center()));
            if (!qobject_cast<QLabel*>(w)) {
                EXPECT_TRUE(hit == w || w->isAncestorOf(hit)) << w->metaObject()->className();
            }
        }
        QPushButton* last = d.ScoreOption_Schriften_Frame->RowBttns[ScoreFontRows - 1];
        ASSERT_NE(last, nullptr);
        box->ensureWidgetVisible(last);
        modal_steps::WhenModal<TFontV6Dlg>([&](TFontV6Dlg& f) {
            ++fontDialogs;
            f.CancelBtn->Click();
        });
        QTest::mouseClick(d.childAt(last->mapTo(&d, last->rect().center())), Qt::LeftButton);
    }, false);
    EXPECT_EQ(fontDialogs, 1);
}

// The score editor opening the staff page for a staff it points at: start
// track 2 of three staves selects the third; one beyond the list selects
// none and is dropped.
TEST_F(ScoreOptions, TheStartTrackSelectsItsStaffOnTheStaffPage)
{
    layout->PrintTracks().Add(TPrintTrackObject::CreateCopy(*layout->PrintTracks()[1]));
    auto* pane = orv->findChild<TScoreForm*>(QStringLiteral("TScoreForm"));
    ASSERT_NE(pane, nullptr);
    for (const auto& [start, row] : {std::pair{2, 2}, std::pair{3, -1}}) {
        bool opened = false;
        modal_steps::WhenModal<TScoreOptionsDlg>([&](TScoreOptionsDlg& d) {
            opened = true;
            QListWidget* staves = d.ScoreOption_Spur_Frame->TrackListBox;
            EXPECT_TRUE(staves->isVisibleTo(&d));
            EXPECT_EQ(staves->count(), 3);
            EXPECT_EQ(staves->currentRow(), row) << start;
            EXPECT_EQ(d.StartTrack, row) << start;
            d.CancelBtn->Click();
        });
        pane->EditorWindow().ShowScoreOptions(TScoreOptionsDlg::PageStaff, start);
        EXPECT_TRUE(opened) << start;
    }
}

// A staff whose layout set its absolute transposition (a bass clef with 8
// below, a transposed part) compares equal when nothing was changed: OK
// leaves the score's print section and system layouts in place.
TEST_F(ScoreOptions, OkWithoutChangeKeepsTheScoresObjects)
{
    layout->PrintTracks()[0]->AbsTrans = 12;
    const TPrintSectionData* section = layout->PrintSection.get();
    const auto bytes = SongBytes(*song);
    runItem("Einstellungen", [](TScoreOptionsDlg&) {}, true);
    EXPECT_EQ(layout->PrintSection.get(), section);
    EXPECT_EQ(layout->PrintTracks()[0]->AbsTrans, 12);
    EXPECT_TRUE(SongBytes(*song) == bytes);
}

TEST_F(ScoreOptions, ATitleChangeMovesTheCopyIntoTheScore)
{
    const TPrintSectionData* section = layout->PrintSection.get();
    runItem("TitelTexte", [](TScoreOptionsDlg& d) { d.ScoreOption_Titel_Frame->Titel_1_Edit->setText("Polka"); },
            true);
    EXPECT_NE(layout->PrintSection.get(), section);
    EXPECT_EQ(layout->PrintSection->Ti1, "Polka");
}

TEST_F(ScoreOptions, CancelChangesNothing)
{
    const auto bytes = SongBytes(*song);
    const TPrintSectionData* section = layout->PrintSection.get();
    runItem("Einstellungen", [](TScoreOptionsDlg& d) {
        d.Data.PrintSection->Ti1 = "Polka";
        d.Data.KeyCode = 3;
        d.Tracks.Entries[0].Condition |= ntc::Hide;
    }, false);
    EXPECT_EQ(layout->PrintSection.get(), section);
    EXPECT_TRUE(SongBytes(*song) == bytes);
}

TEST_F(ScoreOptions, OkWithoutStaffsIsRefusedAndTheDialogStaysOpen)
{
    int messages = 0;
    bool stayed = false;
    modal_steps::WhenModal<TScoreOptionsDlg>([&](TScoreOptionsDlg& d) {
        d.Data.PrintSection->PrintTracks->ClearAndFree();
        // The refusal comes when the dialog would close; once it is
        // answered the dialog is still up, and Cancel closes it.
        modal_steps::WhenModal<TZorMessageDlg>([&](TZorMessageDlg& m) {
            ++messages;
            EXPECT_NE(m.Text1->text().toStdString().find(GetLangTextE(12227).substr(0, 10)), std::string::npos);
            m.OKBtn->Click();
            // Once the message is over (the close query has returned).
            modal_steps::WhenActiveModal(
                [](QWidget* w) { return dynamic_cast<TScoreOptionsDlg*>(w) && !CurrentMessageDlg; },
                [&](QWidget* w) {
                    auto& again = *dynamic_cast<TScoreOptionsDlg*>(w);
                    stayed = again.isVisible();
                    again.CancelBtn->Click();
                });
        });
        d.OkBtn->Click();
    });
    orv->Action("Einstellungen")->trigger();
    EXPECT_EQ(messages, 1);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(layout->PrintTracks().Count(), 2);
}

// The melody becomes a piano system split at 72: its notes below the split
// key take the lower voice, and a track hidden on the arrangement page
// changes its header; both are one record, and Undo gives every track back
// byte for byte.
// A track row given another sound of the library writes its program (and
// bank) at the start of the track's first part; a changed pan is written
// through the song window; one record, undone byte for byte.
TEST_F(ScoreOptions, ANewSoundWritesItsProgramAndPanItsStartValue)
{
    TInstrLib* lib = orv->Library();
    ASSERT_NE(lib, nullptr);
    TOutDevice* device = lib->FindDeviceByPort(0);
    ASSERT_NE(device, nullptr);
    TInstrFamily* family = device->GetNthFamilyOfKind(3, famkind::Instruments);
    ASSERT_NE(family, nullptr);
    const auto* chosen = dynamic_cast<const TInstrument*>(family->GetItem(1));
    // Not the program the melody starts with.
    ASSERT_NE(chosen, nullptr);
    // The melody starts with program 0.
    TPart& melody = *song->Track(2).Parts[0];
    melody.CtrlList.AddMsg(0, 192, 0, 0);
    const auto before = SongBytes(*song);
    const int undos = song->Undo->UndoCount();
    runItem("KeyTransponieren", [&](TScoreOptionsDlg& d) {
        const int row = d.IndexOfTrack(2);
        ASSERT_GE(row, 0);
        TScoreTrackEntry& e = d.Tracks.Entries[static_cast<std::size_t>(row)];
        e.Device = device->DevName;
        e.Family = family->FamName;
        e.Instrument = chosen->EntryName();
        e.Pan = 20;
    }, true);
    ASSERT_EQ(song->Undo->UndoCount(), undos + 1);
    EXPECT_EQ(song->Track(2).Instrument->InstrName, chosen->EntryName());
    const TMsgFind program = FindMsgAtTick(melody.CtrlList, 0, 192, -1, -1);
    ASSERT_TRUE(program);
    EXPECT_EQ(program.Msg->Data1, chosen->PatchNr);
    // The song window writes the pan at the track's start.
    int pans = 0;
    for (const auto& part : song->Track(2).Parts)
        for (const auto& entry : part->CtrlList)
            for (const TMidiMsg& m : entry->Messages)
                if (CommandOfStatus(m.Status) == 176 && m.Data1 == 10 && m.Data2 == 20)
                    ++pans;
    EXPECT_EQ(pans, 1);
    orv->UndoBttnClick();
    EXPECT_EQ(SongBytes(*song), before);
}

// A staff taken out of the song's main layout: its track is no longer
// shown in the main score.
TEST_F(ScoreOptions, ATrackLeftOutOfTheMainLayoutLeavesTheMainScore)
{
    ASSERT_TRUE(song->Track(3).ShowInMainScore);
    runItem("KeyTransponieren", [](TScoreOptionsDlg& d) {
        TPrintTrackList& staffs = *d.Data.PrintSection->PrintTracks;
        for (int i = staffs.Count() - 1; i >= 0; --i)
            if (staffs[i]->TrackNr == 3)
                staffs.DeleteAndFree(i);
        ASSERT_GT(staffs.Count(), 0);
    }, true);
    EXPECT_FALSE(song->Track(3).ShowInMainScore);
    EXPECT_TRUE(song->Track(2).ShowInMainScore);
}

TEST_F(ScoreOptions, ASplitAndATrackChangeAreOneRecordThatUndoTakesBack)
{
    const auto before = trackLines(*song);
    const int undos = song->Undo->UndoCount();
    runItem("KeyTransponieren", [](TScoreOptionsDlg& d) {
        TPrintTrackObject& melody = *d.Data.PrintSection->PrintTracks->Items(0);
        melody.KeyType = 1;
        melody.SplitKey = 72;
        const int bass = d.IndexOfTrack(3);
        ASSERT_GE(bass, 0);
        d.Tracks.Entries[static_cast<std::size_t>(bass)].Condition = ntc::Hide;
    }, true);
    ASSERT_EQ(song->Undo->UndoCount(), undos + 1);
    EXPECT_EQ(layout->PrintTracks()[0]->KeyType, 1);
    EXPECT_EQ(song->Track(3).Condition, ntc::Hide);
    int below = 0, above = 0;
    for (const auto& entry : song->Track(2).Parts.Items(0)->NoteList)
        for (const TMidiMsg& m : entry->Messages)
            if (GetMsgKind(m) == 144) {
                const int voice = m.Attributes ? m.Attributes->GetVoice(0) : 0;
                if (m.Data1 < 72) {
                    EXPECT_EQ(voice, ScoreOptionsLowerVoice) << int(m.Data1);
                    ++below;
                } else {
                    EXPECT_NE(voice, ScoreOptionsLowerVoice) << int(m.Data1);
                    ++above;
                }
            }
    EXPECT_GT(below, 0);
    EXPECT_GT(above, 0);
    orv->UndoBttnClick();
    const auto after = trackLines(*song);
    EXPECT_TRUE(after == before) << FirstDifference(after, before);
}

// The arrangement list draws a name of 13 characters as its first 11 and
// "..", the track's marker and channel; a shorter name stands whole.
TEST_F(ScoreOptions, TrackListEntriesCutLongNames)
{
    TScoreOptionsDlg d(orv.get());
    song->Track(2).Name = "Melodiestimme";
    d.LoadFromScore(song, "Arrange", layout, 0, 0, true, false, false);
    d.StaffLabel = "Spur";
    const struct {
        int Index;
        bool FromTable;
        bool TwoLines;
        std::vector<std::string> Texts;
    } rows[] = {
        {0, true, true, {"\"Spur: 2\"", "\"Melodiestim..\"", "\"1\"", "\"o\""}},
        {1, true, false, {"\"Bass\""}},
        {0, false, false, {"\"Melodie\""}},
    };
    for (const auto& r : rows) {
        plat::RecordingCanvas c;
        d.DrawTrackItem(r.Index, r.FromTable, c, {0, 0, 200, 40}, r.TwoLines, false);
        std::string all;
        for (const std::string& line : c.Lines())
            all += line + "\n";
        for (const std::string& text : r.Texts)
            EXPECT_NE(all.find(text), std::string::npos) << text << "\n" << all;
        EXPECT_EQ(all.find("Melodiestimme"), std::string::npos);
    }
}

// The first preset has no active rename or delete entry; with one preset
// left, delete is refused with its message; a new preset is appended as the
// presets file writes it.
TEST_F(ScoreOptions, PresetMenuGuardsTheFirstPresetAndTheLastOne)
{
    TScoreOptionsDlg d(orv.get());
    d.LoadFromScore(song, "Arrange", layout, 0, 5, true, false, false);
    std::vector<std::string> names;
    ASSERT_TRUE(ListScoreLayouts(names).Ok);
    ASSERT_EQ(names.size(), 1u);

    int refused = 0;
    modal_steps::WhenModal<TZorMessageDlg>([&](TZorMessageDlg& m) {
        ++refused;
        EXPECT_NE(m.Text1->text().toStdString().find(GetLangTextE(12230).substr(0, 10)), std::string::npos);
        m.OKBtn->Click();
    });
    d.BuildSaveMenu();
    EXPECT_FALSE(d.RenameSubMenu->actions().at(0)->isEnabled());
    EXPECT_FALSE(d.DeleteSubMenu->actions().at(0)->isEnabled());
    d.Delete_LayoutMenuClick(0);
    EXPECT_EQ(refused, 1);

    bool exists = false;
    const std::string file = GetLayoutFileName(exists);
    ASSERT_TRUE(exists);
    modal_steps::WhenModal<TRenameDlg>([](TRenameDlg& r) {
        r.SetName("Blasmusik");
        r.SetModalResult(plat::mrOk);
    });
    d.NewSave_LayoutMenuClick();
    names.clear();
    ASSERT_TRUE(ListScoreLayouts(names).Ok);
    EXPECT_EQ(names, (std::vector<std::string>{names.front(), "Blasmusik"}));

    d.BuildSaveMenu();
    EXPECT_TRUE(d.DeleteSubMenu->actions().at(1)->isEnabled());
    modal_steps::WhenModal<TZorMessageDlg>([](TZorMessageDlg& m) { m.OKBtn->Click(); });
    d.Delete_LayoutMenuClick(1);
    names.clear();
    ASSERT_TRUE(ListScoreLayouts(names).Ok);
    EXPECT_EQ(names.size(), 1u);
}

// Save over a preset, new, rename and delete write "Layout.ini" byte for
// byte as the presets file's own routines write it from the same file; a
// file that cannot be had is named in the message and stays as it was.
TEST_F(ScoreOptions, PresetCommandsWriteTheFileAsThePresetRoutinesDo)
{
    TScoreOptionsDlg d(orv.get());
    d.LoadFromScore(song, "Arrange", layout, 0, 5, true, false, false);
    d.Data.PrintSection->BarsPLine = 7;
    bool exists = false;
    const std::string file = GetLayoutFileName(exists);
    ASSERT_TRUE(exists);
    ASSERT_TRUE(SaveScoreLayout("Blasmusik", true, -1, *layout->PrintSection, PageValuesOf(*layout)).Ok);
    const auto start = readBytes(file);
    auto answer = [](bool yes) {
        modal_steps::WhenModal<TZorMessageDlg>([yes](TZorMessageDlg& m) { (yes ? m.OKBtn : m.NoBtn)->Click(); });
    };
    auto name = [](const char* text) {
        modal_steps::WhenModal<TRenameDlg>([text](TRenameDlg& r) {
            r.SetName(text);
            r.SetModalResult(plat::mrOk);
        });
    };
    const TPrintSectionData& working = *d.Data.PrintSection;
    const TLayoutPageValues page = PageValuesOf(*layout);
    const struct {
        const char* Command;
        std::function<void()> ViaDialog;
        std::function<TLayoutFileStatus()> Direct;
        bool Changes;
    } cases[] = {
        {"save over, No", [&] { answer(false); d.Save_LayoutMenuClick(1); },
         [] { return TLayoutFileStatus{}; }, false},
        {"save over", [&] { answer(true); d.Save_LayoutMenuClick(1); },
         [&] { return SaveScoreLayout("Blasmusik", false, 1, working, page); }, true},
        {"new", [&] { name("Walzer"); d.NewSave_LayoutMenuClick(); },
         [&] { return SaveScoreLayout("Walzer", true, -1, working, page); }, true},
        {"rename", [&] { d.BuildSaveMenu(); name("Marsch"); d.Rename_LayoutMenuClick(1); },
         [] { return RenameScoreLayout("Marsch", 1); }, true},
        {"delete", [&] { d.BuildSaveMenu(); answer(true); d.Delete_LayoutMenuClick(1); },
         [] { return DeleteScoreLayout(1); }, true},
    };
    for (const auto& c : cases) {
        writeBytes(file, start);
        c.ViaDialog();
        const auto viaDialog = readBytes(file);
        writeBytes(file, start);
        ASSERT_TRUE(c.Direct().Ok) << c.Command;
        EXPECT_EQ(viaDialog, readBytes(file)) << c.Command;
        EXPECT_EQ(viaDialog != start, c.Changes) << c.Command;
    }

    // A folder where the file should be.
    std::filesystem::remove(file);
    std::filesystem::create_directory(file);
    std::string said;
    modal_steps::WhenModal<TZorMessageDlg>([&](TZorMessageDlg& m) {
        said = m.Text1->text().toStdString() + m.Text2->text().toStdString();
        m.OKBtn->Click();
    });
    name("Walzer");
    d.NewSave_LayoutMenuClick();
    EXPECT_NE(said.find("Layout.ini"), std::string::npos) << said;
    EXPECT_TRUE(std::filesystem::is_directory(file));
    EXPECT_TRUE(std::filesystem::is_empty(file));
}

// A new extract from a preset: the dialog edits an empty layout named
// "NewArrange"; with a staff OK adds it as a new register, Cancel adds
// nothing.
TEST_F(ScoreOptions, ANewExtractIsAddedWhenItShowsAStaff)
{
    orv->BuildScoreMenu(song);
    QAction* item = orv->Action("neuerAuszugMenu");
    ASSERT_NE(item->menu(), nullptr);
    const int registers = song->ArrangeList.Count();
    for (const bool ok : {false, true}) {
        bool opened = false;
        modal_steps::WhenModal<TScoreOptionsDlg>([&](TScoreOptionsDlg& d) {
            opened = true;
            EXPECT_EQ(d.LayoutName, "NewArrange");
            EXPECT_EQ(d.ScorePartNo, 1);
            EXPECT_EQ(d.StartPage, TScoreOptionsDlg::PageArrange);
            EXPECT_EQ(d.Data.PrintSection->PrintTracks->Count(), 0);
            // The arrangement page's part: one staff of the melody.
            d.Data.PrintSection->PrintTracks->Add(TPrintTrackObject::CreateCopy(*layout->PrintTracks()[0]));
            (ok ? d.OkBtn : d.CancelBtn)->Click();
        });
        item->menu()->actions().at(0)->trigger();
        EXPECT_TRUE(opened);
        ASSERT_EQ(song->ArrangeList.Count(), registers + (ok ? 1 : 0)) << ok;
    }
    const TRegisterObject& added = *song->ArrangeList.Items(registers);
    EXPECT_EQ(added.Name, "NewArrange");
    ASSERT_NE(added.ScoreData, nullptr);
    EXPECT_EQ(added.ScoreData->PrintSection->PartNr, registers);
    EXPECT_EQ(added.ScoreData->PrintTracks().Count(), 1);
}

} // namespace test_score_options
} // namespace
