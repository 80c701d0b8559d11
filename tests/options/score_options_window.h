#pragma once
// The main window with the grand-staff song (melody and bass, 480 ticks a
// quarter) opened and its score shown in the notation view: the song and
// the layout the score options edit.
#include "tests/shell/grand_staff_song.h"

#include <QListWidget>
#include <QTest>

#include "layout/u_ScoreData.h"
#include "options/D_ScoreOptions.h"
#include "score_editor/F_Score.h"
#include "score_editor/F_ScoreEditor.h"
#include "score_editor/K_ScoreEditor.h"
#include "tests/options/options_dialog_runner.h"

namespace shelltest {

class ScoreOptionsWindowTest : public GrandStaffWindowTest {
protected:
    void SetUp() override
    {
        GrandStaffWindowTest::SetUp();
        orv->MakeScorePane = nullptr;
        orv->OpenFile(grandStaffSong("Optionen.tsn", 6), false, false);
        song = orv->ShownSong();
        ASSERT_NE(song, nullptr);
        showScorePage();
        orv->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(orv.get()));
        auto* pane = orv->findChild<TScoreForm*>(QStringLiteral("TScoreForm"));
        ASSERT_NE(pane, nullptr);
        layout = pane->EditorWindow().ActiveView()->GetScoreData();
        ASSERT_NE(layout, nullptr);
    }

    // Runs the notation menu item and acts on the dialog it opens; the
    // dialog then closes by OK or Cancel unless the step closed it.
    void runItem(const char* item, const std::function<void(TScoreOptionsDlg&)>& act, bool ok)
    {
        EXPECT_TRUE(optionstest::RunDialogOf<TScoreOptionsDlg>(orv->Action(item), act, ok)) << item;
    }

    // A mouse click on a list's row, scrolled into view first.
    static void clickRow(QListWidget* list, int row)
    {
        list->scrollToItem(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }

    TTapeSong* song = nullptr;
    TScoreData* layout = nullptr;
};

} // namespace shelltest
