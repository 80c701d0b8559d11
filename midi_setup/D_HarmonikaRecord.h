#pragma once
// THarmonikaRecordDlg: records a new accordion layout from a MIDI accordion.
// The user starts a recording without playback, plays every button once in
// each direction and stops; TakeRecording then fills the layout's keys from
// the take (treble on channel 0, chord buttons on 1, bass buttons on 2).
// Stop is enabled only once the engine accepted the recording, so OK always
// means a take exists.

#include <memory>

#include "platform/plat_Form.h"

class TInstrLib;
class TMetronome;
class TTapeSong;
class THarmonicaLayout;
class TQx_BitBttn;

class THarmonikaRecordDlg : public plat::Form {
public:
    explicit THarmonikaRecordDlg(QWidget* Owner = nullptr);
    // Releases the recording (ordinal 51).
    ~THarmonikaRecordDlg() override;

    TQx_BitBttn* RecordLayoutBtn;
    TQx_BitBttn* StopRecordingBtn;
    TQx_BitBttn* AbortBtn;
    TQx_BitBttn* HelpBtn;

    // The program's instrument library and metronome for the play
    // parameters (not owned; may stay null).
    const TInstrLib* Library = nullptr;
    const TMetronome* Metronome = nullptr;

    void RecordLayoutBtnClick();
    void StopRecordingBtnClick();
    void HelpBtnClick();
    // Fills the layout's keys from the take when it uses exactly three MIDI
    // channels; otherwise the layout stays as it was and the user is told.
    // False when nothing was taken.
    bool TakeRecording(THarmonicaLayout& layout);
    // Whether a recording was started (ordinal 91 ran).
    [[nodiscard]] bool Recorded() const { return m_recorded; }

private:
    void PreparePlayParameters();

    std::unique_ptr<TTapeSong> m_song;
    bool m_recorded = false;
};
