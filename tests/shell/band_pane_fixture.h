#pragma once
// Opening the band pane the way a user does: the song in the sequencer
// view, then the sequencer's band button.

#include "main_window_fixture.h"

#include "accompaniment/F_Band.h"
#include "sequencer/F_Sequenzer.h"
#include "sequencer/F_Tape.h"

// Shows the main window, opens the song file, switches to the sequencer
// view and presses its band button; the band pane, or null (with a test
// failure) when a step found no window.
inline TBandForm* openBandPane(TOrv& orv, const std::string& file)
{
    orv.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&orv));
    orv.OpenFile(file, false, false);
    orv.ShowTapeBttnClick();
    auto* tape = dynamic_cast<TTapeForm*>(orv.SongWindow()->Control().TapePane());
    EXPECT_NE(tape, nullptr);
    if (!tape)
        return nullptr;
    auto* seq = dynamic_cast<TSequenzerForm*>(tape->findChild<QWidget*>("SequenzerEditor"));
    EXPECT_NE(seq, nullptr);
    if (!seq)
        return nullptr;
    QTest::mouseClick(seq->ShowBandBttn, Qt::LeftButton);
    auto* band = dynamic_cast<TBandForm*>(tape->findChild<QWidget*>("BandEditor"));
    EXPECT_NE(band, nullptr);
    return band;
}
