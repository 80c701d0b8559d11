/*
 * Offers ten copy distances and turns the clicked row into ticks. SetStep supplies the distance to
 * preselect, showEvent looks up its row, and a click stores the new step for GetStep and closes
 * the list with OK. Note lengths are read from TickerRes at each call, so they follow the current
 * resolution.
 */
#include "midi_setup/F_CopyInc.h"

#include <QListWidget>

#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/u_global.h"

namespace {

constexpr int FirstText = 6201;
// The entry shown when no entry has the step: the 64th note.
constexpr int DefaultEntry = 6;

} // namespace

TCopyInc::TCopyInc(QWidget* Owner) : plat::Form(Owner)
{
    CopyIncBox = new QListWidget(this);
    CopyIncBox->setObjectName("CopyIncBox");
    for (int i = 0; i < EntryCount; ++i)
        CopyIncBox->addItem(QString::fromStdString(GetLangTextE(FirstText + i)));
    CopyIncBox->setGeometry(5, 5, 120, EntryCount * 18 + 4);
    SetClientSize(CopyIncBox->width() + 10, CopyIncBox->height() + 10);
    QObject::connect(CopyIncBox, &QListWidget::itemClicked, this,
                     [this](QListWidgetItem* item) { CopyIncBoxClick(CopyIncBox->row(item)); });
}

std::int32_t TCopyInc::StepOf(int entry)
{
    switch (entry) {
    case 0:
        return TickerRes.Whole;
    case 1:
        return TickerRes.Half;
    case 2:
        return TickerRes.Quarter;
    case 3:
        return TickerRes.Eighth;
    case 4:
        return TickerRes.Sixteenth;
    case 5:
        return TickerRes.ThirtySecond;
    case 6:
        return TickerRes.SixtyFourth;
    case 7:
        return 4;
    case 8:
        return 2;
    default:
        return 1;
    }
}

void TCopyInc::SetStep(std::int32_t ticks) { m_step = ticks; }

void TCopyInc::showEvent(QShowEvent* e)
{
    int entry = DefaultEntry;
    // The first match wins when two entries have equal steps: if a 64th note is 4 ticks long, row
    // 6 is marked and not row 7.
    for (int i = 0; i < EntryCount; ++i)
        if (StepOf(i) == m_step) {
            entry = i;
            break;
        }
    // Selecting a row by program sends no itemClicked, so the preselection does not end the list.
    CopyIncBox->setCurrentRow(entry);
    plat::Form::showEvent(e);
}

void TCopyInc::CopyIncBoxClick(int entry)
{
    if (entry < 0 || entry >= EntryCount)
        return;
    m_step = StepOf(entry);
    SetModalResult(plat::mrOk);
}
