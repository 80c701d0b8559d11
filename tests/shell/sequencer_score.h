#pragma once
// The score under the sequencer: its buttons pressed as a user would until
// the lower pane shows the score.

#include <QString>
#include <QTest>

#include "score_editor/F_Score.h"
#include "sequencer/F_Sequenzer.h"
#include "sequencer/F_Tape.h"

// The sequencer form of the tape pane (nullptr when it has none).
inline TSequenzerForm* SequencerOf(TTapeForm& tape)
{
    return tape.findChild<TSequenzerForm*>(QStringLiteral("SequenzerEditor"));
}

// Opens the score under the sequencer: the score pane, or nullptr.
inline TScoreForm* OpenScoreUnderSequencer(TTapeForm& tape)
{
    TSequenzerForm* sequencer = SequencerOf(tape);
    if (!sequencer)
        return nullptr;
    for (QWidget* b : {static_cast<QWidget*>(sequencer->CloseSplitBtn), static_cast<QWidget*>(sequencer->OpenSplitBtn),
                       static_cast<QWidget*>(sequencer->ShowScoreBttn)})
        if (b->isVisible())
            QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    return tape.findChild<TScoreForm*>(QStringLiteral("TScoreForm"));
}
