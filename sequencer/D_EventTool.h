#pragma once
// TEventToolDlg: the event list's insert palette, a floating tool window
// with one button per kind of event the list inserts. A click raises the
// base's button message with the palette as sender, 0 and the button's
// code; the event list's insert handlers do the rest. The event list
// creates it on demand, at most one at a time, and owns it.
//
// Codes: 1 note, 2 control change, 3 program change, 4 pitch bend, 5
// channel pressure, 6 key pressure, 7 SysEx, 8 lyric, 9 chord, 10 meta
// event, 11 tempo.

#include <array>

#include "editing/D_ToolFormBase.h"

class TQx_SpeedBttn;

class TEventToolDlg : public TToolFormBaseDlg {
public:
    explicit TEventToolDlg(QWidget* Owner = nullptr);

    TQx_SpeedBttn *NotenSpeed, *CtrlSpeed, *PrgChgSpeed, *PitchBendSpeed, *ChannelPressSpeed, *KeyPressSpeed,
        *SysexSpeed, *LyricsSpeed, *ChordsSpeed, *MetaSpeed, *TempoSpeed;

    // The button of a code (1-11).
    [[nodiscard]] TQx_SpeedBttn* Button(int code) const;
    // Height to the tempo button's bottom + 2, width to its right edge + 2.
    void FitToButtons();
    void Translate();
    // Which buttons an event list with that many selected parts enables
    // (style mode: a pattern's list).
    void EnableFor(int selectedParts, bool styleMode);

private:
    std::array<TQx_SpeedBttn*, 11> m_buttons{};
};
