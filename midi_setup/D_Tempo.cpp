/*
 * Runs a small tool window with a tempo scroller and a metronome box, and reports the user's
 * changes through the optional callbacks OnTempo and OnMetronome. Init supplies the start tempo,
 * texts and size.
 */
#include "midi_setup/D_Tempo.h"

#include <algorithm>

#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl.h"
#include "Zor_Lib/zor_scl_2.h"

TTempoDlg::TTempoDlg(QWidget* Owner) : TToolFormBaseDlg(Owner)
{
    setObjectName(QStringLiteral("TTempoDlg"));
    TempoScroller = new TScrollComponent(this);
    TempoScroller->setObjectName(QStringLiteral("TempoScroller"));
    TempoScroller->SetMinValue(MinTempo);
    TempoScroller->SetMaxValue(MaxTempo);
    TempoScroller->setGeometry(6, 24, 220, 32);
    // Reports once the mouse button is released, so a drag does not send each tempo it passes
    // through.
    TempoScroller->OnMouseUp = [this](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        if (OnTempo)
            OnTempo(GetTempo());
    };
    MetronomCheck = new TQx_CheckBox(this);
    MetronomCheck->setObjectName(QStringLiteral("MetronomCheck"));
    MetronomCheck->setGeometry(6, 62, 220, 20);
    MetronomCheck->OnChange = [this](QObject*) {
        if (OnMetronome)
            OnMetronome(MetronomCheck->Checked);
    };
    // The close box of the base ends a modal run with OK, else closes.
    OnCloseToolDlg = [this](QObject*) {
        if (Modal)
            SetModalResult(plat::mrOk);
        else
            close();
    };
}

// Leaves Modal false, so a caller that wants the close box to end a modal run with OK must set it
// afterwards.
void TTempoDlg::Init()
{
    SetTempo(120);
    SetCaption(GetLangTextE(CaptionText));
    MetronomCheck->SetCaption(GetLangTextE(MetronomeText));
    // Qt's right() and bottom() name the last pixel inside, hence the + 1; the 4 is the margin.
    resize(TempoScroller->geometry().right() + 1 + 4, MetronomCheck->geometry().bottom() + 1 + 4);
    Modal = false;
}

int TTempoDlg::GetTempo() const { return TempoScroller->GetValue(); }

void TTempoDlg::SetTempo(int tempo) { TempoScroller->SetValue(std::clamp(tempo, MinTempo, MaxTempo)); }

void TTempoDlg::SetMetronome(bool on) { MetronomCheck->SetChecked(on); }

bool TTempoDlg::Metronome() const { return MetronomCheck->Checked; }
