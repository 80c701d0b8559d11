// The Tools menu's song tools from the real main window, offscreen: the
// song analyser started and closed through its dialog, cancelled before the
// start, and undone to the byte-identical song (chords and key).
#include "main_window_fixture.h"

#include <QProgressBar>

#include "accordion/D_AnalyseSong.h"
#include "model/u_StrCounterColl.h"
#include "model/u_Tonart.h"
#include "song/u_Undo.h"

namespace {
namespace test_main_window_tools {

class MainWindowTools : public StubScoreWindowTest {
protected:
    void SetUp() override
    {
        StubScoreWindowTest::SetUp();
        orv->MakeTapePane = [this] { return std::make_unique<songtest::TStubTape>(paneLog); };
        orv->OnDialog = [this](plat::Form& f) {
            if (auto* d = dynamic_cast<TAnalyseSongDlg*>(&f)) {
                ++analyserDialogs;
                QTimer::singleShot(0, d, [d, this] {
                    if (!startAnalyser) {
                        d->CancelBtn->Click();
                        return;
                    }
                    d->OKBtn->Click();
                    closeVisible = d->CloseBtn->isVisible() && !d->OKBtn->isVisible();
                    progress = d->ProgressBar->value();
                    d->CloseBtn->Click();
                });
            }
        };
    }
    // A song in G major in the sequencer: four bars of chords on track 2.
    TTapeSong& openSong(bool withChords)
    {
        orv->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(orv.get()));
        orv->OpenFile(songFile("Lied.tsn"), false, false);
        orv->ShowTapeBttnClick();
        TTapeSong& s = *orv->ShownSong();
        if (s.TuneList.Empty())
            s.TuneList.Add(std::make_unique<TTonartObj>(1, 0, 0));
        TPart& p = *s.Track(2).Parts[0];
        p.NoteList.ClearAndFree();
        p.EndTick = s.TaktArtList->BarToTick(5) - 1;
        const std::int32_t q = TickerRes.Quarter;
        const int chords[4][3] = {{55, 59, 62}, {62, 66, 69}, {59, 62, 66}, {60, 64, 69}};
        for (int b = 0; b < 4; ++b)
            for (int k : chords[b]) {
                p.NoteList.AddMsg(b * 4 * q, 144, static_cast<std::uint8_t>(k), 90);
                p.NoteList.AddMsg((b + 1) * 4 * q - 1, 128, static_cast<std::uint8_t>(k), 0);
            }
        if (withChords)
            s.ChordList.AddText(0, 0, 0, "Es ");
        return s;
    }
    std::vector<std::string> chordTexts(const TTapeSong& s) const
    {
        std::vector<std::string> out;
        for (const auto& e : s.ChordList)
            out.push_back(e->Text);
        return out;
    }
    int analyserDialogs = 0;
    bool startAnalyser = true;
    bool closeVisible = false;
    int progress = -1;
};

TEST_F(MainWindowTools, AnalyserWritesChordsAndKeyAsOneUndoableEdit)
{
    for (bool withChords : {false, true}) {
        TTapeSong& s = openSong(withChords);
        const partglobal::TSongForms before = partglobal::songForms(s);
        const int records = s.Undo->UndoCount();
        ASSERT_TRUE(orv->Action("Songanalyser")->isEnabled());
        orv->Action("Songanalyser")->trigger();
        EXPECT_EQ(analyserDialogs, 1);
        EXPECT_TRUE(closeVisible);
        EXPECT_EQ(progress, 100);
        EXPECT_EQ(chordTexts(s), (std::vector<std::string>{"G ", "D ", "Bm ", "Am "}));
        EXPECT_EQ(s.TuneList.GetFirstKey(), 9);
        // A song without chords before is undone too, and the key with it.
        expectOneRecordUndone(s, before, records);
        orv->Action("Songschliessen")->trigger();
        analyserDialogs = 0;
    }
}

TEST_F(MainWindowTools, AnalyserCancelledBeforeStartChangesNothing)
{
    TTapeSong& s = openSong(true);
    const partglobal::TSongForms before = partglobal::songForms(s);
    const int records = s.Undo->UndoCount();
    startAnalyser = false;
    orv->Action("Songanalyser")->trigger();
    EXPECT_EQ(analyserDialogs, 1);
    EXPECT_EQ(s.Undo->UndoCount(), records);
    EXPECT_TRUE(partglobal::songForms(s) == before);
}

} // namespace test_main_window_tools
} // namespace
