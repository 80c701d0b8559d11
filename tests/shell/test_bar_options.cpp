// The bar options dialog and the score editor window's bar properties
// command: the dialog's controls against the bar it is given, and through
// the running program (the bar menu of the page view) the one record each
// choice makes — part marker and label, beat grouping, alla breve, the
// bar-info symbol added, changed and deleted — undone byte for byte.
#include "tests/shell/grand_staff_song.h"
#include "tests/shell/main_window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include "Zor_Lib/zor_scl_2.h"
#include "editing/u_do_ScoreAction.h"
#include "layout/u_BarInfo.h"
#include "layout/u_PrintSection.h"
#include "layout/u_PrintTrack.h"
#include "layout/u_ScoreData.h"
#include "model/u_GraficCharCounter.h"
#include "model/u_NotationTables.h"
#include "model/u_NotenAttribute.h"
#include "model/u_StrCounterColl.h"
#include "model/u_TaktArt.h"
#include "score_editor/D_BarOptions.h"
#include "score_editor/F_Score.h"
#include "score_editor/F_ScoreEditor.h"
#include "score_editor/K_ScoreEditor.h"
#include "shell/F_Orv.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"
#include "tests/editing/edit_fixture_song.h"

namespace {
namespace test_bar_options {

using Rec = TBarOptionsDlg::RBarInfoRec;

// ---------------------------------------------------------------- the dialog

class BarOptionsDialog : public ::testing::Test {
protected:
    // A 4/4 inner bar that shows neither clef nor key by default.
    static Rec innerBar()
    {
        Rec r;
        r.Context = 2;
        r.BarNumber = 7;
        return r;
    }
    void setup(const Rec& r, const TBarInfoAttribut& a, int num = 4, int den = 4)
    {
        dlg.Setup(0, MeterDefaultIndex(num, den), a, r, BeatGroupingText(num, 0), 0);
    }
    TBarOptionsDlg dlg;
};

// Checking the clef where the layout shows it anyway stores nothing.
TEST_F(BarOptionsDialog, ACheckedSwitchAtItsDefaultStoresZero)
{
    Rec r = innerBar();
    r.DefClef = true;
    TBarInfoAttribut a;
    setup(r, a);
    EXPECT_TRUE(dlg.ShowKey->Checked);
    dlg.ShowKey->SetChecked(true);
    const auto out = dlg.Apply(a, r);
    EXPECT_EQ(a.Info.KeyChange, 0);
    EXPECT_FALSE(out.Any());
    // Off where the default shows it: 1; on where it does not: 2.
    dlg.ShowKey->SetChecked(false);
    dlg.ShowTune->SetChecked(true);
    const auto out2 = dlg.Apply(a, r);
    EXPECT_EQ(a.Info.KeyChange, 1);
    EXPECT_EQ(a.Info.TuneChange, 2);
    EXPECT_TRUE(out2.AttributeChanged);
    EXPECT_FALSE(out2.Empty);
}

// The OK check makes the number fields plain integers below 1000.
TEST_F(BarOptionsDialog, TheOkCheckLimitsTheNumberFields)
{
    struct TCase {
        const char* typed;
        const char* kept;
    } cases[] = {{"1500", "999"}, {"12,7", "12"}, {"x4y", "4"}, {"", "0"}, {"007", "7"}};
    for (const TCase& c : cases) {
        Rec r = innerBar();
        TBarInfoAttribut a;
        setup(r, a);
        dlg.NewStartBarNr->SetChecked(true);
        dlg.StartValueEdit->setText(QString::fromLatin1(c.typed));
        QTimer::singleShot(0, [this] { dlg.OKBtn->Click(); });
        EXPECT_EQ(dlg.ShowModal(), plat::mrOk);
        EXPECT_EQ(dlg.StartValueEdit->text().toStdString(), c.kept) << c.typed;
    }
}

// Alla breve only in 4/4 and 2/2 at the start of a system; the open line
// end only at a system's last bar.
TEST_F(BarOptionsDialog, SwitchesAreUsableOnlyWhereTheyApply)
{
    struct TCase {
        int num, den;
        std::uint8_t context;
        bool allaBreve, openEnd;
    } cases[] = {{3, 4, 0, false, false}, {4, 4, 0, true, false}, {2, 2, 0, true, false},
                 {4, 4, 1, false, true},  {6, 8, 2, false, false}};
    for (const TCase& c : cases) {
        Rec r = innerBar();
        r.Context = c.context;
        r.Numerator = c.num;
        r.Denominator = c.den;
        TBarInfoAttribut a;
        setup(r, a, c.num, c.den);
        EXPECT_EQ(dlg.ShowAllaBreve->isEnabled(), c.allaBreve) << c.num << "/" << c.den;
        EXPECT_EQ(dlg.ShowOpenBarEnd->isEnabled(), c.openEnd) << int(c.context);
    }
}

// An attribute that only held display switches is reported empty once they
// are all back at the defaults; one that also holds a rest display is not.
TEST_F(BarOptionsDialog, UncheckingEveryOverrideReportsTheAttributeEmpty)
{
    for (const std::int32_t rests : {0, 2}) {
        Rec r = innerBar();
        TBarInfoAttribut a;
        a.Info.KeyChange = 2;
        a.Info.ShowBarNr = 2;
        a.Info.Pausendarstellung = rests;
        setup(r, a);
        EXPECT_TRUE(dlg.ShowKey->Checked);
        EXPECT_TRUE(dlg.ShowBarNr->Checked);
        dlg.ShowKey->SetChecked(false);
        dlg.ShowBarNr->SetChecked(false);
        const auto out = dlg.Apply(a, r);
        EXPECT_TRUE(out.AttributeChanged);
        EXPECT_EQ(out.Empty, rests == 0);
    }
}

// A meter with beat groupings offers them; choosing another one is reported
// and kept in the record. 4/4 has none: the list stays disabled.
TEST_F(BarOptionsDialog, TheGroupingListFollowsTheMeter)
{
    Rec r = innerBar();
    r.Numerator = 7;
    r.Denominator = 8;
    TBarInfoAttribut a;
    setup(r, a, 7, 8);
    ASSERT_TRUE(dlg.TaktaufteilungsList->isEnabled());
    ASSERT_GT(dlg.TaktaufteilungsList->count(), 1);
    EXPECT_EQ(dlg.TaktaufteilungsList->currentRow(), 0);
    dlg.TaktaufteilungsList->setCurrentRow(1);
    const auto out = dlg.Apply(a, r);
    EXPECT_TRUE(out.Grouping);
    EXPECT_FALSE(out.AttributeChanged);
    EXPECT_EQ(r.Grouping, 1);
    Rec common = innerBar();
    setup(common, a);
    EXPECT_FALSE(dlg.TaktaufteilungsList->isEnabled());
}

// ---------------------------------------------------------------- the command

constexpr int SongBars = 12;

class BarProperties : public shelltest::GrandStaffWindowTest {
protected:
    void SetUp() override
    {
        shelltest::GrandStaffWindowTest::SetUp();
        orv->MakeScorePane = nullptr;
        orv->OpenFile(grandStaffSong("Takte.tsn", SongBars), false, false);
        shown = orv->ShownSong();
        ASSERT_NE(shown, nullptr);
        showScorePage();
        orv->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(orv.get()));
        auto* pane = orv->findChild<TScoreForm*>(QStringLiteral("TScoreForm"));
        ASSERT_NE(pane, nullptr);
        w = &pane->EditorWindow();
        view = w->PageView();
        ASSERT_NE(view, nullptr);
    }
    TScoreData& layout() { return *ScoreAction_Layout(*shown, view->GetCurrentStaff()); }
    std::int32_t barTick(int bar) const { return shown->TaktArtList->BarToTick(bar); }
    // The bar (1-based) of the upper staff selected alone; its place in its
    // system.
    int selectBar(int bar)
    {
        view->FSelectedBars.Clear();
        TBarInfoObject b(bar, bar);
        view->FSelectedBars.Add(std::make_unique<TSelBarObj>(bar - 1, plat::TRect{0, 0, 10, 10}, b));
        view->FSelectedBars.FirstAnchor = view->FSelectedBars.SecondAnchor = 0;
        view->FScreenSubSelectMode = ssm_Bars;
        TBarInfoObject* found = nullptr;
        int position = -1, kind = 0;
        bool keyChanged = false;
        std::uint8_t key = 0;
        std::int32_t value = 0;
        TGraficCharCounter* symbol = nullptr;
        EXPECT_TRUE(view->GetSelectedBarProperties(found, position, keyChanged, key, kind, value, symbol));
        return position;
    }
    TGraficCharCounter* barInfoSymbol(int bar)
    {
        for (const auto& s : layout().GlobalGrafics)
            if (s->Char == SymbolBarInfo && s->Tick == barTick(bar)) {
                s->CacheBarInfo();
                return s.get();
            }
        return nullptr;
    }
    void addBarInfo(int bar, const RBarInfoRec& info)
    {
        TAttributeList list;
        auto a = std::make_unique<TBarInfoAttribut>();
        a->Info = info;
        list.Add(std::move(a));
        layout().GlobalGrafics.InsertSymbol(barTick(bar), 0, 0, SymbolBarInfo, 0, 10, 0, 0, &list);
    }
    // The bar menu's properties item through the menu, the dialog answered
    // by the step.
    void runProperties(const std::function<void(TBarOptionsDlg&)>& step, bool ok = true)
    {
        bool asked = false;
        QTimer::singleShot(0, [&asked, &step, ok] {
            auto* d = dynamic_cast<TBarOptionsDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            asked = true;
            step(*d);
            if (ok)
                d->OKBtn->Click();
            else
                d->CancelBtn->Click();
        });
        w->PopupObjectMenu(20, 20);
        QAction* item = w->findChild<QAction*>(QStringLiteral("TaktEigenschaften"));
        ASSERT_TRUE(item->isEnabled());
        w->BarPopupMenu->hide();
        item->trigger();
        EXPECT_TRUE(asked);
    }

    TTapeSong* shown = nullptr;
    TScoreEditorForm* w = nullptr;
    TScoreEditor* view = nullptr;
};

// Each choice of the dialog is one record that undo takes back exactly;
// Cancel changes nothing.
TEST_F(BarProperties, EachChoiceIsOneRecordThatUndoTakesBack)
{
    for (const int inner : {4, 7})
        ASSERT_EQ(selectBar(inner), 2) << "bar " << inner << " lies inside its system";
    RBarInfoRec twoSwitches;
    twoSwitches.KeyChange = 2;
    twoSwitches.TuneChange = 2;
    addBarInfo(7, twoSwitches);
    RBarInfoRec clefOnly;
    clefOnly.KeyChange = 2;
    addBarInfo(10, clefOnly);

    struct TCase {
        const char* name;
        int bar;
        std::function<void(TBarOptionsDlg&)> step;
        std::function<void()> check;
    };
    const std::vector<TCase> cases = {
        {"symbol added", 4, [](TBarOptionsDlg& d) { d.ShowKey->SetChecked(true); },
         [this] {
             TGraficCharCounter* s = barInfoSymbol(4);
             ASSERT_NE(s, nullptr);
             ASSERT_NE(s->BarInfo, nullptr);
             EXPECT_EQ(s->BarInfo->Info.KeyChange, 2);
         }},
        // The symbol takes the dialog's whole attribute: a switch set back to
        // the default leaves it.
        {"symbol changed", 7,
         [](TBarOptionsDlg& d) {
             d.ShowTune->SetChecked(false);
             d.NewStartBarNr->SetChecked(true);
             d.StartValueEdit->setText(QStringLiteral("20"));
         },
         [this] {
             TGraficCharCounter* s = barInfoSymbol(7);
             ASSERT_NE(s, nullptr);
             ASSERT_NE(s->BarInfo, nullptr);
             EXPECT_EQ(s->BarInfo->Info.KeyChange, 2);
             EXPECT_EQ(s->BarInfo->Info.TuneChange, 0);
             EXPECT_EQ(s->BarInfo->Info.TakeNewStartBarNr, 2);
             EXPECT_EQ(s->BarInfo->Info.NewStartBarNr, 20);
         }},
        {"symbol deleted", 10, [](TBarOptionsDlg& d) { d.ShowKey->SetChecked(false); },
         [this] { EXPECT_EQ(barInfoSymbol(10), nullptr); }},
        {"marker and label", 4,
         [](TBarOptionsDlg& d) {
             d.GlobalPartCheckBox->SetChecked(true);
             d.PartNameEdit->setText(QStringLiteral("Refrain"));
         },
         [this] {
             EXPECT_EQ(shown->MetaEvents.GetMarkerText(barTick(4), barTick(5)), "Refrain");
             const TPrintTrackObject& first = *layout().PrintTracks()[0];
             EXPECT_TRUE(first.GlobSymb);
             EXPECT_TRUE(first.FromMeta);
         }},
        {"alla breve", 1,
         [](TBarOptionsDlg& d) {
             ASSERT_TRUE(d.ShowAllaBreve->isEnabled());
             d.ShowAllaBreve->SetChecked(true);
             d.AllaBreveCombo->SetItemIndex(1);
         },
         [this] {
             EXPECT_TRUE(layout().PrintSection->AllaBreve);
             EXPECT_EQ(layout().PrintSection->AllaBreveKind, 1);
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = partglobal::songForms(*shown);
        const int undos = shown->Undo->UndoCount();
        selectBar(c.bar);
        runProperties(c.step, false);
        EXPECT_EQ(shown->Undo->UndoCount(), undos);
        EXPECT_TRUE(partglobal::songForms(*shown) == before);
        selectBar(c.bar);
        runProperties(c.step);
        EXPECT_EQ(shown->Undo->UndoCount(), undos + 1);
        c.check();
        orv->UndoBttnClick();
        EXPECT_TRUE(partglobal::songForms(*shown) == before)
            << partglobal::firstDifference(partglobal::songForms(*shown), before);
    }
}

// A bar-info symbol whose display switches go back to the defaults but that
// still holds a rest display keeps that value: it is deleted only when the
// dialog finds nothing left in it.
TEST_F(BarProperties, ASymbolWithFurtherValuesIsKept)
{
    RBarInfoRec info;
    info.KeyChange = 2;
    info.Pausendarstellung = 2;
    addBarInfo(4, info);
    ASSERT_EQ(selectBar(4), 2);
    const auto before = partglobal::songForms(*shown);
    runProperties([](TBarOptionsDlg& d) { d.ShowKey->SetChecked(false); });
    TGraficCharCounter* s = barInfoSymbol(4);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->BarInfo, nullptr);
    EXPECT_EQ(s->BarInfo->Info.KeyChange, 0);
    EXPECT_EQ(s->BarInfo->Info.Pausendarstellung, 2);
    orv->UndoBttnClick();
    EXPECT_TRUE(partglobal::songForms(*shown) == before);
}

} // namespace test_bar_options
} // namespace
