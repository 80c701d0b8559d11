#pragma once
// TTempoDlg: the small tempo window: a slider of 30 to 240 beats per
// minute, a metronome switch and a close box. The main window shows it
// modeless and stay-on-top next to its tempo button; the slider's release
// hands the tempo to OnTempo, the switch its state to OnMetronome.

#include <functional>

#include "editing/D_ToolFormBase.h"

class TScrollComponent;
class TQx_CheckBox;

class TTempoDlg : public TToolFormBaseDlg {
public:
    static constexpr int MinTempo = 30, MaxTempo = 240;
    static constexpr int CaptionText = 7300, MetronomeText = 7301;

    explicit TTempoDlg(QWidget* Owner = nullptr);

    // The slider at 120, the texts, the size from the controls; not modal.
    void Init();
    [[nodiscard]] int GetTempo() const;
    // Held to 30..240.
    void SetTempo(int tempo);
    // The box only, without telling anyone.
    void SetMetronome(bool on);
    [[nodiscard]] bool Metronome() const;

    // The slider released: its tempo.
    std::function<void(int)> OnTempo;
    // The metronome box changed by the user.
    std::function<void(bool)> OnMetronome;
    bool Modal = false;

    TScrollComponent* TempoScroller;
    TQx_CheckBox* MetronomCheck;
};
