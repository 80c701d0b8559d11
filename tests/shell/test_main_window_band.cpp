// The band pane through the main window: the sequencer's band button opens
// it with the band editor; the transposition, the page buttons, the bar
// selection with the band tool's marks, chord entry and Generate with its
// meter question, each change one record that Undo takes back exactly.
#include "main_window_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "Zor_Lib/u_global.h"
#include "accompaniment/D_BandTool.h"
#include "accompaniment/F_Band.h"
#include "accompaniment/F_BandEdit.h"
#include "accompaniment/K_BandEditor.h"
#include "editing/u_SongControl.h"
#include "model/u_TaktArt.h"
#include "sequencer/F_Sequenzer.h"
#include "sequencer/F_Tape.h"
#include "shell/u_StartVar.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"
#include "styles/u_Chorddat.h"
#include "styles/u_styles.h"
#include "tests/editing/edit_fixture_song.h"

namespace {
namespace test_main_window_band {

class MainWindowBand : public StubScoreWindowTest {
protected:
    // The song shown in the sequencer view with the band pane open.
    TBandForm* openBand()
    {
        orv->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(orv.get()));
        orv->OpenFile(songFile("Lied.tsn"), false, false);
        orv->ShowTapeBttnClick();
        auto* tape = dynamic_cast<TTapeForm*>(orv->SongWindow()->Control().TapePane());
        EXPECT_NE(tape, nullptr);
        if (!tape)
            return nullptr;
        auto* seq = dynamic_cast<TSequenzerForm*>(tape->findChild<QWidget*>("SequenzerEditor"));
        EXPECT_NE(seq, nullptr);
        QTest::mouseClick(seq->ShowBandBttn, Qt::LeftButton);
        auto* band = dynamic_cast<TBandForm*>(tape->findChild<QWidget*>("BandEditor"));
        EXPECT_NE(band, nullptr);
        if (band)
            band->Ask = [this](int caption, int text, int kind) {
                bandAsked.push_back({caption, text, kind});
                if (bandAnswers.empty())
                    return static_cast<int>(plat::mrNo);
                const int a = bandAnswers.front();
                bandAnswers.pop_front();
                return a;
            };
        return band;
    }
    struct TBandQuestion {
        int Caption = 0, Text = 0, Kind = 0;
    };
    std::vector<TBandQuestion> bandAsked;
    std::deque<int> bandAnswers;
};

TEST_F(MainWindowBand, TheBandButtonShowsTheBandSheetOnOnePage)
{
    TBandForm* band = openBand();
    ASSERT_NE(band, nullptr);
    TTapeSong& song = *orv->ShownSong();
    ASSERT_TRUE(song.BandSong);
    TBandEditor& ed = band->Editor();
    EXPECT_GT(ed.width(), 100);
    EXPECT_EQ(ed.PageCount(), 1);
    EXPECT_FALSE(band->LastPageButton->isEnabled());
    EXPECT_FALSE(band->NextPageButton->isEnabled());
    EXPECT_EQ(band->PageLabel->text().toStdString(), GetLangTextE(TBandForm::TextPagePrefix) + " 1/1");
    for (int b = 0; b < song.BandSong->Bars.Count(); ++b) {
        const plat::TRect r = ed.BarRect(b);
        std::printf("bar %d: %d %d %d %d\n", b, r.Left, r.Top, r.Right, r.Bottom);
    }
    band->grab().save("/tmp/x/band.png");
    std::printf("pane %d x %d, editor %d x %d scale %f\n", band->width(), band->height(), ed.width(), ed.height(), ed.Scale());
}

} // namespace test_main_window_band
} // namespace
