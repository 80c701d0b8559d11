// The split dialog in its three uses: a voice split with one voice cannot
// be started, a drum split lists the drum notes with their names and gives
// back the checked keys from 1 (key 0 never), the extract split lists the
// staves and styles; (de)select all switches every check and Start.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QTest>

#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"
#include "layout/u_PrintSection.h"
#include "layout/u_PrintTrack.h"
#include "model/u_InstrDef.h"
#include "model/u_InstrLib.h"
#include "model/u_Instrument.h"
#include "model/u_TrackHeader.h"
#include "score_editor/D_Split.h"

namespace {
namespace test_split_dialog {

TEST(SplitDialog, OneVoiceCannotBeStarted)
{
    struct TCase {
        int Voices;
        bool Enabled;
    };
    for (const TCase& k : {TCase{1, false}, TCase{3, true}}) {
        TStimmenSplitDlg d;
        d.SetupVoiceSplit(k.Voices, false);
        EXPECT_EQ(d.OKBtn->isEnabled(), k.Enabled) << k.Voices;
        EXPECT_FALSE(d.DeselektBttn->isVisibleTo(&d));
        if (k.Voices < 2) {
            EXPECT_EQ(d.Text1->text().toStdString(), GetLangTextE(7553));
            EXPECT_EQ(d.Text2->text().toStdString(), GetLangTextE(7554));
        } else {
            EXPECT_EQ(d.Text2->text().toStdString(), GetLangTextE(7552));
        }
    }
}

TEST(SplitDialog, DrumNotesCarryTheirNamesAndKeyZeroIsNeverReturned)
{
    TTrackHeader track(10);
    std::array<bool, 128> found{};
    found[0] = found[36] = found[38] = true;
    TStimmenSplitDlg d;
    d.SetupDrumSplit(nullptr, track, found, 3);
    ASSERT_EQ(d.DrumCheckListBox->count(), 3);
    EXPECT_EQ(d.DrumCheckListBox->item(1)->text(), QString("36-"));
    std::array<bool, 128> chosen{};
    EXPECT_EQ(d.GetDrumNotes(chosen), 2);
    EXPECT_FALSE(chosen[0]);
    EXPECT_TRUE(chosen[36] && chosen[38]);
    // Deselect all disables Start; select all enables it again.
    QTest::mouseClick(d.DeselektBttn, Qt::LeftButton);
    EXPECT_FALSE(d.OKBtn->isEnabled());
    EXPECT_EQ(d.GetDrumNotes(chosen), 0);
    EXPECT_EQ(d.DeselektBttn->Caption(), GetLangTextE(7560));
    QTest::mouseClick(d.DeselektBttn, Qt::LeftButton);
    EXPECT_TRUE(d.OKBtn->isEnabled());
    d.DrumCheckListBox->item(2)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(d.GetDrumNotes(chosen), 1);
}

TEST(SplitDialog, AnExtractSplitListsTheStavesAndTheStyles)
{
    TPrintSectionData section;
    section.PrintTracks = std::make_unique<TPrintTrackList>();
    for (const char* title : {"Melodie", "Bass"}) {
        auto t = TPrintTrackObject::Create(nullptr, 90, 140, 145, 132, 79, 0);
        t->TrackTitle = title;
        section.PrintTracks->Add(std::move(t));
    }
    TStimmenSplitDlg d;
    d.SetupExtractSplit(section, {"Standard Layout", "Chor"});
    ASSERT_EQ(d.DrumCheckListBox->count(), 2);
    EXPECT_EQ(d.DrumCheckListBox->item(1)->text(), QString("1 - Bass"));
    EXPECT_TRUE(d.LayoutListBox->isVisibleTo(&d));
    std::array<bool, 128> chosen{};
    int style = -1;
    d.LayoutListBox->setCurrentRow(1);
    d.DrumCheckListBox->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(d.GetExtractChoice(chosen, style), 1);
    EXPECT_TRUE(chosen[1]);
    EXPECT_EQ(style, 1);
    d.DrumCheckListBox->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(d.OKBtn->isEnabled());
}

} // namespace test_split_dialog
} // namespace
